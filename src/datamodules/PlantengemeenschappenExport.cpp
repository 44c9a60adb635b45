#include "PlantengemeenschappenExport.h"

#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/ExportDbfMod.h"

bool WritePlantRecordsDbf(const QString &fileName, const std::vector<PlantRecord> &records,
                          const std::function<void(int)> &beforeRecord)
{
    static const char *const gvg[] = {"GVG_A1", "GVG_B1", "GVG_B2", "GVG_A2"};
    static const char *const glg[] = {"GLG_A1", "GLG_B1", "GLG_B2", "GLG_A2"};
    static const char *const stress[] = {"DSTRESS_A1", "DSTRESS_B1", "DSTRESS_B2", "DSTRESS_A2"};

    // An error in a record ends the export; the module, freed by it, drops
    // the file, so an existing file of that name stays as it was.
    TmodExportDbf mod;
    if (!mod.CreateAndOpen(fileName, dtPlantengemeenschappen))
        return false;
    for (int i = 0; i < int(records.size()); ++i) {
        if (beforeRecord)
            beforeRecord(i);
        const PlantRecord &record = records[std::size_t(i)];
        // The message of a failing record says which one it is; the field
        // names itself.
        auto where = [&](const QString &message) {
            return QStringLiteral("De export is afgebroken bij record %1 van %2 (%3): %4\n"
                                  "Er is geen bestand geschreven; een bestaand bestand met deze naam is niet "
                                  "gewijzigd.")
                .arg(i + 1)
                .arg(records.size())
                .arg(record.code, message);
        };
        try {
            mod.Insert();
            TDbfFields &fields = *mod.Fields();
            fields.FieldByName(QStringLiteral("TYPE")).setAsString(record.code);
            fields.FieldByName(QStringLiteral("OMSCHRIJF")).setAsString(record.naam);
            for (int k = 0; k < 4; ++k) {
                fields.FieldByName(QLatin1String(gvg[k])).setAsFloat(record.gvg[std::size_t(k)]);
                fields.FieldByName(QLatin1String(glg[k])).setAsFloat(record.glg[std::size_t(k)]);
                fields.FieldByName(QLatin1String(stress[k])).setAsFloat(record.droogtestress[std::size_t(k)]);
            }
            fields.FieldByName(QStringLiteral("KWELAFH")).setAsInteger(record.kwel);
            fields.FieldByName(QStringLiteral("OVERSTRAFH")).setAsInteger(record.overstroming);
            mod.Post();
        } catch (const ERangeError &e) {
            throw ERangeError(where(e.message()));
        } catch (const EConvertError &e) {
            throw EConvertError(where(e.message()));
        } catch (const EFileError &e) {
            throw EFileError(where(e.message()));
        }
    }
    mod.Close();
    return true;
}

std::vector<ItemEntry> ReadItemEntries(TQuery &q, TNaamGeving naamGeving)
{
    std::vector<ItemEntry> entries;
    ReadOverzicht(q, 0, naamGeving, nullptr,
                  [&entries](const OverzichtRij &rij) { entries.push_back({rij.code, rij.naam}); });
    return entries;
}

std::vector<PlantRecord> PlantRecordsFromDatabase(TmodDbAcces &db, TNaamGeving naamGeving, bool withSettings)
{
    const std::vector<ItemEntry> entries = ReadItemEntries(db.QMain, naamGeving);
    const QHash<QString, Hydrologie> curves = ReadAllBreakpoints(db.QMain);
    const QHash<QString, Instelling> instellingen = withSettings ? ReadAllInstellingen(db.QOwn)
                                                                 : QHash<QString, Instelling>();
    return PlantRecords(entries, curves, instellingen, int(KwelKeuzes().size()),
                        int(OverstromingKeuzes().size()));
}
