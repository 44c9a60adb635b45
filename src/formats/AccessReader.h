#pragma once
// Reading the tables of an Access (Jet 3 or Jet 4) database: the table
// names, the columns with their Jet types, and the rows with their values as
// Access holds them. The import of the users' own data reads through this
// interface only, so that any source that presents its tables this way (an
// Access file through libmdb, or in the tests a database of our own) goes
// through the same import.
//
// Values (QVariant):
//   null                       an empty cell (QVariant())
//   QString                    Text and Memo (UTF-8 decoded: Jet 4 Unicode,
//                              compressed or not; Jet 3 in the file's code
//                              page); an empty text is an empty QString,
//                              never null
//   bool                       Yes/No (Access stores true as -1; never null)
//   qlonglong                  Byte, Integer, Long
//   double                     Single, Double
//   QString                    Currency and Decimal as exact decimal text
//                              ("-12.3400"), Date/Time as ISO 8601 date and
//                              time without a zone ("1974-09-21T00:00:00"),
//                              Replication ID as "{xxxxxxxx-...}"
//   QByteArray                 Binary and OLE object

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

enum class JetType {
    Boolean,
    Byte,
    Integer,
    Long,
    Currency,
    Single,
    Double,
    DateTime,
    Binary,
    Text,
    Ole,
    Memo,
    ReplicationId,
    Decimal,
    Unknown,
};

// The name Access gives the type in its table design ("Tekst", "Memo", ...).
QString JetTypeName(JetType type);

struct JetColumn
{
    QString name;
    JetType type = JetType::Unknown;
};

class AccessTableSource
{
public:
    virtual ~AccessTableSource() = default;

    // The file the tables come from, for messages and the record of origin.
    virtual QString fileName() const = 0;
    // "Jet 3" or "Jet 4" (or what the source is).
    virtual QString versionText() const = 0;
    // The user tables, in the order of the file.
    virtual QStringList tables() const = 0;
    // The columns of a table, in table order. Raises EFileError when the
    // table is missing or cannot be read.
    virtual QList<JetColumn> columns(const QString &table) const = 0;
    // Calls row for every row of the table, its values in the order of
    // columns(table). Raises EFileError when the file turns out to be damaged.
    virtual void readRows(const QString &table, const std::function<void(const QVariantList &)> &row) const = 0;
};

// Opens an Access file with the given database password (empty: none).
// Raises EFileError with a Dutch message naming the file when it is missing,
// unreadable, not an Access database, truncated or damaged, and
// EDatabaseError when it has a password other than the one given. A file
// without a password opens whatever password is given. The password is never
// kept, logged or shown.
std::unique_ptr<AccessTableSource> OpenAccessFile(const QString &path, const QString &password);
