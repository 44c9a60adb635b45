// The target-type views on the real widgets (offscreen), driven as a user
// drives them: the type list, the members grid with its weight editor, the
// qualitative overview per factor, the pages, the five variants, the naming
// preference, the settings, "Toevoegen" and the export.

#include "PlantsFixture.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"

#include "Frames/BeheertypenFrame.h"
#include "Frames/EigenTypenFrame.h"
#include "Frames/HabitattypenFrame.h"
#include "Frames/Natuurdoeltypen1995Frame.h"
#include "Frames/Natuurdoeltypen2001Frame.h"
#include "MainForm.h"
#include "common/GeneralFunctions.h"
#include "common/TypenFunctions.h"
#include "datamodules/DbAccessmod.h"
#include "widgets/Chart.h"
#include "widgets/WrapTabBar.h"
#include "widgets/GroupBar.h"
#include "widgets/MessageBox.h"
#include "widgets/ModelGrid.h"
#include "widgets/StringGrid.h"

#include <QAction>
#include <QAbstractItemView>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProgressBar>
#include <QMenu>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QChart>
#include <QFileInfo>
#include <QToolButton>

#include <array>
#include <memory>

namespace {

// Gathers one column of a grid from row "from" to the last row. The default 1 leaves out the
// header row. Empty rows come back as empty strings, so an overview of three members gives five
// texts: the three codes and two empty ones, for the spacer row and the "Randvoorwaarden" row,
// whose first cell is empty.
template <class Grid>
QStringList Column(const Grid *grid, int col, int from = 1)
{
    QStringList texts;
    for (int row = from; row < grid->rowCount(); ++row)
        texts << grid->cell(col, row);
    return texts;
}

} // namespace

// Gives each test its own main window on the program folder, with both databases open. The helpers
// find a view's widgets by object name and work them with mouse events, so a test follows the same
// signals as a user. An ASSERT inside a void helper returns from that helper only; the test itself
// runs on after it.
class TypenView : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        FMain = ShowMainWindow(binDir());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use DB()
        // without checking again that the databases are open.
        ASSERT_TRUE(FMain->DB()->MainOpen());
        ASSERT_TRUE(FMain->DB()->OwnOpen());
    }
    void TearDown() override
    {
        // The window has to go here and not with the fixture object: the member's own destructor
        // runs only after TearDown, when the base class has already cleaned up.
        FMain.reset();
        KorvelindTest::TearDown();
    }

    // Opens a view through its navigation action.
    TframeTypenBasis *Open(QAction *action)
    {
        // The active frame is read directly after the trigger, so this relies on the action
        // switching the view before it returns.
        action->trigger();
        auto *frame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void. The null pointer is passed on, and the callers stop on it themselves.
        EXPECT_NE(frame, nullptr) << action->objectName().toStdString();
        return frame;
    }
    TframeTypenBasis *Open2001() { return Open(FMain->actNatuurdoeltypen2001); }

    // Chooses a type by its code as the user does: the list opened, the
    // entry clicked.
    void Choose(TframeTypenBasis *frame, const QString &code)
    {
        // The entries are looked up by their item data, which holds the code alone ("3.23"), while
        // the shown text also has the description. For an own type the data is the whole name, so
        // that is what has to be passed as the code.
        auto *box = Child<QComboBox>(frame, "cmxItems");
        const int index = box->findData(code);
        ASSERT_GE(index, 0) << code.toStdString();
        ClickComboEntry(box, index);
    }

    // Row 0 of this grid is the header. The columns are 0 the legend colour, 1 the community code,
    // 2 its name and 3 the weight. A type without members still has one empty row below the
    // header.
    ModelGrid *Leden(TframeTypenBasis *frame) { return Child<ModelGrid>(frame, "GridPlantengemeenschappen"); }

    // Opens the weight editor of a member row with a click; the editor's list.
    QComboBox *OpenWeightEditor(TframeTypenBasis *frame, int row)
    {
        ModelGrid *leden = Leden(frame);
        // Column 3 is the weight. visualRect gives viewport coordinates, so the click has to go to
        // the viewport and not to the grid widget.
        const QRect cell = leden->visualRect(leden->model()->index(row, 3));
        // Not taken for the second click of a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        QTest::mouseClick(leden->viewport(), Qt::LeftButton, {}, cell.center());
        QComboBox *editor = nullptr;
        (void)QTest::qWaitFor([&] {
            // The editor is created by the click, so it is looked up afresh on each poll. Its list
            // must be visible as well, because PickWeight clicks an entry in that list and a
            // closed list has nothing to hit.
            editor = leden->findChild<QComboBox *>(QStringLiteral("GridCellEditor"));
            return editor && editor->view()->isVisible();
        }, 5000);
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    // Picks a weight from the open list with a click.
    void PickWeight(QComboBox *editor, const QString &weight)
    {
        QAbstractItemView *view = editor->view();
        // findText gives -1 for a weight that is not offered, which makes an invalid index. The
        // assertion on the next line then names the weight, instead of a click landing at a
        // meaningless position.
        const QModelIndex item = view->model()->index(editor->findText(weight), 0);
        ASSERT_TRUE(item.isValid()) << weight.toStdString();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    }
    // Changes a weight from start to finish: opens the editor, picks the entry and checks that the
    // cell has taken it. The row number stays good for later calls, since a changed weight does
    // not re-sort the members grid.
    void SetWeight(TframeTypenBasis *frame, int row, const QString &weight)
    {
        QComboBox *editor = OpenWeightEditor(frame, row);
        ASSERT_NE(editor, nullptr);
        PickWeight(editor, weight);
        TRY_EQ(Leden(frame)->cell(3, row), weight);
        // The old editor has to be gone before the helper returns. The next OpenWeightEditor
        // searches by the same object name and could otherwise find this one instead of the new
        // one.
        TRY_TRUE(!Leden(frame)->findChild<QComboBox *>(QStringLiteral("GridCellEditor")));
    }
    // A template because it serves both QTabBar and WrapTabBar, which share no more here than
    // tabRect() and currentIndex(). The index counts from 0.
    template <class Bar>
    void ClickTab(Bar *bar, int index)
    {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        TRY_EQ(bar->currentIndex(), index);
    }
    // Page 0 is the qualitative page with the overview, page 1 the quantitative page with the
    // charts. Controls on the other page are hidden, so a test has to switch pages before it
    // clicks them.
    void ClickPage(TframeTypenBasis *frame, int index)
    {
        ClickTab(Child<QTabWidget>(frame, "PageControl")->tabBar(), index);
    }
    void ChooseIn(QComboBox *box, int index)
    {
        ClickComboEntry(box, index);
    }
    // Index 0 is "Buitengrenzen", where the largest rating counts. Index 1 is the rule that
    // averages the ratings by weight.
    void ClickOmgrenzing(TframeTypenBasis *frame, int index)
    {
        auto *button = Child<QRadioButton>(frame, index == 0 ? "rdgOmgrenzing0" : "rdgOmgrenzing1");
        // Clicks near the left edge, on the round indicator. A radio button reacts only on its
        // indicator and label, so the centre of a button wider than its text could miss.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        TRY_TRUE(button->isChecked());
    }
    // The row of the overview whose first column holds the text (-1: none).
    template <class Grid>
    static int RowOf(const Grid *grid, const QString &text, int col = 0)
    {
        // Starts below the header, so a caption equal to the text is never taken for a match. With
        // duplicates the first row is returned.
        for (int row = 1; row < grid->rowCount(); ++row)
            if (grid->cell(col, row) == text)
                return row;
        return -1;
    }
    // In this grid column 0 is the code, column 1 the name, and the columns of the chosen factor
    // start at 2. The weighted members come first, in order of code; for a factor of classes an
    // empty row and the "Randvoorwaarden" row with the combined values follow.
    ModelGrid *Overzicht(TframeTypenBasis *frame) { return Child<ModelGrid>(frame, "GridOverzicht"); }

    // Whether the grid as drawn shows the fills of its cells: for each of the
    // first few filled cells in view (outside the fixed rows and columns),
    // most of the cell's pixels in a grab of the grid have its colour. False
    // when no filled cell is in view.
    template <class Grid>
    static bool ShowsCellFills(Grid *grid)
    {
        const QImage image = grid->viewport()->grab().toImage();
        // The grabbed image is in device pixels while visualRect is in logical ones. At a ratio of
        // 2 a cell at (10, 20) is found at (20, 40) in the image, so both the bounds check and the
        // pixel lookup multiply by the ratio.
        const qreal ratio = image.devicePixelRatio();
        int checked = 0;
        // Both loops test the count, so the search ends as soon as five cells have been checked
        // and not only at the end of a row.
        for (int row = grid->fixedRows(); row < grid->rowCount() && checked < 5; ++row)
            for (int col = grid->fixedCols(); col < grid->colCount() && checked < 5; ++col) {
                const QColor fill = grid->cellColor(col, row);
                // Two pixels are taken off each side to keep grid lines and borders out of the
                // count. A hidden cell, or one of four pixels or less in a direction, becomes
                // empty by this and is skipped below. Note that cellColor takes column then row,
                // the model index row then column.
                const QRect cell = grid->visualRect(grid->model()->index(row, col)).adjusted(2, 2, -2, -2);
                // Leaves out cells without a fill, cells without area and cells that are scrolled
                // partly or wholly out of the grab, whose pixels could not all be read.
                if (!fill.isValid() || cell.isEmpty() || !image.rect().contains(QRect(cell.topLeft() * ratio, cell.size() * ratio)))
                    continue;
                int same = 0, all = 0;
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    for (int x = cell.left(); x <= cell.right(); ++x) {
                        const QColor c = image.pixelColor(int(x * ratio), int(y * ratio));
                        ++all;
                        // Sums the differences of the three channels and allows less than 30, so
                        // small drawing differences still count as the same colour. Differences of
                        // 10, 10 and 9 pass with 29; 10, 10 and 10 do not.
                        if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green())
                                + std::abs(c.blue() - fill.blue()) < 30)
                            ++same;
                    }
                // At least half of the pixels must match; the cell's text may take up the rest.
                // With 100 pixels, 50 matches pass and 49 fail the whole grid.
                if (same * 2 < all)
                    return false;
                ++checked;
            }
        return checked > 0;
    }

    // Owns the window. The frames and widgets the tests hold are plain pointers into it, so a test
    // that opens another view or switches the naming must ask for the active frame again.
    std::unique_ptr<TformMain> FMain;
};

// Checks the state directly after opening, with no type chosen by the test: the list stands on
// 3.23. The same three members, in the same order, must then appear in the grid, in the frame's
// code list and in the list made for SQL.
TEST_F(TypenView, The2001ListAndTheMembersOfAType)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    EXPECT_EQ(items->currentText(), "3.23 - Veenmosrietland en moerasheide");
    EXPECT_GE(items->findData(QStringLiteral("3.23a")), 0); // a sub-type
    // Each entry must carry a code of at least two characters in its item data, since the data and
    // not the shown text identifies the type everywhere else.
    for (int i = 0; i < items->count(); ++i)
        EXPECT_GT(items->itemData(i).toString().size(), 1);
    EXPECT_EQ(Child<QLabel>(frame, "lblItem")->text(), "Natuurdoeltype 2001");

    // 3.23 lists 09AA02 twice: once, with its heaviest weight, members by weight then code.
    ModelGrid *leden = Leden(frame);
    EXPECT_EQ(leden->rowTexts(0), (QStringList{"legenda", "code", "plantengemeenschap", "weegwaarde"}));
    EXPECT_EQ(Column(leden, 1), (QStringList{"09AA02", "11BA02", "09AA01"}));
    EXPECT_EQ(Column(leden, 3), (QStringList{"5", "3", "2"}));
    for (int row = 1; row <= 3; ++row) {
        // The legend cell holds the colour's number as text and has that colour as its fill. The
        // colours count from 0 and the rows from 1, so row 1 gets colour 0 and row 3 colour 2.
        EXPECT_EQ(leden->cell(0, row), QString::number(LegendaKleur(row - 1)));
        EXPECT_EQ(leden->cellColor(0, row), toQColor(LegendaKleur(row - 1)));
    }
    EXPECT_EQ(frame->Syntaxa(), (QStringList{"09AA02", "11BA02", "09AA01"}));
    // Each code stands in its own quotes with commas between them, the form that fits between the
    // brackets of an SQL IN.
    EXPECT_EQ(frame->SyntaxaInList(), "'09AA02','11BA02','09AA01'");
    EXPECT_EQ(frame->syntaxons().Count(), 3);
    EXPECT_TRUE(frame->FindSyntaxon(QStringLiteral("09AA02"))->BepalingGLGMin);
}

// Saves a picture of each of the five views and also checks that the overview really paints its
// colours. A cell can hold the right colour in its data and still be drawn without it, which only
// the pixels show.
TEST_F(TypenView, ScreenshotsOfTheQualitativePages)
{
    // The pictures go to the folder named in the environment variable, or to the test's temporary
    // folder when the variable is not set.
    const QString folder = qEnvironmentVariable("KORVELIND_SCREENSHOT_DIR", tempPath());
    QDir().mkpath(folder);
    const struct
    {
        QAction *action;
        const char *name;
        // The code to choose before the picture is taken; a null pointer keeps the type on which
        // the view opens.
        const char *type;
    } views[] = {{FMain->actNatuurdoeltypen2001, "typen_ndt2001", "3.29"},
                 {FMain->actNatuurdoeltypen1995, "typen_ndt1995", nullptr},
                 {FMain->actHabitattypenNatura2000, "typen_habitattypen", nullptr},
                 {FMain->actBeheertypen, "typen_beheertypen", nullptr},
                 {FMain->actEigenNatuuurdoeltypen, "typen_eigen", nullptr}};
    for (const auto &view : views) {
        TframeTypenBasis *frame = Open(view.action);
        ASSERT_NE(frame, nullptr);
        if (view.type)
            Choose(frame, QString::fromUtf8(view.type));
        // The weight editor of the first member open.
        ModelGrid *leden = Leden(frame);
        // An empty code in the first row means the view has no members, and then there is no
        // weight to edit. The check after the click relies on the same sign.
        if (!leden->cell(1, 1).isEmpty()) {
            const QRect cell = leden->visualRect(leden->model()->index(1, 3));
            QTest::mouseClick(leden->viewport(), Qt::LeftButton, {}, cell.center());
        }
        // The click only starts the work: painting and opening the list come with later events.
        // They have to run before the pixels are compared and the picture is saved.
        processPostedEvents();
        // What the user sees: the overview's requirement cells in their
        // colours (the own types are empty at first: nothing to fill).
        if (!leden->cell(1, 1).isEmpty())
            EXPECT_TRUE(ShowsCellFills(Overzicht(frame))) << view.name;
        else
            EXPECT_EQ(QLatin1String(view.name), QLatin1String("typen_eigen"));
        const QString file = folder + QLatin1Char('/') + QLatin1String(view.name);
        EXPECT_TRUE(FMain->grab().save(file + QStringLiteral(".png")));
        // An open list is a window of its own and so is missing from a grab of the main window.
        // Grabbing window 0 takes the whole screen with the list in it, which is done only on the
        // xcb platform.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(file + QStringLiteral("_scherm.png")));
        }
        // Sends Escape to whatever has the focus, so that the weight editor opened above does not
        // stay open into the next view.
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Escape);
    }

    // The water origin of a type, at the default size and maximised.
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    Choose(frame, QStringLiteral("3.70"));
    // Tabs 0 to 4 are the factors with classes; tab 5 is the water origin, which holds texts.
    ClickTab(Child<WrapTabBar>(frame, "TabControlParameters"), 5);
    processPostedEvents();
    EXPECT_TRUE(FMain->grab().save(folder + QStringLiteral("/typen_herkomst_water.png")));
    const QSize normal = FMain->size();
    FMain->showMaximized();
    // The window system may apply the maximised size later than the call. Going on before the size
    // has changed would give a picture at the old size.
    TRY_TRUE(FMain->size() != normal);
    // Leaves the water origin first, because its cells have no fills and ShowsCellFills returns
    // false when it finds no filled cell.
    ClickTab(Child<WrapTabBar>(frame, "TabControlParameters"), 1);
    processPostedEvents();
    EXPECT_TRUE(ShowsCellFills(Overzicht(frame)));
    EXPECT_TRUE(FMain->grab().save(folder + QStringLiteral("/typen_ndt2001_maximaal.png")));
}

TEST_F(TypenView, TheOverviewOfAType)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    Choose(frame, QStringLiteral("3.29"));
    ModelGrid *grid = Overzicht(frame);
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");

    // "Zuurgraad": nine class columns under five captions, four of them over two merged cells.
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Eleven columns: the code, the name and nine classes.
    EXPECT_EQ(grid->colCount(), 11);
    EXPECT_EQ(grid->rowTexts(0), TypenOverzichtKoppen(0));
    // Counts the captions that span two columns, skipping the covered column after each. Four
    // spans of two and one single column make up the nine classes, 4 × 2 + 1 = 9.
    int merged = 0;
    for (int col = 2; col < grid->colCount(); ++col)
        if (grid->isMergedStart(col, 0)) {
            ++merged;
            EXPECT_EQ(grid->columnSpan(0, col), 2);
            ++col; // the covered cell
        }
    EXPECT_EQ(merged, 4);
    EXPECT_EQ(grid->rowHeight(0), 35);
    EXPECT_EQ(grid->rowHeight(1), 18);
    EXPECT_EQ(grid->cell(0, 0), " code");
    EXPECT_EQ(grid->cell(1, 0), " plantengemeenschap");
    // Members by code, the empty row, then "Randvoorwaarden".
    EXPECT_EQ(Column(grid, 0), (QStringList{"16AB01", "16AB03", "16AB05", "", ""}));
    EXPECT_EQ(grid->cell(1, 5), "Randvoorwaarden");
    EXPECT_EQ(frame->WeightedSyntaxa(), (QStringList{"16AB01", "16AB03", "16AB05"}));

    // "Voedselrijkdom": licht voedselrijk rated 1, 2a and empty with weights 5, 3 and 2.
    ClickTab(tabs, 1);
    EXPECT_EQ(grid->rowTexts(0), TypenOverzichtKoppen(1));
    // The header is row 0, the three members are rows 1 to 3 and row 4 is empty, which puts the
    // combined values in row 5.
    const int rv = RowOf(grid, QStringLiteral("Randvoorwaarden"), 1);
    ASSERT_EQ(rv, 5);
    // The weighted average over all three members: "2a" counts as 1.5 and an empty rating as 0,
    // but its weight still counts in the divisor. (1 × 5 + 1.5 × 3 + 0 × 2) / (5 + 3 + 2) = 9.5 /
    // 10 = 0.95.
    EXPECT_EQ(grid->cell(4, rv), "0.95");
    EXPECT_EQ(grid->cellColor(4, rv), toQColor(clSuboptimaal));
    EXPECT_EQ(grid->cellFontColor(4, rv), toQColor(clZwart));
    EXPECT_EQ(grid->cellAlignment(4, rv) & Qt::AlignHCenter, Qt::AlignHCenter);
    // The "2a" cell has the top-soil gradient, a "2" cell the optimal colour.
    const int lid = RowOf(grid, QStringLiteral("16AB03"));
    EXPECT_EQ(grid->cell(4, lid), "2a");
    // The gradient runs from the optimal colour to white, which sets a "2a" apart from a plain "2"
    // with its even fill.
    EXPECT_TRUE(grid->hasGradient(4, lid));
    EXPECT_EQ(grid->gradientFrom(4, lid), toQColor(clOptimaal));
    EXPECT_EQ(grid->gradientTo(4, lid), QColor(Qt::white));
    // "Buitengrenzen": the largest rating.
    ClickOmgrenzing(frame, 0);
    TRY_EQ(grid->cell(4, rv), QStringLiteral("1.5"));
    // The fill follows the combined value: 1.5 is shown in the optimal colour, where 0.95 had the
    // suboptimal one. The weights play no part under this rule.
    EXPECT_EQ(grid->cellColor(4, rv), toQColor(clOptimaal));
    ClickOmgrenzing(frame, 1);
    TRY_EQ(grid->cell(4, rv), QStringLiteral("0.95"));

    // "Vocht": ten columns and no merged caption; every factor has its own captions.
    ClickTab(tabs, 2);
    EXPECT_EQ(grid->colCount(), 12);
    for (int col = 0; col < grid->colCount(); ++col)
        EXPECT_FALSE(grid->isMergedStart(col, 0)) << col;
    // The factors are visited out of order, starting away from the current tab 2 and ending on it.
    // Each step is therefore a real change of tab, both forwards and backwards, and captions left
    // over from the previous factor would show.
    for (int factor : {3, 4, 0, 1, 2}) {
        ClickTab(tabs, factor);
        EXPECT_EQ(grid->rowTexts(0), TypenOverzichtKoppen(factor)) << factor;
    }
}

// The water origin is the one tab with texts instead of ratings. It must therefore come without
// colours, gradients or a combined row, and it changes the alignment of the members grid as well.
TEST_F(TypenView, WaterOriginHasTextsAHintAndNoColours)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    Choose(frame, QStringLiteral("3.32a"));
    ModelGrid *leden = Leden(frame);
    // Centred but for the name while a factor of classes is shown.
    EXPECT_EQ(leden->cellAlignment(1, 1) & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(leden->cellAlignment(2, 1) & Qt::AlignLeft, Qt::AlignLeft);

    ClickTab(Child<WrapTabBar>(frame, "TabControlParameters"), 5);
    ModelGrid *grid = Overzicht(frame);
    // The caption row is lower here than the 35 pixels of "Zuurgraad". The height thus has to be
    // set again at each change of tab and not only when the grid is made.
    EXPECT_EQ(grid->rowHeight(0), 21);
    EXPECT_EQ(grid->colCount(), 4);
    EXPECT_EQ(grid->rowCount(), 2); // the one weighted member; no "Randvoorwaarden"
    EXPECT_EQ(grid->cell(2, 1), "grondwater");
    EXPECT_TRUE(grid->cellComment(3, 1).startsWith("Afhankelijk van basenrijk grondwater"));
    // The hint repeats the whole text of its cell, so a text too long for the column can still be
    // read.
    EXPECT_EQ(grid->cellComment(3, 1), grid->cell(3, 1));
    // Accepts a cell without a fill as well as a white one; any other valid colour fails.
    EXPECT_FALSE(grid->cellColor(2, 1).isValid() && grid->cellColor(2, 1) != QColor(Qt::white));
    EXPECT_FALSE(grid->hasGradient(2, 1));
    EXPECT_EQ(grid->cellAlignment(2, 1) & Qt::AlignHCenter, Qt::AlignmentFlag(0));
    // The two text columns share what the code and name columns leave over, less 10 pixels. The
    // tolerance of 1 allows for the halving of an odd width.
    const int w = (grid->width() - grid->colWidth(0) - grid->colWidth(1) - 10) / 2;
    EXPECT_NEAR(grid->colWidth(2), w, 1);
    // The members grid is left-aligned in every column.
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(leden->cellAlignment(col, 1) & Qt::AlignHCenter, Qt::AlignmentFlag(0)) << col;
}

// A weight of 0 is treated differently in the two grids: the members grid keeps the row, so the
// user can raise the weight again, while the overview and the lookups on the frame act as if the
// member were gone.
TEST_F(TypenView, AWeightSetToZeroKeepsItsRowAndLeavesTheOverview)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    Choose(frame, QStringLiteral("3.29"));
    ClickTab(Child<WrapTabBar>(frame, "TabControlParameters"), 1);
    ModelGrid *grid = Overzicht(frame);
    // Fixes the starting value in row 5. The row number matters below, as it moves when a member
    // leaves the overview or returns to it.
    ASSERT_EQ(grid->cell(4, 5), "0.95");

    // The list offers 0 to 10 and shows them all.
    QComboBox *editor = OpenWeightEditor(frame, 1);
    ASSERT_NE(editor, nullptr);
    QStringList offered;
    for (int i = 0; i < editor->count(); ++i)
        offered << editor->itemText(i);
    EXPECT_EQ(offered, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(editor->maxVisibleItems(), 12);
    EXPECT_FALSE(editor->isEditable());
    PickWeight(editor, QStringLiteral("0"));

    // 16AB01 (weight 5, rated 1) leaves: only 2a × 3 over 3 + 2 remain.
    TRY_EQ(grid->cell(0, 1), QStringLiteral("16AB03"));
    EXPECT_EQ(Leden(frame)->cell(1, 1), "16AB01");
    EXPECT_EQ(Leden(frame)->cell(3, 1), "0");
    // With one member fewer the empty row is now row 3 and the combined values are in row 4. There
    // (1.5 × 3 + 0 × 2) / 5 = 0.90.
    EXPECT_EQ(Column(grid, 0), (QStringList{"16AB03", "16AB05", "", ""}));
    EXPECT_EQ(grid->cell(4, 4), "0.90");
    // A member with weight 0 is reported as -1, not as 0, so a caller has to treat a negative
    // result as "does not count".
    EXPECT_EQ(frame->FindWeegwaarde(QStringLiteral("16AB01")), -1);
    EXPECT_EQ(frame->FindWeegwaarde(QStringLiteral("16AB03")), 3);
    // The colour follows the row in the members grid, not the one in the overview. 16AB03 is now
    // first in the overview but still second among the members, and so keeps colour 1.
    EXPECT_EQ(frame->FindKleur(QStringLiteral("16AB03")), int(LegendaKleur(1)));

    // A heavier weight counts at once.
    SetWeight(frame, 1, QStringLiteral("10"));
    TRY_EQ(grid->cell(4, 5), QStringLiteral("0.97")); // (1 × 10 + 1.5 × 3) / 15
}

// Such a type must open without an error message and leave both grids in a usable empty state.
TEST_F(TypenView, ATypeWithoutMembers)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    Choose(frame, QStringLiteral("3.27"));
    ModelGrid *leden = Leden(frame);
    EXPECT_EQ(leden->rowCount(), 2);
    EXPECT_EQ(leden->rowTexts(1), (QStringList{"", "", "", ""}));
    EXPECT_TRUE(frame->Syntaxa().isEmpty());
    EXPECT_TRUE(frame->syntaxons().Count() == 0);
    ModelGrid *grid = Overzicht(frame);
    EXPECT_EQ(grid->rowTexts(0), TypenOverzichtKoppen(0));
    // The overview without members keeps its captions and has 100 rows in all, none of them a
    // "Randvoorwaarden" row. Its row count therefore says nothing about the number of members.
    EXPECT_EQ(grid->rowCount(), 100);
    EXPECT_EQ(RowOf(grid, QStringLiteral("Randvoorwaarden"), 1), -1);
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::lastText().toStdString();
    // The empty row has no weight to edit.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    // Clicks the cell directly and not through OpenWeightEditor, which waits for an editor and
    // reports a failure when none appears, while here none may appear.
    QTest::mouseClick(leden->viewport(), Qt::LeftButton, {}, leden->visualRect(leden->model()->index(1, 3)).center());
    processPostedEvents(); // the press opens an editor at once, its list on the next turn of the loop
    EXPECT_EQ(leden->findChild<QComboBox *>(QStringLiteral("GridCellEditor")), nullptr);
}

// The two pages share one members grid. Its legend column makes sense only beside the charts, so
// changing the page moves width between the legend and name columns and swaps the legend panels.
TEST_F(TypenView, PagesSwitchTheLegendColumnAndTheLegends)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    ModelGrid *leden = Leden(frame);
    auto *pages = Child<QTabWidget>(frame, "PageControl");
    EXPECT_EQ(pages->tabPosition(), QTabWidget::West);
    EXPECT_EQ(pages->currentWidget()->objectName(), "TabSheetKwalitatief");
    // The legend column is hidden by giving it width 0. The other columns thus keep their numbers
    // on both pages.
    EXPECT_EQ(leden->colWidth(0), 0);
    const int name = leden->colWidth(2);
    EXPECT_EQ(name, 429);
    auto *stippel = Child<QWidget>(frame, "panelStippellijnen");
    auto *optimaal = Child<QWidget>(frame, "panelOptimaal");
    EXPECT_FALSE(stippel->isVisible());
    EXPECT_TRUE(optimaal->isVisible());

    // Goes there and back twice. The 55 pixels for the legend are taken from the name column (429
    // - 55 = 374) and must be returned in full, or the widths would drift with each change of
    // page.
    for (int round = 0; round < 2; ++round) {
        ClickPage(frame, 1);
        EXPECT_EQ(leden->colWidth(0), 55);
        EXPECT_EQ(leden->colWidth(2), name - 55);
        EXPECT_TRUE(stippel->isVisible());
        for (const char *legend : {"panelOptimaal", "panelSuboptimaal", "panelOndergrond", "panelBovengrond"})
            EXPECT_FALSE(Child<QWidget>(frame, legend)->isVisible()) << legend;
        ClickPage(frame, 0);
        EXPECT_EQ(leden->colWidth(0), 0);
        EXPECT_EQ(leden->colWidth(2), name);
        EXPECT_FALSE(stippel->isVisible());
        EXPECT_TRUE(optimaal->isVisible());
    }
    // Back on the qualitative page the overview is built again.
    EXPECT_EQ(Overzicht(frame)->cell(1, 0), " plantengemeenschap");
    EXPECT_EQ(Child<QToolButton>(frame, "btnToevoegen")->toolTip(), "Toevoegen aan Eigen natuurdoeltypen");
}

// Runs the same checks on each predefined view, so the table holds just what differs between them.
TEST_F(TypenView, TheFourPredefinedVariants)
{
    const struct
    {
        QAction *action;
        const char *cls;
        const char *label;
        bool toevoegen;
        std::array<int, 4> widths; // legend hidden on the qualitative page
        // The code of the type on which the view opens, before anything has been chosen.
        const char *first;
    } cases[] = {
        {FMain->actNatuurdoeltypen2001, "TframeNatuurdoeltypen2001", "Natuurdoeltype 2001", true, {0, 74, 429, 84}, "3.23"},
        {FMain->actNatuurdoeltypen1995, "TframeNatuurdoeltypen1995", "Doeltype", true, {0, 73, 424, 83}, "hz-3.4"},
        {FMain->actHabitattypenNatura2000, "TframeHabitattypen", "Doeltype", true, {0, 73, 425, 83}, "H1310A"},
        {FMain->actBeheertypen, "TframeBeheertypen", "Doeltype", true, {0, 73, 314, 191}, "N04.02"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cls);
        TframeTypenBasis *frame = Open(c.action);
        ASSERT_NE(frame, nullptr);
        // Compares the exact class name. A cast to the base class succeeds for each of the views
        // and would not notice that an action opened the wrong one.
        EXPECT_STREQ(frame->metaObject()->className(), c.cls);
        EXPECT_EQ(frame->DoelType(), dtVoorgedefinieerd);
        EXPECT_EQ(Child<QLabel>(frame, "lblItem")->text(), c.label);
        EXPECT_EQ(Child<QToolButton>(frame, "btnToevoegen")->isVisible(), c.toevoegen);
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(Leden(frame)->colWidth(col), c.widths[std::size_t(col)]) << col;
        EXPECT_EQ(frame->TypeCode(), c.first);
        EXPECT_FALSE(frame->Syntaxa().isEmpty());
        // The first row of the overview must be the first weighted member. value(0) gives an empty
        // string for an empty list, so a missing member shows as a failed comparison and not as a
        // crash.
        EXPECT_EQ(Overzicht(frame)->cell(0, 1), frame->WeightedSyntaxa().value(0));
    }
}

TEST_F(TypenView, ManagementTypesRefuseTheExport)
{
    TframeTypenBasis *frame = Open(FMain->actBeheertypen);
    ASSERT_NE(frame, nullptr);
    const QString file = tempPath(QStringLiteral("beheer.dbf"));
    // The answer to a save dialog is laid ready before the click. The number is the chosen file
    // type: in these tests 1 goes with a .dbf file and 3 with an .xlsx file.
    FileDialog::setNextSaveFileName(file, 1);
    QTest::mouseClick(Child<QToolButton>(frame, "btnExport"), Qt::LeftButton);
    TRY_EQ(MessageBox::lastText(),
           QStringLiteral("Beheertypen te heterogeen voor gebruik in Korvelind;\n"
                          "graag beheertypen specificeren in termen van smaller gedefinieerde eigen doeltypen."));
    EXPECT_EQ(MessageBox::shownTexts().size(), 1);
    EXPECT_FALSE(QFile::exists(file));
    // No save dialog was asked: the answer given beforehand is still waiting.
    EXPECT_TRUE(FileDialog::lastTitle().isEmpty());
}

// Follows an own type from the empty store through "Toevoegen" to the own-type view and the
// editor. The steps build on one another: the members expected at the end are the result of each
// weight set on the way.
TEST_F(TypenView, OwnTypesEmptyThenAddedFromAPredefinedType)
{
    // An empty store: an empty list, the pages disabled, no member query.
    TframeTypenBasis *eigen = Open(FMain->actEigenNatuuurdoeltypen);
    ASSERT_NE(eigen, nullptr);
    EXPECT_EQ(eigen->DoelType(), dtZelfSamengesteld);
    EXPECT_EQ(Child<QComboBox>(eigen, "cmxItems")->count(), 0);
    EXPECT_FALSE(Child<QTabWidget>(eigen, "PageControl")->isEnabled());
    EXPECT_FALSE(Child<QToolButton>(eigen, "btnToevoegen")->isVisible());
    // The text of the last query on the own database shows whether the members were asked for,
    // because only a member query would name the weight column.
    EXPECT_FALSE(FMain->DB()->QOwn.SQL().contains(QStringLiteral("weegwaarde")));
    EXPECT_EQ(Leden(eigen)->rowCount(), 2);

    // "Toevoegen" on 3.29 with a weight changed: the weighted members under the shown text.
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    Choose(frame, QStringLiteral("3.29"));
    // The shown text, code and description together, becomes the name of the own type, and it
    // serves there as the type's code too.
    const QString name = Child<QComboBox>(frame, "cmxItems")->currentText();
    // Row 3 is 16AB05 and row 2 is 16AB03. A weight of 0 keeps 16AB05 out of the stored type, and
    // 16AB03 goes from 3 to 7.
    SetWeight(frame, 3, QStringLiteral("0"));
    SetWeight(frame, 2, QStringLiteral("7"));
    QTest::mouseClick(Child<QToolButton>(frame, "btnToevoegen"), Qt::LeftButton);
    TRY_EQ(MessageBox::lastText(), QStringLiteral("Doeltype '") + name
                                       + QStringLiteral("' is toegevoegd aan de lijst van eigen typen"));
    // Adding again replaces the members.
    SetWeight(frame, 1, QStringLiteral("4"));
    QTest::mouseClick(Child<QToolButton>(frame, "btnToevoegen"), Qt::LeftButton);
    // The second message has the same text as the first, so only the number of messages shows that
    // the second click has done its work.
    TRY_EQ(MessageBox::shownTexts().size(), 2);

    // A type without members leaves the store as it is.
    Choose(frame, QStringLiteral("3.27"));
    const QString leeg = Child<QComboBox>(frame, "cmxItems")->currentText();
    QTest::mouseClick(Child<QToolButton>(frame, "btnToevoegen"), Qt::LeftButton);
    TRY_EQ(MessageBox::lastText(), QStringLiteral("Doeltype '") + leeg
                                       + QStringLiteral("' heeft geen plantengemeenschap met een weegwaarde boven 0; "
                                                        "er is niets toegevoegd."));
    // Exactly one name: adding 3.29 twice made no second type, and the refused 3.27 left nothing
    // behind.
    EXPECT_EQ(FMain->DB()->NatuurdoeltypenNamen(), QStringList{name});

    // The own-type view lists it, with the members and weights as added, its pages enabled.
    eigen = Open(FMain->actEigenNatuuurdoeltypen);
    ASSERT_NE(eigen, nullptr);
    auto *items = Child<QComboBox>(eigen, "cmxItems");
    EXPECT_EQ(items->count(), 1);
    EXPECT_EQ(items->currentText(), name);
    EXPECT_EQ(eigen->TypeCode(), name);
    EXPECT_TRUE(Child<QTabWidget>(eigen, "PageControl")->isEnabled());
    // 16AB01 has the 4 of the second "Toevoegen" and not its first weight of 5, so the old members
    // were replaced. The order is by weight, 7 before 4, whereas the overview below is by code and
    // starts with 16AB01.
    EXPECT_EQ(Column(Leden(eigen), 1), (QStringList{"16AB03", "16AB01"}));
    EXPECT_EQ(Column(Leden(eigen), 3), (QStringList{"7", "4"}));
    EXPECT_EQ(Overzicht(eigen)->cell(0, 1), "16AB01");
    EXPECT_TRUE(FMain->DB()->QOwn.SQL().contains(QStringLiteral("natuurdoeltypen AS A")));

    // The own-type editor lists it too.
    FMain->actNatuurdoeltypenSamenstellen->trigger();
    auto *editor = Child<QComboBox>(FMain->ActiveFrame(), "cmxDoeltypen");
    ASSERT_NE(editor, nullptr);
    EXPECT_GE(editor->findText(name), 0);
}

// An own type whose name a store from elsewhere holds in Windows-1252 bytes
// ("Droge heide – café"): the own-type view shows the name as it reads,
// with its members and its settings, and stores changed settings under the
// same bytes (no second row under the name's UTF-8).
TEST_F(TypenView, AnOwnTypeNamedInWindows1252ShowsItsMembersAndKeepsItsSettingsRow)
{
    // The bytes 96 and E9 do not form valid UTF-8 in this place, so the name reads correctly only
    // when it is taken as Windows-1252.
    const QString hex = QStringLiteral("44726F6765206865696465209620636166E9");
    // The cast of a blob to TEXT makes SQLite store the bytes as they are, without converting
    // them. Passing the name as a string would store its UTF-8 form and miss the case under test.
    // The type gets two rows, one for each member.
    FMain->DB()->ExecOwn(QStringLiteral("INSERT INTO natuurdoeltypen VALUES (CAST(X'%1' AS TEXT), '16AA01', "
                                        "'Genisto-Callunetum', 3), (CAST(X'%1' AS TEXT), '11AA02', 'Ericetum', 5)")
                             .arg(hex));
    // The settings stand under the same raw bytes as the members. The view shows the stored 2 and
    // 1 below only if it searches with those bytes and not with the readable name.
    FMain->DB()->ExecOwn(
        QStringLiteral("INSERT INTO instellingen VALUES (CAST(X'%1' AS TEXT), -1, 2, 0, 2, 1)").arg(hex));
    const QString naam = QStringLiteral("Droge heide \u2013 caf\u00e9");

    TframeTypenBasis *eigen = Open(FMain->actEigenNatuuurdoeltypen);
    ASSERT_NE(eigen, nullptr);
    auto *items = Child<QComboBox>(eigen, "cmxItems");
    ASSERT_EQ(items->count(), 1);
    EXPECT_EQ(items->currentText(), naam);
    // The item data holds the readable name as well, so the type can be chosen by it even though
    // the store has other bytes.
    Choose(eigen, naam);
    EXPECT_EQ(Leden(eigen)->rowCount(), 3); // the header and both members
    auto *kwel = Child<QComboBox>(eigen, "cmxKwel");
    auto *overstroming = Child<QComboBox>(eigen, "cmxOverstromingsafhankelijkheid");
    EXPECT_EQ(kwel->currentIndex(), 2);
    EXPECT_EQ(overstroming->currentIndex(), 1);

    ChooseIn(kwel, 0);
    QTest::mouseClick(Child<QToolButton>(eigen, "btnSave"), Qt::LeftButton);
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::lastText().toStdString();
    TQuery &q = FMain->DB()->QOwn;
    // Reads the key as hex, since reading it as text would hide which encoding was stored.
    // SQLite's hex() writes capitals, as the constant above does, so the two can be compared
    // directly.
    q.Open(QStringLiteral("SELECT hex(code), kwelafhankelijkheid FROM instellingen"));
    QStringList rows;
    while (q.Next())
        rows << q.Value(0).toString() + QLatin1Char('|') + q.Value(1).toString();
    q.Close();
    // One row with the old bytes and the new value 0. A row added under the UTF-8 name would make
    // the list longer, and an update that missed the row would still show 2.
    EXPECT_EQ(rows, QStringList{hex + QStringLiteral("|0")});
}

// The view's export names a name cut to fit a workbook cell in its message.
TEST_F(TypenView, TheOwnTypeExportNamesANameCutToAWorkbookCell)
{
    // The name is 40007 characters long, but the message speaks of 40000: column B gets only the
    // part after " - ". The message itself cuts the name too, to 90 of the 40000 letters and an
    // ellipsis.
    const QString lang = QStringLiteral("Lang - ") + QString(40000, QLatin1Char('n'));
    FMain->DB()->ExecOwn(QStringLiteral("INSERT INTO natuurdoeltypen VALUES (?, '16AA01', 'Genisto-Callunetum', 3)"),
                         {lang});
    TframeTypenBasis *eigen = Open(FMain->actEigenNatuuurdoeltypen);
    ASSERT_NE(eigen, nullptr);
    const QString xlsx = tempPath(QStringLiteral("eigen.xlsx"));
    FileDialog::setNextSaveFileName(xlsx, 3);
    QTest::mouseClick(Child<QToolButton>(eigen, "btnExport"), Qt::LeftButton);
    TRY_TRUE(QFile::exists(xlsx));
    TRY_EQ(MessageBox::shownTexts().size(), 1);
    // 32767 characters is the most an Excel cell can hold. The export is still written; the
    // message reports the cut along with the success.
    EXPECT_EQ(MessageBox::lastText(),
              QStringLiteral("De export is geschreven.\nIngekort om in hun veld te passen:\n- Lang - %1\u2026: de tekst "
                             "in kolom B is ingekort van 40000 tot 32767 tekens, het meeste dat een cel van een "
                             "werkmap bevat")
                  .arg(QString(90, QLatin1Char('n'))));
}

// Checks which names follow the preference: the predefined types do, while own types keep the name
// with which they were stored. The views are opened from the group bar here, since this is the
// case in which the switch builds them again.
TEST_F(TypenView, TheNamingSwitchRebuildsTheViewChosenInTheGroupBar)
{
    // Chosen in the group bar: rebuilt with the other names.
    GroupBarItem *item = GroupBarItemFor(*FMain, FMain->actHabitattypenNatura2000);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(item, Qt::LeftButton);
    auto *frame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    Choose(frame, QStringLiteral("H6410"));
    EXPECT_EQ(Leden(frame)->cell(2, 1), "Cirsio dissecti-Molinietum");
    FMain->findChild<QAction *>(QStringLiteral("menuNamenNederlands"))->trigger();
    auto *rebuilt = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(rebuilt, nullptr);
    // Compares addresses only. The old frame must not be used after the switch, so everything from
    // here on goes through the new pointer.
    EXPECT_NE(rebuilt, frame);
    Choose(rebuilt, QStringLiteral("H6410"));
    EXPECT_EQ(Leden(rebuilt)->cell(2, 1), "Blauwgrasland");
    EXPECT_EQ(Overzicht(rebuilt)->cell(1, 1), "Blauwgrasland");

    // Own types keep their stored names whatever the preference.
    QTest::mouseClick(Child<QToolButton>(rebuilt, "btnToevoegen"), Qt::LeftButton);
    GroupBarItem *own = GroupBarItemFor(*FMain, FMain->actEigenNatuuurdoeltypen);
    ASSERT_NE(own, nullptr);
    QTest::mouseClick(own, Qt::LeftButton);
    auto *eigen = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(eigen, nullptr);
    // The type was added while the Dutch names were shown, so the Dutch name is the one that was
    // stored.
    EXPECT_EQ(Leden(eigen)->cell(2, 1), "Blauwgrasland");
    FMain->findChild<QAction *>(QStringLiteral("menuNamenWetenschappelijk"))->trigger();
    auto *eigenRebuilt = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(eigenRebuilt, nullptr);
    EXPECT_NE(eigenRebuilt, eigen);
    EXPECT_EQ(eigenRebuilt->Soort(), tsEigenTypen);
    // The naming is scientific again and the view is a new one, yet the stored Dutch name stays.
    // The habitat view below shows the scientific name for the same community.
    EXPECT_EQ(Leden(eigenRebuilt)->cell(2, 1), "Blauwgrasland");
    // The habitat view, opened from the menu now, shows the scientific name.
    TframeTypenBasis *menu = Open(FMain->actHabitattypenNatura2000);
    ASSERT_NE(menu, nullptr);
    Choose(menu, QStringLiteral("H6410"));
    EXPECT_EQ(Leden(menu)->cell(2, 1), "Cirsio dissecti-Molinietum");
}

// Stores different settings for 3.23 and 3.29 and goes back and forth between them. Each control
// gets a value that the other type does not have, apart from the soil unit, so a setting that is
// not put back shows up as the other type's value.
TEST_F(TypenView, SettingsAreStoredPerTypeAndComeBackWhenTheTypeIsChosen)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    auto *kwel = Child<QComboBox>(frame, "cmxKwel");
    auto *overstroming = Child<QComboBox>(frame, "cmxOverstromingsafhankelijkheid");
    auto *soil = Child<QComboBox>(frame, "cmxTextuurklassenEnBodemtypen");
    auto *station = Child<QComboBox>(frame, "cmxWeerstation");
    auto *save = Child<QToolButton>(frame, "btnSave");
    // The starting state: no soil unit chosen, the station Eelde and the averaging rule.
    EXPECT_EQ(soil->currentIndex(), -1);
    EXPECT_EQ(station->currentText(), "Eelde");
    EXPECT_EQ(frame->OmgrenzingIndex(), 1);

    // 3.23: seepage 1, flooding 2, the first soil unit, Vlissingen, "Buitengrenzen".
    ClickPage(frame, 1);
    // The soil unit and the station are chosen on the quantitative page, seepage and flooding on
    // the qualitative one. That is why the pages change in between; a single save then stores all
    // of them.
    ChooseIn(soil, 0);
    ChooseIn(station, 2);
    ClickPage(frame, 0);
    ChooseIn(kwel, 1);
    ChooseIn(overstroming, 2);
    ClickOmgrenzing(frame, 0);
    QTest::mouseClick(save, Qt::LeftButton);
    // The status bar says what was stored for which type.
    EXPECT_EQ(FMain->StatusText(),
              QStringLiteral("Instellingen bewaard voor 3.23: bodem %1, weerstation Vlissingen, omgrenzing "
                             "Buitengrenzen, kwel intermediair, overstroming niet afhankelijk")
                  .arg(soil->itemText(0)));
    // 3.29 has nothing stored: it keeps what the controls show. Other choices for it.
    Choose(frame, QStringLiteral("3.29"));
    // Still the 1 chosen for 3.23: a type without stored settings does not reset the controls to a
    // default.
    EXPECT_EQ(kwel->currentIndex(), 1);
    ChooseIn(kwel, 2);
    ChooseIn(overstroming, 0);
    ClickOmgrenzing(frame, 1);
    ClickPage(frame, 1);
    ChooseIn(station, 1);
    ClickPage(frame, 0);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::lastText().toStdString();

    // Back to 3.23: choosing it puts its settings back at once, with its station's functions.
    Choose(frame, QStringLiteral("3.23"));
    EXPECT_EQ(kwel->currentIndex(), 1);
    EXPECT_EQ(overstroming->currentIndex(), 2);
    EXPECT_EQ(soil->currentIndex(), 0);
    EXPECT_EQ(station->currentText(), "Vlissingen");
    // The loaded functions are checked apart from the box, because the box could show the right
    // station while the curves still use the functions of the previous one.
    EXPECT_EQ(frame->loadedStation(), "Vlissingen");
    EXPECT_EQ(frame->OmgrenzingIndex(), 0);
    // Closing the weight editor applies them as well.
    ChooseIn(kwel, 0);
    // Picks the weight the row already has. Nothing changes but the closing of the editor, so that
    // alone must bring back the stored seepage 1 over the unsaved 0.
    PickWeight(OpenWeightEditor(frame, 1), Leden(frame)->cell(3, 1));
    TRY_EQ(kwel->currentIndex(), 1);

    // 3.29 with its own rule: the overview follows it as soon as it is chosen.
    Choose(frame, QStringLiteral("3.29"));
    EXPECT_EQ(kwel->currentIndex(), 2);
    EXPECT_EQ(station->currentText(), "Eindhoven");
    EXPECT_EQ(frame->loadedStation(), "Eindhoven");
    ClickTab(Child<WrapTabBar>(frame, "TabControlParameters"), 1);
    // 0.95 comes from the averaging rule stored for 3.29. Had the "Buitengrenzen" of 3.23 stayed
    // in force, this cell would read 1.5.
    EXPECT_EQ(Overzicht(frame)->cell(4, 5), "0.95");
    // A type without settings keeps the controls as they are.
    Choose(frame, QStringLiteral("3.70"));
    EXPECT_EQ(kwel->currentIndex(), 2);
    EXPECT_EQ(overstroming->currentIndex(), 0);
    EXPECT_EQ(station->currentText(), "Eindhoven");
}

// An export goes through all types of the view, each with its own stored settings or else with
// what the controls show. Afterwards the type, the page, the tab and an unsaved weight must be as
// the user left them.
TEST_F(TypenView, TheExportsWriteEveryTypeAndKeepTheUsersPlace)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    auto *pages = Child<QTabWidget>(frame, "PageControl");
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
    auto *export_ = Child<QToolButton>(frame, "btnExport");
    // Noted before the export, to check both the number and the order of the records against the
    // list.
    QStringList codes;
    for (int i = 0; i < items->count(); ++i)
        codes << items->itemData(i).toString();

    // 3.23 has settings of its own: seepage "kwel", "Buitengrenzen".
    Choose(frame, QStringLiteral("3.23"));
    ChooseIn(Child<QComboBox>(frame, "cmxKwel"), 2);
    ClickOmgrenzing(frame, 0);
    QTest::mouseClick(Child<QToolButton>(frame, "btnSave"), Qt::LeftButton);

    // dBase: one record per type; 3.29 shown on the quantitative page with a weight changed.
    Choose(frame, QStringLiteral("3.29"));
    // This choice is not saved, so it stands for the types without settings. 3.23 was saved with
    // index 2 above and must keep that in the export.
    ChooseIn(Child<QComboBox>(frame, "cmxKwel"), 0);
    ClickOmgrenzing(frame, 1);
    ClickPage(frame, 1);
    SetWeight(frame, 1, QStringLiteral("7"));
    // Taken after the weight was changed and before the export. The comparison afterwards thus
    // covers the unsaved weight as well as the stored ones.
    const QStringList weightsBefore = Column(Leden(frame), 3);
    const QString dbf = tempPath(QStringLiteral("ndt.dbf"));
    FileDialog::setNextSaveFileName(dbf, 1);
    QTest::mouseClick(export_, Qt::LeftButton);
    TRY_TRUE(QFile::exists(dbf));
    // The user's place is kept: type, page and the weight he set.
    EXPECT_EQ(pages->currentWidget()->objectName(), "TabSheetKwantitatief");
    EXPECT_EQ(frame->TypeCode(), QStringLiteral("3.29"));
    EXPECT_EQ(Column(Leden(frame), 3), weightsBefore);
    EXPECT_EQ(Leden(frame)->cell(3, 1), "7");
    // The progress bar is back at 0 without a text; the result is reported in the status bar.
    EXPECT_EQ(FMain->Progress()->value(), 0);
    EXPECT_EQ(FMain->Progress()->text(), QString());
    EXPECT_EQ(FMain->StatusText(), QStringLiteral("Export gereed: %1 typen naar %2")
                                       .arg(codes.size())
                                       .arg(QDir::toNativeSeparators(dbf)));
    const QJsonObject table = readBack(dbf);
    const QJsonArray records = table.value("records").toArray();
    // Fatal, because the loop below uses the same index for the records and the codes.
    ASSERT_EQ(records.size(), codes.size());
    EXPECT_EQ(table.value("fields").toArray().size(), 17);
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject record = records[i].toObject();
        EXPECT_EQ(record.value("TYPE").toString(), codes[i]);
        // The file holds the seepage choice plus one: index 2 of 3.23 becomes 3, index 0 of the
        // other types becomes 1. A missing number reads as -1, which matches neither.
        const bool own = codes[i] == QLatin1String("3.23");
        // Types without members (3.27, and 3.24 whose members have no requirements) get TYPE and OMSCHRIJF only.
        if (codes[i] == QLatin1String("3.27") || codes[i] == QLatin1String("3.24"))
            EXPECT_TRUE(record.value("KWELAFH").isNull()) << codes[i].toStdString();
        else
            EXPECT_EQ(record.value("KWELAFH").toDouble(-1), own ? 3 : 1) << codes[i].toStdString();
        if (!record.value("BUITENGR").isNull()) {
            // The default is the opposite of what is expected, so a value that is not a boolean
            // fails instead of passing by chance.
            EXPECT_EQ(record.value("BUITENGR").toBool(!own), own) << codes[i].toStdString();
        }
    }

    // Excel from the qualitative page on the fourth factor: the view stays there.
    ClickPage(frame, 0);
    ClickTab(tabs, 3);
    const QString xlsx = tempPath(QStringLiteral("ndt.xlsx"));
    FileDialog::setNextSaveFileName(xlsx, 3);
    QTest::mouseClick(export_, Qt::LeftButton);
    TRY_TRUE(QFile::exists(xlsx));
    EXPECT_EQ(pages->currentWidget()->objectName(), "TabSheetKwalitatief");
    EXPECT_EQ(tabs->currentIndex(), 3);
    EXPECT_EQ(frame->TypeCode(), QStringLiteral("3.29"));
    EXPECT_EQ(Leden(frame)->cell(3, 1), "7");
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::lastText().toStdString();
    const QJsonArray sheets = readBack(xlsx).value("sheets").toArray();
    // One sheet for each of the five factors with classes; the water origin has none.
    ASSERT_EQ(sheets.size(), 5);
    // The list's row of 3.29 holds its stored weights, not the one the user changed:
    // read 3.29 again to compare.
    Choose(frame, QStringLiteral("3.70"));
    // Going to another type and back reads the stored weights again, which drops the unsaved 7
    // from the view.
    Choose(frame, QStringLiteral("3.29"));
    // The sheets have their captions in row 0, so the type at place i in the list is in row i + 1.
    const int row = int(codes.indexOf(QStringLiteral("3.29"))) + 1;
    for (int factor = 0; factor < 5; ++factor) {
        SCOPED_TRACE(factor);
        const QJsonObject sheet = sheets[factor].toObject();
        EXPECT_EQ(sheet.value("name").toString(), FactorNamen[std::size_t(factor)]);
        ClickTab(tabs, factor);
        ModelGrid *grid = Overzicht(frame);
        const int rv = grid->rowCount() - 1;
        ASSERT_EQ(grid->cell(1, rv), "Randvoorwaarden");
        const QJsonArray cells = sheet.value("rows").toArray()[row].toArray();
        EXPECT_EQ(cells[0]["shown"].toString(), "3.29");
        // The class columns have the same numbers in the sheet and the grid, starting at 2. The
        // texts are trimmed on both sides because only the values matter, not the spaces around
        // them.
        for (int col = 2; col < grid->colCount(); ++col)
            EXPECT_EQ(cells[col]["shown"].toString().trimmed(), grid->cell(col, rv).trimmed()) << col;
    }
}

// Unlike the export of all types, this one takes the weights as they stand in the view, unsaved
// changes included.
TEST_F(TypenView, TheShownTypeAloneIsExportedWithTheWeightsTheUserSet)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    Choose(frame, QStringLiteral("3.29"));
    ChooseIn(Child<QComboBox>(frame, "cmxKwel"), 1);
    ClickOmgrenzing(frame, 0);
    SetWeight(frame, 1, QStringLiteral("0"));
    ClickPage(frame, 1);
    // Taken from the curves on screen before the export, so the file is compared with what the
    // user saw and not with a new calculation. The check below is fatal because the value is
    // dereferenced later.
    const TypenExportWaarden shown = ExportWaarden(frame->Curven());
    ASSERT_TRUE(shown.gvg.has_value());

    // The Export button's menu: "Alleen het getoonde type...".
    auto *button = Child<QToolButton>(frame, "btnExport");
    auto *menu = button->menu();
    ASSERT_NE(menu, nullptr);
    QAction *single = menu->findChild<QAction *>(QStringLiteral("actExportType"));
    ASSERT_NE(single, nullptr);
    const QString dbf = tempPath(QStringLiteral("3.29.dbf"));
    FileDialog::setNextSaveFileName(dbf, 1);
    // The timer has to be set before the button is clicked. A tool button that opens its menu does
    // not return from the click until the menu closes, so the choice in the menu must come from
    // within that wait.
    QTimer::singleShot(0, [menu, single] {
        TRY_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(single).center());
    });
    // The arrow part of the button opens the menu.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, button->height() / 2));
    TRY_TRUE(QFile::exists(dbf));
    // The file was offered under the type's code, in the documents folder.
    EXPECT_EQ(FileDialog::lastStartFolder(), QDir::cleanPath(GetDocumentsPath()));
    const QJsonArray records = readBack(dbf).value("records").toArray();
    ASSERT_EQ(records.size(), 1);
    const QJsonObject record = records[0].toObject();
    EXPECT_EQ(record.value("TYPE").toString(), "3.29");
    // Seepage index 1 is written as 2, and "Buitengrenzen" as true. Both defaults are values that
    // fail, so a missing field is noticed.
    EXPECT_EQ(record.value("KWELAFH").toDouble(-1), 2);
    EXPECT_EQ(record.value("BUITENGR").toBool(false), true);
    // Its curve is the one the view shows with the first member's weight at 0.
    EXPECT_EQ((std::array<int, 4>{record.value("GVG_A1").toInt(), record.value("GVG_B1").toInt(),
                                  record.value("GVG_B2").toInt(), record.value("GVG_A2").toInt()}),
              *shown.gvg);
    // The export has not put the stored weight back in the view.
    EXPECT_EQ(Leden(frame)->cell(3, 1), "0");
    EXPECT_EQ(FMain->StatusText(), QStringLiteral("Export gereed: 1 type naar %1").arg(QDir::toNativeSeparators(dbf)));
}

TEST_F(TypenView, AFailedExportLeavesTheViewAsItWas)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    Choose(frame, QStringLiteral("3.29"));
    ClickTab(Child<WrapTabBar>(frame, "TabControlParameters"), 2);
    // The folder in this path does not exist, so the file cannot be created and the export has to
    // fail.
    const QString file = tempPath(QStringLiteral("bestaat/niet/ndt.dbf"));
    FileDialog::setNextSaveFileName(file, 1);
    QTest::mouseClick(Child<QToolButton>(frame, "btnExport"), Qt::LeftButton);
    TRY_EQ(MessageBox::shownTexts().size(), 1);
    EXPECT_FALSE(QFile::exists(file));
    // From here on the place is compared with the one before the click: the page, the type, the
    // tab, the progress bar and the contents of the overview.
    EXPECT_EQ(Child<QTabWidget>(frame, "PageControl")->currentWidget()->objectName(), "TabSheetKwalitatief");
    EXPECT_EQ(frame->TypeCode(), "3.29");
    EXPECT_EQ(Child<WrapTabBar>(frame, "TabControlParameters")->currentIndex(), 2);
    EXPECT_EQ(FMain->Progress()->value(), 0);
    EXPECT_EQ(Overzicht(frame)->cell(0, 1), "16AB01");
}

namespace {

// A 2001 type whose members carry a rating that reads as no number ("1b").
const char *const OnleesbaarSql = R"SQL(
INSERT INTO qBasisgegevens (CodeDVN, [wetenschappelijke naam], [nederlandse naam], [zeer zoet], [zoet], [zwak brak])
  VALUES ('16AA01', 'Primietum', 'Eerste gemeenschap', '2', '1b', '1'),
         ('16AA02', 'Secundietum', 'Tweede gemeenschap', '1', '2', NULL);
INSERT INTO syntaxaDVN VALUES ('16AA01', 'Primietum', 'Eerste gemeenschap', 0, 0),
                              ('16AA02', 'Secundietum', 'Tweede gemeenschap', 0, 0);
CREATE TABLE NDT_namen_2002 (id INTEGER, ndt TEXT COLLATE NOCASE, omschrijving TEXT);
CREATE TABLE ndt_asso_2002_ (ndt TEXT COLLATE NOCASE, CodeDVN TEXT COLLATE NOCASE, weegwaarde INTEGER);
INSERT INTO NDT_namen_2002 VALUES (10, '3.90', 'Onleesbaar');
INSERT INTO ndt_asso_2002_ VALUES ('3.90', '16AA01', 4), ('3.90', '16AA02', 2);
)SQL";

} // namespace

// A variant for tests that prepare a program folder of their own. The window is therefore not made
// in SetUp: the test calls Start() once its folder is complete, and before any use of FMain.
class TypenViewFixture : public KorvelindTest
{
protected:
    void Start(const QString &program)
    {
        FMain = ShowMainWindow(program);
        ASSERT_TRUE(FMain->DB()->MainOpen());
    }
    void TearDown() override
    {
        FMain.reset();
        KorvelindTest::TearDown();
    }
    std::unique_ptr<TformMain> FMain;
};

TEST_F(TypenViewFixture, AnUnreadableRatingStandsOutAndIsReported)
{
    // The database is filled with a single type whose first member has the rating "1b". The
    // factors that the script gives no ratings stay empty, so the view can open on the first one
    // without meeting the bad value.
    Start(plantsfixture::MakeProgramFolder(tempPath(QStringLiteral("program")), OnleesbaarSql, false));
    FMain->actNatuurdoeltypen2001->trigger();
    auto *frame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    // "Zuurgraad" has no ratings here; "Zoutgehalte" holds the "1b".
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::lastText().toStdString();
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
    // Clicks the tab directly, as ClickTab belongs to the other fixture.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    TRY_EQ(tabs->currentIndex(), 3);
    ModelGrid *grid = Child<ModelGrid>(frame, "GridOverzicht");
    // The members are shown, the unreadable cell white with black text.
    EXPECT_EQ(grid->cell(3, 1), "1b");
    EXPECT_EQ(grid->cellColor(3, 1), QColor(Qt::white));
    EXPECT_EQ(grid->cellFontColor(3, 1), QColor(Qt::black));
    // The "2" beside the unreadable cell keeps its optimal colour, so one bad rating does not take
    // the colours from the rest of its row.
    EXPECT_EQ(grid->cellColor(2, 1), toQColor(clOptimaal));
    // Started by a tab change, the error reaches the general error report.
    TRY_EQ(MessageBox::shownTexts().size(), 1);
    // Through a refresh it is reported with the overview's message.
    MessageBox::clearRecord();
    // Changing the rule refreshes the overview, which meets the same bad rating by another route
    // than the change of tab did.
    auto *buiten = Child<QRadioButton>(frame, "rdgOmgrenzing0");
    QTest::mouseClick(buiten, Qt::LeftButton, {}, QPoint(8, buiten->height() / 2));
    TRY_EQ(MessageBox::lastText(), QStringLiteral("Fout opgetreden met het aanmaken van de overzichttabel"));
    // The first class column was combined before the one that failed.
    EXPECT_EQ(grid->cell(1, grid->rowCount() - 1), "Randvoorwaarden");
    // Under "Buitengrenzen" the larger of the ratings 2 and 1 counts. The average by weight would
    // have been (2 × 4 + 1 × 2) / 6, about 1.67.
    EXPECT_EQ(grid->cell(2, grid->rowCount() - 1), "2");
}

TEST_F(TypenViewFixture, ATypeOf150MembersShowsThemAll)
{
    // The closing slash is needed because the file names are simply appended to this path.
    const QString program = tempPath(QStringLiteral("groot")) + QLatin1Char('/');
    QDir().mkpath(program);
    QProcess gen;
    // Joins the error output to the normal output, so the failure text below holds whatever the
    // generator wrote.
    gen.setProcessChannelMode(QProcess::MergedChannels);
    gen.start(binDir() + QStringLiteral("../bench/korvelind-gensynth"),
              {"--out", program + "VereistenKorvelind3.sqlite", "--own-out", program + "MijnDoeltypen.sqlite",
               "--communities", "400", "--types", "3", "--regime-rows", "0", "--big-type", "150"});
    ASSERT_TRUE(gen.waitForFinished(120000));
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAll().toStdString();
    Start(program);
    FMain->actNatuurdoeltypen2001->trigger();
    auto *frame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    const int index = items->findData(QStringLiteral("9.150"));
    ASSERT_GE(index, 0);
    // Stops the test if the click helper fails fatally. Otherwise the counts below would be taken
    // from whichever type happened to be shown.
    ASSERT_NO_FATAL_FAILURE(ClickComboEntry(items, index));
    // The header and 150 members. The overview below has 153 rows: these 151, the empty row and
    // "Randvoorwaarden", which makes 152 the last row number and 150 the row of the last member.
    EXPECT_EQ(Child<ModelGrid>(frame, "GridPlantengemeenschappen")->rowCount(), 151);
    ModelGrid *grid = Child<ModelGrid>(frame, "GridOverzicht");
    EXPECT_EQ(grid->rowCount(), 153);
    EXPECT_EQ(frame->WeightedSyntaxa().size(), 150);
    EXPECT_EQ(grid->cell(1, 152), "Randvoorwaarden");
    EXPECT_FALSE(grid->cell(0, 150).isEmpty());
}

TEST_F(TypenView, ATypeTypedInTheOwnTypeEditorAppearsInTheOwnTypeView)
{
    // Handling one event can post others, hence several rounds. Deferred deletions are sent
    // explicitly, because processEvents() called from a test does not carry them out, and a closed
    // cell editor could otherwise linger.
    auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    // Keys go to an open popup before the widget with the focus, as they do for a user: to the
    // popup's own focus widget if it has one, else to the popup itself.
    auto keyTarget = []() -> QWidget * {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget();
    };
    FMain->actNatuurdoeltypenSamenstellen->trigger();
    QWidget *editor = FMain->ActiveFrame();
    ASSERT_NE(editor, nullptr);
    auto type = [&](const char *name, const QString &text) {
        auto *edit = Child<QLineEdit>(editor, name);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    };
    type("edtCode", QStringLiteral("EIG1"));
    type("edtNaam", QStringLiteral("Eigen heide"));
    auto *grid = Child<StringGrid>(editor, "Grid");
    // Column 1 the community (typed to narrow its list), column 2 the weight.
    auto choose = [&](int col, int row, const QString &filter) {
        // The lambda takes the column first, like the grid's cell(), but the model wants the row
        // first.
        const QModelIndex index = grid->model()->index(row, col);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        settle();
        QTest::keyClicks(keyTarget(), filter);
        settle();
        // The filter has narrowed the list, Down moves to an entry and Return takes it. The events
        // are settled between the steps because the list has to open and narrow before the next
        // key is sent.
        QTest::keyClick(keyTarget(), Qt::Key_Down);
        QTest::keyClick(keyTarget(), Qt::Key_Return);
        settle();
    };
    choose(1, 1, QStringLiteral("16AA01"));
    choose(2, 1, QStringLiteral("3"));
    choose(1, 2, QStringLiteral("16AB03"));
    choose(2, 2, QStringLiteral("8"));
    QTest::mouseClick(Child<QToolButton>(editor, "btnSave"), Qt::LeftButton);
    settle();

    TframeTypenBasis *eigen = Open(FMain->actEigenNatuuurdoeltypen);
    ASSERT_NE(eigen, nullptr);
    // The editor joins the code and the name with " - " into the one name under which the type is
    // stored.
    EXPECT_EQ(Child<QComboBox>(eigen, "cmxItems")->currentText(), "EIG1 - Eigen heide");
    // Entered with the lighter member first, but shown by weight, 8 before 3. The overview is by
    // code, which gives the opposite order, followed by the empty row and the "Randvoorwaarden"
    // row.
    EXPECT_EQ(Column(Leden(eigen), 1), (QStringList{"16AB03", "16AA01"}));
    EXPECT_EQ(Column(Leden(eigen), 3), (QStringList{"8", "3"}));
    EXPECT_EQ(Column(Overzicht(eigen), 0), (QStringList{"16AA01", "16AB03", "", ""}));
}

TEST_F(TypenView, TheOwnTypeEditorAsksBeforeUnsavedWorkIsLost)
{
    auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    auto keyTarget = []() -> QWidget * {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget();
    };
    GroupBarItem *editorItem = GroupBarItemFor(*FMain, FMain->actNatuurdoeltypenSamenstellen);
    GroupBarItem *plantsItem = GroupBarItemFor(*FMain, FMain->actFunctionsPlantengemeenschappen);
    ASSERT_NE(editorItem, nullptr);
    ASSERT_NE(plantsItem, nullptr);
    // Both are set anew by each call of compose(), which opens the editor again. After the editor
    // has been left they may only be compared, not used.
    QWidget *editor = nullptr;
    StringGrid *grid = nullptr;
    // A new type with one member, not saved.
    auto compose = [&](const QString &code, bool strayWeight) {
        QTest::mouseClick(editorItem, Qt::LeftButton);
        settle();
        editor = FMain->ActiveFrame();
        ASSERT_NE(editor, nullptr);
        auto type = [&](const char *name, const QString &text) {
            auto *edit = Child<QLineEdit>(editor, name);
            edit->setFocus();
            QTest::keyClicks(edit, text);
        };
        type("edtCode", code);
        type("edtNaam", QStringLiteral("Eigen heide"));
        grid = Child<StringGrid>(editor, "Grid");
        auto choose = [&](int col, int row, const QString &filter) {
            const QModelIndex index = grid->model()->index(row, col);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
            settle();
            QTest::keyClicks(keyTarget(), filter);
            settle();
            QTest::keyClick(keyTarget(), Qt::Key_Down);
            QTest::keyClick(keyTarget(), Qt::Key_Return);
            settle();
        };
        choose(1, 1, QStringLiteral("16AA01"));
        choose(2, 1, QStringLiteral("3"));
        if (strayWeight)
            choose(2, 2, QStringLiteral("5"));
    };

    compose(QStringLiteral("EIG1"), true);
    // Delete clears a stray weight (row 2 has no community).
    ASSERT_EQ(grid->cell(2, 2), "5");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 2)).center());
    settle();
    // The focus is put on the grid itself, so that Delete works on the selected cell and does not
    // edit text in a cell editor.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->cell(2, 2), "");
    // Only the selected cell is cleared; the weight of the member above it stays.
    EXPECT_EQ(grid->cell(2, 1), "3");

    // Another view: "Annuleren" keeps the editor and its rows, chosen in the navigation.
    MessageBox::clearRecord();
    // The answer has to be ready before the click, since the question is asked while the click is
    // still being handled.
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    QTest::mouseClick(plantsItem, Qt::LeftButton);
    settle();
    EXPECT_EQ(MessageBox::lastText(), "Doeltype 'EIG1 - Eigen heide' is niet opgeslagen. Wijzigingen opslaan?");
    EXPECT_EQ(FMain->ActiveFrame(), editor);
    EXPECT_TRUE(grid->cell(1, 1).startsWith("16AA01 - "));
    // The click had aimed at the other item. After "Annuleren" the selection must be back on the
    // editor, or the navigation would point to a view that is not shown.
    EXPECT_TRUE(editorItem->isSelected());
    EXPECT_FALSE(plantsItem->isSelected());

    // "Opslaan" stores the type, then the other view opens.
    MessageBox::setNextAnswer(QMessageBox::Save);
    QTest::mouseClick(plantsItem, Qt::LeftButton);
    settle();
    EXPECT_NE(FMain->ActiveFrame(), editor);
    EXPECT_TRUE(FMain->DB()->NatuurdoeltypenNamen().contains("EIG1 - Eigen heide"));

    // "Niet opslaan" drops the rows and goes.
    compose(QStringLiteral("EIG2"), false);
    MessageBox::setNextAnswer(QMessageBox::Discard);
    QTest::mouseClick(plantsItem, Qt::LeftButton);
    settle();
    EXPECT_NE(FMain->ActiveFrame(), editor);
    EXPECT_FALSE(FMain->DB()->NatuurdoeltypenNamen().contains("EIG2 - Eigen heide"));

    // Closing the program asks the same: "Annuleren" keeps it open, "Opslaan" saves and closes.
    compose(QStringLiteral("EIG3"), false);
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    // close() returns false when the window refuses to close, which is how "Annuleren" reaches the
    // caller.
    EXPECT_FALSE(FMain->close());
    EXPECT_TRUE(FMain->isVisible());
    EXPECT_EQ(FMain->ActiveFrame(), editor);
    MessageBox::setNextAnswer(QMessageBox::Save);
    EXPECT_TRUE(FMain->close());
    // Closing only hides the window here; the fixture still owns the object, so its database can
    // be asked whether the type was saved.
    EXPECT_TRUE(FMain->DB()->NatuurdoeltypenNamen().contains("EIG3 - Eigen heide"));
}

TEST_F(TypenView, SwitchingTheNamingKeepsTheTypePageAndTab)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    // Opens the view again through the group bar, the way in which the naming switch rebuilds it.
    // The frame is read again after this, since the earlier pointer may not be the one on screen.
    QTest::mouseClick(GroupBarItemFor(*FMain, FMain->actNatuurdoeltypen2001), Qt::LeftButton);
    frame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    Choose(frame, QStringLiteral("3.29"));
    ClickTab(Child<WrapTabBar>(frame, "TabControlParameters"), 2);
    FMain->findChild<QAction *>(QStringLiteral("menuNamenNederlands"))->trigger();
    auto *rebuilt = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, frame);
    EXPECT_EQ(rebuilt->TypeCode(), QStringLiteral("3.29"));
    EXPECT_EQ(Child<WrapTabBar>(rebuilt, "TabControlParameters")->currentIndex(), 2);
    // The first switch tested the type with the tab, this one tests the type with the second page.
    ClickPage(rebuilt, 1);
    FMain->findChild<QAction *>(QStringLiteral("menuNamenWetenschappelijk"))->trigger();
    rebuilt = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->TypeCode(), QStringLiteral("3.29"));
    EXPECT_EQ(Child<QTabWidget>(rebuilt, "PageControl")->currentIndex(), 1);
}

// An empty view has to explain itself: one text for a type without members, another for a type
// whose weights are all 0, and a third for an empty list of own types.
TEST_F(TypenView, EmptyTypesAndAnEmptyOwnListSayWhy)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    auto *overzichtLeeg = Child<QLabel>(frame, "lblOverzichtLeeg");
    auto *grafiekenLeeg = Child<QLabel>(frame, "lblGrafiekenLeeg");
    // A type without members: the overview and the chart page say so.
    Choose(frame, QStringLiteral("3.27"));
    EXPECT_TRUE(overzichtLeeg->isVisible());
    EXPECT_EQ(overzichtLeeg->text(), "Doeltype 3.27 heeft geen plantengemeenschappen: er is niets te tonen.");
    ClickPage(frame, 1);
    EXPECT_TRUE(grafiekenLeeg->isVisible());
    EXPECT_EQ(grafiekenLeeg->text(), overzichtLeeg->text());
    // A type whose weights are all set to 0.
    ClickPage(frame, 0);
    Choose(frame, QStringLiteral("3.29"));
    EXPECT_FALSE(overzichtLeeg->isVisible());
    // The loop can go by row number because a member set to 0 keeps its row. The label is expected
    // only after the last of them, when no weight above 0 is left.
    for (int row = 1; row < Leden(frame)->rowCount(); ++row)
        SetWeight(frame, row, QStringLiteral("0"));
    EXPECT_TRUE(overzichtLeeg->isVisible());
    EXPECT_TRUE(overzichtLeeg->text().startsWith("Geen plantengemeenschap van doeltype 3.29 heeft een weegwaarde boven 0"));
    ClickPage(frame, 1);
    EXPECT_TRUE(grafiekenLeeg->isVisible());
    // Set from the chart page, where the members grid can be used as well. One weight above 0 is
    // enough to make the notice go away.
    SetWeight(frame, 1, QStringLiteral("4"));
    EXPECT_FALSE(grafiekenLeeg->isVisible());

    // The own types, none stored yet: the view points to the editor, and its
    // buttons say why they do nothing.
    TframeTypenBasis *eigen = Open(FMain->actEigenNatuuurdoeltypen);
    ASSERT_NE(eigen, nullptr);
    ASSERT_EQ(Child<QComboBox>(eigen, "cmxItems")->count(), 0);
    auto *hint = Child<QLabel>(eigen, "lblGeenEigenTypen");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains("\"Doeltypen samenstellen\""));
    MessageBox::clearRecord();
    QTest::mouseClick(Child<QToolButton>(eigen, "btnSave"), Qt::LeftButton);
    // The message is the hint followed by a sentence for the button pressed. The export below
    // shares the first part and differs in the last sentence.
    EXPECT_EQ(MessageBox::lastText(), hint->text() + " Er is niets om instellingen voor te bewaren.");
    QTest::mouseClick(Child<QToolButton>(eigen, "btnExport"), Qt::LeftButton);
    EXPECT_EQ(MessageBox::lastText(), hint->text() + " Er is niets te exporteren.");
    // The button opens the editor, chosen in the navigation.
    QTest::mouseClick(Child<QToolButton>(eigen, "btnSamenstellen"), Qt::LeftButton);
    TRY_TRUE(FMain->ActiveFrame() && FMain->ActiveFrame()->objectName() == "frameNatuurdoeltypenSamenstellen");
    EXPECT_TRUE(GroupBarItemFor(*FMain, FMain->actNatuurdoeltypenSamenstellen)->isSelected());
}

// Works out where a point of a curve lies on screen, then asks for the hint there directly and
// also through a real mouse movement.
TEST_F(TypenView, HoveringACurvesPointNamesItsMemberAndValues)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    Choose(frame, QStringLiteral("3.29"));
    ClickPage(frame, 1);
    QCoreApplication::processEvents();
    // The right column says what it shows.
    EXPECT_EQ(Child<QLabel>(frame, "lblGecombineerd")->text(), "Doeltype (gecombineerd)");
    // Turns an axis value into a position in the viewport: its fraction of the axis range times
    // the size of the plot area. With an axis from 0 to 10 and a plot 200 wide starting at 50, the
    // value 5 is at 150. The vertical part is subtracted from the bottom, because screen
    // coordinates grow downwards. The result then goes from chart to scene to viewport.
    const auto where = [](Chart *chart, const QPointF &value) {
        const QRectF plot = chart->chart()->plotArea();
        const QPointF at(plot.left() + (value.x() - chart->bottomMin()) / (chart->bottomMax() - chart->bottomMin()) * plot.width(),
                         plot.bottom() - (value.y() - chart->leftMin()) / (chart->leftMax() - chart->leftMin()) * plot.height());
        return chart->mapFromScene(chart->chart()->mapToScene(at));
    };
    auto *members = Child<Chart>(frame, "ChartGVG");
    ASSERT_GT(members->seriesCount(), 0);
    // The first member of the curves belongs to series 0 of the chart, so its code and name are
    // the ones expected in the hint.
    const LidCurven &first = frame->Curven().leden.at(0);
    QPointF point;
    // Takes the first point strictly between the ends of the axis. A point on or beyond an end
    // would lie on the border of the plot area or outside it, where the mouse cannot properly be
    // put over it.
    for (const QPointF &p : members->series(0)->points())
        if (p.x() > members->bottomMin() && p.x() < members->bottomMax()) {
            point = p;
            break;
        }
    const QString hint = members->pointHintAt(where(members, point));
    EXPECT_TRUE(hint.startsWith(first.code + " - " + first.naam)) << hint.toStdString();
    // The value appears in the hint with at most six significant digits, so the same format is
    // used to look for it.
    EXPECT_TRUE(hint.contains(QString::number(point.x(), 'g', 6))) << hint.toStdString();
    // The mouse over it shows the hint.
    QTest::mouseMove(members->viewport(), where(members, point));
    TRY_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), hint);
    // Far from every point: nothing.
    EXPECT_EQ(members->pointHintAt(QPoint(1, 1)), QString());
    // The combined curve is the type's.
    auto *combined = Child<Chart>(frame, "ChartGVG_s");
    // The combined chart has an axis and points of its own, so a suitable point is looked up again
    // and not taken over from the members' chart.
    QPointF typePoint;
    for (const QPointF &p : combined->series(0)->points())
        if (p.x() > combined->bottomMin() && p.x() < combined->bottomMax()) {
            typePoint = p;
            break;
        }
    EXPECT_TRUE(combined->pointHintAt(where(combined, typePoint)).startsWith("Doeltype (gecombineerd)"));
}
