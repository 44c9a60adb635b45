#pragma once
// Presents the tables of an SQLite database (the bundled sample database)
// through the reader interface of Access files, as a Jet file with that
// schema would present them: each column with the Jet type in which Access
// stores its kind (Text, or Memo for a text longer than 255 characters;
// Long; Double; Yes/No), each value as the Access reader gives it. With it
// the import of a requirements database is tested on the sample data, for
// which no Access file can be made here.

#include "formats/AccessReader.h"

#include <QHash>
#include <QSet>

struct sqlite3;

class SqliteAccessSource final : public AccessTableSource
{
public:
    explicit SqliteAccessSource(const QString &path);
    ~SqliteAccessSource() override;

    // Alterations for the error cases: a table left out, a column left out,
    // a column presented with another Jet type.
    void dropTable(const QString &table) { FDroppedTables.insert(table.toLower()); }
    void dropColumn(const QString &table, const QString &column)
    {
        FDroppedColumns.insert(table.toLower() + QLatin1Char('.') + column.toLower());
    }
    void retype(const QString &table, const QString &column, JetType type)
    {
        FRetyped.insert(table.toLower() + QLatin1Char('.') + column.toLower(), type);
    }

    QString fileName() const override { return FPath; }
    QString versionText() const override { return QStringLiteral("Jet 4"); }
    QStringList tables() const override;
    QList<JetColumn> columns(const QString &table) const override;
    void readRows(const QString &table, const std::function<void(const QVariantList &)> &row) const override;

private:
    QString FPath;
    sqlite3 *FDb = nullptr;
    QSet<QString> FDroppedTables;
    QSet<QString> FDroppedColumns;
    QHash<QString, JetType> FRetyped;
};
