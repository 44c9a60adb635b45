// korvelind-cli end to end: the built program run as a script would run it,
// its output compared with what the view shows and writes.

#include "PlantsFixture.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"

#include "Frames/PlantengemeenschappenFrame.h"
#include "MainForm.h"
#include "common/Curves.h"
#include "datamodules/DbAccessmod.h"
#include "widgets/Chart.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>

#include <memory>

namespace {

using Result = ProgramResult;

} // namespace

// Runs korvelind-cli as a child process on a program folder made anew for each test, and checks
// its status, output and files. The expected values are written in the tests or come from the
// view, opened in this process on the same databases. SetUp makes the folder, Run gives the child
// its settings and documents folders, and Read turns an exported file into JSON so that two
// exports can be compared by content. Order matters where OpenView is given a store: it copies the
// store into the documents folder, and a later run without --own-data reads it there.
class Cli : public KorvelindTest
{
protected:
    // The base goes first, then the program folder is made under the test's temporary path. The
    // file name is joined to FFolder without a separator, so MakeProgramFolder has to return a
    // path that ends in a slash.
    void SetUp() override
    {
        KorvelindTest::SetUp();
        FFolder = plantsfixture::MakeProgramFolder(tempPath(QStringLiteral("program")));
        FDatabase = FFolder + QStringLiteral("VereistenKorvelind3.sqlite");
    }
    void TearDown() override
    {
        // The window goes before the base clears up what it set up. In tests that never open the
        // view the pointer is empty and the reset does nothing.
        FMain.reset();
        KorvelindTest::TearDown();
    }

    // The child starts from this process's environment, so search paths and the like stay as they
    // are. The settings and documents folders are then pointed at the test's own, which keeps the
    // result independent of the user who runs the tests.
    Result Run(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsPath());
        env.insert(QStringLiteral("KORVELIND_DOCUMENTS_DIR"), documentsPath());
        // Without the removal a platform set for the test process would be inherited, and the
        // program's own choice would go untested.
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program chooses offscreen itself
        return runCli(arguments, env);
    }
    // A parse error is reported with both output streams but does not stop the test. The object
    // returned is then empty, so the lookups that follow give default values and fail on their own
    // checks.
    QJsonObject Json(const Result &result)
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(result.out.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString() << result.err.toStdString();
        return doc.object();
    }
    // What Debian's readers read in a file: a dBase file's field names and
    // records, or per sheet of a workbook the values of its rows.
    QJsonValue Read(const QString &file)
    {
        // The file name decides which reader is used. The field names go in as an array because a
        // QJsonObject sorts its keys: from the records alone a change in column order would not
        // show when two exports are compared.
        if (file.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) {
            const QJsonObject dbf = readBack(file, {QStringLiteral("--encoding"), QStringLiteral("cp1252")});
            return QJsonObject{{QStringLiteral("fields"), QJsonArray::fromStringList(dbfFieldNames(dbf))},
                               {QStringLiteral("records"), dbf.value(QStringLiteral("records"))}};
        }
        return sheetValues(readBack(file));
    }
    // The own-data store with settings for 16AA01 (soil 2, station 1, seepage 2, flooding 1).
    QString OwnStore(const QString &name = QStringLiteral("eigen.sqlite"))
    {
        const QString file = tempPath(name);
        EXPECT_TRUE(QFile::copy(FFolder + QStringLiteral("MijnDoeltypen.sqlite"), file));
        // QFile::copy takes over the permissions of its source, so a read-only database would give
        // a read-only copy and the INSERT below would fail.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        {
            // The handle and the query live in a block of their own because removeDatabase must
            // run after both are gone; Qt otherwise warns that the connection is still in use. The
            // tests below repeat this pattern.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("eigen-fixture"));
            db.setDatabaseName(file);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            // The stored choices are positions counted from 0, and the export writes them counted
            // from 1: seepage 2 becomes KWELAFH 3 and flooding 1 becomes OVERSTRAFH 2.
            EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO instellingen VALUES ('16AA01', 2, 1, 1, 2, 1)")));
        }
        // Frees the connection name, so that a test can call OwnStore more than once.
        QSqlDatabase::removeDatabase(QStringLiteral("eigen-fixture"));
        return file;
    }
    // The view on the same databases, in this process.
    TframePlantengemeenschappen *OpenView(const QString &ownStore = {})
    {
        // The store has to be in place before the main window is shown. QFile::copy does not
        // overwrite, so a second call in one test would leave the first store there. Without an
        // argument nothing is copied.
        if (!ownStore.isEmpty()) {
            QDir().mkpath(documentsPath() + QStringLiteral("/Korvelind"));
            QFile::copy(ownStore, documentsPath() + QStringLiteral("/Korvelind/MijnDoeltypen.sqlite"));
        }
        FMain = ShowMainWindow(FFolder, QSize(1200, 800));
        FMain->ShowPlantengemeenschappen();
        // The cast gives null when the active frame is of another type, and callers assert on the
        // result before they use it.
        auto *frame = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
        // The timer handler is called directly, so the test need not run an event loop until a
        // timer fires.
        if (frame)
            frame->TimerTimer();
        return frame;
    }

    // Ends in a slash, since file names are appended to it as they are.
    QString FFolder;
    // The requirements database. Tests that need other contents change a copy and leave this one
    // as it is.
    QString FDatabase;
    // Owns the window from which OpenView takes its frame, so a frame pointer must not be used
    // after this is reset or replaced.
    std::unique_ptr<TformMain> FMain;
};

// Help that was asked for counts as a result: status 0, text on standard output and nothing on
// standard error. The next test holds the reverse for wrong arguments.
TEST_F(Cli, HelpGoesToStandardOutput)
{
    const Result r = Run({QStringLiteral("--help")});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Gebruik:")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("export plantengemeenschappen --format dbf|xls|xlsx")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("curves CODE")));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST_F(Cli, BadArgumentsGiveAMessageAndStatusTwo)
{
    struct Case
    {
        QStringList args;
        // UTF-8 text, as some messages hold accented letters. It is converted with fromUtf8 before
        // it is looked up in the error output.
        const char *message;
    };
    const QString db = FDatabase;
    // Each row is refused while the arguments are being judged, so relative names such as x.dbf
    // are not meant to be written. The last row also covers the --option=value form, with a wrong
    // --naming after it.
    const Case cases[] = {
        {{}, "Geef een opdracht op"},
        {{"vliegen"}, "Onbekende opdracht 'vliegen'"},
        {{"curves", "--json"}, "Geef de code van een plantengemeenschap op"},
        {{"curves", "16AA01", "16AA02", "--json"}, "Geef één code op"},
        {{"curves", "16AA01"}, "Geef --json op"},
        {{"curves", "16AA01", "--json", "--bodem", "Z1", "--weerstation", "Ede"}, "Onbekend weerstation 'Ede'"},
        {{"curves", "16AA01", "--json", "--weerstation", "Eelde"}, "--weerstation hoort bij --bodem"},
        {{"curves", "16AA01", "--json", "--kleur", "rood"}, "Onbekende optie '--kleur'"},
        {{"curves", "16AA01", "--json", "--bodem"}, "Bij de optie --bodem hoort een waarde"},
        {{"curves", "16AA01", "--json", "--json"}, "meer dan eens"},
        {{"export"}, "Geef op wat er wordt geëxporteerd"},
        {{"export", "doeltypen"}, "Onbekend onderwerp 'doeltypen'"},
        {{"export", "plantengemeenschappen", "--output", "x.dbf"}, "Geef --format op"},
        {{"export", "plantengemeenschappen", "--format", "csv", "--output", "x.csv"}, "Onbekend formaat 'csv'"},
        {{"export", "plantengemeenschappen", "--format", "dbf"}, "Geef met --output"},
        {{"export", "plantengemeenschappen", "--format", "xlsx", "--output", "x.xls"}, "moet eindigen op .xlsx"},
        {{"export", "plantengemeenschappen", "--format=dbf", "--output=x.dbf", "--naming", "latijn"},
         "Onbekende naamgeving 'latijn'"},
    };
    for (const Case &k : cases) {
        // The empty command line stays empty, as adding --database would make it another case. For
        // the row that ends in --bodem the addition matters: the next argument is then --database,
        // and the program must report a missing value instead of taking that option as the soil
        // code.
        const Result r = Run(k.args.isEmpty() ? k.args : k.args + QStringList{QStringLiteral("--database"), db});
        EXPECT_EQ(r.status, 2) << k.message;
        EXPECT_TRUE(r.out.isEmpty()) << k.message;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(k.message))) << k.message << ": " << r.err.toStdString();
        // Next to its own message, each refusal has to point the user to the help.
        EXPECT_TRUE(r.err.contains(QStringLiteral("korvelind-cli --help"))) << k.message;
    }
}

// Status 1 stands for a well-formed command that fails while it is carried out, as against status
// 2 for arguments that are refused.
TEST_F(Cli, FailuresGiveAMessageAndStatusOne)
{
    QFile notADatabase(tempPath(QStringLiteral("tekst.sqlite")));
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    // Plain text without an SQLite header. The file exists and can be read, which sets this case
    // apart from weg.sqlite, a path at which no file is made.
    notADatabase.write("dit is geen database\n");
    notADatabase.close();
    const QString db = FDatabase;
    struct Case
    {
        QStringList args;
        QString message;
    };
    // The rows name their own --database, because some need a missing or unreadable one. The
    // folder geen/map is not created, so the output file cannot be made there. For dbf and xlsx
    // that failure has a different message.
    const Case cases[] = {
        {{"curves", "99XX99", "--json", "--database", db}, "Plantengemeenschap '99XX99' komt niet voor"},
        {{"curves", "16AA01", "--json", "--bodem", "Q7", "--database", db}, "Bodemeenheid 'Q7' komt niet voor"},
        {{"curves", "16AB01X8", "--json", "--bodem", "Z1", "--database", db},
         "16AB01X8 komt niet voor in de lijst (Frames/FunctionsFrame, line 155)"},
        {{"curves", "16AA01", "--json", "--database", tempPath(QStringLiteral("weg.sqlite"))},
         "De vereistendatabase is niet gevonden"},
        {{"curves", "16AA01", "--json", "--database", notADatabase.fileName()}, "beschadigd of geen database"},
        {{"export", "plantengemeenschappen", "--format", "dbf", "--output", tempPath(QStringLiteral("a.dbf")),
          "--database", db, "--own-data", tempPath(QStringLiteral("weg.sqlite"))},
         "Het bestand met eigen gegevens is niet gevonden"},
        {{"export", "plantengemeenschappen", "--format", "dbf", "--output", tempPath(QStringLiteral("geen/map/a.dbf")),
          "--database", db},
         "Uitvoerbestand kan niet worden aangemaakt"},
        {{"export", "plantengemeenschappen", "--format", "xlsx", "--output",
          tempPath(QStringLiteral("geen/map/a.xlsx")), "--database", db},
         "Fout opgetreden tijdens export naar Excelbestand."},
    };
    for (const Case &k : cases) {
        const Result r = Run(k.args);
        EXPECT_EQ(r.status, 1) << k.message.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << k.message.toStdString();
        EXPECT_TRUE(r.err.contains(k.message)) << k.message.toStdString() << ": " << r.err.toStdString();
    }
}

TEST_F(Cli, CurvesAreTheViewsCurves)
{
    const Result r = Run({QStringLiteral("curves"), QStringLiteral("16AA01"), QStringLiteral("--bodem"),
                          QStringLiteral("Z1"), QStringLiteral("--weerstation"), QStringLiteral("Eindhoven"),
                          QStringLiteral("--database"), FDatabase, QStringLiteral("--json")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QJsonObject json = Json(r);
    EXPECT_EQ(json.value(QStringLiteral("code")).toString(), QStringLiteral("16AA01"));
    // A missing or null coordinate reads as 0 here, so a lost point could pass for (0, 0). Use
    // this for points that must be there; the next test checks for null explicitly.
    auto point = [](const QJsonObject &curve, const char *name) {
        const QJsonObject p = curve.value(QLatin1String(name)).toObject();
        return QPointF(p.value(QStringLiteral("x")).toDouble(), p.value(QStringLiteral("y")).toDouble());
    };
    const QJsonObject gvg = json.value(QStringLiteral("gvg")).toObject();
    // The four points form a trapezoid: from 0 at 20 up to 100 at 30, level until 60, and back
    // down to 0 at 80.
    EXPECT_EQ(point(gvg, "a1"), QPointF(20, 0));
    EXPECT_EQ(point(gvg, "b1"), QPointF(30, 100));
    EXPECT_EQ(point(gvg, "b2"), QPointF(60, 100));
    EXPECT_EQ(point(gvg, "a2"), QPointF(80, 0));
    const QJsonObject bodem = json.value(QStringLiteral("bodem")).toObject();
    EXPECT_EQ(bodem.value(QStringLiteral("weerstation")).toString(), QStringLiteral("Eindhoven"));
    EXPECT_EQ(bodem.value(QStringLiteral("reprofunctie")).toObject().value(QStringLiteral("c")).toDouble(), 50);
    EXPECT_FALSE(bodem.value(QStringLiteral("kan_niet_voorkomen")).toBool());
    const QJsonObject buf = bodem.value(QStringLiteral("grondwateraanvoer")).toObject();
    EXPECT_EQ(buf.value(QStringLiteral("b2")).toInt(), 40);
    EXPECT_EQ(buf.value(QStringLiteral("a2")).toInt(), 80);
    EXPECT_TRUE(buf.value(QStringLiteral("van_toepassing")).toBool());
    EXPECT_FALSE(bodem.value(QStringLiteral("veenafbraak")).toObject().value(QStringLiteral("van_toepassing")).toBool());

    // The same community, soil and station in the view.
    TframePlantengemeenschappen *frame = OpenView();
    ASSERT_TRUE(frame);
    frame->findChild<QTabWidget *>(QStringLiteral("PageControl"))->setCurrentIndex(1);
    auto *soil = frame->findChild<QComboBox *>(QStringLiteral("cmxTextuurklassenEnBodemtypen"));
    // The item is found by the code kept as its data, so the text shown in the list does not
    // matter. An unknown code gives -1, which clears the selection, and the comparison below would
    // then fail.
    soil->setCurrentIndex(soil->findData(QStringLiteral("Z1")));
    auto *station = frame->findChild<QComboBox *>(QStringLiteral("cmxWeerstation"));
    // The comparison holds only if index 1 is Eindhoven, the station given to the program above.
    station->setCurrentIndex(1);
    // Called directly because setCurrentIndex gives no change signal when the index is already
    // current. It comes after both choices, so the curve is worked out from the new soil and the
    // new station.
    frame->cmxWeerstationChange();
    const QList<QPointF> drawn = frame->findChild<Chart *>(QStringLiteral("ChartGLGDroogtestress"))->series(0)->points();
    const QJsonObject converted = bodem.value(QStringLiteral("glg_droogtestress")).toObject();
    // In the order in which the chart holds its points: a1, b1, b2, a2. The comparison goes by
    // position, so another order on either side fails.
    const QList<QPointF> fromCli = {point(converted, "a1"), point(converted, "b1"), point(converted, "b2"),
                                    point(converted, "a2")};
    // Stops the test before the loop would index past a shorter list.
    ASSERT_EQ(drawn.size(), 4);
    for (int k = 0; k < 4; ++k) {
        // Allows a difference of a few units in the last place, which leaves room for rounding but
        // not for numbers shortened in the JSON.
        EXPECT_DOUBLE_EQ(drawn[k].x(), fromCli[k].x()) << k;
        EXPECT_DOUBLE_EQ(drawn[k].y(), fromCli[k].y()) << k;
    }
}

TEST_F(Cli, CurvesWithoutValuesAndACommunityThatCannotOccur)
{
    const Result r = Run({QStringLiteral("curves"), QStringLiteral("16AA02"), QStringLiteral("--bodem"),
                          QStringLiteral("V1"), QStringLiteral("--json"), QStringLiteral("--database"), FDatabase});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject json = Json(r);
    const QJsonObject gvg = json.value(QStringLiteral("gvg")).toObject();
    // An absent key gives an undefined value, for which isNull is false. The check therefore asks
    // that each point is present with an x that is JSON null, and leaving the point out would
    // fail.
    for (const char *name : {"a1", "b1", "b2", "a2"})
        EXPECT_TRUE(gvg.value(QLatin1String(name)).toObject().value(QStringLiteral("x")).isNull()) << name;
    EXPECT_TRUE(json.value(QStringLiteral("glg")).toObject().value(QStringLiteral("a2")).toObject().value(QStringLiteral("x")).isNull());
    // A curve may be known in part: a2 of the same curve is null while b2 keeps its value, so one
    // missing breakpoint must not empty the others.
    EXPECT_EQ(json.value(QStringLiteral("glg")).toObject().value(QStringLiteral("b2")).toObject().value(QStringLiteral("x")).toDouble(), 30);
    const QJsonObject bodem = json.value(QStringLiteral("bodem")).toObject();
    // No --weerstation was given, so this fixes the default station. The test on numbers that are
    // not finite relies on it when it spoils the coefficients of Eelde.
    EXPECT_EQ(bodem.value(QStringLiteral("weerstation")).toString(), QStringLiteral("Eelde"));
    EXPECT_TRUE(bodem.value(QStringLiteral("kan_niet_voorkomen")).toBool());
    EXPECT_FALSE(bodem.contains(QStringLiteral("x")));

    // Without --bodem there is no soil part.
    const Result plain = Run({QStringLiteral("curves"), QStringLiteral("16AA02"), QStringLiteral("--json"),
                              QStringLiteral("--database"), FDatabase});
    ASSERT_EQ(plain.status, 0);
    EXPECT_FALSE(Json(plain).contains(QStringLiteral("bodem")));
}

TEST_F(Cli, DbfExportIsTheViewsExport)
{
    const QString own = OwnStore();
    const QString cliFile = tempPath(QStringLiteral("cli.dbf"));
    const Result r = Run({QStringLiteral("export"), QStringLiteral("plantengemeenschappen"), QStringLiteral("--format"),
                          QStringLiteral("dbf"), QStringLiteral("--output"), cliFile, QStringLiteral("--database"),
                          FDatabase, QStringLiteral("--own-data"), own});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QJsonObject cli = Read(cliFile).toObject();
    const QJsonArray records = cli.value(QStringLiteral("records")).toArray();
    // An assertion, because the lines below index the records.
    ASSERT_EQ(records.size(), 3);
    const QJsonObject first = records[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("TYPE")).toString(), QStringLiteral("16AA01"));
    EXPECT_EQ(first.value(QStringLiteral("GVG_B1")).toInt(), 30);
    EXPECT_EQ(first.value(QStringLiteral("GLG_A1")).toInt(), -999);
    EXPECT_EQ(first.value(QStringLiteral("KWELAFH")).toInt(), 3);
    EXPECT_EQ(first.value(QStringLiteral("OVERSTRAFH")).toInt(), 2);
    // Record 2 is 16AA02, whose a2 on the glg curve the curves command gives as null. The dBase
    // file has 0 for it, while GLG_A1 of the first record is written as -999, so the two fields
    // must not be treated alike.
    EXPECT_EQ(records[1].toObject().value(QStringLiteral("GLG_A2")).toInt(), 0);
    // The store was read, not changed.
    EXPECT_TRUE(QFileInfo(own).isFile());

    // The view, with the same store, writes the same records.
    TframePlantengemeenschappen *frame = OpenView(own);
    ASSERT_TRUE(frame);
    const QString viewFile = tempPath(QStringLiteral("view.dbf"));
    // Sets the answer to the save dialog beforehand, so it has to come before the click. The
    // number is the chosen file type: 1 goes with dbf here, and the Excel test uses 2 for xls and
    // 3 for xlsx.
    FileDialog::setNextSaveFileName(viewFile, 1);
    frame->btnExportClick();
    // Compares what the reader finds in both files, field order included, and not their bytes.
    EXPECT_EQ(Read(viewFile), QJsonValue(cli));

    // Dutch names.
    const Result dutch = Run({QStringLiteral("export"), QStringLiteral("plantengemeenschappen"), QStringLiteral("--format"),
                              QStringLiteral("dbf"), QStringLiteral("--output"), cliFile, QStringLiteral("--database"),
                              FDatabase, QStringLiteral("--naming"), QStringLiteral("nederlands")});
    // This run replaced cli.dbf. The first export was already read into cli, so the comparison
    // above did not depend on the file staying as it was.
    ASSERT_EQ(dutch.status, 0) << dutch.err.toStdString();
    const QJsonArray dutchRecords = Read(cliFile).toObject().value(QStringLiteral("records")).toArray();
    EXPECT_EQ(dutchRecords[0].toObject().value(QStringLiteral("OMSCHRIJF")).toString(), QStringLiteral("Eerste testgemeenschap"));
    // Without --own-data the user's store in the documents folder (the view's) is read.
    EXPECT_EQ(dutchRecords[0].toObject().value(QStringLiteral("KWELAFH")).toInt(), 3);
}

TEST_F(Cli, ExcelExportIsTheViewsExport)
{
    // One window serves both formats. Neither side is given a store by name, so both work from the
    // same documents folder.
    TframePlantengemeenschappen *frame = OpenView();
    ASSERT_TRUE(frame);
    for (const QString &format : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        const QString cliFile = tempPath(QStringLiteral("cli.") + format);
        const Result r = Run({QStringLiteral("export"), QStringLiteral("plantengemeenschappen"),
                              QStringLiteral("--format"), format, QStringLiteral("--output"), cliFile,
                              QStringLiteral("--database"), FDatabase});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        const QString viewFile = tempPath(QStringLiteral("view.") + format);
        FileDialog::setNextSaveFileName(viewFile, format == QLatin1String("xls") ? 2 : 3);
        frame->btnExportClick();
        const QJsonObject cli = Read(cliFile).toObject();
        // Each key is a worksheet, so the workbook has to have five of them in either format.
        EXPECT_EQ(cli.keys().size(), 5) << format.toStdString();
        // Index 0 is the row above the data; the first community stands in the first cell of the
        // row after it.
        EXPECT_EQ(cli.value(QStringLiteral("Zuurgraad")).toArray()[1].toArray()[0].toString(), QStringLiteral("16AA01"));
        EXPECT_EQ(Read(viewFile), QJsonValue(cli)) << format.toStdString();
    }
}

TEST_F(Cli, StoresAreReadAsAReaderOfTheDatabaseSeesThem)
{
    // The stored seepage choice of 16AA01 in the exported file: position 2
    // (committed) is written as 3, position 0 as 1.
    const QString output = tempPath(QStringLiteral("kwel.dbf"));
    // Each export goes to the same output file, so a failed run leaves the result of the one
    // before it.
    auto exportWith = [&](const QString &own) {
        return Run({QStringLiteral("export"), QStringLiteral("plantengemeenschappen"), QStringLiteral("--format"),
                    QStringLiteral("dbf"), QStringLiteral("--output"), output, QStringLiteral("--database"), FDatabase,
                    QStringLiteral("--own-data"), own});
    };
    // Reads whatever export was written last. Assert that the run succeeded before calling this,
    // or an older file may supply the number.
    auto kwel = [&] {
        return Read(output).toObject().value(QStringLiteral("records")).toArray()[0].toObject().value(
            QStringLiteral("KWELAFH")).toInt();
    };
    // The caller has to let the returned handle and its queries go before it removes the
    // connection by name.
    auto holder = [](const QString &file, const QString &name) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        return db;
    };

    {
        SCOPED_TRACE("another program holds an uncommitted change");
        const QString own = OwnStore();
        {
            QSqlDatabase db = holder(own, QStringLiteral("houder"));
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
            // The update is small enough to stay in the writer's memory. SQLite then holds a lock
            // that still lets others read, so the export must succeed and give the committed
            // position 2 as 3, not the pending 0 as 1.
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE instellingen SET kwelafhankelijkheid = 0")));
            const Result r = exportWith(own);
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_EQ(kwel(), 3);

            // A change so large that SQLite writes it into the file before the
            // commit: the writer locks the file, and the reader waits, then says so.
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA cache_size = 1")));
            // With room for about one page in the cache, 3000 rows of over 200 characters each,
            // some 600,000 characters in all, cannot wait in memory. SQLite has to write pages to
            // the file and takes the exclusive lock for that. The counter in each code keeps the
            // codes distinct.
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO instellingen (code) WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                                              "ALL SELECT i + 1 FROM n WHERE i < 3000) SELECT 'x' || i || printf('%.200c', "
                                              "'x') FROM n")));
            // Taken before the run that is to fail, while the file still holds the successful
            // export from above.
            const QByteArray before = [&] {
                QFile f(output);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();
            const Result busy = exportWith(own);
            EXPECT_EQ(busy.status, 1);
            EXPECT_TRUE(busy.err.contains(QStringLiteral("Het bestand met eigen gegevens is in gebruik")))
                << busy.err.toStdString();
            EXPECT_TRUE(busy.err.contains(QDir::toNativeSeparators(own))) << busy.err.toStdString();
            QFile after(output);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), before) << "the last good export is kept";
            ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("houder"));
    }
    {
        SCOPED_TRACE("a committed change still in the write-ahead log");
        // A name of its own for each block: QFile::copy does not overwrite, so with the first name
        // OwnStore would fail.
        const QString own = OwnStore(QStringLiteral("wal.sqlite"));
        {
            QSqlDatabase db = holder(own, QStringLiteral("wal"));
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
            // Stops SQLite from moving the log into the database file by itself, so that the
            // committed change stays in the log alone.
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE instellingen SET kwelafhankelijkheid = 0")));
            // Makes sure the case is what it claims to be. The database file by itself still holds
            // position 2, so an export that ignored the log would write 3 instead of 1.
            ASSERT_TRUE(QFileInfo(own + QStringLiteral("-wal")).size() > 0);
            // Runs while the connection is open, because closing the last connection would move
            // the log into the database and delete it.
            const Result r = exportWith(own);
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_EQ(kwel(), 1);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("wal"));
    }
    {
        SCOPED_TRACE("a writer was killed in the middle of a change");
        const QString own = OwnStore(QStringLiteral("afgebroken.sqlite"));
        QString output2;
        // The script turns off Python's own transaction handling, so that its BEGIN is the one
        // that counts, and the tiny cache forces changed pages into the file. SIGKILL then leaves
        // no chance to commit or roll back. The helper is expected to return -1 for a process that
        // ends this way.
        ASSERT_EQ(runPython(QStringLiteral(R"(
import os, signal, sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute('PRAGMA cache_size = 1')
db.execute('BEGIN')
db.execute('UPDATE instellingen SET kwelafhankelijkheid = 0')
for i in range(3000):
    db.execute('INSERT INTO instellingen (code) VALUES (?)', ('x%d' % i + 'x' * 200,))
os.kill(os.getpid(), signal.SIGKILL)
)"),
                            {own}, output2),
                  -1)
            << output2.toStdString();
        // The journal holds the old pages and is what makes the change reversible. Without it the
        // store would not be in the state this case is about.
        ASSERT_TRUE(QFileInfo::exists(own + QStringLiteral("-journal")));
        QFile f(own);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The half-changed bytes, kept to show that the export leaves the store exactly as it
        // found it.
        const QByteArray damaged = f.readAll();
        f.close();
        const Result r = exportWith(own);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Het bestand met eigen gegevens is niet goed afgesloten")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(own))) << r.err.toStdString();
        // The user's file and its journal are left for the program to repair.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), damaged);
        EXPECT_TRUE(QFileInfo::exists(own + QStringLiteral("-journal")));
        // Opened by a writer the change is undone, and the export reads the committed state.
        {
            QSqlDatabase db = holder(own, QStringLiteral("herstel"));
            QSqlQuery q(db);
            // SQLite rolls an abandoned journal back at the first read, not when the connection is
            // opened, so the query is what repairs the file. Of the 3000 added rows none may
            // remain: the count is 1, the row that OwnStore inserted.
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM instellingen")) && q.next());
            EXPECT_EQ(q.value(0).toInt(), 1);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("herstel"));
        const Result repaired = exportWith(own);
        ASSERT_EQ(repaired.status, 0) << repaired.err.toStdString();
        // Position 2 is back, written as 3; the killed writer's 0 would have given 1.
        EXPECT_EQ(kwel(), 3);
    }
}

TEST_F(Cli, MessagesNameTheUsersFilesAndArgumentsMustBeUtf8)
{
    const QString foreign = tempPath(QStringLiteral("vreemd.sqlite"));
    // A sound SQLite file that lacks the expected tables, so the message speaks of an incomplete
    // file and not of something that is no database.
    ASSERT_TRUE(buildDatabase(foreign, QStringLiteral("CREATE TABLE iets (a);"), QString()));
    const QString garbage = tempPath(QStringLiteral("rommel.sqlite"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The 15 characters match the start of an SQLite file, but the header's 16th byte must be
        // zero and here it is 7. A check on the visible text alone would accept the file.
        f.write(QByteArray("SQLite format 3") + QByteArray(5000, '\x07'));
    }
    struct Case
    {
        QString own;
        const char *message;
    } cases[] = {
        {foreign, "Het bestand met eigen gegevens is beschadigd of onvolledig"},
        {garbage, "Het bestand met eigen gegevens is beschadigd of geen database"},
    };
    for (const Case &c : cases) {
        const Result r = Run({QStringLiteral("export"), QStringLiteral("plantengemeenschappen"), QStringLiteral("--format"),
                              QStringLiteral("dbf"), QStringLiteral("--output"), tempPath(QStringLiteral("uit.dbf")),
                              QStringLiteral("--database"), FDatabase, QStringLiteral("--own-data"), c.own});
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(c.own))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("documenten"))) << "names the private copy: " << r.err.toStdString();
    }

    // An output name with a Latin-1 byte: refused, nothing written.
    const QString folder = tempPath(QStringLiteral("latin1"));
    QDir().mkpath(folder);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVELIND_DOCUMENTS_DIR"), documentsPath());
    process.setProcessEnvironment(env);
    // The shell makes the name, because Qt encodes QString arguments itself and a lone Latin-1
    // byte would not pass unchanged. Octal 351 is 3*64 + 5*8 + 1 = 233, or hexadecimal E9. In the
    // script $0 is the program, $1 the folder and $2 the database. Through exec the program takes
    // the shell's place, so the exit code and error output are its own.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec \"$0\" export plantengemeenschappen --format dbf --output \"$1/$(printf "
                                  "'uit\\351.dbf')\" --database \"$2\""),
                   binDir() + QStringLiteral("korvelind-cli"), folder, FDatabase});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 2);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("geen geldige UTF-8-tekst"))) << err.toStdString();
    // The message has to show the bad byte in readable form, as it cannot be printed as UTF-8.
    EXPECT_TRUE(err.contains(QStringLiteral("uit\\xE9.dbf"))) << err.toStdString();
    // Hidden files are listed too, so a temporary file with a leading dot would also be found.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(Cli, AFailedExportKeepsThePreviousFile)
{
    // A good export first; then a requirements database with one bad value
    // in the middle.
    const QString folder = tempPath(QStringLiteral("uitvoer"));
    QDir().mkpath(folder);
    const QString bad = tempPath(QStringLiteral("slecht.sqlite"));
    ASSERT_TRUE(QFile::copy(FDatabase, bad));
    QFile::setPermissions(bad, QFile::ReadOwner | QFile::WriteOwner);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("slecht"));
        db.setDatabaseName(bad);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Record 2 of 3: a breakpoint too wide for its 4-character field.
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE qBasisgegevens SET gvg_a1 = 10000 WHERE CodeDVN = '16AA02'")));
        // Row 2 of the third worksheet: a value SQLite cannot compute.
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE qBasisgegevens DROP COLUMN [nat]")));
        // The column is computed when it is read, so adding it succeeds and the error comes during
        // the export. The absolute value would be 9223372036854775808, one more than a 64-bit
        // integer can hold, and SQLite reports an integer overflow. Other rows simply give '1'.
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE qBasisgegevens ADD COLUMN [nat] TEXT GENERATED ALWAYS AS "
                                          "(CASE WHEN CodeDVN = '16AA02' THEN abs(-9223372036854775808) ELSE '1' END) "
                                          "VIRTUAL")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("slecht"));

    struct Case
    {
        const char *format;
        QStringList messages;
    } cases[] = {
        {"dbf", {QStringLiteral("De export is afgebroken bij record 2 van 3 (16AA02)"), QStringLiteral("veld GVG_A1"),
                 QStringLiteral("een bestaand bestand met deze naam is niet gewijzigd")}},
        {"xlsx", {QStringLiteral("integer overflow"), QStringLiteral("A.[nat]")}},
        {"xls", {QStringLiteral("integer overflow")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        const QString format = QLatin1String(c.format);
        // The good and the bad export use the same path; that is how the second one gets a
        // previous file to preserve.
        const QString output = QDir(folder).filePath(QStringLiteral("randvoorwaarden.") + format);
        auto exportFrom = [&](const QString &database) {
            return Run({QStringLiteral("export"), QStringLiteral("plantengemeenschappen"), QStringLiteral("--format"),
                        format, QStringLiteral("--output"), output, QStringLiteral("--database"), database});
        };
        const Result good = exportFrom(FDatabase);
        ASSERT_EQ(good.status, 0) << good.err.toStdString();
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray previous = file.readAll();
        // Closed here because the same QFile is opened again after the failed run, and opening it
        // while open would fail.
        file.close();

        const Result r = exportFrom(bad);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.isEmpty());
        for (const QString &message : c.messages)
            EXPECT_TRUE(r.err.contains(message)) << message.toStdString() << " in: " << r.err.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), previous) << "the previous file is kept byte for byte";
        file.close();
        // The filter keeps names that contain the format anywhere, so a temporary file with the
        // format in its name would show up next to the expected one.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(format),
                  QStringList{QFileInfo(output).fileName()})
            << "no partial file beside it";
        // Needed for the next round: xlsx comes before xls, and a leftover .xlsx file would match
        // the filter for xls as well.
        QFile::remove(output);
    }
}

TEST_F(Cli, NumbersThatAreNotFiniteAreRefusedWithTheFieldAndTheRecord)
{
    struct Case
    {
        const char *sql;
        const char *message; // nullptr: accepted
    } cases[] = {
        {"UPDATE qBasisgegevens SET gvg_a1 = 'NaN' WHERE CodeDVN = '16AA01'",
         "Het veld gvg_a1 van plantengemeenschap 16AA01 bevat geen eindig getal: 'NaN'"},
        {"UPDATE qBasisgegevens SET gvg_a2 = 'inf' WHERE CodeDVN = '16AA01'",
         "Het veld gvg_a2 van plantengemeenschap 16AA01 bevat geen eindig getal: 'inf'"},
        {"UPDATE qBasisgegevens SET glg_a2 = '1e400' WHERE CodeDVN = '16AA01'",
         "Het veld glg_a2 van plantengemeenschap 16AA01 bevat geen eindig getal: '1e400'"},
        {"UPDATE qBasisgegevens SET drstress_a2 = 1e999 WHERE CodeDVN = '16AA01'", // a REAL overflow: infinity
         "Het veld drstress_a2 van plantengemeenschap 16AA01 bevat geen eindig getal"},
        {"UPDATE qBasisgegevens SET drstress_b2 = 'abc' WHERE CodeDVN = '16AA01'",
         "Het veld drstress_b2 van plantengemeenschap 16AA01 bevat geen geldig getal: 'abc'"},
        {"UPDATE reprofuncties_droogtestress SET [Eelde b] = 'NaN' WHERE reprofuncties = 1",
         "De coëfficiënt Eelde b van reproductiefunctie 1 bevat geen eindig getal: 'NaN'"},
        {"UPDATE reprofuncties_droogtestress SET [Eelde c] = '-inf' WHERE reprofuncties = 1",
         "De coëfficiënt Eelde c van reproductiefunctie 1 bevat geen eindig getal: '-inf'"},
        {"UPDATE GLGgrenzenBodem SET GLGbuf_b2 = 'abc' WHERE NrFuncBodGLG = 1",
         "De GLG-grens GLGbuf_b2 van bodemeenheid Z1 bevat geen geldig getal: 'abc'"},
        {"UPDATE GLGgrenzenBodem SET GLGbuf_a2 = 1e999 WHERE NrFuncBodGLG = 1",
         "De GLG-grens GLGbuf_a2 van bodemeenheid Z1 bevat geen eindig getal"},
        {"UPDATE GLGgrenzenBodem SET GLGmin_a2 = 1e20 WHERE NrFuncBodGLG = 2",
         "De GLG-grens GLGmin_a2 van bodemeenheid K1 valt met 1e+20 buiten het bereik"},
        {"UPDATE GLGgrenzenBodem SET GLGbuf_b2 = ' 45.0 ' WHERE NrFuncBodGLG = 1", nullptr},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        // Each case gets a fresh copy under its own number, so it holds one change and the message
        // can have no other cause.
        const QString database = tempPath(QStringLiteral("getallen%1.sqlite").arg(++n));
        ASSERT_TRUE(QFile::copy(FDatabase, database));
        QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("getallen"));
            db.setDatabaseName(database);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QString::fromUtf8(c.sql)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("getallen"));
        const Result r = Run({QStringLiteral("curves"), QStringLiteral("16AA01"), QStringLiteral("--bodem"),
                              QStringLiteral("Z1"), QStringLiteral("--json"), QStringLiteral("--database"), database});
        // The accepted case: text with spaces and a decimal part is read as the number 45. The
        // unchanged database gives 40 for this bound, so the result also proves that the new value
        // was used.
        if (!c.message) {
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_EQ(Json(r).value(QStringLiteral("bodem")).toObject().value(QStringLiteral("grondwateraanvoer"))
                          .toObject().value(QStringLiteral("b2")).toInt(),
                      45);
            continue;
        }
        EXPECT_EQ(r.status, 1);
        // The whole output must be held back until the values are known to be good; half a JSON
        // document before the error would fail here.
        EXPECT_TRUE(r.out.isEmpty()) << "no JSON with null for a value that is not there: " << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}

TEST_F(Cli, TheRequirementsDatabaseIsReadInPlaceAndNeverChanged)
{
    const QString requirements = tempPath(QStringLiteral("vereisten.sqlite"));
    ASSERT_TRUE(QFile::copy(FDatabase, requirements));
    auto bytes = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Taken before the first run and compared twice, after a normal export and after the one that
    // meets the lock.
    const QByteArray before = bytes(requirements);
    const QString output = tempPath(QStringLiteral("uit.dbf"));
    auto exportFrom = [&] {
        return Run({QStringLiteral("export"), QStringLiteral("plantengemeenschappen"), QStringLiteral("--format"),
                    QStringLiteral("dbf"), QStringLiteral("--output"), output, QStringLiteral("--database"),
                    requirements});
    };
    const Result r = exportFrom();
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(bytes(requirements), before);
    // A journal left beside the database would mean that the command had begun to write to it.
    EXPECT_FALSE(QFileInfo::exists(requirements + QStringLiteral("-journal")));

    // A program that holds the file locked for writing: the command waits,
    // then says so and names the user's file.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schrijver"));
        db.setDatabaseName(requirements);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Takes the exclusive lock at once, without changing anything. Readers are shut out too,
        // and the bytes can still be compared with the first copy afterwards.
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        const Result busy = exportFrom();
        EXPECT_EQ(busy.status, 1);
        EXPECT_TRUE(busy.err.contains(QStringLiteral("De vereistendatabase is in gebruik"))) << busy.err.toStdString();
        EXPECT_TRUE(busy.err.contains(QDir::toNativeSeparators(requirements))) << busy.err.toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schrijver"));
    // Compared after the connection is closed, so the lock can no longer get in the way of reading
    // the file.
    EXPECT_EQ(bytes(requirements), before);
}
