// The view of the groundwater characteristics of soil units, on the real
// widgets and a small requirements database built from SQL text.

#include "refviews_support.h"

#include "Frames/GrondwaterkarakteristiekenFrame.h"
#include "common/Errors.h"
#include "widgets/Chart.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QSqlQuery>
#include "datamodules/DbAccessmod.h"
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtCharts/QAreaSeries>

namespace {

// GwRangesBodemeenheden with its 24 columns in table order: columns 10 to 14
// hold the GHG values, 15 to 19 the GVG values and 20 to 24 the GLG values.
QString table(const QString &extraColumns = {})
{
    // The text for extraColumns lands straight after glgp100, so it has to start with its own
    // comma. Without it the table has 9 leading columns and 15 values, 24 in all. kwelcode knows
    // only the codes 1 and 2, and the row bHn in rows() depends on that.
    return QStringLiteral(
               "CREATE TABLE kwelcode (nummer INTEGER, omschrijving TEXT);\n"
               "INSERT INTO kwelcode VALUES (1, 'Infiltratiegebied'), (2, 'Sterke kwel');\n"
               "CREATE TABLE GwRangesBodemeenheden (bodem3 TEXT COLLATE NOCASE, omschrijving TEXT, nummer INTEGER,"
               " kwel INTEGER, bodemgroep TEXT, textuur TEXT, gt TEXT, oppervlak REAL, opmerking TEXT,"
               " ghgp0 REAL, ghgp10 REAL, ghgp50 REAL, ghgp90 REAL, ghgp100 REAL,"
               " gvgp0 REAL, gvgp10 REAL, gvgp50 REAL, gvgp90 REAL, gvgp100 REAL,"
               " glgp0 REAL, glgp10 REAL, glgp50 REAL, glgp90 REAL, glgp100 REAL%1);\n")
        .arg(extraColumns);
}

// The INSERT names no columns, so each row needs exactly 24 values in the order of table(). By
// nummer the rows are zWp, mKl, aVz, pZn, bHn; mKl has no description and pZn holds 9999
// throughout, which leaves zWp, aVz and bHn at list indexes 0, 1 and 2. The tests select by those
// indexes.
QString rows()
{
    // Codes and descriptions sort otherwise than nummer does.
    return QStringLiteral(
        "INSERT INTO GwRangesBodemeenheden VALUES"
        " ('zWp', 'Moerige podzolgrond', 1, 2, 'veen', 'zand', 'III', 10, NULL,"
        "  -10, 5, 20, 35, 60,  0, 15, 30, 45, 80,  40, 70, 95, 120, 170),"
        " ('aVz', 'Koopveengrond', 3, 1, 'veen', 'veen', 'II', 12, NULL,"
        "  -30, -20, -5, 0, 10,  -20, -10, 0, 15, 25,  10, 30, 45, 60, 90),"
        " ('mKl', NULL, 2, 1, 'klei', 'klei', 'V', 3, 'geen omschrijving',"
        "  1, 2, 3, 4, 5,  1, 2, 3, 4, 5,  1, 2, 3, 4, 5),"
        " ('pZn', 'Geen grondwatergegevens', 4, 1, 'zand', 'zand', '-', 1, NULL,"
        "  9999, 9999, 9999, 9999, 9999,  9999, 9999, 9999, 9999, 9999,  9999, 9999, 9999, 9999, 9999),"
        " ('bHn', 'Veldpodzol zonder kwelcode', 5, 7, 'zand', 'zand', 'VI', 20, NULL,"
        "  20, 40, 60, 80, 100,  30, 50, 70, 90, 110,  100, 150, 200, 280, 350);\n");
}

// The databases are built once and shared by the tests, each of which opens its own main window on
// one of the folders. A test that changed the data would change it for the tests after it.
class GrondwaterkarakteristiekenTest : public KorvelindTest
{
protected:
    static void SetUpTestSuite()
    {
        FFixtures = new QTemporaryDir;
        // table() must come first, because the INSERT of rows() needs the table to exist. An empty
        // result counts as success; other text is shown by the failed assertion.
        ASSERT_EQ(refviews::buildRequirements(FFixtures->filePath(QStringLiteral("goed")), table() + rows()), QString());
        // A table that lacks its last GLG columns.
        const QString shortTable = QStringLiteral(
            "CREATE TABLE kwelcode (nummer INTEGER, omschrijving TEXT);\n"
            "CREATE TABLE GwRangesBodemeenheden (bodem3 TEXT, omschrijving TEXT, nummer INTEGER, kwel INTEGER,"
            " ghgp10 REAL, a REAL, b REAL, c REAL, d REAL, e REAL, f REAL, g REAL);\n"
            "INSERT INTO GwRangesBodemeenheden VALUES ('x1', 'Te kort', 1, 1, 5, 1, 2, 3, 4, 5, 6, 7);\n");
        // This table has 12 columns: five with names the full table also uses, then a to g. The
        // test of the error message looks for that number, so adding or dropping a column here
        // means changing the text there.
        ASSERT_EQ(refviews::buildRequirements(FFixtures->filePath(QStringLiteral("kort")), shortTable), QString());
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes its folder with both databases from disk.
        delete FFixtures;
        FFixtures = nullptr;
    }
    // The slash at the end matches binDir(), the other folder given to startMainWindow.
    // buildRequirements gets the same folder without it.
    QString fixture(const QString &name) const { return FFixtures->filePath(name) + QLatin1Char('/'); }

    // Static because the suite-wide set-up and tear-down have no test object; it is valid only
    // between those two calls.
    static QTemporaryDir *FFixtures;
};

QTemporaryDir *GrondwaterkarakteristiekenTest::FFixtures = nullptr;

// The y values of the first series in point order, so index i belongs with index i of xs(). The
// chart must have at least one series.
QList<double> heights(const Chart *chart)
{
    QList<double> h;
    for (const QPointF &p : chart->series(0)->points())
        h << p.y();
    return h;
}

QList<double> xs(const Chart *chart)
{
    QList<double> x;
    for (const QPointF &p : chart->series(0)->points())
        x << p.x();
    return x;
}

} // namespace

// Of the five rows, nummer order leaves 1, 3 and 5, that is zWp, aVz, bHn. Sorting by code would
// give aVz, bHn, zWp, so the expected list tells the two orders apart.
TEST_F(GrondwaterkarakteristiekenTest, ListLeavesOutUnitsWithoutDataAndFollowsNummer)
{
    auto main = refviews::startMainWindow(fixture(QStringLiteral("goed")));
    // Qt ignores trigger() on a disabled action, so this is checked first; otherwise the only sign
    // would be a missing frame further on.
    ASSERT_TRUE(main->actGrondwaterKarakteristieken->isEnabled());
    main->actGrondwaterKarakteristieken->trigger();
    // The cast gives null when another kind of view is active, so the next check also proves that
    // the action opened this one.
    auto *frame = qobject_cast<TframeGrondwaterkarakteristieken *>(main->ActiveFrame());
    ASSERT_NE(frame, nullptr);

    auto *list = frame->findChild<QComboBox *>(QStringLiteral("cmxBodemtypen"));
    ASSERT_NE(list, nullptr);
    QStringList texts, codes;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->itemText(i);
        codes << list->itemData(i).toString();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("zWp - Moerige podzolgrond"), QStringLiteral("aVz - Koopveengrond"),
                                  QStringLiteral("bHn - Veldpodzol zonder kwelcode")}));
    // The item data holds the bare code without the description; SampleDatabase uses it to look
    // the row up again.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("zWp"), QStringLiteral("aVz"), QStringLiteral("bHn")}));
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(list->maxVisibleItems(), 25);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::lastText().toStdString();
}

TEST_F(GrondwaterkarakteristiekenTest, ChartsHoldTheFivePointsOfTheSelectedUnit)
{
    auto main = refviews::startMainWindow(fixture(QStringLiteral("goed")));
    // The frame is built directly, without the action. It is declared after main and so destroyed
    // before it, which keeps the view context it was given alive for as long as it exists.
    TframeGrondwaterkarakteristieken frame(nullptr, main->ViewContext());
    auto *ghg = frame.findChild<Chart *>(QStringLiteral("ChartGHG"));
    auto *gvg = frame.findChild<Chart *>(QStringLiteral("ChartGVG"));
    auto *glg = frame.findChild<Chart *>(QStringLiteral("ChartGLG"));
    auto *kwel = frame.findChild<QLineEdit *>(QStringLiteral("edtKwelkarakteristiek"));
    ASSERT_TRUE(ghg && gvg && glg && kwel);

    // The heights are the same for every unit and chart; only the x values come from the table.
    // For zWp the GHG points are (-10, 0), (5, 4), (20, 4.5), (35, 4) and (60, 0).
    const QList<double> peak = {0, 4, 4.5, 4, 0};
    // The first unit is shown at once.
    EXPECT_EQ(xs(ghg), (QList<double>{-10, 5, 20, 35, 60}));
    EXPECT_EQ(xs(gvg), (QList<double>{0, 15, 30, 45, 80}));
    EXPECT_EQ(xs(glg), (QList<double>{40, 70, 95, 120, 170}));
    for (const Chart *c : {ghg, gvg, glg})
        EXPECT_EQ(heights(c), peak);
    EXPECT_EQ(kwel->text(), QStringLiteral("Sterke kwel"));
    EXPECT_TRUE(kwel->isReadOnly());

    // Choosing another unit replaces the points.
    frame.Bodemtypen()->setCurrentIndex(1);
    // Comparing the whole list also catches points that were added instead of replaced: that would
    // give ten values here, not five.
    EXPECT_EQ(xs(ghg), (QList<double>{-30, -20, -5, 0, 10}));
    EXPECT_EQ(xs(glg), (QList<double>{10, 30, 45, 60, 90}));
    for (const Chart *c : {ghg, gvg, glg})
        EXPECT_EQ(heights(c), peak);
    EXPECT_EQ(kwel->text(), QStringLiteral("Infiltratiegebied"));

    // A unit whose seepage code kwelcode does not know: empty text. Its GLG
    // value 350 lies beyond the fixed axis, which stays as it is.
    frame.Bodemtypen()->setCurrentIndex(2);
    // The previous unit showed 'Infiltratiegebied', so this also proves that the old text is
    // cleared when code 7 finds no row.
    EXPECT_EQ(kwel->text(), QString());
    EXPECT_EQ(xs(glg), (QList<double>{100, 150, 200, 280, 350}));
    EXPECT_EQ(glg->bottomMin(), -40);
    EXPECT_EQ(glg->bottomMax(), 300);
    EXPECT_FALSE(glg->bottomAutomatic());
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::lastText().toStdString();
}

TEST_F(GrondwaterkarakteristiekenTest, ChartsAreAlikeAndFollowTheDesign)
{
    auto main = refviews::startMainWindow(fixture(QStringLiteral("goed")));
    TframeGrondwaterkarakteristieken frame(nullptr, main->ViewContext());
    // Object name, title and bottom axis title of each chart. The object name is what findChild
    // searches by, so renaming a chart in the frame makes the lookup return null.
    const std::tuple<const char *, const char *, const char *> expected[] = {
        {"ChartGHG", "Gemiddelde hoge grondwaterstand", "GHG in cm's onder maaiveld"},
        {"ChartGVG", "Gemiddelde voorjaarsgrondwaterstand", "GVG in cm's onder maaiveld"},
        {"ChartGLG", "Gemiddelde lage grondwaterstand", "GLG in cm's onder maaiveld"}};
    for (const auto &[name, title, bottom] : expected) {
        // The checks below are the same lines for all three charts; the trace tells which chart
        // failed.
        SCOPED_TRACE(name);
        auto *chart = frame.findChild<Chart *>(QString::fromLatin1(name));
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->title(), QString::fromUtf8(title));
        EXPECT_EQ(chart->bottomTitle(), QString::fromUtf8(bottom));
        EXPECT_TRUE(chart->chart()->titleFont().bold());
        EXPECT_EQ(chart->chart()->titleFont().family(), QStringLiteral("Verdana"));
        EXPECT_FALSE(chart->chart()->legend()->isVisible());
        EXPECT_EQ(chart->frameShape(), QFrame::NoFrame);
        // All three charts have the same fixed range, so equal depths lie at equal places when the
        // charts are compared.
        EXPECT_EQ(chart->bottomMin(), -40);
        EXPECT_EQ(chart->bottomMax(), 300);
        EXPECT_EQ(chart->leftMin(), 0);
        EXPECT_EQ(chart->leftMax(), 6);
        EXPECT_FALSE(chart->leftAutomatic());
        // This must stop the test on failure, because series(0) is read on the next line.
        ASSERT_EQ(chart->seriesCount(), 1);
        const ChartSeries *series = chart->series(0);
        EXPECT_EQ(series->kind(), ChartSeries::Area);
        EXPECT_EQ(series->color(), QColor(Qt::blue));
        EXPECT_EQ(series->penWidth(), 2);
        EXPECT_FALSE(series->areaSeries()->pointsVisible());
        // The left axis and its title are hidden.
        for (QAbstractAxis *axis : chart->chart()->axes(Qt::Vertical))
            EXPECT_FALSE(axis->isVisible());
    }
}

// The heights are whole pixels and the last chart takes what the division leaves. At 497 high the
// area is 497 - 41 - 35 = 421, so two charts get 140 and the last 141; at 420 the area is 344,
// giving 114, 114 and 116.
TEST_F(GrondwaterkarakteristiekenTest, ResizeKeepsTwoChartsAtOneThirdEach)
{
    auto main = refviews::startMainWindow(fixture(QStringLiteral("goed")));
    TframeGrondwaterkarakteristieken frame(nullptr, main->ViewContext());
    auto *area = frame.findChild<QWidget *>(QStringLiteral("RzPanel5"));
    auto *panel1 = frame.findChild<QWidget *>(QStringLiteral("panel1"));
    auto *panel2 = frame.findChild<QWidget *>(QStringLiteral("panel2"));
    auto *glg = frame.findChild<Chart *>(QStringLiteral("ChartGLG"));
    frame.show();
    for (const QSize size : {QSize(677, 497), QSize(900, 700), QSize(600, 420)}) {
        frame.resize(size);
        // Layout changes may still wait in the event queue after resize(), so they are handled
        // before any geometry is read.
        QCoreApplication::processEvents();
        SCOPED_TRACE(size.height());
        EXPECT_EQ(area->height(), size.height() - 41 - 35);
        const int third = area->height() / 3;
        EXPECT_EQ(panel1->height(), third);
        EXPECT_EQ(panel2->height(), third);
        EXPECT_EQ(panel2->y(), third);
        EXPECT_EQ(glg->y(), 2 * third);
        EXPECT_EQ(glg->height(), area->height() - 2 * third);
        EXPECT_EQ(glg->width(), area->width());
    }
}

TEST_F(GrondwaterkarakteristiekenTest, TableWithTooFewColumnsGivesAClearMessageAndKeepsThePreviousView)
{
    auto main = refviews::startMainWindow(fixture(QStringLiteral("kort")));
    // The exception comes out of the constructor, so no frame is left behind by this check.
    EXPECT_THROW(TframeGrondwaterkarakteristieken frame(nullptr, main->ViewContext()), EDatabaseError);

    QWidget *before = main->ActiveFrame();
    // Emptying the record makes the count of 1 below stand for the action alone, whatever was
    // shown earlier.
    MessageBox::clearRecord();
    main->actGrondwaterKarakteristieken->trigger();
    // The same pointer means that the failed view never took the place of the active one.
    EXPECT_EQ(main->ActiveFrame(), before);
    ASSERT_EQ(MessageBox::shownTexts().size(), 1);
    EXPECT_TRUE(MessageBox::lastText().contains(QStringLiteral("GwRangesBodemeenheden heeft 12 kolommen")))
        << MessageBox::lastText().toStdString();
}

TEST_F(GrondwaterkarakteristiekenTest, ShownInTheMainWindowTheChartsAreDrawn)
{
    auto main = refviews::startMainWindow(fixture(QStringLiteral("goed")));
    main->show();
    main->actGrondwaterKarakteristieken->trigger();
    QCoreApplication::processEvents();
    const QImage shot = main->grab().toImage();
    // The folder from the environment lets the picture be kept; the test's own temporary folder is
    // used only when the variable is not set.
    const QString folder = qEnvironmentVariable("KORVELIND_SCREENSHOT_DIR", tempPath());
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("grondwaterkarakteristieken.png"))));

    // Each chart shows its filled peak: blue pixels inside the chart.
    auto *frame = main->ActiveFrame();
    for (const char *name : {"ChartGHG", "ChartGVG", "ChartGLG"}) {
        SCOPED_TRACE(name);
        auto *chart = frame->findChild<Chart *>(QString::fromLatin1(name));
        const QImage image = chart->grab().toImage();
        int blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Pure blue (0, 0, 255) passes, white (255, 255, 255) fails on red and green, and
                // black fails on blue. The margins leave room for blended shades at the edges.
                if (c.blue() > 150 && c.red() < 120 && c.green() < 120)
                    ++blue;
            }
        EXPECT_GT(blue, 200);
    }
}

// ---------------------------------------------------------------- the sample database

TEST_F(GrondwaterkarakteristiekenTest, SampleDatabase)
{
    auto main = refviews::startMainWindow(binDir());
    main->actGrondwaterKarakteristieken->trigger();
    auto *frame = qobject_cast<TframeGrondwaterkarakteristieken *>(main->ActiveFrame());
    ASSERT_NE(frame, nullptr) << MessageBox::lastText().toStdString();

    // The list: by nummer, without the rows lacking a description or data.
    QSqlQuery q(main->DB()->ConMain());
    // The query runs on the program's own connection, so both sides read the same database. The
    // columns are read below by position: 0 code, 1 description, 2 ghgp10.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT bodem3, omschrijving, ghgp10 FROM GwRangesBodemeenheden ORDER BY nummer")));
    QStringList expected;
    int left = 0;
    while (q.next()) {
        // One value, ghgp10, decides whether a unit has data. A NULL there reads as 0, not 9999,
        // so such a row would still be expected in the list.
        if (q.isNull(1) || q.value(2).toDouble() == 9999) {
            ++left;
            continue;
        }
        expected << q.value(0).toString() + QStringLiteral(" - ") + q.value(1).toString();
    }
    // Ends the finished SELECT before the program reads further and before q is prepared anew.
    q.finish();
    EXPECT_GE(left, 2); // the sample holds both kinds of excluded rows
    QStringList shown;
    for (int i = 0; i < frame->Bodemtypen()->count(); ++i)
        shown << frame->Bodemtypen()->itemText(i);
    EXPECT_EQ(shown, expected);

    // Every unit: five points per chart from columns 10-14, 15-19 and 20-24,
    // at the heights 0, 4, 4.5, 4, 0.
    const QList<double> peak = {0, 4, 4.5, 4, 0};
    for (int i = 0; i < frame->Bodemtypen()->count(); ++i) {
        // At i = 0 the index may already be 0, and then Qt sends no change signal; that round
        // checks the points drawn when the view opened.
        frame->Bodemtypen()->setCurrentIndex(i);
        const QString code = frame->Bodemtypen()->itemData(i).toString();
        SCOPED_TRACE(code.toStdString());
        ASSERT_TRUE(q.prepare(QStringLiteral("SELECT * FROM GwRangesBodemeenheden WHERE bodem3=?")));
        q.bindValue(0, code);
        // next() runs only when exec() succeeded, and only the first row with this code is
        // compared.
        ASSERT_TRUE(q.exec() && q.next());
        const char *charts[] = {"ChartGHG", "ChartGVG", "ChartGLG"};
        for (int c = 0; c < 3; ++c) {
            QList<double> x;
            // value() counts from 0, so column 10 is index 9. For c = 1 and k = 2 the index is 9 +
            // 5 + 2 = 16, column 17, gvgp50. This holds only while SELECT * returns the columns in
            // table order.
            for (int k = 0; k < 5; ++k)
                x << q.value(9 + 5 * c + k).toDouble();
            auto *chart = frame->findChild<Chart *>(QString::fromLatin1(charts[c]));
            // Exact comparison of doubles works because the chart should hold the stored values
            // without any calculation.
            EXPECT_EQ(xs(chart), x) << charts[c];
            EXPECT_EQ(heights(chart), peak) << charts[c];
        }
        q.finish();
    }
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::lastText().toStdString();

    main->show();
    // The loop ended on the last unit; going back to the first gives the picture a fixed subject.
    frame->Bodemtypen()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    const QString folder = qEnvironmentVariable("KORVELIND_SCREENSHOT_DIR", tempPath());
    // The file name differs from that of the other screenshot test, so both pictures fit in one
    // folder.
    EXPECT_TRUE(main->grab().save(QDir(folder).filePath(QStringLiteral("grondwaterkarakteristieken-voorbeeld.png"))));
}
