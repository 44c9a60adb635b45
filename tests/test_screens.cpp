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
