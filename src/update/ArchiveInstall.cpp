#include "ArchiveInstall.h"

#include "common/AtomicFile.h"
#include "common/SignalCleanup.h"
#include "common/UpdateManifest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <algorithm>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <filesystem>
#include <system_error>
#include <vector>

namespace Update {

namespace {

QString tarProgram()
{
    const QString tar = QStandardPaths::findExecutable(QStringLiteral("tar"));
    if (tar.isEmpty())
        throw EUpdateError(QStringLiteral("Het programma 'tar' om het updatepakket uit te pakken is niet gevonden."));
    return tar;
}

QStringList runTar(const QStringList &arguments)
{
    QProcess tar;
    tar.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    tar.setProcessEnvironment(env);
    tar.start(tarProgram(), arguments);
    if (!tar.waitForFinished(120000) || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        tar.kill();
        throw EUpdateError(QStringLiteral("Het updatepakket kan niet worden uitgepakt: %1")
                               .arg(QString::fromLocal8Bit(tar.readAllStandardError()).trimmed()));
    }
    QStringList lines = QString::fromUtf8(tar.readAllStandardOutput()).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString compressionFlag(const QString &archive)
{
    const QString lower = archive.toLower();
    return lower.endsWith(QLatin1String(".tar")) ? QString() : QStringLiteral("-z");
}

QStringList withCompression(const QString &archive, QStringList arguments)
{
    const QString flag = compressionFlag(archive);
    if (!flag.isEmpty())
        arguments.prepend(flag);
    return arguments;
}


// One file of a package: from the staging folder to its place.
struct Plaatsing
{
    QString source;
    QString relative;
    QString destination;
    QFileDevice::Permissions permissions;
    QString temp;   // the new file beside its destination
    QString backup; // the old file while the new ones are put in place
    bool placed = false;
};

// A fresh name beside path for a file of this installation.
QString NameBeside(const QString &path, const char *kind)
{
    return QDir(QFileInfo(path).absolutePath())
        .filePath(SignalCleanup::TempPrefix()
                  + QStringLiteral("%1.%2").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                        .arg(QLatin1String(kind)));
}

// Copies source to temp and reads it back; the reason in Dutch on failure.
QString WriteChecked(const QString &source, const QString &temp)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("het uitgepakte bestand kan niet worden gelezen");
    const QByteArray data = in.readAll();
    AtomicFile out(temp);
    // AtomicFile writes beside temp and renames onto it: temp itself is then
    // complete or not there.
    if (!out.open(QStringLiteral(".update")) || !out.write(data.constData(), std::size_t(data.size())) || !out.commit())
        return out.errorReason();
    QFile back(temp);
    if (!back.open(QIODevice::ReadOnly) || back.readAll() != data)
        return QStringLiteral("het geschreven bestand wijkt af van het pakket");
    return {};
}

void Rename(const QString &from, const QString &to, std::error_code &ec)
{
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
}

// A second name for the file from (not following a symbolic link); false
// where that cannot be made.
bool HardLink(const QString &from, const QString &to)
{
#ifdef Q_OS_UNIX
    // In a folder with the sticky bit only the file's owner may take a name
    // away again: a second name that could not be removed is not made.
    const QByteArray file = QFile::encodeName(from);
    struct stat folderInfo {}, fileInfo {};
    if (::stat(QFile::encodeName(QFileInfo(from).absolutePath()).constData(), &folderInfo) != 0
        || ::lstat(file.constData(), &fileInfo) != 0)
        return false;
    const uid_t me = ::geteuid();
    if ((folderInfo.st_mode & S_ISVTX) && me != 0 && fileInfo.st_uid != me && folderInfo.st_uid != me)
        return false;
    return ::link(file.constData(), QFile::encodeName(to).constData()) == 0;
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
    return false;
#endif
}

void InstallAllOrNothing(std::vector<Plaatsing> &files)
{
    QStringList madeFolders;
    auto undo = [&] {
        // Back as it was: new files out, old ones back, in reverse order.
        for (auto f = files.rbegin(); f != files.rend(); ++f) {
            std::error_code ec;
            if (f->placed) {
                if (!f->backup.isEmpty())
                    Rename(f->backup, f->destination, ec);
                else
                    QFile::remove(f->destination);
                f->placed = false;
            } else if (!f->backup.isEmpty()) {
                Rename(f->backup, f->destination, ec);
                // A second name of the file still in place: renaming it over
                // the first changes nothing and leaves it.
                if (!ec && QFileInfo::exists(f->backup) && QFileInfo::exists(f->destination))
                    QFile::remove(f->backup);
            }
            f->backup.clear();
            if (!f->temp.isEmpty())
                QFile::remove(f->temp);
        }
        for (auto d = madeFolders.crbegin(); d != madeFolders.crend(); ++d)
            QDir().rmdir(*d);
    };
    auto fail = [&](const Plaatsing &f, const QString &reason) {
        undo();
        throw EUpdateError(QStringLiteral("Het bestand %1 kan niet worden geïnstalleerd: %2. De installatie is "
                                          "niet gewijzigd.")
                               .arg(QDir::toNativeSeparators(f.destination), reason));
    };
    for (Plaatsing &f : files) {
        // New folders are made as needed and removed again when the update fails.
        QStringList missing;
        for (QString d = QFileInfo(f.destination).absolutePath(); !QFileInfo::exists(d); d = QFileInfo(d).absolutePath())
            missing.prepend(d);
        for (const QString &d : missing) {
            if (!QDir().mkdir(d))
                fail(f, QStringLiteral("de map %1 kan niet worden aangemaakt").arg(QDir::toNativeSeparators(d)));
            madeFolders << d;
        }
        if (QFileInfo(f.destination).isDir())
            fail(f, QStringLiteral("er staat een map met deze naam"));
        f.temp = NameBeside(f.destination, "nieuw");
        const QString reason = WriteChecked(f.source, f.temp);
        if (!reason.isEmpty())
            fail(f, reason);
        QFile::setPermissions(f.temp, f.permissions);
    }
    for (Plaatsing &f : files) {
        std::error_code ec;
        if (QFileInfo::exists(f.destination) || QFileInfo(f.destination).isSymLink()) {
            f.backup = NameBeside(f.destination, "oud");
            // The old file is kept under a second name while the new one
            // replaces it in one rename, so that the destination exists at
            // every moment, even when the process is killed in between; where
            // the file system has no hard links it is moved aside instead.
            if (!HardLink(f.destination, f.backup)) {
                Rename(f.destination, f.backup, ec);
                if (ec) {
                    f.backup.clear();
                    fail(f, FileErrorReason(ec.value()));
                }
            }
        }
        Rename(f.temp, f.destination, ec);
        if (ec)
            fail(f, FileErrorReason(ec.value()));
        f.temp.clear();
        f.placed = true;
    }
    // Every new file is in place: the old ones go.
    for (Plaatsing &f : files)
        if (!f.backup.isEmpty())
            QFile::remove(f.backup);
}

} // namespace

bool IsArchive(const QString &fileName)
{
    const QString lower = fileName.toLower();
    return lower.endsWith(QLatin1String(".tar.gz")) || lower.endsWith(QLatin1String(".tgz"))
           || lower.endsWith(QLatin1String(".tar"));
}

bool IsSafeArchiveEntry(const QString &name)
{
    QString n = name;
    if (n == QLatin1String(".") || n == QLatin1String("./"))
        return true; // the archive's root folder itself
    if (n.startsWith(QLatin1String("./")))
        n = n.mid(2);
    while (n.endsWith(QLatin1Char('/')))
        n.chop(1);
    if (n.isEmpty() || n.startsWith(QLatin1Char('/')) || n.contains(QLatin1Char('\\')) || n.contains(QLatin1Char(':')))
        return false;
    for (QChar c : n)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    for (const QString &part : n.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    return true;
}

bool FolderIsWritable(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".korvelind-schrijftest-XXXXXX")));
    return probe.open();
}

QStringList InstallArchive(const QString &archive, const QString &programFolder, const QString &stagingFolder)
{
    // 1. List names and kinds; GNU tar escapes unusual characters in names.
    const QStringList names = runTar(withCompression(archive, {QStringLiteral("-t"), QStringLiteral("-f"), archive}));
    const QStringList verbose =
        runTar(withCompression(archive, {QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("-f"), archive}));
    if (names.isEmpty())
        throw EUpdateError(QStringLiteral("Het updatepakket is leeg."));
    if (names.size() != verbose.size())
        throw EUpdateError(QStringLiteral("De inhoud van het updatepakket is onleesbaar."));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QChar kind = verbose.at(i).isEmpty() ? QChar() : verbose.at(i).at(0);
        if (kind != QLatin1Char('-') && kind != QLatin1Char('d'))
            throw EUpdateError(
                QStringLiteral("Het updatepakket bevat '%1', dat geen gewoon bestand of map is.").arg(names.at(i)));
        if (!IsSafeArchiveEntry(names.at(i)))
            throw EUpdateError(
                QStringLiteral("Het updatepakket bevat '%1', dat buiten de programmamap zou komen.").arg(names.at(i)));
    }

    // 2. Unpack into an empty staging folder.
    QDir staging(stagingFolder);
    staging.removeRecursively();
    if (!QDir().mkpath(stagingFolder))
        throw EUpdateError(QStringLiteral("De map %1 kan niet worden aangemaakt.").arg(stagingFolder));
    struct Cleanup
    {
        QString path;
        ~Cleanup() { QDir(path).removeRecursively(); }
    } cleanup{stagingFolder};
    runTar(withCompression(archive, {QStringLiteral("-x"), QStringLiteral("--no-same-owner"), QStringLiteral("-f"),
                                     archive, QStringLiteral("-C"), stagingFolder}));
    return InstallUnpacked(stagingFolder, programFolder);
}

QStringList InstallUnpacked(const QString &stagingFolder, const QString &programFolder)
{
    // 3. Collect the plain files and where they go.
    const QDir target(programFolder);
    const QString root = QFileInfo(stagingFolder).canonicalFilePath();
    std::vector<Plaatsing> files;
    QDirIterator it(stagingFolder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo info(source);
        if (info.isSymLink() || !info.isFile())
            continue;
        const QString relative = QDir(root).relativeFilePath(info.canonicalFilePath());
        if (!IsSafeArchiveEntry(relative))
            continue;
        files.push_back({source, relative, target.filePath(relative), info.permissions(), {}, {}, false});
    }
    std::sort(files.begin(), files.end(), [](const Plaatsing &a, const Plaatsing &b) { return a.relative < b.relative; });

    // 4. All or nothing: every file is written beside its target under a
    // temporary name and checked; only then are they renamed over the old
    // ones, each old one kept under a name of its own until all are in place.
    InstallAllOrNothing(files);

    QStringList written;
    for (const Plaatsing &f : files)
        written << f.relative;
    written.sort();
    return written;
}

} // namespace Update
