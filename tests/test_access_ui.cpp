// The users' own Access data in the program, through real clicks: the pane
// of the status bar and the caption with sample and with imported data, the
// menu action for both kinds of file (and for files that are neither), going
// back to the sample data, and the question at the first start.
//
// No Access file with the program's schema can be made here, so for the
// successful imports the program's opener of Access files is given the sample
// database (or an own-data store) presented through the reader's interface;
// the failures come from real Access files.
#include "AccessData.h"
#include "MainWindowFixture.h"
#include "SqliteAccessSource.h"
#include "TestSupport.h"

#include "datamodules/AccessImport.h"
#include "datamodules/DbAccessmod.h"
#include "widgets/MessageBox.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>

#include <sqlite3.h>

namespace {

const QString kSample = QStringLiteral(KORVELIND_TEST_BIN_DIR "/VereistenKorvelind3.sqlite");

QString fixture(const QString &name)
{
    return sourcePath(QStringLiteral("tests/fixtures/jet/") + name);
}

// Opens "Programma" in the menu bar and clicks the item.
void ClickMenuItem(TformMain &main, const char *actionName)
{
    QMenuBar *bar = main.menuBar();
    QMenu *menu = main.findChild<QMenu *>(QStringLiteral("menuProgramma"));
    ASSERT_NE(menu, nullptr);
    QAction *action = main.findChild<QAction *>(QLatin1String(actionName));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << actionName;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    TRY_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    TRY_TRUE(!menu->isVisible());
}

QString Pane(TformMain &main)
{
    return main.findChild<QLabel *>(QStringLiteral("panelGegevens"))->text();
}

class AccessDataUi : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        // An own-data store as an Access file would hold it.
        FOwnSource = tempPath(QStringLiteral("eigen.sqlite"));
        ASSERT_TRUE(QFile::copy(binDir() + QStringLiteral("MijnDoeltypen.sqlite"), FOwnSource));
        QFile(FOwnSource).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        execSql(FOwnSource, QStringLiteral("INSERT INTO natuurdoeltypen VALUES ('Heide', '20AA01', 'Genisto', 7),"
                                        " ('Heide', '11BA01', 'Ericetum', 3), ('Duin', '14AA01', 'x', 2);"
                                        "INSERT INTO instellingen VALUES ('16AA01', 2, 1, 0, 2, -1);"));
        // Files whose name ends in .sqlite stand for Access files with that
        // content; the others are read as the Access files they are.
        TAccessData::SetOpener([](const QString &path, const QString &password) -> std::unique_ptr<AccessTableSource> {
            if (path.endsWith(QLatin1String(".sqlite")) || path.endsWith(QLatin1String("MijnDoeltypen.mdb"))) {
                QFile probe(path);
                if (probe.open(QIODevice::ReadOnly) && probe.read(6) == "SQLite")
                    return std::make_unique<SqliteAccessSource>(path);
            }
            return OpenAccessFile(path, password);
        });
    }
    void TearDown() override
    {
        TAccessData::SetOpener({});
        KorvelindTest::TearDown();
    }
    QStringList OwnTypes(TformMain &main)
    {
        return main.DB()->NatuurdoeltypenNamen();
    }
    QString FOwnSource;
};

} // namespace

TEST_F(AccessDataUi, StatusBarAndCaptionWithSampleAndImportedData)
{
    const QString caption = QStringLiteral("Korvelind terrestrisch ") + TformMain::FileVersion().left(5);
    auto main = ShowMainWindow(binDir());
    QLabel *pane = main->findChild<QLabel *>(QStringLiteral("panelGegevens"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(), QStringLiteral("Voorbeeldgegevens — geen vastgestelde vereisten"));
    EXPECT_EQ(main->windowTitle(), caption + QStringLiteral(" (voorbeeldgegevens)"));
    EXPECT_FALSE(main->findChild<QAction *>(QStringLiteral("actVoorbeeldgegevens"))->isEnabled());
    // After the progress pane, and a short message does not cover it.
    EXPECT_GT(pane->mapTo(main.get(), QPoint(0, 0)).x(), main->Progress()->mapTo(main.get(), QPoint(0, 0)).x());
    main->statusBar()->showMessage(QStringLiteral("Een korte melding"));
    EXPECT_TRUE(pane->isVisible());
    main->statusBar()->clearMessage();

    // The sample database, presented as an Access file, taken over through the menu.
    const QString source = tempPath(QStringLiteral("Vereisten.sqlite"));
    ASSERT_TRUE(QFile::copy(kSample, source));
    FileDialog::setNextOpenFileName(source);
    ClickMenuItem(*main, "actGegevensOvernemen");
    const QString today = QDate::currentDate().toString(QStringLiteral("d-M-yyyy"));
    TRY_EQ(pane->text(), QStringLiteral("Vereisten uit Vereisten.sqlite, overgenomen op %1").arg(today));
    EXPECT_EQ(main->windowTitle(), caption);
    EXPECT_TRUE(MessageBox::lastText().contains(QLatin1String("De vereisten zijn overgenomen uit Vereisten.sqlite")))
        << MessageBox::lastText().toStdString();
    EXPECT_EQ(main->DB()->RequirementsPath(), ImportedRequirementsPath());
    EXPECT_TRUE(main->DB()->MainOpen());
    EXPECT_EQ(main->Progress()->value(), 0);
    // The views read the imported database.
    QTest::mouseClick(GroupBarItemFor(*main, main->actFunctionsPlantengemeenschappen), Qt::LeftButton);
    TRY_TRUE(main->ActiveFrame() && main->ActiveFrame()->objectName() == QLatin1String("framePlantengemeenschappen"));

    // A new start uses it still, and so does korvelind-cli.
    main.reset();
    main = ShowMainWindow(binDir());
    EXPECT_EQ(Pane(*main), QStringLiteral("Vereisten uit Vereisten.sqlite, overgenomen op %1").arg(today));
    EXPECT_EQ(RequirementsInUse(), ImportedRequirementsPath());

    // Importing again asks first; "Nee" keeps the earlier import.
    const QString other = tempPath(QStringLiteral("Ander.sqlite"));
    ASSERT_TRUE(QFile::copy(kSample, other));
    FileDialog::setNextOpenFileName(other);
    MessageBox::setNextAnswer(QMessageBox::No);
    ClickMenuItem(*main, "actGegevensOvernemen");
    TRY_TRUE(MessageBox::lastText().contains(QLatin1String("Er zijn al vereisten overgenomen")));
    EXPECT_EQ(Pane(*main), QStringLiteral("Vereisten uit Vereisten.sqlite, overgenomen op %1").arg(today));

    // Back to the sample data.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    ClickMenuItem(*main, "actVoorbeeldgegevens");
    TRY_EQ(Pane(*main), QStringLiteral("Voorbeeldgegevens — geen vastgestelde vereisten"));
    EXPECT_EQ(main->windowTitle(), caption + QStringLiteral(" (voorbeeldgegevens)"));
    EXPECT_FALSE(QFileInfo::exists(ImportedRequirementsPath()));
    EXPECT_EQ(main->DB()->RequirementsPath(), binDir() + QStringLiteral("VereistenKorvelind3.sqlite"));
    EXPECT_TRUE(main->DB()->MainOpen());
}

TEST_F(AccessDataUi, MenuTakesOverAnOwnStoreAndRefusesOtherFiles)
{
    auto main = ShowMainWindow(binDir());
    TNDTPlantengemeenschapList mine;
    TNDTPlantengemeenschap *member = mine.Add();
    member->SyntaxonCode = QStringLiteral("09AA02");
    member->SyntaxonNaam = QStringLiteral("Eigen");
    member->Weegwaarde = 5;
    main->DB()->SaveAsMijnDoeltype(mine, QStringLiteral("Heide"));

    // The one name already there is asked about: "Nee" keeps it.
    FileDialog::setNextOpenFileName(FOwnSource);
    MessageBox::setNextAnswer(QMessageBox::No);
    ClickMenuItem(*main, "actGegevensOvernemen");
    TRY_TRUE(MessageBox::lastText().startsWith(QLatin1String("Overgenomen uit eigen.sqlite")));
    const QStringList texts = MessageBox::shownTexts();
    EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QLatin1String("Het eigen doeltype 'Heide' bestaat al")));
    EXPECT_TRUE(MessageBox::lastText().contains(QLatin1String("Niet overgenomen doeltypen (die naam bestaat al): Heide")))
        << MessageBox::lastText().toStdString();
    EXPECT_EQ(OwnTypes(*main), (QStringList{"Duin", "Heide"}));
    TNDTPlantengemeenschapList heide;
    main->DB()->GetMijnDoeltype(heide, QStringLiteral("Heide"));
    ASSERT_EQ(heide.Count(), 1);
    // The requirements in use stay the sample data.
    EXPECT_EQ(Pane(*main), QStringLiteral("Voorbeeldgegevens — geen vastgestelde vereisten"));

    // Real Access files: one that is neither kind, one with a password other than the setting.
    FileDialog::setNextOpenFileName(fixture(QStringLiteral("jet4-2000-types.mdb")));
    ClickMenuItem(*main, "actGegevensOvernemen");
    TRY_TRUE(MessageBox::lastText().contains(QLatin1String("is geen vereistendatabase en geen bestand met eigen gegevens")));
    FileDialog::setNextOpenFileName(fixture(QStringLiteral("jet4-2003-password.mdb")));
    ClickMenuItem(*main, "actGegevensOvernemen");
    TRY_TRUE(MessageBox::lastText().contains(QLatin1String("wachtwoord")));
    FileDialog::setNextOpenFileName(QString()); // Cancel
    const int shown = MessageBox::shownTexts().size();
    ClickMenuItem(*main, "actGegevensOvernemen");
    EXPECT_EQ(MessageBox::shownTexts().size(), shown);
    EXPECT_FALSE(QFileInfo::exists(ImportedRequirementsPath()));
}

TEST_F(AccessDataUi, FirstStartOffersTheAccessStoreOnce)
{
    const QString folder = documentsPath() + QStringLiteral("/Korvelind/");
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(FOwnSource, folder + QStringLiteral("MijnDoeltypen.mdb")));

    // "Nee": the empty store, as without the Access file.
    MessageBox::setNextAnswer(QMessageBox::No);
    {
        auto main = ShowMainWindow(binDir());
        ASSERT_GE(MessageBox::shownTexts().size(), 1);
        EXPECT_TRUE(MessageBox::shownTexts().first().contains(QLatin1String("MijnDoeltypen.mdb")));
        EXPECT_TRUE(main->DB()->OwnOpen());
        EXPECT_TRUE(OwnTypes(*main).isEmpty());
    }
    // It does not ask again.
    MessageBox::clearRecord();
    {
        auto main = ShowMainWindow(binDir());
        EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::shownTexts().join(QLatin1Char('|')).toStdString();
    }

    // "Ja" at a first start: the store is made and filled, with a summary.
    QFile::remove(folder + QStringLiteral("MijnDoeltypen.sqlite"));
    MessageBox::clearRecord();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    {
        auto main = ShowMainWindow(binDir());
        EXPECT_EQ(OwnTypes(*main), (QStringList{"Duin", "Heide"}));
        EXPECT_TRUE(MessageBox::lastText().contains(QLatin1String("2 eigen doeltypen met 3 plantengemeenschappen")))
            << MessageBox::lastText().toStdString();
        int t = 0, l = 0, o = 0, k = 0, s = 0;
        EXPECT_TRUE(main->DB()->GetInstellingen(QStringLiteral("16AA01"), t, l, o, k, s));
        EXPECT_EQ(t, 2);
        EXPECT_EQ(k, 2); // kwel, the last of the three choices
    }

    // A real Access file that is no own store: "Ja" gives the message, the store stays empty.
    QFile::remove(folder + QStringLiteral("MijnDoeltypen.sqlite"));
    QFile::remove(folder + QStringLiteral("MijnDoeltypen.mdb"));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("jet4-2000-no-password.mdb")), folder + QStringLiteral("MijnDoeltypen.mdb")));
    MessageBox::clearRecord();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    {
        auto main = ShowMainWindow(binDir());
        EXPECT_TRUE(MessageBox::lastText().contains(QLatin1String("mist de tabel natuurdoeltypen")))
            << MessageBox::lastText().toStdString();
        EXPECT_TRUE(main->DB()->OwnOpen());
        EXPECT_TRUE(OwnTypes(*main).isEmpty());
    }
}
