// The screens as a user sees them, on the sample database: the window keeps
// its size and the navigation its width whatever view opens, the overview's
// headings stand over their own columns on every factor tab, the grids use
// the width they get, the chosen row is marked, the keyboard moves as in any
// form, and Qt's own texts are Dutch.
//
// With KORVELIND_SCREENSHOT_DIR set, every view is also saved as a picture at
// the default size and maximised (each tab of the overview among them).

#include "PlantsFixture.h"
#include "TestSupport.h"

#include "Frames/PlantengemeenschappenFrame.h"
#include "MainForm.h"
#include "common/KorvelindFunctions.h"
#include "datamodules/DbAccessmod.h"
#include "widgets/FilterComboBox.h"
#include "widgets/GroupBar.h"
#include "widgets/MessageBox.h"
#include "widgets/StringGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <memory>

namespace {

// The size of a window's client area as the program starts it.
const QSize DefaultClient(769, 527);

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

    template <class T>
    T *Child(QObject *parent, const char *name)
    {
        T *child = parent->findChild<T *>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    void Save(const QString &name)
    {
        if (FFolder.isEmpty())
            return;
        QTest::qWait(80);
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
        QTest::qWait(50);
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
    EXPECT_EQ(FMain->centralWidget()->width(), DefaultClient.width());

    // Every item whose view this build has, at the default size and maximised.
    for (GroupBarGroup *group : FMain->groupBar()->groups())
        for (GroupBarItem *item : group->items()) {
            if (!item->action() || !item->isEnabled() || item->caption() == QLatin1String("Handleiding"))
                continue;
            SCOPED_TRACE(item->caption().toStdString());
            QTest::mouseClick(item, Qt::LeftButton);
            QTest::qWait(600); // the first fills run from their timers
            EXPECT_EQ(FMain->size(), start);
            EXPECT_EQ(splitter->sizes().value(0), 217);
            const QString name = item->caption().toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
            Save(name);
            Maximise();
            EXPECT_EQ(splitter->sizes().value(0), 217);
            Save(name + QStringLiteral("_maximaal"));
            FMain->resize(start);
            QTest::qWait(50);
            EXPECT_EQ(FMain->size(), start);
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
QStringList CaptionsAboveColumns(StringGrid *grid)
{
    QTableView *header = grid;
    for (QTableView *pane : grid->findChildren<QTableView *>())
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
    QStringList captions;
    for (int k = 0; k < AantalKlassen(factor); ++k)
        captions << ParameterKoppen.at(std::size_t(factor))[std::size_t(k)];
    return captions;
}

} // namespace

TEST_F(Screens, EveryFactorTabShowsItsOwnHeadingsAfterTheOthersAtEverySize)
{
    TframePlantengemeenschappen *frame = OpenPlants();
    ASSERT_TRUE(frame);
    auto *tabs = Child<QTabBar>(frame, "TabControlParameters");
    auto *grid = Child<StringGrid>(frame, "GridOverzicht");
    const QSize start = FMain->size();
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximaal" : "standaard");
        if (maximised)
            Maximise();
        // Forwards and back again, so every tab follows every other kind of header.
        for (int tab : {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 2, 4, 0}) {
            SCOPED_TRACE(tab);
            // A tab scrolled out of the bar is brought into view first, as a user would.
            while (!tabs->rect().contains(tabs->tabRect(tab)) && tabs->tabRect(tab).right() > tabs->width())
                QTest::mouseClick(tabs->findChildren<QToolButton *>().value(1), Qt::LeftButton);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            TRY_EQ(tabs->currentIndex(), tab);
            QTest::qWait(10);
            EXPECT_EQ(CaptionsAboveColumns(grid), ExpectedCaptions(tab));
            Save(QStringLiteral("overzicht_%1%2").arg(tab).arg(maximised ? QStringLiteral("_maximaal") : QString()));
        }
    }
    FMain->resize(start);
}

TEST_F(Screens, ClassColumnsAndDetailGridsFollowTheWindowsWidth)
{
    TframePlantengemeenschappen *frame = OpenPlants();
    ASSERT_TRUE(frame);
    auto *grid = Child<StringGrid>(frame, "GridOverzicht");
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

    // Restored: narrow again, and a cut caption shows whole as its tooltip.
    FMain->resize(FMain->minimumSizeHint().expandedTo(QSize(769, 560)));
    TRY_TRUE(vocht->colWidth(2) < wide);
    EXPECT_EQ(vocht->colWidth(2), (vocht->width() - 20) / AantalKlassen(2));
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
