#include "ArchiveInstall.h"

#include "common/UpdateManifest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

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

    // 3. Copy plain files over the program folder.
    const QDir target(programFolder);
    const QString root = QFileInfo(stagingFolder).canonicalFilePath();
    QStringList written;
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
        const QString destination = target.filePath(relative);
        QDir().mkpath(QFileInfo(destination).absolutePath());
        QFile::remove(destination);
        if (!QFile::copy(source, destination))
            throw EUpdateError(QStringLiteral("Het bestand %1 kan niet worden geschreven.").arg(destination));
        QFile::setPermissions(destination, info.permissions());
        written << relative;
    }
    written.sort();
    return written;
}

} // namespace Update
