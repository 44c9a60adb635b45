// The data module: opening both databases and the own-data operations.

#include "ScratchDisk.h"
#include "TestSupport.h"

#include "common/Errors.h"
#include "common/PasswordHash.h"
#include "datamodules/DbAccessmod.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <csignal>
#include <cstdio>

#include <sodium.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The rows are picked so that the expected numbers differ per query: over all of regime gws runs
// from -150 to 12, while the codes starting with 16AA01 span -95 to 5, the 5 coming from 16AA01a.
const char *FixtureSql = R"SQL(
CREATE TABLE syntaxaDVN (CodeDVN TEXT COLLATE NOCASE PRIMARY KEY, [wetenschappelijke naam] TEXT,
                         [nederlandse naam] TEXT, bepalingglgbuf INTEGER, bepalingglgmin INTEGER);
INSERT INTO syntaxaDVN VALUES ('16AA01', 'Cirsio dissecti-Molinietum', 'Blauwgrasland', 1, 0),
                              ('11AA02', 'Ericetum tetralicis', 'Associatie van gewone dophei', 0, 1);
CREATE VIEW qBasisgegevens AS SELECT CodeDVN, [wetenschappelijke naam], [nederlandse naam] FROM syntaxaDVN;
CREATE TABLE regime (VegCodeDVN TEXT, MeetpuntCodeZLT TEXT, bodemtype INTEGER, dag INTEGER, gws INTEGER);
INSERT INTO regime VALUES ('16AA01', 'P1', 1, 1, -20), ('16AA01', 'P1', 1, 2, -95),
                          ('16AA01a', 'P2', 2, 1, 5), ('11AA02', 'P3', 3, 1, -150), ('11AA02', 'P3', 3, 2, 12);
CREATE VIEW qRegimeCurves AS SELECT * FROM regime;
)SQL";

// Fixture that gives each test a freshly built program folder and a documents folder. A test
// either calls open() for a working module, or builds a TmodDbAcces from config() itself when
// opening is expected to fail.
class DbAccess : public KorvelindTest
{
protected:
    // The base class goes first because the paths used here come from it. Tests that loop over
    // cases call this again by hand, so it has to rebuild the folder's contents, not rely on
    // running once.
    void SetUp() override
    {
        KorvelindTest::SetUp();
        programDir = tempPath("program") + '/';
        QDir().mkpath(programDir);
        const QString error = buildProgramFolder(programDir, FixtureSql, "veldmuren");
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // The default password is the one SetUp builds the requirements database with; a test passes
    // another to be refused. Both folders are handed over with a closing slash.
    DbConfig config(const QString &password = "veldmuren") const
    {
        return DbConfig{programDir, documentsPath() + '/', password};
    }

    // Creating the object and opening the databases are separate steps. If DataModuleCreate throws
    // here the object is lost with it, so tests that look at MainOpen or OwnOpen after a failure
    // do not use this helper.
    std::unique_ptr<TmodDbAcces> open()
    {
        auto db = std::make_unique<TmodDbAcces>(config());
        db->DataModuleCreate();
        return db;
    }

    QString storePath() const { return documentsPath() + "/Korvelind/MijnDoeltypen.sqlite"; }

    // Builds a list from code and weight pairs, in the order given. Weights are cut to one byte,
    // so 255 is the largest that survives and 256 would become 0. Callers write *members(...)
    // inside a call, where the temporary list lives until that call has ended.
    static std::unique_ptr<TNDTPlantengemeenschapList> members(std::initializer_list<std::pair<const char *, int>> list)
    {
        auto result = std::make_unique<TNDTPlantengemeenschapList>();
        for (const auto &[code, weight] : list) {
            auto *m = result->Add();
            m->SyntaxonCode = code;
            m->SyntaxonNaam = QStringLiteral("naam van ") + code;
            m->Weegwaarde = std::uint8_t(weight);
        }
        return result;
    }

    // n members with codes <prefix>00000, <prefix>00001, ...
    static std::unique_ptr<TNDTPlantengemeenschapList> numbered(const QString &prefix, int n)
    {
        auto result = std::make_unique<TNDTPlantengemeenschapList>();
        for (int i = 0; i < n; ++i) {
            auto *m = result->Add();
            // Padding to five digits makes text order equal to number order: 42 gives 00042, which
            // sorts before 00100. That holds for n up to 100000.
            m->SyntaxonCode = prefix + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
            m->SyntaxonNaam = QStringLiteral("lid %1 van een groot eigen doeltype").arg(i);
            // The weight runs through the whole byte range and starts again: member 255 gets 255,
            // member 256 gets 0.
            m->Weegwaarde = std::uint8_t(i % 256);
        }
        return result;
    }

    // The codes stored for a type, in code order.
    static QStringList codesOf(TmodDbAcces &db, const QString &type)
    {
        // GetMijnDoeltype adds to the list it is given, so this starts with an empty one. The
        // order is left as the database returned it, which lets a comparison also catch rows in
        // the wrong order.
        TNDTPlantengemeenschapList list;
        db.GetMijnDoeltype(list, type);
        QStringList codes;
        for (const auto &m : list)
            codes << m->SyntaxonCode;
        return codes;
    }

    // The same codes for a list in memory. They are sorted here because a list keeps the order of
    // adding, whereas the stored members come back ordered by code.
    static QStringList codesOf(const TNDTPlantengemeenschapList &list)
    {
        QStringList codes;
        for (const auto &m : list)
            codes << m->SyntaxonCode;
        codes.sort();
        return codes;
    }

    // Gives the first row of SQLite's check, which is the single word ok for a sound file and
    // otherwise the first problem found. A check that cannot run gets its own text, so it never
    // compares equal to ok.
    static QString integrity(TmodDbAcces &db)
    {
        QSqlQuery q(db.ConOwn());
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
            return QStringLiteral("integrity_check did not run");
        return q.value(0).toString();
    }

    // Ends in a slash; file names are appended to it directly.
    QString programDir;
};

} // namespace

TEST_F(DbAccess, FirstStartCopiesTheTemplateOnce)
{
    EXPECT_FALSE(QFile::exists(storePath()));
    {
        // The inner scope destroys the first module before the template is swapped, so the open
        // further down is a real second start on an existing store.
        auto db = open();
        EXPECT_TRUE(db->MainOpen());
        EXPECT_TRUE(db->OwnOpen());
        EXPECT_TRUE(QFile::exists(storePath()));
        // Saving and deleting a type leaves no types behind, while the settings row stays. A store
        // without types must still count as the user's own and not be replaced by the template.
        db->SaveAsMijnDoeltype(*members({{"16AA01", 3}}), "Eigen type");
        db->DeleteMijnDoeltype("Eigen type"); // the store is now empty again
        db->SaveInstellingen("16AA01", 2, 1, 0, -1, 3);
    }
    // A changed template is not copied over the user's store.
    QFile::remove(programDir + "MijnDoeltypen.sqlite");
    // The new template has tables with the right names but other columns. Had it been copied over
    // the store, the settings read below could not give back 2 and 3.
    ASSERT_TRUE(buildDatabase(programDir + "MijnDoeltypen.sqlite",
                              "CREATE TABLE natuurdoeltypen (x); CREATE TABLE instellingen (y);", QString()));
    auto db = open();
    int t, l, o, k, s;
    EXPECT_TRUE(db->GetInstellingen("16AA01", t, l, o, k, s));
    EXPECT_EQ(t, 2);
    EXPECT_EQ(s, 3);
}

TEST_F(DbAccess, SettingsInsertThenUpdate)
{
    auto db = open();
    int t, l, o, k, s;
    // A subject without stored settings gives false and still fills all five values with the
    // defaults -1, 0, 0, -1, -1. The variables are uninitialised before the call, so the
    // comparison after it depends on that.
    EXPECT_FALSE(db->GetInstellingen("16AA01", t, l, o, k, s));
    EXPECT_EQ((std::vector<int>{t, l, o, k, s}), (std::vector<int>{-1, 0, 0, -1, -1}));

    db->SaveInstellingen("16AA01", 1, 2, 1, 0, 2);
    EXPECT_NO_THROW(db->SaveInstellingen("16aa01", 4, 0, 0, 2, 1)); // the same subject: codes compare without case
    EXPECT_TRUE(db->GetInstellingen("16AA01", t, l, o, k, s));
    EXPECT_EQ((std::vector<int>{t, l, o, k, s}), (std::vector<int>{4, 0, 0, 2, 1}));
    // Counting the rows shows that the second save changed the existing row: a duplicate under the
    // lower-case code could otherwise go unnoticed by the read above.
    QSqlQuery count(db->ConOwn());
    ASSERT_TRUE(count.exec("SELECT count(*) FROM instellingen") && count.next());
    EXPECT_EQ(count.value(0).toInt(), 1);
}

// The message a call raises; empty when it raises none.
template <class F>
QString raisedMessage(F fn)
{
    // Only Exception and what derives from it is caught; another type passes through and fails the
    // test. An exception with an empty message would look the same as no exception.
    try {
        fn();
    } catch (const Exception &e) {
        return e.message();
    }
    return {};
}

TEST_F(DbAccess, SettingsThatCannotBeStoredRaiseTheMessage)
{
    auto db = open();
    // Without its table the save's statement fails, while the connection itself stays open and
    // usable.
    db->ExecOwn("DROP TABLE instellingen");
    EXPECT_EQ(raisedMessage([&] { db->SaveInstellingen("16AA01", 1, 2, 1, 0, 2); }),
              "Het opslaan van de instellingen is mislukt");
}

TEST_F(DbAccess, OwnTypeWithQuoteRoundTrips)
{
    auto db = open();
    // Holds single quotes, a doubled one and a double quote. Pasted into a statement, the first
    // quote would end the literal early, so the name only survives if it is passed as a value.
    const QString name = "Natte heide 'O''Brien\" - test";
    // The weights include both ends of the byte range, 0 and 255, and the codes are out of order
    // so that the ordering by code can be checked below.
    db->SaveAsMijnDoeltype(*members({{"16AA01", 10}, {"11AA02", 255}, {"09AA01", 0}}), name);
    db->SaveAsMijnDoeltype(*members({{"11AA02", 1}}), "Ander type");

    EXPECT_EQ(db->NatuurdoeltypenNamen(), (QStringList{"Ander type", name}));

    TNDTPlantengemeenschapList list;
    // The entry placed here stays at index 0, so the three stored members are expected at 1 to 3
    // and the count is 4.
    list.Add()->SyntaxonCode = "bestaand"; // the list is not emptied first
    db->GetMijnDoeltype(list, name);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[1]->SyntaxonCode, "09AA01"); // ordered by code
    EXPECT_EQ(list[2]->SyntaxonCode, "11AA02");
    EXPECT_EQ(list[2]->Weegwaarde, 255);
    EXPECT_EQ(list[3]->SyntaxonNaam, "naam van 16AA01");

    db->DeleteMijnDoeltype(name);
    EXPECT_EQ(db->NatuurdoeltypenNamen(), QStringList{"Ander type"});
    db->SaveAsMijnDoeltype(TNDTPlantengemeenschapList(), "Ander type"); // an empty list removes the type
    EXPECT_TRUE(db->NatuurdoeltypenNamen().isEmpty());
}

TEST_F(DbAccess, StoredWeightOutOfRangeIsARangeError)
{
    auto db = open();
    // The row is written directly because a list cannot carry this weight: cut to a byte, 300
    // would silently become 44.
    db->ExecOwn("INSERT INTO natuurdoeltypen VALUES ('Zwaar', '16AA01', 'x', 300)");
    TNDTPlantengemeenschapList list;
    EXPECT_THROW(db->GetMijnDoeltype(list, "Zwaar"), ERangeError);
    // The shared query is closed again and can be used.
    EXPECT_NO_THROW(db->NatuurdoeltypenNamen());
}

TEST_F(DbAccess, FailedSaveKeepsThePreviousMembers)
{
    auto db = open();
    db->SaveAsMijnDoeltype(*members({{"16AA01", 3}, {"11AA02", 4}}), "Vast");
    // The trigger blocks deleting the old rows of this one type, so replacing its members fails.
    // ABORT undoes just the failing statement and leaves the transaction open; the save itself has
    // to end it. Other types are not affected, which the saves of 'Nieuw' below need.
    db->ExecOwn("CREATE TRIGGER geen_verwijderen BEFORE DELETE ON natuurdoeltypen WHEN old.ndt = 'Vast' "
                "BEGIN SELECT RAISE(ABORT, 'geblokkeerd'); END");
    EXPECT_THROW(db->SaveAsMijnDoeltype(*members({{"09AA01", 1}}), "Vast"), EDatabaseError);
    TNDTPlantengemeenschapList list;
    db->GetMijnDoeltype(list, "Vast");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->SyntaxonCode, "11AA02");

    // A member that cannot be inserted is skipped; the others are stored.
    db->ExecOwn("CREATE TRIGGER geen_invoegen BEFORE INSERT ON natuurdoeltypen WHEN new.CodeDVN = 'SLECHT' "
                "BEGIN SELECT RAISE(ABORT, 'geweigerd'); END");
    // The refused member stands in the middle, so that one member before it and one after it must
    // both be stored. Ordered by code, 16AA01 then comes second.
    db->SaveAsMijnDoeltype(*members({{"16AA01", 1}, {"SLECHT", 2}, {"11AA02", 3}}), "Nieuw");
    TNDTPlantengemeenschapList nieuw;
    db->GetMijnDoeltype(nieuw, "Nieuw");
    ASSERT_EQ(nieuw.Count(), 2);
    EXPECT_EQ(nieuw[1]->SyntaxonCode, "16AA01");

    // A failure that makes SQLite undo the whole transaction (as a full disk
    // does) ends the save: the members after it are not stored on their own.
    db->ExecOwn("CREATE TRIGGER terugdraaien BEFORE INSERT ON natuurdoeltypen WHEN new.CodeDVN = 'WEG' "
                "BEGIN SELECT RAISE(ROLLBACK, 'teruggedraaid'); END");
    try {
        // At WEG the insert of 09AA01 and the removal of the old members are both undone, and
        // SQLite is back to committing each statement by itself. Going on would store 16AA02 alone
        // beside the old members. The expected result is therefore the two members of the previous
        // save.
        db->SaveAsMijnDoeltype(*members({{"09AA01", 1}, {"WEG", 2}, {"16AA02", 3}}), "Nieuw");
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError &e) {
        // The text of the trigger must reach the caller, so that the original cause is reported
        // and not a later error from ending a transaction that is already gone.
        EXPECT_TRUE(e.message().contains("teruggedraaid")) << e.message().toStdString();
    }
    TNDTPlantengemeenschapList na;
    db->GetMijnDoeltype(na, "Nieuw");
    ASSERT_EQ(na.Count(), 2);
    EXPECT_EQ(na[0]->SyntaxonCode, "11AA02");
    EXPECT_EQ(na[1]->SyntaxonCode, "16AA01");
}

TEST_F(DbAccess, RequirementsReads)
{
    auto db = open();
    // Both start at a value other than 0, so the call has to write them.
    int lo = 1, hi = 1;
    db->GetMinMaxRegimeCurves(lo, hi, "");
    EXPECT_EQ(lo, -150);
    EXPECT_EQ(hi, 12);
    // Three rows count here: -20 and -95 of 16AA01 itself and 5 of 16AA01a, giving -95 and 5.
    db->GetMinMaxRegimeCurves(lo, hi, "16AA01"); // also the code that starts with it
    EXPECT_EQ(lo, -95);
    EXPECT_EQ(hi, 5);
    db->GetMinMaxRegimeCurves(lo, hi, "99ZZ99");
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    // Taken as statement text, this condition would match every row and give -150; as a value it
    // matches no code and gives 0.
    db->GetMinMaxRegimeCurves(lo, hi, "%' OR 1=1 --"); // a code is a value, never statement text
    EXPECT_EQ(lo, 0);

    bool buf = false, min = true;
    // The flags start as the opposite of what is stored, 1 and 0, so both must really be written.
    db->GetBepalingGLG("16AA01", buf, min);
    EXPECT_TRUE(buf);
    EXPECT_FALSE(min);
    buf = true;
    min = true;
    // An unknown code leaves the caller's values as they were: both were set to true just before.
    db->GetBepalingGLG("onbekend", buf, min);
    EXPECT_TRUE(buf && min);

    // The names are added after what the list already holds, ordered by code although the fixture
    // inserts 16AA01 first.
    QStringList names{"eerste"};
    db->GetPlantenemeenschappen(names, ngNederlands);
    EXPECT_EQ(names, (QStringList{"eerste", "11AA02 - Associatie van gewone dophei", "16AA01 - Blauwgrasland"}));
    names.clear();
    db->GetPlantenemeenschappen(names, ngWetenschappelijk);
    EXPECT_EQ(names.last(), "16AA01 - Cirsio dissecti-Molinietum");

    // SQLite has length() but no LEN(), so the connection itself must supply the function. The
    // name 'Ericetum tetralicis' is 8 letters, a space and 10 letters: 19.
    db->QMain.Open("SELECT LEN([wetenschappelijke naam]) FROM syntaxaDVN WHERE CodeDVN = ?", {"11AA02"});
    ASSERT_TRUE(db->QMain.Next());
    EXPECT_EQ(db->QMain.Value(0).toInt(), 19);
    db->QMain.Close();
}

TEST_F(DbAccess, RequirementsDatabaseIsReadOnly)
{
    auto db = open();
    EXPECT_THROW(db->ExecMain("DELETE FROM syntaxaDVN"), EDatabaseError);
}

TEST_F(DbAccess, OpeningFailures)
{
    // One way in which opening fails: prepare changes the freshly built folder, the module is then
    // opened with password, and the error must begin with messageStart.
    struct Case {
        const char *what;
        std::function<void()> prepare;
        const char *password;
        const char *messageStart;
    };
    // Works out the path at each call, because the loop below runs SetUp again, which assigns
    // programDir anew.
    auto requirements = [this] { return programDir + "VereistenKorvelind3.sqlite"; };
    const Case cases[] = {
        {"wrong password", [] {}, "veldmurem", "Het wachtwoord van de vereistendatabase is onjuist"},
        {"missing file", [&] { QFile::remove(requirements()); }, "veldmuren", "De vereistendatabase is niet gevonden"},
        {"damaged file",
         [&] {
             // Opening for writing empties the file first, so the 4096 letters replace the
             // database completely, header included.
             QFile f(requirements());
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(4096, 'x'));
         },
         "veldmuren", "De vereistendatabase is beschadigd"},
        {"foreign database",
         [&] {
             // The old file goes first so that the new one is a readable SQLite database holding
             // just an unrelated table, unlike the damaged file above.
             QFile::remove(requirements());
             buildDatabase(requirements(), "CREATE TABLE iets (a);", QString());
         },
         "veldmuren", "Het bestand is geen vereistendatabase van Korvelind"},
    };
    for (const auto &c : cases) {
        SetUp(); // a fresh program folder for each case
        c.prepare();
        // Built outside the try block, so that its state can still be examined after the error.
        TmodDbAcces db(config(c.password));
        try {
            db.DataModuleCreate();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.message().startsWith(c.messageStart)) << c.what << ": " << e.message().toStdString();
            EXPECT_FALSE(e.message().contains("veldmuren")) << "the password is never shown";
        }
        // A failed open of the requirements database leaves neither database open, and the query
        // objects then raise an error instead of running on a connection that is not there.
        EXPECT_FALSE(db.MainOpen()) << c.what;
        EXPECT_FALSE(db.OwnOpen()) << c.what;
        EXPECT_THROW(db.QMain.Open("SELECT 1"), EDatabaseError) << c.what;
    }
}

// Rewrites the stored password hash of a requirements file outside the program.
void storeHash(const QString &file, const std::string &hash)
{
    // Uses the SQLite library directly, since the module opens this file for reading only. The
    // update has no condition, so it sets the hash in each row of the table. The connection is
    // closed before the module under test opens the file.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE beveiliging SET wachtwoordhash = ?", -1, &stmt, nullptr), SQLITE_OK);
    sqlite3_bind_text(stmt, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(DbAccess, PasswordGateForOldAndNewHashes)
{
    // A database built before the cheap hash holds Argon2id at its
    // interactive limits; it keeps opening, with its own parameters.
    ASSERT_GE(sodium_init(), 0);
    // The size includes the closing zero byte, so the array can be used as an ordinary C string in
    // the table of cases.
    char interactive[crypto_pwhash_STRBYTES];
    // The 9 is the length of veldmuren without its closing zero.
    ASSERT_EQ(crypto_pwhash_str(interactive, "veldmuren", 9, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0);
    const std::string cheap = PasswordHash::Hash("veldmuren");
    ASSERT_FALSE(cheap.empty());
    EXPECT_NE(cheap, PasswordHash::Hash("veldmuren")) << "every hash has its own salt";
    // The hash text carries its own limits. A result of 0 means they equal the ones asked about,
    // so this ties the stored form to the constants in PasswordHash.
    EXPECT_EQ(crypto_pwhash_str_needs_rehash(cheap.c_str(), PasswordHash::OpsLimit, PasswordHash::MemLimit), 0);

    struct Case {
        const char *what;
        std::string stored;
        const char *password;
        bool opens;
    };
    // Besides right and wrong passwords, the table holds damaged values. Dropping the last 8
    // characters leaves an incomplete hash, and a stored plain password must not open the database
    // merely because the texts are equal. Each refusal is expected to give the wrong-password
    // message.
    const Case cases[] = {
        {"cheap hash, right password", cheap, "veldmuren", true},
        {"cheap hash, wrong password", cheap, "veldmurem", false},
        {"cheap hash, empty password", cheap, "", false},
        {"interactive hash, right password", interactive, "veldmuren", true},
        {"interactive hash, wrong password", interactive, "Veldmuren", false},
        {"cut-off hash", cheap.substr(0, cheap.size() - 8), "veldmuren", false},
        {"not a hash", "veldmuren", "veldmuren", false},
        {"empty hash", "", "", false},
    };
    for (const auto &c : cases) {
        // The order matters: SetUp builds the requirements file again, so a hash stored before it
        // would be lost.
        SetUp();
        storeHash(programDir + "VereistenKorvelind3.sqlite", c.stored);
        TmodDbAcces db(config(c.password));
        if (c.opens) {
            EXPECT_NO_THROW(db.DataModuleCreate()) << c.what;
        } else {
            try {
                db.DataModuleCreate();
                ADD_FAILURE() << c.what << ": opened";
            } catch (const EDatabaseError &e) {
                EXPECT_TRUE(e.message().startsWith("Het wachtwoord van de vereistendatabase is onjuist")) << c.what;
            }
        }
        EXPECT_EQ(db.MainOpen(), c.opens) << c.what;
    }
}

TEST_F(DbAccess, RequirementsFileIsMappedOrCachedWholeOnlyForAWholeFileRead)
{
    // A file of some megabytes, so that the default cache of 2 MiB is too small.
    const QString file = programDir + "VereistenKorvelind3.sqlite";
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
        // The recursive query counts from 1 to 3000 and each row holds 1500 random bytes,
        // 4,500,000 bytes in all. That is above the 4,194,304 (4 << 20) asserted below.
        ASSERT_EQ(sqlite3_exec(raw,
                               "CREATE TABLE ballast (t TEXT);"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                               "INSERT INTO ballast SELECT randomblob(1500) FROM n;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    const qint64 size = QFileInfo(file).size();
    ASSERT_GT(size, 4 << 20);
    auto db = open();
    QSqlQuery q(db->ConMain());
    const auto pragma = [&q](const char *name) {
        EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(name))) && q.next()) << name;
        const qint64 value = q.value(0).toLongLong();
        q.finish();
        return value;
    };
    const auto readsTheFile = [&q] {
        ASSERT_TRUE(q.exec("SELECT count(*), sum(length(t)) FROM ballast") && q.next());
        // The column is declared TEXT, but SQLite keeps a blob stored there as a blob, and
        // length() then counts bytes. The sum is therefore exactly 3000 times 1500.
        EXPECT_EQ(q.value(0).toInt(), 3000);
        EXPECT_EQ(q.value(1).toLongLong(), 3000 * 1500);
        q.finish();
    };
    // Opened, the connection reads through SQLite's own cache, not mapped.
    const qint64 ownCache = pragma("cache_size"); // negative: KiB
    EXPECT_EQ(pragma("mmap_size"), 0);
    // A negative cache size is in KiB: -2000, for example, means 2,048,000 bytes. The cache must
    // be smaller than the file here, or the larger setting below would prove nothing.
    EXPECT_LT(-ownCache * 1024, size);
    readsTheFile();
    {
        // The wider reading lasts as long as this object exists, so the end of the scope is what
        // must restore the settings.
        const WholeFileReading whole(*db);
        const qint64 mapped = pragma("mmap_size");
        const qint64 cache = pragma("cache_size");
        // Either way is accepted because SQLite can be built with a low limit on mapping, or none;
        // it then reports less than was asked for and the cache has to hold the file.
        EXPECT_TRUE(mapped >= size || -cache * 1024 >= size) << "mapped " << mapped << ", cache " << cache;
        readsTheFile();
    }
    // After, as before, and the data is still the file's.
    EXPECT_EQ(pragma("mmap_size"), 0);
    EXPECT_EQ(pragma("cache_size"), ownCache);
    readsTheFile();
}

TEST_F(DbAccess, UnwritableDocumentsFolder)
{
    // A plain file in place of the folder stops its creation for any user, also one whose rights
    // would override folder permissions.
    QDir(documentsPath()).removeRecursively();
    QFile blocker(documentsPath()); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("geen map");
    blocker.close();
    TmodDbAcces db(config());
    try {
        db.DataModuleCreate();
        ADD_FAILURE() << "no error";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().startsWith("De map voor eigen gegevens kan niet worden aangemaakt"));
    }
    // The error comes after the requirements database was opened, and that one stays open: the
    // program can do without the user's own data.
    EXPECT_TRUE(db.MainOpen());
    EXPECT_FALSE(db.OwnOpen());
}

TEST_F(DbAccess, DamagedStoreIsKeptAndNotOpened)
{
    QDir().mkpath(documentsPath() + "/Korvelind");
    // SQLite's file header is these 15 characters followed by a zero byte. Here a 7 follows, so
    // the start looks familiar but the file is not a database.
    const QByteArray damaged = QByteArray("SQLite format 3") + QByteArray(3000, '\x07');
    {
        // The scope closes the file, which writes out its contents before the module reads it.
        QFile f(storePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    TmodDbAcces db(config());
    EXPECT_THROW(db.DataModuleCreate(), EDatabaseError);
    EXPECT_TRUE(db.MainOpen());
    EXPECT_FALSE(db.OwnOpen());
    QFile f(storePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing the bytes shows that the file was neither replaced by the template nor altered by
    // the attempt to open it.
    EXPECT_EQ(f.readAll(), damaged);
    // Saving settings then fails with the message, and nothing is lost.
    EXPECT_EQ(raisedMessage([&] { db.SaveInstellingen("16AA01", 1, 1, 1, 1, 1); }),
              "Het opslaan van de instellingen is mislukt");
}

TEST_F(DbAccess, BundledDatabaseOpensOnlyWithItsPassword)
{
    // These run on the database in the program's own binary folder instead of the fixture's, with
    // the password the build supplies.
    TmodDbAcces wrong(DbConfig{binDir(), documentsPath() + '/', "verkeerd"});
    EXPECT_THROW(wrong.DataModuleCreate(), EDatabaseError);
    EXPECT_FALSE(wrong.MainOpen());

    TmodDbAcces right(DbConfig{binDir(), documentsPath() + '/', KORVELIND_DEFAULT_DB_PASSWORD});
    right.DataModuleCreate();
    right.QMain.Open("SELECT waarde FROM metagegevens WHERE sleutel = ?", {"inhoud"});
    ASSERT_TRUE(right.QMain.Next());
    EXPECT_TRUE(right.QMain.Value(0).toString().startsWith("Voorbeeldgegevens"));
    right.QMain.Close();
    // The store was made from the bundled template and carries the GLG flags.
    right.QOwn.Open("SELECT bepalingglgbuf FROM syntaxaDVN WHERE CodeDVN = ?", {"16AA01"});
    ASSERT_TRUE(right.QOwn.Next());
    EXPECT_TRUE(right.QOwn.Value(0).toBool());
    right.QOwn.Close();
}

TEST_F(DbAccess, SaveOnAFullDiskKeepsTheOldMembersWhole)
{
    // The store on a small disk that fills up while SQLite writes out its
    // cache: SQLite then undoes the whole transaction by itself.
    const std::unique_ptr<ScratchDisk> disk = ScratchDisk::create(tempPath(QStringLiteral("klein")), 2048);
    const QString folder = disk->path() + '/';
    SCOPED_TRACE(disk->describe().toStdString());
    // The prefixes tell old and new members apart, so a mixture left by a half-finished save
    // cannot pass for the old list. The new list is fifteen times as long, to outgrow the space
    // left.
    const auto oud = numbered(QStringLiteral("OUD"), 2000);
    const auto nieuw = numbered(QStringLiteral("NIEUW"), 30000);
    {
        // The old members and one settings row go in while there is room, and the module is closed
        // before the disk is filled. Both are read back at the end as proof that nothing changed.
        TmodDbAcces db(DbConfig{programDir, folder, "veldmuren"});
        db.DataModuleCreate();
        db.SaveAsMijnDoeltype(*oud, QStringLiteral("Groot"));
        db.SaveInstellingen(QStringLiteral("16AA01"), 1, 2, 1, 0, 2);
    }
    // Room for about 200 kB more: far less than the new members need.
    ASSERT_TRUE(disk->fill(200 * 1024));
    TmodDbAcces db(DbConfig{programDir, folder, "veldmuren"});
    db.DataModuleCreate();
    // The callback returns the error's message, or a sentence of its own when the save succeeds,
    // which then fails the check below with a readable text.
    const QString message = disk->run([&] {
        try {
            db.SaveAsMijnDoeltype(*nieuw, QStringLiteral("Groot"));
        } catch (const EDatabaseError &e) {
            return e.message();
        }
        return QStringLiteral("the save on a full disk reported success");
    });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Het doeltype 'Groot' kan niet worden opgeslagen."))) << message.toStdString();
    // SQLite's own words: a full disk, or (past the file-size limit, EFBIG)
    // a write that failed.
    EXPECT_TRUE(message.contains(disk->mounted() ? QStringLiteral("full") : QStringLiteral("disk I/O error")))
        << message.toStdString();
    // Read over the same connection that just failed, so this also shows that it is not stuck in a
    // broken transaction.
    const QStringList stored = codesOf(db, QStringLiteral("Groot"));
    EXPECT_TRUE(stored == codesOf(*oud)) << stored.size() << " members, the first " << stored.value(0).toStdString();
    EXPECT_EQ(integrity(db), QStringLiteral("ok"));
    // A failing settings save on the same disk, now full, raises its message
    // and changes nothing.
    ASSERT_TRUE(disk->fill(0));
    // A tiny page cache leaves SQLite little room to hold changed pages before writing them to the
    // disk.
    db.ExecOwn(QStringLiteral("PRAGMA cache_size = 1"));
    const QString failure = disk->run([&] {
        // Each key has its own number and 3000 letters, so each save adds a row and needs new
        // space. Several tries are made because free room inside the database file may still take
        // the first ones.
        for (int i = 0; i < 50; ++i) {
            try {
                db.SaveInstellingen(QStringLiteral("nieuw %1 ").arg(i) + QString(3000, u'x'), 1, 1, 1, 1, 1);
            } catch (const EDatabaseError &e) {
                return e.message();
            }
        }
        return QStringLiteral("50 settings saved on a full disk");
    });
    EXPECT_EQ(failure, QStringLiteral("Het opslaan van de instellingen is mislukt"));
    int t, l, o, k, v;
    EXPECT_TRUE(db.GetInstellingen(QStringLiteral("16AA01"), t, l, o, k, v));
    EXPECT_EQ((std::vector<int>{t, l, o, k, v}), (std::vector<int>{1, 2, 1, 0, 2}));
    EXPECT_EQ(integrity(db), QStringLiteral("ok"));
}

TEST_F(DbAccess, SaveKilledAtAnyMomentLeavesTheOldOrTheNewMembers)
{
    const auto a = numbered(QStringLiteral("A"), 1500);
    const auto b = numbered(QStringLiteral("B"), 2500);
    {
        // The scope closes the module before the first fork, as an SQLite connection must not be
        // carried into a child process. The module opened at the end of each round is likewise
        // gone before the next fork.
        auto db = open();
        db->SaveAsMijnDoeltype(*a, QStringLiteral("Wissel"));
    }
    const QStringList codesA = codesOf(*a);
    const QStringList codesB = codesOf(*b);
    for (int round = 0; round < 12; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the two versions in turn until it is killed; a byte on
            // the pipe after each completed save.
            close(ready[0]);
            TmodDbAcces db(config());
            db.DataModuleCreate();
            // The child starts with b, since a is what the store holds in the first round; from
            // then on each save replaces the other version.
            for (int i = 0;; ++i) {
                db.SaveAsMijnDoeltype(i % 2 ? *a : *b, QStringLiteral("Wissel"));
                // _exit leaves at once, without running the test framework's cleanup in the child.
                // The parent would notice, because the child then did not end by a signal.
                if (write(ready[1], "s", 1) != 1)
                    _exit(3);
            }
        }
        // The parent must give up its writing end. Otherwise the read below would wait forever if
        // the child died before its first save, instead of returning 0.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the saving process did not get going";
        // Waits 1 to just under 60 milliseconds after a completed save, so that over the rounds
        // the kill lands at different points of the saves that follow.
        usleep(useconds_t(QRandomGenerator::global()->bounded(1000, 60000)));
        kill(child, SIGKILL);
        int status = 0;
        // The child must be gone, and its file locks with it, before the store is opened again.
        // SIGKILL leaves it no chance to tidy up, so that open has to recover whatever was half
        // written.
        waitpid(child, &status, 0);
        close(ready[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        auto db = open();
        const QStringList stored = codesOf(*db, QStringLiteral("Wissel"));
        // Either version is right, depending on the moment of the kill; a mixture, a part or an
        // empty type is not.
        EXPECT_TRUE(stored == codesA || stored == codesB) << "round " << round << ": " << stored.size() << " members";
        EXPECT_EQ(integrity(*db), QStringLiteral("ok")) << "round " << round;
    }
}

// A statement kept prepared after Close gives the rows of its new values, also
// when other statements ran in between, when the rows changed meanwhile, and
// after the module opened its databases anew.
TEST_F(DbAccess, KeptStatementsReadTheirNewValues)
{
    auto db = open();
    db->SaveAsMijnDoeltype(*members({{"16AA01", 3}, {"11AA02", 4}}), "Een");
    db->SaveAsMijnDoeltype(*members({{"09AA01", 5}}), "Twee");
    const QString sql = "SELECT CodeDVN, Weegwaarde FROM natuurdoeltypen WHERE ndt = ? ORDER BY CodeDVN";
    // Each call uses the same statement text with another value and gives the rows as code=weight.
    // It refers to db itself, so it keeps working after the module is closed and opened below.
    auto rows = [&](const QString &type) {
        QStringList result;
        db->QOwn.Open(sql, {type});
        while (db->QOwn.Next())
            result << db->QOwn.Value(0).toString() + '=' + db->QOwn.Value(1).toString();
        db->QOwn.Close();
        return result;
    };
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(rows("Een"), (QStringList{"11AA02=4", "16AA01=3"}));
        for (int other = 0; other < 6; ++other) { // more other statements than are kept
            db->QOwn.Open(QStringLiteral("SELECT %1").arg(other));
            ASSERT_TRUE(db->QOwn.Next());
            EXPECT_EQ(db->QOwn.Value(0).toInt(), other);
            db->QOwn.Close();
        }
        EXPECT_EQ(rows("Twee"), QStringList{"09AA01=5"});
        // This type was never saved. Rows appearing here would be left over from the value bound
        // before it.
        EXPECT_TRUE(rows("Drie").isEmpty());
        db->SaveAsMijnDoeltype(*members({{"09AA01", 7}}), "Twee");
        EXPECT_EQ(rows("Twee"), QStringList{"09AA01=7"});
        // Puts back weight 5, so that the second round can expect the same rows as the first.
        db->SaveAsMijnDoeltype(*members({{"09AA01", 5}}), "Twee");
        // Closing and opening again gives the second round new connections. A statement prepared
        // on an old connection cannot be used there, so none may be kept across this point.
        db->DataModuleDestroy();
        db->DataModuleCreate();
    }
}
