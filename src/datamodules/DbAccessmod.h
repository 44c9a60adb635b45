#pragma once
// The program's only gateway to its two databases: the read-only requirements
// database and the user's own-data store (own target types and the settings
// saved per subject).

#include "datamodules/EigenTypeNaam.h"
#include "common/KorvelindFunctions.h"
#include "common/OutputTarget.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>


// A shared query object on one connection. A caller opens it, walks its rows
// and closes it before returning; nobody opens it while another walks it.
// Every value goes in as a bound parameter ('?' placeholders, in order).
class TQuery
{
public:
    explicit TQuery(const QString &connectionName);
    ~TQuery();

    // Runs a reading statement; raises EDatabaseError with a Dutch message.
    void Open(const QString &sql, const QVariantList &params = {});
    // The next row; false after the last. A row that cannot be read raises
    // EDatabaseError.
    bool Next();
    QVariant Value(int column) const;
    QVariant Value(const QString &name) const;
    bool IsNull(int column) const;
    int FieldCount() const;
    QString FieldName(int column) const;
    QSqlRecord Record() const;
    bool Active() const;
    // Ends the walk. The statement stays prepared (the last few are kept),
    // so that opening the same text again, with other values, skips parsing it.
    void Close();
    // Closes and drops the prepared statement too (before its connection is
    // closed or opened anew).
    void Release();
    QString SQL() const { return FSQL; }
    // The connection the statements run on (QSqlDatabase::database).
    QString ConnectionName() const { return FConnection; }

private:
    QString FConnection;
    QString FSQL;
    std::unique_ptr<QSqlQuery> FQuery;
    // The last statements, closed, by their text; the most recent last.
    std::vector<std::pair<QString, std::unique_ptr<QSqlQuery>>> FPrepared;
    QString FPreparedSQL; // the text of FQuery
    static constexpr std::size_t MaxPrepared = 4;
};

// Closes a query when the code that opened it is left, also by an error.
class QueryGuard
{
public:
    explicit QueryGuard(TQuery &query) : FQuery(query) {}
    ~QueryGuard() { FQuery.Close(); }
    QueryGuard(const QueryGuard &) = delete;
    QueryGuard &operator=(const QueryGuard &) = delete;

private:
    TQuery &FQuery;
};

// Where the databases are and how the requirements database is opened.
struct DbConfig
{
    QString applicationPath; // folder of the program, ends in '/'
    QString documentsPath;   // the user's documents folder, ends in '/'
    QString password;        // password of the requirements database

    // The program's folder, the documents folder and the password setting
    // "Database/Wachtwoord" (default: the shipped password).
    static DbConfig fromApplication(const QString &applicationPath);
};

class TmodDbAcces : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *RequirementsFile = "VereistenKorvelind3.sqlite";
    static constexpr const char *OwnDataFile = "MijnDoeltypen.sqlite";
    static constexpr const char *OwnDataFolder = "Korvelind/";

    explicit TmodDbAcces(const DbConfig &config, QObject *parent = nullptr);
    ~TmodDbAcces() override;

    // Opens the requirements database, then finds (on first use: copies from
    // the program folder) and opens the own-data store. Raises EDatabaseError
    // or EFileError at the first step that fails; what was opened stays open.
    void DataModuleCreate();
    // Closes both connections.
    void DataModuleDestroy();

    QSqlDatabase ConMain() const;
    QSqlDatabase ConOwn() const;
    bool MainOpen() const;
    bool OwnOpen() const;
    QString RequirementsPath() const;
    // Reads the requirements database from this file instead of the one in
    // the program folder (before DataModuleCreate).
    void SetRequirementsPath(const QString &path) { FRequirementsPath = path; }
    QString OwnDataPath() const;
    // Opens this file as the own-data store instead of the one in the
    // documents folder (before DataModuleCreate); it is made from the
    // template when it does not exist.
    void SetOwnDataPath(const QString &path) { FOwnDataPath = path; }
    QString TemplatePath() const;

private:
    int FNumber; // tells this module's connections apart from other instances'

public:
    TQuery QMain;
    TQuery QOwn;

    // Runs a changing statement directly on a connection; raises EDatabaseError.
    void ExecMain(const QString &sql, const QVariantList &params = {});
    void ExecOwn(const QString &sql, const QVariantList &params = {});

    // Own target types, by their names as stored (a QString is a name as
    // typed, stored as UTF-8).
    void DeleteMijnDoeltype(const EigenTypeNaam &aDoeltype);
    // Replaces the type's members in one transaction, under the name's stored
    // bytes. A member that breaks a constraint of the table is skipped; any
    // other failure rolls back, so the type keeps its old members, and raises
    // EDatabaseError.
    void SaveAsMijnDoeltype(const TNDTPlantengemeenschapList &mijnDoeltype, const EigenTypeNaam &aDoeltype);
    // Appends the type's members (ordered by code), their names read as
    // stored; a stored weight outside 0..255 raises ERangeError.
    void GetMijnDoeltype(TNDTPlantengemeenschapList &mijnDoeltype, const EigenTypeNaam &aType);
    // The own types' names in the store's order, with their stored bytes,
    // and as texts only.
    QList<EigenTypeNaam> EigenTypeNamen();
    QStringList NatuurdoeltypenNamen();

    // Requirements data.
    // Appends "code - name" per plant community with the names of naamGeving.
    void GetPlantenemeenschappen(QStringList &aList, TNaamGeving naamGeving);
    // Sets the two flags from syntaxaDVN; with no row they keep the caller's values.
    // Uses a query of its own, so it may run while QMain is being walked.
    void GetBepalingGLG(const QString &aSyntaxon, bool &bepalingglgbuf, bool &bepalingglgmin);
    void GetMinMaxRegimeCurves(int &theMin, int &theMax, const QString &aSyntaxon);

    // Settings per subject. Get returns whether a row was found (else the
    // defaults -1, 0, 0, -1, -1). Save inserts, or updates an existing row, in
    // one transaction; when that fails it rolls back and raises EDatabaseError
    // "Het opslaan van de instellingen is mislukt".
    // A stored value that is not a whole number in its range reads as nothing
    // chosen and adds a line naming the code and the field to meldingen.
    bool GetInstellingen(const QString &cCode, int &nTextuur, int &nLocatie, int &nOmgrenzing, int &nKwel,
                         int &nOverstroming, QStringList *meldingen = nullptr);
    void SaveInstellingen(const QString &cCode, int nTextuur, int nLocatie, int nOmgrenzing, int nKwel,
                          int nOverstroming);


private:
    void OpenMain();
    void OpenOwn();
    void Exec(const QString &connection, const QString &sql, const QVariantList &params);

    DbConfig FConfig;
    QString FRequirementsPath;
    QString FOwnDataPath;
    // The open databases as inputs that no output may replace.
    std::unique_ptr<OutputTarget::InputRegistration> FMainInput;
    std::unique_ptr<OutputTarget::InputRegistration> FOwnInput;
    QString FMainName;
    QString FOwnName;
};

// Registers the SQL function LEN(text) on an SQLite connection.
void RegisterSqlFunctions(QSqlDatabase &db);

// Memory-maps a read-only database of fileSize bytes as a whole, or, where
// SQLite cannot map it, gives it a page cache of that size.
void UseCacheForWholeFile(QSqlDatabase &db, qint64 fileSize);

// While it lives, the requirements database is read as a whole from memory
// (UseCacheForWholeFile); after, the connection is back to SQLite's own small
// cache. For a read that passes over most of the file several times, such as
// the plant-community exports. The views read a factor or a type at a time
// and keep what they show: mapped, the file's pages they once touched would
// stay with the program.
class WholeFileReading
{
public:
    explicit WholeFileReading(TmodDbAcces &db);
    ~WholeFileReading();
    WholeFileReading(const WholeFileReading &) = delete;
    WholeFileReading &operator=(const WholeFileReading &) = delete;

private:
    QSqlDatabase FDb;
    QString FCacheSize; // the connection's own, as PRAGMA cache_size gave it
};

// A Dutch message for a failed statement.
QString DatabaseErrorText(const QSqlError &error, const QString &sql = {});
