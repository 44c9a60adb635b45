#pragma once
// A change of the own-data store as one transaction in which every statement
// is checked. SQLite rolls a whole transaction back by itself on some errors
// (a full disk while it writes out its cache, an I/O error); statements after
// that would run one by one outside any transaction. Here the first such
// failure rolls back and raises, and the commit first makes sure that the
// transaction is still open, so a change is stored completely or not at all.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QSqlQuery;

class TOwnTransaction
{
public:
    // Begins a transaction on db. failure is the first line of every error
    // message ("Het doeltype 'x' kan niet worden opgeslagen."). Raises
    // EDatabaseError when the store is not open or no transaction can begin.
    TOwnTransaction(const QSqlDatabase &db, const QString &failure);
    // Rolls back when Commit() was not reached.
    ~TOwnTransaction();
    TOwnTransaction(const TOwnTransaction &) = delete;
    TOwnTransaction &operator=(const TOwnTransaction &) = delete;

    // Runs a statement with bound values. Any failure rolls the transaction
    // back and raises EDatabaseError.
    void Exec(const QString &sql, const QVariantList &params = {});
    // Runs a prepared statement with its values bound, for one row. True when
    // it ran; false when it broke a constraint for its own row only (SQLite
    // undid just that statement and the transaction goes on). Any other
    // failure rolls the transaction back and raises EDatabaseError.
    bool ExecRow(QSqlQuery &query);
    bool ExecRow(const QString &sql, const QVariantList &params);

    // Commits; raises EDatabaseError (after rolling back) when the
    // transaction is no longer open or the commit fails.
    void Commit();

    // True while SQLite holds the transaction open.
    bool IsOpen() const;

private:
    [[noreturn]] void Fail(const QString &reason);
    bool Run(QSqlQuery &query, bool constraintSkips);

    QSqlDatabase FDb;
    QString FFailure;
    bool FDone = false;
};
