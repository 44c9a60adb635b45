#pragma once
// Taking over the users' own Access data: a requirements database becomes a
// requirements database of the program (SQLite, the program's schema), and
// the program records where its requirements came from, so that the window
// always shows whether sample data or the user's data is in use.

#include "formats/AccessReader.h"

#include <QString>

#include <functional>

// The kinds of column of the program's schema, and the Jet types the import
// accepts for each: a column of another type is "of the wrong type".
enum class ColumnKind { Text, WholeNumber, Number, YesNo };

// The kind of a column declared with this SQLite type (TEXT, INTEGER, REAL,
// BOOLEAN).
ColumnKind KindOfDeclaredType(const QString &declaredType);
bool AcceptsJetType(ColumnKind kind, JetType type);
// How a column of the kind is described in a message ("tekst", ...).
QString KindName(ColumnKind kind);

struct RequirementsImportResult
{
    int tables = 0;
    qint64 rows = 0;
};

// Converts the tables of source into a new requirements database at output,
// with the tables, views and indexes of the program's schema as the database
// schemaDatabase (the bundled one) holds them. Every table of the schema is
// taken from the source by name, its columns by name (case does not matter;
// columns the schema does not know are left out); the saved queries become
// the program's own views. The password gate is made from password (the
// setting in force), and metagegevens records the source file, its SHA-256,
// its Jet version and the date.
//
// Before anything is written the source is checked: a table or column that
// the schema needs and the source lacks, or a column of a type not accepted
// for its kind, stops the import with EDatabaseError naming it. A value that
// the program's strict reading refuses (a number that is not finite, a whole
// number out of range) or that breaks a constraint (a duplicate key) stops it
// too. The database is written beside output and renamed onto it when
// complete; after a failure no output file appears (an existing one stays as
// it was). progress receives 0 to 100.
RequirementsImportResult ImportRequirements(const AccessTableSource &source, const QString &schemaDatabase,
                                            const QString &output, const QString &password,
                                            const std::function<void(int)> &progress = {});

class QSqlDatabase;
class TmodDbAcces;

// What the import of an own-data store took over and what it skipped.
struct OwnDataImportResult
{
    QStringList typesTaken;      // own target types added or replaced
    int members = 0;             // their members
    QStringList typesSkipped;    // already in the store, kept
    QStringList settingsTaken;   // codes whose settings were added or replaced
    QStringList settingsSkipped; // already in the store, kept
};

// Adds the own target types (natuurdoeltypen) and the saved settings
// (instellingen) of source to the open own-data store of db, in one
// transaction: a failure half-way leaves the store as it was. For a type name
// or a settings code that is already there, replace(what, name) decides
// (what is "doeltype" or "instelling"): true replaces it, false skips it.
// The columns are checked as for the requirements (by name, accepted types);
// a weight outside 0 to 255 or any other value the program's reading refuses
// stops the import with its message.
OwnDataImportResult ImportOwnData(const AccessTableSource &source, TmodDbAcces &db,
                                  const std::function<bool(const QString &what, const QString &name)> &replace);

// Whether the Access file holds a requirements database or an own-data
// store, judged by its tables.
enum class AccessFileKind { Requirements, OwnData, Unknown };
AccessFileKind RecognizeAccessFile(const AccessTableSource &source);

// What the requirements database says about its origin (table metagegevens).
struct RequirementsOrigin
{
    bool sample = true;   // sample data, no established requirements
    QString sourceFile;   // the Access file it was taken from (imported data)
    QString importedOn;   // the date it was taken over, yyyy-MM-dd
};

// Reads the origin from the database at path; a database that does not say
// otherwise holds sample data.
RequirementsOrigin ReadRequirementsOrigin(const QString &path);
// The same through a connection already open on the database.
RequirementsOrigin ReadRequirementsOrigin(const QSqlDatabase &db);

// The status-bar text for an origin: "Voorbeeldgegevens — geen vastgestelde
// vereisten", or the source file and the date it was taken over.
QString OriginText(const RequirementsOrigin &origin);

// Where an imported requirements database lives: the user's application-data
// folder. The program and korvelind-cli use it instead of the bundled one
// when it exists.
QString ImportedRequirementsPath();

// The requirements database the program and korvelind-cli use: the imported
// one when it exists, else the bundled one in the program folder
// applicationPath (ending in '/'; empty: the program's data folder).
QString RequirementsInUse(const QString &applicationPath = QString());
