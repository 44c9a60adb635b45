#include "SqliteAccessSource.h"

#include "common/Errors.h"

#include <QFile>

#include <sqlite3.h>

#include <memory>

namespace {

QString Quoted(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString Text(sqlite3_stmt *stmt, int column)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(p ? p : "");
}

} // namespace

SqliteAccessSource::SqliteAccessSource(const QString &path) : FPath(path)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw EFileError(QStringLiteral("cannot open %1").arg(path));
}

SqliteAccessSource::~SqliteAccessSource()
{
    sqlite3_close(FDb);
}

QStringList SqliteAccessSource::tables() const
{
    QStringList names;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(FDb, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                            "AND name <> 'beveiliging' ORDER BY rowid",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString name = Text(stmt, 0);
        if (!FDroppedTables.contains(name.toLower()))
            names << name;
    }
    sqlite3_finalize(stmt);
    return names;
}

QList<JetColumn> SqliteAccessSource::columns(const QString &table) const
{
    if (!tables().contains(table, Qt::CaseInsensitive))
        throw EFileError(QStringLiteral("no table %1").arg(table));
    QList<JetColumn> result;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(FDb, "SELECT name, upper(type) FROM pragma_table_info(?) ORDER BY cid", -1, &stmt, nullptr);
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString column = Text(stmt, 0), type = Text(stmt, 1);
        const QString key = table.toLower() + QLatin1Char('.') + column.toLower();
        if (FDroppedColumns.contains(key))
            continue;
        JetType jet = JetType::Text;
        if (type == QLatin1String("BOOLEAN")) {
            jet = JetType::Boolean;
        } else if (type == QLatin1String("INTEGER")) {
            jet = JetType::Long;
        } else if (type == QLatin1String("REAL")) {
            jet = JetType::Double;
        } else {
            // Access keeps a text of more than 255 characters in a Memo.
            sqlite3_stmt *longest = nullptr;
            const QByteArray sql =
                QStringLiteral("SELECT max(length(%1)) FROM %2").arg(Quoted(column), Quoted(table)).toUtf8();
            sqlite3_prepare_v2(FDb, sql.constData(), -1, &longest, nullptr);
            if (sqlite3_step(longest) == SQLITE_ROW && sqlite3_column_int(longest, 0) > 255)
                jet = JetType::Memo;
            sqlite3_finalize(longest);
        }
        result.append({column, FRetyped.value(key, jet)});
    }
    sqlite3_finalize(stmt);
    return result;
}

void SqliteAccessSource::readRows(const QString &table, const std::function<void(const QVariantList &)> &row) const
{
    const QList<JetColumn> cols = columns(table);
    QStringList names;
    for (const JetColumn &c : cols)
        names << Quoted(c.name);
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM %2").arg(names.join(QLatin1Char(',')), Quoted(table)).toUtf8();
    if (sqlite3_prepare_v2(FDb, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw EFileError(QString::fromUtf8(sqlite3_errmsg(FDb)));
    // The caller's function may raise; the statement goes with it.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> finalize(stmt, sqlite3_finalize);
    QVariantList values;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        values.clear();
        for (int i = 0; i < cols.size(); ++i) {
            const bool null = sqlite3_column_type(stmt, i) == SQLITE_NULL;
            switch (cols[i].type) {
            case JetType::Boolean: values << QVariant(!null && sqlite3_column_int64(stmt, i) != 0); break;
            case JetType::Long:
                values << (null ? QVariant() : QVariant(qlonglong(sqlite3_column_int64(stmt, i))));
                break;
            case JetType::Double: values << (null ? QVariant() : QVariant(sqlite3_column_double(stmt, i))); break;
            default: values << (null ? QVariant() : QVariant(Text(stmt, i))); break;
            }
        }
        row(values);
    }
}
