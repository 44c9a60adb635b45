// Reading the users' Access files and taking their data over: the reader on
// files that real Access versions wrote (tests/fixtures/jet, with their
// licence), damaged copies of them, the database password, and the round
// trip of the requirements import on the sample database presented as a Jet
// file.
#include "common/Errors.h"
#include "datamodules/AccessImport.h"
#include "datamodules/DbAccessmod.h"
#include "formats/AccessReader.h"

#include "SqliteAccessSource.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>

#include <sqlite3.h>

#include <random>

namespace {

QString fixture(const QString &name)
{
    return sourcePath(QStringLiteral("tests/fixtures/jet/") + name);
}

struct ColumnCase
{
    const char *name;
    JetType type;
};

// What a value looks like in a test table: null, text, or the value's text
// after a type tag ("i:2", "d:444.555", "b:1").
QString Shown(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::Bool: return QStringLiteral("b:") + (v.toBool() ? QLatin1String("1") : QLatin1String("0"));
    case QMetaType::LongLong: return QStringLiteral("i:") + QString::number(v.toLongLong());
    case QMetaType::Double: return QStringLiteral("d:") + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QString: return QStringLiteral("s:") + v.toString();
    default: return QStringLiteral("?");
    }
}

QList<QStringList> ReadAll(const AccessTableSource &source, const QString &table)
{
    QList<QStringList> rows;
    source.readRows(table, [&](const QVariantList &values) {
        QStringList row;
        for (const QVariant &v : values)
            row << Shown(v);
        rows << row;
    });
    return rows;
}

// mdb-export's view of a table (same library, so it only shows that we call
// it right): tab-separated, no quotes, NULL as "\N"-less marker.
QList<QStringList> MdbExport(const QString &file, const QString &table)
{
    QProcess p;
    p.start(QStringLiteral("mdb-export"), {QStringLiteral("-H"), QStringLiteral("-Q"), QStringLiteral("-d"),
                                           QStringLiteral("\t"), QStringLiteral("-T"), QStringLiteral("%Y-%m-%dT%H:%M:%S"),
                                           QStringLiteral("-0"), QStringLiteral("NULL"), file, table});
    EXPECT_TRUE(p.waitForFinished(30000));
    QList<QStringList> rows;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows << line.split(QLatin1Char('\t'));
    return rows;
}

// Our value as mdb-export prints it.
QString AsMdbExport(const QString &shown)
{
    if (shown == QLatin1String("null"))
        return QStringLiteral("NULL");
    const QString value = shown.mid(2);
    if (shown.startsWith(QLatin1String("d:")))
        return QString::number(value.toDouble(), 'g', 15);
    return value;
}

const QStringList kTable1Jet4[] = {
    {"s:abcdefg", "s:hijklmnop", "i:2", "i:222", "i:333333333", "d:444.55500000000001", "s:1974-09-21T00:00:00",
     "s:3.5000", "b:1"},
    {"s:a", "s:b", "i:0", "i:0", "i:0", "d:0", "s:1981-12-12T00:00:00", "s:0.0000", "b:0"},
};

const ColumnCase kTable1Columns[] = {
    {"A", JetType::Text},     {"B", JetType::Text},     {"C", JetType::Byte},
    {"D", JetType::Integer},  {"E", JetType::Long},     {"F", JetType::Double},
    {"G", JetType::DateTime}, {"H", JetType::Currency}, {"I", JetType::Boolean},
};

class AccessReaderTest : public KorvelindTest
{
};

} // namespace

// Every table, column and value of the files Access 97, 2000 and 2003 wrote,
// as their README and a look at each file show them.
TEST_F(AccessReaderTest, ReadsEveryTableColumnAndValueOfTheTypesFiles)
{
    for (const char *name : {"jet3-types.mdb", "jet4-2000-types.mdb", "jet4-2003-types.mdb"}) {
        SCOPED_TRACE(name);
        const auto source = OpenAccessFile(fixture(QLatin1String(name)), QString());
        EXPECT_EQ(source->versionText(), QString::fromLatin1(name).startsWith(QLatin1String("jet3")) ? "Jet 3" : "Jet 4");
        EXPECT_EQ(source->tables(), (QStringList{"Table1", "Table2", "Table3", "Table4"}));

        const QList<JetColumn> columns = source->columns(QStringLiteral("Table1"));
        ASSERT_EQ(columns.size(), 9);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(columns[i].name, QLatin1String(kTable1Columns[i].name));
            EXPECT_EQ(columns[i].type, kTable1Columns[i].type) << kTable1Columns[i].name;
        }
        // Access 97 keeps the rows in the order they were entered, the later
        // versions the other way round.
        QList<QStringList> expected = {kTable1Jet4[0], kTable1Jet4[1]};
        if (QString::fromLatin1(name).startsWith(QLatin1String("jet3")))
            std::swap(expected[0], expected[1]);
        EXPECT_EQ(ReadAll(*source, QStringLiteral("table1")), expected); // names are found without regard to case

        // The README speaks of 100 text columns; the files hold 89.
        const int count = 89;
        const QList<JetColumn> wide = source->columns(QStringLiteral("Table2"));
        ASSERT_EQ(wide.size(), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(wide[i].name, QStringLiteral("column%1").arg(i + 1));
            EXPECT_EQ(wide[i].type, JetType::Text);
        }
        EXPECT_TRUE(ReadAll(*source, QStringLiteral("Table2")).isEmpty());
        const QList<JetColumn> t3 = source->columns(QStringLiteral("Table3"));
        ASSERT_EQ(t3.size(), 2);
        EXPECT_EQ(t3[0].name, "a");
        EXPECT_EQ(t3[0].type, JetType::Long);
        EXPECT_EQ(t3[1].name, "b");
        EXPECT_EQ(t3[1].type, JetType::Text);
        EXPECT_TRUE(ReadAll(*source, QStringLiteral("Table3")).isEmpty());
        const QList<JetColumn> t4 = source->columns(QStringLiteral("Table4"));
        ASSERT_EQ(t4.size(), 2);
        EXPECT_EQ(t4[0].name, "name");
        EXPECT_EQ(t4[1].type, JetType::ReplicationId);
        EXPECT_TRUE(ReadAll(*source, QStringLiteral("Table4")).isEmpty());

        EXPECT_THROW(source->columns(QStringLiteral("Tabel9")), EFileError);
    }
}

TEST_F(AccessReaderTest, ReadsDecimalsExactlyAndTheOtherFiles)
{
    {
        const auto source = OpenAccessFile(fixture(QStringLiteral("jet4-2000-numeric.mdb")), QString());
        EXPECT_EQ(source->tables(), QStringList{"test"});
        const QList<JetColumn> columns = source->columns(QStringLiteral("test"));
        ASSERT_EQ(columns.size(), 7);
        EXPECT_EQ(columns[0].type, JetType::Memo);
        for (int i = 1; i < 7; ++i) {
            EXPECT_EQ(columns[i].name, QStringLiteral("col%1").arg(i + 1));
            EXPECT_EQ(columns[i].type, JetType::Decimal);
        }
        EXPECT_EQ(ReadAll(*source, QStringLiteral("test")),
                  (QList<QStringList>{{"s:some data", "s:1", "s:0", "s:0", "s:4", "s:-1", "s:1"}}));
    }
    {
        const auto source = OpenAccessFile(fixture(QStringLiteral("jet4-2000-empty.mdb")), QString());
        EXPECT_TRUE(source->tables().isEmpty());
    }
    for (const char *name : {"jet4-2000-password.mdb", "jet4-2003-password.mdb", "jet4-2000-no-password.mdb"}) {
        SCOPED_TRACE(name);
        const auto source = OpenAccessFile(fixture(QLatin1String(name)), QStringLiteral("password"));
        EXPECT_EQ(source->tables(), QStringList{"Table1"});
        const QList<JetColumn> columns = source->columns(QStringLiteral("Table1"));
        ASSERT_EQ(columns.size(), 2);
        EXPECT_EQ(columns[0].name, "ID");
        EXPECT_EQ(columns[0].type, JetType::Long);
        EXPECT_EQ(columns[1].name, "Data");
        EXPECT_EQ(columns[1].type, JetType::Text);
        const QList<QStringList> rows = ReadAll(*source, QStringLiteral("Table1"));
        ASSERT_GE(rows.size(), 3);
        EXPECT_EQ(rows[0], (QStringList{"i:1", "s:One"}));
        EXPECT_EQ(rows[1], (QStringList{"i:2", "s:Two"}));
        EXPECT_EQ(rows[2], (QStringList{"i:3", "s:Three"}));
    }
}

// The second check: mdb-export prints every table of every file as we read it.
TEST_F(AccessReaderTest, AgreesWithMdbExportOnEveryTable)
{
    const QDir dir(sourcePath(QStringLiteral("tests/fixtures/jet")));
    for (const QString &name : dir.entryList({QStringLiteral("*.mdb")})) {
        const QString file = dir.filePath(name);
        const auto source = OpenAccessFile(file, QStringLiteral("password"));
        for (const QString &table : source->tables()) {
            SCOPED_TRACE((name + QLatin1Char(' ') + table).toStdString());
            QList<QStringList> ours;
            for (const QStringList &row : ReadAll(*source, table)) {
                QStringList converted;
                for (const QString &v : row)
                    converted << AsMdbExport(v);
                ours << converted;
            }
            EXPECT_EQ(ours, MdbExport(file, table));
        }
    }
}

// A message naming the file for each: no crash, no hang (also under the
// sanitizer build).
TEST_F(AccessReaderTest, DamagedTruncatedAndEmptyCopiesGiveAMessage)
{
    const QString folder = tempPath(QStringLiteral("kapot"));
    QDir().mkpath(folder);
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile out(QDir(folder).filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    };
    // Either the file reads through, or the reader says what is wrong with it.
    int refused = 0;
    const auto tryRead = [&](const QString &path, bool mustFail) {
        try {
            const auto source = OpenAccessFile(path, QStringLiteral("password"));
            for (const QString &table : source->tables()) {
                source->columns(table);
                source->readRows(table, [](const QVariantList &) {});
            }
            EXPECT_FALSE(mustFail) << path.toStdString();
        } catch (const Exception &e) {
            ++refused;
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.message().toStdString();
        }
    };

    tryRead(write(QStringLiteral("leeg.mdb"), QByteArray()), true);
    tryRead(write(QStringLiteral("tekst.mdb"), QByteArray("Dit is geen database.\n")), true);
    tryRead(write(QStringLiteral("nullen.mdb"), QByteArray(8192, '\0')), true);
    EXPECT_THROW(OpenAccessFile(QDir(folder).filePath(QStringLiteral("ontbreekt.mdb")), QString()), EFileError);

    for (const char *name : {"jet3-types.mdb", "jet4-2000-numeric.mdb", "jet4-2000-password.mdb"}) {
        QFile in(fixture(QLatin1String(name)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray original = in.readAll();
        const int page = original[0x14] == 0 ? 2048 : 4096;
        // Cut anywhere: a message. Cut at a page boundary, the pages lost
        // may hold nothing of the user tables; then every table reads as in
        // the whole file, never shorter without a word.
        for (const qsizetype length : {qsizetype(100), qsizetype(page - 1), qsizetype(page), qsizetype(2 * page),
                                       original.size() / 2 + 7, original.size() - 1})
            tryRead(write(QStringLiteral("kort-%1-%2.mdb").arg(QLatin1String(name)).arg(length), original.left(length)),
                    true);
        const auto whole = OpenAccessFile(fixture(QLatin1String(name)), QStringLiteral("password"));
        for (const qsizetype length : {original.size() - page, original.size() / 2 / page * page}) {
            const QString path =
                write(QStringLiteral("pagina-%1-%2.mdb").arg(QLatin1String(name)).arg(length), original.left(length));
            try {
                const auto cut = OpenAccessFile(path, QStringLiteral("password"));
                EXPECT_EQ(cut->tables(), whole->tables());
                for (const QString &table : whole->tables())
                    EXPECT_EQ(ReadAll(*cut, table), ReadAll(*whole, table)) << path.toStdString();
            } catch (const Exception &e) {
                ++refused;
                EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.message().toStdString();
            }
        }
        std::mt19937 random(19);
        for (int copy = 0; copy < 150; ++copy) {
            QByteArray bytes = original;
            // Most flips land in the first pages: the header, the catalogue
            // and the table definitions.
            const qsizetype span = copy % 3 == 0 ? bytes.size() : std::min<qsizetype>(bytes.size(), 16 * page);
            for (int flip = 0; flip < 1 + copy % 12; ++flip) {
                const qsizetype at = qsizetype(random() % std::uint64_t(span));
                bytes[at] = char(bytes[at] ^ (1 << (random() % 8)));
            }
            const QString path = write(QStringLiteral("geflipt-%1-%2.mdb").arg(QLatin1String(name)).arg(copy), bytes);
            tryRead(path, false);
        }
    }
    EXPECT_GT(refused, 20);
}

// Right, wrong, empty and absent (the password setting) on the two password
// files and on one without; the password shows up in no message.
TEST_F(AccessReaderTest, OpensAPasswordFileOnlyWithItsPassword)
{
    struct Case
    {
        const char *file;
        const char *password; // nullptr: the setting, which is absent here
        bool opens;
    };
    const Case cases[] = {
        {"jet4-2000-password.mdb", "password", true},     {"jet4-2000-password.mdb", "Password", false},
        {"jet4-2000-password.mdb", "passwort", false},    {"jet4-2000-password.mdb", "password1", false},
        {"jet4-2000-password.mdb", "", false},            {"jet4-2000-password.mdb", nullptr, false},
        {"jet4-2003-password.mdb", "password", true},     {"jet4-2003-password.mdb", "geheim", false},
        {"jet4-2003-password.mdb", "", false},            {"jet4-2003-password.mdb", nullptr, false},
        {"jet4-2000-no-password.mdb", "password", true},  {"jet4-2000-no-password.mdb", "", true},
        {"jet4-2000-no-password.mdb", nullptr, true},     {"jet3-types.mdb", "iets", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + (c.password ? c.password : "(instelling)"));
        const QString password =
            c.password ? QString::fromLatin1(c.password) : DbConfig::fromApplication(binDir()).password;
        try {
            const auto source = OpenAccessFile(fixture(QLatin1String(c.file)), password);
            EXPECT_TRUE(c.opens);
            EXPECT_FALSE(ReadAll(*source, source->tables().first()).isEmpty());
        } catch (const EDatabaseError &e) {
            EXPECT_FALSE(c.opens);
            EXPECT_TRUE(e.message().contains(QLatin1String("wachtwoord"))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QLatin1String("password"), Qt::CaseInsensitive)
                         && !e.message().contains(QLatin1String(c.file)));
            EXPECT_FALSE(!password.isEmpty() && e.message().contains(password)) << e.message().toStdString();
        }
    }
}

namespace {

const QString kSample = QStringLiteral(KORVELIND_TEST_BIN_DIR "/VereistenKorvelind3.sqlite");

// Every row of every table of an SQLite database, as text, in key order.
QStringList DumpTables(const QString &path, bool includeMetadata)
{
    QStringList dump;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *tables = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite_%' "
                           "AND name <> 'beveiliging' ORDER BY name",
                       -1, &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const QString table = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(tables, 0)));
        if (table == QLatin1String("metagegevens") && !includeMetadata)
            continue;
        sqlite3_stmt *rows = nullptr;
        const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2, 3").arg(table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &rows, nullptr) != SQLITE_OK) {
            sqlite3_prepare_v2(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table).toUtf8().constData(), -1,
                               &rows, nullptr);
        }
        while (sqlite3_step(rows) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(rows); ++i) {
                const int type = sqlite3_column_type(rows, i);
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(rows, i));
                cells << QStringLiteral("%1%2").arg(type).arg(QString::fromUtf8(text ? text : "NULL"));
            }
            dump << table + QLatin1Char('|') + cells.join(QLatin1Char('|'));
        }
        sqlite3_finalize(rows);
    }
    sqlite3_finalize(tables);
    sqlite3_close(db);
    return dump;
}

// The definitions of every object but the password gate.
QStringList SchemaOf(const QString &path)
{
    QStringList objects;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, name, ifnull(sql, '') FROM sqlite_master WHERE name <> 'beveiliging' ORDER BY 1, 2",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < 3; ++i)
            cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
        objects << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return objects;
}

// The records of a dBase file or the rows of a workbook's first sheet, as
// the independent readers see them.
qsizetype ReadBackRows(const QJsonObject &readBack)
{
    if (readBack.contains(QStringLiteral("records")))
        return readBack[QStringLiteral("records")].toArray().size();
    return readBack[QStringLiteral("sheets")][0][QStringLiteral("rows")].toArray().size();
}

class RequirementsImportTest : public KorvelindTest
{
protected:
    ProgramResult Cli(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsPath());
        env.insert(QStringLiteral("KORVELIND_DOCUMENTS_DIR"), documentsPath());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return runCli(arguments, env);
    }
    // The folder holds nothing but the files named.
    QStringList Files(const QString &folder) { return QDir(folder).entryList(QDir::Files); }
};

} // namespace

// The sample database presented as a Jet file goes through the import; every
// export made from the result equals the one made from the sample database,
// record by record and cell by cell, and the JSON value by value.
TEST_F(RequirementsImportTest, RoundTripOfTheSampleDatabaseGivesTheSameExports)
{
    const QString out = tempPath(QStringLiteral("VereistenKorvelind3.sqlite"));
    SqliteAccessSource source(kSample);
    int last = -1;
    const RequirementsImportResult result =
        ImportRequirements(source, kSample, out, QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD), [&](int p) {
            EXPECT_GE(p, last);
            last = p;
        });
    EXPECT_EQ(last, 100);
    EXPECT_EQ(result.tables, 35);
    ASSERT_TRUE(QFileInfo(out).isFile());

    // The schema (tables, columns, views, indexes) is the program's own, and
    // so are the rows of every table and view.
    EXPECT_EQ(SchemaOf(out), SchemaOf(kSample));
    EXPECT_EQ(DumpTables(out, false), DumpTables(kSample, false));
    const RequirementsOrigin origin = ReadRequirementsOrigin(out);
    EXPECT_FALSE(origin.sample);
    EXPECT_EQ(origin.sourceFile, QStringLiteral("VereistenKorvelind3.sqlite"));
    EXPECT_EQ(origin.importedOn, QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(ReadRequirementsOrigin(kSample).sample);
    EXPECT_EQ(OriginText(ReadRequirementsOrigin(kSample)), QStringLiteral("Voorbeeldgegevens — geen vastgestelde vereisten"));
    // The same through an open connection (the main window's).
    for (const QString &path : {out, kSample}) {
        const QString name = QStringLiteral("herkomst");
        {
            QSqlDatabase con = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            con.setDatabaseName(path);
            ASSERT_TRUE(con.open());
            const RequirementsOrigin open = ReadRequirementsOrigin(con);
            const RequirementsOrigin file = ReadRequirementsOrigin(path);
            EXPECT_EQ(open.sample, file.sample) << path.toStdString();
            EXPECT_EQ(open.sourceFile, file.sourceFile);
            EXPECT_EQ(open.importedOn, file.importedOn);
        }
        QSqlDatabase::removeDatabase(name);
    }
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(out).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT sleutel, waarde FROM metagegevens", -1, &stmt, nullptr);
        QHash<QString, QString> meta;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            meta.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))),
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1))));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        QFile sample(kSample);
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        EXPECT_EQ(meta.value(QStringLiteral("bron_sha256")),
                  QString::fromLatin1(QCryptographicHash::hash(sample.readAll(), QCryptographicHash::Sha256).toHex()));
        EXPECT_EQ(meta.value(QStringLiteral("bron_jetversie")), QStringLiteral("Jet 4"));
        EXPECT_FALSE(meta.value(QStringLiteral("inhoud")).contains(QLatin1String("Voorbeeldgegevens")));
    }
    // The password gate takes the setting's password; the password itself is not in the file.
    {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(KORVELIND_DEFAULT_DB_PASSWORD));
        DbConfig config = DbConfig::fromApplication(binDir());
        TmodDbAcces db(config);
        db.SetRequirementsPath(out);
        EXPECT_NO_THROW(db.DataModuleCreate());
    }

    const QString a = tempPath(QStringLiteral("a")), b = tempPath(QStringLiteral("b"));
    QDir().mkpath(a);
    QDir().mkpath(b);
    QStringList compared;
    for (const char *list : {"plantengemeenschappen", "ndt2001", "ndt1995", "habitattypen"}) {
        for (const char *format : {"dbf", "xls", "xlsx"}) {
            const QString name = QStringLiteral("%1.%2").arg(QLatin1String(list), QLatin1String(format));
            for (const auto &[folder, database] : {std::pair{a, kSample}, std::pair{b, out}}) {
                const ProgramResult r = Cli({QStringLiteral("export"), QLatin1String(list), QStringLiteral("--format"),
                                             QLatin1String(format), QStringLiteral("--output"),
                                             QDir(folder).filePath(name), QStringLiteral("--database"), database});
                ASSERT_EQ(r.status, 0) << r.err.toStdString();
            }
            const QJsonObject expected = readBack(QDir(a).filePath(name));
            EXPECT_GT(ReadBackRows(expected), 1) << name.toStdString();
            EXPECT_EQ(readBack(QDir(b).filePath(name)), expected) << name.toStdString();
            compared << name;
        }
    }
    const QList<QStringList> json = {
        {QStringLiteral("type"), QStringLiteral("ndt2001"), QStringLiteral("3.23"), QStringLiteral("--json")},
        {QStringLiteral("type"), QStringLiteral("ndt1995"), QStringLiteral("hz-3.4"), QStringLiteral("--json"),
         QStringLiteral("--bodem"), QStringLiteral("Hn21")},
        {QStringLiteral("type"), QStringLiteral("habitattypen"), QStringLiteral("H4010A"), QStringLiteral("--json"),
         QStringLiteral("--omgrenzing"), QStringLiteral("buitengrenzen")},
        {QStringLiteral("type"), QStringLiteral("beheertypen"), QStringLiteral("N10.01"), QStringLiteral("--json")},
        {QStringLiteral("curves"), QStringLiteral("16AA01"), QStringLiteral("--json")},
        {QStringLiteral("curves"), QStringLiteral("19AA02"), QStringLiteral("--bodem"), QStringLiteral("Hn21"),
         QStringLiteral("--weerstation"), QStringLiteral("Vlissingen"), QStringLiteral("--json")},
    };
    for (const QStringList &args : json) {
        const ProgramResult x = Cli(args + QStringList{QStringLiteral("--database"), kSample});
        const ProgramResult y = Cli(args + QStringList{QStringLiteral("--database"), out});
        ASSERT_EQ(x.status, 0) << x.err.toStdString();
        ASSERT_EQ(y.status, 0) << y.err.toStdString();
        const QJsonDocument dx = QJsonDocument::fromJson(x.out.toUtf8()), dy = QJsonDocument::fromJson(y.out.toUtf8());
        EXPECT_FALSE(dx.isNull());
        EXPECT_EQ(dx, dy) << args.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(compared.size(), 12);
}

// A table missing, a column missing, a column of the wrong type, a value the
// strict reading refuses: the named message, and no output file (an earlier
// one stays as it was).
TEST_F(RequirementsImportTest, RefusesWhatTheSchemaDoesNotFind)
{
    struct Case
    {
        const char *label;
        std::function<void(SqliteAccessSource &)> alter;
        QStringList named;
    };
    const Case cases[] = {
        {"tabel ontbreekt", [](SqliteAccessSource &s) { s.dropTable(QStringLiteral("Bodemtypen")); },
         {QStringLiteral("mist de tabel Bodemtypen")}},
        {"kolom ontbreekt",
         [](SqliteAccessSource &s) { s.dropColumn(QStringLiteral("VochtgrenzenKorvelind3"), QStringLiteral("gvg_a1")); },
         {QStringLiteral("mist de kolom gvg_a1 van de tabel VochtgrenzenKorvelind3")}},
        {"verkeerd type: tekst voor getal",
         [](SqliteAccessSource &s) {
             s.retype(QStringLiteral("ndt_asso_2002_"), QStringLiteral("weegwaarde"), JetType::Text);
         },
         {QStringLiteral("De kolom weegwaarde van de tabel ndt_asso_2002_"), QStringLiteral("verkeerde type: Tekst")}},
        {"verkeerd type: getal voor ja/nee",
         [](SqliteAccessSource &s) { s.retype(QStringLiteral("syntaxaDVN"), QStringLiteral("bepalingglgbuf"), JetType::Long); },
         {QStringLiteral("bepalingglgbuf"), QStringLiteral("verkeerde type")}},
        {"verkeerd type: datum voor tekst",
         [](SqliteAccessSource &s) { s.retype(QStringLiteral("syntaxaDVN"), QStringLiteral("CodeDVN"), JetType::DateTime); },
         {QStringLiteral("CodeDVN"), QStringLiteral("Datum/tijd")}},
    };
    const QString folder = tempPath(QStringLiteral("uit"));
    QDir().mkpath(folder);
    const QString out = QDir(folder).filePath(QStringLiteral("VereistenKorvelind3.sqlite"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        SqliteAccessSource source(kSample);
        c.alter(source);
        try {
            ImportRequirements(source, kSample, out, QStringLiteral("geheim"));
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError &e) {
            for (const QString &part : c.named)
                EXPECT_TRUE(e.message().contains(part)) << e.message().toStdString();
        }
        EXPECT_TRUE(Files(folder).isEmpty()) << Files(folder).join(QLatin1Char(' ')).toStdString();
    }

    // The same through korvelind-cli on real Access files that are no
    // requirements database: status 1, the message, no file.
    for (const char *file : {"jet4-2000-types.mdb", "jet4-2000-empty.mdb"}) {
        const ProgramResult r = Cli({QStringLiteral("import"), QStringLiteral("vereisten"), fixture(QLatin1String(file)),
                                     QStringLiteral("--output"), out});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(QLatin1String("mist de tabel syntaxaDVN"))) << r.err.toStdString();
        EXPECT_TRUE(Files(folder).isEmpty());
    }
    // A copy whose name does not give the password away.
    const QString locked = tempPath(QStringLiteral("Vereisten.mdb"));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("jet4-2000-password.mdb")), locked));
    const ProgramResult wrong = Cli({QStringLiteral("import"), QStringLiteral("vereisten"), locked, QStringLiteral("--output"), out,
                                     QStringLiteral("--wachtwoord"), QStringLiteral("geheim")});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(wrong.err.contains(QLatin1String("wachtwoord"))) << wrong.err.toStdString();
    EXPECT_FALSE(wrong.err.contains(QLatin1String("geheim")));
    const ProgramResult right = Cli({QStringLiteral("import"), QStringLiteral("vereisten"), locked, QStringLiteral("--output"), out,
                                     QStringLiteral("--wachtwoord"), QStringLiteral("password")});
    EXPECT_EQ(right.status, 1); // past the password, then the schema
    EXPECT_TRUE(right.err.contains(QLatin1String("mist de tabel"))) << right.err.toStdString();
    EXPECT_FALSE(right.err.contains(QLatin1String("password")));

    EXPECT_EQ(Cli({QStringLiteral("import"), QStringLiteral("vereisten"), fixture(QStringLiteral("jet4-2000-types.mdb"))})
                  .status,
              2);
    EXPECT_EQ(Cli({QStringLiteral("import"), QStringLiteral("vereisten")}).status, 2);
    EXPECT_EQ(Cli({QStringLiteral("import"), QStringLiteral("iets")}).status, 2);
    EXPECT_TRUE(Files(folder).isEmpty());
}

namespace {

class OwnDataImportTest : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        // The Access store, presented through the reader's interface: the
        // template with three own types and two settings.
        FSource = tempPath(QStringLiteral("MijnDoeltypen-access.sqlite"));
        ASSERT_TRUE(QFile::copy(binDir() + QStringLiteral("MijnDoeltypen.sqlite"), FSource));
        QFile(FSource).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        execSql(FSource, QStringLiteral(
                          "INSERT INTO natuurdoeltypen VALUES ('Heide', '20AA01', 'Genisto anglicae-Callunetum', 7),"
                          " ('Heide', '11BA01', 'Ericetum tetralicis', 3), ('Blauwgrasland', '16AA01', "
                          "'Cirsio-Molinietum', 10), ('Natte ''heide''', '11BA01', 'Ericetum tetralicis', 255);"
                          "INSERT INTO instellingen VALUES ('16AA01', 2, 1, 0, 3, -1), ('Heide', 0, 2, 1, -1, 4);"));
        FConfig = DbConfig::fromApplication(binDir());
        FConfig.documentsPath = documentsPath() + QLatin1Char('/');
    }

    // What the store holds: types with members and weights, and settings.
    QStringList Store(TmodDbAcces &db)
    {
        QStringList rows;
        db.QOwn.Open(QStringLiteral("SELECT ndt, CodeDVN, [Associatie Naam], Weegwaarde FROM natuurdoeltypen "
                                    "ORDER BY ndt, CodeDVN"));
        while (db.QOwn.Next())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(db.QOwn.Value(0).toString(), db.QOwn.Value(1).toString(), db.QOwn.Value(2).toString(),
                             db.QOwn.Value(3).toString());
        db.QOwn.Close();
        db.QOwn.Open(QStringLiteral("SELECT * FROM instellingen ORDER BY code"));
        while (db.QOwn.Next()) {
            QStringList cells;
            for (int i = 0; i < 6; ++i)
                cells << db.QOwn.Value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        db.QOwn.Close();
        return rows;
    }

    QString FSource;
    DbConfig FConfig;
};

} // namespace

TEST_F(OwnDataImportTest, TakesOverTypesMembersWeightsAndSettings)
{
    TmodDbAcces db(FConfig);
    db.DataModuleCreate();
    TNDTPlantengemeenschapList eigenLeden;
    {
        TNDTPlantengemeenschap *member = eigenLeden.Add();
        member->SyntaxonCode = QStringLiteral("09AA02");
        member->SyntaxonNaam = QStringLiteral("Eigen");
        member->Weegwaarde = 5;
    }
    db.SaveAsMijnDoeltype(eigenLeden, QStringLiteral("heide")); // the same name, in other case
    db.SaveInstellingen(QStringLiteral("16AA01"), 1, 1, 1, 1, 1);
    const QStringList before = Store(db);

    SqliteAccessSource source(FSource);
    QStringList asked;
    const OwnDataImportResult kept = ImportOwnData(source, db, [&](const QString &what, const QString &name) {
        asked << what + QLatin1Char(':') + name;
        return false;
    });
    EXPECT_EQ(asked, (QStringList{"doeltype:Heide", "instelling:16AA01"}));
    EXPECT_EQ(kept.typesTaken, (QStringList{"Blauwgrasland", "Natte 'heide'"}));
    EXPECT_EQ(kept.members, 2);
    EXPECT_EQ(kept.typesSkipped, QStringList{"Heide"});
    EXPECT_EQ(kept.settingsTaken, QStringList{"Heide"});
    EXPECT_EQ(kept.settingsSkipped, QStringList{"16AA01"});
    EXPECT_EQ(Store(db), (QStringList{"Blauwgrasland|16AA01|Cirsio-Molinietum|10", "heide|09AA02|Eigen|5",
                                      "Natte 'heide'|11BA01|Ericetum tetralicis|255", "16AA01|1|1|1|1|1",
                                      "Heide|0|2|1|-1|4"}));

    const OwnDataImportResult replaced = ImportOwnData(source, db, [](const QString &, const QString &) { return true; });
    EXPECT_EQ(replaced.typesTaken, (QStringList{"Heide", "Blauwgrasland", "Natte 'heide'"}));
    EXPECT_EQ(replaced.members, 4);
    EXPECT_TRUE(replaced.typesSkipped.isEmpty());
    EXPECT_EQ(Store(db), (QStringList{"Blauwgrasland|16AA01|Cirsio-Molinietum|10", "Heide|11BA01|Ericetum tetralicis|3",
                                      "Heide|20AA01|Genisto anglicae-Callunetum|7",
                                      "Natte 'heide'|11BA01|Ericetum tetralicis|255", "16AA01|2|1|0|3|-1",
                                      "Heide|0|2|1|-1|4"}));
    EXPECT_NE(Store(db), before);
}

// A weight out of range, a failure while writing, a file that is no own
// store: the store stays as it was.
TEST_F(OwnDataImportTest, AFailureLeavesTheStoreAsItWas)
{
    TmodDbAcces db(FConfig);
    db.DataModuleCreate();
    TNDTPlantengemeenschapList mine;
    {
        TNDTPlantengemeenschap *member = mine.Add();
        member->SyntaxonCode = QStringLiteral("09AA02");
        member->SyntaxonNaam = QStringLiteral("Eigen");
        member->Weegwaarde = 5;
    }
    db.SaveAsMijnDoeltype(mine, QStringLiteral("Mijn type"));
    const QStringList before = Store(db);
    const auto always = [](const QString &, const QString &) { return true; };

    // Writing fails at the last setting, after the types went in.
    execSql(db.OwnDataPath(), QStringLiteral("CREATE TRIGGER weiger BEFORE INSERT ON instellingen WHEN NEW.code = 'Heide' "
                                          "BEGIN SELECT RAISE(ABORT, 'geweigerd'); END;"));
    {
        SqliteAccessSource source(FSource);
        EXPECT_THROW(ImportOwnData(source, db, always), EDatabaseError);
    }
    EXPECT_EQ(Store(db), before);

    execSql(FSource, QStringLiteral("INSERT INTO natuurdoeltypen VALUES ('Zwaar', '16AA01', 'x', 300)"));
    {
        SqliteAccessSource source(FSource);
        try {
            ImportOwnData(source, db, always);
            ADD_FAILURE() << "no error";
        } catch (const ERangeError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("300"))) << e.message().toStdString();
        }
    }
    {
        SqliteAccessSource source(FSource);
        source.retype(QStringLiteral("natuurdoeltypen"), QStringLiteral("Weegwaarde"), JetType::Double);
        try {
            ImportOwnData(source, db, always);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("Weegwaarde"))) << e.message().toStdString();
        }
    }
    {
        const auto other = OpenAccessFile(fixture(QStringLiteral("jet4-2000-types.mdb")), QString());
        EXPECT_THROW(ImportOwnData(*other, db, always), EDatabaseError);
        EXPECT_EQ(RecognizeAccessFile(*other), AccessFileKind::Unknown);
        EXPECT_EQ(RecognizeAccessFile(SqliteAccessSource(FSource)), AccessFileKind::OwnData);
        EXPECT_EQ(RecognizeAccessFile(SqliteAccessSource(kSample)), AccessFileKind::Requirements);
    }
    EXPECT_EQ(Store(db), before);
}

TEST_F(RequirementsImportTest, ImportEigenOnTheCommandLine)
{
    const QString store = tempPath(QStringLiteral("store/Mijn.sqlite"));
    const ProgramResult none = Cli({QStringLiteral("import"), QStringLiteral("eigen"),
                                    fixture(QStringLiteral("jet4-2000-types.mdb")), QStringLiteral("--own-data"), store});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.contains(QLatin1String("mist de tabel natuurdoeltypen"))) << none.err.toStdString();
    const ProgramResult bad = Cli({QStringLiteral("import"), QStringLiteral("eigen"), QStringLiteral("--vervang=ja"),
                                   fixture(QStringLiteral("jet4-2000-types.mdb"))});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(Cli({QStringLiteral("import"), QStringLiteral("eigen")}).status, 2);
}

// Once taken over, the imported requirements are what korvelind-cli reads
// without --database, and what a new data module of the program opens.
TEST_F(RequirementsImportTest, TheImportedDatabaseIsTheDefaultOfTheCommandLine)
{
    // The user's data differ from the sample in one breakpoint.
    const QString users = tempPath(QStringLiteral("Vereisten.sqlite"));
    ASSERT_TRUE(QFile::copy(kSample, users));
    QFile(users).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    execSql(users, QStringLiteral("UPDATE VochtgrenzenKorvelind3 SET gvg_a2 = 42 WHERE CodeDVN = '16AA01'"));
    const QStringList args{QStringLiteral("curves"), QStringLiteral("16AA01"), QStringLiteral("--json")};
    const auto gvgA2 = [](const ProgramResult &r) {
        return QJsonDocument::fromJson(r.out.toUtf8())["gvg"]["a2"]["x"].toDouble();
    };
    const ProgramResult before = Cli(args);
    ASSERT_EQ(before.status, 0) << before.err.toStdString();
    EXPECT_EQ(gvgA2(before), 35);

    ASSERT_TRUE(QDir().mkpath(QFileInfo(ImportedRequirementsPath()).absolutePath()));
    SqliteAccessSource source(users);
    ImportRequirements(source, kSample, ImportedRequirementsPath(), QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD));
    EXPECT_EQ(RequirementsInUse(binDir()), ImportedRequirementsPath());
    const ProgramResult after = Cli(args);
    ASSERT_EQ(after.status, 0) << after.err.toStdString();
    EXPECT_EQ(gvgA2(after), 42);
    // --database still chooses another one.
    EXPECT_EQ(gvgA2(Cli(args + QStringList{QStringLiteral("--database"), kSample})), 35);
    const ProgramResult help = Cli({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(QLatin1String("uit een Access-bestand is overgenomen"))) << help.out.toStdString();
}
