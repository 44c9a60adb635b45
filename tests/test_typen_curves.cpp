// The curves of a target type: member curves from the requirement fields,
// their combination by weight into the type's GVG, GLG and drought-stress
// curves, the conversion to GLG limits for a soil unit with its dashed limits,
// the dBase values, and the reader of the members' fields.

#include "TestSupport.h"
#include "TypenFixture.h"

#include "common/TypenCurves.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/PlantengemeenschappenData.h"
#include "datamodules/TypenCurvesData.h"

#include <QDir>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr double N = GeenWaarde;
using Opt = std::optional<double>;
constexpr Omgrenzing Buiten = Omgrenzing::Buitengrenzen;
constexpr Omgrenzing Gem = Omgrenzing::Gemiddelden;

using typenfixture::F;
const BreakpointFields Leeg{};

// A curve with its four breakpoints (x, y) in order; row 4 reset.
TDataArray C(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
{
    TDataArray d = ResetDataArray();
    d[0] = {x0, y0};
    d[1] = {x1, y1};
    d[2] = {x2, y2};
    d[3] = {x3, y3};
    return d;
}
// A member curve 0 % at a1 and a2, 100 % at b1 and b2.
TDataArray K(double a1, double b1, double b2, double a2)
{
    return C(a1, a1 == OpenOnder ? 100 : 0, b1, 100, b2, 100, a2, a2 == OpenBoven ? 100 : 0);
}
const TDataArray Geen = ResetDataArray();

void ExpectCurve(const TDataArray &actual, const TDataArray &expected, const std::string &label, bool row4 = false)
{
    for (int k = 0; k < (row4 ? 5 : 4); ++k)
        for (int j = 0; j < 2; ++j)
            EXPECT_NEAR(actual[k][j], expected[k][j], 1e-9) << label << " row " << k << " col " << j;
}

using typenfixture::Lid;

} // namespace

// ---------------------------------------------------------------- member curves

TEST(TypenCurves, MemberCurvesFollowTheFieldRulesInTheOrderA1B1B2A2)
{
    struct Case
    {
        const char *what;
        BreakpointFields velden;
        TDataArray expected;
    } cases[] = {
        // a1 and b1 empty: open lower side at 100 %; b2 and a2 as given.
        {"open lower side", F({}, {}, {}, 60, 80), K(OpenOnder, OpenOnder, 60, 80)},
        // b1 := (a1 + opt) / 2 = (20 + 40) / 2 = 30; b2 := (opt + a2) / 2 = (40 + 80) / 2 = 60.
        {"b1 and b2 from the optimum", F(20, {}, 40, {}, 80), K(20, 30, 60, 80)},
        // a1 and a2 both empty: no curve at all, whatever opt holds.
        {"all five empty", Leeg, Geen},
        {"only the optimum", F({}, 10, 40, 50, {}), Geen},
        // a1 empty, b1 given: row 0 keeps no value, row 1 is b1.
        {"a1 missing, b1 set", F({}, 30, {}, 50, 70), C(N, N, 30, 100, 50, 100, 70, 0)},
        // b2 given, a2 empty: row 3 keeps no value.
        {"a2 missing, b2 set", F(10, 20, {}, 50, {}), C(10, 0, 20, 100, 50, 100, N, N)},
        // b2 and a2 empty: open upper side at 100 %.
        {"open upper side", F(10, 20, {}, {}, {}), K(10, 20, OpenBoven, OpenBoven)},
        // 0 is an ordinary value; an empty opt counts as 0: b2 := (0 + 40) / 2 = 20.
        {"zeros are values", F(0, 0, {}, {}, 40), K(0, 0, 20, 40)},
        // b1 right of b2 stays where the fields put it (no sorting by x).
        {"b1 right of b2", F(10, 60, {}, 40, 80), K(10, 60, 40, 80)},
    };
    for (const Case &c : cases) {
        const TDataArray curve = LidCurve(c.velden, 0x00123456, 7);
        ExpectCurve(curve, c.expected, c.what);
        EXPECT_EQ(curve[4][0], double(0x00123456)) << c.what;
        EXPECT_EQ(curve[4][1], 7.0) << c.what;
    }
    EXPECT_EQ(LedenLijndikte(1), 3);
    EXPECT_EQ(LedenLijndikte(2), 2);
    EXPECT_EQ(LedenLijndikte(9), 2);
}

// ---------------------------------------------------------------- combination of one curve (GVG)

TEST(TypenCurves, CombineGVGByWeightsAndTheSideDecision)
{
    struct Case
    {
        const char *what;
        std::vector<TDataArray> leden;
        std::vector<double> gewichten;
        Omgrenzing regel;
        TDataArray expected;
    } cases[] = {
        // Lower: a1 = min(10, 30) = 10; b1 = (5·20 + 5·40) / 10 = 30. Upper: b2 = (5·50 + 5·60) / 10 = 55,
        // a2 = max(70, 90) = 90.
        {"weights 5 and 5, Gemiddelden", {K(10, 20, 50, 70), K(30, 40, 60, 90)}, {5, 5}, Gem, K(10, 30, 55, 90)},
        // b1 = min(20, 40) = 20; b2 = max(50, 60) = 60.
        {"weights 5 and 5, Buitengrenzen", {K(10, 20, 50, 70), K(30, 40, 60, 90)}, {5, 5}, Buiten, K(10, 20, 60, 90)},
        // Lower: closed 7, open 3: 7 / 10 = 0.7 > 0.67, closed; a1 = 10 (the open -999 does not count),
        // b1 = 7·20 / 7 = 20. Upper closed by all: b2 = (7·50 + 3·50) / 10 = 50, a2 = 60.
        {"closed 7 of 10 closes", {K(10, 20, 50, 60), K(OpenOnder, OpenOnder, 50, 60)}, {7, 3}, Gem,
         K(10, 20, 50, 60)},
        // Closed 6, open 3: 6 / 9 = 0.667 <= 0.67, open.
        {"closed 6 of 9 stays open", {K(10, 20, 50, 60), K(OpenOnder, OpenOnder, 50, 60)}, {6, 3}, Gem,
         K(OpenOnder, OpenOnder, 50, 60)},
        // Upper: open 3, closed 6: open; lower closed by all: b1 = (6·20 + 3·20) / 9 = 20.
        {"upper side open", {K(10, 20, 50, 60), K(10, 20, OpenBoven, OpenBoven)}, {6, 3}, Gem,
         K(10, 20, OpenBoven, OpenBoven)},
        // Every weight closed: open weight 0 gives a closed side.
        {"no open weight", {K(10, 20, 50, 60)}, {1}, Buiten, K(10, 20, 50, 60)},
        // a1 missing on both: the side counts as closed (x0 is not -999) but a1 stays unset at 0 %;
        // b1 = (5·30 + 5·40) / 10 = 35, b2 = (5·50 + 5·60) / 10 = 55, a2 = max(70, 80) = 80.
        {"a1 missing, b1 set", {C(N, N, 30, 100, 50, 100, 70, 0), C(N, N, 40, 100, 60, 100, 80, 0)}, {5, 5}, Gem,
         C(N, 0, 35, 100, 55, 100, 80, 0)},
        // 0 is a value, not "unset": a1 = min(0, 5) = 0, b1 = min(10, 15) = 10.
        {"zero is a value", {K(0, 10, 20, 30), K(5, 15, 25, 35)}, {1, 1}, Buiten, K(0, 10, 25, 35)},
        // Above the surface: b2 = max(0, -3) = 0, a2 = max(0, -5) = 0; a1 = min(-30, -25), b1 = min(-20, -15).
        {"zero is a value above", {K(-30, -20, 0, 0), K(-25, -15, -3, -5)}, {1, 1}, Buiten, K(-30, -20, 0, 0)},
        // Lower: closed 10, b1 = (1·300 + 9·20) / 10 = 48; upper: open 1, closed 9 (0.9): closed,
        // b2 = 9·30 / 9 = 30: b1 lies right of b2 and stays there.
        {"b1 right of b2 kept", {K(0, 300, OpenBoven, OpenBoven), K(0, 20, 30, 40)}, {1, 9}, Gem,
         K(0, 48, 30, 40)},
        // A member without value is skipped; the other decides alone.
        {"member without value skipped", {Geen, K(10, 20, 50, 60)}, {5, 1}, Gem, K(10, 20, 50, 60)},
        // No member contributes a side: both sides without value, no division by a zero weight.
        {"no member contributes", {Geen, Geen}, {5, 5}, Gem, Geen},
        {"no members", {}, {}, Gem, Geen},
    };
    for (const Case &c : cases) {
        const TDataArray combined = CombineGVG(c.leden, c.gewichten, c.regel);
        ExpectCurve(combined, c.expected, c.what);
        EXPECT_EQ(combined[4][0], 128.0) << c.what;
        EXPECT_EQ(combined[4][1], N) << c.what;
    }
}

TEST(TypenCurves, SideDecisionAndAccumulation)
{
    // The threshold and the side without weight.
    EXPECT_EQ(ZijdeBeslissing(3, 7), Zijde::Gesloten);
    EXPECT_EQ(ZijdeBeslissing(3, 6), Zijde::Open);
    EXPECT_EQ(ZijdeBeslissing(33, 67), Zijde::Open); // exactly 0.67 stays open
    EXPECT_EQ(ZijdeBeslissing(0, 5), Zijde::Gesloten);
    EXPECT_EQ(ZijdeBeslissing(5, 0), Zijde::Open);
    EXPECT_EQ(ZijdeBeslissing(0, 0), Zijde::GeenWaarde);

    // The weights of the sides and the empty curves.
    TDataArray c = ResetDataArray();
    ZijdeGewichten z;
    EXPECT_FALSE(AccumulateBreakpoints(K(OpenOnder, OpenOnder, 50, 60), 3, c, z, Gem));
    EXPECT_FALSE(AccumulateBreakpoints(K(10, 20, OpenBoven, OpenBoven), 2, c, z, Gem));
    EXPECT_TRUE(AccumulateBreakpoints(C(0, 0, 0, 0, 0, 0, 0, 0), 4, c, z, Gem)); // points 1 and 2 at 0 %
    EXPECT_TRUE(AccumulateBreakpoints(Geen, 4, c, z, Gem));                      // no value at all
    EXPECT_EQ(z.openOnder, 3);
    EXPECT_EQ(z.geslotenOnder, 2);
    EXPECT_EQ(z.openBoven, 2);
    EXPECT_EQ(z.geslotenBoven, 3);
    // Sums of weight × value under the mean rule: b1 2·20, b2 3·50.
    ExpectCurve(c, C(10, N, 40, N, 150, N, 60, N), "running sums");

    // Only the present sides count: the lower side at 0 % takes no part.
    TDataArray d = ResetDataArray();
    ZijdeGewichten zd;
    EXPECT_FALSE(AccumulateBreakpoints(C(0, 0, 0, 0, 30, 100, 60, 0), 1, d, zd, Buiten));
    EXPECT_EQ(zd.openOnder + zd.geslotenOnder, 0);
    EXPECT_EQ(zd.geslotenBoven, 1);
    ExpectCurve(d, C(N, N, N, N, 30, N, 60, N), "upper side only");
}

// ---------------------------------------------------------------- GLG and drought stress

TEST(TypenCurves, CombineGLGDroogtestressSplitsTheFlanks)
{
    struct Case
    {
        const char *what;
        std::vector<TDataArray> glg, ds;
        std::vector<double> w;
        Omgrenzing regel;
        TDataArray expectedGLG, expectedDS;
    } cases[] = {
        // GLG closed on both sides: both sides of the drought-stress curve go to (0, 0), which leaves it
        // empty; the type's GLG curve is the member's, drought stress has no member and no curve.
        {"GLG closed on both sides", {K(10, 20, 40, 50)}, {K(0, 5, 30, 60)}, {1}, Gem, K(10, 20, 40, 50), Geen},
        // GLG closed below, open above; drought stress open below, closed above (weights 2 and 3).
        // Lower: GLG keeps it (x0 > -999), drought stress loses it; upper: GLG is open (999), drought
        // stress closed, so GLG loses it. GLG: a1 = min(10, 14) = 10, b1 = (2·20 + 3·30) / 5 = 26;
        // drought stress: b2 = (2·30 + 3·40) / 5 = 36, a2 = max(60, 80) = 80. The pair: lower closed
        // only in GLG (5 > 0), upper only in drought stress (0 is not > 5).
        {"closed below, open above",
         {K(10, 20, OpenBoven, OpenBoven), K(14, 30, OpenBoven, OpenBoven)},
         {K(OpenOnder, OpenOnder, 30, 60), K(OpenOnder, OpenOnder, 40, 80)},
         {2, 3},
         Gem,
         K(10, 26, OpenBoven, OpenBoven),
         K(OpenOnder, OpenOnder, 36, 80)},
        // Member A (w 1): GLG closed below (10, 20), drought stress closed above (30, 60). Member B (w 1):
        // GLG open below, closed above (40, 50); drought stress closed below (5, 15), open above; the flank
        // step gives B's lower side to drought stress and its upper side to GLG. Lower: GLG 1, drought
        // stress 1: equal, drought stress takes it (5, 15). Upper: GLG 1 (B), drought stress 1 (A): drought
        // stress (30, 60). GLG is left open on both sides: no curve.
        {"equal weights go to drought stress",
         {K(10, 20, OpenBoven, OpenBoven), K(OpenOnder, OpenOnder, 40, 50)},
         {K(OpenOnder, OpenOnder, 30, 60), K(5, 15, OpenBoven, OpenBoven)},
         {1, 1},
         Gem,
         Geen,
         K(5, 15, 30, 60)},
        // The same with A weighing 2: lower GLG 2 > 1, GLG (10, 20); upper GLG 1, drought stress 2:
        // drought stress (30, 60).
        {"the heavier side wins",
         {K(10, 20, OpenBoven, OpenBoven), K(OpenOnder, OpenOnder, 40, 50)},
         {K(OpenOnder, OpenOnder, 30, 60), K(5, 15, OpenBoven, OpenBoven)},
         {2, 1},
         Gem,
         K(10, 20, OpenBoven, OpenBoven),
         K(OpenOnder, OpenOnder, 30, 60)},
        // Both open below: the lower side stays in both (open 2, closed 0: open); upper GLG closed, so
        // drought stress loses its upper side. Drought stress is then open on both sides: no curve.
        {"a side neither closes",
         {K(OpenOnder, OpenOnder, 40, 50)},
         {K(OpenOnder, OpenOnder, 20, 30)},
         {1},
         Buiten,
         K(OpenOnder, OpenOnder, 40, 50),
         Geen},
        // For the flank step a side is closed only when x0 > -999: a GLG curve without a1 (x0 = -9999)
        // gives the lower side to drought stress (10, 20), which then closes it in the pair (1 > 0);
        // GLG keeps its upper side (a2 = 50 < 999).
        {"GLG without a1 is not closed for the flanks",
         {C(N, N, 30, 100, 40, 100, 50, 0)},
         {K(10, 20, 60, 70)},
         {1},
         Buiten,
         C(OpenOnder, 100, OpenOnder, 100, 40, 100, 50, 0),
         K(10, 20, OpenBoven, OpenBoven)},
        // A member whose curves have no value takes no part: no weight on any side, both curves without
        // value (no division by a zero weight), and it does not count as a member with a curve.
        {"curves without value", {Geen}, {Geen}, {4}, Gem, Geen, Geen},
        // Unset breakpoints get 0 %: GLG closed above with a2 missing (b2 = 40): row 3 (-9999, 0).
        {"unset breakpoint at 0 %",
         {C(10, 0, 20, 100, 40, 100, N, N)},
         {K(OpenOnder, OpenOnder, 5, 9)},
         {1},
         Buiten,
         C(10, 0, 20, 100, 40, 100, N, 0),
         Geen},
    };
    for (const Case &c : cases) {
        const std::vector<TDataArray> glg = c.glg, ds = c.ds;
        const GLGDroogtestress paar = CombineGLGDroogtestress(c.glg, c.ds, c.w, c.regel);
        ExpectCurve(paar.glg, c.expectedGLG, std::string(c.what) + " GLG");
        ExpectCurve(paar.droogtestress, c.expectedDS, std::string(c.what) + " drought stress");
        for (std::size_t i = 0; i < glg.size(); ++i) {
            ExpectCurve(c.glg[i], glg[i], std::string(c.what) + " member GLG unchanged", true);
            ExpectCurve(c.ds[i], ds[i], std::string(c.what) + " member drought stress unchanged", true);
        }
    }
}

// ---------------------------------------------------------------- the whole type

TEST(TypenCurves, TypeCurvesKeepMembersInPlaceAndCombineThem)
{
    // Member order is the order given, not the order of the codes; the member without values keeps its
    // place and takes no part: GVG b1 = (5·20 + 5·40) / 10 = 30 (were its weight counted, 300 / 15 = 20).
    const std::vector<TypeLid> leden{
        Lid("16BB01", 5, F(10, 20, {}, 30, 40), F(10, 20, {}, {}, {}), F({}, {}, {}, 30, 60), 0x000000FF),
        Lid("09AA01", 5, Leeg, Leeg, Leeg, 0x0000FF00),
        Lid("16AA01", 5, F(30, 40, {}, 50, 60), F(14, 30, {}, {}, {}), F({}, {}, {}, 40, 80), 0x00FF0000),
        Lid("16AB01", 0, F(-100, -90, {}, -80, -70), Leeg, Leeg), // weight 0: not a member curve
    };
    const TypenCurven t = BerekenTypenCurven(leden, Gem);
    EXPECT_EQ(t.status, TypenCurvenStatus::Berekend);
    EXPECT_EQ(t.stap, TypenStap::Klaar);
    ASSERT_EQ(t.leden.size(), 3u);
    EXPECT_EQ(t.leden[0].code, "16BB01");
    EXPECT_EQ(t.leden[1].code, "09AA01");
    EXPECT_EQ(t.leden[2].code, "16AA01");
    EXPECT_EQ(t.leden[2].kleur, 0x00FF0000u);
    ExpectCurve(t.leden[1].gvg, Geen, "empty member");
    // The member curves stay as read: the flank step works on copies.
    ExpectCurve(t.leden[0].droogtestress, K(OpenOnder, OpenOnder, 30, 60), "member drought stress");
    ExpectCurve(t.leden[0].glg, K(10, 20, OpenBoven, OpenBoven), "member GLG");
    EXPECT_EQ(t.leden[0].glg[4][0], double(0x000000FF));
    EXPECT_EQ(t.leden[0].glg[4][1], 5.0);

    ExpectCurve(t.gvg, K(10, 30, 40, 60), "GVG"); // b2 = (5·30 + 5·50) / 10 = 40, a2 = 60
    // GLG: a1 = 10, b1 = (5·20 + 5·30) / 10 = 25; drought stress: b2 = (5·30 + 5·40) / 10 = 35, a2 = 80.
    ExpectCurve(t.glg, K(10, 25, OpenBoven, OpenBoven), "GLG");
    ExpectCurve(t.droogtestress, K(OpenOnder, OpenOnder, 35, 80), "drought stress");
    EXPECT_FALSE(t.metBodem);
    EXPECT_TRUE(t.omgerekend.empty());
    EXPECT_TRUE(t.stippellijnen.empty());
    EXPECT_TRUE(IsResetCurve(t.omgerekendGecombineerd));

    const TypenExportWaarden e = ExportWaarden(t);
    ASSERT_TRUE(e.gvg && e.glg && e.droogtestress);
    EXPECT_EQ(*e.gvg, (std::array<int, 4>{10, 30, 40, 60}));
    EXPECT_EQ(*e.glg, (std::array<int, 4>{10, 25, 999, 999}));
    EXPECT_EQ(*e.droogtestress, (std::array<int, 4>{-999, -999, 35, 80}));
    EXPECT_FALSE(e.glgDroogtestress); // no soil unit chosen: blank

    // "Buitengrenzen": GVG b1 = min(20, 40) = 20, b2 = max(30, 50) = 50.
    ExpectCurve(BerekenTypenCurven(leden, Buiten).gvg, K(10, 20, 50, 60), "GVG Buitengrenzen");
}

TEST(TypenCurves, TypesWithoutCurves)
{
    // Without members nothing is built and the record keeps its breakpoint fields blank.
    const TypenCurven leeg = BerekenTypenCurven({}, Gem);
    EXPECT_EQ(leeg.status, TypenCurvenStatus::GeenLeden);
    const TypenExportWaarden e0 = ExportWaarden(leeg);
    EXPECT_FALSE(e0.gvg || e0.glg || e0.droogtestress || e0.glgDroogtestress);

    // Members of weight 0 only, or without requirements: no curves, every breakpoint 0 (no value).
    TypeLid zonderRij;
    zonderRij.code = "99ZZ99";
    zonderRij.weegwaarde = 5;
    TBodem bodem;
    bodem.ID = "b1";
    for (const std::vector<TypeLid> &leden :
         {std::vector<TypeLid>{Lid("16AA01", 0, F(10, 20, {}, 30, 40), Leeg, Leeg)}, std::vector<TypeLid>{zonderRij}}) {
        const TypenCurven t = BerekenTypenCurven(leden, Gem, Bodemkeuze{&bodem, "Eelde"});
        EXPECT_EQ(t.status, TypenCurvenStatus::GeenGewogenLeden);
        EXPECT_TRUE(t.leden.empty());
        EXPECT_TRUE(IsResetCurve(t.gvg) && IsResetCurve(t.glg) && IsResetCurve(t.droogtestress));
        EXPECT_TRUE(IsResetCurve(t.omgerekendGecombineerd));
        const TypenExportWaarden e = ExportWaarden(t);
        const std::array<int, 4> nul{0, 0, 0, 0};
        ASSERT_TRUE(e.gvg && e.glg && e.droogtestress && e.glgDroogtestress);
        EXPECT_EQ(*e.gvg, nul);
        EXPECT_EQ(*e.glg, nul);
        EXPECT_EQ(*e.droogtestress, nul);
        EXPECT_EQ(*e.glgDroogtestress, nul);
    }

    // Weighted members whose requirements are all empty: every combined curve without value.
    const TypenCurven zonder = BerekenTypenCurven({Lid("16AA01", 3, Leeg, Leeg, Leeg)}, Gem);
    EXPECT_EQ(zonder.status, TypenCurvenStatus::Berekend);
    EXPECT_TRUE(IsResetCurve(zonder.gvg) && IsResetCurve(zonder.glg) && IsResetCurve(zonder.droogtestress));
}

TEST(TypenCurves, AFailedStepLeavesItsChartsAndTheLaterOnesEmpty)
{
    std::vector<TypeLid> leden{Lid("16AA01", 5, F(10, 20, {}, 30, 40), F(10, 20, {}, {}, {}), F({}, {}, {}, 30, 60)),
                               Lid("16BB01", 5, F(30, 40, {}, 50, 60), Leeg, Leeg)};
    leden[1].vereisten->glg.fout = "Het veld glg_b1 van plantengemeenschap 16BB01 bevat geen geldig getal: x";
    TBodem bodem;
    bodem.GLGbuf_b2 = 50;
    bodem.GLGbuf_a2 = 80;
    leden[0].bepalingGLGBuf = true;
    const TypenCurven t = BerekenTypenCurven(leden, Gem, Bodemkeuze{&bodem, "Eelde"});
    EXPECT_EQ(t.status, TypenCurvenStatus::Mislukt);
    EXPECT_EQ(t.fout, leden[1].vereisten->glg.fout);
    EXPECT_EQ(t.stap, TypenStap::LedenGLG);
    EXPECT_TRUE(t.Gebouwd(TypenStap::LedenGVG));
    EXPECT_FALSE(t.Gebouwd(TypenStap::LedenGLG));
    EXPECT_FALSE(t.Gebouwd(TypenStap::CombinatieGVG));
    // The member GVG chart was built for this type; nothing after it carries a value.
    ASSERT_EQ(t.leden.size(), 2u);
    ExpectCurve(t.leden[1].gvg, K(30, 40, 50, 60), "member GVG");
    ExpectCurve(t.leden[0].glg, Geen, "member GLG not built");
    EXPECT_TRUE(IsResetCurve(t.gvg) && IsResetCurve(t.glg) && IsResetCurve(t.droogtestress));
    EXPECT_TRUE(t.omgerekend.empty());
    EXPECT_TRUE(t.stippellijnen.empty());
    EXPECT_FALSE(t.stippellijnGecombineerd);
    const TypenExportWaarden e = ExportWaarden(t);
    EXPECT_FALSE(e.gvg || e.glg || e.droogtestress || e.glgDroogtestress);
}

// A sand soil with a reproduction function (b = 0.05, m = 60, c = 40) and a
// GLG limit for groundwater supply from 120 (100 %) to 160 cm (0 %).
struct Zand
{
    TReproFunctie functie;
    TBodem bodem;

    Zand()
    {
        functie.b = 0.05;
        functie.m = 60;
        functie.c = 40;
        bodem.ID = "zand";
        bodem.Naam = "Zand";
        bodem.Reprofunctie = &functie;
        bodem.GLGbuf_b2 = 120;
        bodem.GLGbuf_a2 = 160;
    }
    Zand(const Zand &) = delete;
    Zand &operator=(const Zand &) = delete;
};

TEST(TypenCurves, SoilDependentCurvesAndDashedLimits)
{
    Zand zand;
    TBodem &bodem = zand.bodem;
    bodem.GLGmin_b2 = 90;
    bodem.GLGmin_a2 = 130;

    const std::vector<TypeLid> leden{
        Lid("16AA01", 5, Leeg, Leeg, F(0, 5, {}, 15, 30), 0x000000FF),                  // no limits
        Lid("16BB01", 3, Leeg, Leeg, F(5, 10, {}, 20, 35), 0x0000FF00, false, true),    // peat only
        Lid("16BC01", 2, Leeg, Leeg, F({}, {}, {}, 10, 20), 0x00FF0000, true, true), // both
    };
    const TypenCurven t = BerekenTypenCurven(leden, Gem, Bodemkeuze{&bodem, "Vlissingen"});
    ASSERT_EQ(t.status, TypenCurvenStatus::Berekend);
    EXPECT_TRUE(t.metBodem);
    EXPECT_EQ(t.bodemID, "zand");
    EXPECT_EQ(t.bodemNaam, "Zand");
    EXPECT_EQ(t.weerstation, "Vlissingen");

    // Every member's drought-stress curve converted, as read (before the flank
    // step). With c = 40 beyond every member's last breakpoint each number of
    // days D converts on its own to the groundwater level
    // G(D) = m - ln(ln c - ln D) / b = 60 - 20 ln(ln 40 - ln D), worked out:
    //   G(5) = 45.358013, G(10) = 53.467315, G(15) = 60.387138,
    //   G(20) = 67.330258, G(30) = 84.917986, G(35) = 100.268374,
    // 0 days gives -1 (just above the surface) and an open side stays open.
    const auto G = [](double days) { return 60.0 - 20.0 * std::log(std::log(40.0) - std::log(days)); };
    ASSERT_EQ(t.omgerekend.size(), 3u);
    ExpectCurve(t.omgerekend[0], C(-1, 0, 45.35801263827109, 100, 60.387137771609645, 100, 84.91798647414477, 0),
                "converted member 16AA01");
    ExpectCurve(t.omgerekend[1],
                C(45.35801263827109, 0, 53.46731480043439, 100, 67.33025841163328, 100, 100.26837356079893, 0),
                "converted member 16BB01");
    ExpectCurve(t.omgerekend[2], C(OpenOnder, 100, OpenOnder, 100, 53.46731480043439, 100, 67.33025841163328, 0),
                "converted member 16BC01");
    // The type's curve the same way, breakpoint by breakpoint.
    TDataArray typeConverted = t.droogtestress;
    for (auto &point : typeConverted)
        if (point[0] != OpenOnder && point[0] != GeenWaarde)
            point[0] = point[0] == 0 ? -1.0 : G(point[0]);
    ASSERT_LT(t.droogtestress[3][0], 40.0) << "the type's curve must end before c for this reckoning";
    ExpectCurve(t.omgerekendGecombineerd, typeConverted, "converted type");

    // The limits in drawing order: member 1 green, member 2 red then green; each keeps rows 0 and 1 of
    // the member's converted curve and ends at the soil's limit.
    ASSERT_EQ(t.stippellijnen.size(), 3u);
    const struct
    {
        int lid;
        TColor kleur;
        int b2, a2;
    } verwacht[] = {{1, clVeenafbraak, 90, 130}, {2, clGrondwateraanvoer, 120, 160}, {2, clVeenafbraak, 90, 130}};
    for (int k = 0; k < 3; ++k) {
        const Stippellijn &s = t.stippellijnen[std::size_t(k)];
        const TDataArray &basis = t.omgerekend[std::size_t(verwacht[k].lid)];
        EXPECT_EQ(s.lid, verwacht[k].lid);
        EXPECT_EQ(s.kleur, verwacht[k].kleur);
        ExpectCurve(s.curve, C(basis[0][0], basis[0][1], basis[1][0], basis[1][1], verwacht[k].b2, 100, verwacht[k].a2, 0),
                    "dashed limit " + std::to_string(k));
    }
    // The combined chart carries the first dashed line over.
    ASSERT_TRUE(t.stippellijnGecombineerd);
    EXPECT_EQ(t.stippellijnGecombineerd->kleur, clVeenafbraak);
    ExpectCurve(t.stippellijnGecombineerd->curve, t.stippellijnen[0].curve, "carried limit");
    const TypenExportWaarden e = ExportWaarden(t);
    ASSERT_TRUE(e.glgDroogtestress);
    // The export takes the converted type curve's levels, rounded to whole
    // centimetres (an open side as -999).
    std::array<int, 4> rounded{};
    for (int k = 0; k < 4; ++k)
        rounded[std::size_t(k)] =
            typeConverted[k][0] == OpenOnder ? -999 : int(std::nearbyint(typeConverted[k][0]));
    EXPECT_EQ(*e.glgDroogtestress, rounded);

    // A soil limit with a value of 0 draws no line; no line at all leaves none to carry over.
    bodem.GLGbuf_b2 = 0;
    bodem.GLGmin_a2 = 0;
    const TypenCurven zonder = BerekenTypenCurven(leden, Gem, Bodemkeuze{&bodem, "Vlissingen"});
    EXPECT_TRUE(zonder.stippellijnen.empty());
    EXPECT_FALSE(zonder.stippellijnGecombineerd);
}

TEST(TypenCurves, TheExportsCombinedCurvesAreThoseShown)
{
    // The exports compute only the combined curves; every field they write must be what the
    // quantitative page computes for the same type, bit for bit.
    Zand zand;
    const TBodem &bodem = zand.bodem;

    TypeLid zonderRij;
    zonderRij.code = "99ZZ99";
    zonderRij.weegwaarde = 5;
    std::vector<TypeLid> glgFout{Lid("16AA01", 5, F(10, 20, {}, 30, 40), F(10, 20, {}, {}, {}), F(0, 5, {}, 15, 30)),
                                 Lid("16BB01", 5, F(30, 40, {}, 50, 60), F(12, 22, {}, 40, 70), Leeg)};
    glgFout[1].vereisten->glg.fout = "Het veld glg_b1 van plantengemeenschap 16BB01 bevat geen geldig getal: x";
    // A later member's GLG fails before an earlier member's drought stress: the steps go in order.
    std::vector<TypeLid> volgorde = glgFout;
    volgorde[0].vereisten->droogtestress.fout = "Het veld drstress_a1 van plantengemeenschap 16AA01 bevat geen geldig getal: y";

    const struct
    {
        const char *naam;
        std::vector<TypeLid> leden;
    } gevallen[] = {
        {"no members", {}},
        {"weight 0 and no requirements", {Lid("16AA01", 0, F(10, 20, {}, 30, 40), Leeg, Leeg), zonderRij}},
        {"empty requirements", {Lid("16AA01", 3, Leeg, Leeg, Leeg)}},
        {"members in place",
         {Lid("16BB01", 5, F(10, 20, {}, 30, 40), F(10, 20, {}, {}, {}), F({}, {}, {}, 30, 60), 0x000000FF),
          Lid("09AA01", 5, Leeg, Leeg, Leeg), zonderRij,
          Lid("16AA01", 7, F(30, 40, {}, 50, 60), F(14, 30, {}, {}, {}), F({}, {}, {}, 40, 80)),
          Lid("16AB01", 0, F(-100, -90, {}, -80, -70), Leeg, Leeg)}},
        {"flanks split between GLG and drought stress",
         {Lid("16AA01", 3, F(-20, -5, {}, 10, 30), F(10, 25, {}, 60, 90), F(0, 5, {}, 15, 30), 0, true, false),
          Lid("16BB01", 2, F(-10, 0, {}, 20, 35), F({}, {}, {}, 50, 80), F(5, 10, {}, 20, 35), 0, false, true),
          Lid("16BC01", 4, F({}, {}, {}, 5, 25), F(20, 30, {}, {}, {}), F({}, {}, {}, 10, 20), 0, true, true)}},
        {"a failed GLG field", glgFout},
        {"the first failed step", volgorde},
    };
    for (const auto &geval : gevallen)
        for (Omgrenzing regel : {Gem, Buiten})
            for (const TBodem *b : {static_cast<const TBodem *>(nullptr), static_cast<const TBodem *>(&bodem)}) {
                const std::string label = std::string(geval.naam) + (regel == Gem ? ", gemiddelden" : ", buitengrenzen") +
                                          (b ? ", with soil" : "");
                const Bodemkeuze keuze{b, b ? "Eindhoven" : ""};
                std::vector<const LidVereisten *> vereisten;
                for (const TypeLid &lid : geval.leden)
                    vereisten.push_back(lid.vereisten ? &*lid.vereisten : nullptr);
                const TypenCurven getoond = BerekenTypenCurven(geval.leden, regel, keuze);
                const TypenCurven t = BerekenGecombineerdeCurven(geval.leden, vereisten, regel, keuze);
                EXPECT_EQ(t.status, getoond.status) << label;
                EXPECT_EQ(t.stap, getoond.stap) << label;
                EXPECT_EQ(t.fout, getoond.fout) << label;
                EXPECT_EQ(t.metBodem, getoond.metBodem) << label;
                EXPECT_EQ(t.bodemNaam, getoond.bodemNaam) << label;
                EXPECT_EQ(t.weerstation, getoond.weerstation) << label;
                EXPECT_EQ(t.gvg, getoond.gvg) << label;
                EXPECT_EQ(t.glg, getoond.glg) << label;
                EXPECT_EQ(t.droogtestress, getoond.droogtestress) << label;
                EXPECT_EQ(t.omgerekendGecombineerd, getoond.omgerekendGecombineerd) << label;
                const TypenExportWaarden e = ExportWaarden(t), v = ExportWaarden(getoond);
                EXPECT_EQ(e.gvg, v.gvg) << label;
                EXPECT_EQ(e.glg, v.glg) << label;
                EXPECT_EQ(e.droogtestress, v.droogtestress) << label;
                EXPECT_EQ(e.glgDroogtestress, v.glgDroogtestress) << label;
            }
    // The cases above reach what they are meant to.
    EXPECT_EQ(BerekenTypenCurven(volgorde, Gem).fout, glgFout[1].vereisten->glg.fout);
    EXPECT_EQ(BerekenTypenCurven(gevallen[4].leden, Gem, Bodemkeuze{&bodem, "Eindhoven"}).status,
              TypenCurvenStatus::Berekend);
}

TEST(TypenCurves, ExportIntegers)
{
    struct Case
    {
        double x;
        int expected;
    } cases[] = {{37.5, 38}, {36.5, 36}, {-2.5, -2}, {12.4, 12}, {N, 0}, {OpenOnder, -999}, {OpenBoven, 999},
                 {0, 0},     {3e10, 0},  {-3e10, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
                 {std::numeric_limits<double>::infinity(), 0}};
    for (const Case &c : cases)
        EXPECT_EQ(ExportBreakpointIntegers(C(c.x, 0, 0, 0, 0, 0, 0, 0))[0], c.expected) << c.x;
    EXPECT_EQ(ExportBreakpointIntegers(K(1.5, 2.5, 3.5, N)), (std::array<int, 4>{2, 2, 4, 0}));
}

// ---------------------------------------------------------------- reader

class TypenCurvesData : public KorvelindTest
{
};

TEST_F(TypenCurvesData, ReadsTheFieldsOfTheSampleDatabaseByCode)
{
    TmodDbAcces db(DbConfig{binDir(), documentsPath() + '/', KORVELIND_DEFAULT_DB_PASSWORD});
    db.DataModuleCreate();
    const QStringList codes{"16BB01", "16aa01", "09AA01", "NIETS"};
    const QHash<QString, LidVereisten> v = ReadLidVereisten(db.QMain, codes);
    EXPECT_EQ(v.size(), 3);
    EXPECT_FALSE(v.contains("niets"));
    EXPECT_FALSE(db.QMain.Active());

    // In the order of the members, whatever the order of the statement; a code in other case finds its row.
    std::vector<TypeLid> leden(4);
    for (int i = 0; i < 4; ++i)
        leden[std::size_t(i)].code = codes[i];
    KoppelVereisten(leden, v);
    EXPECT_FALSE(leden[3].vereisten);
    // The fields give the curves the details page reads for the same community.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(leden[std::size_t(i)].vereisten) << i;
        const LidVereisten &lv = *leden[std::size_t(i)].vereisten;
        const QString code = codes[i].toUpper();
        ExpectCurve(LidCurve(lv.gvg.velden, 0, 1), ReadBreakpoints(db.QMain, PrefixGVG, code), "gvg");
        ExpectCurve(LidCurve(lv.glg.velden, 0, 1), ReadBreakpoints(db.QMain, PrefixGLG, code), "glg");
        ExpectCurve(LidCurve(lv.droogtestress.velden, 0, 1), ReadBreakpoints(db.QMain, PrefixDroogtestress, code),
                    "drstress");
        EXPECT_TRUE(lv.gvg.fout.isEmpty() && lv.glg.fout.isEmpty() && lv.droogtestress.fout.isEmpty());
    }
    // 16BB01: gvg 40, 70, 100, -, - : open upper side.
    ExpectCurve(LidCurve(leden[0].vereisten->gvg.velden, 0, 1), K(40, 70, OpenBoven, OpenBoven), "16BB01 gvg");

    const QHash<QString, LidVereisten> alle = ReadAlleLidVereisten(db.QMain);
    EXPECT_GT(alle.size(), v.size());
    EXPECT_TRUE(alle.contains("16aa01"));
    EXPECT_TRUE(ReadLidVereisten(db.QMain, {}).isEmpty());
}

TEST_F(TypenCurvesData, AFieldThatIsNoNumberMarksItsRequirement)
{
    const QString program = tempPath("program") + '/';
    QDir().mkpath(program);
    const QString error = buildProgramFolder(program, R"SQL(
CREATE TABLE qBasisgegevens (CodeDVN TEXT COLLATE NOCASE, gvg_a1, gvg_b1, gvg_opt, gvg_b2, gvg_a2,
  glg_a1, glg_b1, glg_opt, glg_b2, glg_a2, drstress_a1, drstress_b1, drstress_opt, drstress_b2, drstress_a2);
INSERT INTO qBasisgegevens VALUES ('16AA01', '10', '20.5', NULL, '', '40', 1, 2, 3, 4, 5, 'veel', 2, 3, 4, 5),
                                  ('O''Neil', 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5);
)SQL");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TmodDbAcces db(DbConfig{program, documentsPath() + '/', KORVELIND_DEFAULT_DB_PASSWORD});
    db.DataModuleCreate();
    // Codes are bound values: a quote in a code is just a character.
    const QHash<QString, LidVereisten> v = ReadLidVereisten(db.QMain, {"16AA01", "O'Neil"});
    ASSERT_EQ(v.size(), 2);
    const LidVereisten &a = v.value("16aa01");
    // Texts read with "." as the decimal separator; an empty text is an empty field.
    ExpectCurve(LidCurve(a.gvg.velden, 0, 1), K(10, 20.5, 20, 40), "text fields"); // b2 = (0 + 40) / 2
    EXPECT_TRUE(a.gvg.fout.isEmpty());
    EXPECT_TRUE(a.glg.fout.isEmpty());
    EXPECT_TRUE(a.droogtestress.fout.contains("drstress_a1")) << a.droogtestress.fout.toStdString();
    EXPECT_TRUE(a.droogtestress.fout.contains("16AA01"));

    // The computation stops at the drought-stress step with that message.
    std::vector<TypeLid> leden(1);
    leden[0].code = "16AA01";
    leden[0].weegwaarde = 1;
    KoppelVereisten(leden, v);
    const TypenCurven t = BerekenTypenCurven(leden, Gem);
    EXPECT_EQ(t.status, TypenCurvenStatus::Mislukt);
    EXPECT_EQ(t.stap, TypenStap::LedenDroogtestress);
    EXPECT_EQ(t.fout, a.droogtestress.fout);
}
