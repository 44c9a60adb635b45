// The screens as a user sees them, on the sample database: the window keeps
// its size and the navigation its width whatever view opens, the overview's
// headings stand over their own columns on every factor tab, the grids use
// the width they get, the chosen row is marked, the keyboard moves as in any
// form, and Qt's own texts are Dutch.
//
// With KORVELIND_SCREENSHOT_DIR set, every view is also saved as a picture at
// the default size and maximised (each tab of the overview among them).

#include "MainWindowFixture.h"
#include "PlantsFixture.h"
#include "TestSupport.h"

#include "Frames/PlantengemeenschappenFrame.h"
#include "Frames/RequirementGrid.h"
#include "MainForm.h"
#include "common/KorvelindFunctions.h"
#include "datamodules/DbAccessmod.h"
#include "widgets/WrapTabBar.h"
#include "widgets/Chart.h"
#include "widgets/FilterComboBox.h"
#include "widgets/GridSupport.h"
#include "widgets/GroupBar.h"
#include "widgets/MessageBox.h"
#include "widgets/ModelGrid.h"
#include "widgets/StringGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QStatusBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <memory>

namespace {

} // namespace

class Screens : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        MainOptions options;
        options.showSplash = false;
        options.checkForUpdate = false;
        options.applicationPath = binDir();
        FMain = std::make_unique<TformMain>(options);
        FMain->show();
        ASSERT_TRUE(FMain->DB()->MainOpen());
        ASSERT_TRUE(FMain->DB()->OwnOpen());
        FFolder = qEnvironmentVariable("KORVELIND_SCREENSHOT_DIR");
        if (!FFolder.isEmpty())
            QDir().mkpath(FFolder);
    }
    void TearDown() override
    {
        FMain.reset();
        KorvelindTest::TearDown();
    }

    static bool HasActiveTimer(QObject *frame)
    {
        const QList<QTimer *> timers = frame->findChildren<QTimer *>();
        return std::any_of(timers.begin(), timers.end(),
                           [](QTimer *t) { return !t->objectName().isEmpty() && t->isActive(); });
    }
    void Save(const QString &name)
    {
        if (FFolder.isEmpty())
            return;
        processPostedEvents();
        EXPECT_TRUE(FMain->grab().save(FFolder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
    // The plant-community view opened from its navigation item, after its first fill.
    TframePlantengemeenschappen *OpenPlants()
    {
        QTest::mouseClick(NavItem("Plantengemeenschappen"), Qt::LeftButton);
        auto *frame = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
        EXPECT_NE(frame, nullptr);
        if (!frame)
            return nullptr;
        auto *items = Child<QComboBox>(frame, "cmxItems");
        (void)QTest::qWaitFor([&] { return items->count() > 0; }, 5000);
        EXPECT_GT(items->count(), 0);
        return frame;
    }
    GroupBarItem *NavItem(const char *caption)
    {
        for (GroupBarGroup *group : FMain->groupBar()->groups())
            for (GroupBarItem *item : group->items())
                if (item->caption() == QLatin1String(caption))
                    return item;
        ADD_FAILURE() << caption;
        return nullptr;
    }
    void Maximise()
    {
        FMain->resize(1920, 1040); // a maximised window on a 1920 × 1080 screen
        TRY_EQ(FMain->size(), QSize(1920, 1040));
        processPostedEvents();
    }

    std::unique_ptr<TformMain> FMain;
    QString FFolder;
};

// ---------------------------------------------------------------- window and navigation

TEST_F(Screens, ViewsKeepTheWindowSizeAndTheNavigationItsWidthAndWholeCaptions)
{
    const QSize start = FMain->size();
    auto *splitter = Child<QSplitter>(FMain.get(), "RzSplitter");
    EXPECT_EQ(splitter->sizes().value(0), 217);
    // The first start: the views' size where the screen has room, never more
    // than the screen, centred.
    const QRect available = FMain->screen()->availableGeometry();
    EXPECT_LE(FMain->frameGeometry().width(), available.width());
    EXPECT_LE(FMain->frameGeometry().height(), available.height());
    EXPECT_LE(std::abs(FMain->frameGeometry().center().x() - available.center().x()), 8);
    if (available.width() >= 1260 && available.height() >= 800) {
        EXPECT_EQ(FMain->centralWidget()->width(), 217 + 7 + 1024);
        EXPECT_GE(FMain->findChild<QWidget *>(QStringLiteral("panelContent"))->height(), 676);
    }

    // Every item whose view this build has, at the default size and maximised.
    for (GroupBarGroup *group : FMain->groupBar()->groups())
        for (GroupBarItem *item : group->items()) {
            if (!item->action() || !item->isEnabled() || item->caption() == QLatin1String("Handleiding"))
                continue;
            SCOPED_TRACE(item->caption().toStdString());
            QTest::mouseClick(item, Qt::LeftButton);
            // The first fill of a view runs from its timer.
            TRY_TRUE(FMain->ActiveFrame() && !HasActiveTimer(FMain->ActiveFrame()));
            EXPECT_EQ(FMain->size(), start);
            EXPECT_EQ(splitter->sizes().value(0), 217);
            const QString name = item->caption().toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
            Save(name);
            Maximise();
            EXPECT_EQ(splitter->sizes().value(0), 217);
            Save(name + QStringLiteral("_maximaal"));
            FMain->resize(start);
            TRY_EQ(FMain->size(), start);
        }

    // Each caption of the navigation reads whole: a long one on two lines.
    for (GroupBarGroup *group : FMain->groupBar()->groups())
        for (GroupBarItem *item : group->items()) {
            SCOPED_TRACE(item->caption().toStdString());
            const QFontMetrics metrics(item->font());
            for (const QString &line : item->text().split(QLatin1Char('\n')))
                EXPECT_LE(metrics.horizontalAdvance(line), item->captionRoom());
            EXPECT_EQ(item->text().split(QLatin1Char('\n')).join(QLatin1Char(' ')), item->caption());
            EXPECT_GE(item->height(), metrics.lineSpacing() * int(item->text().count(QLatin1Char('\n')) + 1));
        }
    EXPECT_TRUE(NavItem("Grondwaterkarakteristieken bodemeenheden")->isWrapped());
    EXPECT_FALSE(NavItem("Plantengemeenschappen")->isWrapped());
}

// ---------------------------------------------------------------- the overview's headings

namespace {

// What a user reads above each class column of the overview: the caption of
// the header cell that covers the column in the pane that shows the header
// (the frozen top pane), without the leading blank.
template <class Grid>
QStringList CaptionsAboveColumns(Grid *grid)
{
    QTableView *header = grid;
    for (QTableView *pane : grid->template findChildren<QTableView *>())
        if (pane->model() && pane->isVisible() && pane->width() > grid->viewport()->width() / 2 && pane->rowAt(1) == 0)
            header = pane;
    QStringList captions;
    for (int col = 2; col < grid->colCount(); ++col) {
        int start = col;
        while (start > 0 && header->columnSpan(0, start) <= col - start)
            --start;
        // The cell that covers the column shows its caption over the column's whole width.
        const QRect cover = header->visualRect(grid->model()->index(0, start));
        // (both without the grid line at their right)
        const QRect column(header->columnViewportPosition(col), cover.top(), grid->colWidth(col) - 1, cover.height());
        captions << (cover.contains(column) ? grid->cell(start, 0).mid(1) : QStringLiteral("<verborgen>"));
    }
    return captions;
}

QStringList ExpectedCaptions(int factor)
{
    return plantsfixture::OverzichtKoppen().at(factor);
}

} // namespace

TEST_F(Screens, EveryFactorTabShowsItsOwnHeadingsAfterTheOthersAtEverySize)
{
    TframePlantengemeenschappen *frame = OpenPlants();
    ASSERT_TRUE(frame);
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    const QSize start = FMain->size();
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximaal" : "standaard");
        if (maximised)
            Maximise();
        // Forwards and back again, so every tab follows every other kind of header.
        for (int tab : {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 2, 4, 0}) {
            SCOPED_TRACE(tab);
            // Every tab lies within the bar, on a second row where the width asks for it.
            EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(tab)));
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            TRY_EQ(tabs->currentIndex(), tab);
            processPostedEvents();
            EXPECT_EQ(CaptionsAboveColumns(grid), ExpectedCaptions(tab));
            Save(QStringLiteral("overzicht_%1%2").arg(tab).arg(maximised ? QStringLiteral("_maximaal") : QString()));
        }
    }
    FMain->resize(start);
}

TEST_F(Screens, TheFactorTabsWrapOntoASecondRowInANarrowWindow)
{
    TframePlantengemeenschappen *frame = OpenPlants();
    ASSERT_TRUE(frame);
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    const QSize start = FMain->size();
    FMain->resize(700, 600);
    TRY_EQ(FMain->size(), QSize(700, 600));
    processPostedEvents();
    ASSERT_LT(tabs->width(), tabs->sizeHint().width()) << frame->width() << " " << frame->minimumSizeHint().width();
    // Too narrow for one row: two rows, each tab whole and inside the bar,
    // and the grid below the second row.
    EXPECT_EQ(tabs->rowCount(), 2);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(tab)));
        EXPECT_GE(tabs->tabRect(tab).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(tab)));
    }
    EXPECT_GE(grid->geometry().top(), tabs->geometry().bottom());
    // "Herkomst water", on the second row, is one click away.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(5).center());
    TRY_EQ(tabs->currentIndex(), 5);
    Save(QStringLiteral("overzicht_smal"));
    Maximise();
    EXPECT_EQ(tabs->rowCount(), 1);
    FMain->resize(start);
}

namespace {

// The texts of a chart's scene that Qt had to shorten with an ellipsis.
QStringList ElidedTexts(QWidget *page)
{
    QStringList elided;
    for (Chart *chart : page->findChildren<Chart *>()) {
        if (!chart->isVisibleTo(page))
            continue;
        for (QGraphicsItem *item : chart->scene()->items()) {
            QString text;
            if (auto *t = dynamic_cast<QGraphicsTextItem *>(item))
                text = t->toPlainText();
            else if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(item))
                text = t->text();
            if (item->isVisible() && (text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026))))
                elided << chart->objectName() + QStringLiteral(": ") + text;
        }
    }
    return elided;
}

// The headings of the page's grids that do not show whole: a heading cell
// (merged ones over all their columns) narrower or lower than its text needs
// in the cell's font, words wrapping, or reaching past the grid's right edge.
QStringList CutHeadings(QWidget *page)
{
    QStringList cut;
    for (StringGrid *grid : page->findChildren<StringGrid *>()) {
        if (!grid->isVisibleTo(page))
            continue;
        const int margins = GridCellTextMargins(grid);
        for (int col = 0; col < grid->colCount(); ++col) {
            const QModelIndex index = grid->model()->index(0, col);
            const QString text = index.data().toString();
            if (text.trimmed().isEmpty() || grid->columnWidth(col) == 0)
                continue;
            const QRect cell = grid->visualRect(index);
            const QFontMetrics metrics(index.data(Qt::FontRole).value<QFont>());
            const QRect room(0, 0, cell.width() - margins, cell.height());
            const QRect needed = metrics.boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            if (needed.width() > room.width() || needed.height() > room.height()
                || cell.right() >= grid->viewport()->width())
                cut << QStringLiteral("%1 %2: %3 needs %4x%5, has %6x%7")
                           .arg(grid->objectName(), text.simplified())
                           .arg(col)
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(room.width())
                           .arg(room.height());
        }
    }
    return cut;
}

} // namespace

TEST_F(Screens, TheDetailsPageShowsEveryHeadingOfItsGridsWholeAtTheFirstStartSizeAndMaximised)
{
    const QSize chrome(0, FMain->menuBar()->sizeHint().height() + FMain->statusBar()->sizeHint().height());
    const QSize start = TformMain::FirstStartSize(QSize(1920 - 8, 1080 - 32), chrome);
    FMain->resize(start);
    TRY_EQ(FMain->size(), start);
    TframePlantengemeenschappen *frame = OpenPlants();
    ASSERT_TRUE(frame);
    auto *pages = Child<QTabWidget>(frame, "PageControl");
    auto *items = Child<QComboBox>(frame, "cmxItems");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    TRY_EQ(pages->currentIndex(), 1);
    auto *scroll = Child<QScrollArea>(frame, "ScrollDetails");
    // The first community and the one with the longest name.
    const std::vector<ItemEntry> entries = frame->ItemEntries();
    const auto longest = std::max_element(entries.begin(), entries.end(), [](const ItemEntry &a, const ItemEntry &b) {
        return a.naam.size() < b.naam.size();
    });
    for (const int entry : {0, int(longest - entries.begin())}) {
        SCOPED_TRACE(entries[std::size_t(entry)].naam.toStdString());
        items->setCurrentIndex(entry);
        frame->cmxItemsChange();
        for (bool maximised : {false, true}) {
            SCOPED_TRACE(maximised ? "maximised" : "first start");
            if (maximised)
                Maximise();
            processPostedEvents();
            EXPECT_EQ(CutHeadings(pages->currentWidget()), QStringList());
            // The charts beside the grids keep their texts whole, and the page needs no scrolling.
            EXPECT_EQ(ElidedTexts(pages->currentWidget()), QStringList());
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
            Save(QStringLiteral("details_koppen_%1%2").arg(entries[std::size_t(entry)].code, maximised ? QStringLiteral("_maximaal") : QString()));
            FMain->resize(start);
            TRY_EQ(FMain->size(), start);
        }
    }
}

TEST_F(Screens, EveryPageAndFactorTabOfTheFunctionViewsAtTheFirstStartSizeAndMaximised)
{
    // The target-type views open on a type of several members; every page
    // and, on the qualitative page, every factor tab, is looked at. The
    // window has the size it opens at on a 1920 x 1080 screen.
    const QSize chrome(0, FMain->menuBar()->sizeHint().height() + FMain->statusBar()->sizeHint().height());
    const QSize start = TformMain::FirstStartSize(QSize(1920 - 8, 1080 - 32), chrome);
    FMain->resize(start);
    TRY_EQ(FMain->size(), start);
    processPostedEvents();
    for (const char *caption : {"Plantengemeenschappen", "Natuurdoeltypen 2001", "Natuurdoeltypen 1995",
                                "Habitattypen Natura 2000", "Beheertypen"}) {
        SCOPED_TRACE(caption);
        QTest::mouseClick(NavItem(caption), Qt::LeftButton);
        // The first fill of a view runs from its timer.
        TRY_TRUE(FMain->ActiveFrame() && !HasActiveTimer(FMain->ActiveFrame()));
        QWidget *frame = FMain->ActiveFrame();
        ASSERT_NE(frame, nullptr);
        auto *pages = Child<QTabWidget>(frame, "PageControl");
        auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
        const QString name = QString::fromLatin1(caption).toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
        for (bool maximised : {false, true}) {
            if (maximised)
                Maximise();
            const QString size = maximised ? QStringLiteral("_maximaal") : QString();
            for (int page = 0; page < pages->count(); ++page) {
                QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(page).center());
                TRY_EQ(pages->currentIndex(), page);
                if (page == 0) {
                    for (int tab = 0; tab < tabs->count(); ++tab) {
                        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
                        TRY_EQ(tabs->currentIndex(), tab);
                        Save(QStringLiteral("%1_pagina%2_tab%3%4").arg(name).arg(page).arg(tab).arg(size));
                    }
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
                } else {
                    Save(QStringLiteral("%1_pagina%2%3").arg(name).arg(page).arg(size));
                    // The quantitative page shows its charts without scrolling.
                    if (auto *scroll = frame->findChild<QScrollArea *>(QStringLiteral("ScrollKwantitatief"))) {
                        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << size.toStdString();
                    }
                    // So does the plant-community view's details page, its soil chart
                    // with its labels and titles whole.
                    if (auto *scroll = qobject_cast<QScrollArea *>(pages->currentWidget());
                        scroll && scroll->objectName() == QLatin1String("ScrollDetails")) {
                        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << size.toStdString();
                        EXPECT_EQ(ElidedTexts(pages->currentWidget()), QStringList()) << size.toStdString();
                    }
                    // Every chart of the target-type views' quantitative page has its
                    // axis labels and titles whole.
                    if (pages->currentWidget()->findChild<QScrollArea *>(QStringLiteral("ScrollKwantitatief"))) {
                        EXPECT_EQ(ElidedTexts(pages->currentWidget()), QStringList()) << size.toStdString();
                    }
                }
            }
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
        }
        FMain->resize(start);
        TRY_EQ(FMain->size(), start);
    }
}

TEST_F(Screens, TheQuantitativePageKeepsItsChartsReadableInEveryState)
{
    // A type with members and one without (its note shown), with and
    // without a soil unit, under both rules: at the first-start size the
    // page needs no scrolling, and at that size, maximised and in a narrow
    // window no axis label or title of a chart is cut short.
    const QSize chrome(0, FMain->menuBar()->sizeHint().height() + FMain->statusBar()->sizeHint().height());
    const QSize start = TformMain::FirstStartSize(QSize(1920 - 8, 1080 - 32), chrome);
    FMain->resize(start);
    TRY_EQ(FMain->size(), start);
    QTest::mouseClick(NavItem("Natuurdoeltypen 2001"), Qt::LeftButton);
    TRY_TRUE(FMain->ActiveFrame() && !HasActiveTimer(FMain->ActiveFrame()));
    QWidget *frame = FMain->ActiveFrame();
    auto *pages = Child<QTabWidget>(frame, "PageControl");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    TRY_EQ(pages->currentIndex(), 1);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    auto *soil = Child<QComboBox>(frame, "cmxTextuurklassenEnBodemtypen");
    auto *scroll = Child<QScrollArea>(frame, "ScrollKwantitatief");
    auto *note = Child<QLabel>(frame, "lblGrafiekenLeeg");
    for (const char *code : {"3.29", "3.27"}) {
        ClickComboEntry(items, items->findData(QString::fromLatin1(code)));
        for (int bodem : {0, 1}) {
            ClickComboEntry(soil, bodem);
            for (const char *rule : {"rdgOmgrenzing0", "rdgOmgrenzing1"}) {
                auto *button = Child<QRadioButton>(frame, rule);
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
                TRY_TRUE(button->isChecked());
                for (const QSize &size : {start, QSize(1920, 1040), QSize(792, 719)}) {
                    const std::string state = std::string(code) + " bodem " + std::to_string(bodem) + " " + rule
                                              + " " + std::to_string(size.width()) + "x"
                                              + std::to_string(size.height());
                    SCOPED_TRACE(state);
                    FMain->resize(size);
                    TRY_EQ(FMain->size(), size);
                    processPostedEvents();
                    EXPECT_EQ(note->isVisible(), QLatin1String(code) == QLatin1String("3.27"));
                    if (size != QSize(792, 719)) {
                        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
                    }
                    EXPECT_EQ(ElidedTexts(scroll), QStringList());
                    Save(QStringLiteral("kwantitatief_%1_bodem%2_%3_%4x%5")
                             .arg(QLatin1String(code), QString::number(bodem), QLatin1String(rule))
                             .arg(size.width())
                             .arg(size.height()));
                }
                FMain->resize(start);
            }
        }
    }
}

TEST(WrapTabBarLayout, TabsFillARowAndWrapWhereTheNextDoesNotFit)
{
    const std::vector<int> widths{100, 120, 80, 200};
    const struct
    {
        int width;
        std::vector<QRect> expected;
    } cases[] = {
        {600, {{0, 0, 100, 20}, {101, 0, 120, 20}, {222, 0, 80, 20}, {303, 0, 200, 20}}},
        {300, {{0, 0, 100, 20}, {101, 0, 120, 20}, {0, 21, 80, 20}, {81, 21, 200, 20}}},
        {150, {{0, 0, 100, 20}, {0, 21, 120, 20}, {0, 42, 80, 20}, {0, 63, 200, 20}}}, // the widest stands alone
    };
    for (const auto &c : cases)
        EXPECT_EQ(WrapTabBar::Layout(widths, c.width, 20), c.expected) << c.width;
}

TEST_F(Screens, ClassColumnsAndDetailGridsFollowTheWindowsWidth)
{
    TframePlantengemeenschappen *frame = OpenPlants();
    ASSERT_TRUE(frame);
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    const int n = AantalKlassen(0);
    auto classesWidth = [&] {
        int width = 0;
        for (int col = 2; col < grid->colCount(); ++col)
            width += grid->colWidth(col);
        return width;
    };

    // At the default size the classes keep their captions' words whole; the grid scrolls sideways.
    const int atStart = grid->colWidth(2);
    QFont bold = grid->font();
    bold.setBold(true);
    EXPECT_GE(atStart, QFontMetrics(bold).horizontalAdvance(QStringLiteral("neutraal")));

    // Maximised: the classes share the room beside code and name.
    Maximise();
    TRY_EQ(grid->colWidth(2), (grid->width() - 55 - 275 - 20) / n);
    EXPECT_GT(grid->colWidth(2), atStart);
    EXPECT_GE(classesWidth() + 55 + 275 + 20 + n, grid->width());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);

    // The detail grids widen too, their class columns with them.
    auto *pages = Child<QTabWidget>(frame, "PageControl");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    TRY_EQ(pages->currentIndex(), 1);
    auto *vocht = Child<StringGrid>(frame, "GridVocht");
    TRY_EQ(vocht->colWidth(2), (vocht->width() - 20) / AantalKlassen(2));
    const int wide = vocht->colWidth(2);
    Save(QStringLiteral("details_maximaal"));
    // A text that fits shows no tooltip of its own.
    auto *zuur = Child<StringGrid>(frame, "GridZuurgraad");
    EXPECT_FALSE(zuur->isTextCut(2, 1));

    // Narrower than the first start: too narrow for every heading, the
    // narrower headings keep what they need, the widest share the rest of the
    // grid's room, and a cut caption shows whole as its tooltip.
    FMain->resize(FMain->minimumSizeHint().expandedTo(QSize(769, 560)));
    TRY_TRUE(vocht->colWidth(2) < wide);
    RequirementGridFill fill;
    fill.factor = 2;
    fill.overview = false;
    fill.isOverviewGrid = false;
    const std::vector<int> needs = RequirementHeadingWidths(vocht, fill);
    int shown = 0;
    for (int col = 2; col < vocht->colCount(); ++col)
        shown += vocht->colWidth(col);
    EXPECT_LE(shown, vocht->width() - 20);
    EXPECT_GT(shown, vocht->width() - 20 - AantalKlassen(2));
    const int widest = *std::max_element(needs.begin(), needs.end());
    for (int col = 2; col < vocht->colCount(); ++col) {
        SCOPED_TRACE(col);
        const int width = vocht->colWidth(col);
        EXPECT_LE(width, needs[std::size_t(col - 2)]);
        // Only the widest are cut, all to the same width.
        if (width < needs[std::size_t(col - 2)]) {
            for (int other = 2; other < vocht->colCount(); ++other)
                EXPECT_GE(width, std::min(vocht->colWidth(other), widest)) << other;
        }
    }
    Save(QStringLiteral("details"));
    int cut = -1;
    for (int col = 2; col < vocht->colCount() && cut < 0; ++col)
        if (vocht->isTextCut(col, 0))
            cut = col;
    ASSERT_GE(cut, 0) << "at this width some caption of Vocht is cut";
    const QRect cell = vocht->visualRect(vocht->model()->index(0, cut));
    QHelpEvent help(QEvent::ToolTip, cell.center(), vocht->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(vocht->viewport(), &help);
    TRY_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), vocht->cell(cut, 0));
    QToolTip::hideText();
}

// ---------------------------------------------------------------- choosing a community in the overview

TEST_F(Screens, TheChosenRowIsMarkedAndAClickOrAnArrowKeyChoosesARow)
{
    TframePlantengemeenschappen *frame = OpenPlants();
    ASSERT_TRUE(frame);
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    auto *items = Child<QComboBox>(frame, "cmxItems");
    ASSERT_GE(items->count(), 4);

    // A click on a class cell of the third row chooses its community.
    const QRect third = grid->visualRect(grid->model()->index(3, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, third.center());
    TRY_EQ(items->currentIndex(), 2);
    EXPECT_EQ(frame->Syntaxon(), grid->cell(0, 3));

    // The arrow keys move on from there; so does a click on the name.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    TRY_EQ(items->currentIndex(), 3);
    EXPECT_EQ(frame->Syntaxon(), grid->cell(0, 4));
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Up);
    TRY_EQ(items->currentIndex(), 1);
    QTableView *left = nullptr;
    for (QTableView *pane : grid->template findChildren<QTableView *>())
        if (pane->isVisible() && pane->width() == grid->colWidth(0) + grid->colWidth(1) && pane->height() > 100)
            left = pane;
    ASSERT_TRUE(left);
    QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, left->visualRect(grid->model()->index(4, 1)).center());
    TRY_EQ(items->currentIndex(), 3);

    // The list chooses the row the other way round, and only that row is marked.
    items->setCurrentIndex(0);
    frame->cmxItemsChange();
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(items->currentIndex(), 0);

    // The mark: a frame on the row's edges and bold code and name; the rating
    // colours inside the cells stay.
    processPostedEvents();
    const QImage image = grid->grab().toImage();
    const QPoint origin = grid->viewport()->geometry().topLeft();
    for (int col = 2; col < grid->colCount(); ++col) {
        SCOPED_TRACE(col);
        const QRect chosen = grid->visualRect(grid->model()->index(1, col)).translated(origin);
        const QRect other = grid->visualRect(grid->model()->index(2, col)).translated(origin);
        const QColor edge = image.pixelColor(chosen.center().x(), chosen.top());
        EXPECT_LT(edge.red() + edge.green(), 200) << "a dark line on the row's top edge";
        // Inside, the chosen row paints as any row with the same rating.
        if (grid->cell(col, 1) == grid->cell(col, 2) && !grid->hasGradient(col, 1)) {
            EXPECT_EQ(image.pixelColor(chosen.center() + QPoint(-chosen.width() / 4, 0)),
                      image.pixelColor(other.center() + QPoint(-other.width() / 4, 0)));
        }
        EXPECT_EQ(grid->cellColor(col, 1), RequirementCellStyle(grid->cell(col, 1), 1, col, true, 0).color);
    }
}

// ---------------------------------------------------------------- keyboard

TEST_F(Screens, TabLeavesTheGridAndRunsFromTheSelectorThroughTheContentToTheLowerBar)
{
    TframePlantengemeenschappen *frame = OpenPlants();
    ASSERT_TRUE(frame);
    auto *grid = Child<ModelGrid>(frame, "GridOverzicht");
    auto *items = Child<QComboBox>(frame, "cmxItems");
    QApplication::setActiveWindow(FMain.get());

    // From the selector, Tab reaches the overview's controls before any of the lower bar.
    items->setFocus();
    TRY_TRUE(items->hasFocus());
    QWidget *lowerBar = Child<QWidget>(frame, "RzPanel2");
    QWidget *content = Child<QWidget>(frame, "RzPanel3");
    bool reachedGrid = false;
    bool reachedLowerBar = false;
    for (int i = 0; i < 12 && !reachedLowerBar; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        if (focus == grid)
            reachedGrid = true;
        if (lowerBar->isAncestorOf(focus))
            reachedLowerBar = true;
        else
            EXPECT_TRUE(content->isAncestorOf(focus)) << focus->objectName().toStdString();
    }
    EXPECT_TRUE(reachedGrid);
    EXPECT_TRUE(reachedLowerBar);

    // Tab in the grid leaves it: the arrows move inside.
    grid->setFocus();
    TRY_TRUE(grid->hasFocus());
    const int row = grid->currentRow();
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_FALSE(grid->hasFocus());
    EXPECT_EQ(grid->currentRow(), row);

    // The navigation bar shows where the keyboard is: a focused item differs
    // from the same item without focus.
    GroupBarItem *item = NavItem("Achtergrondinformatie");
    const QImage plain = item->grab().toImage();
    item->setFocus(Qt::TabFocusReason);
    TRY_TRUE(item->hasFocus());
    EXPECT_NE(item->grab().toImage(), plain);
}

TEST_F(Screens, ReturnTakesTheOneCommunityANarrowedListLeavesInTheOwnTypeEditor)
{
    QTest::mouseClick(NavItem("Doeltypen samenstellen"), Qt::LeftButton);
    QWidget *frame = FMain->ActiveFrame();
    ASSERT_TRUE(frame);
    auto *grid = Child<StringGrid>(frame, "Grid");
    QApplication::setActiveWindow(FMain.get());
    QStringList communities = grid->columnList(1);
    ASSERT_GT(communities.size(), 5);
    const QString wanted = communities.at(3);
    const QString typed = wanted.section(QStringLiteral(" - "), 1); // the name alone: one match

    auto editorOf = [] { return qobject_cast<FilterComboBox *>(QApplication::focusWidget()); };
    auto keyTarget = [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget();
    };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    TRY_TRUE(editorOf() != nullptr);
    QTest::keyClicks(keyTarget(), typed);
    TRY_EQ(editorOf() ? editorOf()->visibleEntries() : QStringList(), QStringList{wanted});
    // Return takes the one entry left.
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    TRY_EQ(grid->cell(1, 1), wanted);

    // In the next row, Down after typing stays in the narrowed list: it does
    // not step to another entry of the full one.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 1)).center());
    TRY_TRUE(editorOf() != nullptr);
    QTest::keyClicks(keyTarget(), typed);
    TRY_EQ(editorOf() ? editorOf()->visibleEntries() : QStringList(), QStringList{wanted});
    if (QApplication::activePopupWidget())
        QApplication::activePopupWidget()->hide(); // the narrowed list closed, the typed text kept
    QTest::keyClick(keyTarget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    ASSERT_TRUE(editorOf());
    EXPECT_EQ(editorOf()->lineEdit()->text(), typed);
    EXPECT_TRUE(editorOf()->filterPopupVisible());
    QTest::keyClick(keyTarget(), Qt::Key_Escape);
    QTest::keyClick(keyTarget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid->cell(1, 2).isEmpty());

    // The weight cell opens its list on the first click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 2)).center());
    TRY_TRUE(QApplication::activePopupWidget() != nullptr);
}

// ---------------------------------------------------------------- Dutch dialogs and lists

TEST_F(Screens, QuestionsAnswerJaOrNeeAndTheSaveDialogStartsInTheDocumentsFolder)
{
    // A real question box, read and answered as the user does.
    MessageBox::setShowDialogs(true);
    QStringList buttons;
    QTimer::singleShot(50, [&buttons] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text().remove(QLatin1Char('&'));
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(MessageBox::question(QStringLiteral("Doorgaan?")), QMessageBox::Yes);
    MessageBox::setShowDialogs(false);
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nee")}));

    // The save dialog itself: Dutch, in the documents folder on first use.
    MessageBox::setShowDialogs(true);
    QStringList texts;
    QString directory;
    QTimer::singleShot(200, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->isVisible())
                texts << label->text();
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            if (button->isVisible() && !button->text().isEmpty())
                texts << button->text();
        directory = dialog->directory().absolutePath();
        if (!FFolder.isEmpty())
            dialog->grab().save(FFolder + QStringLiteral("/opslaan_als.png"));
        dialog->reject();
    });
    int index = 1;
    EXPECT_TRUE(FileDialog::getSaveFileName(nullptr, QStringLiteral("Opslaan als"), QStringLiteral("Proef (*.dbf)|*.dbf"),
                                            QStringLiteral("dbf"), index)
                    .isEmpty());
    MessageBox::setShowDialogs(false);
    for (const char *dutch : {"Zoeken in:", "Bestandsnaam:", "Opslaan als type:", "Opslaan", "Annuleren"})
        EXPECT_TRUE(texts.contains(QLatin1String(dutch))) << dutch << " in " << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(directory, QDir(documentsPath()).absolutePath());

    // The first export asks in the documents folder, the next in the folder chosen last.
    TframePlantengemeenschappen *frame = OpenPlants();
    ASSERT_TRUE(frame);
    auto *exportButton = Child<QToolButton>(frame, "btnExport");
    FileDialog::setNextSaveFileName(QString()); // cancelled
    QTest::mouseClick(exportButton, Qt::LeftButton);
    EXPECT_EQ(FileDialog::lastStartFolder(), QDir::cleanPath(documentsPath()));
    const QString folder = tempPath(QStringLiteral("uitvoer"));
    QDir().mkpath(folder);
    FileDialog::setNextSaveFileName(folder + QStringLiteral("/overzicht.xlsx"), 3);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    TRY_TRUE(QFileInfo::exists(folder + QStringLiteral("/overzicht.xlsx")));
    // Also in a view opened anew.
    frame = OpenPlants();
    ASSERT_TRUE(frame);
    FileDialog::setNextSaveFileName(QString());
    QTest::mouseClick(Child<QToolButton>(frame, "btnExport"), Qt::LeftButton);
    EXPECT_EQ(FileDialog::lastStartFolder(), QDir::cleanPath(folder));
}

TEST_F(Screens, TheCommunityListOpensWith25Rows)
{
    TframePlantengemeenschappen *frame = OpenPlants();
    ASSERT_TRUE(frame);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    ASSERT_GT(items->count(), 25);
    items->showPopup();
    TRY_TRUE(items->view()->isVisible());
    const int rowHeight = items->view()->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    EXPECT_NEAR(items->view()->viewport()->height() / double(rowHeight), 25.0, 1.0);
    items->hidePopup();
}

TEST_F(Screens, AnEmptyRegimeChartAndAnEmptySeepageTextSayWhy)
{
    QTest::mouseClick(NavItem("Achtergrondinformatie"), Qt::LeftButton);
    QWidget *frame = FMain->ActiveFrame();
    ASSERT_TRUE(frame);
    auto *list = Child<QComboBox>(frame, "cmxPlantengemeenschappen");
    auto *chart = frame->findChild<Chart *>(QStringLiteral("ChartRegimes"));
    ASSERT_TRUE(chart);
    auto choose = [&](const QString &code) {
        const int index = list->findData(code);
        ASSERT_GE(index, 0) << code.toStdString();
        list->setCurrentIndex(index);
        Q_EMIT list->activated(index);
    };
    choose(QStringLiteral("04AC01")); // no measurements in the sample
    TRY_EQ(chart->title(), QStringLiteral("Geen meetgegevens voor deze plantengemeenschap"));
    choose(QStringLiteral("09AA02")); // measured
    TRY_EQ(chart->title(), QString());

    QTest::mouseClick(NavItem("Grondwaterkarakteristieken bodemeenheden"), Qt::LeftButton);
    frame = FMain->ActiveFrame();
    ASSERT_TRUE(frame);
    auto *kwel = Child<QLineEdit>(frame, "edtKwelkarakteristiek");
    auto *soils = Child<QComboBox>(frame, "cmxBodemtypen");
    const int index = soils->findData(QStringLiteral("hVz"));
    ASSERT_GE(index, 0);
    soils->setCurrentIndex(index);
    Q_EMIT soils->activated(index);
    TRY_TRUE(kwel->text().isEmpty());
    EXPECT_EQ(kwel->placeholderText(), QStringLiteral("Geen kwelkarakteristiek bekend voor deze bodemeenheid"));
}

TEST_F(Screens, TheDetailsPageFitsAMaximisedWindowAfterASmallOne)
{
    TframePlantengemeenschappen *frame = OpenPlants();
    ASSERT_TRUE(frame);
    // Maximised on the overview, then the details page.
    const QSize start = FMain->size();
    Maximise();
    auto *pages = Child<QTabWidget>(frame, "PageControl");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    TRY_EQ(pages->currentIndex(), 1);
    auto *scroller = Child<QScrollArea>(frame, "ScrollDetails");
    auto *page = Child<QWidget>(frame, "TabSheetDetails");
    auto *soilChart = Child<QWidget>(frame, "ChartGLGDroogtestress");
    // Then small and large again: the page never keeps a height it had in a
    // smaller window.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            FMain->resize(start);
            TRY_EQ(FMain->size(), start);
            Maximise();
        }
        // The page is as high as the part shown (a slow machine may leave the
        // scroll area's last layout step a pixel or two behind; the page of a
        // smaller window was a third higher).
        TRY_TRUE(std::abs(page->height() - scroller->viewport()->height()) <= 2);
        EXPECT_LE(scroller->verticalScrollBar()->maximum(), 2);
        // The soil chart lies whole inside the part shown.
        const QRect chart(soilChart->mapTo(scroller->viewport(), QPoint(0, 0)), soilChart->size());
        EXPECT_TRUE(scroller->viewport()->rect().adjusted(0, 0, 0, 2).contains(chart));
    }
    FMain->resize(start);
}

// ---------------------------------------------------------------- the own-type editor's status bar

namespace {

// The status-bar texts that do not fit the room they get: a label narrower
// than its line (or, where it wraps, lower than its lines), a button
// narrower than its caption.
QStringList CutStatusTexts(QStatusBar *bar)
{
    QStringList cut;
    for (QLabel *label : bar->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QRect room = label->contentsRect();
        const QFontMetrics metrics = label->fontMetrics();
        const bool fits = label->wordWrap()
                              ? label->heightForWidth(label->width()) <= label->height()
                              : metrics.horizontalAdvance(label->text()) <= room.width()
                                    && metrics.height() <= room.height();
        if (!fits)
            cut << QStringLiteral("%1 (%2 of %3 px): %4")
                       .arg(label->objectName())
                       .arg(room.width())
                       .arg(metrics.horizontalAdvance(label->text()))
                       .arg(label->text());
    }
    for (QToolButton *button : bar->findChildren<QToolButton *>())
        if (button->isVisible() && button->width() < button->sizeHint().width())
            cut << button->objectName() + QStringLiteral(": ") + button->text();
    return cut;
}

} // namespace

TEST_F(Screens, TheOwnTypeEditorsStatusTextsAreWholeAtTheFirstStartSizeAndMaximised)
{
    const QSize chrome(0, FMain->menuBar()->sizeHint().height() + FMain->statusBar()->sizeHint().height());
    const QSize start = TformMain::FirstStartSize(QSize(1920 - 8, 1080 - 32), chrome);
    FMain->resize(start);
    TRY_EQ(FMain->size(), start);
    QApplication::setActiveWindow(FMain.get());
    QTest::mouseClick(NavItem("Doeltypen samenstellen"), Qt::LeftButton);
    QWidget *frame = FMain->ActiveFrame();
    ASSERT_TRUE(frame);
    auto *grid = Child<StringGrid>(frame, "Grid");
    auto *types = Child<QComboBox>(frame, "cmxDoeltypen");
    auto *code = Child<QLineEdit>(frame, "edtCode");
    auto *name = Child<QLineEdit>(frame, "edtNaam");
    ASSERT_TRUE(grid && types && code && name);
    QStatusBar *bar = FMain->statusBar();

    auto keyTarget = [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget();
    };
    auto choose = [&](int col, int row, const QString &filter) {
        const QModelIndex index = grid->model()->index(row, col);
        grid->scrollTo(index);
        processPostedEvents();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        TRY_TRUE(grid->findChild<FilterComboBox *>(QStringLiteral("GridCellEditor")) != nullptr);
        QTest::keyClicks(keyTarget(), filter);
        processPostedEvents();
        QTest::keyClick(keyTarget(), Qt::Key_Down);
        QTest::keyClick(keyTarget(), Qt::Key_Return);
        processPostedEvents();
        // The closed cell editor goes now, before the next cell opens one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TRY_TRUE(!grid->cell(col, row).isEmpty());
    };
    auto type = [&](QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    };
    auto press = [&](const char *button) {
        QTest::mouseClick(Child<QToolButton>(frame, button), Qt::LeftButton);
        processPostedEvents();
    };
    // A long message may take a second line of the bar; the window keeps its size.
    auto expectWhole = [&](const QString &state, QSize size) {
        processPostedEvents();
        Save(QStringLiteral("doeltypen_samenstellen_") + state);
        EXPECT_EQ(CutStatusTexts(bar), QStringList()) << state.toStdString();
        EXPECT_EQ(FMain->size(), size) << state.toStdString();
    };

    const QString naam = QStringLiteral("EIG01 - Natte heide en blauwgrasland op lemig zand");
    for (bool maximised : {false, true}) {
        const QString size = maximised ? QStringLiteral("_maximaal") : QString();
        if (maximised)
            Maximise();
        const QSize window = FMain->size();
        press("btnNew");
        expectWhole(QStringLiteral("nieuw") + size, window);

        type(code, naam.section(QStringLiteral(" - "), 0, 0));
        type(name, naam.section(QStringLiteral(" - "), 1));
        choose(1, 1, QStringLiteral("11AA02"));
        choose(2, 1, QStringLiteral("6"));
        choose(1, 2, QStringLiteral("16AA01"));
        choose(2, 2, QStringLiteral("4"));
        choose(1, 3, QStringLiteral("11BA02"));
        choose(2, 3, QStringLiteral("3"));
        expectWhole(QStringLiteral("niet_opgeslagen") + size, window);

        press("btnSave");
        TRY_TRUE(types->findText(naam) >= 0);
        expectWhole(QStringLiteral("opgeslagen") + size, window);

        press("btnNew");
        ClickComboEntry(types, types->findText(naam));
        TRY_EQ(code->text(), naam.section(QStringLiteral(" - "), 0, 0));
        expectWhole(QStringLiteral("gekozen") + size, window);

        choose(2, 4, QStringLiteral("9"));
        MessageBox::clearRecord();
        press("btnSave"); // the weight without a community keeps the type from being saved
        EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Gegevens niet compleet\nrij 4: weegwaarde %1 zonder plantengemeenschap")
                                              .arg(grid->cell(2, 4)));
        expectWhole(QStringLiteral("onvolledig") + size, window);

        MessageBox::setNextAnswer(QMessageBox::Yes);
        press("btnDelete");
        TRY_TRUE(types->findText(naam) < 0);
        expectWhole(QStringLiteral("verwijderd") + size, window);

        QTest::mouseClick(Child<QToolButton>(bar, "btnOngedaanMaken"), Qt::LeftButton);
        TRY_TRUE(types->findText(naam) >= 0);
        expectWhole(QStringLiteral("teruggezet") + size, window);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        press("btnDelete");
        TRY_TRUE(types->findText(naam) < 0);
    }
    // Back from maximised, the message that had one line takes two again.
    FMain->resize(start);
    TRY_EQ(FMain->size(), start);
    expectWhole(QStringLiteral("verwijderd_terug"), start);
}
