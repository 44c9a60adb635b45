#pragma once
// The dBase export of the plant communities ("Hydrologische randvoorwaarden",
// layout dtPlantengemeenschappen), shared by the plant-community view and
// korvelind-cli.

#include "common/Curves.h"
#include "common/KorvelindFunctions.h"
#include "datamodules/PlantengemeenschappenData.h"

#include <QString>

#include <functional>
#include <vector>

class TmodDbAcces;

// Writes one record per entry, each breakpoint into its own field (TYPE,
// OMSCHRIJF, GVG_A1 ... DSTRESS_A2, KWELAFH, OVERSTRAFH). beforeRecord(i) runs
// before record i is written. Returns false when the file cannot be created
// (the export module has shown "Uitvoerbestand kan niet worden aangemaakt");
// an error while a record is written ends the export with a message that
// names the record and the field, no file is written and an existing file of
// that name stays as it was.
bool WritePlantRecordsDbf(const QString &fileName, const std::vector<PlantRecord> &records,
                          const std::function<void(int)> &beforeRecord = {});

// The records as the view's export writes them, straight from the databases:
// every community in the order of the overview, its three curves and the
// seepage and flooding positions stored for it (none when withSettings is
// false or nothing is stored).
std::vector<PlantRecord> PlantRecordsFromDatabase(TmodDbAcces &db, TNaamGeving naamGeving, bool withSettings);

// The entries of the item list as the view's first fill makes them.
std::vector<ItemEntry> ReadItemEntries(TQuery &q, TNaamGeving naamGeving);
