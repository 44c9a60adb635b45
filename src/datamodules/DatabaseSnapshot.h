#pragma once
// Private copies of a database, made through SQLite so that a copy holds what
// a reader of the database sees: the last committed state, with committed
// changes still in a write-ahead log, without the uncommitted change of a
// program that holds the file. The user's file is opened read-only and never
// changed: a file left behind by a writer that was killed (a "hot" rollback
// journal beside it) is refused rather than repaired.

#include <QString>

// Opens the database at source read-only and reads its schema, waiting up to
// busyTimeoutMs for a writer to finish: raises EDatabaseError with the Dutch
// message of SnapshotDatabase when it is busy, was not closed properly, is
// damaged or cannot be read. The file is not changed.
void CheckDatabaseReadable(const QString &source, const QString &what, int busyTimeoutMs = 5000);

// Copies the database at source into a new file at target (which must not
// exist) with VACUUM INTO on a read-only connection, waiting up to
// busyTimeoutMs for a writer to finish. what names the file in messages
// ("De vereistendatabase", "Het bestand met eigen gegevens"). Raises
// EDatabaseError with a Dutch message that names source, never target.
void SnapshotDatabase(const QString &source, const QString &target, const QString &what,
                      int busyTimeoutMs = 5000);

// The message with every mention of the private copy replaced by the user's
// file, for errors raised while the copy is opened.
QString NameOriginal(QString message, const QString &copy, const QString &original);
