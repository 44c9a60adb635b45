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

// The entries of the item list as the view's first fill makes them.
std::vector<ItemEntry> ReadItemEntries(TQuery &q, TNaamGeving naamGeving);

// The dBase export: one record per community in the order of the overview
// (TYPE, OMSCHRIJF, GVG_A1 ... DSTRESS_A2, KWELAFH, OVERSTRAFH), its three
// curves and the seepage and flooding positions stored for it when the
// own-data store is open, written as the rows are read. progress sees the
// share written in percent, each value once, before its record. Raises
// EFileError "Uitvoerbestand kan niet worden aangemaakt" when the file cannot
// be created; an error while a record is read or written ends the export
// (a record's message names it and the field), no file is written and an
// existing file of that name stays as it was. Returns one Dutch line per
// stored setting that did not read and counts as nothing chosen (see
// LeesInstelling), for the caller to show.
QStringList ExportHydrologischeRandvoorwaarden(TmodDbAcces &db, TNaamGeving naamGeving, const QString &fileName,
                                               const std::function<void(int)> &progress = {});

// The Excel export, written by TmodExportXls as the rows are read: one sheet
// per factor of FactorNamen but the last ("Herkomst water"), each the
// overview of that factor: a header row (" code", " plantengemeenschap", the
// class captions with a leading blank), a row per community (code, name,
// ratings) and one empty row below (EFileError with the Dutch message when it
// cannot be saved; an existing file stays as it was after any error). Returns
// one Dutch line per code or name cut to fit its cell (CutCellReport), for
// the caller to show; the file is complete all the same.
QStringList ExportAbiotischeRandvoorwaarden(TmodDbAcces &db, TNaamGeving naamGeving, const QString &fileName);
