// Installing the program: where it looks for its data, the tree that
// `cmake --install` makes, the installed programs run from that tree with the
// build folder out of their reach, and the Debian package.

#include "TestSupport.h"

#include "common/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

QString buildDir()
{
    return QDir::cleanPath(QStringLiteral(KORVELIND_BUILD_DIR));
}

// True when the test may hide a folder from a child in a mount namespace of
// its own (user namespaces allowed, or root).
bool canHideFolders()
{
    static const bool can = runProgram(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}).status == 0;
    return can;
}

// The command line that runs program with the build folder covered by an
// empty file system, so that nothing in it can be reached.
QStringList outOfReachOfTheBuild(const QString &program, const QStringList &arguments)
{
    if (!canHideFolders())
        return QStringList{program} + arguments;
    return QStringList{QStringLiteral("unshare"), QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount -t tmpfs korvelind-build \"$0\" && exec \"$@\""), buildDir(), program}
           + arguments;
}

} // namespace

// ---------------------------------------------------------------- the data folder

class DataFolderLookup : public KorvelindTest
{
protected:
    // A prefix with bin/ and, as asked, the data beside the program and in
    // the installed data folder (or only that folder, empty).
    QString makePrefix(const QString &name, bool beside, bool installed, bool emptyInstalledFolder = false)
    {
        const QString bin = tempPath(name + QStringLiteral("/bin/"));
        const QString share = QDir::cleanPath(bin + DataFolder::InstalledRelativePath()) + QLatin1Char('/');
        QDir().mkpath(bin);
        if (beside)
            touch(bin + QLatin1String(DataFolder::MarkerFile));
        if (installed || emptyInstalledFolder)
            QDir().mkpath(share);
        if (installed)
            touch(share + QLatin1String(DataFolder::MarkerFile));
        return bin;
    }
    static void touch(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(DataFolderLookup, BesideTheExecutableFirstThenTheInstalledFolder)
{
    struct Case
    {
        const char *name;
        bool beside, installed, emptyInstalledFolder;
        bool expectInstalled;
    };
    const Case cases[] = {
        {"build-folder", true, false, false, false},
        {"installed", false, true, false, true},
        {"both", true, true, false, false},
        {"installed-folder-without-database", false, false, true, true},
        {"nothing", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString bin = makePrefix(QLatin1String(c.name), c.beside, c.installed, c.emptyInstalledFolder);
        const QString share = QDir::cleanPath(bin + DataFolder::InstalledRelativePath()) + QLatin1Char('/');
        const DataFolder::Location found = DataFolder::Find(bin);
        EXPECT_EQ(found.installed, c.expectInstalled);
        EXPECT_EQ(found.path, c.expectInstalled ? share : bin);
        EXPECT_TRUE(found.path.endsWith(QLatin1Char('/')));
        EXPECT_EQ(DataFolder::IsInstalled(found.path, bin), c.expectInstalled);
    }
    // The installed folder is named relative to the executable: a tree moved
    // elsewhere as a whole still finds its data, and nothing is taken from
    // the place it was installed from.
    const QString before = makePrefix(QStringLiteral("voor/usr"), false, true);
    ASSERT_TRUE(QDir().rename(tempPath(QStringLiteral("voor")), tempPath(QStringLiteral("na"))));
    const QString after = tempPath(QStringLiteral("na/usr/bin/"));
    EXPECT_EQ(DataFolder::Find(after).path, tempPath(QStringLiteral("na/usr/share/korvelind/")));
    EXPECT_FALSE(QFileInfo::exists(before));
    // A program folder that is not the installed one is never taken for it.
    EXPECT_FALSE(DataFolder::IsInstalled(tempPath(QStringLiteral("elders")), after));
    EXPECT_FALSE(DataFolder::IsInstalled(QString(), after));
}

// ---------------------------------------------------------------- the installed tree

class InstalledTree : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        FDest = tempPath(QStringLiteral("dest"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), FDest);
        const ProgramResult install = runProgram(QStringLiteral(KORVELIND_CMAKE_COMMAND),
                                {QStringLiteral("--install"), buildDir(), QStringLiteral("--prefix"), QStringLiteral("/usr")},
                                env);
        ASSERT_EQ(install.status, 0) << describe(install);
        FPrefix = FDest + QStringLiteral("/usr/");
    }

    // The environment of a user who starts the installed program: own home,
    // settings, data and documents folders, no window system.
    QProcessEnvironment userEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = tempPath(QStringLiteral("home"));
        QDir().mkpath(home);
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("KORVELIND_DOCUMENTS_DIR"), documentsPath());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("KORVELIND_NO_DIALOGS"));
        return env;
    }

    QString errorLog() const
    {
        return tempPath(QStringLiteral("home/.local/share/Dunsmar/Korvelind 3/korvelind-fouten.log"));
    }

    QString FDest;
    QString FPrefix;
};

TEST_F(InstalledTree, HoldsTheProgramsDataMenuEntryIconsMetadataAndManualPages)
{
    const QStringList files = {
        QStringLiteral("bin/korvelind"),
        QStringLiteral("bin/korvelind-cli"),
        QStringLiteral("share/korvelind/VereistenKorvelind3.sqlite"),
        QStringLiteral("share/korvelind/MijnDoeltypen.sqlite"),
        QStringLiteral("share/korvelind/Verantwoording.pdf"),
        QStringLiteral("share/korvelind/HandleidingKorvelind3.pdf"),
        QStringLiteral("share/applications/nl.dunsmar.korvelind.desktop"),
        QStringLiteral("share/metainfo/nl.dunsmar.korvelind.metainfo.xml"),
        QStringLiteral("share/icons/hicolor/scalable/apps/korvelind.svg"),
        QStringLiteral("share/icons/hicolor/16x16/apps/korvelind.png"),
        QStringLiteral("share/icons/hicolor/48x48/apps/korvelind.png"),
        QStringLiteral("share/icons/hicolor/256x256/apps/korvelind.png"),
        QStringLiteral("share/man/man1/korvelind.1.gz"),
        QStringLiteral("share/man/man1/korvelind-cli.1.gz"),
        QStringLiteral("share/doc/korvelind/copyright"),
        QStringLiteral("share/doc/korvelind/changelog.gz"),
    };
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo(FPrefix + file).isFile()) << file.toStdString();
    EXPECT_TRUE(QFileInfo(FPrefix + QStringLiteral("bin/korvelind")).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(FPrefix + QStringLiteral("bin/VereistenKorvelind3.sqlite")));
    for (const int size : {16, 48, 256}) {
        const QImage icon(FPrefix + QStringLiteral("share/icons/hicolor/%1x%1/apps/korvelind.png").arg(size));
        EXPECT_EQ(icon.size(), QSize(size, size));
    }

    // The desktop's own checkers accept the menu entry and the metadata.
    const QString desktop = FPrefix + QStringLiteral("share/applications/nl.dunsmar.korvelind.desktop");
    const ProgramResult entry = runProgram(QStringLiteral("desktop-file-validate"), {desktop});
    EXPECT_EQ(entry.status, 0) << describe(entry);
    EXPECT_FALSE(entry.out.contains(QStringLiteral("error")) || entry.err.contains(QStringLiteral("error")))
        << describe(entry);
    const ProgramResult metainfo = runProgram(QStringLiteral("appstreamcli"),
                             {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                              FPrefix + QStringLiteral("share/metainfo/nl.dunsmar.korvelind.metainfo.xml")});
    EXPECT_EQ(metainfo.status, 0) << describe(metainfo);
    QFile entryFile(desktop);
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
    const QString entryText = QString::fromUtf8(entryFile.readAll());
    EXPECT_TRUE(entryText.contains(QStringLiteral("\nExec=korvelind\n")));
    EXPECT_TRUE(entryText.contains(QStringLiteral("\nIcon=korvelind\n")));

    // The manual pages render without a warning, and the one of
    // korvelind-cli names every option its --help names.
    for (const QString &page : {QStringLiteral("korvelind.1.gz"), QStringLiteral("korvelind-cli.1.gz")}) {
        SCOPED_TRACE(page.toStdString());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        const ProgramResult man = runProgram(QStringLiteral("man"),
                            {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"), QStringLiteral("-l"),
                             FPrefix + QStringLiteral("share/man/man1/") + page},
                            env);
        EXPECT_EQ(man.status, 0) << describe(man);
        EXPECT_TRUE(man.err.isEmpty()) << man.err.toStdString();
        if (page.startsWith(QLatin1String("korvelind-cli"))) {
            const ProgramResult help = runProgram(FPrefix + QStringLiteral("bin/korvelind-cli"), {QStringLiteral("--help")});
            ASSERT_EQ(help.status, 0) << describe(help);
            const QRegularExpression option(QStringLiteral("--[a-z][a-z-]+"));
            for (auto it = option.globalMatch(help.out); it.hasNext();) {
                const QString name = it.next().captured();
                EXPECT_TRUE(man.out.contains(name)) << name.toStdString();
            }
        }
    }
}

TEST_F(InstalledTree, InstalledProgramsFindTheirDataWithoutTheBuildFolder)
{
    if (!canHideFolders())
        std::fprintf(stderr, "note: no mount namespace here; the build folder stays visible to the programs\n");
    const QProcessEnvironment env = userEnvironment();
    const QString work = tempPath(QStringLiteral("werk"));
    QDir().mkpath(work);

    // The command-line companion exports from the installed database.
    const QString dbf = work + QStringLiteral("/randvoorwaarden.dbf");
    QStringList command = outOfReachOfTheBuild(
        FPrefix + QStringLiteral("bin/korvelind-cli"),
        {QStringLiteral("export"), QStringLiteral("plantengemeenschappen"), QStringLiteral("--format"),
         QStringLiteral("dbf"), QStringLiteral("--output"), dbf});
    const ProgramResult exported = runProgram(command.takeFirst(), command, env, work);
    ASSERT_EQ(exported.status, 0) << describe(exported);
    EXPECT_GT(readBack(dbf, {QStringLiteral("--encoding"), QStringLiteral("cp1252")})
                  .value(QStringLiteral("records"))
                  .toArray()
                  .size(),
              0);

    // The desktop program starts, opens the installed database and makes the
    // user's own store from the installed template; it keeps running until
    // it is closed, and reports nothing on the way.
    command = outOfReachOfTheBuild(FPrefix + QStringLiteral("bin/korvelind"), {QStringLiteral("--test")});
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(work);
    program.start(command.takeFirst(), command);
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString store = documentsPath() + QStringLiteral("/Korvelind/MijnDoeltypen.sqlite");
    TRY_TRUE_FOR(QFileInfo(store).isFile() || program.state() == QProcess::NotRunning, 60000);
    // Still running a second later: it did not stop on its own.
    const bool running = !program.waitForFinished(1000) && program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(10000);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(running) << err.toStdString();
    EXPECT_TRUE(QFileInfo(store).isFile()) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(errorLog())) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("vereistendatabase"), Qt::CaseInsensitive)) << err.toStdString();
}

// ---------------------------------------------------------------- the Debian package

using DebianPackage = KorvelindTest;

TEST_F(DebianPackage, DeclaresWhatItNeedsAndPassesTheChecks)
{
    const QString out = tempPath(QStringLiteral("pakket"));
    const ProgramResult cpack = runProgram(QStringLiteral(KORVELIND_CPACK_COMMAND),
                          {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out, QStringLiteral("--config"),
                           buildDir() + QStringLiteral("/CPackConfig.cmake")},
                          {}, buildDir(), 300000);
    ASSERT_EQ(cpack.status, 0) << describe(cpack);
    const QStringList debs = QDir(out).entryList({QStringLiteral("korvelind_*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << QDir(out).entryList().join(QLatin1Char(' ')).toStdString();
    const QString deb = out + QLatin1Char('/') + debs.first();

    // Runtime libraries from what the programs link, the SQLite driver that
    // Qt loads by name, GDAL that the maps load on first use, and no
    // development package.
    const ProgramResult depends = runProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
    ASSERT_EQ(depends.status, 0) << describe(depends);
    for (const char *package : {"libqt6core6", "libqt6widgets6", "libqt6charts6", "libqt6pdfwidgets6", "libsqlite3-0",
                                "libsodium23", "libxlsxwriter", "libshp", "libmdb3", "libqt6sql6-sqlite", "libgdal"})
        EXPECT_TRUE(depends.out.contains(QLatin1String(package))) << package << ": " << depends.out.toStdString();
    EXPECT_FALSE(depends.out.contains(QStringLiteral("-dev"))) << depends.out.toStdString();
    const ProgramResult description = runProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Description")});
    EXPECT_GE(description.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3) << "a short and a long description";

    const ProgramResult contents = runProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
    for (const char *path : {"./usr/bin/korvelind", "./usr/bin/korvelind-cli", "./usr/share/korvelind/VereistenKorvelind3.sqlite",
                             "./usr/share/applications/nl.dunsmar.korvelind.desktop"})
        EXPECT_TRUE(contents.out.contains(QLatin1String(path))) << path;

    // Debian's own checker finds no error.
    const ProgramResult lintian = runProgram(QStringLiteral("lintian"), {QStringLiteral("--no-cfg"), deb}, {}, {}, 300000);
    EXPECT_NE(lintian.status, -1) << describe(lintian);
    EXPECT_FALSE(QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption).match(lintian.out).hasMatch())
        << lintian.out.toStdString();
}
