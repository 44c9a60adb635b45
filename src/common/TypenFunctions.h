#pragma once
// The qualitative side of target types, without widgets: how a member's class
// rating reads as a number, how the weighted members combine into the
// "Randvoorwaarden" row, how the cells of the overview are painted, the legend
// colours of the members and the weights the user gave them. The target-type
// views, their Excel export and korvelind-cli all build the overview through
// BuildTypenOverzicht, so that they show and write the same values.

#include "common/KorvelindFunctions.h"
#include "common/Ratings.h"
#include "common/TypenCurves.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// ---------------------------------------------------------------- combination rule

// The rule chosen under "Omgrenzing" (one rule for the overview and the
// curves) by the index of its radio group: 0 is "Buitengrenzen", any other
// index "Gemiddelden".
Omgrenzing OmgrenzingVanIndex(int index);

// ---------------------------------------------------------------- ratings

// A class rating as a number: "2a" and "2b" 1.5, "1a" 0.5, any other text a
// number with '.' as the decimal separator. The empty text is no rating
// (std::nullopt), which is not the same as 0: it takes no part in the outer
// limits and adds nothing to the sum of a mean (the member's weight still
// counts). A text that is neither (for example "1b",
// or "nan") raises EConvertError naming the text.
std::optional<double> RatingNumber(const QString &text);

// How strongly a value stands for the class: optimal from 1.5, suboptimal
// from 0.5, neither below.
enum class Geschiktheid : std::uint8_t { Geen, Suboptimaal, Optimaal };
Geschiktheid GeschiktheidVan(double value);

// The cell colour of a suitability: the optimal colour, the suboptimal colour
// or white.
TColor GeschiktheidKleur(Geschiktheid geschiktheid);

// The soil layer a rating is bound to: "2a" and "1a" the top soil, "2b" the
// sub-soil; a layer is painted as a vertical gradient.
enum class Bodemlaag : std::uint8_t { Geen, Bovengrond, Ondergrond };
Bodemlaag BodemlaagVan(const QString &text);

// The look of a class cell of the target-type overview (a member's rating or
// the "Randvoorwaarden" value) by its text: the brush by the number (see
// GeschiktheidVan), the font light grey, and for "2a", "1a" and "2b" the
// gradient of their layer over it. The empty text has no look (the grid's
// own). A text that does not read as a rating is painted white with black
// text, so that it stands out. The plant-community overview paints by text
// instead (RatingLookOf).
std::optional<RatingLook> TypenRatingLook(const QString &text);

// ---------------------------------------------------------------- "Randvoorwaarden"

// One member's rating in one class, with the member's weight.
struct GewogenBeoordeling
{
    QString tekst;
    int weegwaarde = 0;
};

// The "Randvoorwaarden" value of one class column over the member rows (the
// weighted members, in row order):
// - Buitengrenzen: the largest number, written in its shortest form (2, 1.5,
//   1, 0.5);
// - Gemiddelden: the sum of number × weight over the sum of the weights of
//   every row (a row without a rating counts in the weights), written with two
//   decimals, right-aligned in at least four characters (0.95, 1.50).
// A result that is not greater than 0 gives the empty text. A rating that
// does not read raises EConvertError naming it.
QString Randvoorwaarde(const std::vector<GewogenBeoordeling> &kolom, Omgrenzing omgrenzing);
// A number with two decimals, right-aligned in at least four characters, as
// QString::arg(v, 4, 'f', 2) writes it (a tie rounded away from zero: 0.125
// gives 0.13), and quicker: a list writes it for every class of every type.
QString TweeDecimalen(double v);
// The decimals every "Randvoorwaarden" value has: two for "Gemiddelden";
// none fixed (-1, the shortest form) for "Buitengrenzen".
constexpr int RandvoorwaardeDecimalen(Omgrenzing omgrenzing)
{
    return omgrenzing == Omgrenzing::Gemiddelden ? 2 : -1;
}

// ---------------------------------------------------------------- members and weights

// The legend colour of the member at 0-based position n: hue (8 − n mod 8) ×
// 40 degrees, saturation 200/255, value 1. The ninth member repeats the first.
TColor LegendaKleur(int n);

// The first entry with exactly this code (case-sensitive): its weight, or its
// colour; -1 when there is none.
// A linear search: for one look-up; a type's members are looked up through a
// WeegwaardenIndex.
int FindWeegwaarde(const TSyntaxonWeegwaardeList &weegwaarden, const QString &code);
int FindKleur(const TSyntaxonWeegwaardeList &weegwaarden, const QString &code);

// The weights and colours of a type's weighted members by code, built once
// per type and then asked for each member in constant time: the same answers
// as FindWeegwaarde and FindKleur (the first entry of a code, compared
// exactly; -1 when there is none). It copies what it needs, so the list may
// change or go afterwards.
class WeegwaardenIndex
{
public:
    WeegwaardenIndex() = default;
    explicit WeegwaardenIndex(const TSyntaxonWeegwaardeList &weegwaarden);

    int Weegwaarde(const QString &code) const;
    int Kleur(const QString &code) const;
    bool isEmpty() const { return FLeden.isEmpty(); }

private:
    struct Lid
    {
        int weegwaarde = 0;
        TColor kleur = 0;
    };
    QHash<QString, Lid> FLeden;
};

// One row of the members grid as texts: legend colour (decimal TColor),
// code, name, weight.
using LidCellen = std::array<QString, 4>;

// Empties weegwaarden and appends one entry per row whose weight text is not
// empty and greater than 0, in row order. A weight or colour text that is not
// a whole number raises EConvertError.
void CollectWeegwaarden(const QList<LidCellen> &rijen, TSyntaxonWeegwaardeList &weegwaarden);

// ---------------------------------------------------------------- the overview

// One member's class ratings of one factor as the database holds them: its
// code, its name in the chosen naming and one text per class column.
struct LidBeoordelingen
{
    QString code;
    QString naam;
    QStringList klassen;
};

// The header texts of the overview of a factor: " code", " plantengemeenschap"
// and, per class column, a blank followed by its caption.
QStringList TypenOverzichtKoppen(int factor);

struct TypenOverzichtCel
{
    QString tekst;
    std::optional<RatingLook> look; // none: the grid's own look
};

struct TypenOverzichtRij
{
    enum Soort : std::uint8_t { Lid, Leeg, Randvoorwaarden };
    Soort soort = Lid;
    QString code;  // member rows only
    QString naam;  // the member's name; "Randvoorwaarden" in that row
    std::vector<TypenOverzichtCel> klassen; // one per class column
    QString hint;  // "Herkomst water": the explanation, shown as a hint on its cell
};

struct TypenOverzicht
{
    int factor = 0;
    QStringList koppen;        // TypenOverzichtKoppen(factor)
    // The member rows (weighted members with a record, by code), then for the
    // factors 0 to 4 an empty row and "Randvoorwaarden".
    std::vector<TypenOverzichtRij> rijen;
    QStringList gewogenSyntaxa; // the codes of the member rows, in row order
    // Empty when the "Randvoorwaarden" row was computed; otherwise the
    // conversion error that stopped it. The row then holds the columns before
    // the one that failed.
    QString fout;

    // The "Randvoorwaarden" row, or none ("Herkomst water", no members).
    const TypenOverzichtRij *randvoorwaarden() const;
};

// The overview of one factor (tab index 0 to 5) of a type whose members are
// syntaxa (every member, weighted or not, as the view holds them) and whose
// weighted members are weegwaarden. records are the members' class ratings
// (ReadTypenBeoordelingen; any order: rows are shown by code, as the database
// sorts codes); a record whose code has no weight above 0 is left out of the
// rows and of the mean. A type without members has no rows at all; a type
// whose members all have weight 0 has the empty row and an empty
// "Randvoorwaarden" row (factors 0 to 4). A factor outside 0 to 5 raises
// ERangeError.
TypenOverzicht BuildTypenOverzicht(int factor, const QStringList &syntaxa, const std::vector<LidBeoordelingen> &records,
                                   const TSyntaxonWeegwaardeList &weegwaarden, Omgrenzing omgrenzing);
// The same with the weights already indexed (a caller that builds several
// overviews of one type indexes its weights once). Without ledenOpmaak the
// members' cells get their texts but no look (an export that writes only the
// "Randvoorwaarden" row); that row always gets its look.
TypenOverzicht BuildTypenOverzicht(int factor, const QStringList &syntaxa, const std::vector<LidBeoordelingen> &records,
                                   const WeegwaardenIndex &weegwaarden, Omgrenzing omgrenzing,
                                   bool ledenOpmaak = true);

// ---------------------------------------------------------------- the "Randvoorwaarden" rows alone

// The class ratings of every community in the factors 0 to n - 1, each rating
// read as a number once: for the exports of a whole list, which meet every
// community in many types and write only the "Randvoorwaarden" rows.
class AlleBeoordelingen
{
public:
    AlleBeoordelingen() = default;
    // perFactor[f]: the records of factor f by code in lower case
    // (ReadAlleTypenBeoordelingen). More than six factors raise ERangeError.
    explicit AlleBeoordelingen(const std::vector<QHash<QString, LidBeoordelingen>> &perFactor);

    int aantalFactoren() const { return int(FFactoren.size()); }
    // The community of a code in lower case, or -1 when no factor has it.
    int zoek(const QString &sleutel) const;
    // Its record in a factor; null when that factor has none.
    const LidBeoordelingen *record(int factor, int gemeenschap) const;

    // A rating read: a number, none (no rating, or no such column), or a
    // text that does not read.
    enum class Soort : std::uint8_t { Geen, Getal, Onleesbaar };
    struct Klasse
    {
        Soort soort = Soort::Geen;
        double getal = 0.0;
    };

private:
    friend struct RandvoorwaardenBerekening;
    struct Factor
    {
        int klassen = 0;
        std::vector<std::optional<LidBeoordelingen>> records; // per community
        // Per community: the place of its code among this factor's codes in
        // the order of the overview's rows (by code without regard to case;
        // codes that compare equal share it).
        std::vector<int> volgorde;
        std::vector<Klasse> getallen; // per community, klassen each
        std::vector<char> heeft;      // per community: whether it has a record here
        // The same ratings as plain numbers, none as 0 (in a sum and a
        // maximum from 0 it weighs as none), for the communities with no
        // rating that does not read (onleesbaar per community).
        std::vector<double> waarden;
        std::vector<char> onleesbaar;
    };
    QHash<QString, int> FIndex;
    std::vector<Factor> FFactoren;
    // Per community whose records have one code in every factor: that code,
    // and its place among all such codes in the same order; otherwise -1.
    std::vector<const QString *> FCodes;
    std::vector<int> FVolgorde;
};

// The "Randvoorwaarden" row of a type in one factor.
struct RandvoorwaardenRij
{
    bool bestaat = false;          // the overview has the row (factors 0 to 4, a type with members)
    std::vector<QString> klassen;  // the texts per class column, as the overview's row holds them
    QString fout;                  // the conversion error that stopped it, as TypenOverzicht::fout
};

// The rows BuildTypenOverzicht ends with, in every factor of beoordelingen,
// for a type with these members (their weights as they stand), computed
// without the members' rows. Per factor the same as the overview built from
// the members' codes, their records in that factor and their weighted
// members: the same members take part, summed in the same order (that of the
// overview's rows, which decides how a mean rounds), giving the same texts
// and the same error.
std::vector<RandvoorwaardenRij> TypeRandvoorwaarden(const AlleBeoordelingen &beoordelingen,
                                                    const std::vector<TypeLid> &leden, Omgrenzing omgrenzing);
// The same for members that are distinct without regard to case (as
// ReadTypeLeden and AlleTypeLeden give them), each with its community
// already looked up (gemeenschappen[i]: beoordelingen.zoek of the code of
// leden[i] in lower case).
std::vector<RandvoorwaardenRij> TypeRandvoorwaarden(const AlleBeoordelingen &beoordelingen,
                                                    const std::vector<TypeLid> &leden,
                                                    const std::vector<int> &gemeenschappen, Omgrenzing omgrenzing);

// A member as those rows need it: its code as written (held by whoever
// read the members, such as AlleTypeLeden) and its weight.
struct GewogenCode
{
    const QString *code = nullptr;
    int weegwaarde = 0;
};
// The same for members given so.
std::vector<RandvoorwaardenRij> TypeRandvoorwaarden(const AlleBeoordelingen &beoordelingen,
                                                    const std::vector<GewogenCode> &leden,
                                                    const std::vector<int> &gemeenschappen, Omgrenzing omgrenzing);
