#include "DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef KORVELIND_DATA_RELATIVE
// Set by the build from the install folders; this is the usual layout.
#define KORVELIND_DATA_RELATIVE "../share/korvelind"
#endif

namespace DataFolder {

namespace {

QString WithSlash(QString path)
{
    path = QDir::fromNativeSeparators(QDir::cleanPath(path));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString ExecutableFolder(const QString &executableFolder)
{
    const QString folder = executableFolder.isEmpty() ? QCoreApplication::applicationDirPath() : executableFolder;
    return WithSlash(QFileInfo(folder).absoluteFilePath());
}

QString InstalledFolder(const QString &executable)
{
    return WithSlash(QDir(executable).absoluteFilePath(InstalledRelativePath()));
}

bool HasData(const QString &folder)
{
    return QFileInfo(folder + QLatin1String(MarkerFile)).isFile();
}

} // namespace

QString InstalledRelativePath()
{
    return QStringLiteral(KORVELIND_DATA_RELATIVE);
}

Location Find(const QString &executableFolder)
{
    const QString beside = ExecutableFolder(executableFolder);
    if (HasData(beside))
        return {beside, false};
    const QString installed = InstalledFolder(beside);
    if (HasData(installed) || QFileInfo(installed).isDir())
        return {installed, true};
    return {beside, false};
}

bool IsInstalled(const QString &programFolder, const QString &executableFolder)
{
    const QString beside = ExecutableFolder(executableFolder);
    if (programFolder.isEmpty() || HasData(beside))
        return false;
    const QString installed = QFileInfo(InstalledFolder(beside)).canonicalFilePath();
    return !installed.isEmpty() && QFileInfo(programFolder).canonicalFilePath() == installed;
}

} // namespace DataFolder
