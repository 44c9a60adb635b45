/*
 * Groups SQL writes into one SQLite transaction and asks SQLite's own autocommit flag whether it
 * is still open. The constructor begins it. Exec and ExecRow both run statements through Run,
 * which hands a failure to Fail, and Fail rolls back, sets FDone and throws. Once FDone is set,
 * Run and Commit refuse further work and the destructor leaves the connection alone.
 */
#include "OwnStoreTransaction.h"

#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

// Gives the raw SQLite handle behind a Qt connection, or null when the connection is closed or its
// driver has another handle type. The type name is compared first because the cast itself checks
// nothing.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

bool isConstraint(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Extended SQLite codes keep the primary code in their low byte: 2067 (a UNIQUE violation) &
    // 0xff gives 19, which is SQLITE_CONSTRAINT.
    return ok && (code & 0xff) == SQLITE_CONSTRAINT;
}

} // namespace

TOwnTransaction::TOwnTransaction(const QSqlDatabase &db, const QString &failure) : FDb(db), FFailure(failure)
{
    if (!FDb.isOpen()) {
        FDone = true;
        throw EDatabaseError(FFailure + QStringLiteral("\nHet bestand met eigen gegevens is niet geopend."));
    }
    if (!FDb.transaction()) {
        FDone = true;
        throw EDatabaseError(FFailure + QStringLiteral("\n\n") + DatabaseErrorText(FDb.lastError()));
    }
}

TOwnTransaction::~TOwnTransaction()
{
    if (!FDone && IsOpen())
        FDb.rollback();
}

bool TOwnTransaction::IsOpen() const
{
    sqlite3 *h = handleOf(FDb);
    return h && sqlite3_get_autocommit(h) == 0;
}

void TOwnTransaction::Fail(const QString &reason)
{
    // SQLite may have ended the transaction by itself, and then there is nothing left to roll
    // back.
    if (IsOpen())
        FDb.rollback();
    FDone = true;
    throw EDatabaseError(FFailure + QStringLiteral("\nHet bestand met eigen gegevens is niet gewijzigd.\n\n")
                         + reason);
}

bool TOwnTransaction::Run(QSqlQuery &query, bool constraintSkips)
{
    if (FDone)
        throw EDatabaseError(FFailure + QStringLiteral("\nDe wijziging is al afgesloten."));
    if (query.exec())
        return true;
    // The error is copied before finish(), which can clear it, and the statement is reset before
    // Fail rolls back.
    const QSqlError error = query.lastError();
    query.finish();
    // A constraint of one row undoes only that statement; anything else may
    // have ended the whole transaction.
    if (constraintSkips && isConstraint(error) && IsOpen())
        return false;
    Fail(DatabaseErrorText(error, query.lastQuery()));
}

namespace {

QSqlQuery prepared(const QSqlDatabase &db, const QString &sql, const QVariantList &params, bool &ok)
{
    QSqlQuery query(db);
    ok = query.prepare(sql);
    for (int i = 0; ok && i < params.size(); ++i)
        query.bindValue(i, params[i]);
    return query;
}

} // namespace

void TOwnTransaction::Exec(const QString &sql, const QVariantList &params)
{
    bool ok = false;
    QSqlQuery query = prepared(FDb, sql, params, ok);
    if (!ok)
        Fail(DatabaseErrorText(query.lastError(), sql));
    Run(query, false);
}

bool TOwnTransaction::ExecRow(QSqlQuery &query)
{
    return Run(query, true);
}

bool TOwnTransaction::ExecRow(const QString &sql, const QVariantList &params)
{
    bool ok = false;
    QSqlQuery query = prepared(FDb, sql, params, ok);
    if (!ok)
        Fail(DatabaseErrorText(query.lastError(), sql));
    return Run(query, true);
}

void TOwnTransaction::Commit()
{
    if (FDone)
        throw EDatabaseError(FFailure + QStringLiteral("\nDe wijziging is al afgesloten."));
    if (!IsOpen())
        Fail(QStringLiteral("De database heeft de wijziging onderweg teruggedraaid."));
    // A commit can fail and leave the transaction open, for instance when the file is busy; Fail
    // then rolls it back.
    if (!FDb.commit())
        Fail(DatabaseErrorText(FDb.lastError()));
    FDone = true;
}
