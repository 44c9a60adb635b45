// The target-type views on the real widgets (offscreen), driven as a user
// drives them: the type list, the members grid with its weight editor, the
// qualitative overview per factor, the pages, the five variants, the naming
// preference, the settings, "Toevoegen" and the export.

#include "PlantsFixture.h"
#include "TestSupport.h"

#include "Frames/BeheertypenFrame.h"
#include "Frames/EigenTypenFrame.h"
#include "Frames/HabitattypenFrame.h"
#include "Frames/Natuurdoeltypen1995Frame.h"
#include "Frames/Natuurdoeltypen2001Frame.h"
#include "MainForm.h"
#include "common/TypenFunctions.h"
#include "datamodules/DbAccessmod.h"
#include "widgets/GroupBar.h"
#include "widgets/MessageBox.h"
#include "widgets/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

template <class T>
T *Child(QWidget *parent, const char *name)
{
    T *child = parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
    EXPECT_NE(child, nullptr) << name;
    return child;
}

QStringList Column(const StringGrid *grid, int col, int from = 1)
{
    QStringList texts;
    for (int row = from; row < grid->rowCount(); ++row)
        texts << grid->cell(col, row);
    return texts;
}

} // namespace

class TypenView : public KorvelindTest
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
        FMain->resize(1280, 860);
        FMain->show();
        ASSERT_TRUE(FMain->DB()->MainOpen());
        ASSERT_TRUE(FMain->DB()->OwnOpen());
    }
    void TearDown() override
    {
        FMain.reset();
        KorvelindTest::TearDown();
    }

    // Opens a view through its navigation action.
    TframeTypenBasis *Open(QAction *action)
    {
        action->trigger();
        auto *frame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
        EXPECT_NE(frame, nullptr) << action->objectName().toStdString();
        return frame;
    }
    TframeTypenBasis *Open2001() { return Open(FMain->actNatuurdoeltypen2001); }

    // Chooses a type by its code as the user does: the list opened, the
    // entry clicked.
    void Choose(TframeTypenBasis *frame, const QString &code)
    {
        auto *box = Child<QComboBox>(frame, "cmxItems");
        const int index = box->findData(code);
        ASSERT_GE(index, 0) << code.toStdString();
        box->showPopup();
        QAbstractItemView *view = box->view();
        const QModelIndex item = view->model()->index(index, 0);
        view->scrollTo(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
        TRY_EQ(box->currentIndex(), index);
    }

    StringGrid *Leden(TframeTypenBasis *frame) { return Child<StringGrid>(frame, "GridPlantengemeenschappen"); }
    StringGrid *Overzicht(TframeTypenBasis *frame) { return Child<StringGrid>(frame, "GridOverzicht"); }

    std::unique_ptr<TformMain> FMain;
};

TEST_F(TypenView, The2001ListAndTheMembersOfAType)
{
    TframeTypenBasis *frame = Open2001();
    ASSERT_NE(frame, nullptr);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    EXPECT_EQ(items->currentText(), "3.23 - Veenmosrietland en moerasheide");
    EXPECT_GE(items->findData(QStringLiteral("3.23a")), 0); // a sub-type
    for (int i = 0; i < items->count(); ++i)
        EXPECT_GT(items->itemData(i).toString().size(), 1);
    EXPECT_EQ(Child<QLabel>(frame, "lblItem")->text(), "Natuurdoeltype 2001");

    // 3.23 lists 09AA02 twice: once, with its heaviest weight, members by weight then code.
    StringGrid *leden = Leden(frame);
    EXPECT_EQ(leden->rowTexts(0), (QStringList{"legenda", "code", "plantengemeenschap", "weegwaarde"}));
    EXPECT_EQ(Column(leden, 1), (QStringList{"09AA02", "11BA02", "09AA01"}));
    EXPECT_EQ(Column(leden, 3), (QStringList{"5", "3", "2"}));
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(leden->cell(0, row), QString::number(LegendaKleur(row - 1)));
        EXPECT_EQ(leden->cellColor(0, row), toQColor(LegendaKleur(row - 1)));
    }
    EXPECT_EQ(frame->Syntaxa(), (QStringList{"09AA02", "11BA02", "09AA01"}));
}

TEST_F(TypenView, ScreenshotsOfTheQualitativePages)
{
    const QString folder = qEnvironmentVariable("KORVELIND_SCREENSHOT_DIR", binDir() + QStringLiteral("../screenshots"));
    QDir().mkpath(folder);
    const struct
    {
        QAction *action;
        const char *name;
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
        StringGrid *leden = Leden(frame);
        if (!leden->cell(1, 1).isEmpty()) {
            const QRect cell = leden->visualRect(leden->model()->index(1, 3));
            QTest::mouseClick(leden->viewport(), Qt::LeftButton, {}, cell.center());
        }
        QTest::qWait(150);
        const QString file = folder + QLatin1Char('/') + QLatin1String(view.name);
        EXPECT_TRUE(FMain->grab().save(file + QStringLiteral(".png")));
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(file + QStringLiteral("_scherm.png")));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}
