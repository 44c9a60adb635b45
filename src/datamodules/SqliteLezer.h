#pragma once
// Reads the rows of one statement straight from SQLite, on the connection of
// a TQuery, for the readers of whole tables: the exports of a whole list read
// a few hundred thousand member rows, where a QVariant and a UTF-16 copy of
// every value would cost more than the database itself. A value is only
// converted when it is asked for, and then gives what QSqlQuery gives for the
// same row.
//
//   SqliteLezer rijen(q, QStringLiteral("SELECT ndt, CodeDVN, weegwaarde FROM ndt_asso_2002_"));
//   while (rijen.Next()) {
//       const QByteArrayView type = rijen.Bytes(0); // the stored bytes, until the next row
//       const QString code = rijen.Text(1);         // as QSqlQuery::value(1).toString()
//       const QVariant w = rijen.Value(2);          // as QSqlQuery::value(2)
//   }
//
// The statement takes no values: it reads whole tables. The query q must not
// be walking rows meanwhile (the statement runs beside its prepared ones).
// Errors: EDatabaseError with a Dutch message naming the statement.

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class TQuery;

class SqliteLezer
{
public:
    SqliteLezer(TQuery &q, const QString &sql);
    ~SqliteLezer();
    SqliteLezer(const SqliteLezer &) = delete;
    SqliteLezer &operator=(const SqliteLezer &) = delete;

    // The next row; false after the last. A row that cannot be read raises.
    bool Next();

    int FieldCount() const;
    bool IsNull(int column) const;
    // The value as QSqlQuery::value(column) holds it: a qlonglong, a double,
    // a QString (a text), a QByteArray (a blob), or for NULL a null variant
    // of the type QString.
    QVariant Value(int column) const;
    // The same as Value(column).toString(), without the variant.
    QString Text(int column) const;
    // Whether the value is a text or a blob: a value that is its bytes.
    bool IsText(int column) const;
    // The bytes of a text or a blob as stored (the UTF-8 of a text, whatever
    // bytes it holds); empty for any other value. Valid until the next row.
    QByteArrayView Bytes(int column) const;
    // The value when it is stored as a whole number (an INTEGER), without
    // the variant; none for any other value.
    std::optional<qint64> Integer(int column) const;

private:
    [[noreturn]] void Fout() const;
    int Type(int column) const;

    sqlite3 *FDb = nullptr;
    sqlite3_stmt *FStmt = nullptr;
    QString FSQL;
    // The types of the row's values, taken before any value is converted
    // (a conversion leaves SQLite's own answer undefined).
    std::vector<int> FTypes;
};
