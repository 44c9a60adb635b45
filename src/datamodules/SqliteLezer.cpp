/*
 * Borrows the SQLite handle behind Qt's connection and steps one prepared statement over it. The
 * constructor prepares, Next moves to a row and notes the storage class of its columns, and the
 * accessors pick their conversion from those notes through Type. Once the rows run out FStmt
 * becomes null, after which Next keeps returning false and the value accessors raise. The
 * connection keeps owning the handle, so it must stay open as long as the reader lives.
 */
#include "SqliteLezer.h"

#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

namespace {

sqlite3 *HandleVan(TQuery &q)
{
    // The false stops Qt from opening a closed connection by itself, so a closed database ends in
    // the error below.
    const QSqlDatabase db = QSqlDatabase::database(q.ConnectionName(), false);
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("De database is niet geopend; de opdracht kan niet worden uitgevoerd."));
    const QVariant handle = db.driver()->handle();
    // data() is untyped, so the type name has to match before the cast below may read a pointer
    // from it.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw EDatabaseError(QStringLiteral("Databasefout: de verbinding is geen SQLite-database."));
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data());
    if (!h)
        throw EDatabaseError(QStringLiteral("De database is niet geopend; de opdracht kan niet worden uitgevoerd."));
    return h;
}

bool Ascii(QByteArrayView bytes)
{
    // Where char is signed, byte 0xC3 would compare as -61 and pass for ASCII without the cast.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

SqliteLezer::SqliteLezer(TQuery &q, const QString &sql) : FDb(HandleVan(q)), FSQL(sql)
{
    const QByteArray text = sql.toUtf8();
    // The length is in UTF-8 bytes, not characters. Text without a statement prepares with
    // SQLITE_OK but a null FStmt, hence the second test.
    if (sqlite3_prepare_v2(FDb, text.constData(), int(text.size()), &FStmt, nullptr) != SQLITE_OK || !FStmt) {
        sqlite3_finalize(FStmt);
        FStmt = nullptr;
        Fout();
    }
}

SqliteLezer::~SqliteLezer()
{
    sqlite3_finalize(FStmt);
}

void SqliteLezer::Fout() const
{
    throw EDatabaseError(QStringLiteral("Databasefout: %1\n\nOpdracht: %2")
                             .arg(QString::fromUtf8(sqlite3_errmsg(FDb)).trimmed(), FSQL));
}

bool SqliteLezer::Next()
{
    if (!FStmt)
        return false;
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) {
        FTypes.resize(std::size_t(sqlite3_column_count(FStmt)));
        for (std::size_t i = 0; i < FTypes.size(); ++i)
            FTypes[i] = sqlite3_column_type(FStmt, int(i));
        return true;
    }
    // The statement is kept on an error; the destructor finalizes it.
    if (rc != SQLITE_DONE)
        Fout();
    // Ends the read at once instead of at destruction, and the null keeps a further Next from
    // running the statement again.
    sqlite3_finalize(FStmt);
    FStmt = nullptr;
    return false;
}

int SqliteLezer::FieldCount() const
{
    return FStmt ? sqlite3_column_count(FStmt) : 0;
}

int SqliteLezer::Type(int column) const
{
    // Before the first Next FTypes is empty, so any column raises. The negative test precedes the
    // cast, which would wrap.
    if (!FStmt || column < 0 || std::size_t(column) >= FTypes.size())
        throw EDatabaseError(QStringLiteral("Databasefout: kolom %1 ontbreekt in het resultaat.\n\nOpdracht: %2")
                                 .arg(column)
                                 .arg(FSQL));
    return FTypes[std::size_t(column)];
}

bool SqliteLezer::IsNull(int column) const
{
    return Type(column) == SQLITE_NULL;
}

bool SqliteLezer::IsText(int column) const
{
    const int type = Type(column);
    return type == SQLITE_TEXT || type == SQLITE_BLOB;
}

QVariant SqliteLezer::Value(int column) const
{
    switch (Type(column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(FStmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(FStmt, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const QByteArrayView bytes = Bytes(column);
        // Copies the bytes, so the variant outlives the row, unlike the view.
        return QVariant(QByteArray(bytes.data(), bytes.size()));
    }
    default:
        return QVariant(Text(column));
    }
}

QString SqliteLezer::Text(int column) const
{
    switch (Type(column)) {
    case SQLITE_TEXT: {
        // ASCII reads the same in every encoding; any other text as SQLite
        // itself turns it into UTF-16, as the Qt driver asks it to.
        const QByteArrayView bytes = Bytes(column);
        if (Ascii(bytes))
            return QString::fromLatin1(bytes.data(), bytes.size());
        const void *utf16 = sqlite3_column_text16(FStmt, column);
        // The size is asked after the conversion and counts bytes: "é" gives 2, divided by 2 is
        // one QChar.
        return QString(static_cast<const QChar *>(utf16), sqlite3_column_bytes16(FStmt, column) / qsizetype(sizeof(QChar)));
    }
    case SQLITE_NULL:
        return {};
    default:
        // Cannot recurse endlessly: Value comes back here only for a text, which is handled above.
        return Value(column).toString();
    }
}

QByteArrayView SqliteLezer::Bytes(int column) const
{
    const int type = Type(column);
    if (type == SQLITE_BLOB) {
        const void *blob = sqlite3_column_blob(FStmt, column);
        return {static_cast<const char *>(blob), sqlite3_column_bytes(FStmt, column)};
    }
    if (type == SQLITE_TEXT) {
        const unsigned char *text = sqlite3_column_text(FStmt, column);
        return {reinterpret_cast<const char *>(text), sqlite3_column_bytes(FStmt, column)};
    }
    return {};
}

std::optional<qint64> SqliteLezer::Integer(int column) const
{
    // A stored 3.0 or '3' gives none too; nothing is converted.
    if (Type(column) != SQLITE_INTEGER)
        return std::nullopt;
    return qint64(sqlite3_column_int64(FStmt, column));
}
