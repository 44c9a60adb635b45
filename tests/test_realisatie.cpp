// Target realisation at one cell: the height of a requirement curve at a
// level, a soil's GLG limit, the combination of the five requirements and
// which one limits, and the depth of a level as a raster holds it. The
// expected values are worked out by hand in the comments.

#include "TestSupport.h"

#include "common/Curves.h"
#include "common/Realisatie.h"

#include <cmath>
#include <string>

namespace {

constexpr double NaN = GeenRealisatie;

TDataArray C(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
{
    TDataArray d = ResetDataArray();
    d[0] = {x0, y0};
    d[1] = {x1, y1};
    d[2] = {x2, y2};
    d[3] = {x3, y3};
    return d;
}

void ExpectRealisatie(double expected, double actual, const std::string &what)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual;
    else
        EXPECT_NEAR(expected, actual, 1e-9) << what;
}

} // namespace

TEST(Realisatie, OpCurve)
{
    const TDataArray gesloten = C(20, 0, 30, 100, 60, 100, 80, 0);
    const TDataArray openOnder = C(-999, 100, -999, 100, 60, 100, 80, 0);
    const TDataArray openBoven = C(20, 0, 30, 100, 999, 100, 999, 100);
    // A combined curve whose b1 (40) lies beyond its b2 (30): drawn in row order.
    const TDataArray terug = C(10, 0, 40, 100, 30, 100, 50, 0);
    // A combined GLG curve under the outer limits whose b1 (0) lies below its
    // a1 (10): the line runs from (10, 0) back to (0, 100) and on.
    const TDataArray onderTerug = C(10, 0, 0, 100, 60, 100, 90, 0);
    // A community with b1 but without a1: row 0 stays unset and sorts first.
    const TDataArray zonderA1 = DrawnOrder(C(-9999, -9999, 30, 100, 60, 100, 80, 0));
    struct Case
    {
        const char *what;
        TDataArray curve;
        double x;
        double expected;
    };
    const Case cases[] = {
        {"on a1", gesloten, 20, 0},
        {"between a1 and b1: halfway", gesloten, 25, 50},
        {"on b1", gesloten, 30, 100},
        {"between b1 and b2", gesloten, 45, 100},
        {"on b2", gesloten, 60, 100},
        {"between b2 and a2: (80 - 70) / 20", gesloten, 70, 50},
        {"on a2", gesloten, 80, 0},
        {"beyond a closed lower end", gesloten, -50, 0},
        {"beyond a closed upper end", gesloten, 300, 0},
        {"no level", gesloten, NaN, NaN},
        {"open lower side, far beyond -999", openOnder, -5000, 100},
        {"open lower side, inside", openOnder, -50, 100},
        {"open lower side, falling: (80 - 75) / 20", openOnder, 75, 25},
        {"open upper side, far beyond 999", openBoven, 5000, 100},
        {"turned back, first segment only: 10 / 30", terug, 20, 100.0 / 3},
        // Over x = 35 the line passes three times: 83.3 (rising), 100 (back),
        // 75 (falling: 100 - 5 × 100 / 20); the lowest counts.
        {"turned back, lowest crossing", terug, 35, 75},
        {"turned back, falling: 100 - 15 × 5", terug, 45, 25},
        // Left of its first point the line runs on at 0 %, below the segments.
        {"turned back below: left of both points", onderTerug, -5, 0},
        {"turned back below: the ray under the segments", onderTerug, 5, 0},
        {"turned back below: past a1", onderTerug, 30, 100},
        {"turned back below: the upper side as usual", onderTerug, 75, 50},
        // From (-9999, -9999) to (30, 100): at 29 one step of 10099 / 10029 below 100.
        {"unset a1, as drawn", zonderA1, 29, 98.99302024130023},
        {"unset a1, clamped at 0 far left", zonderA1, -200, 0},
        {"curve without value", ResetDataArray(), 50, NaN},
        {"no data: 0 % everywhere", DataNul, 50, 0},
        {"no data: 100 % everywhere", DataHonderd, -2000, 100},
    };
    for (const Case &c : cases)
        ExpectRealisatie(c.expected, RealisatieOpCurve(RealisatiecurveVan(c.curve), c.x), c.what);
}

TEST(Realisatie, OpGrens)
{
    struct Case
    {
        double glg;
        double expected;
    };
    // Boundaries b2 = 70 (100 %) and a2 = 100 (0 %).
    const Case cases[] = {{-20, 100}, {50, 100}, {70, 100}, {85, 50}, {94, 20}, {100, 0}, {250, 0}, {NaN, NaN}};
    for (const Case &c : cases)
        ExpectRealisatie(c.expected, RealisatieOpGrens(70, 100, c.glg), "glg " + std::to_string(c.glg));
}

// The drought-stress curve converted for soil unit Hn21 with Eelde (b 0.035,
// m 85, c 140) as the soil-dependent chart converts it, evaluated at GLGs:
// G(D) = 85 - ln(ln 140 - ln D) / 0.035, so G(10) = 85 - ln(ln 14) / 0.035 =
// 57.27366 and G(40) = 85 - ln(ln 3.5) / 0.035 = 78.56139; at GLG 60 the
// curve stands at (78.56139 - 60) / (78.56139 - 57.27366) = 87.19292 %.
TEST(Realisatie, GemeenschapOmgerekendVoorDeBodem)
{
    TReproFunctieList functies;
    TReproFunctie *f = functies.Add();
    f->ID = 1;
    f->b = 0.035;
    f->m = 85;
    f->c = 140;
    TReproFunctie *zonder = functies.Add(); // a row without m: no data
    zonder->ID = 2;
    TBodemList bodems;
    TBodem *hn21 = bodems.Add();
    hn21->ID = QStringLiteral("Hn21");
    hn21->Reprofunctie = f;
    hn21->GLGbuf_b2 = 70;
    hn21->GLGbuf_a2 = 100;
    TBodem *veen = bodems.Add();
    veen->ID = QStringLiteral("pVc");
    veen->Reprofunctie = zonder;
    veen->GLGmin_b2 = 25;
    veen->GLGmin_a2 = 45;
    TBodem *geen = bodems.Add(); // both limits 0: none applies
    geen->ID = QStringLiteral("Mn25A");
    geen->Reprofunctie = f;

    // Open lower side in days, closed upper side at 10 and 40 days.
    const TDataArray droogte = C(-999, 100, -999, 100, 10, 100, 40, 0);
    const TDataArray gvg = C(20, 0, 30, 100, 60, 100, 80, 0);
    const TDataArray glg = C(0, 0, 40, 100, 999, 100, 999, 100);
    const KaartVereisten v = KaartVereistenGemeenschap(gvg, glg, droogte, true, true, bodems);
    ASSERT_EQ(v.bodems.size(), 3u);
    EXPECT_EQ(v.BodemIndex(QStringLiteral("pVc")), 1);
    EXPECT_EQ(v.BodemIndex(QStringLiteral("pvc")), -1);

    const CelRealisatie op = BerekenCel(v, 45, 60, 0);
    ExpectRealisatie(87.19291562313275, op.droogtestress, "drought stress at GLG 60");
    ExpectRealisatie(100, op.grondwateraanvoer, "groundwater supply at 60 (b2 70)");
    EXPECT_TRUE(std::isnan(op.veenafbraak)) << "Hn21 has no peat limit";
    EXPECT_EQ(op.beperkend, Beperkend::Droogtestress);
    ExpectRealisatie(100, BerekenCel(v, 45, 57.2736633920753, 0).droogtestress, "on G(10)");
    ExpectRealisatie(0, BerekenCel(v, 45, 78.56138609068682, 0).droogtestress, "on G(40)");

    // Without reproduction data: no drought stress, the soil limits still apply.
    const CelRealisatie veenCel = BerekenCel(v, 45, 35, 1);
    EXPECT_FALSE(v.bodems[1].reproductie);
    EXPECT_TRUE(std::isnan(veenCel.droogtestress));
    ExpectRealisatie(50, veenCel.veenafbraak, "peat limit at 35: (45 - 35) / 20");
    EXPECT_EQ(veenCel.beperkend, Beperkend::Veenafbraak);

    const CelRealisatie geenGrens = BerekenCel(v, 45, 60, 2);
    EXPECT_TRUE(std::isnan(geenGrens.grondwateraanvoer));
    EXPECT_TRUE(std::isnan(geenGrens.veenafbraak));

    // The flags decide for a community: without them no limit.
    const KaartVereisten zonderVlaggen = KaartVereistenGemeenschap(gvg, glg, droogte, false, false, bodems);
    EXPECT_FALSE(zonderVlaggen.bodems[0].grondwateraanvoer.has_value());
    EXPECT_FALSE(zonderVlaggen.bodems[1].veenafbraak.has_value());
}

// One cell after another, each requirement limiting in turn, with hand-made
// curves:
//   GVG (20, 0) (30, 100) (60, 100) (80, 0)
//   GLG (0, 0) (40, 100) open above
//   soil 0: drought stress over the GLG open below, (100, 100) (150, 0);
//           groundwater supply 70 / 100
//   soil 1: no reproduction data; peat decomposition 30 / 50
//   soil 2: drought stress open below, (60, 100) (80, 0); groundwater supply
//           120 / 160, peat decomposition 90 / 110
TEST(Realisatie, Cellen)
{
    KaartVereisten v;
    v.gvg = RealisatiecurveVan(C(20, 0, 30, 100, 60, 100, 80, 0));
    v.glg = RealisatiecurveVan(C(0, 0, 40, 100, 999, 100, 999, 100));
    BodemRealisatie a;
    a.reproductie = true;
    a.droogtestress = RealisatiecurveVan(C(-999, 100, -999, 100, 100, 100, 150, 0));
    a.grondwateraanvoer = GLGGrens{70, 100};
    BodemRealisatie b;
    b.veenafbraak = GLGGrens{30, 50};
    BodemRealisatie c;
    c.reproductie = true;
    c.droogtestress = RealisatiecurveVan(C(-999, 100, -999, 100, 60, 100, 80, 0));
    c.grondwateraanvoer = GLGGrens{120, 160};
    c.veenafbraak = GLGGrens{90, 110};
    v.bodems = {a, b, c};

    using B = Beperkend;
    struct Case
    {
        const char *what;
        double gvg, glg;
        int bodem;
        double rGvg, rGlg, rDroogte, rBuf, rMin, gecombineerd;
        Beperkend beperkend;
    };
    const Case cases[] = {
        {"all at 100 %: the tie goes to GVG", 45, 60, 0, 100, 100, 100, 100, NaN, 100, B::GVG},
        {"GVG limits: (25 - 20) / 10", 25, 60, 0, 50, 100, 100, 100, NaN, 50, B::GVG},
        {"GLG limits: 20 / 40", 45, 20, 0, 100, 50, 100, 100, NaN, 50, B::GLG},
        {"GVG and GLG tie at 50 %: GVG first", 25, 20, 0, 50, 50, 100, 100, NaN, 50, B::GVG},
        {"drought stress limits: (80 - 70) / 20", 45, 70, 2, 100, 100, 50, 100, 100, 50, B::Droogtestress},
        {"groundwater supply limits: (100 - 85) / 30", 45, 85, 0, 100, 100, 100, 50, NaN, 50, B::Grondwateraanvoer},
        {"peat decomposition limits: (50 - 40) / 20", 45, 40, 1, 100, 100, NaN, NaN, 50, 50, B::Veenafbraak},
        {"drought stress and supply tie at 0 %", 45, 5000, 0, 100, 100, 0, 0, NaN, 0, B::Droogtestress},
        {"above the surface: the GLG curve's closed end", 45, -50, 0, 100, 0, 100, 100, NaN, 0, B::GLG},
        {"no GVG: the others decide", NaN, 60, 0, NaN, 100, 100, 100, NaN, 100, B::GLG},
        {"no GLG: GVG alone", 25, NaN, 0, 50, NaN, NaN, NaN, NaN, 50, B::GVG},
        {"no level at all: no value", NaN, NaN, 0, NaN, NaN, NaN, NaN, NaN, NaN, B::Geen},
        {"no soil unit: no drought stress, no limits", 45, 85, -1, 100, 100, NaN, NaN, NaN, 100, B::GVG},
        {"GVG beyond its upper end", 300, 60, 0, 0, 100, 100, 100, NaN, 0, B::GVG},
    };
    for (const Case &t : cases) {
        const CelRealisatie r = BerekenCel(v, t.gvg, t.glg, t.bodem);
        ExpectRealisatie(t.rGvg, r.gvg, std::string(t.what) + ": GVG");
        ExpectRealisatie(t.rGlg, r.glg, std::string(t.what) + ": GLG");
        ExpectRealisatie(t.rDroogte, r.droogtestress, std::string(t.what) + ": drought stress");
        ExpectRealisatie(t.rBuf, r.grondwateraanvoer, std::string(t.what) + ": groundwater supply");
        ExpectRealisatie(t.rMin, r.veenafbraak, std::string(t.what) + ": peat decomposition");
        ExpectRealisatie(t.gecombineerd, r.gecombineerd, std::string(t.what) + ": combined");
        EXPECT_EQ(int(t.beperkend), int(r.beperkend)) << t.what;
    }
}

TEST(Realisatie, DiepteVanEenStand)
{
    struct Case
    {
        const char *what;
        double waarde;
        Teken teken;
        Eenheid eenheid;
        double maaiveld;
        bool metMaaiveld;
        double expected;
    };
    const Case cases[] = {
        {"below the surface positive, cm", 35, Teken::OnderPositief, Eenheid::Centimeter, NaN, false, 35},
        {"below the surface negative, cm", -35, Teken::BovenPositief, Eenheid::Centimeter, NaN, false, 35},
        {"above the surface with the other sign", 12, Teken::BovenPositief, Eenheid::Centimeter, NaN, false, -12},
        {"metres", 0.35, Teken::OnderPositief, Eenheid::Meter, NaN, false, 35},
        {"against NAP: surface 10.2 m, level 9.45 m", 9.45, Teken::OnderPositief, Eenheid::Meter, 10.2, true, 75},
        {"against NAP without a surface value", 9.45, Teken::OnderPositief, Eenheid::Meter, NaN, true, NaN},
        {"no value", NaN, Teken::BovenPositief, Eenheid::Meter, NaN, false, NaN},
    };
    for (const Case &c : cases) {
        const double d = DiepteInCm(c.waarde, c.teken, c.eenheid, c.maaiveld, c.metMaaiveld);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(d)) << c.what;
        else
            EXPECT_NEAR(c.expected, d, 1e-9) << c.what;
    }
}

TEST(Realisatie, KlassenEnKleuren)
{
    EXPECT_EQ(KlasseVan(0), RealisatieKlasse::Nul);
    EXPECT_EQ(KlasseVan(0.001), RealisatieKlasse::TotVijftig);
    EXPECT_EQ(KlasseVan(50), RealisatieKlasse::TotVijftig);
    EXPECT_EQ(KlasseVan(50.001), RealisatieKlasse::Onder100);
    EXPECT_EQ(KlasseVan(99.999), RealisatieKlasse::Onder100);
    EXPECT_EQ(KlasseVan(100), RealisatieKlasse::Honderd);
    EXPECT_EQ(KlasseVan(NaN), RealisatieKlasse::GeenWaarde);
    // Red at 0, yellow at 50, green at 100; halfway between red (215, 25, 28)
    // and yellow (255, 255, 191) at 25: (235, 140, 110) (rounded halves up).
    EXPECT_EQ(toQColor(RealisatieKleur(0)), QColor(215, 25, 28));
    EXPECT_EQ(toQColor(RealisatieKleur(100)), QColor(26, 150, 65));
    EXPECT_EQ(toQColor(RealisatieKleur(25)), QColor(235, 140, 110));
}
