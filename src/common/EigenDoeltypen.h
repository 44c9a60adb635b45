#pragma once
// The rules of composing an own target type, without widgets: how a stored
// type name and a plant-community entry split into code and name, when a
// member row is complete, and how the member rows become the stored members.

#include "common/KorvelindFunctions.h"

#include <QList>
#include <QString>
#include <QStringList>

// Between code and name in type names and in plant-community entries.
inline const QString CodeNaamScheiding = QStringLiteral(" - ");

// The grid always offers at least this many member rows.
constexpr int MinimumLedenRijen = 20;

struct CodeNaam
{
    QString Code;
    QString Naam;
};

// Splits "code - name" at the first " - ": the part before it is the code, the
// rest the name (which may hold " - " itself). A text without " - " is all code.
CodeNaam SplitCodeNaam(const QString &text);
// code + " - " + name.
QString JoinCodeNaam(const QString &code, const QString &naam);

// The weights a member can get: "1" to "10".
QStringList WeegwaardeKeuzes();

// One member row of the editor: the plant-community cell and the weight cell.
struct LidRij
{
    QString Plantengemeenschap;
    QString Weegwaarde;

    bool isLeeg() const { return Plantengemeenschap.isEmpty() && Weegwaarde.isEmpty(); }
    bool isCompleet() const { return !Plantengemeenschap.isEmpty() && !Weegwaarde.isEmpty(); }
};

// Index of the first row that holds only one of its two cells, or -1.
int EersteOnvolledigeRij(const QList<LidRij> &rijen);
// The message that stops a save with incomplete rows: "Gegevens niet
// compleet", then one line per such row (numbered from 1 as the grid shows
// them) saying what it lacks; empty when every row is complete or empty.
QString OnvolledigeRijenMelding(const QList<LidRij> &rijen);

// The members of the filled rows, in row order (rows without a plant community
// are skipped; the same community may stand twice). Raises EConvertError for a
// weight that is not a whole number and ERangeError for one outside 0 to 255.
void LedenUitRijen(const QList<LidRij> &rijen, TNDTPlantengemeenschapList &leden);

// The row that shows a stored member.
LidRij RijVanLid(const TNDTPlantengemeenschap &lid);

// Number of member rows the grid needs to show this many members.
int LedenRijenVoor(int aantalLeden);

// Whether the type can be saved or deleted: code, name and the plant community
// of the first member row are filled.
bool DoeltypeIngevuld(const QString &code, const QString &naam, const QString &eersteGemeenschap);
