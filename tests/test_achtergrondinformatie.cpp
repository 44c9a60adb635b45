// The background-information view on the real widgets and a small
// requirements database built from SQL text (the rules of its regime chart
// are tested in test_regimes).

#include "refviews_support.h"

#include "Frames/AchtergrondInformatieFrame.h"
#include "common/Errors.h"
#include "common/Regimes.h"
#include "common/VochtIndeling.h"
#include "widgets/Chart.h"
#include "widgets/FilterComboBox.h"
#include "widgets/GroupBar.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QSqlQuery>
#include <QMap>
#include "datamodules/DbAccessmod.h"
#include <QtCharts/QLineSeries>

#include <cmath>

// ================================================================ the view

namespace {

// Five communities, each with its own gaps in the requirement columns. 01AA01 lacks b1 and b2,
// which the chart must then derive; 03CC03 has a full GVG set; 04DD04 stops after the optimum;
// 02BB02 and 05EE05 have no levels at all. The chart tests count on these exact numbers, so a
// change here moves the expected points and axis limits below.
QString basisgegevens()
{
    return QStringLiteral(
        "CREATE TABLE qBasisgegevens (CodeDVN TEXT COLLATE NOCASE, [wetenschappelijke naam] TEXT,"
        " [nederlandse naam] TEXT, gvg_a1 INTEGER, gvg_b1 INTEGER, gvg_opt INTEGER, gvg_b2 INTEGER,"
        " gvg_a2 INTEGER, glg_a1 INTEGER, glg_b1 INTEGER, glg_opt INTEGER, glg_b2 INTEGER, glg_a2 INTEGER);\n"
        "INSERT INTO qBasisgegevens VALUES"
        " ('01AA01', 'Charetum asperae', 'Kranswierenvegetatie', -5, NULL, 25, NULL, 60, 50, NULL, 80, 100, NULL),"
        " ('02BB02', 'Nymphaeetum albae', 'Waterleliegemeenschap', NULL, NULL, NULL, NULL, NULL,"
        "  NULL, NULL, NULL, NULL, NULL),"
        " ('03CC03', 'Caricetum nigrae', 'Zeggengemeenschap', 0, 10, 20, 30, 40, NULL, NULL, NULL, NULL, NULL),"
        " ('04DD04', 'Cirsio-Molinietum', 'Blauwgrasland', 10, 20, 30, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        " ('05EE05', 'Zonder vochtindeling', 'Zonder vochtindeling', NULL, NULL, NULL, NULL, NULL,"
        "  NULL, NULL, NULL, NULL, NULL);\n");
}

// The extremes matter as much as the curves: P3 has the highest level (12) and R1 the lowest
// (-150), which together set the fixed scale. P2 sits under the sub-code 01AA01b and must still be
// drawn with 01AA01. Q2 has soil group 7, outside 1 to 5, and is placed between two valid points
// so that a test can see where the drawing stops. 02BB02 and 05EE05 have no curves.
QString regimes()
{
    // Rows deliberately out of order: the statement orders them.
    return QStringLiteral(
        "CREATE TABLE qRegimeCurves (VegCodeDVN TEXT COLLATE NOCASE, MeetpuntCodeZLT TEXT COLLATE NOCASE,"
        " bodemtype INTEGER, dag INTEGER, gws INTEGER);\n"
        "INSERT INTO qRegimeCurves VALUES"
        " ('01AA01', 'P1', 1, 300, -40), ('01AA01', 'P1', 1, 1, -20), ('01AA01', 'P1', 1, 100, -35),"
        " ('01AA01', 'P1', 1, 200, -70),"
        " ('01AA01b', 'P2', 2, 14, -10), ('01AA01b', 'P2', 2, 180, -55), ('01AA01b', 'P2', 2, 350, -25),"
        " ('01AA01', 'P3', 3, 30, 12), ('01AA01', 'P3', 3, 120, -5), ('01AA01', 'P3', 3, 250, -30),"
        " ('03CC03', 'Q1', 4, 10, -30), ('03CC03', 'Q1', 4, 200, -60),"
        " ('03CC03', 'Q2', 7, 10, -35), ('03CC03', 'Q2', 7, 200, -65),"
        " ('03CC03', 'Q3', 5, 10, -40), ('03CC03', 'Q3', 5, 200, -70),"
        " ('04DD04', 'R1', 5, 20, -45), ('04DD04', 'R1', 5, 220, -150), ('04DD04', 'R1', 5, 340, -90);\n");
}

// Each pair is a column and an SQL literal that goes into the statement as it stands, so text
// carries its own single quotes and numbers do not. Columns that are not named here are expected
// to show as empty cells. 05EE05 is left out on purpose: it is the community without a moisture
// row. Statuses 1 and 2 have wordings that the tests check, while 4 must read as unknown.
QString vochtRows()
{
    using refviews::vochtIndelingRow;
    // Column names contain a dot and spaces and are used whole; the part before the dot is not a
    // table alias. The names also differ in small ways, such as "6  Droog" with two spaces beside
    // "6 Droog" with one, so they must be copied exactly.
    const QString dvn = QStringLiteral("VochtklasseEcoverDVN.");
    return vochtIndelingRow({{QStringLiteral("CodeDVN"), QStringLiteral("'01AA01'")},
                             {QStringLiteral("VochtklasseKorvelind3.status"), QStringLiteral("4")},
                             {dvn + QStringLiteral("diep water"), QStringLiteral("'1'")},
                             {dvn + QStringLiteral("ondiep permanent"), QStringLiteral("'2'")},
                             {dvn + QStringLiteral("nat"), QStringLiteral("'x'")},
                             {dvn + QStringLiteral("kragge"), QStringLiteral("1")},
                             {dvn + QStringLiteral("drijftil"), QStringLiteral("0")},
                             {QStringLiteral("Vochtklasse_(NOV-rapport).1Aa Submers_>+50a"), QStringLiteral("'2'")},
                             {QStringLiteral("6  Droog"), QStringLiteral("'1'")},
                             {QStringLiteral("6 Droog"), QStringLiteral("'2'")},
                             {QStringLiteral("Aq-d"), QStringLiteral("'1'")},
                             {QStringLiteral("VochtgrenzenKorvelind3.gvg_a1"), QStringLiteral("-5")},
                             {QStringLiteral("VochtgrenzenKorvelind3.glg_b2"), QStringLiteral("100")},
                             {QStringLiteral("HygroP90"), QStringLiteral("0.35")},
                             {QStringLiteral("Stress_p90"), QStringLiteral("'17'")},
                             {QStringLiteral("MeetwaardenSBB.GLGgem"), QStringLiteral("62.5")},
                             {QStringLiteral("GHG"), QStringLiteral("'12: 5/20'")},
                             {QStringLiteral("Commentaar_gvg_glg"),
                              QStringLiteral("'Kranswieren in helder, kalkrijk water.' || char(10) || 'Tweede regel.'")},
                             {QStringLiteral("vocht"), QStringLiteral("'Voorbeeldliteratuur 2001'")}})
           + vochtIndelingRow({{QStringLiteral("CodeDVN"), QStringLiteral("'02BB02'")},
                               {QStringLiteral("VochtklasseKorvelind3.status"), QStringLiteral("2")},
                               {dvn + QStringLiteral("diep water"), QStringLiteral("'2'")}})
           + vochtIndelingRow({{QStringLiteral("CodeDVN"), QStringLiteral("'03CC03'")},
                               {QStringLiteral("VochtklasseKorvelind3.status"), QStringLiteral("1")}})
           + vochtIndelingRow({{QStringLiteral("CodeDVN"), QStringLiteral("'04DD04'")},
                               {QStringLiteral("VochtklasseKorvelind3.status"), QStringLiteral("3")}});
}

// The requirements databases are built once for the whole suite, and each test opens one of them
// by folder name. "goed" holds the complete data, "bodemfout" starts with a community whose chart
// cannot be finished, and "kolomweg" lacks one moisture column.
class AchtergrondInformatieTest : public KorvelindTest
{
protected:
    // Builds the three folders before the first test. buildRequirements returns a text that must
    // be empty; comparing it with QString() instead of testing a bool makes a failed build print
    // that text.
    static void SetUpTestSuite()
    {
        // Held by pointer because the folder must exist from here until TearDownTestSuite, across
        // test objects that are created and destroyed in between.
        FFixtures = new QTemporaryDir;
        ASSERT_EQ(refviews::buildRequirements(FFixtures->filePath(QStringLiteral("goed")),
                                              basisgegevens() + regimes() + refviews::vochtIndelingTable()
                                                  + vochtRows()),
                  QString());
        // The first community has a measuring point of an unknown soil group.
        ASSERT_EQ(refviews::buildRequirements(FFixtures->filePath(QStringLiteral("bodemfout")),
                                              basisgegevens() + regimes() + refviews::vochtIndelingTable()
                                                  + vochtRows()
                                                  + QStringLiteral("DELETE FROM qBasisgegevens WHERE CodeDVN < '03';\n")),
                  QString());
        // A moisture query that does not return one of its columns.
        QStringList columns = vochtIndelingColumns();
        // The column is taken out of the table definition itself, so the query cannot return it.
        // No moisture rows are added to this database: the view has to notice the missing column
        // without any data.
        columns.removeAll(QStringLiteral("MeetwaardenGwCML.GLGMax"));
        ASSERT_EQ(refviews::buildRequirements(FFixtures->filePath(QStringLiteral("kolomweg")),
                                              basisgegevens() + regimes() + refviews::vochtIndelingTable(columns)),
                  QString());
    }
    // Deleting the QTemporaryDir also removes the databases from disk, so no main window may still
    // be using them. Within the tests the window is a local variable and is gone by then.
    static void TearDownTestSuite()
    {
        delete FFixtures;
        FFixtures = nullptr;
    }
    // Returns the folder with a closing slash, the form that binDir() has too, because both are
    // passed to startMainWindow as the folder to start from.
    QString fixture(const QString &name = QStringLiteral("goed")) const
    {
        return FFixtures->filePath(name) + QLatin1Char('/');
    }

    // Null outside the span between SetUpTestSuite and TearDownTestSuite, so fixture() may be
    // called from a test body but not from static initialisation.
    static QTemporaryDir *FFixtures;
};

QTemporaryDir *AchtergrondInformatieTest::FFixtures = nullptr;

// Gives null when the field has no widget or is bound to another kind of widget. The check boxes
// and the comment box therefore need their own cast from FieldWidget, and a test that is not sure
// of the field has to check the result first.
QLineEdit *cell(const TframeAchtergromdInformatie &frame, const QString &field)
{
    return qobject_cast<QLineEdit *>(frame.FieldWidget(field));
}

// The background colour as set in the palette. It can be read without showing or painting the
// widget, which is why most tests need no visible window.
QColor base(const QWidget *w)
{
    return w->palette().color(QPalette::Base);
}

// Drops the day and keeps the order of the points, so comparing the result with a list also checks
// that the curve was sorted by day.
QList<double> ys(const ChartSeries *series)
{
    QList<double> y;
    for (const QPointF &p : series->points())
        y << p.y();
    return y;
}

} // namespace

// Checks the binding in one direction: a bound field must be a column of the query, but a column
// may go without a cell. The counts guard against a cell or column that disappears unnoticed.
TEST_F(AchtergrondInformatieTest, EveryCellIsBoundToAColumnOfTheMoistureQuery)
{
    // The main window is declared before the frame in each test that builds a frame directly.
    // Locals are destroyed in reverse order, so the frame goes first and the view context it was
    // given stays valid for its whole life.
    auto main = refviews::startMainWindow(fixture());
    TframeAchtergromdInformatie frame(nullptr, main->ViewContext());
    const QStringList fields = frame.BoundFields();
    for (const QString &field : fields)
        EXPECT_TRUE(vochtIndelingColumns().contains(field)) << field.toStdString();
    QStringList columns = vochtIndelingColumns();
    EXPECT_EQ(columns.size(), 181);
    // removeDuplicates returns how many entries it took out, so zero means that the names were
    // unique. For the bound fields below it is done on a copy.
    EXPECT_EQ(columns.removeDuplicates(), 0);
    EXPECT_EQ(frame.ClassCells().size(), 47);
    QStringList unique = fields;
    EXPECT_EQ(unique.removeDuplicates(), 0);

    // Every cell lies inside RzPanel5 (reachable by scrolling), and no two overlap.
    auto *panel = frame.findChild<QWidget *>(QStringLiteral("RzPanel5"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->size(), QSize(859, 526));
    QList<QRect> rects;
    for (const QString &field : fields) {
        QWidget *w = frame.FieldWidget(field);
        // The frame is never shown here, so isVisible() would be false for all cells.
        // isVisibleTo(&frame) tells instead whether the cell would appear if the frame were shown.
        if (!w->isVisibleTo(&frame) && w->parentWidget() != panel)
            continue; // the hidden status cell in the top band
        // geometry() is relative to the parent widget. The rectangles can be compared with each
        // other and with panel->rect() because the cells share RzPanel5 as their parent, which the
        // next line checks.
        const QRect r = w->geometry();
        EXPECT_EQ(w->parentWidget(), panel) << field.toStdString();
        EXPECT_TRUE(panel->rect().contains(r)) << field.toStdString();
        // Each cell is compared with those before it, so each pair is tested once. Cells that
        // merely touch do not intersect and are allowed.
        for (const QRect &other : rects)
            EXPECT_FALSE(r.intersects(other)) << field.toStdString();
        rects << r;
    }
}

// Follows one frame through a series of choices: the community selected at opening, the next one,
// one without a row, and back again through typing. The order matters, because each step also
// shows that values of the previous community are gone.
TEST_F(AchtergrondInformatieTest, FirstCommunityShowsItsMoistureRow)
{
    auto main = refviews::startMainWindow(fixture());
    main->actAchtergrondinformatie->trigger();
    auto *frame = qobject_cast<TframeAchtergromdInformatie *>(main->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::lastText().toStdString();

    auto *list = frame->findChild<QComboBox *>(QStringLiteral("cmxPlantengemeenschappen"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->itemText(0), QStringLiteral("01AA01 - Charetum asperae"));
    EXPECT_EQ(list->itemData(0).toString(), QStringLiteral("01AA01"));
    EXPECT_EQ(list->maxVisibleItems(), 25);
    EXPECT_EQ(list->maximumWidth(), 452);

    // Class cells: "1" yellow, "2" lime, anything else silver.
    const QString dvn = QStringLiteral("VochtklasseEcoverDVN.");
    // Besides the two coloured classes the table holds both silver cases: a text that is no class
    // ("x") and a column with no value. The two "Droog" columns have different values, so a lookup
    // that simplified spaces in names would give the wrong colour for one of them.
    const std::tuple<QString, const char *, QColor> cells[] = {
        {dvn + QStringLiteral("diep water"), "1", QColor(255, 255, 0)},
        {dvn + QStringLiteral("ondiep permanent"), "2", QColor(0, 255, 0)},
        {dvn + QStringLiteral("nat"), "x", QColor(192, 192, 192)},
        {dvn + QStringLiteral("droog"), "", QColor(192, 192, 192)},
        {QStringLiteral("Vochtklasse_(NOV-rapport).1Aa Submers_>+50a"), "2", QColor(0, 255, 0)},
        {QStringLiteral("6  Droog"), "1", QColor(255, 255, 0)},
        {QStringLiteral("6 Droog"), "2", QColor(0, 255, 0)},
        {QStringLiteral("Aq-d"), "1", QColor(255, 255, 0)},
    };
    for (const auto &[field, text, color] : cells) {
        SCOPED_TRACE(field.toStdString());
        QLineEdit *edit = cell(*frame, field);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString::fromLatin1(text));
        EXPECT_EQ(base(edit), color);
        EXPECT_TRUE(edit->isReadOnly());
    }
    // Number cells are white and show the values as stored.
    const std::pair<const char *, const char *> numbers[] = {
        {"VochtgrenzenKorvelind3.gvg_a1", "-5"}, {"VochtgrenzenKorvelind3.glg_b2", "100"},
        {"VochtgrenzenKorvelind3.glg_a2", ""},   {"HygroP90", "0.35"},
        {"Stress_p90", "17"},                    {"MeetwaardenSBB.GLGgem", "62.5"},
        {"GHG", "12: 5/20"}};
    for (const auto &[field, text] : numbers) {
        QLineEdit *edit = cell(*frame, QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        EXPECT_EQ(edit->text(), QString::fromLatin1(text)) << field;
        EXPECT_EQ(base(edit), QColor(Qt::white)) << field;
    }
    auto *kragge = qobject_cast<QCheckBox *>(frame->FieldWidget(dvn + QStringLiteral("kragge")));
    auto *drijftil = qobject_cast<QCheckBox *>(frame->FieldWidget(dvn + QStringLiteral("drijftil")));
    ASSERT_TRUE(kragge && drijftil);
    EXPECT_TRUE(kragge->isChecked());
    EXPECT_FALSE(drijftil->isChecked());
    // The stored text contains char(10), which must arrive as a real line break in the box.
    auto *comments = qobject_cast<QPlainTextEdit *>(frame->FieldWidget(QStringLiteral("Commentaar_gvg_glg")));
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->toPlainText(), QStringLiteral("Kranswieren in helder, kalkrijk water.\nTweede regel."));
    EXPECT_TRUE(comments->isReadOnly());
    EXPECT_EQ(comments->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Status 4 is no known certainty.
    auto *status = frame->findChild<QLabel *>(QStringLiteral("lblStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("?"));

    // The next community: its own row replaces every cell.
    list->setCurrentIndex(1);
    EXPECT_EQ(status->text(), QStringLiteral("vrij zeker"));
    EXPECT_EQ(cell(*frame, dvn + QStringLiteral("diep water"))->text(), QStringLiteral("2"));
    EXPECT_EQ(base(cell(*frame, dvn + QStringLiteral("diep water"))), QColor(0, 255, 0));
    EXPECT_EQ(base(cell(*frame, dvn + QStringLiteral("ondiep permanent"))), QColor(192, 192, 192));
    EXPECT_EQ(cell(*frame, QStringLiteral("HygroP90"))->text(), QString());
    // The row of 02BB02 has no value for this field. The box must be cleared then, not left
    // checked from the community before.
    EXPECT_FALSE(kragge->isChecked());
    EXPECT_EQ(comments->toPlainText(), QString());

    // A community without a moisture row: every cell empty.
    ASSERT_TRUE(frame->SelectCode(QStringLiteral("05EE05")));
    EXPECT_EQ(status->text(), QStringLiteral("?"));
    for (QLineEdit *c : frame->ClassCells()) {
        EXPECT_EQ(c->text(), QString());
        EXPECT_EQ(base(c), QColor(192, 192, 192));
    }
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::lastText().toStdString();

    // Any word of a name finds its community: typed, and taken from what it leaves.
    auto *filter = qobject_cast<FilterComboBox *>(list);
    ASSERT_NE(filter, nullptr);
    // Key events go to the widget with the focus, and that exists only in an active window.
    // Without this line the focus may be missing when the tests run without a window manager.
    QApplication::setActiveWindow(main.get());
    QTest::mouseClick(list->lineEdit(), Qt::LeftButton);
    list->lineEdit()->selectAll();
    // Finds the receiver of the next key: the focused widget inside an open popup, or else the
    // focused widget of the application. It is called again for each key step because typing can
    // open the popup and Return can close it, which changes the receiver.
    const auto keys = [] {
        QWidget *popup = QApplication::activePopupWidget();
        return popup && popup->focusWidget() ? popup->focusWidget() : QApplication::focusWidget();
    };
    // "asperae" is the second word of "Charetum asperae", so a filter that compared just the start
    // of the entry or of the name would find nothing.
    QTest::keyClicks(keys(), QStringLiteral("asperae"));
    QCoreApplication::processEvents();
    EXPECT_EQ(filter->visibleEntries(), QStringList{QStringLiteral("01AA01 - Charetum asperae")});
    QTest::keyClick(keys(), Qt::Key_Down);
    QTest::keyClick(keys(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The index counts in the full list, not in the filtered one.
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->currentText(), QStringLiteral("01AA01 - Charetum asperae"));
    EXPECT_EQ(status->text(), QStringLiteral("?"));
    // This is the check that the choice really reached the frame. The status reads "?" for 05EE05
    // as well as for 01AA01, but this cell was empty before and must now show "1" again.
    EXPECT_EQ(cell(*frame, dvn + QStringLiteral("diep water"))->text(), QStringLiteral("1"));
}

// Pins the order of the series as well as their contents, since the tests address them by index:
// the curves come first, then the surface, then the GVG lines and last the GLG lines. For 01AA01
// these are 0 to 2, 3, 4 to 7 and 8 to 10.
TEST_F(AchtergrondInformatieTest, RegimeChartOfTheFirstCommunity)
{
    auto main = refviews::startMainWindow(fixture());
    TframeAchtergromdInformatie frame(nullptr, main->ViewContext());
    auto *chart = frame.findChild<Chart *>(QStringLiteral("ChartRegimes"));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->bottomMin(), 0);
    EXPECT_EQ(chart->bottomMax(), 355);
    EXPECT_EQ(chart->bottomTitle(), QStringLiteral("dagen in het jaar"));
    EXPECT_EQ(chart->leftTitle(), QStringLiteral("grondwaterstand (cm -mv) "));
    EXPECT_FALSE(chart->chart()->legend()->isVisible());

    // P1 to P3 (P2 under the sub-code 01AA01b), the surface, four GVG lines,
    // three GLG lines.
    ASSERT_EQ(chart->seriesCount(), 3 + 1 + 4 + 3);
    // The levels are in order of day, not of insertion. P1 was inserted for days 300, 1, 100 and
    // 200 as -40, -20, -35 and -70, and must be drawn as -20, -35, -70, -40.
    const std::tuple<const char *, QColor, QList<double>> curves[] = {
        {"P1", QColor(255, 255, 0), {-20, -35, -70, -40}},
        {"P2", QColor(128, 0, 0), {-10, -55, -25}},
        {"P3", QColor(255, 0, 0), {12, -5, -30}}};
    for (int i = 0; i < 3; ++i) {
        const auto &[name, color, levels] = curves[i];
        const ChartSeries *s = chart->series(i);
        SCOPED_TRACE(name);
        EXPECT_EQ(s->title(), QString::fromLatin1(name));
        EXPECT_EQ(s->color(), color);
        EXPECT_EQ(s->transparency(), 25);
        EXPECT_EQ(s->penWidth(), 2);
        EXPECT_EQ(ys(s), levels);
        // A transparency of 25 percent must reach the pen as an alpha of 0.75. The small tolerance
        // allows for rounding of the colour component.
        QColor drawn = s->lineSeries()->pen().color();
        EXPECT_NEAR(drawn.alphaF(), 0.75, 0.01);
    }
    const ChartSeries *surface = chart->series(3);
    EXPECT_EQ(surface->points(), (QList<QPointF>{{0, 0}, {365, 0}}));
    EXPECT_EQ(surface->penStyle(), Qt::DotLine);
    EXPECT_EQ(surface->color(), QColor(Qt::black));

    // GVG -5, opt 25, a2 60 cm below the surface: b1 and b2 halfway,
    // -10 and -42 (halving toward zero).
    EXPECT_EQ(chart->series(4)->points(), (QList<QPointF>{{75, -60}, {106, -60}, {106, 5}}));
    EXPECT_EQ(chart->series(5)->points(), (QList<QPointF>{{75, -60}, {75, 5}, {106, 5}}));
    EXPECT_EQ(chart->series(6)->points(), (QList<QPointF>{{75, -42}, {106, -42}, {106, -10}}));
    EXPECT_EQ(chart->series(7)->points(), (QList<QPointF>{{75, -42}, {75, -10}, {106, -10}}));
    // The first pair, a1 to a2, is dashed and the second pair, b1 to b2, is solid.
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(chart->series(i)->color(), QColor(0, 0, 255));
        EXPECT_EQ(chart->series(i)->penStyle(), i < 6 ? Qt::DashLine : Qt::SolidLine);
    }
    // GLG a1 50, opt 80, b2 100: lines at a1 (dashed), b1 halfway and b2.
    const std::pair<double, Qt::PenStyle> glg[] = {{-50, Qt::DashLine}, {-65, Qt::SolidLine}, {-100, Qt::SolidLine}};
    for (int i = 0; i < 3; ++i) {
        const ChartSeries *s = chart->series(8 + i);
        EXPECT_EQ(ys(s), (QList<double>{glg[i].first, glg[i].first}));
        EXPECT_EQ(s->penStyle(), glg[i].second);
        EXPECT_EQ(s->color(), QColor(147, 147, 255));
    }

    // The axis: all levels drawn (12 down to -100), rounded and widened by 10;
    // the labels read as depths.
    EXPECT_FALSE(chart->leftAutomatic());
    // The lower limit comes from the GLG line at -100, not from the curves, whose lowest level is
    // -70, so the requirement lines count for the range too. With the margin this gives -110. At
    // the top P3 reaches 12, above the GVG line at 5, which gives 22.
    EXPECT_EQ(chart->leftMin(), -110);
    EXPECT_EQ(chart->leftMax(), 22);
    // Labels have the opposite sign of the axis value: the level -100 reads "100" and the level
    // 20, above the surface, reads "-20". A label "-100" would mean that the sign was not
    // reversed.
    const QStringList labels = chart->leftLabels();
    EXPECT_TRUE(labels.contains(QStringLiteral("100"))) << labels.join(' ').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("0")));
    EXPECT_TRUE(labels.contains(QStringLiteral("-20")));
    EXPECT_FALSE(labels.contains(QStringLiteral("-100")));
}

// 04DD04 has a1 10, b1 20 and opt 30, and nothing deeper. With no lower bound to derive, the band
// is continued to the lowest level of its only curve.
TEST_F(AchtergrondInformatieTest, GvgWithoutB2AndA2RunsToTheLowestLevel)
{
    auto main = refviews::startMainWindow(fixture());
    TframeAchtergromdInformatie frame(nullptr, main->ViewContext());
    ASSERT_TRUE(frame.SelectCode(QStringLiteral("04DD04")));
    auto *chart = frame.findChild<Chart *>(QStringLiteral("ChartRegimes"));
    // R1, the surface, four GVG lines, no GLG lines.
    ASSERT_EQ(chart->seriesCount(), 1 + 1 + 4);
    EXPECT_EQ(chart->series(0)->color(), QColor(0, 0, 255));
    // Optimal band from the old b1 (-20) to the lowest level (-150), suboptimal from a1 (-10) to -20.
    EXPECT_EQ(chart->series(2)->points(), (QList<QPointF>{{75, -20}, {106, -20}, {106, -10}}));
    EXPECT_EQ(chart->series(4)->points(), (QList<QPointF>{{75, -20}, {106, -20}, {106, -150}}));
    EXPECT_EQ(chart->leftMin(), -160);
    // The curve stays at -45 or lower and a1 lies at -10, so the highest thing drawn is the
    // surface at 0. With the margin of 10 that is the upper limit.
    EXPECT_EQ(chart->leftMax(), 10);
}

// Starts on 01AA01, whose own range is -110 to 22, then switches the scale, the community and the
// scale back. 04DD04 shares the lower limit of -160 with the fixed scale, so for that community
// the upper limit tells the two scales apart: 22 when fixed, 10 when variable.
TEST_F(AchtergrondInformatieTest, FixedScaleGivesEveryCommunityTheSameRange)
{
    auto main = refviews::startMainWindow(fixture());
    TframeAchtergromdInformatie frame(nullptr, main->ViewContext());
    auto *chart = frame.findChild<Chart *>(QStringLiteral("ChartRegimes"));
    auto *variable = frame.findChild<QCheckBox *>(QStringLiteral("chkVariabel"));
    ASSERT_TRUE(chart && variable);
    EXPECT_TRUE(variable->isChecked());
    EXPECT_EQ(variable->text(), QStringLiteral("Variabele schaal Y-as"));
    EXPECT_EQ(chart->leftMin(), -110);

    variable->click();
    EXPECT_FALSE(variable->isChecked());
    // All regime curves span -150 to 12.
    const int seriesBefore = chart->seriesCount();
    EXPECT_EQ(chart->leftMin(), -160);
    EXPECT_EQ(chart->leftMax(), 22);
    // Changing the scale must not add to what is there: eleven lines before and after, so a redraw
    // replaces the old series.
    EXPECT_EQ(seriesBefore, 11);
    ASSERT_TRUE(frame.SelectCode(QStringLiteral("04DD04")));
    EXPECT_EQ(chart->leftMin(), -160);
    EXPECT_EQ(chart->leftMax(), 22);

    variable->click();
    EXPECT_EQ(chart->leftMin(), -160);
    EXPECT_EQ(chart->leftMax(), 10);
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::lastText().toStdString();
}

// The points are drawn in the order Q1, Q2, Q3 with soil groups 4, 7 and 5. The error at Q2 ends
// the drawing, so Q3 is missing although its group is valid, and so are the surface and the GVG
// lines although 03CC03 has a complete GVG requirement.
TEST_F(AchtergrondInformatieTest, SoilGroupOutsideTheRangeStopsTheDrawingWithAMessage)
{
    auto main = refviews::startMainWindow(fixture());
    TframeAchtergromdInformatie frame(nullptr, main->ViewContext());
    // Empties the record so that the count below covers this choice alone. SelectCode still
    // returns true: the community was found and chosen, even though its chart is incomplete.
    MessageBox::clearRecord();
    ASSERT_TRUE(frame.SelectCode(QStringLiteral("03CC03")));
    ASSERT_EQ(MessageBox::shownTexts().size(), 1);
    EXPECT_TRUE(MessageBox::lastText().startsWith(QStringLiteral("Het bodemtype 7 van meetpunt 'Q2' ligt buiten het "
                                                                 "bereik 1 tot en met 5")))
        << MessageBox::lastText().toStdString();
    // Q1 stays drawn; nothing after Q2.
    auto *chart = frame.findChild<Chart *>(QStringLiteral("ChartRegimes"));
    ASSERT_EQ(chart->seriesCount(), 1);
    EXPECT_EQ(chart->series(0)->title(), QStringLiteral("Q1"));
    EXPECT_EQ(ys(chart->series(0)), (QList<double>{-30, -60}));
    // The moisture row was shown before the chart was drawn.
    EXPECT_EQ(frame.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(), QStringLiteral("zeker"));

    // The view goes on: the next community draws normally.
    MessageBox::clearRecord();
    ASSERT_TRUE(frame.SelectCode(QStringLiteral("01AA01")));
    EXPECT_EQ(chart->seriesCount(), 11);
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty());
}

// In this database the deletion of the codes below '03' makes 03CC03 the first community, so the
// error occurs while the view is being built. It must be reported there, because an exception
// leaving the constructor would keep the view from opening. One message also means that the first
// community is drawn once.
TEST_F(AchtergrondInformatieTest, UnknownSoilGroupOfTheFirstCommunityStillOpensTheView)
{
    auto main = refviews::startMainWindow(fixture(QStringLiteral("bodemfout")));
    main->actAchtergrondinformatie->trigger();
    auto *frame = qobject_cast<TframeAchtergromdInformatie *>(main->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(MessageBox::shownTexts().size(), 1);
    EXPECT_TRUE(MessageBox::lastText().contains(QStringLiteral("meetpunt 'Q2'")));
    auto *chart = frame->findChild<Chart *>(QStringLiteral("ChartRegimes"));
    ASSERT_EQ(chart->seriesCount(), 1);
    EXPECT_EQ(chart->series(0)->title(), QStringLiteral("Q1"));
}

// 02BB02 has a moisture row and 05EE05 has none, but neither has curves. The chart must then be
// completely empty, without even the surface line. The check beforehand that it holds series makes
// sure that emptying is really tested.
TEST_F(AchtergrondInformatieTest, CommunityWithoutRegimesGetsAnEmptyChart)
{
    auto main = refviews::startMainWindow(fixture());
    TframeAchtergromdInformatie frame(nullptr, main->ViewContext());
    auto *chart = frame.findChild<Chart *>(QStringLiteral("ChartRegimes"));
    ASSERT_GT(chart->seriesCount(), 0);
    for (const char *code : {"02BB02", "05EE05"}) {
        ASSERT_TRUE(frame.SelectCode(QString::fromLatin1(code)));
        EXPECT_EQ(chart->seriesCount(), 0) << code;
    }
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::lastText().toStdString();
}

// Unlike a wrong soil group, a missing column makes the view useless for any community, so here
// the constructor does throw. Tested twice: directly, for the exact message, and through the
// action, where the exception must end as a message box.
TEST_F(AchtergrondInformatieTest, MissingColumnOfTheMoistureQueryGivesAClearMessage)
{
    auto main = refviews::startMainWindow(fixture(QStringLiteral("kolomweg")));
    try {
        TframeAchtergromdInformatie frame(nullptr, main->ViewContext());
        ADD_FAILURE() << "the view was built";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("De vochtindeling kan niet worden getoond: de query "
                                              "qVochtIndelingKorvelindNieuw geeft het veld "
                                              "'MeetwaardenGwCML.GLGMax' niet."));
    }
    // From the navigation: the message is shown and the previous view stays.
    QWidget *before = main->ActiveFrame();
    MessageBox::clearRecord();
    main->actAchtergrondinformatie->trigger();
    EXPECT_EQ(main->ActiveFrame(), before);
    ASSERT_EQ(MessageBox::shownTexts().size(), 1);
    EXPECT_TRUE(MessageBox::lastText().contains(QStringLiteral("MeetwaardenGwCML.GLGMax")));
}

TEST_F(AchtergrondInformatieTest, NamingPreferenceRebuildsTheChosenView)
{
    auto main = refviews::startMainWindow(fixture());
    GroupBarItem *item = nullptr;
    // The item is found by its action, so the test does not depend on its place or caption in the
    // group bar.
    for (GroupBarItem *i : main->grpFunctions()->items())
        if (i->action() == main->actAchtergrondinformatie)
            item = i;
    ASSERT_NE(item, nullptr);
    item->click();
    auto *first = qobject_cast<TframeAchtergromdInformatie *>(main->ActiveFrame());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->findChild<QComboBox *>(QStringLiteral("cmxPlantengemeenschappen"))->itemText(0),
              QStringLiteral("01AA01 - Charetum asperae"));
    // A QPointer becomes null when its object is destroyed. This shows below that the old frame is
    // already gone when trigger() returns, and so the plain pointer "first" may not be used after
    // that.
    QPointer<QWidget> old(first);

    auto *nederlands = main->findChild<QAction *>(QStringLiteral("menuNamenNederlands"));
    ASSERT_NE(nederlands, nullptr);
    nederlands->trigger();
    auto *rebuilt = qobject_cast<TframeAchtergromdInformatie *>(main->ActiveFrame());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(old.isNull());
    auto *list = rebuilt->findChild<QComboBox *>(QStringLiteral("cmxPlantengemeenschappen"));
    EXPECT_EQ(list->itemText(0), QStringLiteral("01AA01 - Kranswierenvegetatie"));
    EXPECT_EQ(list->itemText(3), QStringLiteral("04DD04 - Blauwgrasland"));
    // The preference changes the text of an entry; its data stays the code, which is what the
    // lookups use.
    EXPECT_EQ(list->itemData(3).toString(), QStringLiteral("04DD04"));
}

// The one fixture test that needs a visible window: layout, scroll ranges and painted pixels do
// not exist, or are not final, before the window is shown and its events are processed.
TEST_F(AchtergrondInformatieTest, ShownInTheMainWindowCellsScrollAndTheChartIsDrawn)
{
    auto main = refviews::startMainWindow(fixture());
    main->show();
    const int widthBefore = main->width();
    main->actAchtergrondinformatie->trigger();
    QCoreApplication::processEvents();
    auto *frame = qobject_cast<TframeAchtergromdInformatie *>(main->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    // Without the environment variable the pictures go to the temporary folder of the test; with
    // it they are kept for viewing. Saving is checked in both cases, so a given folder must exist
    // and be writable.
    const QString folder = qEnvironmentVariable("KORVELIND_SCREENSHOT_DIR", tempPath());
    EXPECT_TRUE(main->grab().toImage().save(QDir(folder).filePath(QStringLiteral("achtergrondinformatie.png"))));
    // The whole cell panel and the view at its design size, for a look at every cell.
    auto *panel = frame->findChild<QWidget *>(QStringLiteral("RzPanel5"));
    EXPECT_TRUE(panel->grab().save(QDir(folder).filePath(QStringLiteral("achtergrondinformatie-cellen.png"))));

    // At the default window size the cells do not fit: the scroll box scrolls.
    auto *scroll = frame->findChild<QScrollArea *>(QStringLiteral("ScrollBox"));
    ASSERT_NE(scroll, nullptr);
    // A maximum above zero means that the contents are larger than the visible part in that
    // direction.
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);

    // Class cells are painted in their colour.
    QLineEdit *yellow = cell(*frame, QStringLiteral("VochtklasseEcoverDVN.diep water"));
    const QImage shot = yellow->grab().toImage();
    // Samples one pixel near the left edge at half height. It has to fall on the background, clear
    // of the border and the digit, because the colour is compared exactly.
    EXPECT_EQ(shot.pixelColor(4, shot.height() / 2), QColor(255, 255, 0));

    // The regime lines and the requirement lines are drawn.
    auto *chart = frame->findChild<Chart *>(QStringLiteral("ChartRegimes"));
    const QImage image = chart->grab().toImage();
    // Pixels are counted with wide colour limits, since lines are blended with what lies behind
    // them: yellow at 0.75 over white has a blue part of about 64, well under 120. The limit of 60
    // on red and green keeps the light blue GLG lines (147, 147, 255) out of the blue count.
    int yellowish = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() < 120)
                ++yellowish;
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                ++blue;
        }
    EXPECT_GT(yellowish, 50);
    EXPECT_GT(blue, 50);

    // Every cell's hint names its classification in words, not its database field.
    for (QLineEdit *cell : frame->findChildren<QLineEdit *>()) {
        const QString field = cell->property("dataField").toString();
        if (field.isEmpty())
            continue;
        EXPECT_NE(cell->toolTip(), field);
        EXPECT_FALSE(cell->toolTip().contains(QLatin1Char('_'))) << cell->toolTip().toStdString();
    }

    // The main window keeps its size; the combo box keeps room for the status.
    EXPECT_EQ(main->width(), widthBefore);
    auto *status = frame->findChild<QLabel *>(QStringLiteral("lblStatus"));
    // Maps the right edge of the label to the frame, because its x() would count from its direct
    // parent.
    EXPECT_LE(status->mapTo(frame, QPoint(status->width(), 0)).x(), frame->width());

    // At the design size of the view the cells are shown whole.
    TframeAchtergromdInformatie design(nullptr, main->ViewContext());
    // A frame without a parent does not inherit the font of the main window. It is set here so
    // that texts take the same room as they do inside the program.
    design.setFont(main->font());
    design.resize(893, 786);
    design.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(design.findChild<QScrollArea *>(QStringLiteral("ScrollBox"))->horizontalScrollBar()->maximum(), 0);
    // At this width the box reaches its maximum width of 452; in a narrower frame it may shrink.
    EXPECT_EQ(design.findChild<QComboBox *>(QStringLiteral("cmxPlantengemeenschappen"))->width(), 452);
    EXPECT_TRUE(design.grab().save(QDir(folder).filePath(QStringLiteral("achtergrondinformatie-groot.png"))));
}

// ---------------------------------------------------------------- the sample database

namespace {

// The colours of the sample's soil groups, read independently of the view.
QMap<QString, int> soilGroupsOf(QSqlDatabase db, const QString &code)
{
    QMap<QString, int> groups;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT DISTINCT MeetpuntCodeZLT, bodemtype FROM qRegimeCurves "
                             "WHERE VegCodeDVN LIKE ? || '%'"));
    q.bindValue(0, code);
    q.exec();
    while (q.next())
        groups.insert(q.value(0).toString(), q.value(1).toInt());
    return groups;
}

} // namespace

// Repeats the checks of the fixture tests over the whole sample database, with expected values
// that are read by separate queries rather than written down. Colours and status texts come from
// the shared rule functions, so what is tested here is that the view applies them to the right
// data.
TEST_F(AchtergrondInformatieTest, SampleDatabase)
{
    auto main = refviews::startMainWindow(binDir());
    main->actAchtergrondinformatie->trigger();
    auto *frame = qobject_cast<TframeAchtergromdInformatie *>(main->ActiveFrame());
    ASSERT_NE(frame, nullptr) << MessageBox::lastText().toStdString();
    QSqlDatabase db = main->DB()->ConMain();
    auto *list = frame->findChild<QComboBox *>(QStringLiteral("cmxPlantengemeenschappen"));
    auto *chart = frame->findChild<Chart *>(QStringLiteral("ChartRegimes"));
    auto *status = frame->findChild<QLabel *>(QStringLiteral("lblStatus"));

    // Every community: its moisture row in the cells, the class cells in
    // their colours, the status, one regime line per measuring point in the
    // colour of its soil group.
    int withRegimes = 0, withoutRegimes = 0;
    for (int i = 0; i < list->count(); ++i) {
        // For i = 0 this changes nothing, because the view opens on the first entry; that round
        // checks the state after opening.
        list->setCurrentIndex(i);
        const QString code = list->itemData(i).toString();
        SCOPED_TRACE(code.toStdString());
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral("SELECT * FROM qVochtIndelingKorvelindNieuw WHERE CodeDVN=?")));
        q.bindValue(0, code);
        ASSERT_TRUE(q.exec());
        // Without a row no value may be read from the query, so the expected text becomes empty,
        // and with it the colour for "no class".
        const bool hasRow = q.next();
        for (QLineEdit *c : frame->ClassCells()) {
            const QString field = c->property("dataField").toString();
            const QString stored = hasRow ? q.value(field).toString() : QString();
            EXPECT_EQ(c->text(), stored) << field.toStdString();
            EXPECT_EQ(base(c), toQColor(moistureClassColor(stored))) << field.toStdString();
        }
        EXPECT_EQ(status->text(), statusText(hasRow ? q.value(QStringLiteral("VochtklasseKorvelind3.status")).toString()
                                                    : QString()));
        // Ends the statement before other queries run on the same connection and before the next
        // choice makes the view query again.
        q.finish();

        const QMap<QString, int> groups = soilGroupsOf(db, code);
        if (groups.isEmpty()) {
            EXPECT_EQ(chart->seriesCount(), 0);
            ++withoutRegimes;
            continue;
        }
        ++withRegimes;
        ASSERT_GT(chart->seriesCount(), groups.size());
        // keys() and values() of a QMap have the same order, so position s gives a point and its
        // own soil group. In this database a curve has a level for each of 365 days.
        for (int s = 0; s < groups.size(); ++s) {
            const ChartSeries *series = chart->series(s);
            EXPECT_EQ(series->title(), groups.keys().at(s));
            EXPECT_EQ(series->color(), toQColor(soilGroupColor(groups.values().at(s))));
            EXPECT_EQ(series->count(), 365);
        }
        EXPECT_EQ(chart->series(int(groups.size()))->penStyle(), Qt::DotLine); // the surface follows
    }
    // Makes sure that both branches of the loop were really taken; otherwise a sample without
    // curves would pass with hardly any check.
    EXPECT_GT(withRegimes, 3);
    EXPECT_GT(withoutRegimes, 3);
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::lastText().toStdString();

    // 20AA01 has a GVG requirement without b2 and a2 (a1 30, b1 60, opt 90):
    // the optimal band runs from -60 down to its lowest regime level.
    ASSERT_TRUE(frame->SelectCode(QStringLiteral("20AA01")));
    // The lowest level is asked from the data module, so the test keeps working if the curves in
    // the sample change. The requirement levels -60 and -30 are fixed numbers and do depend on it.
    int min = 0, max = 0;
    main->DB()->GetMinMaxRegimeCurves(min, max, QStringLiteral("20AA01"));
    const int curves = int(soilGroupsOf(db, QStringLiteral("20AA01")).size());
    // The surface has index "curves", so the GVG lines start one further. The first pair is the
    // band between b1 and a1, and the second pair, from curves + 3, is the optimal band.
    EXPECT_EQ(chart->series(curves + 1)->points(), (QList<QPointF>{{75, -60}, {106, -60}, {106, -30}}));
    EXPECT_EQ(chart->series(curves + 3)->points(), (QList<QPointF>{{75, -60}, {106, -60}, {106, double(min)}}));

    // With a fixed scale every community shows the range of all curves, widened by 10.
    auto *variable = frame->findChild<QCheckBox *>(QStringLiteral("chkVariabel"));
    variable->click();
    // Without a code the two limits cover the curves of all communities, which is the range the
    // fixed scale must use.
    main->DB()->GetMinMaxRegimeCurves(min, max, QString());
    for (const char *code : {"20AA01", "16AA01", "39AA02"}) {
        ASSERT_TRUE(frame->SelectCode(QString::fromLatin1(code)));
        EXPECT_EQ(chart->leftMin(), min - 10) << code;
        EXPECT_EQ(chart->leftMax(), max + 10) << code;
    }
    // Back to the variable scale, so that the pictures of the main window below show 16AA01 on its
    // own range.
    variable->click();

    main->show();
    ASSERT_TRUE(frame->SelectCode(QStringLiteral("16AA01")));
    QCoreApplication::processEvents();
    const QString folder = qEnvironmentVariable("KORVELIND_SCREENSHOT_DIR", tempPath());
    EXPECT_TRUE(main->grab().save(QDir(folder).filePath(QStringLiteral("achtergrondinformatie-voorbeeld.png"))));
    TframeAchtergromdInformatie design(nullptr, main->ViewContext());
    design.setFont(main->font());
    design.resize(893, 786);
    design.show();
    // Chosen after show(), so this also covers a change of community in a visible view; the events
    // are processed before the picture is taken.
    ASSERT_TRUE(design.SelectCode(QStringLiteral("16AA01")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(design.grab().save(QDir(folder).filePath(QStringLiteral("achtergrondinformatie-voorbeeld-groot.png"))));
}
