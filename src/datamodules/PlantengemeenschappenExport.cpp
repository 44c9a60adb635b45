#include "PlantengemeenschappenExport.h"

#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/ExportDbfMod.h"
#include "datamodules/ExportXlsMod.h"

void WritePlantRecordsDbf(const QString &fileName, const std::vector<PlantRecord> &records,
                          const std::function<void(int)> &beforeRecord)
{
    WriteDbfRecords(fileName, dtPlantengemeenschappen, records, beforeRecord);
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

void ExportHydrologischeRandvoorwaarden(TmodDbAcces &db, TNaamGeving naamGeving, const QString &fileName,
                                        const std::function<void(int)> &progress)
{
    const std::vector<PlantRecord> records = PlantRecordsFromDatabase(db, naamGeving, db.OwnOpen());
    const int count = int(records.size());
    int shown = -1;
    WritePlantRecordsDbf(fileName, records, [&](int i) {
        const int percent = (i + 1) * 100 / count;
        if (percent != shown) {
            shown = percent;
            if (progress)
                progress(percent);
        }
    });
}

std::vector<AbioticSheet> AbioticSheetsFromDatabase(TQuery &q, TNaamGeving naamGeving)
{
    std::vector<AbioticSheet> sheets;
    for (int factor = 0; factor < AantalFactoren - 1; ++factor) {
        const int n = AantalKlassen(factor);
        const auto &koppen = ParameterKoppen.at(std::size_t(factor));
        auto cell = [](int col, int row, const QString &text) {
            return AbioticCell{text, AbioticCellStyle(col, row, text)};
        };
        AbioticSheet sheet;
        sheet.name = FactorNamen.at(std::size_t(factor));
        std::vector<AbioticCell> header;
        header.push_back(cell(0, 0, QStringLiteral(" code")));
        header.push_back(cell(1, 0, QStringLiteral(" plantengemeenschap")));
        for (int k = 0; k < n; ++k)
            header.push_back(cell(k + 2, 0, QLatin1Char(' ') + koppen[std::size_t(k)]));
        sheet.rows.push_back(std::move(header));
        ReadOverzicht(q, factor, naamGeving, nullptr, [&](const OverzichtRij &rij) {
            const int r = int(sheet.rows.size());
            std::vector<AbioticCell> row;
            row.push_back(cell(0, r, rij.code));
            row.push_back(cell(1, r, rij.naam));
            for (int k = 0; k < n; ++k)
                row.push_back(cell(k + 2, r, rij.klassen.value(k)));
            sheet.rows.push_back(std::move(row));
        });
        // The overview grid ends on an empty row.
        const int r = int(sheet.rows.size());
        std::vector<AbioticCell> last;
        for (int c = 0; c < n + 2; ++c)
            last.push_back(cell(c, r, QString()));
        sheet.rows.push_back(std::move(last));
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

void ExportAbiotischeRandvoorwaarden(TmodDbAcces &db, TNaamGeving naamGeving, const QString &fileName)
{
    TmodExportXls mod;
    mod.Export(fileName, AbioticSheetsFromDatabase(db.QMain, naamGeving));
}
