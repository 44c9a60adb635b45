#include "Realisatie.h"

#include "common/Curves.h"
#include "common/Errors.h"

#include <algorithm>

// ---------------------------------------------------------------- one curve

Realisatiecurve RealisatiecurveVan(const TDataArray &curve)
{
    Realisatiecurve r;
    r.waarde = !IsResetCurve(curve);
    for (int k = 0; k < 4; ++k) {
        r.x[std::size_t(k)] = curve[std::size_t(k)][0];
        r.y[std::size_t(k)] = curve[std::size_t(k)][1];
    }
    return r;
}

double RealisatieOpCurve(const Realisatiecurve &c, double x)
{
    if (!c.waarde || std::isnan(x))
        return GeenRealisatie;
    // The line's two ends run on outward: the first point leftward, the last
    // one rightward.
    double v = std::numeric_limits<double>::infinity();
    if (x <= c.x[0])
        v = c.y[0];
    if (x >= c.x[3])
        v = std::min(v, c.y[3]);
    for (std::size_t k = 0; k + 1 < 4; ++k) {
        const double x0 = c.x[k], x1 = c.x[k + 1];
        if (x < std::min(x0, x1) || x > std::max(x0, x1))
            continue;
        const double y = x0 == x1 ? std::min(c.y[k], c.y[k + 1]) : c.y[k] + (x - x0) * (c.y[k + 1] - c.y[k]) / (x1 - x0);
        v = std::min(v, y);
    }
    return std::clamp(v, 0.0, 100.0);
}

double RealisatieOpGrens(int b2, int a2, double glg)
{
    if (std::isnan(glg))
        return GeenRealisatie;
    if (glg <= b2)
        return 100.0;
    if (glg >= a2)
        return 0.0;
    return 100.0 * (a2 - glg) / double(a2 - b2);
}

// ---------------------------------------------------------------- the requirements of a map

int KaartVereisten::BodemIndex(const QString &id) const
{
    for (std::size_t i = 0; i < bodems.size(); ++i)
        if (bodems[i].id == id)
            return int(i);
    return -1;
}

namespace {

bool MetReproductie(const TReproFunctie *functie)
{
    return functie && functie->b != 0.0;
}

} // namespace

KaartVereisten KaartVereistenGemeenschap(const TDataArray &gvg, const TDataArray &glg, const TDataArray &droogtestress,
                                         bool bepalingGLGBuf, bool bepalingGLGMin, const TBodemList &bodems)
{
    KaartVereisten v;
    v.gvg = RealisatiecurveVan(DrawnOrder(gvg));
    v.glg = RealisatiecurveVan(DrawnOrder(glg));
    // The soil-dependent chart converts the drought-stress curve as drawn.
    const TDataArray drawn = DrawnOrder(droogtestress);
    for (const auto &bodem : bodems) {
        BodemRealisatie b;
        b.id = bodem->ID;
        b.naam = bodem->Naam;
        b.reproductie = MetReproductie(bodem->Reprofunctie);
        if (b.reproductie)
            b.droogtestress = RealisatiecurveVan(ConvertDroogtestress(drawn, bodem->Reprofunctie));
        if (bepalingGLGBuf && bodem->HasGLGbuf())
            b.grondwateraanvoer = GLGGrens{bodem->GLGbuf_b2, bodem->GLGbuf_a2};
        if (bepalingGLGMin && bodem->HasGLGmin())
            b.veenafbraak = GLGGrens{bodem->GLGmin_b2, bodem->GLGmin_a2};
        v.bodems.push_back(b);
    }
    return v;
}

KaartVereisten KaartVereistenType(const std::vector<TypeLid> &leden, Omgrenzing regel, const TBodemList &bodems,
                                  const QString &weerstation)
{
    auto controleer = [](const TypenCurven &t) {
        if (t.status == TypenCurvenStatus::Mislukt)
            throw EConvertError(t.fout);
        if (t.status != TypenCurvenStatus::Berekend)
            throw ERangeError(QStringLiteral("Het type heeft geen plantengemeenschappen met een weegwaarde boven 0 "
                                             "en vereisten; er is niets om op de kaart te zetten."));
    };
    KaartVereisten v;
    v.omgrenzing = regel == Omgrenzing::Buitengrenzen ? QStringLiteral("buitengrenzen") : QStringLiteral("gemiddelden");
    v.weerstation = weerstation;
    const TypenCurven zonder = BerekenTypenCurven(leden, regel);
    controleer(zonder);
    v.gvg = RealisatiecurveVan(zonder.gvg);
    v.glg = RealisatiecurveVan(zonder.glg);
    for (const auto &bodem : bodems) {
        BodemRealisatie b;
        b.id = bodem->ID;
        b.naam = bodem->Naam;
        b.reproductie = MetReproductie(bodem->Reprofunctie);
        // The soil-dependent combined chart of the type, for this soil unit.
        const TypenCurven t = BerekenTypenCurven(leden, regel, Bodemkeuze{bodem.get(), weerstation});
        controleer(t);
        if (b.reproductie)
            b.droogtestress = RealisatiecurveVan(t.omgerekendGecombineerd);
        if (t.stippellijnGecombineerd) {
            const GLGGrens grens{int(t.stippellijnGecombineerd->curve[2][0]), int(t.stippellijnGecombineerd->curve[3][0])};
            if (t.stippellijnGecombineerd->kleur == clVeenafbraak)
                b.veenafbraak = grens;
            else
                b.grondwateraanvoer = grens;
        }
        v.bodems.push_back(b);
    }
    return v;
}

// ---------------------------------------------------------------- one cell

const std::array<QString, AantalBeperkingen + 1> &BeperkendNamen()
{
    static const std::array<QString, AantalBeperkingen + 1> namen = {
        QStringLiteral("zonder waarde"),     QStringLiteral("GVG"),
        QStringLiteral("GLG (aeratie)"),     QStringLiteral("droogtestress"),
        QStringLiteral("grondwateraanvoer"), QStringLiteral("veenafbraak"),
    };
    return namen;
}

CelRealisatie BerekenCel(const KaartVereisten &v, double gvg, double glg, int bodem)
{
    CelRealisatie c;
    c.gvg = RealisatieOpCurve(v.gvg, gvg);
    c.glg = RealisatieOpCurve(v.glg, glg);
    if (bodem >= 0 && bodem < int(v.bodems.size())) {
        const BodemRealisatie &b = v.bodems[std::size_t(bodem)];
        if (b.reproductie)
            c.droogtestress = RealisatieOpCurve(b.droogtestress, glg);
        if (b.grondwateraanvoer)
            c.grondwateraanvoer = RealisatieOpGrens(b.grondwateraanvoer->b2, b.grondwateraanvoer->a2, glg);
        if (b.veenafbraak)
            c.veenafbraak = RealisatieOpGrens(b.veenafbraak->b2, b.veenafbraak->a2, glg);
    }
    const double waarden[] = {c.gvg, c.glg, c.droogtestress, c.grondwateraanvoer, c.veenafbraak};
    for (int i = 0; i < AantalBeperkingen; ++i) {
        if (!HeeftWaarde(waarden[i]))
            continue;
        // Strictly lower: on a tie the earlier requirement stays.
        if (c.beperkend == Beperkend::Geen || waarden[i] < c.gecombineerd) {
            c.gecombineerd = waarden[i];
            c.beperkend = Beperkend(i + 1);
        }
    }
    return c;
}

double DiepteInCm(double value, Teken teken, Eenheid eenheid, double maaiveld, bool metMaaiveld)
{
    double depth;
    if (metMaaiveld)
        depth = maaiveld - value; // NaN when either is NaN
    else
        depth = teken == Teken::OnderPositief ? value : -value;
    return eenheid == Eenheid::Meter ? depth * 100.0 : depth;
}

// ---------------------------------------------------------------- legend

const std::array<std::pair<double, TColor>, 3> &RealisatieKleurStops()
{
    // red (215, 25, 28), yellow (255, 255, 191), green (26, 150, 65)
    static const std::array<std::pair<double, TColor>, 3> stops = {
        std::pair<double, TColor>{0.0, 0x001C19D7}, {50.0, 0x00BFFFFF}, {100.0, 0x0041961A}};
    return stops;
}

TColor RealisatieKleur(double r)
{
    const auto &stops = RealisatieKleurStops();
    r = std::clamp(std::isnan(r) ? 0.0 : r, 0.0, 100.0);
    const std::size_t i = r <= 50.0 ? 0 : 1;
    const double t = (r - stops[i].first) / (stops[i + 1].first - stops[i].first);
    auto kanaal = [&](int shift) {
        const double a = double((stops[i].second >> shift) & 0xFF);
        const double b = double((stops[i + 1].second >> shift) & 0xFF);
        return TColor(std::lround(a + (b - a) * t)) << shift;
    };
    return kanaal(0) | kanaal(8) | kanaal(16);
}

TColor BeperkendKleur(Beperkend b)
{
    switch (b) {
    case Beperkend::GVG:
        return 0x00B4781F; // blue (31, 120, 180)
    case Beperkend::GLG:
        return 0x009A3D6A; // purple (106, 61, 154)
    case Beperkend::Droogtestress:
        return 0x00007FFF; // orange (255, 127, 0)
    case Beperkend::Grondwateraanvoer:
        return 0x001C1AE3; // red (227, 26, 28), as the dashed line
    case Beperkend::Veenafbraak:
        return 0x002CA033; // green (51, 160, 44), as the dashed line
    case Beperkend::Geen:
        break;
    }
    return clWhite;
}

RealisatieKlasse KlasseVan(double r)
{
    if (std::isnan(r))
        return RealisatieKlasse::GeenWaarde;
    if (r <= 0.0)
        return RealisatieKlasse::Nul;
    if (r <= 50.0)
        return RealisatieKlasse::TotVijftig;
    if (r < 100.0)
        return RealisatieKlasse::Onder100;
    return RealisatieKlasse::Honderd;
}

const std::array<QString, AantalKlassenRealisatie> &KlasseNamen()
{
    static const std::array<QString, AantalKlassenRealisatie> namen = {
        QStringLiteral("0 %"), QStringLiteral("> 0 - 50 %"), QStringLiteral("> 50 - < 100 %"),
        QStringLiteral("100 %"), QStringLiteral("zonder waarde")};
    return namen;
}
