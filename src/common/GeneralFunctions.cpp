#include "GeneralFunctions.h"

#include "common/Errors.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

QString GetDocumentsPath()
{
    QString path = qEnvironmentVariable("KORVELIND_DOCUMENTS_DIR");
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    path = QDir::fromNativeSeparators(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString RightStr(const QString &text, std::uint16_t n)
{
    if (n >= text.size())
        return text;
    return text.right(n);
}

void CopyToClipboard(const QString &text, bool force)
{
    if (!force && !DebuggerAttached())
        return;
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void FileOperation(const QString &source, const QString &target, unsigned operation, std::uint16_t flags)
{
    Q_UNUSED(flags); // nothing here ever asks; the flag is accepted for the callers' sake
    switch (operation) {
    case FO_COPY:
        if (QFileInfo(target).isDir()) {
            const QString into = QDir(target).filePath(QFileInfo(source).fileName());
            QFile::remove(into);
            QFile::copy(source, into);
        } else {
            QFile::remove(target);
            QFile::copy(source, target);
        }
        break;
    case FO_MOVE:
    case FO_RENAME:
        QFile::remove(target);
        QFile::rename(source, target);
        break;
    case FO_DELETE:
        if (QFileInfo(source).isDir())
            QDir(source).removeRecursively();
        else
            QFile::remove(source);
        break;
    default:
        break;
    }
}

void CopyFiles(const QString &source, const QString &target)
{
    FileOperation(source, target, FO_COPY, FOF_NOCONFIRMATION);
}

bool IsNumeric(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    if (i >= n)
        return false;
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9'); };
    while (isDigit(i))
        ++i;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (isDigit(i))
            ++i;
    }
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        if (!isDigit(i))
            return false;
        while (isDigit(i))
            ++i;
    }
    return i == n;
}

QString Iif(bool condition, const QString &whenTrue, const QString &whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

std::int32_t Iif(bool condition, std::int32_t whenTrue, std::int32_t whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

double Iif(bool condition, double whenTrue, double whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

bool DebuggerAttached()
{
#ifdef Q_OS_WIN
    return IsDebuggerPresent() != 0;
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
#endif
}

double StrToFloatDot(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // QString::toDouble always uses '.'
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is geen geldig getal").arg(text));
    return value;
}
