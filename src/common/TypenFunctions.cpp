/*
 * Turns the rating texts of plant communities into numbers, colours and the "Randvoorwaarden"
 * values of a target type. RatingNumber is the one reader of a rating, and the looks, the overview
 * and the totals all rest on it. There are two routes to the totals: BuildTypenOverzicht makes
 * every row of one factor, while AlleBeoordelingen reads all ratings once and TypeRandvoorwaarden
 * then computes just the totals of a type for all factors. Both routes must keep the same member
 * order, weights, rounding and error messages. The shared text caches belong to one thread each,
 * so they need no lock.
 */
#include "TypenFunctions.h"

#include "common/Errors.h"
#include "common/HSVLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

constexpr TColor clBlack = 0x00000000;

const QString Randvoorwaarden = QStringLiteral("Randvoorwaarden");

// A whole number written in a cell of the members grid.
int CelGetal(const QString &text, const char *wat)
{
    bool ok = false;
    // Spaces around the number are accepted, but an empty or blank cell does not read and throws.
    // A caller for which an empty cell is normal has to test for it first.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is geen geldige %2 (een geheel getal verwacht)")
                                .arg(text, QString::fromLatin1(wat)));
    return value;
}

} // namespace

// ---------------------------------------------------------------- combination rule

Omgrenzing OmgrenzingVanIndex(int index)
{
    // Every index other than 0 means the weighted mean, so -1 and values beyond the list also give
    // Gemiddelden.
    return index == 0 ? Omgrenzing::Buitengrenzen : Omgrenzing::Gemiddelden;
}

// ---------------------------------------------------------------- ratings

std::optional<double> RatingNumber(const QString &text)
{
    // No rating is a different result from a rating of 0, which lets callers tell an empty cell
    // from an unsuitable one. The class labels below are compared before any trimming, so " 2a"
    // with a space is not a label and ends in the exception.
    if (text.isEmpty())
        return std::nullopt;
    if (text == QLatin1String("2a") || text == QLatin1String("2b"))
        return 1.5;
    if (text == QLatin1String("1a"))
        return 0.5;
    // The common case, a single digit, without the general number parser.
    if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'))
        return double(text[0].unicode() - u'0');
    bool ok = false;
    // A text of spaces alone gets this far, because it is not empty, and then throws since nothing
    // is left after trimming.
    const double value = text.trimmed().toDouble(&ok); // always '.' as the decimal separator
    // "nan" and "inf" read as numbers to Qt, not to a user.
    if (!ok || !std::isfinite(value))
        throw EConvertError(QStringLiteral("De beoordeling '%1' is geen klasse-aanduiding en geen getal").arg(text));
    return value;
}

// Both bounds belong to the higher class. They match the values RatingNumber gives the labels:
// "2a" and "2b" become 1.5 and are still Optimaal, "1a" becomes 0.5 and is still Suboptimaal,
// while a mean of 1.49 is Suboptimaal.
Geschiktheid GeschiktheidVan(double value)
{
    if (value >= 1.5)
        return Geschiktheid::Optimaal;
    if (value >= 0.5)
        return Geschiktheid::Suboptimaal;
    return Geschiktheid::Geen;
}

// Geen leaves the switch and shares the white of the final return, which also covers a value
// outside the enumeration.
TColor GeschiktheidKleur(Geschiktheid geschiktheid)
{
    switch (geschiktheid) {
    case Geschiktheid::Optimaal: return clOptimaal;
    case Geschiktheid::Suboptimaal: return clSuboptimaal;
    case Geschiktheid::Geen: break;
    }
    return clWhite;
}

// The soil layer has to come from the text, since the number has lost it: "2a" and "2b" both read
// as 1.5. Plain numbers and unknown texts have no layer.
Bodemlaag BodemlaagVan(const QString &text)
{
    if (text == QLatin1String("2a") || text == QLatin1String("1a"))
        return Bodemlaag::Bovengrond;
    if (text == QLatin1String("2b"))
        return Bodemlaag::Ondergrond;
    return Bodemlaag::Geen;
}

// There are three outcomes: no look at all for an empty cell, a look with just a black font for
// text that is not a rating, and a full look with brush and font for a rating. An unreadable text
// therefore never throws from here.
std::optional<RatingLook> TypenRatingLook(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    RatingLook look;
    std::optional<double> value;
    try {
        value = RatingNumber(text);
    } catch (const EConvertError &) {
        look.font = clBlack;
        return look;
    }
    look.brush = GeschiktheidKleur(GeschiktheidVan(*value));
    switch (BodemlaagVan(text)) {
    case Bodemlaag::Bovengrond:
        look.gradient = true;
        look.gradientFrom = LegendBovengrondFrom;
        look.gradientTo = LegendBovengrondTo;
        break;
    case Bodemlaag::Ondergrond:
        look.gradient = true;
        look.gradientFrom = LegendOndergrondFrom;
        look.gradientTo = LegendOndergrondTo;
        break;
    case Bodemlaag::Geen:
        break;
    }
    // This has to come last, because the font colour is chosen from the look with its brush and
    // gradient already filled in.
    look.font = LeesbareTekstKleur(look);
    return look;
}

// ---------------------------------------------------------------- "Randvoorwaarden"

namespace {

// The text of an outer limit: the shortest form, as a number is written with
// up to 15 digits (2, 1.5, 0.5).
QString BuitengrensTekst(double v)
{
    // A largest value of 0 gives an empty text, so a column of zeros and a column without ratings
    // look the same.
    return v > 0.0 ? QString::number(v, 'g', 15) : QString();
}

// The text of a mean.
QString GemiddeldeTekst(double sum, double weights)
{
    // Qt rounds a tie away from zero (0.125 gives 0.13).
    return sum > 0.0 ? QStringLiteral("%1").arg(sum / weights, 4, 'f', RandvoorwaardeDecimalen(Omgrenzing::Gemiddelden))
                     : QString();
}

} // namespace

// Computes one cell of the totals row. "Buitengrenzen" takes the largest rating and ignores the
// weights, "Gemiddelden" takes the weighted mean. With "2a" at weight 2 and "1" at weight 1 the
// first gives 1.5 and the second (3 + 1) / 3 = "1.33". The first text that does not read throws
// EConvertError out of this function.
QString Randvoorwaarde(const std::vector<GewogenBeoordeling> &kolom, Omgrenzing omgrenzing)
{
    if (omgrenzing == Omgrenzing::Buitengrenzen) {
        double v = 0.0;
        for (const GewogenBeoordeling &b : kolom)
            if (const std::optional<double> number = RatingNumber(b.tekst))
                v = std::max(v, *number);
        return BuitengrensTekst(v);
    }
    double sum = 0.0;
    double weights = 0.0;
    for (const GewogenBeoordeling &b : kolom) {
        if (const std::optional<double> number = RatingNumber(b.tekst))
            sum += *number * b.weegwaarde;
        // The weight counts even when the rating is empty, so a missing rating pulls the mean down
        // just as a 0 would: "2" at weight 3 beside an empty text at weight 1 gives 6 / 4 =
        // "1.50".
        weights += b.weegwaarde;
    }
    return GemiddeldeTekst(sum, weights);
}

// ---------------------------------------------------------------- members and weights

TColor LegendaKleur(int n)
{
    // Eight colours, worked out once.
    static const std::array<TColor, 8> kleuren = [] {
        std::array<TColor, 8> k{};
        for (int i = 0; i < 8; ++i) {
            double r = 0.0, g = 0.0, b = 0.0;
            // The hue falls from 320 for the first colour to 40 for the last in steps of 40, at a
            // fixed saturation and full brightness.
            HSVtoRGB((8 - i) * 40.0, 200.0 / 255.0, 1.0, r, g, b);
            // Halves to the even neighbour (the default rounding mode).
            const auto channel = [](double c) { return TColor(std::nearbyint(c * 255.0)); };
            // A TColor holds red in its lowest byte, then green, then blue.
            k[std::size_t(i)] = channel(r) | (channel(g) << 8) | (channel(b) << 16);
        }
        return k;
    }();
    // The remainder of a negative number is negative in C++, hence the added 8: n = -1 gives index
    // 7, and n = 9 gives index 1.
    return kleuren[std::size_t(((n % 8) + 8) % 8)];
}

// The code must match exactly, including case, and the first entry wins. The -1 for an unknown
// code fails a test for a weight above 0, so such a code counts as unweighted.
int FindWeegwaarde(const TSyntaxonWeegwaardeList &weegwaarden, const QString &code)
{
    for (const auto &w : weegwaarden)
        if (w->Syntaxon == code)
            return w->Weegwaarde;
    return -1;
}

int FindKleur(const TSyntaxonWeegwaardeList &weegwaarden, const QString &code)
{
    for (const auto &w : weegwaarden)
        if (w->Syntaxon == code)
            return int(w->Kleur);
    return -1;
}

// Inserting an existing key would replace its value, so later entries of a code are skipped. That
// keeps the answers equal to those of FindWeegwaarde and FindKleur on the same list.
WeegwaardenIndex::WeegwaardenIndex(const TSyntaxonWeegwaardeList &weegwaarden)
{
    FLeden.reserve(weegwaarden.Count());
    for (const auto &w : weegwaarden)
        if (!FLeden.contains(w->Syntaxon)) // the first entry of a code
            FLeden.insert(w->Syntaxon, Lid{w->Weegwaarde, w->Kleur});
}

int WeegwaardenIndex::Weegwaarde(const QString &code) const
{
    const auto it = FLeden.constFind(code);
    return it == FLeden.constEnd() ? -1 : it->weegwaarde;
}

// The result is -1 for an unknown code and not 0, because 0 is itself a valid colour.
int WeegwaardenIndex::Kleur(const QString &code) const
{
    const auto it = FLeden.constFind(code);
    return it == FLeden.constEnd() ? -1 : int(it->kleur);
}

// Rebuilds the list from the members grid, using cell 0 for the colour, cell 1 for the code and
// cell 3 for the weight. The old content goes first, so when a cell does not read, the exception
// leaves a partly filled list and not the previous one.
void CollectWeegwaarden(const QList<LidCellen> &rijen, TSyntaxonWeegwaardeList &weegwaarden)
{
    weegwaarden.Clear();
    for (const LidCellen &rij : rijen) {
        if (rij[3].isEmpty())
            continue;
        const int weight = CelGetal(rij[3], "weegwaarde");
        // Rows without a positive weight are dropped before their colour cell is read, so an
        // unreadable colour there raises no error.
        if (weight <= 0)
            continue;
        auto *w = weegwaarden.Add();
        w->Syntaxon = rij[1];
        w->Weegwaarde = weight;
        w->Kleur = TColor(CelGetal(rij[0], "legendakleur"));
    }
}

// ---------------------------------------------------------------- the overview

QStringList TypenOverzichtKoppen(int factor)
{
    // The factor is checked before it serves as an index into ParameterKoppen below.
    if (factor < 0 || factor >= AantalFactoren)
        throw ERangeError(QStringLiteral("Onbekende factor %1.").arg(factor));
    QStringList koppen{QStringLiteral(" code"), QStringLiteral(" plantengemeenschap")};
    const int n = AantalKlassen(factor);
    for (int k = 0; k < n; ++k)
        koppen << QLatin1Char(' ') + ParameterKoppen[std::size_t(factor)][std::size_t(k)];
    return koppen;
}

// BuildTypenOverzicht appends the totals row last, so looking at the final row is enough. The
// result is null for an overview without members and for the last factor, and the pointer holds
// only while rijen is not changed.
const TypenOverzichtRij *TypenOverzicht::randvoorwaarden() const
{
    if (!rijen.empty() && rijen.back().soort == TypenOverzichtRij::Randvoorwaarden)
        return &rijen.back();
    return nullptr;
}

TypenOverzicht BuildTypenOverzicht(int factor, const QStringList &syntaxa, const std::vector<LidBeoordelingen> &records,
                                   const TSyntaxonWeegwaardeList &weegwaarden, Omgrenzing omgrenzing)
{
    // The index is built anew in this call. A caller with several factors for one set of weights
    // can build it once and use the other overload.
    return BuildTypenOverzicht(factor, syntaxa, records, WeegwaardenIndex(weegwaarden), omgrenzing);
}

TypenOverzicht BuildTypenOverzicht(int factor, const QStringList &syntaxa, const std::vector<LidBeoordelingen> &records,
                                   const WeegwaardenIndex &weegwaarden, Omgrenzing omgrenzing, bool ledenOpmaak)
{
    TypenOverzicht overzicht;
    overzicht.factor = factor;
    overzicht.koppen = TypenOverzichtKoppen(factor);
    // The codes in syntaxa serve only for this test: without any, the overview has headings and no
    // rows. The rows themselves come from records.
    if (syntaxa.isEmpty())
        return overzicht;
    const int n = AantalKlassen(factor);
    // The last factor, the origin of the water, holds descriptive texts and not ratings, so its
    // cells are not coloured and it gets no totals row.
    const bool herkomstWater = factor == AantalFactoren - 1;

    // The weighted members, in the order of their codes as the database
    // orders them (ASCII letters without regard to case).
    std::vector<const LidBeoordelingen *> leden;
    // The weight is looked up by the code as the record writes it. A code that is absent from the
    // index gives -1 and is left out here.
    for (const LidBeoordelingen &record : records)
        if (weegwaarden.Weegwaarde(record.code) > 0)
            leden.push_back(&record);
    // Stable, so records whose codes differ only in case keep the order in which they were passed.
    std::stable_sort(leden.begin(), leden.end(), [](const LidBeoordelingen *a, const LidBeoordelingen *b) {
        return a->code.compare(b->code, Qt::CaseInsensitive) < 0;
    });

    for (const LidBeoordelingen *record : leden) {
        TypenOverzichtRij rij;
        rij.code = record->code;
        rij.naam = record->naam;
        for (int k = 0; k < n; ++k) {
            TypenOverzichtCel cel;
            // A record may hold fewer classes than the factor has. The missing ones become empty
            // cells, so every row has n cells.
            cel.tekst = k < record->klassen.size() ? record->klassen[k] : QString();
            if (!herkomstWater && ledenOpmaak)
                cel.look = TypenRatingLook(cel.tekst);
            rij.klassen.push_back(std::move(cel));
        }
        if (herkomstWater && !rij.klassen.empty())
            rij.hint = rij.klassen.back().tekst;
        overzicht.gewogenSyntaxa << record->code;
        overzicht.rijen.push_back(std::move(rij));
    }
    if (herkomstWater)
        return overzicht;

    TypenOverzichtRij leeg;
    leeg.soort = TypenOverzichtRij::Leeg;
    leeg.klassen.resize(std::size_t(n));
    overzicht.rijen.push_back(leeg);

    TypenOverzichtRij totaal;
    totaal.soort = TypenOverzichtRij::Randvoorwaarden;
    totaal.naam = Randvoorwaarden;
    totaal.klassen.resize(std::size_t(n));
    std::vector<GewogenBeoordeling> kolom(leden.size());
    // The weights are the same for each class, so they are set once and only the texts change in
    // the loop below. Rows 0 up to the member count are the members in the order of leden, which
    // is why r serves as index for both.
    for (std::size_t r = 0; r < leden.size(); ++r)
        kolom[r].weegwaarde = weegwaarden.Weegwaarde(leden[r]->code);
    for (int k = 0; k < n; ++k) {
        for (std::size_t r = 0; r < leden.size(); ++r)
            kolom[r].tekst = overzicht.rijen[r].klassen[std::size_t(k)].tekst;
        try {
            TypenOverzichtCel &cel = totaal.klassen[std::size_t(k)];
            cel.tekst = Randvoorwaarde(kolom, omgrenzing);
            cel.look = TypenRatingLook(cel.tekst);
        } catch (const EConvertError &e) {
            // An unreadable rating ends the totals at this class: earlier classes keep their text,
            // this one and the later ones stay blank. The row is still appended, with the message
            // in fout.
            overzicht.fout = e.message();
            break;
        }
    }
    overzicht.rijen.push_back(std::move(totaal));
    return overzicht;
}

// ---------------------------------------------------------------- the "Randvoorwaarden" rows alone

namespace {

// The places of codes in the order of the overview's rows: by code without
// regard to case, equal codes sharing a place.
template <class CodeVan>
void Volgorde(std::vector<int> leden, const CodeVan &code, std::vector<int> &plaats)
{
    // The list is taken by value because it is sorted here. An unstable sort is enough, as equal
    // codes receive the same place anyway: "b", "A" and "B" for communities 0, 1 and 2 give the
    // places 1, 0 and 1. Communities not in the list keep the value already in plaats.
    std::sort(leden.begin(), leden.end(),
              [&](int a, int b) { return code(a).compare(code(b), Qt::CaseInsensitive) < 0; });
    int p = 0;
    for (std::size_t i = 0; i < leden.size(); ++i) {
        if (i > 0 && code(leden[i - 1]).compare(code(leden[i]), Qt::CaseInsensitive) != 0)
            ++p;
        plaats[std::size_t(leden[i])] = p;
    }
}

} // namespace

QString TweeDecimalen(double v)
{
    // Rounded to hundredths, the value is a whole number of them, unless it
    // lies (nearly) halfway between two: those are left to Qt, which rounds
    // by the value's exact digits.
    if (v > 0.0 && v < 1e6) {
        // For 1.3333 this is 133.33, which rounds to 133 and becomes "1.33". For 1.625 it is
        // 162.5, exactly between two hundredths, so the test below fails and Qt does the rounding.
        // The upper limit on v keeps the count of hundredths far inside 64 bits.
        const double honderdsten = v * 100.0;
        const double afgerond = std::floor(honderdsten + 0.5);
        if (std::abs(std::abs(honderdsten - afgerond) - 0.5) > 1e-6) {
            thread_local std::unordered_map<std::int64_t, QString> teksten;
            const auto h = std::int64_t(afgerond);
            if (const auto it = teksten.find(h); it != teksten.end())
                return it->second;
            if (teksten.size() >= 4096)
                teksten.clear();
            // The two digits of the remainder are written separately so that a leading zero
            // survives: 105 gives 1 and 5, written as "1.05".
            const std::int64_t heel = h / 100, rest = h % 100;
            QString tekst = QString::number(heel) + QLatin1Char('.') + QLatin1Char(char('0' + rest / 10))
                            + QLatin1Char(char('0' + rest % 10));
            if (tekst.size() < 4)
                tekst.prepend(QString(4 - tekst.size(), QLatin1Char(' ')));
            return teksten.emplace(h, tekst).first->second;
        }
    }
    return QStringLiteral("%1").arg(v, 4, 'f', 2);
}

namespace {

// A list meets the same few values many times: each one's text is made once
// (a thread's own, and forgotten when it grows large).
template <class Maak>
const QString &Onthouden(std::unordered_map<std::uint64_t, QString> &teksten, double v, const Maak &maak)
{
    // The key is the exact bit pattern, so only identical values share a text. The returned
    // reference stays good until the map is cleared, which a later call may do, so callers copy
    // the text at once.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    if (const auto it = teksten.find(bits); it != teksten.end())
        return it->second;
    if (teksten.size() >= 4096)
        teksten.clear();
    return teksten.emplace(bits, maak()).first->second;
}

QString BuitengrensTekstVan(double v)
{
    // The key holds just the value and not the way it is written, so this map may not be shared
    // with another text form.
    thread_local std::unordered_map<std::uint64_t, QString> teksten;
    return Onthouden(teksten, v, [v] { return BuitengrensTekst(v); });
}

QString GemiddeldeTekstVan(double sum, double weights)
{
    // Without a positive sum there is nothing to show, and the test also prevents dividing 0 by 0
    // when no member is weighted.
    if (!(sum > 0.0))
        return {};
    return TweeDecimalen(sum / weights);
}

} // namespace

AlleBeoordelingen::AlleBeoordelingen(const std::vector<QHash<QString, LidBeoordelingen>> &perFactor)
{
    // The position in perFactor is the factor number, so a longer list would ask for classes of
    // factors that do not exist.
    if (perFactor.size() > std::size_t(AantalFactoren))
        throw ERangeError(QStringLiteral("Onbekende factor %1.").arg(perFactor.size() - 1));
    // Numbers the communities from 0 in order of first appearance over all factors. That number is
    // the index into the arrays of every factor, so all keys must be known before those arrays get
    // their size.
    for (const QHash<QString, LidBeoordelingen> &records : perFactor)
        for (auto it = records.cbegin(); it != records.cend(); ++it)
            if (!FIndex.contains(it.key()))
                FIndex.insert(it.key(), int(FIndex.size()));
    const std::size_t gemeenschappen = std::size_t(FIndex.size());
    FFactoren.resize(perFactor.size());
    for (std::size_t f = 0; f < perFactor.size(); ++f) {
        Factor &factor = FFactoren[f];
        factor.klassen = AantalKlassen(int(f));
        factor.records.resize(gemeenschappen);
        factor.volgorde.assign(gemeenschappen, -1);
        // One flat array for all communities: class k of community g stands at g × klassen + k, so
        // with 3 classes community 2, class 1 is element 7. The array waarden below uses the same
        // layout.
        factor.getallen.resize(gemeenschappen * std::size_t(factor.klassen));
        factor.heeft.assign(gemeenschappen, 0);
        // A missing rating stays 0.0 here, which changes neither a sum nor a maximum that starts
        // at 0. This lets the fast loop in Bereken run without looking at the kind of each rating.
        factor.waarden.assign(gemeenschappen * std::size_t(factor.klassen), 0.0);
        factor.onleesbaar.assign(gemeenschappen, 0);
        std::vector<int> aanwezig;
        for (auto it = perFactor[f].cbegin(); it != perFactor[f].cend(); ++it) {
            const int g = FIndex.value(it.key());
            const LidBeoordelingen &record = factor.records[std::size_t(g)].emplace(it.value());
            factor.heeft[std::size_t(g)] = 1;
            aanwezig.push_back(g);
            Klasse *klassen = &factor.getallen[std::size_t(g) * std::size_t(factor.klassen)];
            for (int k = 0; k < factor.klassen && k < record.klassen.size(); ++k) {
                try {
                    if (const std::optional<double> getal = RatingNumber(record.klassen[k])) {
                        klassen[k] = {Soort::Getal, *getal};
                        factor.waarden[std::size_t(g) * std::size_t(factor.klassen) + std::size_t(k)] = *getal;
                    }
                } catch (const EConvertError &) {
                    // The failure is only noted, since it matters just to types that give this
                    // community a weight. Bereken reads the text again when it needs the message.
                    klassen[k].soort = Soort::Onleesbaar;
                    factor.onleesbaar[std::size_t(g)] = 1;
                }
            }
        }
        // The place in the overview's order, once for all types.
        Volgorde(aanwezig, [&](int g) -> const QString & { return factor.records[std::size_t(g)]->code; },
                 factor.volgorde);
    }
    // The code of each community's records, where they agree, and its place
    // among those codes.
    FCodes.assign(gemeenschappen, nullptr);
    FVolgorde.assign(gemeenschappen, -1);
    std::vector<int> eenduidig;
    for (std::size_t g = 0; g < gemeenschappen; ++g) {
        bool zelfde = true;
        for (const Factor &factor : FFactoren) {
            const std::optional<LidBeoordelingen> &record = factor.records[g];
            if (!record)
                continue;
            // The pointer leads into a record held by FFactoren, so those records may not be moved
            // or replaced after this point.
            if (!FCodes[g])
                FCodes[g] = &record->code;
            else if (*FCodes[g] != record->code)
                zelfde = false;
        }
        // One differing spelling, even in case alone, removes the common code. Such a community
        // keeps place -1 in FVolgorde, and Bereken then sorts per factor.
        if (!zelfde)
            FCodes[g] = nullptr;
        else if (FCodes[g])
            eenduidig.push_back(int(g));
    }
    Volgorde(eenduidig, [&](int g) -> const QString & { return *FCodes[std::size_t(g)]; }, FVolgorde);
}

int AlleBeoordelingen::zoek(const QString &sleutel) const
{
    // The key must be written as in the source tables. TypeRandvoorwaarden passes the code in
    // lower case. An unknown key gives -1, which record and Bereken both accept as having no
    // record.
    return FIndex.value(sleutel, -1);
}

const LidBeoordelingen *AlleBeoordelingen::record(int factor, int gemeenschap) const
{
    // The bounds test also takes the -1 of zoek. A null result thus means either an unknown index
    // or a community without a record for this factor.
    if (factor < 0 || factor >= aantalFactoren() || gemeenschap < 0 || gemeenschap >= int(FCodes.size()))
        return nullptr;
    const std::optional<LidBeoordelingen> &record = FFactoren[std::size_t(factor)].records[std::size_t(gemeenschap)];
    return record ? &*record : nullptr;
}

// The computation of both forms of TypeRandvoorwaarden.
struct RandvoorwaardenBerekening
{
    using Soort = AlleBeoordelingen::Soort;
    using Klasse = AlleBeoordelingen::Klasse;

    static const QString &CodeVan(const TypeLid &lid) { return lid.code; }
    // Two codes written alike, character for character (short texts,
    // compared in line).
    static bool Gelijk(const QString &a, const QString &b)
    {
        // The sizes are compared first because std::equal reads as many characters from b as a
        // has.
        return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin());
    }
    static const QString &CodeVan(const GewogenCode &lid) { return *lid.code; }

    // weegwaarden: the type's weighted members by code, when its members may
    // repeat a code; null when they are distinct without regard to case.
    template <class LidSoort>
    static std::vector<RandvoorwaardenRij> Bereken(const AlleBeoordelingen &b, const std::vector<LidSoort> &leden,
                                                   const std::vector<int> &gemeenschappen,
                                                   const WeegwaardenIndex *weegwaarden, Omgrenzing omgrenzing)
    {
        const int factoren = b.aantalFactoren();
        // There is one row for each factor whatever happens. A type without members returns them
        // untouched, as its overview has no totals row either.
        std::vector<RandvoorwaardenRij> rijen(static_cast<std::size_t>(factoren));
        if (leden.empty())
            return rijen;

        // The weight the overview gives a record of a member's code: that of
        // the first weighted member of exactly that code. A record written as
        // its member weighs as the member.
        struct Lid
        {
            int gemeenschap;
            int weegwaarde;     // for a record written as the member
            bool alsLid;        // its records are all written as the member
            const QString *code;
        };
        std::vector<Lid> metRecord;
        metRecord.reserve(leden.size());
        bool eenduidig = true; // every member's records agree on their code
        for (std::size_t i = 0; i < leden.size(); ++i) {
            // The two vectors run in parallel and must have the same length. A member without a
            // community adds no rating and no weight.
            const int g = gemeenschappen[i];
            if (g < 0)
                continue;
            const QString *code = b.FCodes[std::size_t(g)];
            const QString &lidCode = CodeVan(leden[i]);
            const int w = weegwaarden ? weegwaarden->Weegwaarde(lidCode) : leden[i].weegwaarde;
            metRecord.push_back({g, w, code && Gelijk(*code, lidCode), &lidCode});
            // A single community without a common code is enough to make the whole type sort per
            // factor.
            eenduidig = eenduidig && code;
        }
        // In the overview's order: by code, members of equal code in member
        // order. Where the records agree on their code, once for every factor.
        const std::vector<Lid> inLidvolgorde = eenduidig ? std::vector<Lid>() : metRecord;
        const auto volgens = [&](const std::vector<int> &plaats) {
            if (!eenduidig)
                metRecord = inLidvolgorde;
            // The order has effect: it decides which unreadable rating is reported first and in
            // what order the products are added. Communities without a record in this factor have
            // place -1 and come first, but are skipped later.
            std::stable_sort(metRecord.begin(), metRecord.end(), [&](const Lid &x, const Lid &y) {
                return plaats[std::size_t(x.gemeenschap)] < plaats[std::size_t(y.gemeenschap)];
            });
        };
        if (eenduidig)
            volgens(b.FVolgorde);

        struct Gewogen
        {
            const Klasse *klassen;
            const double *waarden;
            int gemeenschap;
            int weegwaarde;
        };
        std::vector<Gewogen> gewogen;
        gewogen.reserve(metRecord.size());
        for (int f = 0; f < factoren; ++f) {
            RandvoorwaardenRij &rij = rijen[std::size_t(f)];
            if (f == AantalFactoren - 1) // "Herkomst water" has no such row
                continue;
            rij.bestaat = true;
            const AlleBeoordelingen::Factor &factor = b.FFactoren[std::size_t(f)];
            const int n = factor.klassen;
            rij.klassen.resize(std::size_t(n));
            if (!eenduidig)
                volgens(factor.volgorde);
            gewogen.clear();
            bool onleesbaar = false; // a weighted member has a rating that does not read
            for (const Lid &lid : metRecord) {
                // The record itself only where its code may differ from the member's.
                if (!factor.heeft[std::size_t(lid.gemeenschap)])
                    continue;
                // A record found through the lower-case key may be spelled unlike its member. It
                // then weighs what the index gives for its own spelling, so for member "a" and
                // record "A" it counts only if a weighted member is written "A". Without an index
                // it is left out.
                int w = -1;
                if (lid.alsLid) {
                    w = lid.weegwaarde;
                } else {
                    const LidBeoordelingen &record = *factor.records[std::size_t(lid.gemeenschap)];
                    if (Gelijk(record.code, *lid.code))
                        w = lid.weegwaarde;
                    else if (weegwaarden)
                        w = weegwaarden->Weegwaarde(record.code);
                }
                if (w > 0) {
                    const std::size_t g = std::size_t(lid.gemeenschap);
                    gewogen.push_back({&factor.getallen[g * std::size_t(n)], &factor.waarden[g * std::size_t(n)],
                                       lid.gemeenschap, w});
                    // Only weighted members set this flag, so an unreadable rating of another
                    // member does not affect the factor.
                    onleesbaar = onleesbaar || factor.onleesbaar[g];
                }
            }
            // This loop gives the same result as the one below it, because empty ratings are 0.0
            // in waarden and their weight still counts.
            if (!onleesbaar) {
                // Every rating reads: the sums over the plain numbers, in the same order.
                for (int k = 0; k < n; ++k) {
                    double v = 0.0, sum = 0.0, weights = 0.0;
                    for (const Gewogen &g : gewogen) {
                        const double getal = g.waarden[k];
                        v = std::max(v, getal);
                        sum += getal * g.weegwaarde;
                        weights += g.weegwaarde;
                    }
                    rij.klassen[std::size_t(k)] = omgrenzing == Omgrenzing::Buitengrenzen
                                                      ? BuitengrensTekstVan(v)
                                                      : GemiddeldeTekstVan(sum, weights);
                }
                continue;
            }
            for (int k = 0; k < n; ++k) {
                double v = 0.0, sum = 0.0, weights = 0.0;
                const Gewogen *fout = nullptr;
                for (const Gewogen &g : gewogen) {
                    const Klasse &klasse = g.klassen[k];
                    // The first unreadable rating in overview order stops the class, as
                    // Randvoorwaarde would by throwing at that text.
                    if (klasse.soort == Soort::Onleesbaar) {
                        fout = &g;
                        break;
                    }
                    if (klasse.soort == Soort::Getal) {
                        v = std::max(v, klasse.getal);
                        sum += klasse.getal * g.weegwaarde;
                    }
                    weights += g.weegwaarde;
                }
                if (fout) {
                    // The message the rating gives when it is read.
                    try {
                        (void)RatingNumber(factor.records[std::size_t(fout->gemeenschap)]->klassen[k]);
                    } catch (const EConvertError &e) {
                        rij.fout = e.message();
                    }
                    // The classes from here on stay blank and the earlier ones keep their text, as
                    // in BuildTypenOverzicht. Only this factor ends; the next one is still
                    // computed.
                    break;
                }
                rij.klassen[std::size_t(k)] = omgrenzing == Omgrenzing::Buitengrenzen ? BuitengrensTekstVan(v)
                                                                                      : GemiddeldeTekstVan(sum, weights);
            }
        }
        return rijen;
    }
};

// For members that may repeat a code. It looks up the communities itself and weighs each record
// through an index of the type's members, as the overview does.
std::vector<RandvoorwaardenRij> TypeRandvoorwaarden(const AlleBeoordelingen &beoordelingen,
                                                    const std::vector<TypeLid> &leden, Omgrenzing omgrenzing)
{
    TSyntaxonWeegwaardeList lijst;
    std::vector<int> gemeenschappen(leden.size());
    for (std::size_t i = 0; i < leden.size(); ++i) {
        gemeenschappen[i] = beoordelingen.zoek(leden[i].code.toLower());
        // Members without weight must stay out of the list. The index keeps the first entry of a
        // code, so an entry of weight 0 would hide a later weighted member with the same code.
        if (leden[i].weegwaarde <= 0)
            continue;
        auto *w = lijst.Add();
        w->Syntaxon = leden[i].code;
        w->Weegwaarde = leden[i].weegwaarde;
    }
    const WeegwaardenIndex weegwaarden(lijst);
    return RandvoorwaardenBerekening::Bereken(beoordelingen, leden, gemeenschappen, &weegwaarden, omgrenzing);
}

// For callers that have already looked up the communities, with gemeenschappen[i] the zoek result
// for leden[i]. No index is made, so the codes must differ by more than case. Members of weight 0
// may be present, as Bereken drops them.
std::vector<RandvoorwaardenRij> TypeRandvoorwaarden(const AlleBeoordelingen &beoordelingen,
                                                    const std::vector<TypeLid> &leden,
                                                    const std::vector<int> &gemeenschappen, Omgrenzing omgrenzing)
{
    return RandvoorwaardenBerekening::Bereken(beoordelingen, leden, gemeenschappen, nullptr, omgrenzing);
}

// The same conditions hold as for the overload above. The members hold pointers to their codes,
// which must not be null and must stay valid during the call.
std::vector<RandvoorwaardenRij> TypeRandvoorwaarden(const AlleBeoordelingen &beoordelingen,
                                                    const std::vector<GewogenCode> &leden,
                                                    const std::vector<int> &gemeenschappen, Omgrenzing omgrenzing)
{
    return RandvoorwaardenBerekening::Bereken(beoordelingen, leden, gemeenschappen, nullptr, omgrenzing);
}
