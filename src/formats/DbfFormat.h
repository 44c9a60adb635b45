#pragma once
// The layouts of the dBase III+ file "Hydrologische randvoorwaarden" and how
// values stand in its fields.
//
// Field types: 'C' character, 'N' numeric, 'L' logical; every field has
// 0 decimals. Character data are Windows-1252 (the Windows ANSI code page of
// Western Europe), cut to the field width and padded with blanks. Numbers
// stand right-aligned; a value with decimals is rounded to the nearest
// integer, halves to the even neighbour (37.5 gives 38, 36.5 gives 36). A
// number that does not fit its width is refused (no value) rather than
// written cut off. A field that is not set stays blank.

#include "common/KorvelindFunctions.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct DbfFieldDef
{
    QString name;  // the name callers use
    char type;     // 'C', 'N' or 'L'
    int width;
    int decimals;

    // The name stored in the file: dBase holds at most 10 characters, so
    // "WEERSTATION" is stored as "WEERSTATIO".
    QString storedName() const { return name.left(10); }
};

// The fields of the file for a kind of export, in file order:
// dtPlantengemeenschappen 16 fields, dtVoorgedefinieerd 17 (the last one
// BUITENGR), dtZelfSamengesteld 23.
const std::vector<DbfFieldDef> &DbfLayout(TDoeltype aType);

// The length of one record of a layout: the deletion flag plus the field widths.
int DbfRecordLength(const std::vector<DbfFieldDef> &layout);

// A number as it stands in a numeric field of width and decimals: rounded
// (halves to even), right-aligned in blanks. nullopt when it does not fit the
// width, or is not finite.
std::optional<QByteArray> FormatDbfNumber(double value, int width, int decimals);

// Text for a character field: Windows-1252, cut to width, padded with blanks.
QByteArray FormatDbfText(const QString &text, int width);

// A logical field: "T" or "F".
QByteArray FormatDbfLogical(bool value);

// The language-driver byte of the header that marks Windows-1252 (ANSI).
constexpr int DbfLanguageDriverWindows1252 = 0x03;
