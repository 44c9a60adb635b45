// The quantitative page of the target-type views on the real widgets
// (offscreen), fed with curves that BerekenTypenCurven computed from small
// sets of members: the points, widths and colours of the member and combined
// curves, the dashed soil limits, the charts of a step that failed, and the
// page's layout.

#include "TestSupport.h"

#include "Frames/TypenGrafieken.h"
#include "common/TypenCurves.h"
#include "widgets/Chart.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <optional>
#include <string>

namespace {

using Opt = std::optional<double>;

BreakpointFields F(Opt a1, Opt b1, Opt opt, Opt b2, Opt a2)
{
    return BreakpointFields{a1, b1, opt, b2, a2};
}

TypeLid Lid(const QString &code, int w, const BreakpointFields &gvg, const BreakpointFields &glg,
            const BreakpointFields &ds, TColor kleur, bool buf = false, bool min = false)
{
    TypeLid lid;
    lid.code = code;
    lid.weegwaarde = w;
    lid.kleur = kleur;
    lid.bepalingGLGBuf = buf;
    lid.bepalingGLGMin = min;
    lid.vereisten = LidVereisten{{gvg, {}}, {glg, {}}, {ds, {}}};
    return lid;
}

// The points of a curve as the page draws them: the breakpoints with a value, in order.
QList<QPointF> Drawn(const TDataArray &curve)
{
    QList<QPointF> points;
    for (int k = 0; k < 4; ++k)
        if (curve[k][0] != GeenWaarde)
            points << QPointF(curve[k][0], curve[k][1]);
    return points;
}

void ExpectSeries(const Chart *chart, int i, const TDataArray &curve, TColor kleur, int width,
                  Qt::PenStyle style = Qt::SolidLine)
{
    const std::string where = chart->objectName().toStdString() + " series " + std::to_string(i);
    ASSERT_LT(i, chart->seriesCount()) << where;
    const ChartSeries *s = chart->series(i);
    const QList<QPointF> expected = Drawn(curve);
    ASSERT_EQ(s->points().size(), expected.size()) << where;
    for (int k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(s->points()[k].x(), expected[k].x(), 1e-9) << where << " point " << k;
        EXPECT_NEAR(s->points()[k].y(), expected[k].y(), 1e-9) << where << " point " << k;
    }
    EXPECT_EQ(s->color(), toQColor(kleur)) << where;
    for (const QColor &c : s->pointColors())
        EXPECT_EQ(c, toQColor(kleur)) << where;
    EXPECT_EQ(s->penWidth(), width) << where;
    EXPECT_EQ(s->penStyle(), style) << where;
}

// No visible curve: no series, or only series without points.
bool NoCurve(const Chart *chart)
{
    for (int i = 0; i < chart->seriesCount(); ++i)
        if (chart->series(i)->count() > 0)
            return false;
    return true;
}

constexpr TColor Roze = 0x00BC37FF; // the legend colours of the first two members
constexpr TColor Paars = 0x00FF37BC;

class TypenGrafiekenTest : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        FFunctie.ID = 3;
        FFunctie.b = 0.05;
        FFunctie.m = 60;
        FFunctie.c = 40;
        FBodem.ID = QStringLiteral("zand");
        FBodem.Naam = QStringLiteral("Zand");
        FBodem.Reprofunctie = &FFunctie;
        FBodem.GLGbuf_b2 = 120;
        FBodem.GLGbuf_a2 = 160;
        FBodem.GLGmin_b2 = 90;
        FBodem.GLGmin_a2 = 130;
        FPage.resize(1000, 700);
        FPage.show();
    }

    // Two members: the GVG curves combine to a b1 right of b2 under "Gemiddelden"
    // (b1 = (5·20 + 5·60) / 10 = 40, b2 = (5·30 + 5·30) / 10 = 30).
    std::vector<TypeLid> TweeLeden() const
    {
        return {Lid("16AA01", 5, F(10, 20, {}, 30, 40), F(10, 20, {}, {}, {}), F({}, {}, {}, 30, 60), Roze, true, true),
                Lid("16BB01", 5, F(50, 60, {}, 30, 70), F(14, 30, {}, {}, {}), F({}, {}, {}, 40, 80), Paars, false,
                    true)};
    }

    TReproFunctie FFunctie;
    TBodem FBodem;
    TypenGrafieken FPage;
};

} // namespace

TEST_F(TypenGrafiekenTest, ChartsHaveTheirTitlesAndFixedRanges)
{
    const struct
    {
        const char *name;
        const char *title;
        double min, max;
    } charts[] = {
        {"ChartGVG", "GVG in cm's onder maaiveld", -150, 100},
        {"ChartGLG", "GLG (aeratie) in cm's onder maaiveld", -100, 95},
        {"ChartDroogtestress", "Droogtestress in dagen", 0, 95},
        {"ChartGVG_s", "GVG in cm's onder maaiveld", -155, 105},
        {"ChartGLG_s", "GLG (aeratie) in cm's onder maaiveld", -105, 95},
        {"ChartDroogtestress_s", "Droogtestress in dagen", 0, 95},
        {"ChartGLGDroogtestress", "GLG in cm's onder maaiveld", 0, 300},
        {"ChartGLGDroogtestress_s", "GLG in cm's onder maaiveld", 0, 300},
    };
    FPage.Toon(BerekenTypenCurven(TweeLeden(), Omgrenzing::Gemiddelden, Bodemkeuze{&FBodem, "Eelde"}));
    for (const auto &c : charts) {
        const auto *chart = FPage.findChild<Chart *>(QLatin1String(c.name));
        ASSERT_TRUE(chart) << c.name;
        EXPECT_EQ(chart->bottomTitle(), QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(chart->leftTitle(), QStringLiteral("Doelstelling in %")) << c.name;
        EXPECT_FALSE(chart->bottomAutomatic()) << c.name;
        EXPECT_EQ(chart->bottomMin(), c.min) << c.name;
        EXPECT_EQ(chart->bottomMax(), c.max) << c.name;
        EXPECT_EQ(chart->leftMin(), 0) << c.name;
        EXPECT_EQ(chart->leftMax(), 100) << c.name;
        EXPECT_TRUE(chart->title().isEmpty()) << c.name;
    }
    const auto *group = FPage.findChild<QGroupBox *>(QStringLiteral("RzGroupBox1"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->title(), QStringLiteral("Bodemafhankelijke GLG-grenzen"));
}

TEST_F(TypenGrafiekenTest, MemberAndCombinedCurvesWithSoilLimits)
{
    const TypenCurven t = BerekenTypenCurven(TweeLeden(), Omgrenzing::Gemiddelden, Bodemkeuze{&FBodem, "Eelde"});
    ASSERT_EQ(t.status, TypenCurvenStatus::Berekend);
    FPage.Toon(t);

    // Member curves in the members' colours, 2 wide for two members, in the order a1, b1, b2, a2.
    for (Chart *chart : {FPage.ChartGVG, FPage.ChartGLG, FPage.ChartDroogtestress})
        ASSERT_EQ(chart->seriesCount(), 2) << chart->objectName().toStdString();
    ExpectSeries(FPage.ChartGVG, 0, t.leden[0].gvg, Roze, 2);
    ExpectSeries(FPage.ChartGVG, 1, t.leden[1].gvg, Paars, 2);
    ExpectSeries(FPage.ChartGLG, 1, t.leden[1].glg, Paars, 2);
    ExpectSeries(FPage.ChartDroogtestress, 0, t.leden[0].droogtestress, Roze, 2);
    // The member curves are drawn as read, not as the flank step left its copies.
    EXPECT_EQ(FPage.ChartDroogtestress->series(0)->points(),
              (QList<QPointF>{{-999, 100}, {-999, 100}, {30, 100}, {60, 0}}));

    // The combined curves, dark red and 3 wide; the GVG curve turns back (b1 = 40 right of b2 = 30).
    for (Chart *chart : {FPage.ChartGVG_s, FPage.ChartGLG_s, FPage.ChartDroogtestress_s})
        ASSERT_EQ(chart->seriesCount(), 1) << chart->objectName().toStdString();
    EXPECT_EQ(FPage.ChartGVG_s->series(0)->points(), (QList<QPointF>{{10, 0}, {40, 100}, {30, 100}, {70, 0}}));
    ExpectSeries(FPage.ChartGVG_s, 0, t.gvg, clMaroon, 3);
    ExpectSeries(FPage.ChartGLG_s, 0, t.glg, clMaroon, 3);
    ExpectSeries(FPage.ChartDroogtestress_s, 0, t.droogtestress, clMaroon, 3);

    // The strip: each member's converted curve in its colour, then the dashed limits in drawing order:
    // member 0 red and green, member 1 green.
    ASSERT_EQ(t.stippellijnen.size(), 3u);
    ASSERT_EQ(FPage.ChartGLGDroogtestress->seriesCount(), 5);
    ExpectSeries(FPage.ChartGLGDroogtestress, 0, t.omgerekend[0], Roze, 2);
    ExpectSeries(FPage.ChartGLGDroogtestress, 1, t.omgerekend[1], Paars, 2);
    const TColor kleuren[] = {clGrondwateraanvoer, clVeenafbraak, clVeenafbraak};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t.stippellijnen[std::size_t(k)].kleur, kleuren[k]);
        ExpectSeries(FPage.ChartGLGDroogtestress, 2 + k, t.stippellijnen[std::size_t(k)].curve, kleuren[k], 2,
                     Qt::DashLine);
    }
    // The red line ends at the soil's groundwater-supply limit.
    EXPECT_EQ(FPage.ChartGLGDroogtestress->series(2)->points().mid(2), (QList<QPointF>{{120, 100}, {160, 0}}));
    // The combined converted curve and the first dashed line carried over.
    ASSERT_EQ(FPage.ChartGLGDroogtestress_s->seriesCount(), 2);
    ExpectSeries(FPage.ChartGLGDroogtestress_s, 0, t.omgerekendGecombineerd, clMaroon, 3);
    ExpectSeries(FPage.ChartGLGDroogtestress_s, 1, t.stippellijnen[0].curve, clGrondwateraanvoer, 2, Qt::DashLine);
}

TEST_F(TypenGrafiekenTest, LineWidthsFollowTheNumberOfMembers)
{
    std::vector<TypeLid> leden = TweeLeden();
    leden[1].weegwaarde = 0; // left out: a single weighted member
    const TypenCurven t = BerekenTypenCurven(leden, Omgrenzing::Buitengrenzen, Bodemkeuze{&FBodem, "Eelde"});
    FPage.Toon(t);
    for (Chart *chart : {FPage.ChartGVG, FPage.ChartGLG, FPage.ChartDroogtestress, FPage.ChartGLGDroogtestress}) {
        ASSERT_GE(chart->seriesCount(), 1) << chart->objectName().toStdString();
        EXPECT_EQ(chart->series(0)->penWidth(), 3) << chart->objectName().toStdString();
        EXPECT_EQ(chart->series(0)->color(), toQColor(Roze));
    }
    ExpectSeries(FPage.ChartGVG, 0, t.leden[0].gvg, Roze, 3);
    ExpectSeries(FPage.ChartGVG_s, 0, t.gvg, clMaroon, 3);
    ExpectSeries(FPage.ChartGLGDroogtestress_s, 0, t.omgerekendGecombineerd, clMaroon, 3);
}

TEST_F(TypenGrafiekenTest, SoilLimitsOfZeroAndNoSoilUnit)
{
    // A soil unit whose groundwater-supply limit has a 0 draws no red line, with either value 0.
    for (auto zero : {&TBodem::GLGbuf_b2, &TBodem::GLGbuf_a2}) {
        TBodem bodem = FBodem;
        bodem.*zero = 0;
        FPage.Toon(BerekenTypenCurven(TweeLeden(), Omgrenzing::Gemiddelden, Bodemkeuze{&bodem, "Eelde"}));
        ASSERT_EQ(FPage.ChartGLGDroogtestress->seriesCount(), 4); // two members, two green lines
        for (int i = 2; i < 4; ++i) {
            EXPECT_EQ(FPage.ChartGLGDroogtestress->series(i)->color(), toQColor(clVeenafbraak));
            EXPECT_EQ(FPage.ChartGLGDroogtestress->series(i)->penStyle(), Qt::DashLine);
        }
        ASSERT_EQ(FPage.ChartGLGDroogtestress_s->seriesCount(), 2);
        EXPECT_EQ(FPage.ChartGLGDroogtestress_s->series(1)->color(), toQColor(clVeenafbraak));
    }

    // Without a soil unit the strip shows no curve; the charts above are drawn.
    FPage.Toon(BerekenTypenCurven(TweeLeden(), Omgrenzing::Gemiddelden));
    EXPECT_TRUE(NoCurve(FPage.ChartGLGDroogtestress));
    EXPECT_TRUE(NoCurve(FPage.ChartGLGDroogtestress_s));
    EXPECT_EQ(FPage.ChartGVG->seriesCount(), 2);
    EXPECT_FALSE(NoCurve(FPage.ChartGVG_s));

    // Choosing a soil unit afterwards redraws the strip only.
    const ChartSeries *gvg = FPage.ChartGVG->series(0);
    FPage.ToonBodem(BerekenTypenCurven(TweeLeden(), Omgrenzing::Gemiddelden, Bodemkeuze{&FBodem, "Eelde"}));
    EXPECT_EQ(FPage.ChartGVG->series(0), gvg);
    EXPECT_EQ(FPage.ChartGLGDroogtestress->seriesCount(), 5);
    EXPECT_EQ(FPage.ChartGLGDroogtestress_s->seriesCount(), 2);
}

TEST_F(TypenGrafiekenTest, NothingOfThePreviousTypeRemains)
{
    FPage.Toon(BerekenTypenCurven(TweeLeden(), Omgrenzing::Gemiddelden, Bodemkeuze{&FBodem, "Eelde"}));

    // The next type's GLG fields cannot be read: its GVG member chart is drawn, every other chart is empty
    // and says why, and nothing of the first type is left.
    std::vector<TypeLid> fout{Lid("09AA01", 4, F(-20, -10, {}, 0, 10), F(1, 2, {}, 3, 4), F(1, 2, {}, 3, 4), Roze)};
    fout[0].vereisten->glg.fout = QStringLiteral("Het veld glg_b1 van plantengemeenschap 09AA01 bevat geen geldig getal: x");
    const TypenCurven t = BerekenTypenCurven(fout, Omgrenzing::Gemiddelden, Bodemkeuze{&FBodem, "Eelde"});
    ASSERT_EQ(t.status, TypenCurvenStatus::Mislukt);
    FPage.Toon(t);
    ASSERT_EQ(FPage.ChartGVG->seriesCount(), 1);
    ExpectSeries(FPage.ChartGVG, 0, t.leden[0].gvg, Roze, 3);
    EXPECT_TRUE(FPage.ChartGVG->title().isEmpty());
    for (Chart *chart : {FPage.ChartGLG, FPage.ChartDroogtestress, FPage.ChartGVG_s, FPage.ChartGLG_s,
                         FPage.ChartDroogtestress_s, FPage.ChartGLGDroogtestress, FPage.ChartGLGDroogtestress_s}) {
        EXPECT_TRUE(NoCurve(chart)) << chart->objectName().toStdString();
        EXPECT_EQ(chart->title(), QStringLiteral("Niet berekend: ") + t.fout) << chart->objectName().toStdString();
    }

    // A type without members empties every chart and clears the message.
    FPage.Toon(BerekenTypenCurven({}, Omgrenzing::Gemiddelden));
    for (Chart *chart : FPage.findChildren<Chart *>()) {
        EXPECT_EQ(chart->seriesCount(), 0) << chart->objectName().toStdString();
        EXPECT_TRUE(chart->title().isEmpty()) << chart->objectName().toStdString();
    }
}

TEST_F(TypenGrafiekenTest, BreakpointsWithoutValueAreNotDrawn)
{
    // Member 1 has b1 without a1: its lower end has no value and is left out, so no line runs in from
    // far outside the chart. The member of weight 0 and the one with all fields empty add no curve to
    // the combination; with all weights 0 the combined charts show nothing.
    std::vector<TypeLid> leden{Lid("16AA01", 5, F({}, 20, {}, 30, 40), F(10, 20, {}, {}, {}), F({}, {}, {}, 30, 60), Roze),
                               Lid("16BB01", 5, {}, {}, {}, Paars)};
    const TypenCurven t = BerekenTypenCurven(leden, Omgrenzing::Gemiddelden);
    FPage.Toon(t);
    ASSERT_EQ(FPage.ChartGVG->seriesCount(), 2);
    EXPECT_EQ(FPage.ChartGVG->series(0)->points(), (QList<QPointF>{{20, 100}, {30, 100}, {40, 0}}));
    EXPECT_EQ(FPage.ChartGVG->series(1)->count(), 0);
    EXPECT_EQ(FPage.ChartGVG_s->series(0)->points(), Drawn(t.gvg));

    for (TypeLid &lid : leden)
        lid.weegwaarde = 0;
    const TypenCurven nul = BerekenTypenCurven(leden, Omgrenzing::Gemiddelden, Bodemkeuze{&FBodem, "Eelde"});
    ASSERT_EQ(nul.status, TypenCurvenStatus::GeenGewogenLeden);
    FPage.Toon(nul);
    for (Chart *chart : FPage.findChildren<Chart *>()) {
        EXPECT_TRUE(NoCurve(chart)) << chart->objectName().toStdString();
        EXPECT_TRUE(chart->title().isEmpty()) << chart->objectName().toStdString();
    }
}

TEST_F(TypenGrafiekenTest, LayoutFollowsThePageSize)
{
    const struct
    {
        QSize page;
        TypenGrafiekenIndeling d;
    } cases[] = {
        {{1000, 700}, {233, 168, 500, 500, 155}},
        {{1001, 601}, {200, 135, 500, 500, 133}},
        {{300, 150}, {50, 0, 150, 150, 33}}, // the strip's charts never get a negative height
    };
    for (const auto &c : cases) {
        const TypenGrafiekenIndeling d = BerekenIndeling(c.page);
        EXPECT_EQ(d.panelDroogtestress, c.d.panelDroogtestress) << c.page.width();
        EXPECT_EQ(d.RzPanel99, c.d.RzPanel99) << c.page.width();
        EXPECT_EQ(d.panelLeft, c.d.panelLeft) << c.page.width();
        EXPECT_EQ(d.panelBottomLeft, c.d.panelBottomLeft) << c.page.width();
        EXPECT_EQ(d.panelTop, c.d.panelTop) << c.page.width();
    }

    // The panels take these sizes when the page is resized.
    FPage.resize(1200, 900);
    const TypenGrafiekenIndeling d = BerekenIndeling(QSize(1200, 900));
    auto panel = [this](const char *name) { return FPage.findChild<QWidget *>(QLatin1String(name)); };
    TRY_EQ(panel("panelDroogtestress")->height(), d.panelDroogtestress);
    TRY_EQ(panel("RzPanel99")->height(), d.RzPanel99);
    TRY_EQ(panel("panelLeft")->width(), d.panelLeft);
    TRY_EQ(panel("panelBottomLeft")->width(), d.panelBottomLeft);
    for (const char *name : {"panelLeftTop", "panelLeftMiddle", "panelRightTop", "panelRightMiddle"})
        TRY_EQ(panel(name)->height(), d.panelTop);
    // The bottom chart of each column fills the rest.
    EXPECT_GT(panel("RzPanel8")->height(), 0);
    EXPECT_EQ(panel("RzPanel8")->height(), panel("RzPanel11")->height());
}

TEST_F(TypenGrafiekenTest, TheViewsBoxesGoIntoTheStrip)
{
    QComboBox bodem, station;
    bodem.setObjectName(QStringLiteral("cmxTextuurklassenEnBodemtypen"));
    station.setObjectName(QStringLiteral("cmxWeerstation"));
    FPage.PlaatsKeuzes(&bodem, &station);
    const auto *group = FPage.findChild<QGroupBox *>(QStringLiteral("RzGroupBox1"));
    EXPECT_EQ(group->findChild<QComboBox *>(QStringLiteral("cmxTextuurklassenEnBodemtypen")), &bodem);
    EXPECT_EQ(group->findChild<QComboBox *>(QStringLiteral("cmxWeerstation")), &station);
    const auto *label8 = group->findChild<QLabel *>(QStringLiteral("RzLabel8"));
    const auto *label7 = group->findChild<QLabel *>(QStringLiteral("RzLabel7"));
    EXPECT_EQ(label8->text(), QStringLiteral("Textuurklassen en bodemtypen"));
    EXPECT_EQ(label7->text(), QStringLiteral("Weerstation"));
    TRY_TRUE(bodem.isVisible());
    EXPECT_LT(label8->x(), bodem.x());
    EXPECT_LT(bodem.x(), label7->x());
    EXPECT_LT(label7->x(), station.x());
    bodem.setParent(nullptr); // the boxes live on the stack of this test
    station.setParent(nullptr);
}
