// The readers of the two reference views (background information and
// groundwater characteristics) on the sample database, and their errors on
// small databases built from SQL text. The expected values are written out
// from the sample database's SQL text in data/requirements.

#include "TestSupport.h"

#include "common/Errors.h"
#include "datamodules/AchtergrondInformatieData.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/GrondwaterkarakteristiekenData.h"

#include <QDir>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Checks the readers through one query object, QMain, of a TmodDbAcces module. SetUp opens FDB on
// the sample database, which gives the ordinary results; tests of failing input call Fixture,
// which builds a small database from SQL text and opens a second module on it. The tests read by
// code, compare whole lists so that order and count are checked together, and look at
// QMain.Active() to see that the reader has closed the query, also when it ended in an exception.
// An unknown code is expected to give an empty result, not an error.
class ReferenceData : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        FDB = std::make_unique<TmodDbAcces>(
            DbConfig{binDir(), documentsPath() + QLatin1Char('/'), QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD)});
        FDB->DataModuleCreate();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use FDB
        // without checking it again.
        ASSERT_TRUE(FDB->MainOpen());
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the module goes before the base fixture it was set up on.
        // TearDown also runs after a failed SetUp, and reset() on an empty pointer does nothing.
        FDB.reset();
        KorvelindTest::TearDown();
    }
    // A data module on a requirements database built from sql.
    std::unique_ptr<TmodDbAcces> Fixture(const QString &sql)
    {
        // The folder name is the same for every call. A test that needs two databases should
        // therefore let the first module go before it asks for the second, as the inner block in
        // the test on the ranges does.
        const QString folder = tempPath(QStringLiteral("fixture/"));
        const QString error = buildProgramFolder(folder, sql);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and only compile
        // in a void function. After a failure here the test is marked failed but runs on with the
        // module.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        auto db = std::make_unique<TmodDbAcces>(
            DbConfig{folder, documentsPath() + QLatin1Char('/'), QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD)});
        db->DataModuleCreate();
        EXPECT_TRUE(db->MainOpen());
        return db;
    }

    std::unique_ptr<TmodDbAcces> FDB;
};

// Keeps the order and any duplicates of the list, so one comparison of two code lists checks
// content, order and length.
QStringList Codes(const std::vector<CodeNaam> &list)
{
    QStringList codes;
    for (const CodeNaam &entry : list)
        codes << entry.code;
    return codes;
}

} // namespace

// ---------------------------------------------------------------- groundwater characteristics

TEST_F(ReferenceData, SoilUnitsWithRangesInTheirOrder)
{
    const std::vector<CodeNaam> units = ReadGwBodemeenheden(FDB->QMain);
    // By nummer 1 to 10; Hn23 (no description) and Zn21 (GHG p10 9999) are left out.
    EXPECT_EQ(Codes(units), (QStringList{"pZg23", "vWp", "Hn21", "cHn21", "Hd21", "hVz", "zEZ21", "pVc", "Zd21", "Mn25A"}));
    // Stops the test before units[0] would index an empty vector.
    ASSERT_FALSE(units.empty());
    EXPECT_EQ(units[0].naam, QStringLiteral("Beekeerdgronden, sterk lemig fijn zand"));
    EXPECT_FALSE(FDB->QMain.Active()) << "the reader closes the query";
}

TEST_F(ReferenceData, RangesAndSeepageOfASoilUnit)
{
    const std::vector<GwKarakteristiek> rows = ReadGwKarakteristiek(FDB->QMain, QStringLiteral("Hn21"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kwel, QStringLiteral("infiltratie: het neerslagoverschot zakt weg naar het diepere grondwater"));
    using V = std::array<std::optional<double>, 5>;
    // The first index is the groundwater level, the second the percentile from low to high. Three
    // levels of five values fill the table's columns 10 to 24 in that order, so waarden[g][i]
    // stands for column 10 + 5g + i: the 30 in waarden[1][1] is from column 16.
    EXPECT_EQ(rows[0].waarden[0], (V{5, 20, 35, 55, 80}));      // GHG
    EXPECT_EQ(rows[0].waarden[1], (V{15, 30, 50, 70, 100}));    // GVG
    EXPECT_EQ(rows[0].waarden[2], (V{70, 100, 130, 160, 210})); // GLG

    // No seepage code: no description; no values: no points.
    const std::vector<GwKarakteristiek> hVz = ReadGwKarakteristiek(FDB->QMain, QStringLiteral("hVz"));
    ASSERT_EQ(hVz.size(), 1u);
    // QString treats a null and an empty string as equal, so this accepts either.
    EXPECT_EQ(hVz[0].kwel, QString());
    const std::vector<GwKarakteristiek> zn21 = ReadGwKarakteristiek(FDB->QMain, QStringLiteral("Zn21"));
    ASSERT_EQ(zn21.size(), 1u);
    // Zn21 is left out of the list of units, but asked for by its code it still gives a row. V{}
    // is five empty optionals: the 9999 of its GHG p10 must not come through as a level.
    for (const V &values : zn21[0].waarden)
        EXPECT_EQ(values, V{});
    EXPECT_TRUE(ReadGwKarakteristiek(FDB->QMain, QStringLiteral("XX99")).empty());
    EXPECT_FALSE(FDB->QMain.Active());
}

TEST_F(ReferenceData, ATableWithoutTheRangesOrWithATextIsReportedAndTheQueryClosed)
{
    {
        // The row for Hn21 exists, so the error can only come from the number of columns and not
        // from a unit that was not found. The block ends the life of this module before the second
        // Fixture call.
        auto db = Fixture(QStringLiteral("CREATE TABLE kwelcode (nummer INTEGER, omschrijving TEXT);\n"
                                         "CREATE TABLE GwRangesBodemeenheden (bodem3 TEXT, omschrijving TEXT, nummer "
                                         "INTEGER, kwel INTEGER, ghgp10 REAL);\n"
                                         "INSERT INTO GwRangesBodemeenheden VALUES ('Hn21', 'zand', 1, 1, 10);\n"));
        try {
            ReadGwKarakteristiek(db->QMain, QStringLiteral("Hn21"));
            // Reached only when the reader did not throw. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "a table of five columns accepted";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("De tabel GwRangesBodemeenheden heeft 5 kolommen; de "
                                                  "grondwaterkarakteristieken staan in de kolommen 10 tot en met 24."));
        }
        EXPECT_FALSE(db->QMain.Active());
    }
    // The 24 columns of the table, the fourth the seepage code; column 16
    // (the GVG p25) holds a text.
    QString columns = QStringLiteral("bodem3 TEXT, omschrijving TEXT, nummer INTEGER, kwel INTEGER");
    QString values = QStringLiteral("'Hn21', 'zand', 1, 1");
    // Columns 5 to 24 are declared without a type, so that column 16 can hold a text among
    // numbers. The other columns hold their own number, which leaves 'veel' as the only value that
    // cannot be read as a level.
    for (int i = 5; i <= 24; ++i) {
        columns += QStringLiteral(", k%1").arg(i);
        values += i == 16 ? QStringLiteral(", 'veel'") : QStringLiteral(", %1").arg(i);
    }
    auto db = Fixture(QStringLiteral("CREATE TABLE kwelcode (nummer INTEGER, omschrijving TEXT);\n"
                                     "CREATE TABLE GwRangesBodemeenheden (%1);\n"
                                     "INSERT INTO GwRangesBodemeenheden VALUES (%2);\n")
                          .arg(columns, values));
    try {
        ReadGwKarakteristiek(db->QMain, QStringLiteral("Hn21"));
        ADD_FAILURE() << "a text accepted as a level";
    } catch (const EConvertError &e) {
        // The column in the message is counted from 1: the four named columns come first, then k5,
        // so k16 is column 16.
        EXPECT_EQ(e.message(), QStringLiteral("De waarde 'veel' in kolom 16 van bodemeenheid 'Hn21' is geen getal."));
    }
    EXPECT_FALSE(db->QMain.Active());
}

// ---------------------------------------------------------------- background information

TEST_F(ReferenceData, CommunitiesByCodeWithTheNameOfTheNamingPreference)
{
    const std::vector<CodeNaam> wetenschappelijk = ReadAchtergrondGemeenschappen(FDB->QMain, ngWetenschappelijk);
    const std::vector<CodeNaam> nederlands = ReadAchtergrondGemeenschappen(FDB->QMain, ngNederlands);
    ASSERT_FALSE(wetenschappelijk.empty());
    // The naming preference may change the names only. A list sorted by the name shown would give
    // two different orders here.
    EXPECT_EQ(Codes(wetenschappelijk), Codes(nederlands));
    QStringList sorted = Codes(wetenschappelijk);
    // Case is ignored as in the expected order: a plain comparison puts capitals first, so "2B"
    // would come before "2a".
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(Codes(wetenschappelijk), sorted);
    // A code that is not in the list gives a marker text, so the comparison fails with a readable
    // message instead of on a missing entry.
    const auto find = [](const std::vector<CodeNaam> &list, const char *code) {
        for (const CodeNaam &entry : list)
            if (entry.code == QLatin1String(code))
                return entry.naam;
        return QStringLiteral("<ontbreekt>");
    };
    EXPECT_EQ(find(wetenschappelijk, "16AA01"), QStringLiteral("Cirsio dissecti-Molinietum"));
    EXPECT_EQ(find(nederlands, "16AA01"), QStringLiteral("Blauwgrasland"));
    EXPECT_FALSE(FDB->QMain.Active());
}

TEST_F(ReferenceData, TheMoistureRowOfACommunityByColumnName)
{
    const std::optional<QHash<QString, QVariant>> row = ReadVochtindeling(
        FDB->QMain, QStringLiteral("16AA01"),
        {QStringLiteral("CodeDVN"), QStringLiteral("Wetenschappelijke naam"), QStringLiteral("VochtklasseKorvelind3.status"),
         QStringLiteral("VochtklasseKorvelind3.zeer nat")});
    ASSERT_TRUE(row);
    // One entry for each of the four names asked for, and no other fields of the row.
    EXPECT_EQ(row->size(), 4);
    // The keys are the field names in lower case, whatever the case in the request: "CodeDVN" is
    // found under "codedvn". QHash compares keys exactly, so a lookup with the original spelling
    // would give an empty QVariant.
    EXPECT_EQ(row->value(QStringLiteral("codedvn")).toString(), QStringLiteral("16AA01"));
    EXPECT_EQ(row->value(QStringLiteral("wetenschappelijke naam")).toString(), QStringLiteral("Cirsio dissecti-Molinietum"));
    EXPECT_EQ(row->value(QStringLiteral("vochtklassekorvelind3.status")).toInt(), 1);
    EXPECT_EQ(row->value(QStringLiteral("vochtklassekorvelind3.zeer nat")).toString(), QStringLiteral("2"));

    // No row for the code is an empty optional; a field that the query lacks is an exception, as
    // the next call shows.
    EXPECT_FALSE(ReadVochtindeling(FDB->QMain, QStringLiteral("XX99"), {QStringLiteral("CodeDVN")}));
    try {
        // The community exists, so only the names can be at fault. The message gathers both
        // missing names in the order asked and leaves out CodeDVN, which is there.
        ReadVochtindeling(FDB->QMain, QStringLiteral("16AA01"),
                          {QStringLiteral("CodeDVN"), QStringLiteral("bestaat niet"), QStringLiteral("ook niet")});
        ADD_FAILURE() << "missing columns accepted";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("De vochtindeling kan niet worden getoond: de query "
                                              "qVochtIndelingKorvelindNieuw geeft de velden 'bestaat niet', 'ook niet' niet."));
    }
    EXPECT_FALSE(FDB->QMain.Active());
}

TEST_F(ReferenceData, RegimeCurvesPerMeasuringPointInTheOrderOfTheDays)
{
    std::vector<RegimeCurve> curves;
    // The reader hands over a finished curve at a time as an rvalue, which the callback moves into
    // the vector.
    ReadRegimeCurves(FDB->QMain, QStringLiteral("16AA01"), [&](RegimeCurve &&c) { curves.push_back(std::move(c)); });
    // The three points of 16AA01 in the sample, by code, with their soil groups.
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(curves[0].meetpunt, QStringLiteral("B28E0456"));
    EXPECT_EQ(curves[0].bodemtype, 4);
    EXPECT_EQ(curves[1].meetpunt, QStringLiteral("B34C0123"));
    EXPECT_EQ(curves[1].bodemtype, 1);
    EXPECT_EQ(curves[2].meetpunt, QStringLiteral("B34C0124"));
    EXPECT_EQ(curves[2].bodemtype, 2);
    // One level per day 1 to 365. The sample's level of point number k (in
    // code order) on day d is ROUND(glg + (ghg - glg) * t(s) + ((37 d + 101 k)
    // mod 11) - 5) with s = |1 - 2 ((d - 45 + 365) mod 365) / 365| and
    // t(s) = s^2 (3 - 2 s). For B28E0456 (k = 5, GHG -5, GLG -80):
    //   day 1: s = 0.758904, t = 0.853644, -80 + 75 t = -15.977, wobble
    //          (37 + 505) mod 11 - 5 = -2: -17.977, rounded -18;
    //   day 45: s = 1, t = 1: -5, wobble (1665 + 505) mod 11 - 5 = -2: -7;
    //   day 228: s = 0.00274, t = 0.0000225: -79.998, wobble 4: -75.998, -76.
    for (const RegimeCurve &c : curves) {
        // The length is checked first because the loop below indexes 365 points. ASSERT stops at
        // the first wrong day instead of reporting hundreds.
        ASSERT_EQ(c.points.size(), 365) << c.meetpunt.toStdString();
        for (int i = 0; i < 365; ++i)
            ASSERT_EQ(c.points[i].x(), i + 1) << c.meetpunt.toStdString();
    }
    // The index is the day less one: points[44] is day 45, the top of the sample's yearly wave,
    // and points[227] is day 228, next to its bottom.
    EXPECT_EQ(curves[0].points[0].y(), -18);
    EXPECT_EQ(curves[0].points[44].y(), -7);
    EXPECT_EQ(curves[0].points[227].y(), -76);
    EXPECT_EQ(curves[1].points[44].y(), 9); // B34C0123, k = 8: GHG 5, wobble (1665 + 808) mod 11 - 5 = 4
    EXPECT_FALSE(FDB->QMain.Active());

    // A code is the start of the communities' codes it stands for.
    std::vector<RegimeCurve> all11;
    ReadRegimeCurves(FDB->QMain, QStringLiteral("11AA02"), [&](RegimeCurve &&c) { all11.push_back(std::move(c)); });
    ASSERT_EQ(all11.size(), 2u);
    EXPECT_EQ(all11[1].meetpunt, QStringLiteral("B12D0079")); // of 11AA02b
    int none = 0;
    // Without matching points the callback is not called and nothing is thrown.
    ReadRegimeCurves(FDB->QMain, QStringLiteral("XX99"), [&](RegimeCurve &&) { ++none; });
    EXPECT_EQ(none, 0);
}

TEST_F(ReferenceData, ACurveWithoutItsSoilGroupStopsTheReadingAfterTheCurvesBeforeIt)
{
    // P1's day 2 is inserted before its day 1, so the order has to come from the reader. P2,
    // without a soil group, stands between two points that have one.
    auto db = Fixture(QStringLiteral(
        "CREATE TABLE qRegimeCurves (VegCodeDVN TEXT COLLATE NOCASE, MeetpuntCodeZLT TEXT COLLATE NOCASE,"
        " bodemtype INTEGER, dag INTEGER, gws INTEGER);\n"
        "INSERT INTO qRegimeCurves VALUES ('01AA01', 'P1', 1, 2, -20), ('01AA01', 'P1', 1, 1, -10),"
        " ('01AA01', 'P2', NULL, 1, -30), ('01AA01', 'P3', 3, 1, -40);\n"));
    std::vector<RegimeCurve> curves;
    try {
        ReadRegimeCurves(db->QMain, QStringLiteral("01AA01"), [&](RegimeCurve &&c) { curves.push_back(std::move(c)); });
        ADD_FAILURE() << "a point without its soil group accepted";
    } catch (const ERangeError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Het bodemtype van meetpunt 'P2' ontbreekt of is geen getal; "
                                              "de regimecurves zijn niet volledig getekend."));
    }
    // P1 was handed over before the error. P2 is not delivered, and P3 is not reached although its
    // own row is complete.
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].points, (QList<QPointF>{QPointF(1, -10), QPointF(2, -20)}));
    EXPECT_FALSE(db->QMain.Active());
}

TEST_F(ReferenceData, RequirementLevelsOfACommunity)
{
    // 16AA01 in VochtgrenzenKorvelind3: GVG -10, 0, 10, 20, 35; GLG 25, 45,
    // 60 and no b2 or a2. A level is the field negated (cm below the surface).
    const std::optional<GvgGlgLevels> levels = ReadRequirementLevels(FDB->QMain, QStringLiteral("16AA01"));
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->gvg, (RequirementLevels{10, 0, -10, -20, -35}));
    // A missing field becomes NoLevel and not 0, which would be a level at the surface.
    EXPECT_EQ(levels->glg, (RequirementLevels{-25, -45, -60, NoLevel, NoLevel}));
    // An unknown community gives an empty optional, unlike a known one with some levels missing.
    EXPECT_FALSE(ReadRequirementLevels(FDB->QMain, QStringLiteral("XX99")));
    EXPECT_FALSE(FDB->QMain.Active());
}
