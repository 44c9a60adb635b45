#pragma once
// The two exports of a whole target-type list, computed from the databases in
// one pass and shared by the target-type views and korvelind-cli: the dBase
// file "Hydrologische randvoorwaarden" (one record per type, from the combined
// curves) and the Excel workbook "Abiotische randvoorwaarden" (five sheets,
// one row per type, the "Randvoorwaarden" per class).
//
// The members of every type, every community's requirements and the class
// ratings of every factor are read once for the list, a few statements in
// all, and joined in memory: no statement runs per type. Only one type's
// curves are held at a time, and dBase records are written as they are made.

#include "common/KorvelindFunctions.h"
#include "common/TypenCurves.h"
#include "datamodules/DoeltypenData.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TQuery;

// The choices a type is exported with: the boundary rule, seepage and
// flooding (positions counted from 0, -1 when nothing is chosen), and the
// soil unit with its weather station (they change only the own-type fields).
struct TypenKeuzes
{
    Omgrenzing omgrenzing = Omgrenzing::Gemiddelden;
    int kwel = -1;
    int overstroming = -1;
    QString bodemId;
    QString weerstation = QStringLiteral("Eelde");
};

// What an export is computed from: the list, the choices stored per type, and
// the controls of the view as they stand (for the types without stored ones).
struct TypenExportInput
{
    // The requirements database's query (QMain) and, for own types, the
    // own-data store's (QOwn). own may be null for the predefined lists.
    TQuery *main = nullptr;
    TQuery *own = nullptr;

    TTypenSoort soort = tsNatuurdoeltypen2001;
    TNaamGeving naamGeving = ngWetenschappelijk;
    Omgrenzing omgrenzing = Omgrenzing::Gemiddelden;
    // Positions in cmxKwel and cmxOverstromingsafhankelijkheid, counted from
    // 0; -1 when nothing is chosen (written as 0, otherwise position + 1).
    int kwel = -1;
    int overstroming = -1;
    // The chosen soil unit (its id in bodemfysischeeenheden), empty when none
    // is chosen, and the weather station whose reproduction functions convert
    // the drought stress. They change only the own-type fields GLG_DST_A1 to
    // GLG_DST_A2, BODEMTYPE and WEERSTATIO of the dBase file.
    QString bodemId;
    QString weerstation = QStringLiteral("Eelde");

    // The choices stored per type, by type code in lower case (codes compare
    // without case in the own-data store). A type without an entry gets the
    // shown choices above.
    QHash<QString, TypenKeuzes> opgeslagen;

    // The shown choices, and the choices of one type.
    TypenKeuzes Getoond() const;
    TypenKeuzes KeuzesVoor(const QString &typeCode) const;
};

// What an export did, for the caller to show after the file is written.
// Added to the two functions below: they return it (callers may ignore it).
struct TypenExportVerslag
{
    int aantalTypen = 0; // records or rows written
    // One Dutch line per type that could not be computed ("<type>: <reason>");
    // its breakpoint fields (dBase) stay blank.
    QStringList nietBerekend;
    // One Dutch line per factor whose ratings could not be read for some types
    // ("<factor>: <reason> (<n> typen)"); that factor's cells of those types
    // stay empty.
    QStringList onleesbaar;
    // One Dutch line per value that was cut to fit its dBase field (TYPE,
    // OMSCHRIJF) or a workbook cell (Workbook::MaxTextLength characters),
    // and per type whose TYPE is, after the cut, that of an earlier type.
    // The file is complete all the same.
    QStringList ingekort;

    bool Volledig() const { return nietBerekend.isEmpty() && onleesbaar.isEmpty(); }
    // The lines above under a heading, for a message box; empty when complete
    // and nothing was cut.
    QString Melding() const;
};

// The two-line refusal of the management types (Beheertypen).
QString BeheertypenWeigering();

// The dBase export: one record per type of the list, in the list's order
// (17 fields for the predefined lists, 23 for own types). TYPE and OMSCHRIJF
// are the shown text split at its first " - " (an own type's name without it:
// TYPE the name cut to 10 characters, OMSCHRIJF the whole name). A type with
// weighted members gets its combined curves; a type whose members all have
// weight 0 (or no row in qBasisgegevens) gets breakpoints 0 and the choice
// fields; a type without members only TYPE and OMSCHRIJF. progress sees
// (k + 1) × 100 div count before type k, and 0 at the end.
//
// Raises (errors of common/Errors.h, with the Dutch message): ERangeError for
// the management types (BeheertypenWeigering), EDatabaseError without the
// own-data store for own types or when a statement fails, EFileError when the
// file cannot be made, and, naming the type and the field, any value that
// cannot be written. When it raises, an existing file of that name is left as
// it was. Types whose curves could not be computed do not stop the export:
// they are in the returned report.
TypenExportVerslag ExportTypenDbf(const TypenExportInput &in, const QString &fileName,
                                  const std::function<void(int percent)> &progress = {});

// The Excel export: one sheet per factor "Zuurgraad" to
// "Overstromingstolerantie"; row 1 "type" and the class captions, then one
// row per type: code, description (as the dBase file splits them) and the
// type's "Randvoorwaarden" per class, coloured as the overview. ".xls" gives
// the 97-2003 format, any other extension (".xlsx") the Open XML format.
// progress sees done × 100 div (5 × count) as each type of each sheet is
// made, and 0 at the end. Errors and the report as for ExportTypenDbf
// (EFileError "Fout opgetreden tijdens export naar Excelbestand." with the
// reason when the workbook cannot be saved); an unreadable rating leaves
// that factor's cells of that type empty and is reported once per factor.
TypenExportVerslag ExportTypenXls(const TypenExportInput &in, const QString &fileName,
                                  const std::function<void(int percent)> &progress = {});

// The export of one type only, in the same layouts (one dBase record; one row
// on each sheet), with its members as given (the weights the user set) and
// the shown choices of in (its stored ones are not looked up). The members'
// requirements are read from the database. Errors as for the list.
TypenExportVerslag ExportTypeDbf(const TypenExportInput &in, const TypeItem &item, std::vector<TypeLid> leden,
                                 const QString &fileName);
TypenExportVerslag ExportTypeXls(const TypenExportInput &in, const TypeItem &item, const std::vector<TypeLid> &leden,
                                 const QString &fileName);
