#pragma once
// The two exports of the plant communities, computed from the databases and
// shared by the plant-community view and korvelind-cli: the dBase file
// "Hydrologische randvoorwaarden" (layout dtPlantengemeenschappen) and the
// Excel workbook "Abiotische randvoorwaarden".

#include "common/Curves.h"
#include "common/ExportFormats.h"
#include "common/KorvelindFunctions.h"
#include "datamodules/PlantengemeenschappenData.h"

#include <QString>

#include <functional>
#include <vector>

class TmodDbAcces;

// Writes one record per entry, each breakpoint into its own field (TYPE,
// OMSCHRIJF, GVG_A1 ... DSTRESS_A2, KWELAFH, OVERSTRAFH). beforeRecord(i) runs
// before record i is written. Raises EFileError "Uitvoerbestand kan niet
// worden aangemaakt" when the file cannot be created; an error while a record
// is written ends the export with a message that names the record and the
// field, no file is written and an existing file of that name stays as it was.
void WritePlantRecordsDbf(const QString &fileName, const std::vector<PlantRecord> &records,
                          const std::function<void(int)> &beforeRecord = {});

// The records as the view's export writes them, straight from the databases:
// every community in the order of the overview, its three curves and the
// seepage and flooding positions stored for it (none when withSettings is
// false or nothing is stored).
std::vector<PlantRecord> PlantRecordsFromDatabase(TmodDbAcces &db, TNaamGeving naamGeving, bool withSettings);

// The entries of the item list as the view's first fill makes them.
std::vector<ItemEntry> ReadItemEntries(TQuery &q, TNaamGeving naamGeving);

// The dBase export: PlantRecordsFromDatabase (with the stored settings when
// the own-data store is open) written by WritePlantRecordsDbf. progress sees
// the share written in percent, each value once, before its record.
void ExportHydrologischeRandvoorwaarden(TmodDbAcces &db, TNaamGeving naamGeving, const QString &fileName,
                                        const std::function<void(int)> &progress = {});

// The sheets of the Excel export, one per factor of FactorNamen but the last
// ("Herkomst water"), each the overview of that factor: a header row
// (" code", " plantengemeenschap", the class captions with a leading blank),
// a row per community (code, name, ratings) and one empty row below.
std::vector<AbioticSheet> AbioticSheetsFromDatabase(TQuery &q, TNaamGeving naamGeving);

// The Excel export: AbioticSheetsFromDatabase written by TmodExportXls
// (EFileError with the Dutch message when it cannot be saved).
void ExportAbiotischeRandvoorwaarden(TmodDbAcces &db, TNaamGeving naamGeving, const QString &fileName);
