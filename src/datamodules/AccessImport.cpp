/*
 * Takes data over from an Access file in two ways. The requirements import builds a new SQLite
 * database after the schema of the program's own one, fills it from the source and puts it in
 * place once it is complete; the own-data import adds target types and settings to the store that
 * is already open, inside one transaction. Both map columns by name and check their types before
 * they write, and both stop with an exception at the first fault. The rest recognises which kind
 * of file is offered, reads back where a requirements database came from, and picks the database
 * to use.
 */
#include "AccessImport.h"

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/Errors.h"
#include "common/FiniteNumbers.h"
#include "common/PasswordHash.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/OwnStoreTransaction.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// For messages to the user; the path with Qt's own separators is what goes to the file functions.
QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Makes a name usable as an SQL identifier, spaces included. A double quote inside it is doubled,
// so a"b becomes "a""b" and cannot end the identifier early.
QString Quoted(const QString &name)
{
    QString copy = name;
    return QLatin1Char('"') + copy.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A database handle that closes itself.
class Sqlite
{
public:
    // Opens the file or throws; an object that exists therefore holds an open handle. The flags
    // decide whether writing is allowed.
    Sqlite(const QString &path, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &FDb, flags, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and the reason must be
            // read from it before it is closed. Closing has to happen here, because the destructor
            // does not run for an object whose constructor throws.
            const QString reason = FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QString();
            sqlite3_close(FDb);
            FDb = nullptr;
            throw EDatabaseError(QStringLiteral("De database %1 kan niet worden geopend: %2").arg(Shown(path), reason));
        }
        // Waits up to two seconds for a lock held by another connection before giving a busy
        // error.
        sqlite3_busy_timeout(FDb, 2000);
    }
    // sqlite3_close() refuses while statements are still open. A Statement must therefore be
    // declared after its Sqlite, so that it is destroyed first.
    ~Sqlite() { sqlite3_close(FDb); }
    Sqlite(const Sqlite &) = delete;
    Sqlite &operator=(const Sqlite &) = delete;
    sqlite3 *get() const { return FDb; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(FDb)); }

    // Runs SQL that returns nothing of interest; several statements separated by semicolons are
    // allowed. It takes no parameters, so values from the source go through a Statement instead.
    void exec(const QString &sql) const
    {
        char *message = nullptr;
        if (sqlite3_exec(FDb, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            // The text belongs to SQLite, so it is copied before sqlite3_free() releases it.
            const QString reason = QString::fromUtf8(message ? message : "onbekende fout");
            sqlite3_free(message);
            throw EDatabaseError(QStringLiteral("Databasefout: %1").arg(reason));
        }
    }

private:
    sqlite3 *FDb = nullptr;
};

// A prepared statement that finalizes itself. It keeps a reference to its database for error
// texts, so the Sqlite object must outlive it.
class Statement
{
public:
    Statement(const Sqlite &db, const QString &sql) : FDb(db)
    {
        if (sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &FStmt, nullptr) != SQLITE_OK)
            throw EDatabaseError(QStringLiteral("Databasefout: %1").arg(db.error()));
    }
    ~Statement() { sqlite3_finalize(FStmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return FStmt; }
    // True when a row is ready, false when the statement has finished. An INSERT gives false on
    // success, so callers may ignore the result: failure comes as an exception.
    bool step() const
    {
        const int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw EDatabaseError(QStringLiteral("Databasefout: %1").arg(FDb.error()));
    }
    QString text(int column) const
    {
        // The pointer is valid until the next step or reset, hence the copy. SQL NULL arrives as a
        // null pointer and becomes a null QString.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(FStmt, column));
        return p ? QString::fromUtf8(p) : QString();
    }

private:
    const Sqlite &FDb;
    sqlite3_stmt *FStmt = nullptr;
};

// A column name with the kind its values must have. The schema fills it from declared types; the
// own-data import writes its columns out by hand.
struct SchemaColumn
{
    QString name;
    ColumnKind kind;
};

struct SchemaTable
{
    QString name;
    // The CREATE TABLE text as stored in the schema database, run unchanged on the new file, so
    // constraints and defaults come along.
    QString sql;
    std::vector<SchemaColumn> columns;
};

struct Schema
{
    std::vector<SchemaTable> tables; // the tables the import fills, in the schema's order
    QStringList metadataSql;         // CREATE TABLE metagegevens
    QStringList indexSql;
    QStringList viewSql;
};

const QString MetadataTable = QStringLiteral("metagegevens");
const QString PasswordTable = QStringLiteral("beveiliging");

// Reads the structure, not the rows, of the program's database and sorts it into tables to fill,
// the metadata table, indexes and views. Throws when the file is absent or leaves no table to
// fill, so later code may divide by the number of tables.
Schema ReadSchema(const QString &schemaDatabase)
{
    if (!QFileInfo(schemaDatabase).isFile())
        throw EDatabaseError(QStringLiteral("De vereistendatabase van het programma is niet gevonden: %1")
                                 .arg(Shown(schemaDatabase)));
    // Read-only without the create flag: the program's own database is not changed, and a wrong
    // path does not leave an empty file behind.
    Sqlite db(schemaDatabase, SQLITE_OPEN_READONLY);
    Schema schema;
    // Indexes that SQLite makes itself for keys have no SQL text and return with their table, so
    // they are left out. The rowid order keeps the objects in the order of the schema.
    Statement objects(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                                         "AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    while (objects.step()) {
        const QString type = objects.text(0), name = objects.text(1), sql = objects.text(2);
        if (type == QLatin1String("table")) {
            // The password table is not copied; StorePasswordHash() creates it afresh, and a
            // second CREATE TABLE would fail.
            if (name.compare(PasswordTable, Qt::CaseInsensitive) == 0)
                continue;
            // Kept apart from the tables to fill, because MapSource() would otherwise demand this
            // table in the Access file.
            if (name.compare(MetadataTable, Qt::CaseInsensitive) == 0) {
                schema.metadataSql << sql;
                continue;
            }
            schema.tables.push_back({name, sql, {}});
        } else if (type == QLatin1String("index")) {
            schema.indexSql << sql;
        } else if (type == QLatin1String("view")) {
            schema.viewSql << sql;
        }
    }
    for (SchemaTable &table : schema.tables) {
        Statement info(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"));
        const QByteArray name = table.name.toUtf8();
        sqlite3_bind_text(info.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (info.step())
            table.columns.push_back({info.text(0), KindOfDeclaredType(info.text(1))});
    }
    if (schema.tables.empty())
        throw EDatabaseError(QStringLiteral("De vereistendatabase van het programma heeft geen tabellen: %1")
                                 .arg(Shown(schemaDatabase)));
    return schema;
}

// Where each column of the schema's table is in the source's rows.
struct Mapping
{
    // Points into the Schema's vector, so the Schema must outlive the mappings and its tables must
    // not be added to meanwhile.
    const SchemaTable *table;
    // The name as the source spells it, which may differ in case from the schema's.
    QString sourceName;
    // Runs parallel to the table's columns. With schema columns code, naam and source columns
    // Naam, Id, Code it holds 2, 0.
    std::vector<int> sourceIndex;
};

// Finds a place in the source for all that the schema asks, without regard to case, and throws on
// the first missing table, missing column or unfit type. Tables and columns the schema does not
// name are ignored. The result has the order of the schema's tables.
std::vector<Mapping> MapSource(const AccessTableSource &source, const Schema &schema)
{
    const QString file = QFileInfo(source.fileName()).fileName();
    const QStringList tables = source.tables();
    std::vector<Mapping> mappings;
    for (const SchemaTable &table : schema.tables) {
        const auto found = std::find_if(tables.begin(), tables.end(), [&](const QString &t) {
            return t.compare(table.name, Qt::CaseInsensitive) == 0;
        });
        if (found == tables.end())
            throw EDatabaseError(QStringLiteral("Het Access-bestand %1 mist de tabel %2; de vereisten kunnen "
                                                "niet worden overgenomen.")
                                     .arg(file, table.name));
        const QList<JetColumn> columns = source.columns(*found);
        Mapping mapping{&table, *found, {}};
        for (const SchemaColumn &column : table.columns) {
            // -1 marks not found. The loop does not stop at a match, so of two names equal but for
            // case the last would count.
            int index = -1;
            for (int i = 0; i < columns.size(); ++i)
                if (columns[i].name.compare(column.name, Qt::CaseInsensitive) == 0)
                    index = i;
            if (index < 0)
                throw EDatabaseError(QStringLiteral("Het Access-bestand %1 mist de kolom %2 van de tabel %3; de "
                                                    "vereisten kunnen niet worden overgenomen.")
                                         .arg(file, column.name, table.name));
            if (!AcceptsJetType(column.kind, columns[index].type))
                throw EDatabaseError(QStringLiteral("De kolom %1 van de tabel %2 in het Access-bestand %3 heeft het "
                                                    "verkeerde type: %4, terwijl %5 nodig is.")
                                         .arg(column.name, table.name, file, JetTypeName(columns[index].type),
                                              KindName(column.kind)));
            mapping.sourceIndex.push_back(index);
        }
        mappings.push_back(std::move(mapping));
    }
    return mappings;
}

// Binds one value of the source to the column's kind, through the same
// strict reading as the program's own.
void Bind(sqlite3_stmt *stmt, int position, const QVariant &value, ColumnKind kind, const QString &what)
{
    // A missing value stays NULL for all kinds; it does not turn into 0, false or empty text.
    if (value.isNull() || !value.isValid()) {
        sqlite3_bind_null(stmt, position);
        return;
    }
    switch (kind) {
    case ColumnKind::Text: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the byte array is gone
        // before the row is inserted.
        sqlite3_bind_text(stmt, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    case ColumnKind::YesNo:
        sqlite3_bind_int(stmt, position, value.toBool() ? 1 : 0);
        return;
    case ColumnKind::WholeNumber: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        // Whole numbers must fit 32 bits signed, -2147483648 to 2147483647, although SQLite could
        // store more. A value outside stops the import instead of being cut off.
        if (!ok || number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
            throw ERangeError(QStringLiteral("%1 ligt buiten het bereik van een geheel getal.").arg(what));
        sqlite3_bind_int64(stmt, position, number);
        return;
    }
    case ColumnKind::Number: {
        // No number in the result is stored as NULL; what goes in the error text, which names
        // column, row and table.
        const std::optional<double> number = FiniteFieldNumber(value, what);
        if (number)
            sqlite3_bind_double(stmt, position, *number);
        else
            sqlite3_bind_null(stmt, position);
        return;
    }
    }
}

// Reads the file as a stream, so its size does not matter for memory, and returns 64 lower-case
// hexadecimal digits. The digest ends up in the metadata of the new database.
QString Sha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Het Access-bestand %1 kan niet worden gelezen: %2")
                             .arg(Shown(path), file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

// Derives the kind from the words in a declared type, ignoring case and outer spaces. The order of
// the tests decides when several fit: "SMALLINT" is a whole number, "DOUBLE PRECISION" a number,
// and a type holding both INT and REAL a whole number. What matches nothing, such as "VARCHAR(50)"
// or no type at all, is text.
ColumnKind KindOfDeclaredType(const QString &declaredType)
{
    const QString type = declaredType.trimmed().toUpper();
    if (type.startsWith(QLatin1String("BOOL")))
        return ColumnKind::YesNo;
    if (type.contains(QLatin1String("INT")))
        return ColumnKind::WholeNumber;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) || type.contains(QLatin1String("DOUB"))
        || type.contains(QLatin1String("NUM")))
        return ColumnKind::Number;
    return ColumnKind::Text;
}

// Accepts source types that fit the kind without conversion from text or loss of a fraction: a
// Byte may fill a whole-number column, a Double may not. It looks at types, while Bind() and
// WholeOrNull() check the values row by row.
bool AcceptsJetType(ColumnKind kind, JetType type)
{
    switch (kind) {
    case ColumnKind::Text: return type == JetType::Text || type == JetType::Memo;
    case ColumnKind::WholeNumber: return type == JetType::Byte || type == JetType::Integer || type == JetType::Long;
    case ColumnKind::Number:
        return type == JetType::Byte || type == JetType::Integer || type == JetType::Long || type == JetType::Single
               || type == JetType::Double || type == JetType::Currency || type == JetType::Decimal;
    case ColumnKind::YesNo: return type == JetType::Boolean;
    }
    return false;
}

// Worded to fit the messages about a wrong type, in the place before "nodig is".
QString KindName(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Text: return QStringLiteral("tekst (Tekst of Memo)");
    case ColumnKind::WholeNumber: return QStringLiteral("een geheel getal (Byte, Integer of Lange integer)");
    case ColumnKind::Number: return QStringLiteral("een getal");
    case ColumnKind::YesNo: return QStringLiteral("Ja/nee");
    }
    return {};
}

namespace {

// The rows of one source table into its table of the schema; the number of rows.
qint64 CopyTable(Sqlite &db, const AccessTableSource &source, const Mapping &mapping)
{
    // Prepares one INSERT and reuses it for all rows. Names, marks and the positions bound below
    // all follow table.columns, which keeps value and column together whatever the order in the
    // source.
    const SchemaTable &table = *mapping.table;
    QStringList names, marks;
    for (const SchemaColumn &column : table.columns) {
        names << Quoted(column.name);
        marks << QStringLiteral("?");
    }
    Statement insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(Quoted(table.name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    // Counts from 1, so that an error names the row as a reader would count it; after the last row
    // it is also the result.
    qint64 row = 0;
    source.readRows(mapping.sourceName, [&](const QVariantList &values) {
        ++row;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const int index = mapping.sourceIndex[c];
            // A row may hold fewer values than the table has columns; what is absent becomes NULL.
            const QVariant value = index < values.size() ? values[index] : QVariant();
            // SQLite numbers its parameters from 1, the vector counts from 0.
            Bind(insert.get(), int(c) + 1, value, table.columns[c].kind,
                 QStringLiteral("De kolom %1 van rij %2 van de tabel %3")
                     .arg(table.columns[c].name).arg(row).arg(table.name));
        }
        // Steps directly instead of through Statement::step(), so that the message can name the
        // row and table.
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            throw EDatabaseError(QStringLiteral("Rij %1 van de tabel %2 kan niet worden overgenomen: %3")
                                     .arg(row)
                                     .arg(table.name, db.error()));
        // A stepped statement must be reset before it accepts new bindings; leaving this out would
        // make the second row fail.
        sqlite3_reset(insert.get());
        sqlite3_clear_bindings(insert.get());
    });
    return row;
}

// The hash of the password the program checks, in a table of its own.
void StorePasswordHash(Sqlite &db, const QString &password)
{
    // The hash function gets a view, not a copy, so these bytes must stay alive until it returns.
    const QByteArray utf8 = password.toUtf8();
    const std::string hash = PasswordHash::Hash(std::string_view(utf8.constData(), utf8.size()));
    // An empty hash means hashing failed. Throwing here ends the import before the new database
    // can take its place.
    if (hash.empty())
        throw EDatabaseError(QStringLiteral("Het wachtwoord van de vereistendatabase kan niet worden vastgelegd."));
    db.exec(QStringLiteral("CREATE TABLE beveiliging (wachtwoordhash TEXT NOT NULL)"));
    Statement insert(db, QStringLiteral("INSERT INTO beveiliging VALUES (?)"));
    sqlite3_bind_text(insert.get(), 1, hash.c_str(), -1, SQLITE_TRANSIENT);
    insert.step();
}

// Where the requirements came from, and when, in place of the schema's own
// description.
void StoreImportMetadata(Sqlite &db, const AccessTableSource &source, const QString &digest)
{
    const QString file = QFileInfo(source.fileName()).fileName();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Throws when the schema has no metagegevens table, since the rows below need it.
    db.exec(QStringLiteral("DELETE FROM metagegevens"));
    // The keys inhoud, bron and overgenomen_op are read back by OriginReader. The text of inhoud
    // must not begin with "Voorbeeldgegevens", or the imported requirements would be shown as
    // sample data. For the source the file name is kept, without its folder.
    const std::pair<QString, QString> metadata[] = {
        {QStringLiteral("inhoud"), QStringLiteral("Vereisten overgenomen uit het Access-bestand %1 op %2.")
                                       .arg(file, today)},
        {QStringLiteral("schemaversie"), QStringLiteral("3")},
        {QStringLiteral("naam"), QStringLiteral("VereistenKorvelind3")},
        {QStringLiteral("bron"), file},
        {QStringLiteral("bron_sha256"), digest},
        {QStringLiteral("bron_jetversie"), source.versionText()},
        {QStringLiteral("overgenomen_op"), today},
    };
    Statement insert(db, QStringLiteral("INSERT INTO metagegevens (sleutel, waarde) VALUES (?, ?)"));
    for (const auto &[key, value] : metadata) {
        const QByteArray k = key.toUtf8(), v = value.toUtf8();
        sqlite3_bind_text(insert.get(), 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 2, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        insert.step();
        // Readies the statement for the next pair; both parameters are bound anew each time, so
        // the old bindings need no clearing.
        sqlite3_reset(insert.get());
    }
}

} // namespace

// Goes from cheap checks to costly work: schema, mapping and digest come first, so an unsuitable
// source is refused before an output file is opened. Returns the numbers of tables and rows
// copied. An empty progress function is allowed.
RequirementsImportResult ImportRequirements(const AccessTableSource &source, const QString &schemaDatabase,
                                            const QString &output, const QString &password,
                                            const std::function<void(int)> &progress)
{
    const Schema schema = ReadSchema(schemaDatabase);
    const std::vector<Mapping> mappings = MapSource(source, schema);
    const QString digest = Sha256(source.fileName());
    if (progress)
        progress(0);

    AtomicFile target(output);
    if (!target.open(QStringLiteral(".sqlite")))
        throw EFileError(QStringLiteral("De vereistendatabase %1 kan niet worden geschreven: %2")
                             .arg(Shown(output), target.errorReason()));
    // SQLite opens the temporary file by its path, so our own handle is given up first.
    target.closeHandle();
    RequirementsImportResult result;
    {
        // The inner block closes the database before target.commit(); SQLite must be done with the
        // file by then.
        Sqlite db(target.tempPath(), SQLITE_OPEN_READWRITE);
        // Without a journal nothing can be rolled back, and none is needed: on an error the
        // exception passes by target.commit(). One transaction around all inserts saves a separate
        // one per row.
        db.exec(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"));
        for (const SchemaTable &table : schema.tables)
            db.exec(table.sql);
        for (const QString &sql : schema.metadataSql)
            db.exec(sql);

        int done = 0;
        for (const Mapping &mapping : mappings) {
            result.rows += CopyTable(db, source, mapping);
            ++result.tables;
            // Copying takes the share up to 95 and rounds down: three tables report 31, 63 and 95.
            // The rest is for indexes, views and closing steps.
            if (progress)
                progress(int(++done * 95 / qsizetype(mappings.size())));
        }
        // Indexes come after the rows, so each is built in one go instead of being kept up per
        // insert. Duplicates that break a unique index therefore show up here, not while copying.
        for (const QString &sql : schema.indexSql)
            db.exec(sql);
        for (const QString &sql : schema.viewSql)
            db.exec(sql);

        StorePasswordHash(db, password);
        StoreImportMetadata(db, source, digest);
        db.exec(QStringLiteral("COMMIT;"));
        // VACUUM cannot run inside a transaction and so has to follow the COMMIT.
        db.exec(QStringLiteral("VACUUM;"));
    }
    if (!target.commit())
        throw EFileError(QStringLiteral("De vereistendatabase %1 kan niet worden geschreven: %2")
                             .arg(Shown(output), target.errorReason()));
    // 100 is reported after the commit has succeeded, not before.
    if (progress)
        progress(100);
    return result;
}

namespace {

// The positions in the source's rows of the named columns of a table, each
// checked against its kind.
std::vector<int> SourceColumns(const AccessTableSource &source, const QString &table,
                               const std::vector<SchemaColumn> &wanted, QString &sourceTable)
{
    const QString file = QFileInfo(source.fileName()).fileName();
    const QStringList tables = source.tables();
    const auto found = std::find_if(tables.begin(), tables.end(),
                                    [&](const QString &t) { return t.compare(table, Qt::CaseInsensitive) == 0; });
    if (found == tables.end())
        throw EDatabaseError(QStringLiteral("Het Access-bestand %1 mist de tabel %2; de eigen gegevens kunnen niet "
                                            "worden overgenomen.")
                                 .arg(file, table));
    // Hands back the source's own spelling of the table name, which readRows() is then given.
    sourceTable = *found;
    const QList<JetColumn> columns = source.columns(*found);
    std::vector<int> result;
    for (const SchemaColumn &column : wanted) {
        // The result follows the order of wanted, not that of the source; the readers below rely
        // on that when they use fixed positions. The last of several equal names counts, as in
        // MapSource().
        int index = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(column.name, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0)
            throw EDatabaseError(QStringLiteral("Het Access-bestand %1 mist de kolom %2 van de tabel %3; de eigen "
                                                "gegevens kunnen niet worden overgenomen.")
                                     .arg(file, column.name, table));
        if (!AcceptsJetType(column.kind, columns[index].type))
            throw EDatabaseError(QStringLiteral("De kolom %1 van de tabel %2 in het Access-bestand %3 heeft het "
                                                "verkeerde type: %4, terwijl %5 nodig is.")
                                     .arg(column.name, table, file, JetTypeName(columns[index].type),
                                          KindName(column.kind)));
        result.push_back(index);
    }
    return result;
}

// Applies the same 32-bit limits as Bind(), but returns the value for use with Qt's SQL classes.
// Null stays null, so an unset value does not turn into 0.
QVariant WholeOrNull(const QVariant &value, const QString &what)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        throw ERangeError(QStringLiteral("%1 ligt buiten het bereik van een geheel getal.").arg(what));
    return QVariant(number);
}

// A row shorter than its table gives a null value instead of reading past the end.
QVariant ValueAt(const QVariantList &values, int index)
{
    return index < values.size() ? values[index] : QVariant();
}

// The own target types of the file, checked, in the order of their first
// rows; a type's name in other case is the same type.
struct OwnMember
{
    QString code, name;
    int weight;
};
struct OwnTypes
{
    // Names in the order first met, which a hash does not keep; the store is filled, and
    // replacement asked, in this order.
    QStringList order;
    QHash<QString, QList<OwnMember>> members; // by the name as first seen
};
// Groups the rows by type name. The positions in index are those of typeColumns in
// ImportOwnData(): 0 ndt, 1 CodeDVN, 2 Associatie Naam, 3 Weegwaarde.
OwnTypes ReadOwnTypes(const AccessTableSource &source, const QString &table, const std::vector<int> &index)
{
    OwnTypes types;
    QHash<QString, QString> typeKey; // lower-case name -> name as first seen
    qint64 row = 0;
    source.readRows(table, [&](const QVariantList &values) {
        ++row;
        // Filled in two steps: arg() takes the lowest marker, so the row goes into %1 here and the
        // column name into %2 later. For row 7 the text becomes "De kolom Weegwaarde van rij 7 van
        // de tabel natuurdoeltypen".
        const QString what = QStringLiteral("De kolom %2 van rij %1 van de tabel natuurdoeltypen").arg(row);
        const QString name = ValueAt(values, index[0]).toString();
        const QString code = ValueAt(values, index[1]).toString();
        if (name.isEmpty() || code.isEmpty())
            throw EDatabaseError(QStringLiteral("Rij %1 van de tabel natuurdoeltypen heeft geen naam of geen code.").arg(row));
        const QVariant weight = WholeOrNull(ValueAt(values, index[3]), what.arg(QStringLiteral("Weegwaarde")));
        // A missing weight counts as 0, which lies within the limits checked next.
        const qlonglong w = weight.isNull() ? 0 : weight.toLongLong();
        if (w < 0 || w > 255)
            throw ERangeError(QStringLiteral("De weegwaarde %1 in rij %2 van de tabel natuurdoeltypen ligt buiten 0 "
                                             "tot en met 255.")
                                  .arg(w)
                                  .arg(row));
        // Rows named "Bos" and then "bos" both go under "Bos", the spelling seen first, and order
        // gets one entry.
        const QString key = name.toLower();
        if (!typeKey.contains(key)) {
            typeKey.insert(key, name);
            types.order << name;
        }
        types.members[typeKey.value(key)].append({code, ValueAt(values, index[2]).toString(), int(w)});
    });
    return types;
}

// The settings of the file, checked: per code the values of the other columns.
struct OwnSetting
{
    QString code;
    // The columns after code, in the order of settingColumns; the INSERT in StoreOwnSettings()
    // lists them in that same order.
    QVariantList values;
};
QList<OwnSetting> ReadOwnSettings(const AccessTableSource &source, const QString &table, const std::vector<int> &index,
                                  const std::vector<SchemaColumn> &columns)
{
    QList<OwnSetting> settings;
    qint64 row = 0;
    source.readRows(table, [&](const QVariantList &values) {
        ++row;
        OwnSetting setting{ValueAt(values, index[0]).toString(), {}};
        if (setting.code.isEmpty())
            throw EDatabaseError(QStringLiteral("Rij %1 van de tabel instellingen heeft geen code.").arg(row));
        // Starts at 1 because column 0 is the code, already read as text. Null values are kept as
        // null.
        for (std::size_t c = 1; c < columns.size(); ++c)
            setting.values << WholeOrNull(ValueAt(values, index[c]),
                                          QStringLiteral("De kolom %1 van rij %2 van de tabel instellingen")
                                              .arg(columns[c].name)
                                              .arg(row));
        settings.append(setting);
    });
    return settings;
}

// Whether the store holds a row for value (sql counts them).
bool StoreHas(TmodDbAcces &db, const QString &sql, const QString &value)
{
    // Asks over the same connection as the transaction, so changes made earlier in this import are
    // seen. The SQL needs one placeholder and a count as its first column.
    QSqlQuery q(db.ConOwn());
    q.prepare(sql);
    q.addBindValue(value);
    if (!q.exec())
        throw EDatabaseError(QStringLiteral("De eigen gegevens kunnen niet worden overgenomen: %1")
                                 .arg(DatabaseErrorText(q.lastError())));
    return q.next() && q.value(0).toLongLong() > 0;
}

// The types into the store, each one the store has already only when replace
// says so.
void StoreOwnTypes(const OwnTypes &types, TmodDbAcces &db, TOwnTransaction &transaction,
                   const std::function<bool(const QString &, const QString &)> &replace, OwnDataImportResult &result)
{
    for (const QString &name : types.order) {
        if (StoreHas(db, QStringLiteral("SELECT COUNT(*) FROM natuurdoeltypen WHERE ndt = ?"), name)) {
            // Asked once per type, not per row. A refusal leaves the stored type as it is and
            // notes the name as skipped.
            if (!replace(QStringLiteral("doeltype"), name)) {
                result.typesSkipped << name;
                continue;
            }
            // The old members go first, so that a replaced type holds the file's members alone and
            // not a mixture.
            transaction.Exec(QStringLiteral("DELETE FROM natuurdoeltypen WHERE ndt = ?"), {name});
        }
        for (const OwnMember &m : types.members.value(name)) {
            transaction.Exec(QStringLiteral("INSERT INTO natuurdoeltypen (ndt, CodeDVN, [Associatie Naam], Weegwaarde) "
                                            "VALUES (?, ?, ?, ?)"),
                             {name, m.code, m.name, m.weight});
            ++result.members;
        }
        result.typesTaken << name;
    }
}

// The settings into the store, likewise; of a code given twice the first.
void StoreOwnSettings(const QList<OwnSetting> &settings, TmodDbAcces &db, TOwnTransaction &transaction,
                      const std::function<bool(const QString &, const QString &)> &replace,
                      OwnDataImportResult &result)
{
    QSet<QString> seenCodes;
    for (const OwnSetting &s : settings) {
        if (seenCodes.contains(s.code.toLower()))
            continue; // the file's own key is unique; a repeat keeps the first
        // Noted before the question is asked, so a repeated code is not asked about again, even
        // when the first was refused.
        seenCodes.insert(s.code.toLower());
        if (StoreHas(db, QStringLiteral("SELECT COUNT(*) FROM instellingen WHERE code = ?"), s.code)) {
            if (!replace(QStringLiteral("instelling"), s.code)) {
                result.settingsSkipped << s.code;
                continue;
            }
            transaction.Exec(QStringLiteral("DELETE FROM instellingen WHERE code = ?"), {s.code});
        }
        // Six placeholders for the code plus five values; a column added to settingColumns has to
        // be added here too.
        transaction.Exec(QStringLiteral("INSERT INTO instellingen (code, textuurklasse, locatie, omgrenzing, "
                                        "kwelafhankelijkheid, overstromingsafhankelijkheid) VALUES (?, ?, ?, ?, ?, ?)"),
                         QVariantList{s.code} + s.values);
        result.settingsTaken << s.code;
    }
}

} // namespace

// Needs an open store and a usable replace function, which is called without a test as soon as the
// store already holds an item. It is called while the transaction is open. An exception on the way
// passes by Commit().
OwnDataImportResult ImportOwnData(const AccessTableSource &source, TmodDbAcces &db,
                                  const std::function<bool(const QString &, const QString &)> &replace)
{
    if (!db.OwnOpen())
        throw EDatabaseError(QStringLiteral("Het bestand met eigen gegevens is niet geopend."));
    // The order is a contract: ReadOwnTypes() picks values by these positions.
    const std::vector<SchemaColumn> typeColumns = {{QStringLiteral("ndt"), ColumnKind::Text},
                                                   {QStringLiteral("CodeDVN"), ColumnKind::Text},
                                                   {QStringLiteral("Associatie Naam"), ColumnKind::Text},
                                                   {QStringLiteral("Weegwaarde"), ColumnKind::WholeNumber}};
    // The code must stay first, and the other five must follow the order of the INSERT in
    // StoreOwnSettings().
    const std::vector<SchemaColumn> settingColumns = {
        {QStringLiteral("code"), ColumnKind::Text},
        {QStringLiteral("textuurklasse"), ColumnKind::WholeNumber},
        {QStringLiteral("locatie"), ColumnKind::WholeNumber},
        {QStringLiteral("omgrenzing"), ColumnKind::WholeNumber},
        {QStringLiteral("kwelafhankelijkheid"), ColumnKind::WholeNumber},
        {QStringLiteral("overstromingsafhankelijkheid"), ColumnKind::WholeNumber}};
    QString typeTable, settingTable;
    const std::vector<int> typeIndex = SourceColumns(source, QStringLiteral("natuurdoeltypen"), typeColumns, typeTable);
    const std::vector<int> settingIndex =
        SourceColumns(source, QStringLiteral("instellingen"), settingColumns, settingTable);

    // Everything is read (and checked) before the store is touched.
    const OwnTypes types = ReadOwnTypes(source, typeTable, typeIndex);
    const QList<OwnSetting> settings = ReadOwnSettings(source, settingTable, settingIndex, settingColumns);

    OwnDataImportResult result;
    TOwnTransaction transaction(db.ConOwn(), QStringLiteral("De eigen gegevens kunnen niet worden overgenomen."));
    StoreOwnTypes(types, db, transaction, replace, result);
    StoreOwnSettings(settings, db, transaction, replace, result);
    transaction.Commit();
    return result;
}

// Judges by table names alone, without regard to case; columns and types are checked by the
// imports. A file that fits both kinds counts as requirements, because that test comes first.
AccessFileKind RecognizeAccessFile(const AccessTableSource &source)
{
    const QStringList tables = source.tables();
    const auto has = [&](const char *name) { return tables.contains(QLatin1String(name), Qt::CaseInsensitive); };
    if (has("qBasisgegevens") || (has("syntaxaDVN") && has("reprofuncties_droogtestress") && has("Bodemtypen")))
        return AccessFileKind::Requirements;
    if (has("natuurdoeltypen") && has("instellingen"))
        return AccessFileKind::OwnData;
    return AccessFileKind::Unknown;
}

namespace {

// The origin from the rows of metagegevens, given one by one to take.
struct OriginReader
{
    RequirementsOrigin origin;
    QString inhoud;

    // Accepts the rows in whatever order they come and ignores other keys; of a repeated key the
    // last value stays.
    void take(const QString &key, const QString &value)
    {
        if (key == QLatin1String("inhoud"))
            inhoud = value;
        else if (key == QLatin1String("bron"))
            origin.sourceFile = value;
        else if (key == QLatin1String("overgenomen_op"))
            origin.importedOn = value;
    }

    RequirementsOrigin result()
    {
        // Decided after all rows are in, since it rests on two of them. In doubt the data counts
        // as a sample: without a description or an import date it is not presented as taken over
        // from a source.
        origin.sample =
            inhoud.isEmpty() || inhoud.startsWith(QLatin1String("Voorbeeldgegevens")) || origin.importedOn.isEmpty();
        return origin;
    }
};

} // namespace

// Throws no database error: a file that cannot be opened gives a default origin. One that opens
// but has no readable metagegevens yields no rows, and result() then marks it as sample data.
RequirementsOrigin ReadRequirementsOrigin(const QString &path)
{
    OriginReader reader;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // Needed after a failed open too, because a handle may exist; closing a null pointer does
        // nothing.
        sqlite3_close(db);
        return RequirementsOrigin{};
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT sleutel, waarde FROM metagegevens", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto *k = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            const auto *v = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
            reader.take(QString::fromUtf8(k ? k : ""), QString::fromUtf8(v ? v : ""));
        }
    }
    // Finalizing comes before closing, which would otherwise be refused; after a failed prepare
    // the pointer is null and this does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return reader.result();
}

// The same reading over a connection that is already open. A failing query gives no rows and so
// also ends as sample data.
RequirementsOrigin ReadRequirementsOrigin(const QSqlDatabase &db)
{
    OriginReader reader;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT sleutel, waarde FROM metagegevens")))
        while (q.next())
            reader.take(q.value(0).toString(), q.value(1).toString());
    return reader.result();
}

QString OriginText(const RequirementsOrigin &origin)
{
    if (origin.sample)
        return QStringLiteral("Voorbeeldgegevens — geen vastgestelde vereisten");
    // The import stores the date in ISO form, so 2026-05-01 is shown as 1-5-2026. Text that is not
    // such a date is shown as it was stored.
    const QDate date = QDate::fromString(origin.importedOn, Qt::ISODate);
    return QStringLiteral("Vereisten uit %1, overgenomen op %2")
        .arg(origin.sourceFile, date.isValid() ? date.toString(QStringLiteral("d-M-yyyy")) : origin.importedOn);
}

// Gives the path without checking that the file or its folder exists. Qt derives the folder from
// the application's and organisation's names, so these must be set before the call.
QString ImportedRequirementsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/VereistenKorvelind3.sqlite");
}

// An imported database goes before the one delivered with the program; removing it brings the
// latter back into use. The folder and the file name are joined without adding a separator, so one
// of them has to supply it.
QString RequirementsInUse(const QString &applicationPath)
{
    const QString imported = ImportedRequirementsPath();
    if (QFileInfo(imported).isFile())
        return imported;
    return (applicationPath.isEmpty() ? DataFolder::Find().path : applicationPath)
           + QLatin1String(TmodDbAcces::RequirementsFile);
}
