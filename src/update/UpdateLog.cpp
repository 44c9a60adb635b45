#include "UpdateLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString UpdateLog::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("WUPDATE.LOG"));
}

void UpdateLog::write(const QString &line) const
{
    if (FPath.isEmpty())
        return;
    QDir().mkpath(QFileInfo(FPath).absolutePath());
    QFile file(FPath);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QString clean = line;
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QString text = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char(' ')
                         + clean + QLatin1Char('\n');
    file.write(text.toUtf8());
}
