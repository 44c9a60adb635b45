#include "TypenFunctions.h"

#include "common/Errors.h"
#include "common/HSVLibrary.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor clBlack = 0x00000000;

const QString Randvoorwaarden = QStringLiteral("Randvoorwaarden");

// A whole number written in a cell of the members grid.
int CelGetal(const QString &text, const char *wat)
{
    bool ok = false;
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
    return index == 0 ? Omgrenzing::Buitengrenzen : Omgrenzing::Gemiddelden;
}

// ---------------------------------------------------------------- ratings

std::optional<double> RatingNumber(const QString &text)
{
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
    const double value = text.trimmed().toDouble(&ok); // always '.' as the decimal separator
    // "nan" and "inf" read as numbers to Qt, not to a user.
    if (!ok || !std::isfinite(value))
        throw EConvertError(QStringLiteral("De beoordeling '%1' is geen klasse-aanduiding en geen getal").arg(text));
    return value;
}

Geschiktheid GeschiktheidVan(double value)
{
    if (value >= 1.5)
        return Geschiktheid::Optimaal;
    if (value >= 0.5)
        return Geschiktheid::Suboptimaal;
    return Geschiktheid::Geen;
}

TColor GeschiktheidKleur(Geschiktheid geschiktheid)
{
    switch (geschiktheid) {
    case Geschiktheid::Optimaal: return clOptimaal;
    case Geschiktheid::Suboptimaal: return clSuboptimaal;
    case Geschiktheid::Geen: break;
    }
    return clWhite;
}

Bodemlaag BodemlaagVan(const QString &text)
{
    if (text == QLatin1String("2a") || text == QLatin1String("1a"))
        return Bodemlaag::Bovengrond;
    if (text == QLatin1String("2b"))
        return Bodemlaag::Ondergrond;
    return Bodemlaag::Geen;
}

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
    look.font = LeesbareTekstKleur(look);
    return look;
}

// ---------------------------------------------------------------- "Randvoorwaarden"

namespace {

// The text of an outer limit: the shortest form, as a number is written with
// up to 15 digits (2, 1.5, 0.5).
QString BuitengrensTekst(double v)
{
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
        weights += b.weegwaarde;
    }
    return GemiddeldeTekst(sum, weights);
}

// ---------------------------------------------------------------- members and weights

TColor LegendaKleur(int n)
{
    const int k = ((n % 8) + 8) % 8;
    double r = 0.0, g = 0.0, b = 0.0;
    HSVtoRGB((8 - k) * 40.0, 200.0 / 255.0, 1.0, r, g, b);
    // Halves to the even neighbour (the default rounding mode).
    const auto channel = [](double c) { return TColor(std::nearbyint(c * 255.0)); };
    return channel(r) | (channel(g) << 8) | (channel(b) << 16);
}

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

int WeegwaardenIndex::Kleur(const QString &code) const
{
    const auto it = FLeden.constFind(code);
    return it == FLeden.constEnd() ? -1 : int(it->kleur);
}

void CollectWeegwaarden(const QList<LidCellen> &rijen, TSyntaxonWeegwaardeList &weegwaarden)
{
    weegwaarden.Clear();
    for (const LidCellen &rij : rijen) {
        if (rij[3].isEmpty())
            continue;
        const int weight = CelGetal(rij[3], "weegwaarde");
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
    if (factor < 0 || factor >= AantalFactoren)
        throw ERangeError(QStringLiteral("Onbekende factor %1.").arg(factor));
    QStringList koppen{QStringLiteral(" code"), QStringLiteral(" plantengemeenschap")};
    const int n = AantalKlassen(factor);
    for (int k = 0; k < n; ++k)
        koppen << QLatin1Char(' ') + ParameterKoppen[std::size_t(factor)][std::size_t(k)];
    return koppen;
}

const TypenOverzichtRij *TypenOverzicht::randvoorwaarden() const
{
    if (!rijen.empty() && rijen.back().soort == TypenOverzichtRij::Randvoorwaarden)
        return &rijen.back();
    return nullptr;
}

TypenOverzicht BuildTypenOverzicht(int factor, const QStringList &syntaxa, const std::vector<LidBeoordelingen> &records,
                                   const TSyntaxonWeegwaardeList &weegwaarden, Omgrenzing omgrenzing)
{
    return BuildTypenOverzicht(factor, syntaxa, records, WeegwaardenIndex(weegwaarden), omgrenzing);
}

TypenOverzicht BuildTypenOverzicht(int factor, const QStringList &syntaxa, const std::vector<LidBeoordelingen> &records,
                                   const WeegwaardenIndex &weegwaarden, Omgrenzing omgrenzing, bool ledenOpmaak)
{
    TypenOverzicht overzicht;
    overzicht.factor = factor;
    overzicht.koppen = TypenOverzichtKoppen(factor);
    if (syntaxa.isEmpty())
        return overzicht;
    const int n = AantalKlassen(factor);
    const bool herkomstWater = factor == AantalFactoren - 1;

    // The weighted members, in the order of their codes as the database
    // orders them (ASCII letters without regard to case).
    std::vector<const LidBeoordelingen *> leden;
    for (const LidBeoordelingen &record : records)
        if (weegwaarden.Weegwaarde(record.code) > 0)
            leden.push_back(&record);
    std::stable_sort(leden.begin(), leden.end(), [](const LidBeoordelingen *a, const LidBeoordelingen *b) {
        return a->code.compare(b->code, Qt::CaseInsensitive) < 0;
    });

    for (const LidBeoordelingen *record : leden) {
        TypenOverzichtRij rij;
        rij.code = record->code;
        rij.naam = record->naam;
        for (int k = 0; k < n; ++k) {
            TypenOverzichtCel cel;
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
            overzicht.fout = e.message();
            break;
        }
    }
    overzicht.rijen.push_back(std::move(totaal));
    return overzicht;
}

// ---------------------------------------------------------------- the "Randvoorwaarden" rows alone

AlleBeoordelingen::AlleBeoordelingen(const std::vector<QHash<QString, LidBeoordelingen>> &perFactor)
{
    if (perFactor.size() > std::size_t(AantalFactoren))
        throw ERangeError(QStringLiteral("Onbekende factor %1.").arg(perFactor.size() - 1));
    for (const QHash<QString, LidBeoordelingen> &records : perFactor)
        for (auto it = records.cbegin(); it != records.cend(); ++it)
            if (!FIndex.contains(it.key()))
                FIndex.insert(it.key(), int(FIndex.size()));
    FFactoren.assign(perFactor.size(), std::vector<std::optional<Lid>>(std::size_t(FIndex.size())));
    for (std::size_t f = 0; f < perFactor.size(); ++f) {
        const int n = AantalKlassen(int(f));
        for (auto it = perFactor[f].cbegin(); it != perFactor[f].cend(); ++it) {
            Lid &lid = FFactoren[f][std::size_t(FIndex.value(it.key()))].emplace();
            lid.record = it.value();
            lid.klassen.resize(std::size_t(n));
            for (int k = 0; k < n && k < lid.record.klassen.size(); ++k) {
                Lid::Klasse &klasse = lid.klassen[std::size_t(k)];
                try {
                    if (const std::optional<double> getal = RatingNumber(lid.record.klassen[k])) {
                        klasse.soort = Lid::Soort::Getal;
                        klasse.getal = *getal;
                    }
                } catch (const EConvertError &) {
                    klasse.soort = Lid::Soort::Onleesbaar;
                }
            }
        }
        // The overview orders its rows by code without regard to case: the
        // place in that order, once for all types.
        std::vector<Lid *> volgorde;
        for (std::optional<Lid> &lid : FFactoren[f])
            if (lid)
                volgorde.push_back(&*lid);
        std::sort(volgorde.begin(), volgorde.end(), [](const Lid *a, const Lid *b) {
            return a->record.code.compare(b->record.code, Qt::CaseInsensitive) < 0;
        });
        int plaats = 0;
        for (std::size_t i = 0; i < volgorde.size(); ++i) {
            if (i > 0 && volgorde[i - 1]->record.code.compare(volgorde[i]->record.code, Qt::CaseInsensitive) != 0)
                ++plaats;
            volgorde[i]->volgorde = plaats;
        }
    }
    FCodes.assign(std::size_t(FIndex.size()), nullptr);
    for (std::size_t g = 0; g < FCodes.size(); ++g) {
        bool zelfde = true;
        for (const auto &factor : FFactoren) {
            const std::optional<Lid> &lid = factor[g];
            if (!lid)
                continue;
            if (!FCodes[g])
                FCodes[g] = &lid->record.code;
            else if (*FCodes[g] != lid->record.code)
                zelfde = false;
        }
        if (!zelfde)
            FCodes[g] = nullptr;
    }
}

const QString *AlleBeoordelingen::code(int gemeenschap) const
{
    return gemeenschap < 0 || std::size_t(gemeenschap) >= FCodes.size() ? nullptr : FCodes[std::size_t(gemeenschap)];
}

int AlleBeoordelingen::zoek(const QString &sleutel) const
{
    return FIndex.value(sleutel, -1);
}

const AlleBeoordelingen::Lid *AlleBeoordelingen::lid(int factor, int gemeenschap) const
{
    if (factor < 0 || factor >= aantalFactoren() || gemeenschap < 0)
        return nullptr;
    const std::optional<Lid> &lid = FFactoren[std::size_t(factor)][std::size_t(gemeenschap)];
    return lid ? &*lid : nullptr;
}

std::vector<RandvoorwaardenRij> TypeRandvoorwaarden(const AlleBeoordelingen &beoordelingen,
                                                    const std::vector<TypeLid> &leden, Omgrenzing omgrenzing)
{
    using Lid = AlleBeoordelingen::Lid;
    const int factoren = beoordelingen.aantalFactoren();
    std::vector<RandvoorwaardenRij> rijen(static_cast<std::size_t>(factoren));
    if (leden.empty())
        return rijen;

    // Each member's community, and the weight the overview gives a record of
    // the member's code (that of the first weighted member of exactly that code).
    TSyntaxonWeegwaardeList lijst;
    for (const TypeLid &lid : leden) {
        if (lid.weegwaarde <= 0)
            continue;
        auto *w = lijst.Add();
        w->Syntaxon = lid.code;
        w->Weegwaarde = lid.weegwaarde;
    }
    const WeegwaardenIndex weegwaarden(lijst);
    // A record written as its member weighs as the member; one written
    // otherwise is looked up by its own code.
    std::vector<int> gemeenschappen(leden.size());
    std::vector<int> gewichten(leden.size());
    std::vector<bool> alsLid(leden.size());
    for (std::size_t i = 0; i < leden.size(); ++i) {
        gemeenschappen[i] = beoordelingen.zoek(leden[i].code.toLower());
        gewichten[i] = weegwaarden.Weegwaarde(leden[i].code);
        const QString *code = beoordelingen.code(gemeenschappen[i]);
        alsLid[i] = code && *code == leden[i].code;
    }

    struct Gewogen
    {
        const Lid *lid;
        int weegwaarde;
    };
    std::vector<Gewogen> gewogen;
    gewogen.reserve(leden.size());
    for (int f = 0; f < factoren; ++f) {
        RandvoorwaardenRij &rij = rijen[std::size_t(f)];
        if (f == AantalFactoren - 1) // "Herkomst water" has no such row
            continue;
        rij.bestaat = true;
        const int n = AantalKlassen(f);
        rij.klassen.resize(std::size_t(n));
        // The weighted members with a record, in the order of the overview's
        // rows: by code, members of equal code in member order.
        gewogen.clear();
        for (std::size_t i = 0; i < leden.size(); ++i) {
            const Lid *lid = beoordelingen.lid(f, gemeenschappen[i]);
            if (!lid)
                continue;
            const int w = alsLid[i] || lid->record.code == leden[i].code ? gewichten[i]
                                                                          : weegwaarden.Weegwaarde(lid->record.code);
            if (w > 0)
                gewogen.push_back({lid, w});
        }
        std::stable_sort(gewogen.begin(), gewogen.end(),
                         [](const Gewogen &a, const Gewogen &b) { return a.lid->volgorde < b.lid->volgorde; });
        for (int k = 0; k < n; ++k) {
            double v = 0.0, sum = 0.0, weights = 0.0;
            const Gewogen *fout = nullptr;
            for (const Gewogen &g : gewogen) {
                const Lid::Klasse &klasse = g.lid->klassen[std::size_t(k)];
                if (klasse.soort == Lid::Soort::Onleesbaar) {
                    fout = &g;
                    break;
                }
                if (klasse.soort == Lid::Soort::Getal) {
                    v = std::max(v, klasse.getal);
                    sum += klasse.getal * g.weegwaarde;
                }
                weights += g.weegwaarde;
            }
            if (fout) {
                // The message the rating gives when it is read.
                try {
                    (void)RatingNumber(fout->lid->record.klassen[k]);
                } catch (const EConvertError &e) {
                    rij.fout = e.message();
                }
                break;
            }
            rij.klassen[std::size_t(k)] =
                omgrenzing == Omgrenzing::Buitengrenzen ? BuitengrensTekst(v) : GemiddeldeTekst(sum, weights);
        }
    }
    return rijen;
}
