/*
 * Opens a database read-only through SQLite's C interface, probes it and, for a snapshot, has
 * SQLite write a copy. Both entry points go through openAndProbe and differ in the fail callback
 * they pass: the snapshot's callback also removes the target. An SQLite result code is reduced to
 * a Failure by classify, worded by message and thrown as EDatabaseError. The connection is
 * declared before its statements, so these are finalized first.
 */
#include "DatabaseSnapshot.h"

#include "common/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

enum class Failure { Busy, NotClosed, Damaged, CannotRead, CannotWrite };

// SQLite takes file names as UTF-8 on Windows and as the bytes of the file
// system elsewhere. Absolute names never look like a "file:" address.
QByteArray sqliteName(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
#ifdef _WIN32
    return QDir::toNativeSeparators(absolute).toUtf8();
#else
    return QFile::encodeName(absolute);
#endif
}

Failure classify(int code, Failure otherwise)
{
    // This is an extended code (776), which the mask below would reduce to plain SQLITE_READONLY
    // (8), so it has to be tested first.
    if (code == SQLITE_READONLY_ROLLBACK)
        return Failure::NotClosed;
    // The low byte holds the primary code: SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return Failure::Damaged;
    default:
        return otherwise;
    }
}

QString message(Failure failure, const QString &what, const QString &source, const QString &reason)
{
    const QString file = QDir::toNativeSeparators(source);
    switch (failure) {
    case Failure::Busy:
        return QStringLiteral("%1 is in gebruik: een ander programma schrijft er op dit moment in.\n%2\n\n"
                              "Probeer het opnieuw als dat programma klaar is.")
            .arg(what, file);
    case Failure::NotClosed:
        return QStringLiteral("%1 is niet goed afgesloten: een programma dat erin schreef, is gestopt voordat "
                              "zijn wijziging voltooid was.\n%2\n\nHet bestand wordt hersteld zodra een programma "
                              "dat erin mag schrijven het opent, zoals Korvelind bij de start; probeer het daarna "
                              "opnieuw.")
            .arg(what, file);
    case Failure::Damaged:
        return QStringLiteral("%1 is beschadigd of geen database:\n%2\n\n%3").arg(what, file, reason);
    case Failure::CannotRead:
        return QStringLiteral("%1 kan niet worden gelezen:\n%2\n\n%3").arg(what, file, reason);
    case Failure::CannotWrite:
        break;
    }
    // The name now stands inside the sentence, so its first letter is lowered: "De
    // vereistendatabase" gives "Van de vereistendatabase".
    return QStringLiteral("Van %1 kan geen tijdelijke kopie worden gemaakt:\n%2\n\n%3")
        .arg(what.left(1).toLower() + what.mid(1), file, reason);
}

// One read-only connection, closed on every way out.
class Connection
{
public:
    // Closing a null handle does nothing, so this also holds when the open gave no handle.
    ~Connection() { sqlite3_close_v2(FDb); }
    sqlite3 *FDb = nullptr;
};

class Statement
{
public:
    ~Statement() { sqlite3_finalize(FStmt); }
    sqlite3_stmt *FStmt = nullptr;
};

// SQLite owns the text and may overwrite it at the next call on db; the QString is a copy.
QString reasonOf(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Opens source read-only and reads its schema, which looks at the locks and
// at a journal left beside the file, so a busy, unfinished or foreign file is
// told apart here; fail is called with what went wrong and does not return.
template <class Fail>
void openAndProbe(Connection &connection, const QString &source, int busyTimeoutMs, Fail fail)
{
    // A failed open usually still gives a handle, which holds the reason and must be closed;
    // without one only the code's general text is left.
    const int opened = sqlite3_open_v2(sqliteName(source).constData(), &connection.FDb, SQLITE_OPEN_READONLY, nullptr);
    if (opened != SQLITE_OK)
        fail(classify(opened, Failure::CannotRead),
             connection.FDb ? reasonOf(connection.FDb) : QString::fromUtf8(sqlite3_errstr(opened)));
    sqlite3 *db = connection.FDb;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);

    // Opening alone does not read the file, so this first statement brings out locks, journals and
    // damage. A count gives one row, so anything but SQLITE_ROW is a failure, a failed prepare
    // included.
    Statement probe;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe.FStmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(probe.FStmt);
    if (rc != SQLITE_ROW)
        fail(classify(sqlite3_extended_errcode(db), Failure::CannotRead), reasonOf(db));
}

} // namespace

void CheckDatabaseReadable(const QString &source, const QString &what, int busyTimeoutMs)
{
    Connection connection;
    openAndProbe(connection, source, busyTimeoutMs, [&](Failure failure, const QString &reason) {
        throw EDatabaseError(message(failure, what, source, reason));
    });
}

void SnapshotDatabase(const QString &source, const QString &target, const QString &what, int busyTimeoutMs)
{
    // A failed copy may leave part of a file behind, so target is removed before the error is
    // thrown.
    auto fail = [&](Failure failure, const QString &reason) {
        QFile::remove(target);
        throw EDatabaseError(message(failure, what, source, reason));
    };
    Connection connection;
    openAndProbe(connection, source, busyTimeoutMs, fail);
    sqlite3 *db = connection.FDb;

    // The copy is one read transaction: a consistent state of the database.
    Statement vacuum;
    // The file name is bound as a parameter, so quotes in a path need no escaping.
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &vacuum.FStmt, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray into = sqliteName(target);
        rc = sqlite3_bind_text(vacuum.FStmt, 1, into.constData(), int(into.size()), SQLITE_TRANSIENT);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(vacuum.FStmt);
    }
    // rc carries the first failure of prepare, bind or step to this one check.
    if (rc != SQLITE_DONE)
        fail(classify(sqlite3_extended_errcode(db), Failure::CannotWrite), reasonOf(db));
}

QString NameOriginal(QString message, const QString &copy, const QString &original)
{
    const QString shown = QDir::toNativeSeparators(original);
    message.replace(QDir::toNativeSeparators(copy), shown);
    // On Windows the path may occur with either kind of slash; elsewhere both forms are equal and
    // one replacement is enough.
    if (QDir::toNativeSeparators(copy) != copy)
        message.replace(copy, shown);
    return message;
}
