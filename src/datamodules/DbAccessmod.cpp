/*
 * Manages two SQLite connections, the read-only requirements database and the user's writable own
 * store, and runs statements on them. Opening either one registers its file as an input, checks
 * the contents and then adds the LEN function; DataModuleDestroy takes it all down again. A TQuery
 * looks its connection up by name at each Open and keeps closed statements prepared for reuse, so
 * it must be released before that connection is replaced or removed. The methods share QMain and
 * QOwn, and opening one of these again ends the walk in progress on it.
 */
#include "DbAccessmod.h"

#include "common/Errors.h"
#include "common/GeneralFunctions.h"
#include "common/PasswordHash.h"
#include "datamodules/OwnStoreTransaction.h"
#include "datamodules/PlantengemeenschappenData.h"
#include "formats/Windows1252.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

// Qt keeps connections by name for the whole process, so each module needs names of its own; a
// second module with the same names would replace the first one's connections.
std::atomic<int> connectionCounter{0};

void sqlLen(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Length in characters, not bytes.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    // Asked after sqlite3_value_text, which may convert the value first; the byte count then
    // belongs to the converted text. For "één" that is 5 bytes, and the result is 3.
    const int bytes = sqlite3_value_bytes(argv[0]);
    sqlite3_result_int64(context, QString::fromUtf8(text, bytes).size());
}

// Binds by position, counting from 0, so params must follow the order of the question marks in the
// statement.
void bindAll(QSqlQuery &query, const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params[i]);
}

} // namespace

void UseCacheForWholeFile(QSqlDatabase &db, qint64 fileSize)
{
    // The views and the exports read much of the file; with SQLite's default
    // cache of 2 MiB a large database is read from disk again and again.
    // Memory-mapped, its pages come straight from the system's file cache.
    // Where mapping is not available (or capped below the size), a page
    // cache of the file's size does the same.
    if (fileSize <= 0)
        return;
    QSqlQuery q(db);
    qint64 mapped = 0;
    if (q.exec(QStringLiteral("PRAGMA mmap_size = %1").arg(fileSize)) && q.next())
        mapped = q.value(0).toLongLong();
    q.finish();
    if (mapped < fileSize) {
        // A negative cache_size counts KiB, a positive one pages. The division rounds up: 5000
        // bytes give 5 KiB, not 4.
        const qint64 kib = (fileSize + 1023) / 1024;
        q.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kib));
    }
}

// Widens the reading of the main connection for as long as this object lives. The old cache size
// is read first, because UseCacheForWholeFile may change it.
WholeFileReading::WholeFileReading(TmodDbAcces &db) : FDb(db.ConMain())
{
    QSqlQuery q(FDb);
    if (q.exec(QStringLiteral("PRAGMA cache_size")) && q.next())
        FCacheSize = q.value(0).toString();
    q.finish();
    UseCacheForWholeFile(FDb, QFileInfo(FDb.databaseName()).size());
}

WholeFileReading::~WholeFileReading()
{
    // The mapping goes once the statements still reading it are done.
    QSqlQuery q(FDb);
    q.exec(QStringLiteral("PRAGMA mmap_size = 0"));
    q.finish();
    bool number = false;
    // An empty FCacheSize, left when the size could not be read, is no number, and the cache then
    // stays as it is. The sign is kept, so -2000 goes back as KiB and not as pages.
    const qint64 cache = FCacheSize.toLongLong(&number);
    if (number)
        q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(cache));
}

QString DatabaseErrorText(const QSqlError &error, const QString &sql)
{
    QString text = QStringLiteral("Databasefout: %1").arg(error.text().trimmed());
    if (!sql.isEmpty())
        text += QStringLiteral("\n\nOpdracht: %1").arg(sql);
    return text;
}

// SQLite has no LEN of its own and keeps added functions per connection, so this is called again
// after every open.
void RegisterSqlFunctions(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The handle is cast without a check by the language, so its type name is compared first; the
    // connection of another driver is left alone.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data());
    if (h)
        sqlite3_create_function(h, "LEN", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlLen, nullptr, nullptr);
}

// ---------------------------------------------------------------- TQuery

TQuery::TQuery(const QString &connectionName) : FConnection(connectionName) {}

TQuery::~TQuery() = default;

// Runs sql with params and leaves the query before its first row. A statement closed earlier with
// exactly the same text is reused without preparing it again. On failure the query ends up closed.
void TQuery::Open(const QString &sql, const QVariantList &params)
{
    // Closing first puts the current statement among the kept ones, so opening the same text twice
    // in a row finds it there.
    Close();
    FSQL = sql;
    // The false keeps Qt from opening a closed connection by itself; that case is reported below
    // instead.
    QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("De database is niet geopend; de opdracht kan niet worden uitgevoerd."));
    const auto kept = std::find_if(FPrepared.begin(), FPrepared.end(), [&](const auto &p) { return p.first == sql; });
    if (kept != FPrepared.end()) {
        // The statement moves out of the kept list while it runs and returns at the end of it on
        // Close, which keeps the list in order of last use.
        FQuery = std::move(kept->second);
        FPrepared.erase(kept);
        FPreparedSQL = sql;
    } else {
        FQuery = std::make_unique<QSqlQuery>(db);
        // Forward-only spares Qt from storing the rows already passed; only stepping on to the
        // next row is possible.
        FQuery->setForwardOnly(true);
        if (!FQuery->prepare(sql)) {
            const QSqlError error = FQuery->lastError();
            FQuery.reset();
            throw EDatabaseError(DatabaseErrorText(error, sql));
        }
        FPreparedSQL = sql;
    }
    bindAll(*FQuery, params);
    if (!FQuery->exec()) {
        // The error is copied before the reset destroys the query it comes from. A statement that
        // failed to run is dropped, not kept for reuse.
        const QSqlError error = FQuery->lastError();
        FQuery.reset();
        throw EDatabaseError(DatabaseErrorText(error, sql));
    }
}

bool TQuery::Next()
{
    // A closed query behaves like one without rows.
    if (!FQuery)
        return false;
    if (FQuery->next())
        return true;
    // A row that SQLite cannot produce ends the walk with an error, not as
    // if the rows had run out.
    const QSqlError error = FQuery->lastError();
    if (error.type() != QSqlError::NoError)
        throw EDatabaseError(DatabaseErrorText(error, FSQL));
    return false;
}

QVariant TQuery::Value(int column) const
{
    return FQuery ? FQuery->value(column) : QVariant();
}

// A name that is not in the result raises an error, while a closed query gives an invalid value.
// The record is fetched at each call, so positions are cheaper in long walks.
QVariant TQuery::Value(const QString &name) const
{
    if (!FQuery)
        return {};
    const int index = FQuery->record().indexOf(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Databasefout: het veld '%1' ontbreekt in het resultaat.").arg(name));
    return FQuery->value(index);
}

// A closed query counts as null.
bool TQuery::IsNull(int column) const
{
    return !FQuery || FQuery->isNull(column);
}

int TQuery::FieldCount() const
{
    return FQuery ? FQuery->record().count() : 0;
}

QString TQuery::FieldName(int column) const
{
    return FQuery ? FQuery->record().fieldName(column) : QString();
}

QSqlRecord TQuery::Record() const
{
    return FQuery ? FQuery->record() : QSqlRecord();
}

bool TQuery::Active() const
{
    return FQuery && FQuery->isActive();
}

// Ends the walk but keeps the statement prepared for a later Open. Calling it on a closed query
// does nothing.
void TQuery::Close()
{
    if (FQuery) {
        // Resets the statement, so it no longer holds a read lock on the database, without losing
        // its preparation.
        FQuery->finish();
        // The front of the list is the statement unused for longest; it makes room before the new
        // one is added.
        if (FPrepared.size() >= MaxPrepared)
            FPrepared.erase(FPrepared.begin());
        FPrepared.emplace_back(FPreparedSQL, std::move(FQuery));
    }
}

// Destroys the kept statements too, where Close keeps them. Close comes first, as it moves the
// running statement into the list that is then cleared.
void TQuery::Release()
{
    Close();
    FPrepared.clear();
}

// ---------------------------------------------------------------- DbConfig

DbConfig DbConfig::fromApplication(const QString &applicationPath)
{
    DbConfig config;
    config.applicationPath = applicationPath;
    config.documentsPath = GetDocumentsPath();
    QSettings settings(QStringLiteral("Dunsmar"), QStringLiteral("Korvelind 3"));
    // The built-in default counts only when the setting is absent; a stored value, even an empty
    // one, takes precedence.
    config.password = settings.value(QStringLiteral("Database/Wachtwoord"),
                                     QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD)).toString();
    return config;
}

// ---------------------------------------------------------------- TmodDbAcces

TmodDbAcces::TmodDbAcces(const DbConfig &config, QObject *parent)
    : QObject(parent),
      FNumber(++connectionCounter),
      QMain(QStringLiteral("ConMain_%1").arg(FNumber)),
      QOwn(QStringLiteral("ConOwn_%1").arg(FNumber)),
      FConfig(config),
      FMainName(QStringLiteral("ConMain_%1").arg(FNumber)),
      FOwnName(QStringLiteral("ConOwn_%1").arg(FNumber))
{
}

TmodDbAcces::~TmodDbAcces()
{
    DataModuleDestroy();
}

// A path set explicitly goes before the default. The default parts are joined without adding a
// separator, so they have to contain it themselves.
QString TmodDbAcces::RequirementsPath() const
{
    if (!FRequirementsPath.isEmpty())
        return FRequirementsPath;
    return FConfig.applicationPath + QLatin1String(RequirementsFile);
}

QString TmodDbAcces::TemplatePath() const
{
    return FConfig.applicationPath + QLatin1String(OwnDataFile);
}

// By default the store has the same file name as its template, but lies in a folder under the
// user's documents.
QString TmodDbAcces::OwnDataPath() const
{
    if (!FOwnDataPath.isEmpty())
        return FOwnDataPath;
    return FConfig.documentsPath + QLatin1String(OwnDataFolder) + QLatin1String(OwnDataFile);
}

// Looks the connection up without opening it, so asking for it has no side effect.
QSqlDatabase TmodDbAcces::ConMain() const
{
    return QSqlDatabase::database(FMainName, false);
}

QSqlDatabase TmodDbAcces::ConOwn() const
{
    return QSqlDatabase::database(FOwnName, false);
}

// Can also be asked before the first OpenMain, when the name is not registered yet.
bool TmodDbAcces::MainOpen() const
{
    return QSqlDatabase::contains(FMainName) && ConMain().isOpen();
}

bool TmodDbAcces::OwnOpen() const
{
    return QSqlDatabase::contains(FOwnName) && ConOwn().isOpen();
}

// An error from OpenMain leaves the own store unopened. An error from OpenOwn leaves the
// requirements database open, so the program can go on without own types and settings.
void TmodDbAcces::DataModuleCreate()
{
    OpenMain();
    OpenOwn();
}

void TmodDbAcces::OpenMain()
{
    // The kept statements belong to the connection that addDatabase is about to replace under the
    // same name.
    QMain.Release();
    const QString path = RequirementsPath();
    if (!QFileInfo(path).isFile())
        throw EDatabaseError(QStringLiteral("De vereistendatabase is niet gevonden:\n%1")
                                 .arg(QDir::toNativeSeparators(path)));

    // No export may write over it while it is in use.
    FMainInput = std::make_unique<OutputTarget::InputRegistration>(path, QStringLiteral("de vereistendatabase"));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FMainName);
    db.setDatabaseName(path);
    // Options are read when the connection opens, so they must be set before that.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    // Closes the connection before throwing, so MainOpen answers false after a refusal. The
    // message is built by the caller and so still contains the error from before the close.
    auto fail = [&](const QString &message) {
        db.close();
        throw EDatabaseError(message);
    };
    if (!db.open())
        fail(QStringLiteral("De vereistendatabase kan niet worden geopend:\n%1\n\n%2")
                 .arg(QDir::toNativeSeparators(path), db.lastError().text()));

    // The database holds a salted hash of its password; it opens only when the
    // configured password matches.
    QString hash;
    bool readable = false;
    {
        QSqlQuery q(db);
        readable = q.exec(QStringLiteral("SELECT wachtwoordhash FROM beveiliging"));
        if (readable && q.next())
            hash = q.value(0).toString();
        if (!readable) {
            // Copied before the probe, because the user should see why the first statement failed.
            const QString reason = q.lastError().text();
            q.finish();
            QSqlQuery probe(db);
            // Every SQLite database can answer this one. If it fails, the file is damaged or
            // something else; if it succeeds, the file is a database but not the expected one.
            const bool isDatabase = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            probe.finish();
            if (!isDatabase)
                fail(QStringLiteral("De vereistendatabase is beschadigd of geen database:\n%1\n\n%2")
                         .arg(QDir::toNativeSeparators(path), reason));
            fail(QStringLiteral("Het bestand is geen vereistendatabase van Korvelind:\n%1")
                     .arg(QDir::toNativeSeparators(path)));
        }
    }
    const QByteArray password = FConfig.password.toUtf8();
    // The view points into password, which must therefore stay alive during the call; the length
    // is passed along, so no terminator is needed.
    if (!PasswordHash::Verify(hash.toStdString(), std::string_view(password.constData(), password.size())))
        fail(QStringLiteral("Het wachtwoord van de vereistendatabase is onjuist; de database kan niet worden geopend."));
    RegisterSqlFunctions(db);
}

// Opens the user's store, after creating its folder and copying the template when there is no
// store yet. An existing file is never replaced. Each failure is thrown with a message saying what
// is unavailable.
void TmodDbAcces::OpenOwn()
{
    QOwn.Release();
    const QString store = OwnDataPath();
    const QString folder = FOwnDataPath.isEmpty() ? FConfig.documentsPath + QLatin1String(OwnDataFolder)
                                                  : QFileInfo(store).absolutePath();
    // Also succeeds when the folder already exists. It comes before the copy, which needs the
    // folder.
    if (!QDir().mkpath(folder))
        throw EFileError(QStringLiteral("De map voor eigen gegevens kan niet worden aangemaakt:\n%1\n\n"
                                        "Eigen doeltypen en instellingen zijn niet beschikbaar.")
                             .arg(QDir::toNativeSeparators(folder)));
    if (!QFileInfo::exists(store)) {
        if (!QFileInfo(TemplatePath()).isFile())
            throw EFileError(QStringLiteral("Het sjabloon voor eigen gegevens ontbreekt:\n%1\n\n"
                                            "Eigen doeltypen en instellingen zijn niet beschikbaar.")
                                 .arg(QDir::toNativeSeparators(TemplatePath())));
        CopyFiles(TemplatePath(), store);
        // The outcome of the copy is judged by whether the file is there.
        if (!QFileInfo::exists(store))
            throw EFileError(QStringLiteral("Het bestand voor eigen gegevens kan niet worden aangemaakt:\n%1\n\n"
                                            "Eigen doeltypen en instellingen zijn niet beschikbaar.")
                                 .arg(QDir::toNativeSeparators(store)));
    }

    FOwnInput = std::make_unique<OutputTarget::InputRegistration>(store, QStringLiteral("het bestand met eigen gegevens"));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FOwnName);
    db.setDatabaseName(store);
    if (!db.open()) {
        const QString reason = db.lastError().text();
        db.close();
        throw EDatabaseError(QStringLiteral("Het bestand met eigen gegevens kan niet worden geopend:\n%1\n\n%2")
                                 .arg(QDir::toNativeSeparators(store), reason));
    }
    // A damaged or foreign store is left as it is (never overwritten) and stays closed.
    QSqlQuery q(db);
    // Each count gives exactly one row when its table can be read. The chain stops at the first
    // failure, so lastError below still belongs to the statement that failed.
    const bool ok = q.exec(QStringLiteral("SELECT count(*) FROM natuurdoeltypen")) && q.next()
                    && q.exec(QStringLiteral("SELECT count(*) FROM instellingen")) && q.next();
    const QString reason = q.lastError().text();
    q.finish();
    if (!ok) {
        db.close();
        throw EDatabaseError(QStringLiteral("Het bestand met eigen gegevens is beschadigd of onvolledig:\n%1\n\n%2\n\n"
                                            "Het bestand is niet gewijzigd. Eigen doeltypen en instellingen zijn "
                                            "niet beschikbaar.")
                                 .arg(QDir::toNativeSeparators(store), reason));
    }
    RegisterSqlFunctions(db);
}

// Can be called more than once: a name already removed is skipped. The statements go first, since
// Qt requires that no query of a connection is in use when it is removed.
void TmodDbAcces::DataModuleDestroy()
{
    QMain.Release();
    QOwn.Release();
    FMainInput.reset();
    FOwnInput.reset();
    for (const QString &name : {FMainName, FOwnName}) {
        if (QSqlDatabase::contains(name)) {
            {
                // The inner block destroys this copy before removeDatabase; a live copy would
                // count as the connection still being in use.
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
}

// Runs one statement without a result, prepared afresh and not kept. A statement that matches no
// rows is not an error.
void TmodDbAcces::Exec(const QString &connection, const QString &sql, const QVariantList &params)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("De database is niet geopend; de opdracht kan niet worden uitgevoerd."));
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw EDatabaseError(DatabaseErrorText(q.lastError(), sql));
    bindAll(q, params);
    if (!q.exec())
        throw EDatabaseError(DatabaseErrorText(q.lastError(), sql));
}

void TmodDbAcces::ExecMain(const QString &sql, const QVariantList &params)
{
    Exec(FMainName, sql, params);
}

void TmodDbAcces::ExecOwn(const QString &sql, const QVariantList &params)
{
    Exec(FOwnName, sql, params);
}

// The own types are found by the bytes of their stored names: a name that
// is not valid UTF-8 cannot be bound as text (it would not match) and must not
// be written back as anything but what it was.
void TmodDbAcces::DeleteMijnDoeltype(const EigenTypeNaam &aDoeltype)
{
    // The bytes are bound as a BLOB, which SQLite never treats as equal to TEXT; the cast turns
    // them into text without changing them.
    ExecOwn(QStringLiteral("DELETE FROM natuurdoeltypen WHERE ndt = CAST(? AS TEXT)"), {aDoeltype.opgeslagen});
}

// Replaces the whole type: its rows are deleted and the members inserted in one transaction, so
// the commit covers both. A type exists only through its rows, so saving an empty list makes it
// disappear.
void TmodDbAcces::SaveAsMijnDoeltype(const TNDTPlantengemeenschapList &mijnDoeltype, const EigenTypeNaam &aDoeltype)
{
    TOwnTransaction transaction(ConOwn(),
                                QStringLiteral("Het doeltype '%1' kan niet worden opgeslagen.").arg(aDoeltype.tekst));
    transaction.Exec(QStringLiteral("DELETE FROM natuurdoeltypen WHERE ndt = CAST(? AS TEXT)"), {aDoeltype.opgeslagen});
    // Prepared once and bound again for each member.
    QSqlQuery insert(ConOwn());
    insert.prepare(QStringLiteral("INSERT INTO natuurdoeltypen (ndt, CodeDVN, [Associatie Naam], Weegwaarde) "
                                  "VALUES (CAST(? AS TEXT), ?, ?, ?)"));
    for (const auto &member : mijnDoeltype) {
        insert.bindValue(0, aDoeltype.opgeslagen);
        insert.bindValue(1, member->SyntaxonCode);
        insert.bindValue(2, member->SyntaxonNaam);
        insert.bindValue(3, int(member->Weegwaarde));
        transaction.ExecRow(insert); // a member that breaks a constraint is skipped
    }
    // Ends the statement before the commit, so none is still pending on the connection.
    insert.finish();
    transaction.Commit();
}

// Adds the stored members, ordered by code, to whatever the list already holds. The name is
// fetched as raw bytes, because it may not be valid UTF-8, and decoded here. On a weight out of
// range the members before it have already been added.
void TmodDbAcces::GetMijnDoeltype(TNDTPlantengemeenschapList &mijnDoeltype, const EigenTypeNaam &aType)
{
    QOwn.Open(QStringLiteral("SELECT CodeDVN, CAST([Associatie Naam] AS BLOB), Weegwaarde FROM natuurdoeltypen "
                             "WHERE ndt = CAST(? AS TEXT) ORDER BY CodeDVN"),
              {aType.opgeslagen});
    QueryGuard closing(QOwn);
    while (QOwn.Next()) {
        const qlonglong weight = QOwn.Value(2).toLongLong();
        // Tested before the value is narrowed to eight bits, where 300 would silently become 44.
        if (weight < 0 || weight > std::numeric_limits<std::uint8_t>::max())
            throw ERangeError(QStringLiteral("De weegwaarde %1 van '%2' in doeltype '%3' valt buiten het "
                                             "bereik 0 tot en met 255.")
                                  .arg(weight)
                                  .arg(QOwn.Value(0).toString(), aType.tekst));
        auto member = std::make_unique<TNDTPlantengemeenschap>();
        member->SyntaxonCode = QOwn.Value(0).toString();
        member->SyntaxonNaam = QOwn.Value(1).isNull() ? QString() : TextFromStoredBytes(QOwn.Value(1).toByteArray());
        member->Weegwaarde = std::uint8_t(weight);
        mijnDoeltype.Add(std::move(member));
    }
}

// Gives each name with its stored bytes, so the result can be passed on to find, save or delete
// the type. Names that differ only in case appear once.
QList<EigenTypeNaam> TmodDbAcces::EigenTypeNamen()
{
    QList<EigenTypeNaam> names;
    // Grouped as the column compares (without case), as DISTINCT did.
    QOwn.Open(QStringLiteral("SELECT CAST(ndt AS BLOB) FROM natuurdoeltypen GROUP BY ndt ORDER BY ndt"));
    QueryGuard closing(QOwn);
    while (QOwn.Next())
        names << EigenTypeNaam::UitOpslag(QOwn.Value(0).toByteArray());
    return names;
}

// Gives only the readable texts. To find a type's rows again, use EigenTypeNamen, which keeps the
// bytes.
QStringList TmodDbAcces::NatuurdoeltypenNamen()
{
    QStringList names;
    for (const EigenTypeNaam &naam : EigenTypeNamen())
        names << naam.tekst;
    return names;
}

// Appends one line per community, such as "code - naam", without clearing the list first.
void TmodDbAcces::GetPlantenemeenschappen(QStringList &aList, TNaamGeving naamGeving)
{
    QMain.Open(QStringLiteral("SELECT [CodeDVN], [") + NaamWoord(naamGeving)
               + QStringLiteral(" naam] FROM qBasisgegevens ") + QStringLiteral("ORDER BY 1"));
    while (QMain.Next())
        aList << QMain.Value(0).toString() + QStringLiteral(" - ") + QMain.Value(1).toString();
    QMain.Close();
}

void TmodDbAcces::GetBepalingGLG(const QString &aSyntaxon, bool &bepalingglgbuf, bool &bepalingglgmin)
{
    // A query of its own leaves a walk in progress on QMain undisturbed.
    TQuery query(FMainName);
    query.Open(QStringLiteral("SELECT bepalingglgbuf, bepalingglgmin FROM syntaxaDVN WHERE CodeDVN=?"), {aSyntaxon});
    // Without a row both flags keep the value the caller gave them; with several rows the last one
    // counts.
    while (query.Next()) {
        bepalingglgbuf = query.Value(0).toBool();
        bepalingglgmin = query.Value(1).toBool();
    }
    query.Close();
}

// An empty aSyntaxon takes the levels of all communities, otherwise those whose code starts with
// it.
void TmodDbAcces::GetMinMaxRegimeCurves(int &theMin, int &theMax, const QString &aSyntaxon)
{
    QString sql = QStringLiteral("SELECT Min(gws), Max(gws) FROM qRegimeCurves");
    QVariantList params;
    if (!aSyntaxon.isEmpty()) {
        // The whole pattern is bound, so SQLite can use the index on the code.
        sql += QStringLiteral(" WHERE VegCodeDVN LIKE ?");
        params << aSyntaxon + QLatin1Char('%');
    }
    QMain.Open(sql, params);
    theMin = 0;
    theMax = 0;
    // Min and Max without grouping give one row even when nothing matches. Its values are then
    // null, which toInt turns into 0.
    if (QMain.Next()) {
        theMin = QMain.Value(0).toInt();
        theMax = QMain.Value(1).toInt();
    }
    QMain.Close();
}

namespace {

// The settings of an own type are kept under its name, which a store from
// elsewhere may hold in Windows-1252 bytes: the other bytes a code may be
// stored as, beside its text (itself where there are none).
QByteArray Windows1252Sleutel(const QString &code)
{
    const QByteArray bytes = ToWindows1252(code);
    // The Windows-1252 bytes count only if they read back as the same code; otherwise the UTF-8
    // bytes are used. An "é" is one byte in the first and two in the second, while plain ASCII is
    // the same in both.
    return TextFromStoredBytes(bytes) == code ? bytes : code.toUtf8();
}

// The row of a code: its text or its Windows-1252 bytes, the text first.
const char *const InstellingVan = "(code = ? OR code = CAST(? AS TEXT)) ORDER BY code = ? DESC LIMIT 1";

} // namespace

bool TmodDbAcces::GetInstellingen(const QString &cCode, int &nTextuur, int &nLocatie, int &nOmgrenzing, int &nKwel,
                                  int &nOverstroming, QStringList *meldingen)
{
    // These defaults stay in place when there is no row, or when reading it fails.
    nTextuur = -1;
    nLocatie = 0;
    nOmgrenzing = 0;
    nKwel = -1;
    nOverstroming = -1;
    // The three values follow the question marks in InstellingVan: the text, the other bytes, and
    // the text again for the order. That comparison gives 1 for a match on the text, so descending
    // order puts that row first.
    QOwn.Open(QStringLiteral("SELECT code, textuurklasse, locatie, omgrenzing, kwelafhankelijkheid, "
                             "overstromingsafhankelijkheid FROM instellingen WHERE ")
                  + QLatin1String(InstellingVan),
              {cCode, Windows1252Sleutel(cCode), cCode});
    bool found = false;
    try {
        found = QOwn.Next();
        if (found) {
            // Read as a whole before any output is assigned, so an error cannot leave a mix of
            // stored and default values.
            const Instelling i = LeesInstelling(QOwn, 1, cCode, meldingen);
            nTextuur = i.textuur;
            nLocatie = i.locatie;
            nOmgrenzing = i.omgrenzing;
            nKwel = i.kwel;
            nOverstroming = i.overstroming;
        }
    } catch (...) {
        // Closes the shared query before passing the error on, whether it came from fetching or
        // from interpreting the row.
        QOwn.Close();
        throw;
    }
    QOwn.Close();
    return found;
}

void TmodDbAcces::SaveInstellingen(const QString &cCode, int nTextuur, int nLocatie, int nOmgrenzing, int nKwel,
                                   int nOverstroming)
{
    // Whatever fails inside, the caller gets one and the same message; the underlying reason is
    // not passed on.
    try {
        TOwnTransaction transaction(ConOwn(), QStringLiteral("Het opslaan van de instellingen is mislukt"));
        // A row kept under the code's Windows-1252 bytes alone is updated under them.
        if (const QByteArray anders = Windows1252Sleutel(cCode); anders != cCode.toUtf8()) {
            QSqlQuery q(ConOwn());
            q.setForwardOnly(true);
            if (q.prepare(QStringLiteral("SELECT CAST(code AS BLOB) FROM instellingen WHERE ")
                          + QLatin1String(InstellingVan))) {
                bindAll(q, {cCode, anders, cCode});
                // A row under the text would have come first, so finding the other bytes here
                // means that only such a row exists. In all other cases the code goes on to the
                // insert below.
                if (q.exec() && q.next() && q.value(0).toByteArray() == anders) {
                    // Ends the read before the same row is updated and the transaction committed.
                    q.finish();
                    transaction.Exec(QStringLiteral("UPDATE instellingen SET textuurklasse = ?, locatie = ?, "
                                                    "omgrenzing = ?, kwelafhankelijkheid = ?, "
                                                    "overstromingsafhankelijkheid = ? WHERE code = CAST(? AS TEXT)"),
                                     {nTextuur, nLocatie, nOmgrenzing, nKwel, nOverstroming, anders});
                    transaction.Commit();
                    return;
                }
            }
        }
        // The insert breaks the key when the subject has a row; then that row is updated.
        if (!transaction.ExecRow(QStringLiteral("INSERT INTO instellingen (code, textuurklasse, locatie, "
                                                "omgrenzing, kwelafhankelijkheid, overstromingsafhankelijkheid) "
                                                "VALUES (?, ?, ?, ?, ?, ?)"),
                                 {cCode, nTextuur, nLocatie, nOmgrenzing, nKwel, nOverstroming}))
            transaction.Exec(QStringLiteral("UPDATE instellingen SET textuurklasse = ?, locatie = ?, omgrenzing = ?, "
                                            "kwelafhankelijkheid = ?, overstromingsafhankelijkheid = ? WHERE code = ?"),
                             {nTextuur, nLocatie, nOmgrenzing, nKwel, nOverstroming, cCode});
        // Completes whichever of the two was carried out, the insert or the update.
        transaction.Commit();
    } catch (const Exception &) {
        throw EDatabaseError(QStringLiteral("Het opslaan van de instellingen is mislukt"));
    }
}
