// The grids over models paint exactly what the item grids painted: the
// plant-community overview, the target-type overview and the members grid of
// a target type are grabbed on every factor tab and compared pixel for pixel
// with a StringGrid of the same size filled cell by cell as those grids used
// to be filled. Also what the grids' models give for copying (headings, roles)
// and that a factor tab sets new rows instead of making items.

#include "MainWindowFixture.h"
#include "TestSupport.h"

#include "Frames/LedenGrid.h"
#include "Frames/PlantengemeenschappenFrame.h"
#include "Frames/RequirementGrid.h"
#include "Frames/TypenBasisFrame.h"
#include "common/KorvelindFunctions.h"
#include "common/TypenFunctions.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/DoeltypenData.h"
#include "widgets/WrapTabBar.h"
#include "widgets/ModelGrid.h"
#include "widgets/StringGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QRadioButton>
#include <QTabBar>
#include <QSet>
#include <QTabWidget>

#include <memory>

namespace {

QFont OldGridFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(11);
    return font;
}

// A StringGrid beside the grid under test (same parent, so the same style,
// palette and font come down to it), styled as the views styled theirs.
std::unique_ptr<StringGrid> OldGrid(const QTableView *like)
{
    auto grid = std::make_unique<StringGrid>(like->parentWidget());
    grid->setFont(OldGridFont());
    grid->setFrameShape(QFrame::NoFrame);
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, Qt::white);
    grid->setPalette(palette);
    grid->setGeometry(like->geometry());
    grid->setSelectionBehavior(like->selectionBehavior());
    grid->setSelectionMode(like->selectionMode());
    grid->setHorizontalScrollBarPolicy(like->horizontalScrollBarPolicy());
    grid->setVerticalScrollBarPolicy(like->verticalScrollBarPolicy());
    return grid;
}

// The overview grid as it was made: two frozen columns and a frozen header row.
std::unique_ptr<StringGrid> OldOverview(const QTableView *like)
{
    auto grid = OldGrid(like);
    grid->setFixedCols(2);
    grid->setFixedRows(1);
    grid->setFreezeFixed(true);
    grid->setColCount(2);
    grid->setRowCount(2);
    grid->show();
    return grid;
}

// The number of pixels in which the two pictures differ (all when their sizes
// do); both are kept in the temporary folder when they differ.
int DifferentPixels(QWidget *model, QWidget *items, const QString &name)
{
    processPostedEvents();
    const QImage a = model->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = items->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int differ = 0;
    if (a.size() != b.size()) {
        differ = a.width() * a.height();
    } else {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    ++differ;
    }
    // (Not two blank pictures: the grids show their headings at least.)
    int dark = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qGray(a.pixel(x, y)) < 128)
                ++dark;
    EXPECT_GT(dark, 100) << name.toStdString();
    if (differ > 0) {
        a.save(QDir::temp().filePath(name + QStringLiteral("_model.png")));
        b.save(QDir::temp().filePath(name + QStringLiteral("_items.png")));
    }
    return differ;
}

} // namespace

class ModelGrids : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        FMain = ShowMainWindow(binDir());
        ASSERT_TRUE(FMain->DB()->MainOpen());
    }
    void TearDown() override
    {
        FMain.reset();
        KorvelindTest::TearDown();
    }
    void ClickTab(WrapTabBar *tabs, int index)
    {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        TRY_EQ(tabs->currentIndex(), index);
    }

    std::unique_ptr<TformMain> FMain;
};

TEST_F(ModelGrids, ThePlantOverviewPaintsAsTheItemGridDid)
{
    FMain->actFunctionsPlantengemeenschappen->trigger();
    auto *frame = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    TRY_TRUE(items->count() > 0);
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
    // A community further down chosen: its row is framed in both.
    ClickComboEntry(items, 2);

    for (int tab = 0; tab < AantalFactoren; ++tab) {
        SCOPED_TRACE(tab);
        ClickTab(tabs, tab);
        auto old = OldOverview(grid);
        old->setColumnsResizable(true);
        RequirementGridFill fill;
        fill.factor = tab;
        fill.overviewTab = tab;
        fill.naamGeving = FMain->NaamGeving();
        FillRequirementGrid(old.get(), FMain->DB()->QMain, fill);
        old->selectionModel()->setCurrentIndex(old->model()->index(items->currentIndex() + 1, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_EQ(grid->rowCount(), old->rowCount());
        ASSERT_EQ(grid->colCount(), old->colCount());
        for (int row = 0; row < std::min(grid->rowCount(), 40); ++row)
            EXPECT_EQ(grid->rowTexts(row), old->rowTexts(row)) << row;
        EXPECT_EQ(DifferentPixels(grid, old.get(), QStringLiteral("plants_%1").arg(tab)), 0);
    }
}

namespace {

// The target-type overview as BuildOverzicht filled it cell by cell.
void FillOldTypenOverzicht(StringGrid *grid, TframeTypenBasis *frame, TQuery &main, TNaamGeving naamGeving, int t)
{
    RequirementGridFill fill;
    fill.factor = t;
    fill.overviewTab = t;
    fill.naamGeving = naamGeving;
    fill.paintByNumber = true;
    fill.typen = true;
    const StringGrid::UpdateScope updating(grid);
    BuildRequirementHeader(grid, fill, 100);
    if (frame->Syntaxa().isEmpty())
        return;
    const TypenOverzicht overzicht =
        BuildTypenOverzicht(t, frame->Syntaxa(), ReadTypenBeoordelingen(main, t, frame->Syntaxa(), naamGeving),
                            frame->Weegwaarden(), OmgrenzingVanIndex(frame->OmgrenzingIndex()));
    const bool coloured = t < HerkomstWaterTab;
    const int rows = int(overzicht.rijen.size());
    grid->setRowCount(std::max(100, rows + 1));
    for (int i = 0; i < rows; ++i) {
        const TypenOverzichtRij &rij = overzicht.rijen[std::size_t(i)];
        const int r = i + 1;
        grid->setCellStyled(0, r, rij.code, RequirementCellStyle(rij.code, r, 0, coloured, t, true));
        grid->setCellStyled(1, r, rij.naam, RequirementCellStyle(rij.naam, r, 1, coloured, t, true));
        for (std::size_t k = 0; k < rij.klassen.size(); ++k) {
            const QString &text = rij.klassen[k].tekst;
            const int col = int(k) + 2;
            StringGrid::CellStyle style = RequirementCellStyle(text, r, col, coloured, t, true);
            if (!coloured && k + 1 == rij.klassen.size() && !rij.hint.isEmpty())
                style.comment = rij.hint;
            grid->setCellStyled(col, r, text, style);
        }
    }
    grid->setRowCount(rows + 1);
}

// The members grid as it was made and filled: one item per cell, the swatch
// and the alignment set cell by cell.
std::unique_ptr<StringGrid> OldLeden(const ModelGrid *like, TframeTypenBasis *frame, bool centred)
{
    auto grid = OldGrid(like);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    grid->setColCount(4);
    grid->setRowCount(2);
    grid->setDefaultRowHeight(18);
    grid->setRowHeight(0, 20);
    grid->setEditable(true);
    for (int col = 0; col < 4; ++col) {
        grid->setColWidth(col, like->colWidth(col));
        grid->setCell(col, 0, like->model()->headerData(col, Qt::Horizontal).toString());
    }
    int r = 0;
    for (const TypeLid &lid : frame->Leden()) {
        ++r;
        grid->setRowCount(r + 1);
        const LidCellen cellen = LidCellenVan(lid);
        for (int col = 0; col < 4; ++col)
            grid->setCell(col, r, cellen[std::size_t(col)]);
    }
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int col = 0; col < 4; ++col) {
            grid->setCell(col, row, grid->cell(col, row));
            grid->setCellAlignment(col, row, centred && col != 2 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        }
        bool ok = false;
        const uint value = grid->cell(0, row).toUInt(&ok);
        if (row > 0 && ok) {
            grid->setCellColor(0, row, toQColor(TColor(value)));
            grid->setCellFontColor(0, row, toQColor(TColor(value)));
        }
    }
    grid->show();
    return grid;
}

} // namespace

TEST_F(ModelGrids, TheTypeOverviewAndTheMembersGridPaintAsTheItemGridsDid)
{
    FMain->actNatuurdoeltypen2001->trigger();
    auto *frame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    auto *types = Child<QComboBox>(frame, "cmxItems");
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    auto *leden = Child<ModelGrid>(frame, "GridPlantengemeenschappen");
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
    auto *pages = Child<QTabWidget>(frame, "PageControl");
    ASSERT_GE(types->findData(QStringLiteral("3.29")), 0);
    ClickComboEntry(types, types->findData(QStringLiteral("3.29")));
    ASSERT_GT(frame->Leden().size(), 2u);

    for (int rule = 0; rule < 2; ++rule) {
        auto *button = Child<QRadioButton>(frame, rule == 0 ? "rdgOmgrenzing0" : "rdgOmgrenzing1");
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        TRY_EQ(frame->OmgrenzingIndex(), rule);
        for (int tab = 0; tab < AantalFactoren; ++tab) {
            SCOPED_TRACE(testing::Message() << "rule " << rule << " tab " << tab);
            ClickTab(tabs, tab);
            auto old = OldOverview(grid);
            FillOldTypenOverzicht(old.get(), frame, FMain->DB()->QMain, FMain->NaamGeving(), tab);
            // The build widens the code column for long codes; the layout of
            // the columns is what the view's own tests check.
            for (int col = 0; col < grid->colCount(); ++col)
                old->setColWidth(col, grid->colWidth(col));
            ASSERT_EQ(grid->rowCount(), old->rowCount());
            for (int row = 0; row < grid->rowCount(); ++row)
                EXPECT_EQ(grid->rowTexts(row), old->rowTexts(row)) << row;
            EXPECT_EQ(DifferentPixels(grid, old.get(), QStringLiteral("typen_%1_%2").arg(rule).arg(tab)), 0);

            const auto oldLeden = OldLeden(leden, frame, tab < HerkomstWaterTab);
            EXPECT_EQ(DifferentPixels(leden, oldLeden.get(), QStringLiteral("leden_%1").arg(tab)), 0);
        }
    }

    // The quantitative page shows the legend column: a swatch per member.
    pages->setCurrentIndex(1);
    TRY_EQ(leden->colWidth(0), 55);
    const auto oldLeden = OldLeden(leden, frame, tabs->currentIndex() < HerkomstWaterTab);
    EXPECT_EQ(DifferentPixels(leden, oldLeden.get(), QStringLiteral("leden_kwantitatief")), 0);
}

TEST_F(ModelGrids, TheModelsGiveHeadingsAndRolesForCopying)
{
    FMain->actNatuurdoeltypen2001->trigger();
    auto *frame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    auto *types = Child<QComboBox>(frame, "cmxItems");
    ClickComboEntry(types, types->findData(QStringLiteral("3.29")));
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    auto *model = qobject_cast<RequirementGridModel *>(grid->model());
    ASSERT_NE(model, nullptr);

    // "Zuurgraad": the headings as shown, a merged caption for both its columns.
    EXPECT_EQ(model->headings(), grid->rowTexts(0));
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" code"));
    for (int col = 2; col < model->columnCount(); ++col)
        EXPECT_EQ(model->headerData(col, Qt::Horizontal).toString(),
                  QLatin1Char(' ') + ParameterKoppen[0][std::size_t(col - 2)]) << col;
    // A coloured cell: fill or gradient, text colour, centred; the code column not bold.
    bool painted = false;
    for (int row = 1; row < grid->rowCount() && !painted; ++row)
        for (int col = 2; col < grid->colCount(); ++col) {
            const QModelIndex index = model->index(row, col);
            if (!index.data(Qt::BackgroundRole).isValid() && !index.data(GridGradientFromRole).isValid())
                continue;
            painted = true;
            EXPECT_TRUE(index.data(Qt::ForegroundRole).isValid());
            EXPECT_EQ(index.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            const std::optional<RatingLook> look = TypenRatingLook(index.data().toString());
            ASSERT_TRUE(look.has_value());
            EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>(), RequirementTextColour(*look));
            break;
        }
    EXPECT_TRUE(painted);
    EXPECT_FALSE(grid->cellBold(0, 1));
    EXPECT_TRUE(grid->cellBold(2, 0));

    // The members grid: its headings, the weight the only cell to edit.
    auto *leden = qobject_cast<LedenGridModel *>(Child<ModelGrid>(frame, "GridPlantengemeenschappen")->model());
    ASSERT_NE(leden, nullptr);
    EXPECT_EQ(leden->headings(), (QStringList{QStringLiteral("legenda"), QStringLiteral("code"),
                                              QStringLiteral("plantengemeenschap"), QStringLiteral("weegwaarde")}));
    EXPECT_TRUE(leden->flags(leden->index(1, 3)) & Qt::ItemIsEditable);
    EXPECT_FALSE(leden->flags(leden->index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(leden->flags(leden->index(0, 3)) & Qt::ItemIsEditable);
}

// ---------------------------------------------------------------- one paint per action

namespace {

// Counts the paint events of a frame and of the grids in it (their viewports
// and the viewports of their frozen panes) from an action until the event
// loop has nothing left.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *frame) : FFrame(frame)
    {
        for (auto *grid : frame->findChildren<QTableView *>()) {
            FWatched.insert(grid->viewport());
            FWatched.insert(grid);
        }
        FWatched.insert(frame);
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    void start()
    {
        FPaints.clear();
        FWholePaints.clear();
    }
    // The watched widgets painted more than once (wholeOnly: painted whole
    // more than once), with their counts.
    QString paintedTwice(bool wholeOnly = false) const
    {
        QStringList twice;
        const auto &counts = wholeOnly ? FWholePaints : FPaints;
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (it.value() > 1) {
                const QObject *named = it.key();
                while (named && named->objectName().isEmpty())
                    named = named->parent();
                twice << QStringLiteral("%1 (%2): %3")
                             .arg(named ? named->objectName() : QString(), it.key()->metaObject()->className())
                             .arg(it.value());
            }
        return twice.join(QStringLiteral(", "));
    }
    int paints(const QWidget *widget) const { return FPaints.value(widget); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && FWatched.contains(watched)) {
            ++FPaints[watched];
            if (QRegion(static_cast<QWidget *>(watched)->rect()).subtracted(static_cast<QPaintEvent *>(event)->region()).isEmpty())
                ++FWholePaints[watched];
        }
        return false;
    }

private:
    QWidget *FFrame;
    QSet<QObject *> FWatched;
    QHash<const QObject *, int> FPaints;
    QHash<const QObject *, int> FWholePaints;
};

// Lets the event loop run until a pass delivers nothing more.
void UntilIdle()
{
    QTest::qWait(30);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    QTest::qWait(30);
}

} // namespace

TEST_F(ModelGrids, EachActionPaintsTheGridsAndTheFrameOnce)
{
    FMain->actNatuurdoeltypen2001->trigger();
    auto *frame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    auto *types = Child<QComboBox>(frame, "cmxItems");
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
    auto *pages = Child<QTabWidget>(frame, "PageControl");
    auto *leden = Child<ModelGrid>(frame, "GridPlantengemeenschappen");
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    UntilIdle();
    PaintCounter counter(frame);

    // Choosing a type, with the arrow key in the type list (a choice from the
    // open list also repaints what lay under the list when it closes).
    types->setFocus();
    TRY_TRUE(types->hasFocus());
    ASSERT_LT(types->currentIndex() + 1, types->count());
    counter.start();
    QTest::keyClick(types, Qt::Key_Down);
    TRY_EQ(frame->TypeCode(), types->itemData(types->currentIndex()).toString());
    UntilIdle();
    ASSERT_FALSE(frame->Leden().empty());
    EXPECT_EQ(counter.paintedTwice().toStdString(), "") << "choosing a type";
    EXPECT_EQ(counter.paints(grid->viewport()), 1);
    EXPECT_EQ(counter.paints(leden->viewport()), 1);

    // Switching a factor tab.
    counter.start();
    ClickTab(tabs, 2);
    UntilIdle();
    EXPECT_EQ(counter.paintedTwice().toStdString(), "") << "switching a factor tab";
    EXPECT_EQ(counter.paints(grid->viewport()), 1);

    // Changing a weight: the editor opened with a click, an entry picked
    // from its list. The list closing repaints what lay under it (as it does
    // over any widget); beyond that the grids are painted whole once.
    const QRect cell = leden->visualRect(leden->model()->index(1, 3));
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QTest::mouseClick(leden->viewport(), Qt::LeftButton, {}, cell.center());
    QComboBox *editor = nullptr;
    TRY_TRUE((editor = leden->findChild<QComboBox *>(QStringLiteral("GridCellEditor"))) && editor->view()->isVisible());
    UntilIdle();
    counter.start();
    QAbstractItemView *list = editor->view();
    const QModelIndex entry = list->model()->index(editor->findText(QStringLiteral("7")), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
    TRY_EQ(leden->cell(3, 1), QStringLiteral("7"));
    UntilIdle();
    EXPECT_EQ(counter.paintedTwice(true).toStdString(), "") << "changing a weight";

    // Switching to the quantitative page and back.
    QTabBar *bar = pages->tabBar();
    for (int page : {1, 0}) {
        counter.start();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        TRY_EQ(pages->currentIndex(), page);
        UntilIdle();
        EXPECT_EQ(counter.paintedTwice().toStdString(), "") << "page " << page;
        EXPECT_EQ(counter.paints(leden->viewport()), 1) << "page " << page;
    }
    EXPECT_EQ(counter.paints(grid->viewport()), 1);
}

TEST_F(ModelGrids, AFactorTabOfThePlantOverviewPaintsOnce)
{
    FMain->actFunctionsPlantengemeenschappen->trigger();
    auto *frame = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    TRY_TRUE(items->count() > 0);
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
    UntilIdle();
    PaintCounter counter(frame);
    for (int tab : {1, 5, 0}) {
        counter.start();
        ClickTab(tabs, tab);
        UntilIdle();
        EXPECT_EQ(counter.paintedTwice().toStdString(), "") << "tab " << tab;
        EXPECT_EQ(counter.paints(grid->viewport()), 1) << "tab " << tab;
    }
    // Back from the details page.
    auto *pages = Child<QTabWidget>(frame, "PageControl");
    QTabBar *bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    TRY_EQ(pages->currentIndex(), 1);
    UntilIdle();
    counter.start();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    TRY_EQ(pages->currentIndex(), 0);
    UntilIdle();
    EXPECT_EQ(counter.paintedTwice().toStdString(), "") << "the overview page";
    EXPECT_EQ(counter.paints(grid->viewport()), 1);
}

TEST_F(ModelGrids, TheMembersGridOfAnEmptyListPaintsAsTheItemGridDid)
{
    // No own types yet: no members were ever read, the headings keep the
    // grid's left alignment.
    FMain->actEigenNatuuurdoeltypen->trigger();
    auto *frame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(Child<QComboBox>(frame, "cmxItems")->count(), 0);
    auto *leden = Child<ModelGrid>(frame, "GridPlantengemeenschappen");
    const auto old = OldLeden(leden, frame, false);
    EXPECT_EQ(DifferentPixels(leden, old.get(), QStringLiteral("leden_leeg")), 0);
}

// A factor tab shown before comes from the rows read the first time (every
// factor once per view): each cell gives in every role what a model filled
// from a fresh read gives, and the grid paints as the item grid did.
TEST_F(ModelGrids, AFactorTabShownBeforeGivesWhatAFreshReadGives)
{
    FMain->actFunctionsPlantengemeenschappen->trigger();
    auto *frame = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    TRY_TRUE(items->count() > 0);
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
    for (int tab = 0; tab < AantalFactoren; ++tab)
        ClickTab(tabs, tab);

    const QList<int> roles{Qt::DisplayRole, Qt::BackgroundRole, GridGradientFromRole, GridGradientToRole,
                           GridGradientOrientationRole, Qt::ForegroundRole, Qt::FontRole, Qt::TextAlignmentRole,
                           GridCommentRole, Qt::ToolTipRole};
    for (int tab = AantalFactoren - 1; tab >= 0; --tab) {
        SCOPED_TRACE(tab);
        ClickTab(tabs, tab);
        RequirementGridFill fill;
        fill.factor = tab;
        fill.overviewTab = tab;
        fill.naamGeving = FMain->NaamGeving();
        ModelGrid fresh;
        RequirementGridModel freshModel;
        freshModel.setFont(grid->font());
        fresh.setModel(&freshModel);
        FillRequirementModel(&fresh, &freshModel, FMain->DB()->QMain, fill);
        const QAbstractItemModel *shown = grid->model();
        ASSERT_EQ(shown->rowCount(), freshModel.rowCount());
        ASSERT_EQ(shown->columnCount(), freshModel.columnCount());
        for (int row = 0; row < shown->rowCount(); ++row)
            for (int col = 0; col < shown->columnCount(); ++col) {
                EXPECT_EQ(shown->span(shown->index(row, col)), freshModel.span(freshModel.index(row, col)));
                for (const int role : roles)
                    ASSERT_EQ(shown->index(row, col).data(role), freshModel.index(row, col).data(role))
                        << row << "," << col << " role " << role;
            }
        auto old = OldOverview(grid);
        old->setColumnsResizable(true);
        FillRequirementGrid(old.get(), FMain->DB()->QMain, fill);
        old->selectionModel()->setCurrentIndex(old->model()->index(items->currentIndex() + 1, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        EXPECT_EQ(DifferentPixels(grid, old.get(), QStringLiteral("plants_again_%1").arg(tab)), 0);
    }
}

// The table of all communities reads a factor once per naming: texts and
// looks as read, and another naming forgets what was read in the first.
TEST_F(ModelGrids, TheTableOfAllCommunitiesReadsAFactorOncePerNaming)
{
    RequirementTable table;
    TQuery &q = FMain->DB()->QMain;
    for (int factor = 0; factor < AantalFactoren; ++factor) {
        SCOPED_TRACE(factor);
        EXPECT_FALSE(table.has(factor, ngWetenschappelijk));
        int seen = 0;
        table.read(q, factor, ngWetenschappelijk, [&](const OverzichtRij &) { ++seen; });
        EXPECT_TRUE(table.has(factor, ngWetenschappelijk));
        EXPECT_FALSE(table.has(factor, ngNederlands));
        const std::vector<OverzichtRij> rows = ReadOverzicht(q, factor, ngWetenschappelijk);
        ASSERT_GT(rows.size(), 0u);
        ASSERT_EQ(table.rowCount(factor), int(rows.size()));
        ASSERT_EQ(seen, int(rows.size()));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(table.code(factor, int(r)), rows[r].code);
            ASSERT_EQ(table.naam(factor, int(r)), rows[r].naam);
            for (int k = 0; k < AantalKlassen(factor); ++k) {
                ASSERT_EQ(table.klasse(factor, int(r), k), rows[r].klassen[k]);
                const std::optional<RatingLook> look = RatingLookOf(rows[r].klassen[k]);
                ASSERT_EQ(table.look(factor, int(r), k).has_value(), look.has_value());
                if (look) {
                    ASSERT_EQ(RequirementTextColour(*table.look(factor, int(r), k)), RequirementTextColour(*look));
                }
            }
        }
    }
    table.read(q, 0, ngNederlands);
    EXPECT_TRUE(table.has(0, ngNederlands));
    EXPECT_FALSE(table.has(1, ngWetenschappelijk));
    const std::vector<OverzichtRij> dutch = ReadOverzicht(q, 0, ngNederlands);
    ASSERT_EQ(table.rowCount(0), int(dutch.size()));
    EXPECT_EQ(table.naam(0, 0), dutch[0].naam);
}
