#pragma once
// Reads the target types: the lists of the five kinds, the members of one
// type and the members' class ratings for the qualitative overview. Shared by
// the target-type views, their exports and korvelind-cli; no widgets. Every
// statement runs on a query object passed in (the data module's QMain for the
// requirements database, QOwn for the own-data store), carries every value as
// a bound parameter, and closes its query before returning. Errors are those
// of common/Errors.h.

#include "common/KorvelindFunctions.h"
#include "common/TypenCurves.h"
#include "common/TypenFunctions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

class TQuery;

// The five kinds of target type, in the order of the navigation.
enum TTypenSoort : std::uint8_t { tsNatuurdoeltypen2001, tsNatuurdoeltypen1995, tsHabitattypen, tsBeheertypen, tsEigenTypen };
constexpr int AantalTypenSoorten = 5;

// The subject kind of a list's exports: dtZelfSamengesteld for own types,
// dtVoorgedefinieerd for the four predefined lists.
TDoeltype DoeltypeVan(TTypenSoort soort);
// Whether the list lives in the own-data store (QOwn) rather than the
// requirements database (QMain).
bool UitEigenGegevens(TTypenSoort soort);

// The command-line word of a kind ("ndt2001", "ndt1995", "habitattypen",
// "beheertypen", "eigen") and back; an unknown word gives none.
QString TypenSoortWoord(TTypenSoort soort);
std::optional<TTypenSoort> TypenSoortVanWoord(const QString &woord);

// A statement with its bound values, in placeholder order.
struct BoundStatement
{
    QString sql;
    QVariantList params;

    // The statement followed by its values, one per line, for a developer to
    // read (CopyToClipboard): texts between single quotes (a quote inside
    // doubled), other values as they are.
    QString Printable() const;
};

// "?" n times, separated by commas: the placeholders of an IN list.
QString InPlaceholders(int n);

// The most placeholders one IN list of a reader binds. A longer list of codes
// is read in blocks of this many, the last block filled up with NULL (which
// matches nothing), so that every block runs the same prepared statement and
// the cost stays linear in the number of codes.
constexpr int InBlokGrootte = 500;

// Runs head + "IN (?,...)" + tail on q for the given codes, block after block
// (one statement with exactly one placeholder per code when they fit in one
// block), with the values of before bound ahead of the codes, and calls row
// for every row read, q standing on it. Codes that take more than one block
// are sorted first as the database sorts codes (ASCII letters without regard
// to case), so that an ORDER BY of the code in tail orders the whole. No
// codes: no statement. q is closed afterwards, also when row or the statement
// raises.
void OpenInBlokken(TQuery &q, const QString &head, const QString &tail, const QStringList &codes,
                   const std::function<void(const TQuery &q)> &row, const QVariantList &before = {});

// ---------------------------------------------------------------- type lists

// One entry of a type list: the shown text and the code the member statement
// selects on. Predefined types show code, " - " and description; own types
// show their name, which is also their code.
struct TypeItem
{
    QString tekst;
    QString code;
};

// The statement of a kind's list.
BoundStatement TypeItemsStatement(TTypenSoort soort);

// The list of a kind, in the statement's order: the 2001 and 1995 lists by
// their id, codes of one character left out; the habitat and management types
// by code, only those with selectie true; the own types by name, as the
// own-type editor lists them. The sub-types of the 2001 and 1995 lists (codes
// that do not end in a digit) are kept with sdInclusief and left out with
// sdExclusief. q is the requirements database's query, or the own-data
// store's for tsEigenTypen.
std::vector<TypeItem> ReadTypeItems(TQuery &q, TTypenSoort soort, TSubdoeltype subdoeltypen = sdInclusief);

// Whether a 2001 or 1995 code is a sub-type: it does not end in a digit.
bool IsSubdoeltype(const QString &ndt);

// ---------------------------------------------------------------- members

// The member statement of a type: the members with their names and weights,
// heaviest first, then by code. The predefined kinds name the members in the
// given naming and list only members with a row in qBasisgegevens; own types
// keep the names stored with them.
BoundStatement TypeLedenStatement(TTypenSoort soort, const QString &typeCode, TNaamGeving naamGeving);

// Runs the member statement on q (QMain, or QOwn for own types) and reads the
// two GLG flags of each member with main, the requirements database's query
// (main and q may be the same object). A code listed twice (compared without
// regard to case) keeps its first, heaviest row. Each member gets its code,
// name, weight, the legend colour of its position and its two GLG flags (false
// where the requirements database has no row for it); its requirement fields
// are left to KoppelVereisten. A weight that is not a whole number raises
// EConvertError.
std::vector<TypeLid> ReadTypeLeden(TQuery &q, TQuery &main, TTypenSoort soort, const QString &typeCode,
                                   TNaamGeving naamGeving);

// The members of every type of a list, read at once for the exports of the
// whole list: three statements in all (the member table, syntaxaDVN and the
// codes of qBasisgegevens; for own types the store's member table joined with
// its syntaxaDVN, and the requirements database's flags), joined in memory.
// The member table is read once in its own order; each row is kept as a few
// numbers (its code's place among the codes, its weight), each type's rows
// together, so that a list of 200,000 rows takes a few megabytes.
class AlleTypeLeden
{
public:
    // The members of one type exactly as ReadTypeLeden gives them (order,
    // first row of a code, names, weights, colours and flags); a type without
    // members gives none. A weight that is not a whole number raises
    // EConvertError as there. Once coupled, each member also has its
    // requirement fields as KoppelVereisten gives them.
    std::vector<TypeLid> Leden(const QString &typeCode) const;
    // The same, with the place of each member's code in lower case in
    // Sleutels() in plaatsen.
    std::vector<TypeLid> Leden(const QString &typeCode, std::vector<int> &plaatsen) const;
    // The members as their curves need them (BerekenTypenCurven with the
    // fields beside the members): the same members without their names, and
    // no copy of the requirement fields in them: once coupled, vereisten[i]
    // points to those of member i (null when it has none); they live as
    // long as this object.
    std::vector<TypeLid> LedenVoorCurven(const QString &typeCode, std::vector<const LidVereisten *> &vereisten) const;
    // Only the members' codes (held here) and weights, the same members in
    // the same order, with their places; for the workbook's rows. The same
    // errors as Leden.
    void Gewichten(const QString &typeCode, std::vector<GewogenCode> &leden, std::vector<int> &plaatsen) const;
    // (Each of these leaves its output vectors empty when it raises.)
    // Every member code of the list in lower case, once.
    const std::vector<QString> &Sleutels() const { return FSleutels; }

    // Couples the requirement fields of every code of the list (by code in
    // lower case, as KoppelVereisten), each code looked up once.
    void KoppelVereisten(const QHash<QString, LidVereisten> &vereisten);

private:
    friend AlleTypeLeden ReadAlleTypeLeden(TQuery &, TQuery &, TTypenSoort, TNaamGeving);
    std::vector<TypeLid> LedenVan(const QString &typeCode, std::vector<int> &plaatsen,
                                  std::vector<const LidVereisten *> *vereisten, bool namen) const;
    // Calls lid(rij, code, weegwaarde) for each of the type's members: the
    // first row of each code without regard to case.
    template <class F>
    void VoorElkLid(const QString &typeCode, F &&lid) const;

    // A member code as a table writes it, with what syntaxaDVN holds for it.
    struct Code
    {
        QString code;     // as written
        int sleutel = -1; // the code in lower case: its place in FSleutels
        QString naam;     // the name in the naming (predefined lists)
        bool bepalingGLGBuf = false, bepalingGLGMin = false;
    };
    // One row of the member table.
    struct Rij
    {
        int code = -1;      // its place in FCodes
        int weegwaarde = 0; // the weight, when anders is -1
        int anders = -1;    // a weight held otherwise (no whole number from 0 to 255): its place in FAnders
        int naam = -1;      // an own type's stored name: its place in FNamen; -1: that of the code
    };
    // By type code as the database compares it (ASCII letters in lower
    // case): its rows in FRijen, [first, second), heaviest first, then by code.
    QHash<QString, std::pair<int, int>> FTypen;
    std::vector<Rij> FRijen;
    std::vector<Code> FCodes;
    std::vector<QVariant> FAnders;
    std::vector<QString> FNamen;
    // Every code of the list in lower case, once.
    std::vector<QString> FSleutels;
    // Per code in lower case, once coupled: its requirement fields, none without a row.
    std::vector<std::optional<LidVereisten>> FVereisten;
};

// Reads them: q is the list's database (QMain, or QOwn for own types), main the
// requirements database's query.
AlleTypeLeden ReadAlleTypeLeden(TQuery &q, TQuery &main, TTypenSoort soort, TNaamGeving naamGeving);

// The codes of the members, in their order.
QStringList LedenCodes(const std::vector<TypeLid> &leden);

// The weighted members (weight above 0) with their colours, in member order,
// as the view collects them from its grid.
void WeegwaardenVan(const std::vector<TypeLid> &leden, TSyntaxonWeegwaardeList &weegwaarden);

// One row of the members grid: colour, code, name, weight.
LidCellen LidCellenVan(const TypeLid &lid);

// ---------------------------------------------------------------- class ratings

// The statement of the class ratings of a factor for the given member codes
// (one placeholder each), ordered by code. No codes, no statement: the empty
// text.
BoundStatement TypenBeoordelingenStatement(int factor, const QStringList &codes, TNaamGeving naamGeving);

// Runs it on main and returns the members' records in code order, for
// BuildTypenOverzicht. No codes: no query, no records. A factor outside 0 to 5
// raises ERangeError.
std::vector<LidBeoordelingen> ReadTypenBeoordelingen(TQuery &main, int factor, const QStringList &codes,
                                                     TNaamGeving naamGeving);

// The class ratings of a factor of every community at once, keyed by code in
// lower case (for the exports of a whole list, which read them once). A factor
// outside 0 to 5 raises ERangeError.
QHash<QString, LidBeoordelingen> ReadAlleTypenBeoordelingen(TQuery &main, int factor, TNaamGeving naamGeving);
// The same for the factors 0 to aantal - 1 at once, in one statement: element
// f holds what ReadAlleTypenBeoordelingen gives for factor f. More than six
// factors raise ERangeError.
std::vector<QHash<QString, LidBeoordelingen>> ReadAlleFactorBeoordelingen(TQuery &main, int aantal,
                                                                          TNaamGeving naamGeving);

// The overview of a factor for the given members, read and built in one go
// (the members' weights as they stand in leden).
TypenOverzicht ReadTypenOverzicht(TQuery &main, int factor, const std::vector<TypeLid> &leden,
                                  TNaamGeving naamGeving, Omgrenzing omgrenzing);
