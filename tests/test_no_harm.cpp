// No file harmed: an export never replaces the program's inputs or a special
// file, keeps the permissions and links of the file it replaces, tells by its
// exit status whether its result is complete, and leaves no debris when it is
// stopped or killed.

#include "MainWindowFixture.h"
#include "PlantsFixture.h"
#include "ScratchDisk.h"
#include "TestSupport.h"

#include "MainForm.h"
#include "common/AtomicFile.h"
#include "common/OutputTarget.h"
#include "common/SignalCleanup.h"
#include "widgets/MessageBox.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QToolButton>

#include <csignal>
#include <functional>
#include <map>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A file that cannot be opened yields "(missing)", which no 64-digit hex digest can equal, so an
// input that vanished shows up as a changed hash. Two unreadable files do compare equal, which is
// why tests that need a file to exist check that separately.
QByteArray Hash(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(missing)");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Uses lstat, so a symbolic link is described itself and not the file it points to. The struct
// starts zeroed: for a path that does not exist the mode stays 0, which matches no file type. The
// keyword struct is needed in the return type because a function of the same name hides the type.
struct stat Stat(const QString &path)
{
    struct stat s{};
    ::lstat(QFile::encodeName(path).constData(), &s);
    return s;
}

// Of a dBase file read back (tests/support/readback.py): per record the value
// of field value, under the value of field key.
QJsonObject FieldByRecord(const QJsonObject &dbf, const char *key, const char *value)
{
    // A later record with the same key replaces an earlier one, so the key field must be distinct
    // for the records a test looks at. A file without records gives an empty object.
    QJsonObject byKey;
    for (const QJsonValue record : dbf[QStringLiteral("records")].toArray())
        byKey.insert(record[QLatin1String(key)].toString(), record[QLatin1String(value)]);
    return byKey;
}

// The names start with a dot, so QDir::Hidden is needed to see them at all; QDir::System adds
// entries that are no regular files. Only the folder itself is listed, not its subfolders.
QStringList Debris(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".korvelind-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Gives each test its own program folder, settings, documents and temporary folder, and runs the
// command line against them. The exports can then overwrite, refuse or leave files without
// touching anything the test did not make, and what they leave can be listed exactly.
class NoHarm : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        FFolder = plantsfixture::MakeProgramFolder(tempPath(QStringLiteral("program")));
        // The file name is added without a separator, so FFolder has to end with one. The tests
        // build the path of MijnDoeltypen.sqlite in the same way.
        FDatabase = FFolder + QStringLiteral("VereistenKorvelind3.sqlite");
        FTemp = tempPath(QStringLiteral("tmp"));
        QDir().mkpath(FTemp);
    }
    void TearDown() override
    {
        // The window goes before the base class tears down its part, the reverse of the order in
        // SetUp. In tests that show no window the pointer is empty and this does nothing.
        FMain.reset();
        KorvelindTest::TearDown();
    }

    // Runs the command line to its end and gives back its exit status and output. Tests that must
    // interrupt a run start a QProcess themselves, with the same Environment(), so that both kinds
    // of run see the same folders.
    ProgramResult Run(const QStringList &arguments)
    {
        return runCli(arguments, Environment());
    }
    QProcessEnvironment Environment() const
    {
        // Starts from the real environment, so that whatever the program needs to run is kept, and
        // then overrides just the variables that decide where it reads and writes.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsPath());
        env.insert(QStringLiteral("KORVELIND_DOCUMENTS_DIR"), documentsPath());
        env.insert(QStringLiteral("TMPDIR"), FTemp); // the private copies of the store
        // A platform choice made for the windows of the test process is not passed on to the
        // command line.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }
    // Puts a writable copy under the test's temporary folder, making the folders in between.
    // QFile::copy refuses to overwrite, so a name can be used once per test. A failed copy is
    // reported without ending the test, and the path is returned all the same.
    QString Copy(const QString &from, const QString &name)
    {
        const QString file = tempPath(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        EXPECT_TRUE(QFile::copy(from, file)) << name.toStdString();
        // QFile::copy takes over the permissions of the source, so a read-only source would give a
        // copy that cannot be changed. Setting mode 0644 here also gives the permission checks a
        // known start.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return file;
    }

    QString FFolder;
    QString FDatabase;
    // Serves as TMPDIR of the runs. As it belongs to one test, a listing of it shows just the
    // private copies that test's runs made.
    QString FTemp;
    // Held by the fixture and not by the test, so that TearDown destroys the window even when an
    // ASSERT leaves the test early.
    std::unique_ptr<TformMain> FMain;
};

// ---------------------------------------------------------------- output targets

TEST_F(NoHarm, TheOutputTargetsOfAnExport)
{
    const QString requirements = Copy(FDatabase, QStringLiteral("vereisten.sqlite"));
    const QString store = Copy(FFolder + QStringLiteral("MijnDoeltypen.sqlite"), QStringLiteral("eigen.sqlite"));
    // Placed where the command line looks when no --own-data is given, so that this copy is the
    // default store for the case that leaves the option out.
    const QString defaultStore = Copy(FFolder + QStringLiteral("MijnDoeltypen.sqlite"),
                                      QStringLiteral("documents/Korvelind/MijnDoeltypen.sqlite"));
    const QString storeLink = tempPath(QStringLiteral("eigen-koppeling.sqlite"));
    // The target is relative, so it is resolved from the folder of the link, where eigen.sqlite
    // lies. The export must see that this other path is the same file as the store.
    ASSERT_EQ(::symlink("eigen.sqlite", QFile::encodeName(storeLink).constData()), 0);

    // /dev/null's kind: a device node where the test may make one, else a FIFO.
    const QString device = tempPath(QStringLiteral("null.dbf"));
    // Making a device node normally takes privileges the test may not have. The outcome is kept,
    // because both the expected message and the file type checked afterwards depend on it.
    const bool isDevice = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!isDevice) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(device).constData(), 0666), 0);
    }
    const QString folder = tempPath(QStringLiteral("map.dbf"));
    QDir().mkpath(folder);

    // Starts as a copy of the database, so that a hash differing from the database's proves
    // afterwards that the export was written through the link.
    const QString pointed = Copy(FDatabase, QStringLiteral("doel.dbf")); // any old content
    const QString fileLink = tempPath(QStringLiteral("koppeling.dbf"));
    ASSERT_EQ(::symlink("doel.dbf", QFile::encodeName(fileLink).constData()), 0);
    const QString dangling = tempPath(QStringLiteral("los.dbf"));
    // The link is made before its folder, which symlink allows as it does not look at the target.
    // The folder sub is made next, so that only the file itself is still to be created by the
    // export.
    ASSERT_EQ(::symlink("sub/nieuw.dbf", QFile::encodeName(dangling).constData()), 0);
    QDir().mkpath(tempPath(QStringLiteral("sub")));
    const QString privateFile = Copy(FDatabase, QStringLiteral("prive.xlsx"));
    ASSERT_EQ(::chmod(QFile::encodeName(privateFile).constData(), 0600), 0);
    const QString hard = Copy(FDatabase, QStringLiteral("hard.dbf"));
    const QString hard2 = tempPath(QStringLiteral("hard2.dbf"));
    // Two names for one inode. The chmod that follows therefore counts for both, and its 0640
    // differs from the 0644 that Copy sets, so a mode that was reset rather than kept would be
    // noticed.
    ASSERT_EQ(::link(QFile::encodeName(hard).constData(), QFile::encodeName(hard2).constData()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(hard).constData(), 0640), 0);

    // Taken before the first case and compared after every one, so a case that damages an input is
    // named by its own trace and not found at the end.
    const std::map<QString, QByteArray> inputs{
        {requirements, Hash(requirements)}, {store, Hash(store)}, {defaultStore, Hash(defaultStore)}};

    // Status 2 stands for a refusal, with nothing written; status 0 for a finished export. The
    // lambdas capture the local paths by reference, which is sound because the table is used up
    // within this test.
    const struct
    {
        const char *naam;
        QString output;
        bool ownData;       // --own-data names the store (else the default store is read)
        const char *format;
        int status;
        const char *melding;  // part of the message on standard error
        // Left empty when the hashes of the inputs already say enough; the loop tests it before
        // calling, since calling an empty std::function throws.
        std::function<void()> check;
    } cases[] = {
        {"the requirements database", requirements, true, "dbf", 2, "is de vereistendatabase", {}},
        {"the store", store, true, "dbf", 2, "is het bestand met eigen gegevens", {}},
        {"the store through a link", storeLink, true, "dbf", 2, "is het bestand met eigen gegevens", {}},
        {"the default store", defaultStore, false, "dbf", 2, "is het bestand met eigen gegevens", {}},
        {"a device (or FIFO)", device, true, "dbf", 2, isDevice ? "is een apparaat" : "is een FIFO", [&] {
             // The node must still be of the kind it was. An export that renamed its result over
             // it would have left a regular file here.
             EXPECT_EQ(Stat(device).st_mode & S_IFMT, isDevice ? S_IFCHR : S_IFIFO);
         }},
        {"a folder", folder, true, "dbf", 2, "er staat een map met deze naam", [&] {
             EXPECT_TRUE(QFileInfo(folder).isDir());
         }},
        {"a link to a file", fileLink, true, "dbf", 0, "", [&] {
             // Both halves matter: the link must still be a link to the same file, and that file
             // must hold the new content. Replacing the link itself would pass neither of the
             // first two checks.
             EXPECT_TRUE(QFileInfo(fileLink).isSymLink());
             EXPECT_EQ(QFile::symLinkTarget(fileLink), QFileInfo(pointed).absoluteFilePath());
             EXPECT_NE(Hash(pointed), Hash(FDatabase)); // the file it points to is the export
         }},
        {"a link to a file yet to be made", dangling, true, "dbf", 0, "", [&] {
             // isFile follows no further than the real file in sub, so this shows that the export
             // created the target and did not put a regular file in the place of the link.
             EXPECT_TRUE(QFileInfo(dangling).isSymLink());
             EXPECT_TRUE(QFileInfo(tempPath(QStringLiteral("sub/nieuw.dbf"))).isFile());
         }},
        {"a file of mode 600", privateFile, true, "xlsx", 0, "", [&] {
             // The mask 07777 leaves the permission bits and drops the file type. A private file
             // must not become readable by others because its replacement was made with default
             // permissions.
             EXPECT_EQ(Stat(privateFile).st_mode & 07777, 0600u);
             EXPECT_NE(Hash(privateFile), Hash(FDatabase));
         }},
        {"a hard link", hard, true, "dbf", 0, "", [&] {
             // Writing a new file and renaming it over the old would give this name a new inode
             // and leave hard2 with the old data. The same inode and a link count of 2 show that
             // the content was rewritten in place.
             EXPECT_EQ(Stat(hard).st_ino, Stat(hard2).st_ino);
             EXPECT_EQ(Stat(hard).st_nlink, 2u);
             EXPECT_EQ(Stat(hard).st_mode & 07777, 0640u);
             EXPECT_NE(Hash(hard), Hash(FDatabase));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.naam);
        QStringList args{QStringLiteral("export"), QStringLiteral("plantengemeenschappen"), QStringLiteral("--format"),
                         QString::fromLatin1(c.format), QStringLiteral("--output"), c.output,
                         QStringLiteral("--database"), requirements};
        // Without the option the default store is read, which is what makes that store an input,
        // and so a forbidden output, in the case that names it.
        if (c.ownData)
            args << QStringLiteral("--own-data") << store;
        const ProgramResult r = Run(args);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.melding))) << r.err.toStdString();
        if (c.status == 2) { // both named: the output as given, the input with its path
            EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(c.output))) << r.err.toStdString();
        }
        for (const auto &[file, hash] : inputs)
            EXPECT_EQ(Hash(file), hash) << file.toStdString();
        if (c.check)
            c.check();
        // Checked after refusals and finished exports alike. The folder listed is the root of the
        // test's temporary files, where most of the outputs above lie.
        EXPECT_TRUE(Debris(tempPath(QString())).isEmpty());
    }
}

TEST_F(NoHarm, TheViewsRefuseTheirInputsAsOutput)
{
    const QByteArray before = Hash(FDatabase);
    // The window must be up before the store is looked at: the hash is taken once the store is
    // there, so that making it at start-up does not count as a change.
    FMain = ShowMainWindow(FFolder, QSize(1200, 800));
    const QString store = documentsPath() + QStringLiteral("/Korvelind/MijnDoeltypen.sqlite");
    ASSERT_TRUE(QFileInfo(store).isFile());
    const QByteArray storeBefore = Hash(store);
    const struct
    {
        std::function<void()> show;
        QString output;
        const char *melding;
    } cases[] = {
        {[&] { FMain->ShowPlantengemeenschappen(); }, FDatabase, "is de vereistendatabase"},
        {[&] { FMain->ShowPlantengemeenschappen(); }, store, "is het bestand met eigen gegevens"},
    };
    for (const auto &c : cases) {
        c.show();
        // Both the record and the answer to the file dialog must be set before the click. Clearing
        // the record lets the count below cover this case alone, without messages from the one
        // before.
        MessageBox::clearRecord();
        FileDialog::setNextSaveFileName(c.output, 1);
        auto *button = FMain->ActiveFrame()->findChild<QToolButton *>(QStringLiteral("btnExport"));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // Exactly one message: the refusal, and no second one that reports a result or a further
        // error.
        ASSERT_EQ(MessageBox::shownTexts().size(), 1);
        EXPECT_TRUE(MessageBox::lastText().contains(QString::fromUtf8(c.melding))) << MessageBox::lastText().toStdString();
        EXPECT_TRUE(MessageBox::lastText().contains(QDir::toNativeSeparators(c.output)));
    }
    // Compared after both cases, for each case names one input as output while the other is in use
    // too.
    EXPECT_EQ(Hash(FDatabase), before);
    EXPECT_EQ(Hash(store), storeBefore);
}

// ---------------------------------------------------------------- interruptions

namespace {

// A list long enough to be caught half-way: 3,000 types. Returns the
// arguments of its dBase export to output.
QStringList LongListExport(const QString &program, const QString &output)
{
    QDir().mkpath(program);
    QProcess gen;
    // Both streams are joined so that one readAll() shows everything the generator said when its
    // exit code is not 0.
    gen.setProcessChannelMode(QProcess::MergedChannels);
    gen.start(QStringLiteral(KORVELIND_TEST_BIN_DIR "/../bench/korvelind-gensynth"),
              {"--out", program + "/VereistenKorvelind3.sqlite", "--own-out", program + "/MijnDoeltypen.sqlite",
               "--communities", "1000", "--types", "3000", "--regime-rows", "0", "--own-types", "3"});
    // EXPECT is used because a fatal assertion can only stand in a function that returns void.
    // Callers must therefore check HasFailure() before they use the arguments.
    EXPECT_TRUE(gen.waitForFinished(120000));
    EXPECT_EQ(gen.exitCode(), 0) << gen.readAll().toStdString();
    QDir().mkpath(QFileInfo(output).absolutePath());
    // The output path stands at index 5 (export, ndt2001, --format, dbf, --output, path). The test
    // of the hard-linked file replaces args[5] to write elsewhere, so the order must stay as it
    // is.
    return {QStringLiteral("export"), QStringLiteral("ndt2001"), QStringLiteral("--format"),
            QStringLiteral("dbf"), QStringLiteral("--output"), output, QStringLiteral("--database"),
            program + QStringLiteral("/VereistenKorvelind3.sqlite"), QStringLiteral("--own-data"),
            program + QStringLiteral("/MijnDoeltypen.sqlite")};
}

} // namespace

TEST_F(NoHarm, StoppedAndKilledExportsLeaveThePreviousFileOrTheNewOneAndNoDebris)
{
    const QString output = tempPath(QStringLiteral("uit/typen.dbf"));
    const QStringList args = LongListExport(tempPath(QStringLiteral("synth")), output);
    ASSERT_FALSE(HasFailure());
    const ProgramResult first = Run(args);
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    // The reference for every later comparison. It relies on the same input giving the same bytes
    // each time, so that an old and a new complete file have one hash and anything else is a
    // partial file.
    const QByteArray complete = Hash(output);
    QElapsedTimer timer;
    timer.start();
    // The second run is the one timed, because it replaces an existing file just as the
    // interrupted runs do.
    ASSERT_EQ(Run(args).status, 0);
    // At least 50 ms, so that on a fast machine the waits derived from it still differ: with 50
    // the first is 5 ms and the last 40.
    const qint64 full = std::max<qint64>(timer.elapsed(), 50);

    const QString cli = QStringLiteral(KORVELIND_TEST_BIN_DIR "/korvelind-cli");
    const QStringList privateCopies{QStringLiteral("korvelind-cli-*")};
    // Moments spread over the run, alternately stopped and killed.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Even rounds are stopped with SIGTERM, which the program can handle, and odd ones killed
        // with SIGKILL, which no program can. The local name hides the system call, hence ::kill
        // below.
        const bool kill = i % 2 == 1;
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start(cli, args);
        ASSERT_TRUE(p.waitForStarted());
        // Kept now, because processId() no longer gives it once the process has finished, and the
        // names of its temporary files are matched by it afterwards.
        const qint64 pid = p.processId();
        // Round i waits (i + 1) tenths of a full run: with 1000 ms that is 100 ms for the first
        // and 800 ms for the last. The stops thus fall at 10, 30, 50 and 70 percent, the kills at
        // 20, 40, 60 and 80.
        QThread::msleep(std::uint64_t(full * (i + 1) / 10));
        ::kill(pid_t(pid), kill ? SIGKILL : SIGTERM);
        ASSERT_TRUE(p.waitForFinished(60000));
        // A handled stop exits with 143, which is 128 plus 15, the number of SIGTERM. Two other
        // endings are allowed: status 0 when the run finished before the signal, and death by the
        // signal itself when it came before the program could handle it.
        if (!kill && p.exitStatus() == QProcess::NormalExit && p.exitCode() != 0) {
            EXPECT_EQ(p.exitCode(), 143) << p.readAllStandardError().toStdString();
        }
        // The previous file or the complete new one (the same content).
        EXPECT_EQ(Hash(output), complete);
        // A stopped run takes its own temporary file and private copy with it.
        // What an earlier killed run left may still be there: a run stopped
        // before it reaches the output's folder has removed nothing beside it
        // yet (the run after the loop must).
        if (!kill) {
            // Filtered on this run's process id. The dash after the number keeps id 12 from
            // matching the files of 123.
            const QStringList own = Debris(QFileInfo(output).absolutePath())
                                        .filter(QRegularExpression(QStringLiteral("^\\.korvelind-%1-").arg(pid)));
            EXPECT_TRUE(own.isEmpty()) << own.join(' ').toStdString();
            // The private copies are folders in FTemp, hence the listing of folders here and of
            // files for the debris beside the output.
            const QStringList ownCopies = QDir(FTemp).entryList({QStringLiteral("korvelind-cli-%1-*").arg(pid)},
                                                                QDir::Dirs | QDir::NoDotAndDotDot);
            EXPECT_TRUE(ownCopies.isEmpty()) << ownCopies.join(' ').toStdString();
        }
    }
    // The next run removes what the killed runs left.
    ASSERT_EQ(Run(args).status, 0);
    // By now the killed runs' process ids are gone, so their leftovers count as debris. The same
    // run must clear both places: the output's folder and the temporary folder.
    EXPECT_EQ(Hash(output), complete);
    EXPECT_TRUE(Debris(QFileInfo(output).absolutePath()).isEmpty()) << Debris(QFileInfo(output).absolutePath()).join(' ').toStdString();
    EXPECT_TRUE(QDir(FTemp).entryList(privateCopies, QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        << QDir(FTemp).entryList(privateCopies, QDir::Dirs | QDir::NoDotAndDotDot).join(' ').toStdString();
}

TEST_F(NoHarm, AStopWhileAHardLinkedFileIsRewrittenWaitsUntilItIsComplete)
{
    // A file with a second name is rewritten in place once the new data are
    // complete. A stop that arrives while it is being rewritten must leave it
    // whole: here it is sent the moment the file starts to change.
    const QString output = tempPath(QStringLiteral("gedeeld/typen.dbf"));
    const QString other = tempPath(QStringLiteral("gedeeld/ook.dbf"));
    QStringList args = LongListExport(tempPath(QStringLiteral("synth")), output);
    ASSERT_FALSE(HasFailure());
    // A name with no second link, written first, gives the content to compare with. Its size also
    // sets the length of the old content below.
    const QString plain = tempPath(QStringLiteral("gedeeld/los.dbf"));
    args[5] = plain;
    ASSERT_EQ(Run(args).status, 0);
    args[5] = output;
    const QByteArray complete = Hash(plain);
    // The previous content: longer than the new, so that nothing is reserved
    // before the first byte changes.
    const QByteArray previous(int(QFileInfo(plain).size()) * 2, 'x');
    {
        QFile f(output);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(previous);
    }
    // From here on the output has two names, which is what makes the export rewrite it in place.
    ASSERT_EQ(::link(QFile::encodeName(output).constData(), QFile::encodeName(other).constData()), 0);
    // Encoded once, ahead of the polling loop, so that each pass costs no more than the stat call
    // and the stop comes soon after the first change.
    const QByteArray otherName = QFile::encodeName(other);

    int caught = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        SCOPED_TRACE(attempt);
        {
            // Truncating and writing the same inode restores the old content without breaking the
            // link, so every attempt starts alike.
            QFile f(output); // in place: both names keep it
            ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
            f.write(previous);
            // Set a day back, so that the first write of the export is sure to give another time,
            // even where the file system keeps coarse timestamps. The file must be open for the
            // time to be set.
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
        // Read after the block has closed the file, so that data flushed on closing cannot be
        // mistaken for the first write of the export.
        const struct stat before = Stat(other);
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start(QStringLiteral(KORVELIND_TEST_BIN_DIR "/korvelind-cli"), args);
        ASSERT_TRUE(p.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        // Starts equal to before, so the loop is entered. It polls without sleeping, comparing
        // seconds and nanoseconds, and gives up after 60 seconds; the stop is then sent all the
        // same and the checks below decide.
        struct stat now = before;
        while (now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec
               && waited.elapsed() < 60000)
            ::stat(otherName.constData(), &now);
        ::kill(pid_t(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(60000));
        // Once it has started to change, only the new file is whole.
        EXPECT_EQ(Hash(other).toStdString(), complete.toStdString()) << QFileInfo(other).size() << " bytes";
        // The rewrite must not have parted the two names; otherwise one of them would keep the old
        // content.
        EXPECT_EQ(Stat(output).st_ino, Stat(other).st_ino);
        // Status 143 means the stop was held back until the file was complete and then obeyed.
        // With status 0 the run had finished its work before the stop took effect; any other
        // status is an error.
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 143)
            ++caught;
        else
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    EXPECT_TRUE(Debris(QFileInfo(output).absolutePath()).isEmpty());
    // How often the stop came during the rewrite rather than after the run.
    RecordProperty("stopped_while_rewriting", caught);
}

TEST_F(NoHarm, DebrisIsRemovedWhenItsProcessIsGoneOrItIsADayOld)
{
    const QString folder = tempPath(QStringLiteral("debris"));
    QDir().mkpath(folder);
    // Makes a one-byte file, dated back when ageDays is not 0. It is closed first, so that the
    // byte is on its way before the time is set, and opened again with ReadWrite, which does not
    // truncate, because setFileTime needs an open file.
    auto make = [&](const QString &name, int ageDays) {
        QFile f(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        if (ageDays) {
            EXPECT_TRUE(f.open(QIODevice::ReadWrite)
                        && f.setFileTime(QDateTime::currentDateTime().addDays(-ageDays), QFileDevice::FileModificationTime));
        }
    };
    // A process id that no process has (beyond the system's largest).
    const QString gone = QStringLiteral(".korvelind-999999999-0badc0de.tmp.dbf");
    // Carries the prefix of the test process itself. Its owner is running and the file is fresh,
    // so it must stay.
    const QString mine = SignalCleanup::TempPrefix() + QStringLiteral("12345678.tmp.dbf");
    const QString running = QStringLiteral(".korvelind-1-12345678.tmp.dbf"); // init always runs
    // This form holds no process id, so age alone can decide: the one of two days goes, the fresh
    // one stays.
    const QString oldStyle = QStringLiteral(".korvelind-0badc0de.tmp.xlsx");
    const QString oldStyleFresh = QStringLiteral(".korvelind-1badc0de.tmp.xlsx");
    // Process 1 is running, yet the file is two days old. Age outweighs a living process, since an
    // id may have been given to another process in the meantime.
    const QString runningOld = QStringLiteral(".korvelind-1-87654321.tmp.dbf");
    // Lacks the leading dot and so does not match the prefix. At five days old it shows that age
    // alone never makes a file debris.
    const QString other = QStringLiteral("korvelind.dbf");
    make(gone, 0);
    make(mine, 0);
    make(running, 0);
    make(oldStyle, 2);
    make(oldStyleFresh, 0);
    make(runningOld, 2);
    make(other, 5);
    // The three are gone (no such process), oldStyle and runningOld (both two days old). The four
    // others must stay.
    EXPECT_EQ(SignalCleanup::RemoveDebris(folder, QStringLiteral(".korvelind-")), 3);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Both lists are sorted, so that the comparison does not depend on the order in which the
    // folder is listed.
    left.sort();
    QStringList expected{mine, running, oldStyleFresh, other};
    expected.sort();
    EXPECT_EQ(left, expected);

    // An export writing there removes it too.
    make(gone, 0);
    // The debris is put back before this. Opening the file is enough to clear the folder, as the
    // check comes before anything is written, and discard() then gives the file up.
    AtomicFile file(folder + QStringLiteral("/uit.dbf"));
    ASSERT_TRUE(file.open());
    EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + gone));
    file.discard();
}

// ---------------------------------------------------------------- stored values

TEST_F(NoHarm, StoredSettingsAndWeightsAreReadStrictly)
{
    const QString bin = QStringLiteral(KORVELIND_TEST_BIN_DIR "/");
    const QString requirements = bin + QStringLiteral("VereistenKorvelind3.sqlite");
    // A copy, because rows are added to it. The requirements are only read and are used where they
    // lie.
    const QString store = Copy(bin + QStringLiteral("MijnDoeltypen.sqlite"), QStringLiteral("eigen.sqlite"));
    {
        // A connection of its own name, inside a block: the database and query objects must be
        // gone before removeDatabase, which otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("strikt"));
        db.setDatabaseName(store);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The values go in by column position, without column names. SQLite lets a column hold a
        // value of another type than declared, which is how text, NULL and fractions get where a
        // whole number is expected.
        for (const char *sql : {
                 // Settings: kwelafhankelijkheid (0 to 3 in the store, -1 nothing chosen) as stored.
                 "INSERT INTO instellingen VALUES ('16AA01', -1, 0, 1, 'hoog', -1)",
                 "INSERT INTO instellingen VALUES ('16AB05', -1, 0, 1, NULL, -1)",
                 "INSERT INTO instellingen VALUES ('16AB01', -1, 0, 1, 7, -1)",
                 "INSERT INTO instellingen VALUES ('16AB03', -1, 0, 1, 1.5, -1)",
                 "INSERT INTO instellingen VALUES ('11AA02', -1, 0, 1, '2', -1)",
                 "INSERT INTO instellingen VALUES ('04AC01', -1, 0, 1, 1, -1)",
                 // Own types, one member each, weights as stored.
                 "INSERT INTO natuurdoeltypen VALUES ('Gewicht 300', '16AA01', 'x', 300)",
                 "INSERT INTO natuurdoeltypen VALUES ('Gewicht groot', '16AA01', 'x', 2147483647)",
                 "INSERT INTO natuurdoeltypen VALUES ('Gewicht negatief', '16AA01', 'x', -5)",
                 "INSERT INTO natuurdoeltypen VALUES ('Gewicht 1e308', '16AA01', 'x', 1e308)",
                 "INSERT INTO natuurdoeltypen VALUES ('Gewicht tekst', '16AA01', 'x', 'vijf')",
                 "INSERT INTO natuurdoeltypen VALUES ('Gewicht 255', '16AA01', 'x', 255)",
                 "INSERT INTO natuurdoeltypen VALUES ('Gewicht 2550 " "ruim honderd tekens lang, ruim honderd tekens lang, "
                 "ruim honderd tekens lang, ruim honderd tekens', '16AA01', 'x', 2)",
             })
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("strikt"));

    // The settings as the plant export writes them.
    const QString dbf = tempPath(QStringLiteral("planten.dbf"));
    const ProgramResult planten = Run({"export", "plantengemeenschappen", "--format", "dbf", "--output", dbf,
                                       "--database", requirements, "--own-data", store});
    // Bad settings do not make the result incomplete: each is reported and written as nothing
    // chosen, and the status stays 0.
    EXPECT_EQ(planten.status, 0) << planten.err.toStdString();
    const QJsonObject kwel = FieldByRecord(readBack(dbf), "TYPE", "KWELAFH");
    const std::string output = QJsonDocument(kwel).toJson().toStdString();
    const struct
    {
        const char *code;
        // One higher than the stored value, so that 0 is free for nothing chosen: the stored 1 of
        // 04AC01 becomes 2, and the text '2' of 11AA02 is accepted as a number and becomes 3.
        // 'hoog', NULL, 7 and 1.5 all give 0.
        int kwelafh;     // 0 nothing chosen, else the position + 1
        bool gemeld;     // reported, naming the code and the field
    } settings[] = {{"16AA01", 0, true}, {"16AB05", 0, true}, {"16AB01", 0, true},
                    {"16AB03", 0, true}, {"11AA02", 3, false}, {"04AC01", 2, false}};
    for (const auto &c : settings) {
        SCOPED_TRACE(c.code);
        // The default of -99 sets a missing record or a value that is no number apart from a real
        // 0.
        EXPECT_EQ(kwel[QLatin1String(c.code)].toInt(-99), c.kwelafh) << output;
        // Counted and not merely searched for: a bad setting is reported once, a good one not at
        // all.
        const QString melding = QStringLiteral("kwelafhankelijkheid van %1 ").arg(QLatin1String(c.code));
        EXPECT_EQ(planten.err.count(melding), c.gemeld ? 1 : 0) << planten.err.toStdString();
    }

    // A dBase file under another extension is written, with a warning.
    const ProgramResult tekst = Run({"export", "plantengemeenschappen", "--format", "dbf", "--output",
                                     tempPath(QStringLiteral("planten.txt")), "--database", requirements});
    EXPECT_EQ(tekst.status, 0) << tekst.err.toStdString();
    EXPECT_TRUE(tekst.err.contains(QStringLiteral("eindigt op .txt, maar wordt als dBase-bestand (.dbf) geschreven")))
        << tekst.err.toStdString();

    // The weights: outside 0 to 255 or no whole number is an error naming the
    // type, the member and the value; the type is written without values.
    const QString eigen = tempPath(QStringLiteral("eigen.dbf"));
    const ProgramResult typen = Run({"export", "eigen", "--format", "dbf", "--output", eigen, "--database", requirements,
                                     "--own-data", store});
    // Status 3 tells that the file was written but is not complete, unlike status 0 for the
    // settings above.
    EXPECT_EQ(typen.status, 3) << typen.err.toStdString();
    // Keyed by OMSCHRIJF, because TYPE holds just 10 characters: 'Gewicht 255' and the long
    // 'Gewicht 2550' name would both become 'Gewicht 25' and overwrite each other in the object.
    const QJsonObject gvg = FieldByRecord(readBack(eigen), "OMSCHRIJF", "GVG_A1");
    const std::string gvgOutput = QJsonDocument(gvg).toJson().toStdString();
    const struct
    {
        const char *type;
        const char *waarde; // in the report; none: computed
    } weights[] = {{"Gewicht 300", "'300'"},       {"Gewicht groot", "'2147483647'"}, {"Gewicht negatief", "'-5'"},
                   {"Gewicht 1e308", "'1e+308'"},  {"Gewicht tekst", "'vijf'"},       {"Gewicht 255", nullptr}};
    for (const auto &c : weights) {
        SCOPED_TRACE(c.type);
        if (c.waarde) {
            // The name of the type stands in the line twice, so %1 is used twice; the value is
            // quoted as the program prints it, so 1e308 is expected as '1e+308'.
            const QString regel = QStringLiteral("- %1: De weegwaarde %2 van plantengemeenschap 16AA01 in doeltype %1")
                                      .arg(QLatin1String(c.type), QLatin1String(c.waarde));
            EXPECT_TRUE(typen.err.contains(regel)) << typen.err.toStdString();
            // isNull() is true for a JSON null and false for an absent key, so this demands that
            // the record is there with an empty value, not that the type was left out.
            EXPECT_TRUE(gvg[QLatin1String(c.type)].isNull()) << gvgOutput;
        } else {
            EXPECT_FALSE(typen.err.contains(QStringLiteral("- %1: De weegwaarde").arg(QLatin1String(c.type))))
                << typen.err.toStdString();
            // 255 is the highest weight allowed, so it has to be computed like any other and may
            // not be reported.
            EXPECT_FALSE(gvg[QLatin1String(c.type)].isNull()) << gvgOutput;
        }
    }
    // No silent cuts: TYPE to 10 characters, OMSCHRIJF to 100, and two types
    // alike after the cut.
    for (const char *regel : {"- Gewicht 300: TYPE 'Gewicht 300' is ingekort tot 'Gewicht 30' (10 tekens)",
                              "OMSCHRIJF 'Gewicht 2550 ruim honderd", "(100 tekens)",
                              "TYPE 'Gewicht 25' is gelijk aan dat van Gewicht 255"})
        EXPECT_TRUE(typen.err.contains(QString::fromUtf8(regel))) << regel << typen.err.toStdString();
}

// ---------------------------------------------------------------- messages

TEST_F(NoHarm, AFullDiskGetsTheDutchMessageOnly)
{
    const QString requirements = QStringLiteral(KORVELIND_TEST_BIN_DIR "/VereistenKorvelind3.sqlite");
    for (const char *format : {"dbf", "xlsx", "xls"}) {
        SCOPED_TRACE(format);
        // A new disk for each format, so that nothing a failed run leaves can influence the next.
        // It is filled before the export starts.
        const std::unique_ptr<ScratchDisk> disk =
            ScratchDisk::create(tempPath(QStringLiteral("vol-") + QLatin1String(format)), 256);
        ASSERT_TRUE(disk->fill(1024));
        const QString output = disk->path() + QStringLiteral("/uit.") + QLatin1String(format);
        // Status and messages come back as one text, the status on the first line, because the
        // function given to run() returns a single string.
        const QString result = disk->run([&] {
            const ProgramResult r = Run({"export", "plantengemeenschappen", "--format", format, "--output", output,
                                         "--database", requirements});
            return QString::number(r.status) + QLatin1Char('\n') + r.err;
        });
        SCOPED_TRACE(disk->describe().toStdString());
        // The line break belongs to the comparison: it keeps a status such as 12 from passing as
        // 1.
        EXPECT_TRUE(result.startsWith(QStringLiteral("1\n"))) << result.toStdString();
        EXPECT_TRUE(result.contains(QStringLiteral("niet genoeg ruimte"))) << result.toStdString();
        // The search is case-sensitive, hence both spellings of error. Texts of the libraries
        // underneath must not reach the user beside the Dutch message.
        for (const char *english : {"[ERROR]", "dBase:", "Failure", "error", "Error"})
            EXPECT_FALSE(result.contains(QLatin1String(english))) << english << "\n" << result.toStdString();
        // No file at all may stand at the output, as a partial one could be taken for a result.
        EXPECT_FALSE(QFileInfo::exists(output));
    }
}

// ---------------------------------------------------------------- names as stored

TEST_F(NoHarm, NamesThatAreNotUtf8AreReadAsWindows1252)
{
    const QString bin = QStringLiteral(KORVELIND_TEST_BIN_DIR "/");
    const QString store = Copy(bin + QStringLiteral("MijnDoeltypen.sqlite"), QStringLiteral("eigen.sqlite"));
    {
        // The connection is opened and used within this block, so that the store is closed before
        // the command line reads it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cp1252"));
        db.setDatabaseName(store);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // "Droge heide – café" and a member name "Calluna ‘ruig’" in Windows-1252 bytes.
        for (const char *code : {"16AA01", "11AA02"})
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO natuurdoeltypen VALUES "
                                              "(CAST(X'44726F6765206865696465209620636166E9' AS TEXT), '%1', "
                                              "CAST(X'43616C6C756E6120917275696792' AS TEXT), 3)")
                                   .arg(QLatin1String(code))));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cp1252"));
    // The same name in Unicode, as it is passed on the command line: byte 96 of Windows-1252 is
    // U+2013 and E9 is U+00E9. The type is found only if the stored bytes are converted the same
    // way.
    const QString naam = QStringLiteral("Droge heide \u2013 caf\u00e9");

    // As a list and a type of the command line (the view reads through the same code).
    const ProgramResult type = Run({"type", "eigen", naam, "--json", "--database", bin + QStringLiteral("VereistenKorvelind3.sqlite"),
                                    "--own-data", store});
    ASSERT_EQ(type.status, 0) << type.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(type.out.toUtf8()).object();
    EXPECT_EQ(json["code"].toString(), naam);
    const QJsonArray leden = json["leden"].toArray();
    // The two rows share the name of the type and differ in plant community, so they must come
    // back as one type with two members. Had the name been read differently per row, there would
    // be fewer.
    ASSERT_EQ(leden.size(), 2);
    EXPECT_EQ(leden[0].toObject()["naam"].toString(), QStringLiteral("Calluna \u2018ruig\u2019"));
    EXPECT_EQ(json["curves"].toObject()["status"].toString(), QStringLiteral("berekend"));

    // The export writes it with its members' values.
    const QString dbf = tempPath(QStringLiteral("eigen.dbf"));
    const ProgramResult exp = Run({"export", "eigen", "--format", "dbf", "--output", dbf, "--database",
                                   bin + QStringLiteral("VereistenKorvelind3.sqlite"), "--own-data", store});
    EXPECT_EQ(exp.status, 0) << exp.err.toStdString();
    // The dBase file is read back as cp1252; in another encoding the dash and the accented letter
    // would not give the key that naam looks up.
    const QJsonObject records =
        FieldByRecord(readBack(dbf, {QStringLiteral("--encoding"), QStringLiteral("cp1252")}), "OMSCHRIJF", "GVG_A1");
    const std::string output = QJsonDocument(records).toJson().toStdString();
    // Must come before the null check, which an absent key would pass too.
    ASSERT_TRUE(records.contains(naam)) << output;
    EXPECT_FALSE(records[naam].isNull()) << output;
}

// ---------------------------------------------------------------- texts cut to a workbook cell

// A cell of a workbook holds at most 32,767 characters: an own type whose
// code or name is longer is written cut, and the report names the type and
// the column, in both workbook formats (read back by openpyxl and xlrd). The
// result is complete all the same (exit 0); the messages quote such a name
// shortened, in the dBase export too.
TEST_F(NoHarm, TextsCutToAWorkbookCellAreNamed)
{
    const QString store = Copy(FFolder + QStringLiteral("MijnDoeltypen.sqlite"), QStringLiteral("eigen.sqlite"));
    // The text before " - " is written as the code and the rest as the name: "Lang" and 40,000
    // letters. That is why the report speaks of 40000 and not of 40007.
    const QString langeNaam = QStringLiteral("Lang - ") + QString(40000, QLatin1Char('n'));
    // Has no " - ", so the whole text is code and the name stays empty. This gives a cut in column
    // A, where langeNaam gives one in column B.
    const QString langeCode = QString(33000, QLatin1Char('c'));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lang"));
        db.setDatabaseName(store);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString &naam : {langeNaam, langeCode, QStringLiteral("Kort - gewoon")}) {
            // Values are bound, so texts of tens of thousands of characters need not be put into
            // the SQL text.
            q.prepare(QStringLiteral("INSERT INTO natuurdoeltypen VALUES (?, '16AA01', 'Genisto-Callunetum', 3)"));
            q.addBindValue(naam);
            ASSERT_TRUE(q.exec());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lang"));

    // A quoted name is shortened to 97 characters and an ellipsis: "Lang - " takes 7 and leaves 90
    // for the letters. The long code below has no such start and shows 97.
    const QString naamRegel = QStringLiteral("- Lang - %1\u2026: de tekst in kolom B is ingekort van 40000 tot 32767 "
                                             "tekens, het meeste dat een cel van een werkmap bevat")
                                  .arg(QString(90, QLatin1Char('n')));
    const QString codeRegel = QStringLiteral("- %1\u2026: de tekst in kolom A is ingekort van 33000 tot 32767 tekens")
                                  .arg(QString(97, QLatin1Char('c')));
    for (const char *format : {"xlsx", "xls"}) {
        SCOPED_TRACE(format);
        const QString output = tempPath(QStringLiteral("eigen.") + QLatin1String(format));
        const ProgramResult r = Run({"export", "eigen", "--format", format, "--output", output, "--database",
                                     FDatabase, "--own-data", store});
        EXPECT_EQ(r.status, 0) << r.err.left(2000).toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("De export is geschreven.\nIngekort om in hun veld te passen:\n")))
            << r.err.left(2000).toStdString();
        // Once for the whole workbook, although the text is cut on each of its five sheets.
        EXPECT_EQ(r.err.count(naamRegel), 1) << r.err.left(2000).toStdString();
        EXPECT_EQ(r.err.count(codeRegel), 1) << r.err.left(2000).toStdString();
        // The short type is not cut, so it may not be mentioned.
        EXPECT_FALSE(r.err.contains(QStringLiteral("Kort"))) << r.err.left(2000).toStdString();
        EXPECT_LT(r.err.size(), 1000) << "the long names are quoted shortened";

        // Per sheet, the lengths of columns A and B of the rows below the header.
        QJsonArray sheets;
        for (const QJsonValue sheet : readBack(output)[QStringLiteral("sheets")].toArray()) {
            const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
            QJsonArray lengths;
            // Starts at 1 to pass over the header row.
            for (qsizetype r = 1; r < rows.size(); ++r) {
                const QJsonArray cells = rows[r].toArray();
                QJsonArray row;
                // A row can be read back with fewer than two cells; a missing cell counts as
                // length 0, as an empty one does.
                for (qsizetype c = 0; c < 2; ++c)
                    row.append(c < cells.size() ? cells[c][QStringLiteral("v")].toString().size() : 0);
                lengths.append(row);
            }
            sheets.append(lengths);
        }
        ASSERT_EQ(sheets.size(), 5);
        for (const QJsonValue sheet : sheets) {
            // The types in the store's order of names: the long code, "Kort - gewoon", "Lang - ...".
            QStringList seen;
            for (const QJsonValue row : sheet.toArray())
                seen << QStringLiteral("%1/%2").arg(row.toArray()[0].toInt()).arg(row.toArray()[1].toInt());
            // Written as length of code/length of name. The long code gives 32767/0, "Lang" with
            // its cut name 4/32767, and "Kort" with "gewoon" 4/6, which shows that short texts
            // pass whole.
            EXPECT_TRUE(seen.contains(QStringLiteral("32767/0"))) << seen.join(' ').toStdString();
            EXPECT_TRUE(seen.contains(QStringLiteral("4/32767"))) << seen.join(' ').toStdString();
            EXPECT_TRUE(seen.contains(QStringLiteral("4/6"))) << seen.join(' ').toStdString();
        }
    }

    // A plant community's name from a requirements database is reported alike.
    const QString vereisten = Copy(FDatabase, QStringLiteral("vereisten.sqlite"));
    // Declared outside the block, since the expected message needs it after the connection is
    // closed.
    QString code;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vereisten"));
        db.setDatabaseName(vereisten);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The lowest code is simply one that surely exists, so the update hits a community without
        // naming it here.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT min(CodeDVN) FROM qBasisgegevens")) && q.next());
        code = q.value(0).toString();
        // Under either naming.
        q.prepare(QStringLiteral("UPDATE qBasisgegevens SET [wetenschappelijke naam] = ?, [nederlandse naam] = ? "
                                 "WHERE CodeDVN = ?"));
        q.addBindValue(QString(40000, QLatin1Char('w')));
        q.addBindValue(QString(40000, QLatin1Char('w')));
        q.addBindValue(code);
        ASSERT_TRUE(q.exec());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vereisten"));
    const ProgramResult planten = Run({"export", "plantengemeenschappen", "--format", "xlsx", "--output",
                                       tempPath(QStringLiteral("planten.xlsx")), "--database", vereisten});
    EXPECT_EQ(planten.status, 0) << planten.err.left(2000).toStdString();
    // Compared in full, so that any further message fails the test. With a single cut the report
    // is one line with "let op", not the list used for the own types.
    EXPECT_EQ(planten.err,
              QStringLiteral("korvelind-cli: let op: %1: de tekst in kolom B is ingekort van 40000 tot 32767 tekens, "
                             "het meeste dat een cel van een werkmap bevat\n")
                  .arg(code));

    // The dBase file cuts both to their fields; the report quotes them shortened.
    const ProgramResult dbf = Run({"export", "eigen", "--format", "dbf", "--output", tempPath(QStringLiteral("eigen.dbf")),
                                   "--database", FDatabase, "--own-data", store});
    EXPECT_EQ(dbf.status, 0) << dbf.err.left(2000).toStdString();
    // OMSCHRIJF holds the name without its code, so all 97 characters shown are letters n, with no
    // "Lang - " before them.
    EXPECT_TRUE(dbf.err.contains(QStringLiteral("OMSCHRIJF '%1\u2026' is ingekort tot").arg(QString(97, QLatin1Char('n')))))
        << dbf.err.left(2000).toStdString();
    // Bounds the whole report: a single name quoted in full would already add 33,000 characters or
    // more.
    EXPECT_LT(dbf.err.size(), 2000) << dbf.err.left(2000).toStdString();
}
