#include "PlantengemeenschappenExport.h"

#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/ExportDbfMod.h"
#include "datamodules/ExportXlsMod.h"

std::vector<ItemEntry> ReadItemEntries(TQuery &q, TNaamGeving naamGeving)
{
    std::vector<ItemEntry> entries;
    ReadOverzicht(q, 0, naamGeving, nullptr,
                  [&entries](const OverzichtRij &rij) { entries.push_back({rij.code, rij.naam}); });
    return entries;
}

QStringList ExportHydrologischeRandvoorwaarden(TmodDbAcces &db, TNaamGeving naamGeving, const QString &fileName,
                                               const std::function<void(int)> &progress)
{
    const WholeFileReading whole(db);
    QStringList meldingen;
    const QHash<QString, Instelling> instellingen =
        db.OwnOpen() ? ReadAllInstellingen(db.QOwn, &meldingen) : QHash<QString, Instelling>();
    const int kwelCount = int(KwelKeuzes().size());
    const int overstromingCount = int(OverstromingKeuzes().size());
    // The number of communities costs a pass over the overview of its own:
    // it is counted up front only for the progress, otherwise only when a
    // message names it (on a query of its own, beside the one being read).
    const int count = progress ? CountCommunities(db.QMain) : -1;
    auto total = [&db, count] {
        if (count >= 0)
            return count;
        TQuery q(db.ConMain().connectionName());
        return CountCommunities(q);
    };
    // An error ends the export; the writer, freed by it, drops the file.
    DbfRecordWriter out(fileName, dtPlantengemeenschappen, total);
    int shown = -1;
    ReadPlantCurves(db.QMain, naamGeving, [&](const ItemEntry &entry, const Hydrologie &curves) {
        if (progress) {
            const int percent = (out.Written() + 1) * 100 / std::max(count, out.Written() + 1);
            if (percent != shown) {
                shown = percent;
                progress(percent);
            }
        }
        out.Write(MakePlantRecord(entry, curves, instellingen, kwelCount, overstromingCount));
    });
    out.Close();
    return meldingen;
}

QStringList ExportAbiotischeRandvoorwaarden(TmodDbAcces &db, TNaamGeving naamGeving, const QString &fileName)
{
    const WholeFileReading whole(db);
    QStringList ingekort;
    // One sheet per factor but the last ("Herkomst water"), each written as
    // the overview's rows are read.
    TmodExportXls mod;
    mod.Begin(fileName);
    auto cell = [](int col, int row, const QString &text) { return AbioticCell{text, AbioticCellStyle(col, row, text)}; };
    std::vector<AbioticCell> row;
    for (int factor = 0; factor < AantalFactoren - 1; ++factor) {
        const int n = AantalKlassen(factor);
        const auto &koppen = ParameterKoppen.at(std::size_t(factor));
        mod.BeginSheet(FactorNamen.at(std::size_t(factor)));
        row.clear();
        row.push_back(cell(0, 0, QStringLiteral(" code")));
        row.push_back(cell(1, 0, QStringLiteral(" plantengemeenschap")));
        for (int k = 0; k < n; ++k)
            row.push_back(cell(k + 2, 0, QLatin1Char(' ') + koppen[std::size_t(k)]));
        mod.AddRow(row);
        int r = 1;
        ReadOverzicht(db.QMain, factor, naamGeving, nullptr, [&](const OverzichtRij &rij) {
            // Code and name stand alike on every sheet: a cut is reported once.
            if (factor == 0) {
                if (CutInACell(rij.code))
                    ingekort << CutCellReport(rij.code, 0, rij.code.size());
                if (CutInACell(rij.naam))
                    ingekort << CutCellReport(rij.code, 1, rij.naam.size());
            }
            row.clear();
            row.push_back(cell(0, r, rij.code));
            row.push_back(cell(1, r, rij.naam));
            for (int k = 0; k < n; ++k)
                row.push_back(cell(k + 2, r, rij.klassen.value(k)));
            mod.AddRow(row);
            ++r;
        });
        // The overview grid ends on an empty row.
        row.clear();
        for (int c = 0; c < n + 2; ++c)
            row.push_back(cell(c, r, QString()));
        mod.AddRow(row);
    }
    mod.Finish();
    return ingekort;
}
