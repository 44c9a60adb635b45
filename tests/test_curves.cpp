// The curve computations: breakpoints from database fields, the reproduction
// function, the conversion of drought-stress curves into GLG curves, the
// export values and the rating colours.

#include "TestSupport.h"

#include "common/Curves.h"
#include "common/Errors.h"
#include "common/Ratings.h"
#include "common/TypenFunctions.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double N = GeenWaarde;
using Opt = std::optional<double>;

// The forward reproduction function: drought-stress days at GLG g.
double Days(const TReproFunctie &f, double g)
{
    return f.c * std::exp(-std::exp(-f.b * (g - f.m)));
}

TReproFunctie Functie(double b, double m, double c)
{
    TReproFunctie f;
    f.b = b;
    f.m = m;
    f.c = c;
    return f;
}

TDataArray Series(double x0, double x1, double x2, double x3, double y0 = 0, double y1 = 100, double y2 = 100,
                  double y3 = 0)
{
    TDataArray d = ResetDataArray();
    d[0] = {x0, y0};
    d[1] = {x1, y1};
    d[2] = {x2, y2};
    d[3] = {x3, y3};
    return d;
}

void ExpectRows(const TDataArray &actual, const TDataArray &expected, const std::string &label)
{
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 2; ++j) {
            const double e = expected[k][j], a = actual[k][j];
            if (std::isinf(e))
                EXPECT_EQ(a, e) << label << " row " << k << " col " << j;
            else
                EXPECT_NEAR(a, e, 1e-9 * std::max(1.0, std::abs(e))) << label << " row " << k << " col " << j;
        }
}

} // namespace

TEST(Curves, ResetDataAndTheNoDataArrays)
{
    TDataArray d{};
    ResetData(d);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(d[k][0] == N && d[k][1] == N);
    EXPECT_EQ(d[4][0], 128.0);
    EXPECT_EQ(d[4][1], N);
    EXPECT_TRUE(IsResetCurve(d));

    const double inf = std::numeric_limits<double>::infinity();
    const TDataArray nul = {{{-999, 0}, {-999, 0}, {999, 0}, {999, 0}, {inf, inf}}};
    const TDataArray honderd = {{{-999, 100}, {-999, 100}, {999, 100}, {999, 100}, {inf, inf}}};
    ExpectRows(DataNul, nul, "DataNul");
    ExpectRows(DataHonderd, honderd, "DataHonderd");
}

TEST(Curves, ReproValueInvertsTheFunctionAndFailsWithMinusOne)
{
    const TReproFunctie f = Functie(0.05, 100, 40);
    for (double days : {0.5, 5.0, 10.0, 24.99, 39.9}) {
        const double g = ReproValue(f.m, f.b, f.c, days);
        EXPECT_NEAR(Days(f, g), days, 1e-9) << days;
    }
    // A hand-worked value: ln(ln 40 - ln 10) = ln(ln 4) = 0.32663426; 100 - 0.32663426 / 0.05.
    EXPECT_NEAR(ReproValue(100, 0.05, 40, 10), 93.4673148, 1e-6);

    struct Failure
    {
        double m, b, c, days;
        const char *why;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Failure &k : {Failure{100, 0.05, 40, 0, "D = 0"}, Failure{100, 0.05, 40, -3, "D < 0"},
                             Failure{100, 0.05, 40, 40, "D = c"}, Failure{100, 0.05, 40, 55, "D > c"},
                             Failure{100, 0.05, 0, 10, "c = 0"}, Failure{100, 0.05, -5, -10, "c < 0"},
                             Failure{100, 0, 40, 10, "b = 0"}, Failure{nan, 0.05, 40, 10, "m NaN"},
                             Failure{100, 0.05, 40, nan, "D NaN"}})
        EXPECT_EQ(ReproValue(k.m, k.b, k.c, k.days), -1.0) << k.why;
}

TEST(Curves, ComputeCurveCaseTable)
{
    const TReproFunctie c3 = Functie(0.05, 100, 3);
    const TReproFunctie c8 = Functie(0.05, 100, 8);
    const TReproFunctie c15 = Functie(0.05, 100, 15);
    const TReproFunctie c25 = Functie(0.05, 100, 25);
    const TReproFunctie c40 = Functie(0.05, 100, 40);
    const TReproFunctie c5 = Functie(0.05, 100, 5);
    const TReproFunctie noData; // b = m = c = 0
    auto G = [](const TReproFunctie &f, double d) { return ReproValue(f.m, f.b, f.c, d); };
    const TDataArray reset = ResetDataArray();
    const double R = double(clMaroon); // colour of a reset row 4

    struct Case
    {
        const char *name;
        TDataArray series;
        const TReproFunctie *f;
        TDataArray expected;
    };
    const TDataArray s = Series(5, 10, 20, 30);
    const TDataArray open = Series(-999, -999, 10, 40, 100, 100, 100, 0);
    const Case cases[] = {
        {"no value", Series(N, N, N, N, N, N, N, N), &c40, reset},
        {"all zero", Series(0, 0, 0, 0), &c40, reset},
        {"b = 0, all zero", Series(0, 0, 0, 0), &noData, reset},
        {"b = 0, starts at 0", Series(0, 10, 20, 30), &noData, DataNul},
        {"b = 0, starts below 0", Series(-999, -999, 10, 40), &noData, DataHonderd},
        {"b = 0, starts above 0", s, &noData, reset},
        {"no function at all", Series(0, 10, 20, 30), nullptr, DataNul},
        {"c < x0", s, &c3, reset},
        {"x0 <= c < x1", s, &c8,
         {{{G(c8, 5), 0}, {G(c8, 7.99), 60}, {999, 60}, {999, 60}, {R, N}}}},
        {"x1 <= c < x2", s, &c15, {{{G(c15, 5), 0}, {G(c15, 10), 100}, {999, 100}, {999, 100}, {R, N}}}},
        {"x2 <= c < x3", s, &c25,
         {{{G(c25, 5), 0}, {G(c25, 10), 100}, {G(c25, 20), 100}, {G(c25, 24.99), 50}, {R, N}}}},
        {"c >= x3", s, &c40, {{{G(c40, 5), 0}, {G(c40, 10), 100}, {G(c40, 20), 100}, {G(c40, 30), 0}, {R, N}}}},
        {"c = x0 (level 0)", s, &c5, {{{-1, 0}, {G(c5, 4.99), 0}, {999, 0}, {999, 0}, {R, N}}}},
        {"open lower, c = 25", open, &c25,
         {{{-999, 100}, {-999, 100}, {G(c25, 10), 100}, {G(c25, 24.99), 50}, {R, N}}}},
        {"open lower, c = 5", open, &c5, {{{-1, 100}, {-1, 100}, {999, 100}, {999, 100}, {R, N}}}},
        {"open lower, c >= x3 (a2 = c fails to -1)", open, &c40,
         {{{-999, 100}, {-999, 100}, {G(c40, 10), 100}, {-1, 0}, {R, N}}}},
        {"open upper side", Series(5, 10, 999, 999, 0, 100, 100, 100), &c40,
         {{{G(c40, 5), 0}, {G(c40, 10), 100}, {999, 100}, {999, 100}, {R, N}}}},
        {"x0 = 0 converts as 0 days", Series(0, 10, 20, 30), &c5,
         {{{-1, 0}, {G(c5, 4.99), 50}, {999, 50}, {999, 50}, {R, N}}}},
    };
    for (const Case &k : cases) {
        const TChartArray result = ComputeCurve(TChartArray{k.series}, 1, k.f);
        ASSERT_EQ(result.size(), 1u) << k.name;
        ExpectRows(result[0], k.expected, k.name);
    }
}

TEST(Curves, ComputeCurveKeepsOneEntryPerSeries)
{
    const TReproFunctie f = Functie(0.05, 100, 40);
    const TChartArray series = {Series(N, N, N, N, N, N, N, N), Series(0, 0, 0, 0), Series(5, 10, 20, 30)};
    EXPECT_EQ(ComputeCurve(series, 2, &f).size(), 2u);
    const TChartArray all = ComputeCurve(series, 3, &f);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(IsResetCurve(all[0]));
    EXPECT_TRUE(IsResetCurve(all[1]));
    EXPECT_FALSE(IsResetCurve(all[2]));
    EXPECT_TRUE(ComputeCurve(series, 0, &f).empty());
}

TEST(Curves, BreakpointsFromDatabaseFields)
{
    struct Case
    {
        const char *name;
        BreakpointFields fields;
        TDataArray expected;
    };
    const double R = double(clMaroon);
    const Opt e;
    const Case cases[] = {
        {"a1, opt, a2 only", {20, e, 40, e, 80}, {{{20, 0}, {30, 100}, {60, 100}, {80, 0}, {R, N}}}},
        {"all five", {5, 10, 15, 20, 30}, {{{5, 0}, {10, 100}, {20, 100}, {30, 0}, {R, N}}}},
        {"no value", {e, e, e, e, e}, ResetDataArray()},
        {"no a1 and no a2", {e, 10, 15, 20, e}, ResetDataArray()},
        {"open lower side", {e, e, 5, 10, 40}, {{{-999, 100}, {-999, 100}, {10, 100}, {40, 0}, {R, N}}}},
        {"open upper side", {5, 10, 15, e, e}, {{{5, 0}, {10, 100}, {999, 100}, {999, 100}, {R, N}}}},
        {"b1 without a1", {e, 10, 15, 20, 30}, {{{N, N}, {10, 100}, {20, 100}, {30, 0}, {R, N}}}},
        {"b2 without a2", {5, 10, 15, 20, e}, {{{5, 0}, {10, 100}, {20, 100}, {N, N}, {R, N}}}},
        {"empty optimum reads as 0", {20, e, e, e, 80}, {{{20, 0}, {10, 100}, {40, 100}, {80, 0}, {R, N}}}},
    };
    for (const Case &k : cases)
        ExpectRows(BreakpointsFromFields(k.fields), k.expected, k.name);
}

TEST(Curves, ExportWritesEachBreakpointIntoItsOwnField)
{
    // b2 without a2: the chart draws the missing point first (x = -9999).
    const TDataArray data = BreakpointsFromFields({5, 10, 15, 20, Opt()});
    const TDataArray drawn = DrawnOrder(data);
    EXPECT_EQ(drawn[0][0], N);
    EXPECT_EQ(drawn[1][0], 5);
    const std::array<double, 4> expected{5, 10, 20, 0};
    EXPECT_EQ(ExportBreakpoints(data), expected);
    // Open sides stay -999 and 999.
    const std::array<double, 4> open{-999, -999, 999, 999};
    const std::array<double, 4> zeros{};
    EXPECT_EQ(ExportBreakpoints(BreakpointsFromFields({Opt(), Opt(), 5, Opt(), Opt()})), zeros);
    EXPECT_EQ(ExportBreakpoints(Series(-999, -999, 999, 999)), open);
    EXPECT_EQ(ExportValue(N), 0.0);
    EXPECT_EQ(ExportValue(-999), -999.0);
    EXPECT_EQ(ExportValue(37.5), 37.5);
}

TEST(Curves, SelectorAndExportPositions)
{
    struct Case
    {
        int stored, count, selector, exported;
    };
    for (const Case &k : {Case{-1, 3, -1, 0}, Case{0, 3, 0, 1}, Case{2, 3, 2, 3}, Case{3, 3, -1, 0},
                          Case{7, 4, -1, 0}, Case{-5, 4, -1, 0}}) {
        EXPECT_EQ(SelectorPosition(k.stored, k.count), k.selector) << k.stored;
        EXPECT_EQ(ExportPosition(k.stored, k.count), k.exported) << k.stored;
    }
}

TEST(Curves, CommunityCannotOccurWhenTheSoilGivesNoLevelAboveZero)
{
    const TReproFunctie wet = Functie(0.05, 80, 3);
    const TReproFunctie dry = Functie(0.05, 100, 40);
    const TReproFunctie noData;
    const TDataArray needsStress = Series(5, 10, 20, 30);
    const TDataArray openLower = Series(-999, -999, 10, 40, 100, 100, 100, 0);
    const TDataArray startsAtZero = Series(0, 10, 20, 30);
    struct Case
    {
        const char *name;
        TDataArray series;
        const TReproFunctie *f;
        bool cannot;
    };
    for (const Case &k : {Case{"soil never reaches a1", needsStress, &wet, true},
                          Case{"soil reaches the optimum", needsStress, &dry, false},
                          Case{"no data, starts at 0 (0 % everywhere)", startsAtZero, &noData, true},
                          Case{"no data, starts above 0", needsStress, &noData, true},
                          Case{"no data, open lower side (100 %)", openLower, &noData, false},
                          Case{"open lower side on a wet soil", openLower, &wet, false},
                          Case{"requirement without value", Series(N, N, N, N, N, N, N, N), &wet, false},
                          Case{"four zeros", Series(0, 0, 0, 0), &wet, false}}) {
        const TDataArray converted = ConvertDroogtestress(k.series, k.f);
        EXPECT_EQ(KanNietVoorkomen(k.series, converted), k.cannot) << k.name;
    }
}

TEST(Curves, SoilLimitCurves)
{
    const TDataArray base = Series(12, 30, 999, 999, 0, 100, 100, 100);
    const TDataArray buf = GrondwateraanvoerCurve(base, 40, 80);
    EXPECT_EQ(buf[0][0], 12);
    EXPECT_EQ(buf[1][0], 30);
    EXPECT_TRUE(buf[2][0] == 40 && buf[2][1] == 100);
    EXPECT_TRUE(buf[3][0] == 80 && buf[3][1] == 0);
    const TDataArray veen = VeenafbraakCurve(base, 50, 90);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(veen[k][0] == 50 && veen[k][1] == 100) << k;
    EXPECT_TRUE(veen[3][0] == 90 && veen[3][1] == 0);
}

TEST(Curves, ListLookups)
{
    TSyntaxonList syntaxons;
    syntaxons.Add(std::make_unique<TSyntaxon>(QStringLiteral("16AA01")));
    syntaxons.Add(std::make_unique<TSyntaxon>(QStringLiteral("16AB01X8"), true, false));
    EXPECT_EQ(FindSyntaxon(syntaxons, QStringLiteral("16AA01"))->Code, QStringLiteral("16AA01"));
    EXPECT_TRUE(FindSyntaxon(syntaxons, QStringLiteral("16AB01X"))->BepalingGLGBuf);
    try {
        FindSyntaxon(syntaxons, QStringLiteral("16AB01X8"));
        FAIL() << "a code of eight characters is not in the list";
    } catch (const EAssertionFailed &e) {
        EXPECT_EQ(e.message(), QStringLiteral("16AB01X8 komt niet voor in de lijst (Frames/FunctionsFrame, line 155)"));
    }
    EXPECT_THROW(FindSyntaxon(syntaxons, QStringLiteral("16aa01")), EAssertionFailed);

    TReproFunctieList functies;
    functies.Add()->ID = 4;
    functies.Add()->ID = 7;
    EXPECT_EQ(FindReprofunctie(functies, 7), functies[1]);
    EXPECT_EQ(FindReprofunctie(functies, 5), nullptr);
    TBodemList bodems;
    bodems.Add()->ID = QStringLiteral("Z1");
    EXPECT_EQ(FindBodem(bodems, QStringLiteral("Z1")), bodems[0]);
    EXPECT_EQ(FindBodem(bodems, QStringLiteral("z1")), nullptr);
}

TEST(Curves, CapitaliseFirstLetterAToZOnly)
{
    EXPECT_EQ(CapitaliseFirst(QStringLiteral("zandgrond")), QStringLiteral("Zandgrond"));
    EXPECT_EQ(CapitaliseFirst(QStringLiteral("Veen")), QStringLiteral("Veen"));
    EXPECT_EQ(CapitaliseFirst(QStringLiteral("1 klei")), QStringLiteral("1 klei"));
    EXPECT_EQ(CapitaliseFirst(QStringLiteral("éénmalig")), QStringLiteral("éénmalig"));
    EXPECT_EQ(CapitaliseFirst(QString()), QString());
}

TEST(Curves, RatingLooks)
{
    const auto two = RatingLookOf(QStringLiteral("2"));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->brush, 0x004080FFu);
    EXPECT_FALSE(two->gradient);
    EXPECT_EQ(two->font, clZwart);
    const auto one = RatingLookOf(QStringLiteral("1"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->brush, 0x0091B5FFu);
    const auto top = RatingLookOf(QStringLiteral("2a"));
    ASSERT_TRUE(top && top->gradient);
    EXPECT_EQ(top->gradientFrom, 0x004080FFu);
    EXPECT_EQ(top->gradientTo, 0x00FFFFFFu);
    const auto sub = RatingLookOf(QStringLiteral("2b"));
    ASSERT_TRUE(sub && sub->gradient);
    EXPECT_EQ(sub->gradientFrom, 0x00FFFFFFu);
    EXPECT_EQ(sub->gradientTo, 0x004080FFu);
    for (const char *other : {"1a", "0", "", "3", "2 "})
        EXPECT_FALSE(RatingLookOf(QString::fromLatin1(other))) << other;
}

TEST(Curves, ExportIntegerRoundsHalvesToEvenAndGivesZeroWhereNoIntegerFits)
{
    struct Case
    {
        double x;
        qint32 expected;
    } cases[] = {
        {2.5, 2},          {3.5, 4},           {-2.5, -2},         {-3.5, -4},          {0.49, 0},
        {-0.5, 0},         {37.6, 38},         {-999, -999},       {999, 999},          {-9999, 0},
        {-9999.4, -9999},  {2147483647.0, 2147483647},             {-2147483648.0, -2147483647 - 1},
        {2147483648.0, 0}, {-2147483649.0, 0}, {1e300, 0},         {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), 0},              {-std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExportInteger(c.x), c.expected) << c.x;
}

TEST(Curves, RatingsReadAsNumbersAndPaintedByTheirNumber)
{
    struct Case
    {
        const char *text;
        std::optional<double> number;
        TColor brush;
        bool gradient;
        TColor from, to;
    } cases[] = {
        {"2", 2.0, clOptimaal, false, clWhite, clWhite},
        {"1.50", 1.5, clOptimaal, false, clWhite, clWhite},
        {"1", 1.0, clSuboptimaal, false, clWhite, clWhite},
        {"0.75", 0.75, clSuboptimaal, false, clWhite, clWhite},
        {" 0.5", 0.5, clSuboptimaal, false, clWhite, clWhite},
        {"0.40", 0.4, clWhite, false, clWhite, clWhite},
        {"2a", 1.5, clWhite, true, clOptimaal, clWhite},
        {"1a", 0.5, clWhite, true, clOptimaal, clWhite},
        {"2b", 1.5, clWhite, true, clWhite, clOptimaal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RatingNumber(QString::fromUtf8(c.text)), c.number);
        const auto look = TypenRatingLook(QString::fromUtf8(c.text));
        ASSERT_TRUE(look);
        EXPECT_EQ(look->gradient, c.gradient);
        if (c.gradient) {
            EXPECT_EQ(look->gradientFrom, c.from);
            EXPECT_EQ(look->gradientTo, c.to);
        } else {
            EXPECT_EQ(look->brush, c.brush);
        }
        EXPECT_EQ(look->font, clZwart);
    }
    // Nothing to paint in an empty cell; a text that is no rating cannot be
    // read and is painted white with black text, so that it stands out.
    EXPECT_FALSE(RatingNumber(QString()));
    EXPECT_FALSE(TypenRatingLook(QString()));
    EXPECT_THROW(RatingNumber(QStringLiteral("1b")), EConvertError);
    EXPECT_THROW(RatingNumber(QStringLiteral("1,5")), EConvertError);
    const auto bad = TypenRatingLook(QStringLiteral("1b"));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->brush, clWhite);
    EXPECT_EQ(bad->font, TColor(0x00000000)); // black
}
