// The plant-community view on the real widgets (offscreen): the base frame's
// bars and lists, the overview grid per factor, the details page with its
// grids, remarks and charts, the settings per community, the naming
// preference and the exports.

#include "PlantsFixture.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"

#include "Frames/PlantengemeenschappenFrame.h"
#include "MainForm.h"
#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"
#include "widgets/FilterComboBox.h"
#include "widgets/WrapTabBar.h"
#include "widgets/Chart.h"
#include "widgets/GroupBar.h"
#include "widgets/MessageBox.h"
#include "widgets/ModelGrid.h"
#include "widgets/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHash>
#include <QJsonObject>
#include <QProgressBar>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QChart>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// With no entry chosen currentIndex is -1; itemData then gives an invalid QVariant, so the result
// is an empty string rather than an error.
QString FrameSoilValue(const QComboBox *box)
{
    return box->itemData(box->currentIndex()).toString();
}

QPointF P(double x, double y)
{
    return QPointF(x, y);
}

// Reads the points a series holds now, in the order the chart keeps them. The series must exist,
// since it is dereferenced unchecked; one without points gives an empty list. On the soil chart
// series 0 is the community's curve, 1 the groundwater-supply limit and 2 the peat limit.
QList<QPointF> Points(const Chart *chart, int series = 0)
{
    return chart->series(series)->points();
}

// Tells whether a curve has been blanked by giving its points the x value GeenWaarde; y is not
// looked at. One point with a real x makes it false, and an empty list counts as nothing visible
// too.
bool NothingVisible(const QList<QPointF> &points)
{
    for (const QPointF &p : points)
        if (p.x() != GeenWaarde)
            return false;
    return true;
}

} // namespace

// Gives each test a main window of its own over a newly made program folder, so settings saved by
// one test do not show up in the next. Subclasses change the data through ExtraSql, which runs
// before the window opens.
class PlantsView : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        // ExtraSql is virtual and SetUp runs after construction is complete, so a subclass's
        // override is the one that takes effect here. Called from the constructor it would be the
        // base version.
        FFolder = plantsfixture::MakeProgramFolder(tempPath(QStringLiteral("program")), ExtraSql());
        FMain = ShowMainWindow(FFolder);
        // A fatal failure in SetUp makes the test framework skip the test body but still run
        // TearDown, so no test goes on without both databases.
        ASSERT_TRUE(FMain->DB()->MainOpen());
        ASSERT_TRUE(FMain->DB()->OwnOpen());
    }
    void TearDown() override
    {
        // The window goes first, while the base fixture is still set up; the base tear-down then
        // runs with no window left.
        FMain.reset();
        KorvelindTest::TearDown();
    }
    // An empty string leaves the fixture's data as it is.
    virtual QString ExtraSql() const { return {}; }

    // Opens the view as the navigation does and waits for its first fill.
    TframePlantengemeenschappen *Open()
    {
        // The cast gives null when another kind of frame is active. An EXPECT reports that,
        // because an ASSERT cannot be used in a function that returns a value; callers therefore
        // assert the pointer themselves before using it.
        FMain->ShowPlantengemeenschappen();
        auto *frame = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
        EXPECT_NE(frame, nullptr);
        // Running the timer's handler directly makes the first fill happen now, so the lists and
        // the overview are filled on return without waiting for the event loop.
        if (frame)
            frame->TimerTimer();
        return frame;
    }
    // setCurrentIndex does not emit activated, the signal Qt keeps for a user's choice, so the
    // handler is called by hand. The entry is a position in the list: 0 is 16AA01, 1 is 16AA02 and
    // 2 is 16AB01X8 in the fixture's data.
    void Choose(TframePlantengemeenschappen *frame, int entry)
    {
        Child<QComboBox>(frame, "cmxItems")->setCurrentIndex(entry);
        frame->cmxItemsChange();
    }
    // Page 0 is the overview and page 1 the details. No handler is called here, because the tab
    // widget signals a page change itself, also when it comes from code.
    void ShowDetails(TframePlantengemeenschappen *frame)
    {
        Child<QTabWidget>(frame, "PageControl")->setCurrentIndex(1);
    }
    // Finds the soil unit by its code, not its position. An unknown code gives -1 and the
    // assertion stops before the handler runs, but it leaves just this helper: the calling test
    // goes on. What the handler throws reaches the test directly, which the test of the long code
    // relies on.
    void ChooseSoil(TframePlantengemeenschappen *frame, const QString &id)
    {
        auto *box = Child<QComboBox>(frame, "cmxTextuurklassenEnBodemtypen");
        box->setCurrentIndex(box->findData(id));
        ASSERT_GE(box->currentIndex(), 0) << id.toStdString();
        frame->cmxTextuurklassenEnBodemtypenChange();
    }

    // Stays empty in fixtures that do not build a folder of their own.
    QString FFolder;
    // Owns the window. Frame pointers obtained through it are borrowed and must be fetched again
    // once the view has been rebuilt.
    std::unique_ptr<TformMain> FMain;
};

// ---------------------------------------------------------------- base frame

TEST_F(PlantsView, LowerBarLegendAndSaveDialog)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    EXPECT_EQ(Child<QLabel>(frame, "lblItem")->text(), QStringLiteral("Plantengemeenschap"));
    EXPECT_EQ(Child<QToolButton>(frame, "btnSave")->text(), QStringLiteral("Instellingen bewaren"));
    EXPECT_EQ(Child<QToolButton>(frame, "btnExport")->toolTip(), QStringLiteral("Export naar dBaseIII+ of Excel document"));
    // isHidden looks at the button's own state. isVisible would also be false when a parent is not
    // shown, and would prove nothing about the button.
    EXPECT_TRUE(Child<QToolButton>(frame, "btnToevoegen")->isHidden());
    EXPECT_EQ(Child<QComboBox>(frame, "cmxItems")->maxVisibleItems(), 25);

    auto *kwel = Child<QComboBox>(frame, "cmxKwel");
    ASSERT_EQ(kwel->count(), 3);
    EXPECT_EQ(kwel->itemText(2), QStringLiteral("kwel"));
    // The tooltip is there although no entry is chosen yet; the same holds for the flooding box
    // below.
    EXPECT_EQ(kwel->toolTip(), QStringLiteral("op plekken die geheel onder de invloed staan van regenwater"));
    auto *flood = Child<QComboBox>(frame, "cmxOverstromingsafhankelijkheid");
    ASSERT_EQ(flood->count(), 4);
    EXPECT_EQ(flood->itemText(1), QStringLiteral("overstromingsafhankelijk via kragge"));
    EXPECT_EQ(flood->toolTip(), QStringLiteral("type is voor aanvoer van nutriënten en basen afhankelijk van "
                                               "overstroming met (schoon) oppervlaktewater"));
    // Nothing is chosen in either box until settings are applied: storing at
    // once keeps "none" (-1) rather than the first entry.
    EXPECT_EQ(kwel->currentIndex(), -1);
    EXPECT_EQ(flood->currentIndex(), -1);
    frame->btnSaveClick();
    int t, l, o, k, f;
    ASSERT_TRUE(FMain->DB()->GetInstellingen(frame->Syntaxon(), t, l, o, k, f));
    EXPECT_EQ(k, -1);
    EXPECT_EQ(f, -1);

    auto *optimaal = Child<TLegendPanel>(frame, "panelOptimaal");
    auto *sub = Child<TLegendPanel>(frame, "panelSuboptimaal");
    auto *boven = Child<TLegendPanel>(frame, "panelBovengrond");
    auto *onder = Child<TLegendPanel>(frame, "panelOndergrond");
    EXPECT_EQ(optimaal->caption(), QStringLiteral("Optimaal"));
    // Colours are written with red in the lowest byte: 0x004080FF is red FF, green 80, blue 40, so
    // 255, 128, 64, the orange measured in the overview's pixels further down.
    EXPECT_EQ(optimaal->color(), 0x004080FFu);
    EXPECT_EQ(sub->color(), 0x0091B5FFu);
    EXPECT_EQ(boven->caption(), QStringLiteral("(Sub)optimaal in bovengrond"));
    EXPECT_TRUE(boven->hasGradient());
    EXPECT_EQ(boven->gradientFrom(), 0x004080FFu);
    EXPECT_EQ(boven->gradientTo(), 0x00FFFFFFu);
    // The gradient of the lower soil is that of the upper soil turned round: white at the top,
    // orange at the bottom.
    EXPECT_EQ(onder->gradientFrom(), 0x00FFFFFFu);
    EXPECT_EQ(onder->gradientTo(), 0x004080FFu);
    // The legend is painted as it says: the top of "bovengrond" orange, its bottom white.
    const QImage legend = boven->grab().toImage();
    // The samples lie a few pixels inside the edges, where the gradient has already moved a
    // little. Blue runs from 64 in the orange to 255 in the white, so below 110 is still the first
    // quarter and above 200 well into the last third.
    EXPECT_NEAR(legend.pixelColor(legend.width() / 6, 2).red(), 255, 2);
    EXPECT_LT(legend.pixelColor(legend.width() / 6, 2).blue(), 110);
    EXPECT_GT(legend.pixelColor(legend.width() / 6, legend.height() - 3).blue(), 200);

    // The save dialog: its filter decides dBase or Excel.
    FileDialog::setNextSaveFileName(QString(), 1); // cancel
    frame->btnExportClick();
    // The filter is recorded even though the dialog was cancelled. The order of its pairs matters,
    // because the tests answer the dialog with a filter number counted from 1: 1 is dbf, 2 is xls
    // and 3 is xlsx.
    EXPECT_EQ(FileDialog::lastFilter(), QStringLiteral("Hydrologische randvoorwaarden (*.dbf)|*.dbf|Abiotische "
                                                       "randvoorwaarden (*.xls)|*.xls|Abiotische randvoorwaarden "
                                                       "(*.xlsx)|*.xlsx"));
}

TEST_F(PlantsView, SwitchingTheNamingKeepsTheCommunityPageAndTab)
{
    // The view is opened by its item in the group bar rather than through Open, so that it is the
    // selected view when the naming changes.
    QTest::mouseClick(GroupBarItemFor(*FMain, FMain->actFunctionsPlantengemeenschappen), Qt::LeftButton);
    auto *frame = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    frame->TimerTimer();
    Choose(frame, 1);
    Child<WrapTabBar>(frame, "TabControlParameters")->setCurrentIndex(2);
    FMain->findChild<QAction *>(QStringLiteral("menuNamenNederlands"))->trigger();
    auto *rebuilt = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
    ASSERT_NE(rebuilt, nullptr);
    // The old pointer is compared by address and not dereferenced, as the window has put another
    // frame in its place.
    EXPECT_NE(rebuilt, frame);
    // TimerTimer is not called on the new frame: the community and the factor tab must already be
    // back when the menu action returns.
    EXPECT_EQ(rebuilt->Syntaxon(), QStringLiteral("16AA02"));
    EXPECT_EQ(Child<WrapTabBar>(rebuilt, "TabControlParameters")->currentIndex(), 2);
    // The second switch goes back to the scientific names with the details page open, so the page
    // is checked as well as the community.
    Child<QTabWidget>(rebuilt, "PageControl")->setCurrentIndex(1);
    FMain->findChild<QAction *>(QStringLiteral("menuNamenWetenschappelijk"))->trigger();
    rebuilt = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->Syntaxon(), QStringLiteral("16AA02"));
    EXPECT_EQ(Child<QTabWidget>(rebuilt, "PageControl")->currentIndex(), 1);
}

TEST_F(PlantsView, ListsShowTheirEntriesWholeAndFindThemByAnyWord)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    QCoreApplication::processEvents(); // the lists measure their entries once filled
    for (const char *name : {"cmxItems", "cmxTextuurklassenEnBodemtypen", "cmxKwel", "cmxOverstromingsafhankelijkheid",
                             "cmxWeerstation"}) {
        SCOPED_TRACE(name);
        auto *box = Child<QComboBox>(frame, name);
        // Measured with the font of the popup's view, since that is what draws the entries; the
        // box itself could use another one.
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = std::max(widest, box->view()->fontMetrics().horizontalAdvance(box->itemText(i)));
        box->showPopup();
        TRY_TRUE(box->view()->isVisible());
        // The viewport is the width left for text after frame and scroll bar. It is read while the
        // popup is open, because the view gets its real size when shown.
        EXPECT_GE(box->view()->viewport()->width(), widest) << box->currentText().toStdString();
        box->hidePopup();
    }
    // The seepage and flooding boxes show a chosen entry whole.
    auto *overstroming = Child<QComboBox>(frame, "cmxOverstromingsafhankelijkheid");
    overstroming->setCurrentIndex(2);
    EXPECT_GE(overstroming->width(), overstroming->fontMetrics().horizontalAdvance("niet afhankelijk"));

    // A word of a name, typed into the soil list, leaves its entry; Return takes it.
    auto *soil = Child<QComboBox>(frame, "cmxTextuurklassenEnBodemtypen");
    soil->setFocus();
    QTest::keyClicks(soil, QStringLiteral("veen"));
    auto *filter = qobject_cast<FilterComboBox *>(soil);
    ASSERT_NE(filter, nullptr);
    // The match ignores case and may lie anywhere in the entry: "veen" ends the first name and
    // begins the second.
    EXPECT_EQ(filter->visibleEntries(), (QStringList{QStringLiteral("K1 \u2014 1 klei op veen"),
                                                     QStringLiteral("V1 \u2014 Veengrond")}));
    // The filter now reads "veengr", which leaves Veengrond alone. Return must choose index 1, its
    // place in the whole list, and not its place among the filtered entries.
    QTest::keyClicks(soil, QStringLiteral("gr"));
    QTest::keyClick(soil, Qt::Key_Return);
    TRY_EQ(soil->currentIndex(), 1);
    EXPECT_EQ(FrameSoilValue(soil), QStringLiteral("V1"));
    // The community list finds by a word of the name, not only the start of the code.
    auto *items = Child<QComboBox>(frame, "cmxItems");
    items->setFocus();
    // The box already shows the first community. Selecting its text makes the typed letters
    // replace it instead of being added to it.
    items->lineEdit()->selectAll();
    QTest::keyClicks(items, QStringLiteral("Secund"));
    QTest::keyClick(items, Qt::Key_Return);
    TRY_EQ(frame->Syntaxon(), QStringLiteral("16AA02"));
}

TEST_F(PlantsView, SoilUnitsAndReproductionFunctionsPerStation)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    auto *box = Child<QComboBox>(frame, "cmxTextuurklassenEnBodemtypen");
    // Ordered by the names as stored; the first letter a to z raised; each
    // entry with its code first.
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    // "klei" keeps its small letter because the name starts with a digit, and "éénmalig" because
    // its first letter is outside a to z. That same letter puts it after the names with Z.
    EXPECT_EQ(names, QStringList({QStringLiteral("K1 \u2014 1 klei op veen"), QStringLiteral("V1 \u2014 Veengrond"),
                                  QStringLiteral("Z1 \u2014 Zandgrond"), QStringLiteral("X9 \u2014 Zonder functie"),
                                  QStringLiteral("E1 \u2014 éénmalig bemest")}));
    EXPECT_EQ(box->itemData(2).toString(), QStringLiteral("Z1"));
    EXPECT_EQ(box->currentIndex(), -1); // nothing chosen at first
    EXPECT_EQ(frame->loadedStation(), QStringLiteral("Eelde"));

    // A soil unit points to its reproduction function, and the pointer is null when it has none,
    // as X9 shows. The lookup by code is case-sensitive: "z1" finds nothing.
    TBodem *zand = frame->FindBodem(QStringLiteral("Z1"));
    ASSERT_TRUE(zand && zand->Reprofunctie);
    EXPECT_EQ(zand->Reprofunctie->ID, 1);
    EXPECT_DOUBLE_EQ(zand->Reprofunctie->b, 0.05);
    EXPECT_DOUBLE_EQ(zand->Reprofunctie->m, 100);
    EXPECT_DOUBLE_EQ(zand->Reprofunctie->c, 40);
    EXPECT_EQ(zand->GLGbuf_b2, 40);
    EXPECT_EQ(zand->GLGbuf_a2, 80);
    EXPECT_EQ(frame->FindBodem(QStringLiteral("X9"))->Reprofunctie, nullptr);
    EXPECT_EQ(frame->FindBodem(QStringLiteral("z1")), nullptr);

    // Another station: the box keeps its entries; the functions are replaced.
    box->setCurrentIndex(2);
    // The station decides which coefficients are loaded, so every function changes while the soil
    // units stay. The chosen index must survive, or changing the station would lose the user's
    // soil unit.
    frame->LoadBodems(box, QStringLiteral("Vlissingen"));
    EXPECT_EQ(box->count(), 5);
    EXPECT_EQ(box->currentIndex(), 2);
    // Fetched again after the load instead of reusing the earlier pointer. It must be the very
    // object FindReprofunctie gives, so that soil units and the function list cannot drift apart.
    const TReproFunctie *f1 = frame->FindBodem(QStringLiteral("Z1"))->Reprofunctie;
    ASSERT_TRUE(f1);
    EXPECT_EQ(f1, frame->FindReprofunctie(1));
    // Function 1 has no m for Vlissingen: all coefficients 0.
    EXPECT_EQ(f1->b, 0.0);
    EXPECT_EQ(f1->m, 0.0);
    EXPECT_EQ(f1->c, 0.0);
    EXPECT_DOUBLE_EQ(frame->FindReprofunctie(2)->c, 3.0);
    // Only the three stations are accepted: the name becomes part of column names.
    EXPECT_THROW(frame->LoadReprofuncties(QStringLiteral("Eelde] FROM x; --")), ERangeError);
}

// Puts one unreadable number in the functions and one in the communities, each in a place that is
// read after the view has opened.
class PlantsViewBadData : public PlantsView
{
protected:
    QString ExtraSql() const override
    {
        // After the id come three values per station, so 'abc' is the first one for the third
        // station, Vlissingen; the set for Eelde is valid and the view can open. SQLite stores the
        // word 'twintig' in a numeric column as text, so the error shows up on reading.
        return QStringLiteral("INSERT INTO reprofuncties_droogtestress VALUES (9, '0.1', '1', '2', '0.1', '1', '1', "
                              "'abc', '1', '1');"
                              "UPDATE qBasisgegevens SET gvg_a1 = 'twintig' WHERE CodeDVN = '16AA02';");
    }
};

TEST_F(PlantsViewBadData, BadNumbersGiveADutchMessageAndKeepTheView)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    ShowDetails(frame);
    // Works without an error, because the station is still Eelde and its coefficients can be read.
    ChooseSoil(frame, QStringLiteral("Z1"));
    auto *station = Child<QComboBox>(frame, "cmxWeerstation");
    station->setCurrentIndex(2);
    Q_EMIT station->activated(2); // as the user's choice: the error is reported
    EXPECT_TRUE(MessageBox::lastText().contains(QStringLiteral("reproductiefunctie 9")))
        << MessageBox::lastText().toStdString();
    EXPECT_TRUE(MessageBox::lastText().contains(QStringLiteral("Vlissingen b")));
    EXPECT_TRUE(MessageBox::lastText().contains(QStringLiteral("geen geldig getal")));
    EXPECT_EQ(FMain->ActiveFrame(), frame);

    // Emptied so that the checks below cannot be met by the message about the station.
    MessageBox::clearRecord();
    auto *items = Child<QComboBox>(frame, "cmxItems");
    items->setCurrentIndex(1);
    Q_EMIT items->activated(1);
    EXPECT_TRUE(MessageBox::lastText().contains(QStringLiteral("gvg_a1")));
    EXPECT_TRUE(MessageBox::lastText().contains(QStringLiteral("16AA02")));
    EXPECT_TRUE(MessageBox::lastText().contains(QStringLiteral("'twintig'")));
    // The overview keeps its rows.
    EXPECT_EQ(Child<ModelGrid>(frame, "GridOverzicht")->cell(0, 2), QStringLiteral("16AA02"));
}

// ---------------------------------------------------------------- overview

TEST_F(PlantsView, ZuurgraadOverviewBuildsHeadersColoursAndTheItemList)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    auto *items = Child<QComboBox>(frame, "cmxItems");

    EXPECT_EQ(grid->colCount(), 11);
    // One header row, three communities and an empty row at the end.
    EXPECT_EQ(grid->rowCount(), 3 + 2);
    // cell, cellColor and the other grid functions take the column first and then the row.
    // columnSpan and the model's index take the row first, as Qt does.
    EXPECT_EQ(grid->cell(0, 0), QStringLiteral(" code"));
    EXPECT_EQ(grid->cell(1, 0), QStringLiteral(" plantengemeenschap"));
    EXPECT_EQ(grid->cell(2, 0), QStringLiteral(" basisch"));
    EXPECT_EQ(grid->cell(5, 0), QStringLiteral(" zwak\nzuur"));
    // The split classes 2a/2b, 3a/3b, 4a/4b, 5a/5b share one header cell each.
    for (int col : {3, 5, 7, 9})
        EXPECT_EQ(grid->columnSpan(0, col), 2) << col;
    EXPECT_EQ(grid->columnSpan(0, 2), 1);
    EXPECT_EQ(grid->rowHeight(0), 35);
    EXPECT_EQ(grid->rowHeight(1), 20);
    EXPECT_EQ(grid->colWidth(0), 55);
    EXPECT_EQ(grid->colWidth(1), 275);
    EXPECT_TRUE(grid->cellBold(2, 0));
    EXPECT_FALSE(grid->cellBold(0, 1));
    EXPECT_FALSE(grid->cellBold(1, 1));

    // Row 1: 2, 2a, 2b, 1, 0, 1a.
    EXPECT_EQ(grid->cellColor(2, 1), toQColor(0x004080FF));
    EXPECT_EQ(grid->cellFontColor(2, 1), toQColor(clZwart));
    EXPECT_TRUE(grid->hasGradient(3, 1));
    EXPECT_EQ(grid->gradientFrom(3, 1), toQColor(0x004080FF));
    EXPECT_EQ(grid->gradientTo(3, 1), toQColor(0x00FFFFFF));
    EXPECT_EQ(grid->cellFontColor(3, 1), toQColor(clZwart));
    EXPECT_EQ(grid->gradientFrom(4, 1), toQColor(0x00FFFFFF));
    EXPECT_EQ(grid->gradientTo(4, 1), toQColor(0x004080FF));
    EXPECT_EQ(grid->cellColor(5, 1), toQColor(0x0091B5FF));
    for (int col : {6, 7}) { // "0" and "1a"
        EXPECT_FALSE(grid->cellColor(col, 1).isValid()) << col;
        EXPECT_FALSE(grid->hasGradient(col, 1)) << col;
        EXPECT_FALSE(grid->cellFontColor(col, 1).isValid()) << col;
    }
    EXPECT_EQ(grid->cellAlignment(2, 1), Qt::AlignCenter);
    // Masked, because the alignment also carries vertical flags; what counts is that the name is
    // not centred.
    EXPECT_NE(grid->cellAlignment(1, 1) & Qt::AlignHCenter, Qt::AlignHCenter);

    // The item list and the plant communities come from the same query.
    ASSERT_EQ(items->count(), 3);
    EXPECT_EQ(items->itemText(0), QStringLiteral("16AA01 - Testietum primum"));
    EXPECT_EQ(items->itemData(0).toString(), QStringLiteral("16AA01"));
    EXPECT_EQ(items->currentIndex(), 0);
    EXPECT_EQ(frame->Syntaxon(), QStringLiteral("16AA01"));
    EXPECT_EQ(grid->cell(1, 1), QStringLiteral("Testietum primum"));
    ASSERT_EQ(frame->syntaxons().Count(), 3);
    EXPECT_TRUE(frame->syntaxons()[0]->BepalingGLGBuf);
    // Code holds seven characters while the list keeps all eight, so a lookup with the full code
    // misses this entry. The test of the long code builds on that difference.
    EXPECT_EQ(frame->syntaxons()[2]->Code, QStringLiteral("16AB01X")); // cut to seven characters
    EXPECT_EQ(items->itemText(2), QStringLiteral("16AB01X8 - Testietum longum"));

    // What the user sees: the "2a" cell orange at the top, white at the bottom, with silver text.
    processPostedEvents();
    // visualRect gives viewport coordinates, so it is the viewport that is grabbed and not the
    // whole grid. Three pixels from the left the sample stays clear of the centred text.
    const QRect r = grid->visualRect(grid->model()->index(1, 3));
    const QImage image = grid->viewport()->grab().toImage();
    const QColor top = image.pixelColor(r.left() + 3, r.top() + 1);
    const QColor bottom = image.pixelColor(r.left() + 3, r.bottom() - 1);
    EXPECT_GT(top.red(), 240);
    EXPECT_LT(top.blue(), 110);
    EXPECT_GT(bottom.blue(), 220);
    const QRect opt = grid->visualRect(grid->model()->index(1, 2));
    const QColor full = image.pixelColor(opt.left() + 3, opt.center().y());
    EXPECT_NEAR(full.red(), 255, 3);
    EXPECT_NEAR(full.green(), 128, 3);
    EXPECT_NEAR(full.blue(), 64, 3);
}

TEST_F(PlantsView, OtherFactorsAndTheHerkomstWaterTab)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
    ASSERT_EQ(tabs->count(), 6);
    EXPECT_EQ(tabs->tabText(4), QStringLiteral("Overstromingstolerantie"));

    tabs->setCurrentIndex(1); // Voedselrijkdom
    // Two fixed columns, code and name, and seven classes. The number of columns changes with the
    // factor, so spans and colours of the previous factor must not linger.
    EXPECT_EQ(grid->colCount(), 9);
    EXPECT_EQ(grid->cell(5, 0), QStringLiteral(" matig\nvoedselrijk"));
    EXPECT_EQ(grid->columnSpan(0, 5), 2);
    EXPECT_EQ(grid->columnSpan(0, 2), 1);
    EXPECT_TRUE(grid->hasGradient(5, 1));

    tabs->setCurrentIndex(2); // Vocht: ten classes, "nat" among them
    EXPECT_EQ(grid->colCount(), 12);
    EXPECT_EQ(grid->cell(7, 0), QStringLiteral(" nat"));
    EXPECT_EQ(grid->rowHeight(0), 35);

    tabs->setCurrentIndex(5); // Herkomst water
    // This tab holds text instead of ratings: after code and name come the water's origin and its
    // explanation. The captions fit on one line, hence the lower header.
    EXPECT_EQ(grid->colCount(), 4);
    EXPECT_EQ(grid->rowHeight(0), 21);
    EXPECT_EQ(grid->cell(2, 1), QStringLiteral("regenwater"));
    EXPECT_EQ(grid->cell(3, 1), QStringLiteral("Gevoed door regen en lokaal grondwater"));
    EXPECT_EQ(grid->cellComment(3, 1), QStringLiteral("Gevoed door regen en lokaal grondwater"));
    // The comment also comes out as the tooltip role, which is how a user gets to read an
    // explanation too long for its cell.
    EXPECT_EQ(grid->model()->index(1, 3).data(Qt::ToolTipRole).toString(), QStringLiteral("Gevoed door regen en lokaal grondwater"));
    EXPECT_TRUE(grid->cellComment(3, 2).isEmpty());
    EXPECT_TRUE(grid->cellComment(3, 3).isEmpty()); // an empty explanation carries none
    // Coming from coloured factors, these cells must have lost every colour, gradient and centring
    // set for a rating.
    for (int row = 1; row <= 3; ++row)
        for (int col = 2; col < 4; ++col) {
            EXPECT_FALSE(grid->cellColor(col, row).isValid());
            EXPECT_FALSE(grid->hasGradient(col, row));
            EXPECT_NE(grid->cellAlignment(col, row) & Qt::AlignHCenter, Qt::AlignHCenter);
        }
    // The item list is built once.
    EXPECT_EQ(Child<QComboBox>(frame, "cmxItems")->count(), 3);
}

// Adds 620 communities, enough to take the overview past five hundred rows.
class PlantsViewMany : public PlantsView
{
protected:
    QString ExtraSql() const override
    {
        // The recursive query counts from 1 to 620. The padding to three digits gives codes of
        // seven characters that sort in number order, from 90ZZ001 to 90ZZ620. The spaces inside
        // the bracketed column name are part of it.
        return QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 620) "
            "INSERT INTO qBasisgegevens (CodeDVN, [wetenschappelijke naam], [nederlandse naam], [1   Basisch]) "
            "SELECT printf('90ZZ%03d', i), 'Synthetica ' || i, 'Synthetisch ' || i, '2' FROM n;");
    }
};

TEST_F(PlantsViewMany, TheOverviewGrowsPastFiveHundredRows)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    // The fixture's 3 communities and the 620 added ones, with the header row and the empty last
    // row. Row 0 is the header, so the last community stands in row 623 and row 624 is blank.
    EXPECT_EQ(grid->rowCount(), 623 + 2);
    EXPECT_EQ(grid->cell(0, 623), QStringLiteral("90ZZ620"));
    EXPECT_EQ(grid->cellColor(2, 623), toQColor(clOptimaal));
    EXPECT_TRUE(grid->cell(0, 624).isEmpty());
    EXPECT_EQ(Child<QComboBox>(frame, "cmxItems")->count(), 623);
}

TEST_F(PlantsView, TheFirstFillWaitsForTheTimer)
{
    // Open is not used here, since it would run the first fill itself and leave nothing to wait
    // for.
    FMain->ShowPlantengemeenschappen();
    auto *frame = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
    ASSERT_TRUE(frame);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    EXPECT_EQ(items->count(), 0);
    // Opening the details page before the first fill shows headers only.
    ShowDetails(frame);
    auto *zuur = Child<StringGrid>(frame, "GridZuurgraad");
    // The header and one empty row. After the fill the same grid has three rows.
    EXPECT_EQ(zuur->rowCount(), 2);
    EXPECT_EQ(zuur->cell(2, 0), QStringLiteral(" basisch"));
    EXPECT_TRUE(zuur->cell(2, 1).isEmpty());
    // qWaitFor runs the event loop, so here it is the frame's own timer that fills the list, with
    // three seconds at most to do so.
    EXPECT_TRUE(QTest::qWaitFor([items] { return items->count() == 3; }, 3000));
}

// ---------------------------------------------------------------- details

TEST_F(PlantsView, DetailsShowGridsRemarksWaterOriginAndCurves)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    Choose(frame, 0);
    ShowDetails(frame);

    auto *zuur = Child<StringGrid>(frame, "GridZuurgraad");
    EXPECT_EQ(zuur->colCount(), 11);
    EXPECT_EQ(zuur->rowCount(), 3);
    // Code and name are kept as columns of no width, so the classes start at column 2 here just as
    // in the overview.
    EXPECT_EQ(zuur->colWidth(0), 0);
    EXPECT_EQ(zuur->colWidth(1), 0);
    EXPECT_EQ(zuur->rowHeight(0), 30);
    EXPECT_EQ(zuur->rowHeight(1), 22);
    EXPECT_EQ(zuur->height(), 50);
    EXPECT_EQ(zuur->cell(3, 1), QStringLiteral("2a"));
    EXPECT_TRUE(zuur->hasGradient(3, 1));
    EXPECT_EQ(zuur->cellAlignment(3, 1), Qt::AlignCenter);
    EXPECT_EQ(Child<StringGrid>(frame, "GridVocht")->colCount(), 12);
    EXPECT_EQ(Child<StringGrid>(frame, "GridOverstromingstolerantie")->cell(3, 1), QStringLiteral("2"));
    // The details page has no grid for this factor, although the overview does have a tab for it.
    EXPECT_EQ(frame->findChild<StringGrid *>(QStringLiteral("GridZoutgehalte")), nullptr);

    // Kragge and drijftil both: drijftil wins. Zoutwater without zoetwater.
    EXPECT_EQ(Child<QLabel>(frame, "lblVochtAddi")->text(), QStringLiteral("(drijftil: waterstand t.o.v. onderwaterbodem)"));
    EXPECT_EQ(Child<QLabel>(frame, "lblOverstromingstolerantieAddi")->text(), QStringLiteral("voor brak of zilt water"));
    // The explanation comes first and then the origin, each on its own line, the reverse of their
    // columns in the overview.
    EXPECT_EQ(Child<QPlainTextEdit>(frame, "edtHerkomstWater")->toPlainText(),
              QStringLiteral("Gevoed door regen en lokaal grondwater;\nregenwater"));

    // gvg a1 20, opt 40, a2 80 without b1 and b2.
    auto *gvg = Child<Chart>(frame, "ChartGVG");
    // Missing inner points are put halfway: b1 = (20 + 40) / 2 = 30 and b2 = (40 + 80) / 2 = 60.
    // The curve rises from 0 at a1 to 100 at b1 and falls from b2 to 0 at a2.
    EXPECT_EQ(Points(gvg), QList<QPointF>({P(20, 0), P(30, 100), P(60, 100), P(80, 0)}));
    EXPECT_EQ(gvg->bottomMin(), -150);
    EXPECT_EQ(gvg->bottomMax(), 100);
    EXPECT_EQ(gvg->leftMin(), 0);
    EXPECT_EQ(gvg->leftMax(), 100);
    EXPECT_FALSE(gvg->leftAutomatic());
    EXPECT_EQ(gvg->series(0)->penWidth(), 3);
    EXPECT_EQ(gvg->series(0)->color(), toQColor(0x00FF0000));
    EXPECT_EQ(gvg->bottomTitle(), QStringLiteral("GVG in cm's onder maaiveld"));
    EXPECT_EQ(gvg->leftTitle(), QStringLiteral("Doelstelling in %"));
    auto *glg = Child<Chart>(frame, "ChartGLGAeratie");
    // A requirement that is open on its lower side gets -999 for both a1 and b1 at 100 %, so the
    // line runs flat from the left edge to b2 and falls to 0 at a2.
    EXPECT_EQ(Points(glg), QList<QPointF>({P(-999, 100), P(-999, 100), P(40, 100), P(60, 0)}));
    EXPECT_EQ(glg->bottomMin(), -100);
    EXPECT_EQ(glg->bottomMax(), 95);
    auto *stress = Child<Chart>(frame, "ChartDroogtestress");
    EXPECT_EQ(Points(stress), QList<QPointF>({P(-999, 100), P(-999, 100), P(10, 100), P(30, 0)}));
    EXPECT_EQ(stress->bottomMin(), 0);
    EXPECT_EQ(stress->bottomMax(), 95);
    EXPECT_EQ(stress->bottomTitle(), QStringLiteral("Droogtestress in dagen"));

    // The page's layout: the soil part a third of the page as shown (the
    // page scrolls where it needs more), the curve charts half its width,
    // less where the requirement grids beside them need more to show their
    // headings whole.
    processPostedEvents();
    auto *page = Child<QWidget>(frame, "TabSheetDetails")->parentWidget(); // the part shown
    auto *lower = Child<QWidget>(frame, "panelDroogtestress");
    auto *left = Child<QWidget>(frame, "panelLeft");
    // Collects the captions that do not fit instead of stopping at the first, so a failing
    // comparison names them all. It starts at column 2 because the first two columns have no
    // width.
    const auto headingsWhole = [&] {
        QStringList cut;
        for (const char *name : {"GridZuurgraad", "GridVoedselrijkdom", "GridVocht", "GridOverstromingstolerantie"}) {
            auto *grid = Child<StringGrid>(frame, name);
            for (int col = 2; col < grid->colCount(); ++col)
                if (grid->isTextCut(col, 0))
                    cut << grid->cell(col, 0);
        }
        return cut;
    };
    EXPECT_EQ(lower->height(), page->height() / 3);
    // The fixed 77 pixels are what the soil panel needs besides the chart.
    EXPECT_EQ(Child<Chart>(frame, "ChartGLGDroogtestress")->height(), lower->height() - 77);
    EXPECT_LE(left->width(), left->parentWidget()->width() / 2);
    EXPECT_EQ(headingsWhole(), QStringList());
    // Three charts share the height of the left panel. The division is in whole pixels, as in the
    // expected value.
    EXPECT_EQ(Child<QWidget>(frame, "panelTop")->height(), left->height() / 3);
    EXPECT_EQ(Child<QWidget>(frame, "panelMiddle")->height(), left->height() / 3);
    for (const QSize size : {QSize(1100, 760), QSize(1600, 900)}) {
        FMain->resize(size);
        // Waited for, because a window system may carry out a resize later than the call; the
        // posted events then bring the layout up to date.
        TRY_EQ(FMain->size(), size);
        processPostedEvents();
        EXPECT_EQ(lower->height(), page->height() / 3);
        EXPECT_EQ(headingsWhole(), QStringList()) << size.width();
    }
    // With room to spare, the charts keep half the width.
    EXPECT_EQ(left->width(), left->parentWidget()->width() / 2);

    // No soil unit chosen: the soil-dependent chart shows nothing and no title.
    auto *soilChart = Child<Chart>(frame, "ChartGLGDroogtestress");
    // The three series exist even with nothing to show. The curve keeps points whose x is
    // GeenWaarde, while the two limits hold no points at all, so they are checked in different
    // ways.
    EXPECT_EQ(soilChart->seriesCount(), 3);
    EXPECT_TRUE(NothingVisible(Points(soilChart, 0)));
    EXPECT_TRUE(Points(soilChart, 1).isEmpty());
    EXPECT_TRUE(Points(soilChart, 2).isEmpty());
    EXPECT_TRUE(soilChart->title().isEmpty());
    EXPECT_EQ(Child<QGroupBox>(frame, "RzGroupBox1")->title(), QStringLiteral("Bodemafhankelijke GLG-grenzen"));

    // The second community: no gvg at all; a glg curve without a2.
    Choose(frame, 1);
    // The chart is the same object as before with new points in it, so pointers taken for the
    // first community can still be used.
    EXPECT_TRUE(NothingVisible(Points(gvg)));
    EXPECT_EQ(Points(glg).first().x(), GeenWaarde); // drawn first, sorted by x
    // The curve keeps the order a1, b1, b2, a2, so index 3 is a2. The chart sorts by x, which
    // moves that point to the front.
    EXPECT_EQ(frame->curveGLG()[3][0], GeenWaarde);  // but it is a2 that is missing
    EXPECT_EQ(Child<QLabel>(frame, "lblVochtAddi")->text(), QString());
    EXPECT_EQ(Child<QLabel>(frame, "lblOverstromingstolerantieAddi")->text(), QStringLiteral("voor beek- of rivierwater"));
    EXPECT_TRUE(Child<QPlainTextEdit>(frame, "edtHerkomstWater")->toPlainText().isEmpty());
    // List position 1 is grid row 2, because row 0 is the header. Choosing a community on the
    // details page moves the overview along with it.
    EXPECT_EQ(Child<ModelGrid>(frame, "GridOverzicht")->currentRow(), 2);
}

TEST_F(PlantsView, SoilDependentChartForSoilAndStation)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    Choose(frame, 0);
    ShowDetails(frame);
    auto *chart = Child<Chart>(frame, "ChartGLGDroogtestress");
    auto *station = Child<QComboBox>(frame, "cmxWeerstation");
    ASSERT_EQ(station->count(), 3);
    EXPECT_EQ(station->currentText(), QStringLiteral("Eelde"));

    // Zandgrond, Eelde: b 0.05, m 100, c 40. Drought stress (-999, -999, 10, 30) with c >= a2.
    ChooseSoil(frame, QStringLiteral("Z1"));
    // The expected x values come from ReproValue as well, so these checks show which coefficients
    // and which breakpoints are used and not whether the formula itself is right.
    auto G = [](double m, double b, double c, double d) { return ReproValue(m, b, c, d); };
    // The open lower side is not converted and stays at -999; the drought-stress days 10 and 30
    // are turned into groundwater depths with the soil's function. QPointF compares with a small
    // tolerance, so computed values can be tested for equality.
    EXPECT_EQ(Points(chart, 0), QList<QPointF>({P(-999, 100), P(-999, 100), P(G(100, 0.05, 40, 10), 100),
                                                P(G(100, 0.05, 40, 30), 0)}));
    EXPECT_EQ(chart->bottomMin(), 0);
    EXPECT_EQ(chart->bottomMax(), 300);
    EXPECT_EQ(chart->series(0)->penWidth(), 3);
    // Groundwater supply applies (40, 80): a dashed red limit; peat decomposition has no limits here.
    EXPECT_EQ(Points(chart, 1), QList<QPointF>({P(-999, 100), P(-999, 100), P(40, 100), P(80, 0)}));
    EXPECT_EQ(chart->series(1)->penStyle(), Qt::DashLine);
    EXPECT_EQ(chart->series(1)->penWidth(), 2);
    // The points have colours of their own on top of the series' pen: the first is blue and the
    // last, where the line has fallen to 0, is red.
    const QList<QColor> colours = chart->series(1)->pointColors();
    EXPECT_EQ(colours.value(0), toQColor(0x00FF0000));
    EXPECT_EQ(colours.value(3), toQColor(0x000000FF));
    EXPECT_TRUE(Points(chart, 2).isEmpty());
    EXPECT_TRUE(chart->title().isEmpty());
    EXPECT_EQ(frame->dataTot().size(), 1u);

    // Eindhoven: the soil unit stays, the curve is redrawn with b 0.04, m 90, c 50.
    station->setCurrentIndex(1);
    frame->cmxWeerstationChange();
    EXPECT_EQ(Child<QComboBox>(frame, "cmxTextuurklassenEnBodemtypen")->currentData().toString(),
              QStringLiteral("Z1"));
    // The breakpoints 10 and 30 belong to the community and stay the same; a change of station
    // moves the curve through the coefficients alone.
    EXPECT_EQ(Points(chart, 0), QList<QPointF>({P(-999, 100), P(-999, 100), P(G(90, 0.04, 50, 10), 100),
                                                P(G(90, 0.04, 50, 30), 0)}));

    // Veengrond (c 3): no groundwater-supply line (GLGbuf_b2 = 0), a falling peat line.
    ChooseSoil(frame, QStringLiteral("V1"));
    // With GLGbuf_b2 at 0 the series is emptied. This also proves that the line of the previous
    // soil unit is cleared.
    EXPECT_TRUE(Points(chart, 1).isEmpty());
    EXPECT_EQ(Points(chart, 2), QList<QPointF>({P(50, 100), P(50, 100), P(50, 100), P(90, 0)}));
    EXPECT_EQ(chart->series(2)->color(), toQColor(0x00008000));
    EXPECT_TRUE(chart->title().isEmpty());

    // Choosing a community applies its stored settings: none stored, no soil unit.
    Choose(frame, 1);
    EXPECT_EQ(Child<QComboBox>(frame, "cmxTextuurklassenEnBodemtypen")->currentIndex(), -1);
    EXPECT_TRUE(chart->title().isEmpty());
    // The second community needs at least 5 drought-stress days; veengrond reaches 3 at most.
    ChooseSoil(frame, QStringLiteral("V1"));
    // The curve would start at 5 days, but this soil's function does not get beyond 3, so no depth
    // can meet it. The chart says so in its title instead of showing an empty plot without a
    // reason.
    EXPECT_TRUE(NothingVisible(Points(chart, 0)));
    EXPECT_EQ(chart->title(), QStringLiteral("Gemeenschap kan niet voorkomen"));
    // A soil unit without a reproduction function converts as one without data.
    ChooseSoil(frame, QStringLiteral("X9"));
    EXPECT_EQ(chart->title(), QStringLiteral("Gemeenschap kan niet voorkomen"));
    Choose(frame, 0);
    ChooseSoil(frame, QStringLiteral("X9"));
    // The same soil unit now gives 100 % everywhere. This community has no lower limit, so a soil
    // that causes no drought stress suits it at any depth, and the upper points go to 999. For the
    // second community, which does have a lower limit, that soil is excluded.
    EXPECT_EQ(Points(chart, 0), QList<QPointF>({P(-999, 100), P(-999, 100), P(999, 100), P(999, 100)}));
    EXPECT_TRUE(chart->title().isEmpty());
}

TEST_F(PlantsView, ALongCodeFailsTheSoilChartWithTheAssertion)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    // The details page is opened first, so that choosing the community draws its charts before the
    // soil unit makes the lookup fail.
    ShowDetails(frame);
    Choose(frame, 2);
    // Choose stands outside the try block: without a soil unit the community must be shown without
    // an exception. The error has to come from choosing the soil, and FAIL catches the case where
    // nothing is thrown.
    try {
        ChooseSoil(frame, QStringLiteral("Z1"));
        FAIL() << "the code of eight characters is not in the list";
    } catch (const EAssertionFailed &e) {
        // The text is compared whole, including the source position in it, so that position is a
        // fixed part of the message and does not follow the code.
        EXPECT_EQ(e.message(), QStringLiteral("16AB01X8 komt niet voor in de lijst (Frames/FunctionsFrame, line 155)"));
    }
    // The charts drawn before stay.
    EXPECT_EQ(Points(Child<Chart>(frame, "ChartGVG")),
              QList<QPointF>({P(-20, 0), P(0, 100), P(20, 100), P(40, 0)}));
}

TEST_F(PlantsView, SettingsComeBackPerCommunity)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    auto *soil = Child<QComboBox>(frame, "cmxTextuurklassenEnBodemtypen");
    auto *station = Child<QComboBox>(frame, "cmxWeerstation");
    auto *kwel = Child<QComboBox>(frame, "cmxKwel");
    auto *flood = Child<QComboBox>(frame, "cmxOverstromingsafhankelijkheid");

    Choose(frame, 0);
    // The boxes are set without running their handlers; saving reads what they show at that
    // moment.
    soil->setCurrentIndex(2);
    station->setCurrentIndex(2);
    kwel->setCurrentIndex(1);
    flood->setCurrentIndex(3);
    Child<QToolButton>(frame, "btnSave")->click();

    Choose(frame, 1); // nothing stored: the defaults
    EXPECT_EQ(soil->currentIndex(), -1);
    // The station falls back to the first entry, Eelde, where the other three boxes fall back to
    // nothing chosen.
    EXPECT_EQ(station->currentIndex(), 0);
    EXPECT_EQ(kwel->currentIndex(), -1);
    EXPECT_EQ(flood->currentIndex(), -1);
    frame->btnSaveClick(); // nothing chosen is stored as -1
    int t, l, o, k, f;
    ASSERT_TRUE(FMain->DB()->GetInstellingen(QStringLiteral("16AA02"), t, l, o, k, f));
    EXPECT_EQ(t, -1);
    EXPECT_EQ(o, 1);
    EXPECT_EQ(k, -1);

    Choose(frame, 0);
    // Saving for the second community in between must not have touched the settings of the first,
    // which shows that they are stored per community.
    EXPECT_EQ(soil->currentIndex(), 2);
    EXPECT_EQ(station->currentIndex(), 2);
    EXPECT_EQ(kwel->currentIndex(), 1);
    EXPECT_EQ(flood->currentIndex(), 3);
    ASSERT_TRUE(FMain->DB()->GetInstellingen(QStringLiteral("16AA01"), t, l, o, k, f));
    EXPECT_EQ(o, 1); // the view has no boundary choice: "Gemiddelden"

    // The details draw with the station the box shows.
    ShowDetails(frame);
    EXPECT_EQ(frame->loadedStation(), QStringLiteral("Vlissingen"));
    // Function 1 has no Vlissingen data: the open lower side gives 100 % throughout.
    EXPECT_EQ(Points(Child<Chart>(frame, "ChartGLGDroogtestress")),
              QList<QPointF>({P(-999, 100), P(-999, 100), P(999, 100), P(999, 100)}));

    // The settings survive a new view.
    FMain->ShowPlantengemeenschappen();
    // The variable is given the new frame. The box pointers above belong to the old one, so the
    // box is looked up again below.
    frame = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
    frame->TimerTimer();
    Choose(frame, 0);
    EXPECT_EQ(Child<QComboBox>(frame, "cmxOverstromingsafhankelijkheid")->currentIndex(), 3);
}

TEST_F(PlantsView, UserEventsRunTheHandlers)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    ShowDetails(frame);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    items->setFocus();
    // A real key press makes the box emit activated, so this goes through the connected handler,
    // which Choose would have called by hand.
    QTest::keyClick(items, Qt::Key_Down); // the user picks the next community
    EXPECT_EQ(frame->Syntaxon(), QStringLiteral("16AA02"));
    EXPECT_TRUE(NothingVisible(Points(Child<Chart>(frame, "ChartGVG"))));
    EXPECT_EQ(Child<ModelGrid>(frame, "GridOverzicht")->currentRow(), 2);
}

// ---------------------------------------------------------------- naming preference

TEST_F(PlantsView, DutchNamesRebuildTheSelectedView)
{
    GroupBarItem *item = GroupBarItemFor(*FMain, FMain->actFunctionsPlantengemeenschappen);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    item->click();
    ASSERT_TRUE(item->isSelected());
    auto *first = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
    ASSERT_TRUE(first);
    first->TimerTimer();
    EXPECT_EQ(Child<QComboBox>(first, "cmxItems")->itemText(0), QStringLiteral("16AA01 - Testietum primum"));

    QAction *nederlands = FMain->findChild<QAction *>(QStringLiteral("menuNamenNederlands"));
    ASSERT_TRUE(nederlands);
    nederlands->trigger();
    // The choice is written to the settings at once, as the text "0" for Dutch, and read back
    // through a separate QSettings object.
    EXPECT_EQ(QSettings(QStringLiteral("Dunsmar"), QStringLiteral("Korvelind 3"))
                  .value(QStringLiteral("Naamgeving/Wetenschappelijk"))
                  .toString(),
              QStringLiteral("0"));
    EXPECT_EQ(FMain->NaamGeving(), ngNederlands);
    auto *second = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
    ASSERT_TRUE(second);
    second->TimerTimer();
    // List and overview must both take the other name; the code in front of it stays.
    EXPECT_EQ(Child<QComboBox>(second, "cmxItems")->itemText(0), QStringLiteral("16AA01 - Eerste testgemeenschap"));
    EXPECT_EQ(Child<ModelGrid>(second, "GridOverzicht")->cell(1, 1), QStringLiteral("Eerste testgemeenschap"));
}

// ---------------------------------------------------------------- exports

namespace {

// A dBase file as dbfread reads it (fields, records).
QJsonObject ReadDbfFile(const QString &file)
{
    return readBack(file, {QStringLiteral("--encoding"), QStringLiteral("cp1252")});
}

// Keeps the order of the workbook, so comparing the result also checks the order of the sheets.
QJsonArray SheetNames(const QJsonObject &book)
{
    QJsonArray names;
    for (const QJsonValue sheet : book.value(QStringLiteral("sheets")).toArray())
        names.append(sheet[QStringLiteral("name")]);
    return names;
}

// Gives the first sheet with this name or an empty object. On a missing sheet the checks that
// follow then fail on absent values instead of breaking off.
QJsonObject Sheet(const QJsonObject &book, const QString &name)
{
    for (const QJsonValue sheet : book.value(QStringLiteral("sheets")).toArray())
        if (sheet[QStringLiteral("name")].toString() == name)
            return sheet.toObject();
    return {};
}

// Puts the four breakpoints of one curve in the order a1, b1, b2, a2. A field that is missing or
// no number becomes -12345, which cannot be taken for the 0 of a missing point or the -999 of an
// open side.
QList<double> Numbers(const QJsonObject &record, const char *prefix)
{
    QList<double> values;
    for (const char *suffix : {"_A1", "_B1", "_B2", "_A2"})
        values << record.value(QLatin1String(prefix) + QLatin1String(suffix)).toDouble(-12345);
    return values;
}

} // namespace

TEST_F(PlantsView, DbfExportWritesOneRecordPerCommunity)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    // Settings stored for the first community reach its record.
    Choose(frame, 0);
    // The positions 1 and 3 come out of the export as 2 and 4: the file holds the position plus
    // one, so that 0 can stand for nothing stored.
    Child<QComboBox>(frame, "cmxKwel")->setCurrentIndex(1);
    Child<QComboBox>(frame, "cmxOverstromingsafhankelijkheid")->setCurrentIndex(3);
    frame->btnSaveClick();
    // Another community than the first is chosen before the export, so that the checks at the end
    // can tell whether the user's choice comes back or the list has been reset.
    Choose(frame, 2);

    const QString file = tempPath(QStringLiteral("Hydrologische randvoorwaarden.dbf"));
    FileDialog::setNextSaveFileName(file, 1);
    frame->btnExportClick();
    ASSERT_TRUE(QFileInfo::exists(file));

    const QJsonObject dbf = ReadDbfFile(file);
    const QStringList fields = dbfFieldNames(dbf);
    EXPECT_EQ(fields, QStringList({"TYPE", "OMSCHRIJF", "GVG_A1", "GVG_B1", "GVG_B2", "GVG_A2", "GLG_A1", "GLG_B1",
                                   "GLG_B2", "GLG_A2", "DSTRESS_A1", "DSTRESS_B1", "DSTRESS_B2", "DSTRESS_A2",
                                   "KWELAFH", "OVERSTRAFH"}));
    const QJsonArray records = dbf.value(QStringLiteral("records")).toArray();
    ASSERT_EQ(records.size(), 3);
    const QJsonObject first = records[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("TYPE")).toString(), QStringLiteral("16AA01"));
    EXPECT_EQ(first.value(QStringLiteral("OMSCHRIJF")).toString(), QStringLiteral("Testietum primum"));
    // The file gets the curve as drawn: 30 and 60 are the computed points and not values from the
    // database.
    EXPECT_EQ(Numbers(first, "GVG"), QList<double>({20, 30, 60, 80}));
    EXPECT_EQ(Numbers(first, "GLG"), QList<double>({-999, -999, 40, 60}));
    EXPECT_EQ(Numbers(first, "DSTRESS"), QList<double>({-999, -999, 10, 30}));
    EXPECT_EQ(first.value(QStringLiteral("KWELAFH")).toInt(), 2);
    EXPECT_EQ(first.value(QStringLiteral("OVERSTRAFH")).toInt(), 4);
    const QJsonObject second = records[1].toObject();
    // A community without a curve gets four zeros, while an open side is written as -999, so the
    // two can be told apart in the file.
    EXPECT_EQ(Numbers(second, "GVG"), QList<double>({0, 0, 0, 0}));        // no curve
    EXPECT_EQ(Numbers(second, "GLG"), QList<double>({10, 20, 30, 0}));     // a2 missing: its own field is 0
    EXPECT_EQ(Numbers(second, "DSTRESS"), QList<double>({5, 10, 20, 30}));
    EXPECT_EQ(second.value(QStringLiteral("KWELAFH")).toInt(), 0);        // nothing stored
    const QJsonObject third = records[2].toObject();
    EXPECT_EQ(third.value(QStringLiteral("TYPE")).toString(), QStringLiteral("16AB01X8"));
    EXPECT_EQ(Numbers(third, "GVG"), QList<double>({-20, 0, 20, 40}));
    EXPECT_EQ(Numbers(third, "DSTRESS"), QList<double>({0, 2, 8, 12}));

    // Afterwards the user is where he was: the overview page, the community
    // he chose; the progress pane is empty and the status bar says it is done.
    EXPECT_EQ(Child<QTabWidget>(frame, "PageControl")->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(frame, "cmxItems")->currentIndex(), 2);
    EXPECT_EQ(frame->Syntaxon(), QStringLiteral("16AB01X8"));
    EXPECT_EQ(FMain->Progress()->value(), 0);
    EXPECT_EQ(FMain->Progress()->text(), QString());
    EXPECT_EQ(FMain->StatusText(), QStringLiteral("Export gereed: 3 plantengemeenschappen naar ")
                                       + QDir::toNativeSeparators(file));
    // Null means that no wait cursor was left behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PlantsView, DbfExportToAFolderThatDoesNotExist)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    FileDialog::setNextSaveFileName(tempPath(QStringLiteral("geen/map/uit.dbf")), 1);
    // Through the button: the view's guard shows what the export raises.
    QTest::mouseClick(Child<QToolButton>(frame, "btnExport"), Qt::LeftButton);
    // The first line says what went wrong and the end gives the reason. The path stands in
    // between, which is why the text is not compared whole.
    EXPECT_EQ(MessageBox::lastText().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Uitvoerbestand kan niet worden aangemaakt"));
    EXPECT_TRUE(MessageBox::lastText().endsWith(QStringLiteral("kan niet worden geschreven: de map bestaat niet.")))
        << MessageBox::lastText().toStdString();
    // One failure, one message: it must not be reported a second time on its way up.
    EXPECT_EQ(MessageBox::shownTexts().size(), 1);
    EXPECT_EQ(Child<QComboBox>(frame, "cmxItems")->currentIndex(), 0);
    EXPECT_EQ(FMain->Progress()->value(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PlantsView, ExcelExportOfTheOverviewInBothFormats)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
    // The export goes through the other factors to build its sheets, so a tab that is neither the
    // first nor the last shows whether it returns to the right one.
    tabs->setCurrentIndex(3);

    const QString xlsx = tempPath(QStringLiteral("Abiotische randvoorwaarden.xlsx"));
    FileDialog::setNextSaveFileName(xlsx, 3);
    frame->btnExportClick();
    // The overview stays on the factor the user chose.
    EXPECT_EQ(tabs->currentIndex(), 3);
    EXPECT_EQ(Child<QTabWidget>(frame, "PageControl")->currentIndex(), 0);
    EXPECT_EQ(Child<ModelGrid>(frame, "GridOverzicht")->colCount(), 8); // Zoutgehalte
    const QJsonObject book = readBack(xlsx);
    // One sheet for each factor with ratings, in tab order. The tab with the water's origin gets
    // none.
    EXPECT_EQ(SheetNames(book), QJsonArray({"Zuurgraad", "Voedselrijkdom", "Vocht", "Zoutgehalte", "Overstromingstolerantie"}));
    EXPECT_TRUE(Sheet(book, QStringLiteral("Zuurgraad")).value(QStringLiteral("active")).toBool());
    // Sheet values are addressed by row and then column, the reverse of the grid's own cell
    // function.
    const QJsonArray zuur = sheetValues(book).value(QStringLiteral("Zuurgraad")).toArray();
    EXPECT_EQ(zuur[0].toArray()[0].toString(), QStringLiteral(" code"));
    EXPECT_EQ(zuur[0].toArray()[3].toString(), QStringLiteral(" neutraal"));
    EXPECT_EQ(zuur[1].toArray()[0].toString(), QStringLiteral("16AA01"));
    EXPECT_EQ(zuur[1].toArray()[2].toString(), QStringLiteral("2")); // text, not a number
    const QJsonArray zuurCells = Sheet(book, QStringLiteral("Zuurgraad")).value(QStringLiteral("rows")).toArray();
    // The orange of rating 2 again, here with red first as spreadsheets write it: FF8040 is
    // 0x004080FF with its three bytes turned round.
    EXPECT_EQ(zuurCells[1][2][QStringLiteral("fill")].toString(), QStringLiteral("FF8040"));
    EXPECT_TRUE(zuurCells[0][0][QStringLiteral("bold")].toBool());
    const QJsonArray vocht = sheetValues(book).value(QStringLiteral("Vocht")).toArray();
    EXPECT_EQ(vocht[0].toArray().size(), 12);

    const QString xls = tempPath(QStringLiteral("Abiotische randvoorwaarden.xls"));
    // The filter number and the extension change together to the older format, which must carry
    // the same five sheets.
    FileDialog::setNextSaveFileName(xls, 2);
    frame->btnExportClick();
    const QJsonObject old = readBack(xls);
    EXPECT_EQ(SheetNames(old).size(), 5);
    const QJsonArray oldZuur = sheetValues(old).value(QStringLiteral("Zuurgraad")).toArray();
    EXPECT_EQ(oldZuur[1].toArray()[1].toString(), QStringLiteral("Testietum primum"));
    EXPECT_EQ(oldZuur[1].toArray()[3].toString(), QStringLiteral("2a"));
}

// ---------------------------------------------------------------- the sample database

class PlantsSample : public PlantsView
{
protected:
    // Calls the base fixture's set-up directly and skips that of PlantsView, so no folder is built
    // and ExtraSql has no effect here.
    void SetUp() override
    {
        KorvelindTest::SetUp();
        FMain = ShowMainWindow(binDir());
        ASSERT_TRUE(FMain->DB()->MainOpen());
        ASSERT_TRUE(FMain->DB()->OwnOpen());
    }
    // Looks the community up by code, because its position depends on the contents of the sample
    // database.
    void ChooseCode(TframePlantengemeenschappen *frame, const QString &code)
    {
        auto *items = Child<QComboBox>(frame, "cmxItems");
        const int index = items->findData(code);
        ASSERT_GE(index, 0) << code.toStdString();
        Choose(frame, index);
    }
};

TEST_F(PlantsSample, OverviewOfTheSampleDatabase)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    auto *items = Child<QComboBox>(frame, "cmxItems");
    EXPECT_EQ(grid->colCount(), 11);
    for (int col : {3, 5, 7, 9})
        EXPECT_EQ(grid->columnSpan(0, col), 2) << col;
    EXPECT_EQ(grid->rowCount(), items->count() + 2);
    EXPECT_GT(items->count(), 30);

    // 16AA01 rates 2a/2b Neutraal "2b" and 4a MatigZuur_a "2a".
    const int row = items->findData(QStringLiteral("16AA01")) + 1;
    ASSERT_GT(row, 0);
    EXPECT_EQ(grid->cell(0, row), QStringLiteral("16AA01"));
    EXPECT_EQ(grid->cell(3, row), QStringLiteral("2b"));
    EXPECT_EQ(grid->gradientFrom(3, row), toQColor(clWhite));
    EXPECT_EQ(grid->gradientTo(3, row), toQColor(clOptimaal));
    EXPECT_EQ(grid->cell(7, row), QStringLiteral("2a"));
    EXPECT_EQ(grid->gradientFrom(7, row), toQColor(clOptimaal));
    EXPECT_EQ(grid->gradientTo(7, row), toQColor(clWhite));
    EXPECT_EQ(grid->cellFontColor(7, row), toQColor(clZwart));

    Child<WrapTabBar>(frame, "TabControlParameters")->setCurrentIndex(5);
    EXPECT_EQ(grid->rowHeight(0), 21);
    EXPECT_TRUE(grid->cellComment(3, row).startsWith(QStringLiteral("Afhankelijk van basenrijk grondwater")));
    EXPECT_EQ(grid->model()->index(row, 3).data(Qt::ToolTipRole).toString(), grid->cell(3, row));
    EXPECT_FALSE(grid->cellColor(2, row).isValid());
}

TEST_F(PlantsSample, DetailsOfSampleCommunities)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    ShowDetails(frame);
    ChooseCode(frame, QStringLiteral("43AA05")); // gvg 20, -, 40, -, 80
    EXPECT_EQ(Points(Child<Chart>(frame, "ChartGVG")), QList<QPointF>({P(20, 0), P(30, 100), P(60, 100), P(80, 0)}));
    EXPECT_EQ(Child<QLabel>(frame, "lblOverstromingstolerantieAddi")->text(), QStringLiteral("voor beek- of rivierwater"));

    // 19AA02: drought stress with an open lower side, b2 10, a2 40.
    ChooseCode(frame, QStringLiteral("19AA02"));
    auto *stress = Child<Chart>(frame, "ChartDroogtestress");
    EXPECT_EQ(Points(stress), QList<QPointF>({P(-999, 100), P(-999, 100), P(10, 100), P(40, 0)}));
    ChooseSoil(frame, QStringLiteral("Hn21"));
    auto *chart = Child<Chart>(frame, "ChartGLGDroogtestress");
    const TBodem *soil = frame->FindBodem(QStringLiteral("Hn21"));
    ASSERT_TRUE(soil && soil->Reprofunctie);
    // Copied by value, because loading another station replaces the functions and a pointer would
    // no longer show the coefficients for Eelde.
    const TReproFunctie eelde = *soil->Reprofunctie;
    EXPECT_DOUBLE_EQ(eelde.c, 140);
    EXPECT_EQ(Points(chart), QList<QPointF>({P(-999, 100), P(-999, 100), P(ReproValue(85, 0.035, 140, 10), 100),
                                             P(ReproValue(85, 0.035, 140, 40), 0)}));

    auto *station = Child<QComboBox>(frame, "cmxWeerstation");
    station->setCurrentIndex(1);
    // Emitted by hand, because setCurrentIndex does not send activated. The connected handler must
    // keep the soil unit and redraw the curve with the coefficients of the new station.
    Q_EMIT station->activated(1);
    EXPECT_EQ(Child<QComboBox>(frame, "cmxTextuurklassenEnBodemtypen")->currentData().toString(), QStringLiteral("Hn21"));
    EXPECT_EQ(Points(chart), QList<QPointF>({P(-999, 100), P(-999, 100), P(ReproValue(80, 0.034, 150, 10), 100),
                                             P(ReproValue(80, 0.034, 150, 40), 0)}));
}

// ---------------------------------------------------------------- what the user sees

TEST_F(PlantsSample, DbfExportOfAllSampleCommunities)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    const QString file = tempPath(QStringLiteral("alle.dbf"));
    FileDialog::setNextSaveFileName(file, 1);
    frame->btnExportClick();
    const QJsonArray records = ReadDbfFile(file).value(QStringLiteral("records")).toArray();
    // Must hold before the loop, which uses one index for both the records and the list.
    ASSERT_EQ(records.size(), items->count());
    QHash<QString, QJsonObject> byCode;
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject record = records[i].toObject();
        // The records follow the order of the list; the map by code is for the checks on single
        // communities below.
        EXPECT_EQ(record.value(QStringLiteral("TYPE")).toString(), items->itemData(i).toString()) << i;
        byCode.insert(record.value(QStringLiteral("TYPE")).toString(), record);
    }
    EXPECT_EQ(Numbers(byCode.value(QStringLiteral("43AA05")), "GVG"), QList<double>({20, 30, 60, 80}));
    EXPECT_EQ(Numbers(byCode.value(QStringLiteral("19AA02")), "DSTRESS"), QList<double>({-999, -999, 10, 40}));
    // Open on the upper side: b2 and a2 are written as 999, the counterpart of the -999 for an
    // open lower side.
    EXPECT_EQ(Numbers(byCode.value(QStringLiteral("16AA01")), "GLG"), QList<double>({25, 45, 999, 999}));
    EXPECT_EQ(Numbers(byCode.value(QStringLiteral("14AA01")), "GVG"), QList<double>({0, 0, 0, 0}));
    // 14AA02 has only b1 (no a1, no a2): no curve.
    EXPECT_EQ(Numbers(byCode.value(QStringLiteral("14AA02")), "GVG"), QList<double>({0, 0, 0, 0}));
}

TEST_F(PlantsSample, ScreenshotsOfOverviewAndDetails)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    // The pictures go to a folder named in the environment if there is one, so that they can be
    // kept; otherwise they end up in the test's temporary folder.
    const QString folder = qEnvironmentVariable("KORVELIND_SCREENSHOT_DIR", tempPath());
    QDir().mkpath(folder);
    auto save = [&](const QString &name) {
        // Layout and repaint requests still waiting are handled first, or the picture could show
        // the state before the last choice.
        processPostedEvents();
        EXPECT_TRUE(FMain->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
        // On a real X server (xvfb-run) the whole screen as well.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + name
                                                                               + QStringLiteral("_scherm.png")));
        }
    };
    save(QStringLiteral("plantengemeenschappen_overzicht"));

    ShowDetails(frame);
    ChooseCode(frame, QStringLiteral("39AA02"));
    ChooseSoil(frame, QStringLiteral("vWp"));
    save(QStringLiteral("plantengemeenschappen_details"));

    // The soil chart draws its blue curve and its two dashed limits.
    auto *chart = Child<Chart>(frame, "ChartGLGDroogtestress");
    EXPECT_FALSE(Points(chart, 1).isEmpty());
    EXPECT_FALSE(Points(chart, 2).isEmpty());
    const QImage image = chart->grab().toImage();
    // Counts clearly coloured pixels, so the test does not depend on exact positions. The green
    // line is 0x00008000 with a green value of 128, hence a limit of 100 there and of 200 for blue
    // and red. The lower numbers for red and green allow for the gaps in a dashed line.
    int blue = 0, red = 0, green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                ++blue;
            if (c.red() > 200 && c.blue() < 60 && c.green() < 60)
                ++red;
            if (c.green() > 100 && c.red() < 40 && c.blue() < 40)
                ++green;
        }
    EXPECT_GT(blue, 100);
    EXPECT_GT(red, 50);
    EXPECT_GT(green, 50);
}

// ---------------------------------------------------------------- real events

// The header merges of a grid and of each of its frozen panes: the columns of
// row 0 where a merge of two starts.
template <class Grid>
QList<QList<int>> HeaderMerges(Grid *grid)
{
    QList<QTableView *> views{grid};
    for (QTableView *pane : grid->template findChildren<QTableView *>())
        if (pane->model())
            views << pane;
    QList<QList<int>> merges;
    for (QTableView *view : views) {
        QList<int> starts;
        for (int col = 0; col < grid->colCount(); ++col) {
            const int span = view->columnSpan(0, col);
            if (span > 1) {
                starts << col;
                // A covered column reports the span of the cell that covers it. Without this jump
                // a merge at column 3 would be counted again at column 4.
                col += span - 1;
            }
        }
        merges << starts;
    }
    return merges;
}

// The columns where the header of a factor merges two equal captions.
QList<int> ExpectedMerges(int factor)
{
    QList<int> starts;
    const QStringList &koppen = plantsfixture::OverzichtKoppen().at(factor);
    for (int k = 0; k + 1 < koppen.size(); ++k)
        if (koppen[k] == koppen[k + 1])
            starts << k + 2;
    return starts;
}

TEST_F(PlantsView, MainPathThroughClicksKeysAndActions)
{
    // The navigation's action opens the view; its timer makes the first fill.
    QAction *open = FMain->findChild<QAction *>(QStringLiteral("actFunctionsPlantengemeenschappen"));
    ASSERT_TRUE(open);
    open->trigger();
    auto *frame = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
    ASSERT_TRUE(frame);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    TRY_TRUE(items->count() == 3);
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");

    // Every factor tab, clicked: the header merges are those of its factor,
    // in the grid and in each frozen pane, whatever the tab before.
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
    // The order comes back to tab 0 after narrower and wider factors, because merges left from the
    // previous tab would show up there.
    for (int tab : {0, 1, 2, 0, 3, 4, 0}) {
        SCOPED_TRACE(tab);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        TRY_EQ(tabs->currentIndex(), tab);
        // The first class caption tells that the grid has been filled for this factor; the merges
        // are read after that.
        TRY_EQ(grid->cell(2, 0), QLatin1Char(' ') + plantsfixture::OverzichtKoppen().at(tab).first());
        for (const QList<int> &merges : HeaderMerges(grid))
            EXPECT_EQ(merges, ExpectedMerges(tab));
    }

    // The next community by key, then the details page by its tab.
    items->setFocus();
    QTest::keyClick(items, Qt::Key_Down);
    TRY_EQ(frame->Syntaxon(), QStringLiteral("16AA02"));
    auto *pages = Child<QTabWidget>(frame, "PageControl");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    TRY_EQ(pages->currentIndex(), 1);

    // "Instellingen bewaren" stores the choices for the chosen community.
    auto *kwel = Child<QComboBox>(frame, "cmxKwel");
    kwel->setCurrentIndex(2);
    QTest::mouseClick(Child<QToolButton>(frame, "btnSave"), Qt::LeftButton);
    // The starting values differ from what is expected, so a call that fills nothing in cannot
    // pass the checks on k and o.
    int t = -1, l = 0, o = 0, k = -1, s = -1;
    ASSERT_TRUE(FMain->DB()->GetInstellingen(QStringLiteral("16AA02"), t, l, o, k, s));
    EXPECT_EQ(k, 2);
    EXPECT_EQ(o, 1);

    // "Export" with the dialog answered: both files, the progress back at 0.
    const QString dbf = tempPath(QStringLiteral("hydro.dbf"));
    FileDialog::setNextSaveFileName(dbf, 1);
    QTest::mouseClick(Child<QToolButton>(frame, "btnExport"), Qt::LeftButton);
    TRY_TRUE(QFileInfo::exists(dbf));
    const QString xlsx = tempPath(QStringLiteral("abiotisch.xlsx"));
    FileDialog::setNextSaveFileName(xlsx, 3);
    QTest::mouseClick(Child<QToolButton>(frame, "btnExport"), Qt::LeftButton);
    TRY_TRUE(QFileInfo::exists(xlsx));
    EXPECT_EQ(pages->currentIndex(), 1); // the details page stays
    EXPECT_EQ(FMain->Progress()->value(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The whole path must have run without a single message, so an error that was shown and
    // clicked away also counts as a failure.
    EXPECT_EQ(MessageBox::shownTexts(), QStringList());
}

// A community whose name is longer than a workbook cell holds: the export
// writes it cut and says so.
class PlantsViewLongName : public PlantsView
{
protected:
    QString ExtraSql() const override
    {
        // In SQLite's printf the precision of a character is its number of repeats, so this gives
        // a name of 40000 times the letter w.
        return QStringLiteral("UPDATE qBasisgegevens SET [wetenschappelijke naam] = printf('%.*c', 40000, 'w'), "
                              "[nederlandse naam] = printf('%.*c', 40000, 'w') WHERE CodeDVN = '16AA02';");
    }
};

TEST_F(PlantsViewLongName, TheExcelExportNamesTheCutName)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    const QString xlsx = tempPath(QStringLiteral("Abiotische randvoorwaarden.xlsx"));
    FileDialog::setNextSaveFileName(xlsx, 3);
    frame->btnExportClick();
    // Cutting a text does not stop the export: the file is there and the message comes on top of
    // it.
    EXPECT_TRUE(QFile::exists(xlsx));
    // Column B is the name column. The community is listed once, although the export writes
    // several sheets.
    EXPECT_EQ(MessageBox::lastText(),
              QStringLiteral("De export is geschreven.\nIngekort om in hun veld te passen:\n- 16AA02: de tekst in "
                             "kolom B is ingekort van 40000 tot 32767 tekens, het meeste dat een cel van een werkmap "
                             "bevat"));
}

// Makes the export fail halfway: the first record fits and the second does not.
class PlantsViewValueTooWide : public PlantsView
{
protected:
    // The value 10000 has five digits. With both outer points present the community gets a curve,
    // so the value really reaches the file.
    QString ExtraSql() const override
    {
        // The second of three communities: a breakpoint wider than its 4-character field.
        return QStringLiteral("UPDATE qBasisgegevens SET gvg_a1 = 10000, gvg_a2 = 20000 WHERE CodeDVN = '16AA02';");
    }
};

TEST_F(PlantsViewValueTooWide, AFailedDbfExportNamesTheRecordAndKeepsThePreviousFile)
{
    TframePlantengemeenschappen *frame = Open();
    ASSERT_TRUE(frame);
    const QString file = tempPath(QStringLiteral("Hydrologische randvoorwaarden.dbf"));
    {
        // Any recognisable contents will do. The block closes the file before the export wants to
        // replace it.
        QFile previous(file);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("de vorige export");
    }
    FileDialog::setNextSaveFileName(file, 1);
    // Cleared so that the wait below ends on this export's message and not on an earlier one.
    MessageBox::clearRecord();
    QTest::mouseClick(Child<QToolButton>(frame, "btnExport"), Qt::LeftButton);
    TRY_TRUE(!MessageBox::shownTexts().isEmpty());
    const QString message = MessageBox::lastText();
    EXPECT_TRUE(message.contains(QStringLiteral("De export is afgebroken bij record 2 van 3 (16AA02)")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("De waarde 10000 past niet in het veld GVG_A1")))
        << message.toStdString();
    QFile previous(file);
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    // Compared byte for byte: the failed export must not have replaced or shortened the file that
    // was there.
    EXPECT_EQ(previous.readAll(), QByteArray("de vorige export"));
    // No half-written temporary file may stay behind; hidden files are included in the search so
    // that one with a leading dot is found too.
    EXPECT_EQ(QDir(tempPath()).entryList({QStringLiteral("*.tmp*")}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(FMain->Progress()->value(), 0);
}
