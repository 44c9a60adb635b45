// The rules of the background-information view: what a cell of the moisture
// table says in words, and its regime chart's cell colours and status, depth
// labels, the levels and lines of the GVG and GLG bands, and the axis range.

#include "TestSupport.h"

#include "common/Errors.h"
#include "common/Regimes.h"
#include "common/VochtIndeling.h"

#include <cmath>
#include <tuple>
#include <utility>

// Calls the rule functions directly with tables of input and expected output, without a database
// or a window; the text of the failing case is streamed into most messages. The chart rules build
// on one another: a breakpoint field becomes a negated whole level or NoLevel, missing band levels
// are filled in, partly by halving toward zero, and the result is drawn as lines with fixed
// colours and styles. The same numbers return on purpose, such as -42 as the half of -60 and -25
// in the halving, the band levels and the band lines.
TEST(VochtIndeling, EveryCellSaysInWordsWhatItHolds)
{
    const std::pair<const char *, const char *> cases[] = {
        {"VochtklasseEcoverDVN.zeer nat", "Ecologische vereisten Natura 2000: zeer nat"},
        {"Vochtklasse_(Indicatorserie).2a Nat_a", "Indicatoren: klasse 2a (nat)"},
        {"Vochtklasse_(CatalogusSBB).5b MatigDroog_b", "Catalogus SBB: klasse 5b (matig droog)"},
        {"Aq-o", "Catalogus SBB: ondiep water (Aq-o)"},
        {"VochtgrenzenKorvelind3.drstress_b1", "Doelrealisatiefuncties Korvelind: dagen droogtestress b1"},
        {"MeetwaardenSBB.GVGMin", "Metingen SBB: GVG min"},
        {"MeetwaardenKennatNieuw.gvg_n", "Metingen Kennat: GVG aantal"},
        {"HygroP90", "Presentieaandeel hygrofyten: p90"},
    };
    for (const auto &[column, words] : cases)
        EXPECT_EQ(vochtIndelingOmschrijving(QString::fromUtf8(column)), QString::fromUtf8(words)) << column;
}

TEST(Regimes, CellColoursStatusAndSoilGroups)
{
    EXPECT_EQ(moistureClassColor(QStringLiteral("1")), clYellow);
    EXPECT_EQ(moistureClassColor(QStringLiteral("2")), clLime);
    // Only the exact texts "1" and "2" have a colour of their own: " 1" is not trimmed and "2a" is
    // not read as 2.
    for (const char *other : {"", "0", "3", "2a", " 1", "x"})
        EXPECT_EQ(moistureClassColor(QString::fromLatin1(other)), clSilver) << other;
    // Lime has no red or blue, so this cannot show those two swapped; the soil group colours below
    // can, red for 3 against blue for 5.
    EXPECT_EQ(toQColor(clLime), QColor(0, 255, 0));

    const std::pair<const char *, const char *> status[] = {
        {"1", "zeker"}, {"2", "vrij zeker"}, {"3", "zeer onzeker"}, {"4", "?"}, {"0", "?"}, {"", "?"}};
    for (const auto &[value, text] : status)
        EXPECT_EQ(statusText(QString::fromLatin1(value)), QString::fromLatin1(text)) << value;

    const std::pair<int, QColor> groups[] = {{1, QColor(255, 255, 0)}, {2, QColor(128, 0, 0)},
                                             {3, QColor(255, 0, 0)},   {4, QColor(128, 128, 128)},
                                             {5, QColor(0, 0, 255)}};
    for (const auto &[bodemtype, color] : groups)
        EXPECT_EQ(toQColor(soilGroupColor(bodemtype)), color) << bodemtype;
    // 0 and 6 lie directly beside the valid groups 1 to 5. A number outside them throws instead of
    // falling back on a colour.
    for (int outside : {0, 6, -1, 9999}) {
        try {
            soilGroupColor(outside, QStringLiteral("B27C0123"));
            ADD_FAILURE() << outside << " accepted";
        } catch (const ERangeError &e) {
            // Only the part with the number and the measuring point is compared, so the rest of
            // the message may change.
            EXPECT_TRUE(e.message().contains(QStringLiteral("Het bodemtype %1 van meetpunt 'B27C0123'").arg(outside)))
                << e.message().toStdString();
        }
    }
}

TEST(Regimes, DepthLabels)
{
    // The sign is turned on the text of the label: a level of -50 reads as a depth of 50. An empty
    // label stays empty, and "-0" loses its minus.
    const std::pair<const char *, const char *> labels[] = {
        {"-50", "50"}, {"20", "-20"}, {"0", "0"}, {"", ""}, {"-0", "0"}, {"12.5", "-12.5"}, {"-100", "100"}};
    for (const auto &[label, shown] : labels)
        EXPECT_EQ(depthLabel(QString::fromLatin1(label)), QString::fromLatin1(shown)) << label;
    EXPECT_EQ(depthLabel(-50.0), QStringLiteral("50"));
    EXPECT_EQ(depthLabel(20.0), QStringLiteral("-20"));
    // Negating 0.0 in floating point gives -0.0, which could be printed as "-0"; both zeros must
    // read "0".
    EXPECT_EQ(depthLabel(0.0), QStringLiteral("0"));
    EXPECT_EQ(depthLabel(-0.0), QStringLiteral("0"));
    EXPECT_EQ(depthLabel(-2.5), QStringLiteral("2.5"));
}

TEST(Regimes, LevelsFromBreakpointFields)
{
    EXPECT_EQ(levelFromField(QVariant()), NoLevel);
    EXPECT_EQ(levelFromField(QVariant(QMetaType(QMetaType::Int))), NoLevel); // a NULL integer
    // Blank text counts as a missing value, while text that is no number throws, as the last line
    // shows.
    EXPECT_EQ(levelFromField(QStringLiteral("")), NoLevel);
    EXPECT_EQ(levelFromField(QStringLiteral("  ")), NoLevel);
    EXPECT_EQ(levelFromField(25), -25);
    EXPECT_EQ(levelFromField(-5), 5);
    EXPECT_EQ(levelFromField(0), 0);
    EXPECT_EQ(levelFromField(QStringLiteral("40")), -40);
    // The field is rounded and not cut: 12.6 gives -13, where cutting would give -12.
    EXPECT_EQ(levelFromField(12.6), -13);
    EXPECT_THROW(levelFromField(QStringLiteral("veertig")), EConvertError);
}

TEST(Regimes, HalvingCutsTowardZero)
{
    // The sum is halved as integer division does in C++: (-60 - 25) / 2 is -85 / 2 = -42, and (-3
    // - 4) / 2 is -3.
    const std::tuple<int, int, int> cases[] = {
        {-60, -25, -42}, // -42.5: toward zero, not down to -43
        {5, -25, -10},   {-5, 25, 10},  {10, 20, 15}, {-1, 0, 0}, {1, 0, 0}, {-3, -4, -3}, {3, 4, 3}};
    for (const auto &[a, b, half] : cases)
        EXPECT_EQ(halveTowardZero(a, b), half) << a << " " << b;
}

TEST(Regimes, GvgBandLevels)
{
    constexpr int N = NoLevel;
    const int min = -150, max = 12;
    struct Case
    {
        const char *what;
        RequirementLevels in;
        RequirementLevels out;
    };
    // The order is a1, b1, opt, b2, a2. In the second case b1 = (5 - 25) / 2 = -10 and b2 = (-25 -
    // 60) / 2 = -42. In the third, the old b1 of -20 moves to b2 and a2, and b1 becomes min, -150.
    // In the fourth, the old b2 of -40 moves to a1 and b1, b2 becomes max, 12, and a2 keeps its
    // -50.
    const Case cases[] = {
        {"complete", {10, 0, -20, -40, -60}, {10, 0, -20, -40, -60}},
        {"only a1, opt and a2: b1 and b2 halfway", {5, N, -25, N, -60}, {5, -10, -25, -42, -60}},
        {"no b2 and no a2: optimal band from the old b1 to min", {-10, -20, -30, N, N}, {-10, min, -30, -20, -20}},
        {"no a1 and no b1: optimal band from the old b2 to max", {N, N, -30, -40, -50}, {-40, -40, -30, max, -50}},
        {"no b1 but a1: halfway, nothing swapped", {0, N, -30, -40, -50}, {0, -15, -30, -40, -50}},
        {"only opt", {N, N, -30, N, N}, {N, min, -30, N, N}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gvgBandLevels(c.in, min, max), c.out) << c.what;
}

TEST(Regimes, GvgBandLinesOutlineBothBandsOverTheSpring)
{
    EXPECT_TRUE(gvgBandLines(RequirementLevels{}, -100, 0).isEmpty());

    // The missing b1 and b2 are filled in as -10 and -42 before the lines are made. The a1 of 5
    // lies above the upper limit of 0 and is still drawn at 5, not clipped.
    const QList<RegimeLine> lines = gvgBandLines({5, NoLevel, -25, NoLevel, -60}, -100, 0);
    ASSERT_EQ(lines.size(), 4);
    // Two lines of three points, each an L shape, close one rectangle from day 75 to day 106: the
    // first pair between a2 and a1, the second between b2 and b1.
    const QList<QList<QPointF>> points = {
        {{75, -60}, {106, -60}, {106, 5}},
        {{75, -60}, {75, 5}, {106, 5}},
        {{75, -42}, {106, -42}, {106, -10}},
        {{75, -42}, {75, -10}, {106, -10}},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].points, points[i]) << i;
        EXPECT_EQ(lines[i].color, clGvgLine);
        EXPECT_EQ(lines[i].width, 2);
        EXPECT_EQ(lines[i].style, i < 2 ? Qt::DashLine : Qt::SolidLine) << i;
    }
}

TEST(Regimes, GlgLinesOverTheYear)
{
    EXPECT_TRUE(glgLines(RequirementLevels{}).isEmpty());
    // a1, opt, b2 given: b1 halfway; a2 missing gets no line. Order a1, a2, b1, b2.
    const QList<RegimeLine> lines = glgLines({-50, NoLevel, -80, -100, NoLevel});
    ASSERT_EQ(lines.size(), 3);
    const std::pair<double, Qt::PenStyle> expected[] = {{-50, Qt::DashLine}, {-65, Qt::SolidLine}, {-100, Qt::SolidLine}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].points, (QList<QPointF>{{0, expected[i].first}, {365, expected[i].first}})) << i;
        EXPECT_EQ(lines[i].style, expected[i].second) << i;
        EXPECT_EQ(lines[i].color, clGlgLine);
        EXPECT_EQ(toQColor(lines[i].color), QColor(147, 147, 255));
        EXPECT_EQ(lines[i].width, 2);
    }
    const RegimeLine surface = surfaceLine();
    EXPECT_EQ(surface.points, (QList<QPointF>{{0, 0}, {365, 0}}));
    EXPECT_EQ(surface.style, Qt::DotLine);
    EXPECT_EQ(surface.width, 1);
    EXPECT_EQ(surface.color, TColor(0));
}

TEST(Regimes, AxisRangeIsRoundedAndWidenedBy10)
{
    // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and the same holds below zero.
    const std::tuple<double, int> rounding[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},
                                                {-0.5, 0},  {1.4, 1},   {1.6, 2},   {-1.6, -2}, {-150, -150}};
    for (const auto &[value, rounded] : rounding)
        EXPECT_EQ(roundHalfEven(value), rounded) << value;
    EXPECT_EQ(regimeAxisRange(-150, 12), std::make_pair(-160, 22));
    // -102.5 rounds to -102 and widens to -112; 7.5 rounds to 8 and widens to 18. Widening first
    // gives the same, since adding 10 keeps even numbers even.
    EXPECT_EQ(regimeAxisRange(-102.5, 7.5), std::make_pair(-112, 18));
}
