#pragma once
// The update log "WUPDATE.LOG": one line per step of a check or an update,
// with date and time. It lives in the program's writable data folder, never in
// the current folder, and holds no secrets (addresses lose user name,
// password and query before they are written).

#include <QString>

class UpdateLog
{
public:
    // The default place: <AppLocalDataLocation>/WUPDATE.LOG.
    static QString defaultPath();

    explicit UpdateLog(const QString &path = defaultPath()) : FPath(path) {}
    QString path() const { return FPath; }
    void setPath(const QString &path) { FPath = path; }

    // Appends one line; a log that cannot be written is skipped silently.
    void write(const QString &line) const;

private:
    QString FPath;
};
