// The main window: preferences, navigation and the view host.

#include "TestSupport.h"

#include "Frames/AchtergrondInformatieFrame.h"
#include "Frames/GrondwaterkarakteristiekenFrame.h"
#include "Frames/Natuurdoeltypen2001Frame.h"
#include "Frames/NatuurdoeltypenSamenstellenFrame.h"
#include "Frames/PlantengemeenschappenFrame.h"
#include "MainForm.h"
#include "datamodules/DbAccessmod.h"
#include "widgets/GroupBar.h"

#include "common/Errors.h"
#include "widgets/ErrorReporter.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QTest>
#include <QToolButton>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>

namespace {

// Fixture for the tests that need a whole main window. make() builds one for a test, while
// storeNaming() and checked() reach the naming preference from its two sides: the stored setting
// and the checks in the menu. A preference has to be stored before make() is called if the new
// window is to start with it.
class MainWindow : public KorvelindTest
{
protected:
    // The splash screen and the update check are switched off, and binDir() stands in as the
    // application path. The caller owns the window, so a test can destroy it early with reset()
    // and look at what goes with it.
    std::unique_ptr<TformMain> make()
    {
        MainOptions options;
        options.showSplash = false;
        options.checkForUpdate = false;
        options.applicationPath = binDir();
        return std::make_unique<TformMain>(options);
    }

    // QSettings objects on the same location share their data within a process, so a value written
    // through this temporary object is seen at once by the window built afterwards.
    void storeNaming(const QVariant &value)
    {
        QSettings("Dunsmar", "Korvelind 3").setValue("Naamgeving/Wetenschappelijk", value);
    }

    // The name must be the object name of an action below the window, because the result of
    // findChild is used directly.
    static bool checked(TformMain &w, const char *name)
    {
        return w.findChild<QAction *>(name)->isChecked();
    }
};

} // namespace

TEST_F(MainWindow, NamingPreference)
{
    struct Case { QVariant stored; TNaamGeving expected; };
    // An invalid QVariant means that nothing is stored. The rows fix the reading rule: 1 gives
    // scientific names, another number such as 2 or -1 gives Dutch ones, and text that is no
    // number, such as "ja", falls back to scientific, just as a missing value does.
    const Case cases[] = {
        {QVariant(), ngWetenschappelijk}, {"1", ngWetenschappelijk}, {"0", ngNederlands},
        {"2", ngNederlands}, {"-1", ngNederlands}, {"ja", ngWetenschappelijk}, {"", ngWetenschappelijk},
    };
    for (const auto &c : cases) {
        // Clearing first keeps a value from an earlier case out of this one; without it the case
        // that stores nothing would not test the default.
        QSettings("Dunsmar", "Korvelind 3").clear();
        if (c.stored.isValid())
            storeNaming(c.stored);
        auto w = make();
        EXPECT_EQ(w->NaamGeving(), c.expected) << c.stored.toString().toStdString();
        EXPECT_EQ(checked(*w, "menuNamenWetenschappelijk"), c.expected == ngWetenschappelijk);
        EXPECT_EQ(checked(*w, "menuNamenNederlands"), c.expected == ngNederlands);
    }
}

TEST_F(MainWindow, MenuWritesThePreference)
{
    auto w = make();
    // Dutch goes first because an unset preference already gives scientific names; starting with
    // the scientific entry could pass without anything having changed.
    w->findChild<QAction *>("menuNamenNederlands")->trigger();
    EXPECT_EQ(QSettings("Dunsmar", "Korvelind 3").value("Naamgeving/Wetenschappelijk").toString(), "0");
    EXPECT_EQ(w->NaamGeving(), ngNederlands);
    EXPECT_TRUE(checked(*w, "menuNamenNederlands"));
    EXPECT_FALSE(checked(*w, "menuNamenWetenschappelijk"));
    w->findChild<QAction *>("menuNamenWetenschappelijk")->trigger();
    EXPECT_EQ(QSettings("Dunsmar", "Korvelind 3").value("Naamgeving/Wetenschappelijk").toString(), "1");
    EXPECT_EQ(w->NaamGeving(), ngWetenschappelijk);
}

TEST_F(MainWindow, ReadAndWriteSetting)
{
    // A key that was not written gives back the default passed in, here 7.
    EXPECT_EQ(TformMain::ReadSetting("Nergens", "Iets", 7), 7);
    TformMain::WriteSetting("Sectie", "Waarde", 42);
    EXPECT_EQ(QSettings("Dunsmar", "Korvelind 3").value("Sectie/Waarde").toString(), "42");
    EXPECT_EQ(TformMain::ReadSetting("Sectie", "Waarde", 7), 42);
    // The stored text has to be a number as a whole: "12abc" gives the default 7, not the leading
    // 12.
    QSettings("Dunsmar", "Korvelind 3").setValue("Sectie/Waarde", "12abc");
    EXPECT_EQ(TformMain::ReadSetting("Sectie", "Waarde", 7), 7);
}

TEST_F(MainWindow, PlacementSurvivesARestart)
{
    {
        // The inner scope destroys the first window before the second is made, so the size can
        // reach the second one through stored settings alone.
        auto w = make();
        w->show();
        w->setGeometry(120, 80, 900, 640);
        w->close();
    }
    auto w = make();
    w->show();
    // Only the size is compared; the position 120, 80 set above is not checked.
    EXPECT_EQ(w->size(), QSize(900, 640));
}

TEST(FirstStart, TheWindowTakesTheViewsSizeWithinTheScreen)
{
    const struct
    {
        // The view size plus the chrome is limited to the available size, width and height apart.
        // The wish is 217 + 7 + 1024 = 1248 by 676 + 50 = 726: on 1280 x 700 the width still fits
        // and the height is cut to 700, on 800 x 560 both are cut.
        QSize available, chrome, expected;
    } cases[] = {
        {{1920, 1040}, {0, 50}, {217 + 7 + 1024, 676 + 50}}, // room enough: the views' design size
        {{1280, 700}, {0, 50}, {1248, 700}},                // a low screen: its height
        {{800, 560}, {0, 50}, {800, 560}},                  // a small screen: all of it
    };
    for (const auto &c : cases)
        EXPECT_EQ(TformMain::FirstStartSize(c.available, c.chrome), c.expected);
}

TEST_F(MainWindow, CaptionNavigationAndState)
{
    auto w = make();
    // The bundled database holds sample data, and the caption says so.
    EXPECT_EQ(w->windowTitle(), "Korvelind terrestrisch " + TformMain::FileVersion().left(5) + " (voorbeeldgegevens)");
    EXPECT_EQ(w->ApplicationPath(), binDir());
    ASSERT_NE(w->DB(), nullptr);
    EXPECT_TRUE(w->DB()->MainOpen());
    EXPECT_TRUE(w->DB()->OwnOpen());
    EXPECT_EQ(w->Subdoeltypen(), sdInclusief);
    EXPECT_EQ(w->FormatSettings().decimalPoint(), ".");
    // The number must come out with a point and without a thousands separator.
    EXPECT_EQ(w->FormatSettings().toString(1234.5), "1234.5");
    EXPECT_EQ(w->Progress()->width(), 202);
    EXPECT_EQ(w->Progress()->value(), 0);
    EXPECT_EQ(w->findChild<QLabel *>("RzVersionInfoStatus1")->text(), TformMain::LegalNotice());
    // The window has not been shown, so isVisible() would be false for any child; isVisibleTo()
    // tells whether the panel would appear along with the window.
    EXPECT_FALSE(w->findChild<QWidget *>("panelUpdate")->isVisibleTo(w.get()));

    const QList<GroupBarItem *> items = w->grpFunctions()->items();
    const QStringList captions{"Indelingen", "Plantengemeenschappen", "Natuurdoeltypen 2001", "Natuurdoeltypen 1995",
                               "Habitattypen Natura 2000", "Beheertypen", "Eigen doeltypen",
                               "Doeltypen samenstellen", "Grondwaterkarakteristieken bodemeenheden",
                               "Achtergrondinformatie", "Verantwoording"};
    // Parallel to the captions: the six items after "Indelingen" are indented below it, the last
    // four stand at the top level again.
    const int indents[] = {0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    // A different count stops the test here, because the loop uses the same index for captions and
    // indents.
    ASSERT_EQ(items.size(), captions.size());
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->caption(), captions[i]) << i;
        EXPECT_EQ(items[i]->indent(), indents[i]) << i;
        EXPECT_FALSE(items[i]->isSelected());
    }
    // "Indelingen" is a heading without an action of its own.
    EXPECT_EQ(items[0]->action(), nullptr);

    struct Act { const char *name; const char *caption; };
    // Names and captions are compared letter for letter, so spellings such as "actCLose" and
    // "natuuurdoeltypen" must stay equal to those in the window.
    const Act actions[] = {{"actCLose", "Programma sluiten"},
                           {"actEigenNatuuurdoeltypen", "Eigen natuuurdoeltypen"},
                           {"actNatuurdoeltypenSamenstellen", "Natuurdoeltypen samenstellen"},
                           {"actHandleiding", "Handleiding"}};
    for (const auto &a : actions) {
        auto *action = w->findChild<QAction *>(a.name);
        ASSERT_NE(action, nullptr) << a.name;
        EXPECT_EQ(action->text(), a.caption);
        EXPECT_FALSE(action->icon().isNull()) << a.name;
    }
}

TEST_F(MainWindow, ShowFrameReplacesTheActiveView)
{
    auto w = make();
    // The label has no parent and is never deleted here: ShowFrame takes it over. The QPointer
    // becomes null when the label is destroyed, which is how the test sees the end of a view.
    QPointer<QWidget> first = new QLabel("eerste");
    w->ShowFrame(first);
    EXPECT_EQ(w->ActiveFrame(), first.data());
    EXPECT_TRUE(first->isVisibleTo(w.get()));
    QPointer<QWidget> second = new QLabel("tweede");
    w->ShowFrame(second);
    EXPECT_TRUE(first.isNull()) << "the previous view is destroyed";
    EXPECT_EQ(w->ActiveFrame(), second.data());
    w.reset();
    EXPECT_TRUE(second.isNull()) << "closing the window destroys the active view";
}

namespace {

// A view that fails when it is first shown.
class FailsWhenShown : public QLabel
{
public:
    FailsWhenShown() : QLabel(QStringLiteral("faalt")) {}

protected:
    void showEvent(QShowEvent *) override { throw EDatabaseError(QStringLiteral("Databasefout: tonen mislukt")); }
};

QString readLog()
{
    // A log that cannot be opened reads as empty text, so a check for a message in it then fails
    // instead of passing unnoticed.
    QFile log(ErrorReporter::logPath());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

TEST_F(MainWindow, AViewThatFailsIsReportedAndLoggedAndTheWindowKeepsOneView)
{
    auto w = make();
    // The window must really be on screen, otherwise the failing view further on would get no show
    // event and isVisible() would be false.
    w->show();
    QPointer<QWidget> first = new QLabel("eerste");
    w->ShowFrame(first);
    auto *content = w->findChild<QWidget *>(QStringLiteral("panelContent"));
    ASSERT_NE(content, nullptr);

    // A view whose constructor fails: the view shown stays as it was.
    MessageBox::clearRecord();
    QPointer<QWidget> half;
    // ShowView gets a function that makes the view, so an error during the making can be caught
    // before the current view is given up. The unique_ptr destroys the half-built label as the
    // exception leaves the lambda.
    w->ShowView([&]() -> QWidget * {
        auto part = std::make_unique<QLabel>("half gebouwd");
        half = part.get();
        throw EDatabaseError(QStringLiteral("De tabel 'proef' ontbreekt in de vereistendatabase"));
    });
    EXPECT_TRUE(half.isNull());
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(w->ActiveFrame(), first.data());
    EXPECT_EQ(first->parentWidget(), content);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(content->layout()->count(), 1);
    // Comparing the whole list also proves that the error was reported once.
    EXPECT_EQ(MessageBox::shownTexts(), QStringList{"De tabel 'proef' ontbreekt in de vereistendatabase"});
    EXPECT_TRUE(readLog().contains("De tabel 'proef' ontbreekt in de vereistendatabase")) << readLog().toStdString();

    // A view that fails when shown: reported and logged; it is the one view
    // in the panel, the previous one gone.
    MessageBox::clearRecord();
    QPointer<QWidget> failing = new FailsWhenShown;
    w->ShowFrame(failing);
    EXPECT_EQ(MessageBox::shownTexts(), QStringList{"Databasefout: tonen mislukt"});
    EXPECT_TRUE(readLog().contains("Databasefout: tonen mislukt")) << readLog().toStdString();
    // Unlike a failure while the view is being made, this one comes after the switch: the old view
    // is already gone and the failing one stays active.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(w->ActiveFrame(), failing.data());
    EXPECT_EQ(content->layout()->count(), 1);
}

TEST_F(MainWindow, AViewMadeWithoutADataModuleSaysSoInOneMessage)
{
    const TViewContext none; // no data module
    const std::function<QWidget *()> views[] = {
        [&] { return new TframePlantengemeenschappen(nullptr, none); },
        [&] { return new TframeNatuurdoeltypen2001(nullptr, none); },
        [&] { return new TframeNatuurdoeltypenSamenstellen(nullptr, none); },
        [&] { return new TframeGrondwaterkarakteristieken(nullptr, none); },
        [&] { return new TframeAchtergromdInformatie(nullptr, none); },
    };
    for (std::size_t i = 0; i < std::size(views); ++i) {
        try {
            // The constructor is expected to throw, so delete is not reached; should a view be
            // made after all, it is freed and the next line records the failure with its index.
            delete views[i]();
            ADD_FAILURE() << "view " << i << " was made without a data module";
        } catch (const EAssertionFailed &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Er is geen gegevensmodule ("))) << i << ": "
                                                                                                << e.message().toStdString();
        }
    }
}

TEST_F(MainWindow, OptionsFromArguments)
{
    const MainOptions none = MainOptions::fromArguments({"korvelind"});
    EXPECT_TRUE(none.showSplash && none.checkForUpdate);
    const MainOptions test = MainOptions::fromArguments({"korvelind", "--test"});
    // Both options must be off: "--test" covers the splash screen and the update check,
    // "--no-splash" the splash screen alone.
    EXPECT_FALSE(test.showSplash || test.checkForUpdate);
    const MainOptions noSplash = MainOptions::fromArguments({"korvelind", "--no-splash"});
    EXPECT_FALSE(noSplash.showSplash);
    EXPECT_TRUE(noSplash.checkForUpdate);
}

TEST_F(MainWindow, StartsWithoutItsDatabaseAndSaysWhy)
{
    // The options are filled in by hand because make() would point to the folder that does hold
    // the database.
    MainOptions options;
    options.showSplash = false;
    options.checkForUpdate = false;
    options.applicationPath = tempPath("leeg");
    TformMain w(options);
    ASSERT_NE(w.DB(), nullptr);
    EXPECT_FALSE(w.DB()->MainOpen());
    EXPECT_FALSE(w.DB()->OwnOpen());
    ASSERT_FALSE(MessageBox::shownTexts().isEmpty());
    EXPECT_TRUE(MessageBox::shownTexts().first().startsWith("De vereistendatabase is niet gevonden"));
    // The user's documents folder is untouched.
    EXPECT_FALSE(QFile::exists(documentsPath() + "/Korvelind/MijnDoeltypen.sqlite"));
}

TEST_F(MainWindow, AnErrorInAnEventHandlerIsReported)
{
    auto w = make();
    QAction failing("faalt");
    QObject::connect(&failing, &QAction::triggered, [] { throw EDatabaseError("Databasefout: proef"); });
    auto *button = new QToolButton(w.get());
    button->setDefaultAction(&failing);
    button->show();
    // A simulated click sends the exception through Qt's event delivery, which is the path under
    // test; calling trigger() directly would bypass it.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(MessageBox::lastText(), "Databasefout: proef");
}

TEST_F(MainWindow, NavigationBuildsAnewAndTheNamingWalkFollowsTheSelection)
{
    auto w = make();
    QPointer<QWidget> justification = w->ActiveFrame();
    ASSERT_FALSE(justification.isNull()) << "the justification is the first view";

    // With no group item selected, a change of naming only changes the menu checks.
    w->findChild<QAction *>("menuNamenNederlands")->trigger();
    EXPECT_EQ(w->ActiveFrame(), justification.data());
    EXPECT_TRUE(checked(*w, "menuNamenNederlands"));

    // Choosing an item twice builds its view twice; the first instance is destroyed.
    GroupBarItem *plants = w->grpFunctions()->items().at(1);
    // Confirms that index 1 is the plant communities item before the clicks below rely on it.
    ASSERT_EQ(plants->action()->objectName(), "actFunctionsPlantengemeenschappen");
    plants->click();
    QPointer<QWidget> first = w->ActiveFrame();
    EXPECT_TRUE(justification.isNull());
    EXPECT_TRUE(plants->isSelected());
    plants->click();
    // Clicking the item that is already selected still replaces its view.
    EXPECT_TRUE(first.isNull());
    QPointer<QWidget> second = w->ActiveFrame();
    ASSERT_FALSE(second.isNull());

    // With the item selected, the naming walk builds that view anew.
    w->findChild<QAction *>("menuNamenWetenschappelijk")->trigger();
    EXPECT_TRUE(second.isNull());
    EXPECT_NE(w->ActiveFrame(), nullptr);
    EXPECT_EQ(w->NaamGeving(), ngWetenschappelijk);

    // A view opened from the menu does not select a group item.
    w->actGrondwaterKarakteristieken->trigger();
    EXPECT_TRUE(plants->isSelected()) << "the group bar keeps showing its own choice";
}

TEST_F(MainWindow, HintsStayFiveSeconds)
{
    auto w = make();
    auto *button = new QToolButton(w.get());
    button->setToolTip("uitleg");
    w->show();
    button->show();
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    // Sending the help event directly avoids waiting for the hover delay.
    QApplication::sendEvent(button, &help);
    // The test sets no duration and Qt's default is -1, so the 5000 milliseconds come from the
    // program.
    EXPECT_EQ(button->toolTipDuration(), 5000);
}
