// The quantitative page of the target-type views on the real widgets
// (offscreen). First the page alone, fed with curves that BerekenTypenCurven
// computed from small sets of members: the points, widths and colours of the
// member and combined curves, the dashed soil limits, the charts of a step
// that failed, and the page's layout. Then the page in the 2001 view on the
// sample database, driven by clicks and keys: the tab, the soil unit and the
// weather station.

#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "TypenFixture.h"

#include "Frames/TypenBasisFrame.h"
#include "Frames/TypenGrafieken.h"
#include "MainForm.h"
#include "common/TypenCurves.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/DoeltypenData.h"
#include "datamodules/PlantengemeenschappenData.h"
#include "datamodules/TypenCurvesData.h"
#include "widgets/Chart.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QScreen>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <memory>

#include <optional>
#include <string>

namespace {

using Opt = std::optional<double>;

using typenfixture::F;

using typenfixture::Lid;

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

// The page's lines are painted by each chart itself, all in one item: they
// look as the Qt series they replace (solid lines of both widths, a dashed
// one, a line that turns back and one that leaves the plot area).
TEST_F(TypenGrafiekenTest, DrawnLinesLookAsQtSeries)
{
    const struct
    {
        QList<QPointF> points;
        TColor kleur;
        int breedte;
        Qt::PenStyle stijl;
    } lijnen[] = {
        {{{-140, 0}, {-60, 100}, {-20, 100}, {40, 0}}, Roze, 2, Qt::SolidLine},
        {{{-100, 0}, {10, 100}, {-30, 100}, {80, 0}}, clMaroon, 3, Qt::SolidLine},
        {{{-120, 0}, {-120, 100}}, clVeenafbraak, 2, Qt::DashLine},
        {{{-10, 20}, {90, 60}, {150, 120}}, Paars, 2, Qt::SolidLine},
    };
    auto maak = [&](bool drawn) {
        auto chart = std::make_unique<Chart>();
        chart->setBottomAxis(-150, 100, QStringLiteral("GVG"));
        chart->setLeftAxis(0, 100, QStringLiteral("Doelstelling in %"));
        chart->resize(420, 260);
        for (const auto &l : lijnen) {
            ChartSeries *s = drawn ? chart->addDrawnLineSeries(QString(), toQColor(l.kleur), l.breedte, l.stijl)
                                   : chart->addLineSeries(QString(), toQColor(l.kleur), l.breedte, l.stijl);
            s->setPointOrder(ChartSeries::PointOrder::AsAdded);
            s->setPoints(l.points);
        }
        chart->show();
        return chart;
    };
    const auto series = maak(false);
    const auto drawn = maak(true);
    EXPECT_EQ(drawn->series(1)->points(), series->series(1)->points());
    EXPECT_EQ(drawn->series(1)->lineSeries(), nullptr);
    processPostedEvents();
    const QImage a = series->grab().toImage(), b = drawn->grab().toImage();
    ASSERT_EQ(a.size(), b.size());
    // The same pixels, up to the rounding of the lines' antialiased edges
    // (a few units of a channel).
    int differ = 0, coloured = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            differ += d > 12;
            coloured += b.pixelColor(x, y) == toQColor(clMaroon);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(coloured, 100);
}

// The charts paint their axes, grid, labels, titles and background from
// pixmaps that Qt keeps for each part: a page that does so looks pixel for
// pixel as one that paints every part directly, also after the parts
// changed (titles that say why a chart is empty, a smaller page with fewer
// labels, curves again).
TEST_F(TypenGrafiekenTest, ChartsPaintedFromTheirPartsPixmapsLookAsPaintedDirectly)
{
    TypenGrafieken direct;
    direct.resize(FPage.size());
    direct.show();
    for (Chart *chart : direct.findChildren<Chart *>())
        chart->setStaticPartsCached(false);
    for (Chart *chart : FPage.findChildren<Chart *>())
        EXPECT_TRUE(chart->staticPartsCached()) << chart->objectName().toStdString();

    std::vector<TypeLid> fout{Lid("09AA01", 4, F(-20, -10, {}, 0, 10), F(1, 2, {}, 3, 4), F(1, 2, {}, 3, 4), Roze)};
    fout[0].vereisten->glg.fout = QStringLiteral("Het veld glg_b1 van plantengemeenschap 09AA01 bevat geen geldig getal: x");
    const TypenCurven twee = BerekenTypenCurven(TweeLeden(), Omgrenzing::Gemiddelden, Bodemkeuze{&FBodem, "Eelde"});
    const TypenCurven mislukt = BerekenTypenCurven(fout, Omgrenzing::Gemiddelden, Bodemkeuze{&FBodem, "Eelde"});
    const struct
    {
        const char *what;
        const TypenCurven *curven;
        QSize size;
    } steps[] = {
        {"two members", &twee, {1000, 700}},
        {"a failed step", &mislukt, {1000, 700}},
        {"a smaller page", &mislukt, {700, 460}},
        {"two members again", &twee, {700, 460}},
        {"a larger page", &twee, {1300, 900}},
    };
    for (const auto &step : steps) {
        for (TypenGrafieken *page : {&FPage, &direct}) {
            page->resize(step.size);
            page->Toon(*step.curven);
        }
        processPostedEvents();
        for (Chart *chart : FPage.findChildren<Chart *>()) {
            const std::string where = std::string(step.what) + ", " + chart->objectName().toStdString();
            const Chart *other = direct.findChild<Chart *>(chart->objectName());
            ASSERT_TRUE(other) << where;
            ASSERT_EQ(chart->size(), other->size()) << where;
            // Painted twice: the second time from the pixmaps of the first.
            (void)chart->grab();
            const QImage cached = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage painted = const_cast<Chart *>(other)->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The same pixels, up to one unit of a channel where a pixmap's
            // premultiplied alpha rounds (the upright axis title's edges).
            int most = 0;
            for (int y = 0; y < cached.height(); ++y)
                for (int x = 0; x < cached.width(); ++x) {
                    const QRgb p = cached.pixel(x, y), q = painted.pixel(x, y);
                    most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                     std::abs(qBlue(p) - qBlue(q))});
                }
            EXPECT_LE(most, 1) << where;
        }
    }
}

TEST_F(TypenGrafiekenTest, LayoutFollowsThePageSize)
{
    const struct
    {
        QSize page;
        TypenGrafiekenIndeling d;
    } cases[] = {
        {{1000, 700}, {233, 172, 500, 500, 155}},
        {{1001, 601}, {200, 139, 500, 500, 133}},
        {{1000, 450}, {158, 97, 500, 500, 97}}, // a low page: the strip's charts as high as the upper ones
        {{300, 150}, {83, 22, 150, 150, 22}},   // never a negative height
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
    auto panel = [this](const char *name) { return FPage.findChild<QWidget *>(QLatin1String(name)); };
    // (the columns' headings stand above the charts)
    const TypenGrafiekenIndeling d = BerekenIndeling(QSize(1200, 900), panel("lblLeden")->sizeHint().height());
    EXPECT_EQ(BerekenIndeling(QSize(1200, 900), 30).panelTop, (900 - 300 - 30) / 3);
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

// ---------------------------------------------------------------- in the view

namespace {

// Chooses the entry with that value (or, without one, that text) as the user
// does: the list opened, the entry clicked.
void ChooseEntry(QComboBox *box, const QString &value)
{
    int index = box->findData(value);
    if (index < 0)
        index = box->findText(value);
    ASSERT_GE(index, 0) << value.toStdString();
    ClickComboEntry(box, index);
}

} // namespace

class TypenKwantitatief : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        FMain = ShowMainWindow(binDir(), QSize(1280, 860), &FDefaultSize);
        ASSERT_TRUE(FMain->DB()->MainOpen());
        FMain->actNatuurdoeltypen2001->trigger();
        FFrame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
        ASSERT_TRUE(FFrame);
        FBodem = FFrame->findChild<QComboBox *>(QStringLiteral("cmxTextuurklassenEnBodemtypen"));
        FStation = FFrame->findChild<QComboBox *>(QStringLiteral("cmxWeerstation"));
        ASSERT_TRUE(FBodem && FStation);
    }
    void TearDown() override
    {
        FMain.reset();
        KorvelindTest::TearDown();
    }

    Chart *ChartNamed(const char *name) const { return FFrame->findChild<Chart *>(QLatin1String(name)); }

    void ChooseType(const QString &code) { ChooseEntry(FFrame->findChild<QComboBox *>(QStringLiteral("cmxItems")), code); }

    // Clicks the page's tab.
    void ClickPage(const QString &caption)
    {
        auto *pages = FFrame->findChild<QTabWidget *>(QStringLiteral("PageControl"));
        QTabBar *bar = pages->tabBar();
        int index = -1;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption)
                index = i;
        ASSERT_GE(index, 0);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        TRY_EQ(pages->currentIndex(), index);
    }

    // The curves of a 2001 type as the core computes them from the database,
    // with the stored weights and the functions of the station.
    TypenCurven Expected(const QString &type, Omgrenzing regel, const QString &bodemID = {},
                         const QString &station = QStringLiteral("Eelde"))
    {
        TmodDbAcces &db = *FMain->DB();
        std::vector<TypeLid> leden = ReadTypeLeden(db.QMain, db.QMain, tsNatuurdoeltypen2001, type, ngWetenschappelijk);
        KoppelVereisten(leden, ReadLidVereisten(db.QMain, LedenCodes(leden)));
        FFuncties.Clear();
        FBodems.Clear();
        ReadReprofuncties(db.QMain, station, FFuncties);
        ReadBodems(db.QMain, FFuncties, FBodems);
        const TBodem *bodem = bodemID.isEmpty() ? nullptr : FindBodem(FBodems, bodemID);
        return BerekenTypenCurven(leden, regel, Bodemkeuze{bodem, station});
    }

    std::unique_ptr<TformMain> FMain;
    QSize FDefaultSize;
    TframeTypenBasis *FFrame = nullptr;
    QComboBox *FBodem = nullptr;
    QComboBox *FStation = nullptr;
    TReproFunctieList FFuncties;
    TBodemList FBodems;
};

TEST_F(TypenKwantitatief, MemberAndCombinedCurvesOfAType)
{
    auto *legend = FFrame->findChild<QWidget *>(QStringLiteral("panelStippellijnen"));
    ASSERT_TRUE(legend);
    EXPECT_FALSE(legend->isVisible());
    EXPECT_EQ(FBodem->currentIndex(), -1); // nothing chosen at start
    EXPECT_EQ(FStation->currentText(), "Eelde");

    ChooseType(QStringLiteral("3.29"));
    ClickPage(QStringLiteral("Kwantitatief"));
    TRY_TRUE(legend->isVisible());
    // The boxes stand in the strip.
    auto *strip = FFrame->findChild<QGroupBox *>(QStringLiteral("RzGroupBox1"));
    EXPECT_EQ(FBodem->parentWidget()->parentWidget(), strip);
    EXPECT_EQ(FStation->parentWidget()->parentWidget(), strip);

    // 3.29: 16AB01 (weight 5), 16AB03 (3), 16AB05 (2). GVG under "Gemiddelden": a1 = min(-5, -20, -15),
    // b1 = (5·5 + 3·-5 + 2·0) / 10 = 1 (16AB01's b1 from a1 and opt: (-5 + 15) / 2), b2 = (5·30 + 3·25 + 2·20) / 10
    // = 26.5, a2 = max(45, 40, 40).
    Chart *gvg = ChartNamed("ChartGVG");
    ASSERT_EQ(gvg->seriesCount(), 3);
    EXPECT_EQ(gvg->series(0)->points(), (QList<QPointF>{{-5, 0}, {5, 100}, {30, 100}, {45, 0}}));
    ASSERT_EQ(ChartNamed("ChartGVG_s")->seriesCount(), 1);
    EXPECT_EQ(ChartNamed("ChartGVG_s")->series(0)->points(),
              (QList<QPointF>{{-20, 0}, {1, 100}, {26.5, 100}, {45, 0}}));

    // Every chart as the core computes the type, in the members' colours.
    const TypenCurven t = Expected(QStringLiteral("3.29"), Omgrenzing::Gemiddelden);
    ASSERT_EQ(t.leden.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const LidCurven &lid = t.leden[std::size_t(i)];
        EXPECT_EQ(lid.kleur, LegendaKleur(i));
        ExpectSeries(ChartNamed("ChartGVG"), i, lid.gvg, lid.kleur, 2);
        ExpectSeries(ChartNamed("ChartGLG"), i, lid.glg, lid.kleur, 2);
        ExpectSeries(ChartNamed("ChartDroogtestress"), i, lid.droogtestress, lid.kleur, 2);
    }
    ExpectSeries(ChartNamed("ChartGLG_s"), 0, t.glg, clMaroon, 3);
    ExpectSeries(ChartNamed("ChartDroogtestress_s"), 0, t.droogtestress, clMaroon, 3);
    EXPECT_EQ(FFrame->WeightedSyntaxa(), (QStringList{"16AB01", "16AB03", "16AB05"}));

    // Without a soil unit the strip shows no curve.
    EXPECT_TRUE(NoCurve(ChartNamed("ChartGLGDroogtestress")));
    EXPECT_TRUE(NoCurve(ChartNamed("ChartGLGDroogtestress_s")));

    // "Buitengrenzen" redraws with the outer limits: b1 = min(5, -5, 0), b2 = max(30, 25, 20).
    auto *buiten = FFrame->findChild<QWidget *>(QStringLiteral("rdgOmgrenzing0"));
    QTest::mouseClick(buiten, Qt::LeftButton, {}, QPoint(6, buiten->height() / 2));
    TRY_EQ(ChartNamed("ChartGVG_s")->series(0)->points(),
           (QList<QPointF>{{-20, 0}, {-5, 100}, {30, 100}, {45, 0}}));

    // Back on the qualitative page the dashed-line legend is hidden again.
    ClickPage(QStringLiteral("Kwalitatief"));
    TRY_TRUE(!legend->isVisible());
}

TEST_F(TypenKwantitatief, SoilUnitAndStationChooseTheStrip)
{
    ChooseType(QStringLiteral("3.29"));
    ClickPage(QStringLiteral("Kwantitatief"));
    Chart *leden = ChartNamed("ChartGLGDroogtestress");
    Chart *type = ChartNamed("ChartGLGDroogtestress_s");

    // The first soil unit by keyboard.
    FBodem->setFocus();
    QTest::keyClick(FBodem, Qt::Key_Down);
    TRY_EQ(FBodem->currentIndex(), 0);
    TRY_TRUE(!NoCurve(leden));

    // vWp has both limits: 16AB01 (groundwater supply) draws red, 16AB05 (peat) green, after the three curves.
    ChooseEntry(FBodem, QStringLiteral("vWp"));
    TypenCurven t = Expected(QStringLiteral("3.29"), Omgrenzing::Gemiddelden, QStringLiteral("vWp"));
    TRY_EQ(leden->seriesCount(), 5);
    for (int i = 0; i < 3; ++i)
        ExpectSeries(leden, i, t.omgerekend[std::size_t(i)], LegendaKleur(i), 2);
    ExpectSeries(leden, 3, t.stippellijnen[0].curve, clGrondwateraanvoer, 2, Qt::DashLine);
    ExpectSeries(leden, 4, t.stippellijnen[1].curve, clVeenafbraak, 2, Qt::DashLine);
    EXPECT_EQ(leden->series(3)->points().mid(2), (QList<QPointF>{{60, 100}, {90, 0}}));
    EXPECT_EQ(leden->series(4)->points().mid(2), (QList<QPointF>{{35, 100}, {55, 0}}));
    ASSERT_EQ(type->seriesCount(), 2);
    ExpectSeries(type, 0, t.omgerekendGecombineerd, clMaroon, 3);
    ExpectSeries(type, 1, t.stippellijnen[0].curve, clGrondwateraanvoer, 2, Qt::DashLine);
    const QList<QPointF> eelde = leden->series(0)->points();

    // Zd21 has no groundwater-supply limit (GLGbuf_b2 = 0): no red line, and no peat limit either.
    ChooseEntry(FBodem, QStringLiteral("Zd21"));
    TRY_EQ(leden->seriesCount(), 3);
    for (int i = 0; i < type->seriesCount(); ++i)
        EXPECT_EQ(type->series(i)->penStyle(), Qt::SolidLine);

    // Another station keeps the soil unit and redraws both charts with that station's functions.
    ChooseEntry(FBodem, QStringLiteral("vWp"));
    ChooseEntry(FStation, QStringLiteral("Eindhoven"));
    EXPECT_EQ(FBodem->currentData().toString(), "vWp");
    t = Expected(QStringLiteral("3.29"), Omgrenzing::Gemiddelden, QStringLiteral("vWp"), QStringLiteral("Eindhoven"));
    TRY_EQ(leden->seriesCount(), 5);
    ExpectSeries(leden, 0, t.omgerekend[0], LegendaKleur(0), 2);
    ExpectSeries(type, 0, t.omgerekendGecombineerd, clMaroon, 3);
    EXPECT_NE(leden->series(0)->points(), eelde);
    EXPECT_EQ(FFrame->Curven().weerstation, "Eindhoven");
    EXPECT_EQ(FFrame->loadedStation(), "Eindhoven");
}

TEST_F(TypenKwantitatief, TheCurvesUseTheStationTheBoxShows)
{
    // Stored settings move the station box without its handler (and without loading its functions);
    // the next build still converts with the station the box shows.
    ChooseType(QStringLiteral("3.29"));
    ClickPage(QStringLiteral("Kwantitatief"));
    ChooseEntry(FBodem, QStringLiteral("vWp"));
    FStation->setCurrentIndex(FStation->findText(QStringLiteral("Vlissingen")));
    EXPECT_EQ(FFrame->loadedStation(), "Eelde");
    auto *buiten = FFrame->findChild<QWidget *>(QStringLiteral("rdgOmgrenzing0"));
    QTest::mouseClick(buiten, Qt::LeftButton, {}, QPoint(6, buiten->height() / 2));
    TRY_EQ(FFrame->Curven().omgrenzing, Omgrenzing::Buitengrenzen);
    EXPECT_EQ(FFrame->loadedStation(), "Vlissingen");
    const TypenCurven t =
        Expected(QStringLiteral("3.29"), Omgrenzing::Buitengrenzen, QStringLiteral("vWp"), QStringLiteral("Vlissingen"));
    ExpectSeries(ChartNamed("ChartGLGDroogtestress"), 0, t.omgerekend[0], LegendaKleur(0), 2);
    ExpectSeries(ChartNamed("ChartGLGDroogtestress_s"), 0, t.omgerekendGecombineerd, clMaroon, 3);
    EXPECT_NE(ChartNamed("ChartGLGDroogtestress")->series(0)->points(),
              Drawn(Expected(QStringLiteral("3.29"), Omgrenzing::Buitengrenzen, QStringLiteral("vWp")).omgerekend[0]));
}

TEST_F(TypenKwantitatief, AnotherTypeReplacesEveryCurve)
{
    ChooseType(QStringLiteral("3.70")); // nine members
    ClickPage(QStringLiteral("Kwantitatief"));
    ChooseEntry(FBodem, QStringLiteral("vWp"));
    TRY_EQ(ChartNamed("ChartGVG")->seriesCount(), 9);
    // The ninth member's colour repeats the first.
    EXPECT_EQ(ChartNamed("ChartGVG")->series(8)->color(), toQColor(LegendaKleur(0)));

    // 3.32a: 16AA01 (weight 10) and 19AA02 of weight 0: one member curve, 3 wide.
    ChooseType(QStringLiteral("3.32a"));
    const TypenCurven t = Expected(QStringLiteral("3.32a"), Omgrenzing::Gemiddelden, QStringLiteral("vWp"));
    ASSERT_EQ(t.leden.size(), 1u);
    TRY_EQ(ChartNamed("ChartGVG")->seriesCount(), 1);
    for (const char *name : {"ChartGVG", "ChartGLG", "ChartDroogtestress", "ChartGLGDroogtestress"})
        EXPECT_EQ(ChartNamed(name)->series(0)->penWidth(), 3) << name;
    ExpectSeries(ChartNamed("ChartGVG"), 0, t.leden[0].gvg, LegendaKleur(0), 3);
    ExpectSeries(ChartNamed("ChartGVG_s"), 0, t.gvg, clMaroon, 3);
    ExpectSeries(ChartNamed("ChartGLGDroogtestress"), 0, t.omgerekend[0], LegendaKleur(0), 3);
    ASSERT_EQ(ChartNamed("ChartGLGDroogtestress")->seriesCount(), 1 + int(t.stippellijnen.size()));
}

// The page as it looks: the curves are painted in their colours. With
// KORVELIND_SCREENSHOT_DIR set, the window is saved there at its default size
// and maximised.
TEST_F(TypenKwantitatief, ThePagePaintsItsCurves)
{
    const QString folder = qEnvironmentVariable("KORVELIND_SCREENSHOT_DIR");
    ChooseType(QStringLiteral("3.29"));
    ClickPage(QStringLiteral("Kwantitatief"));
    ChooseEntry(FBodem, QStringLiteral("vWp"));
    Chart *gvg = ChartNamed("ChartGVG_s");
    const QImage image = gvg->grab().toImage();
    int maroon = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == toQColor(clMaroon))
                ++maroon;
    EXPECT_GT(maroon, 50);

    if (folder.isEmpty())
        return;
    const struct
    {
        const char *name;
        bool maximised;
    } shots[] = {{"kwantitatief-standaard.png", false}, {"kwantitatief-gemaximaliseerd.png", true}};
    for (const auto &shot : shots) {
        if (shot.maximised) {
            FMain->showMaximized();
            // Without a window manager the window keeps its size: give it the screen.
            if (FMain->screen() && FMain->size() != FMain->screen()->availableGeometry().size())
                FMain->setGeometry(FMain->screen()->availableGeometry());
            TRY_TRUE(FMain->size() != FDefaultSize);
        } else {
            FMain->resize(FDefaultSize);
            TRY_EQ(FMain->size(), FDefaultSize);
        }
        processPostedEvents();
        FMain->grab().save(QDir(folder).filePath(QLatin1String(shot.name)));
    }
}
