// The requirements database against the schema the program relies on: every object and column
// the program names, the column order it reads by position, the statements
// the Parts quote, the shapes of the sample content, and the synthetic
// generator's output.
#include "common/PasswordHash.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

// The directory comes from a macro that the build must define, since the tests cannot find the
// built database or the generator by themselves. Both paths below are derived from it, so moving
// either build output means changing them here.
const std::string kBinDir = KORVELIND_TEST_BIN_DIR;
const std::string kDatabase = kBinDir + "/VereistenKorvelind3.sqlite";
// The generator is reached through the sibling directory bench. It is not linked in: runGenerator
// starts it as a separate process and the tests open the file it leaves behind.
const std::string kGenerator = kBinDir + "/../bench/korvelind-gensynth";

using Cell = std::optional<std::string>;
using Row = std::vector<Cell>;

// Folds a name so that checkSchema can match columns the way SQLite does, without regard to ASCII
// case. It works byte by byte, so it is meant for plain ASCII names.
std::string lower(std::string s)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char holding a byte above 127 could be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// LEN() as the program registers it: length in characters.
void sqlLen(sqlite3_context *context, int, sqlite3_value **argv)
{
    // NULL stays NULL, so a condition such as LEN(ndt) > 1 is not true for it. For other values
    // the length is the UTF-16 byte count halved: '3.23a' takes 10 bytes and gives 5. A character
    // outside the basic plane counts as two.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        sqlite3_result_int64(context, sqlite3_value_bytes16(argv[0]) / 2);
}

// A read-only connection with helpers that return results as text. It owns the SQLite handle. Each
// helper ends in query(), so a statement that fails inside scalar(), columns() or kind() is
// recorded as a test failure there, and the caller needs no error handling of its own.
class Database
{
public:
    // A failed open does not throw; it only leaves FOk false. Callers must test ok() before they
    // query. SQLite reads the file lazily, so a file that is not a database may only show itself
    // at the first statement.
    explicit Database(const std::string &path)
    {
        // Without the create flag a wrong path fails here, where a default open would leave a new,
        // empty database and turn one clear error into many about absent tables.
        FOk = sqlite3_open_v2(path.c_str(), &FDb, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
        // SQLite has no LEN of its own and functions belong to a connection, so each Database
        // registers it again. Without it the type-list statements with LEN(ndt) would fail to
        // prepare.
        if (FOk)
            sqlite3_create_function(FDb, "LEN", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlLen, nullptr,
                                    nullptr);
    }
    // Closing also applies after a failed open, because SQLite normally hands out a handle even
    // then, to carry the error message. Closing a null handle does nothing.
    ~Database() { sqlite3_close(FDb); }
    bool ok() const { return FOk; }

    // Runs a statement to its end; returns the rows, or sets error.
    std::vector<Row> query(const std::string &sql, std::string *error = nullptr) const
    {
        // Rows read before an error are kept and returned, so a caller that passes error must look
        // at the message and not only at the number of rows.
        std::vector<Row> rows;
        sqlite3_stmt *stmt = nullptr;
        // Only the first statement in the text is compiled; anything after its semicolon is
        // ignored, because no tail pointer is passed.
        if (sqlite3_prepare_v2(FDb, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            // With an error pointer the caller decides what a failure means. Without one the
            // failure is recorded in the running test together with the SQL. The string is written
            // only on failure, so it must be empty beforehand to serve as a success flag.
            if (error)
                *error = sqlite3_errmsg(FDb);
            else
                ADD_FAILURE() << sqlite3_errmsg(FDb) << "\n  in: " << sql;
            // After a failed prepare stmt is still null, so there is nothing to finalize on this
            // path.
            return rows;
        }
        // Declared outside the loop because the code that ended it is needed afterwards, to tell a
        // finished statement from one that broke off.
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // NULL becomes an empty optional, which keeps it apart from an empty string.
                // Everything else is fetched as text, so an integer 20 arrives as "20"; that is
                // why the expected values in this file are strings. The type is asked first
                // because fetching text may convert the value.
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
                    row.push_back(std::nullopt);
                else
                    row.push_back(std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
            }
            rows.push_back(row);
        }
        // SQLITE_DONE is the one regular end. Any other code means that stepping failed, for
        // instance on an evaluation error that preparing could not detect.
        if (rc != SQLITE_DONE) {
            if (error)
                *error = sqlite3_errmsg(FDb);
            else
                ADD_FAILURE() << sqlite3_errmsg(FDb) << "\n  in: " << sql;
        }
        // Finalized after the message has been read, and on success and failure alike:
        // sqlite3_close refuses to close a connection that still has open statements.
        sqlite3_finalize(stmt);
        return rows;
    }
    // Returns the first column of the first row as text. An empty result gives "<no row>" and a
    // NULL gives "NULL", so a comparison with a normal value fails with a readable reason. A
    // failed statement also ends as "<no row>", after query() has recorded it.
    std::string scalar(const std::string &sql) const
    {
        const auto rows = query(sql);
        if (rows.empty() || rows[0].empty())
            return "<no row>";
        return rows[0][0].value_or("NULL");
    }
    struct Column
    {
        // The type is the declared one, as SQLite reports it. For a view it is taken from the
        // underlying table column, and it is empty where the view computes an expression.
        std::string name, type;
    };
    // Lists the columns of a table or a view in their defined order, so index k in the result is
    // position k in a SELECT *. An unknown object gives an empty list and no error. The name is
    // spliced into a quoted literal and must not contain a single quote.
    std::vector<Column> columns(const std::string &object) const
    {
        std::vector<Column> result;
        for (const Row &r : query("SELECT name, type FROM pragma_table_info('" + object + "') ORDER BY cid"))
            result.push_back({r[0].value_or(""), r[1].value_or("")});
        return result;
    }
    // Gives "table", "view" or "missing". The inner select yields NULL when no name matches, which
    // the outer coalesce replaces, so there is a row to read in either case. Names are compared
    // without regard to case, as SQLite resolves them.
    std::string kind(const std::string &object) const
    {
        return scalar("SELECT coalesce((SELECT type FROM sqlite_master WHERE name = '" + object +
                      "' COLLATE NOCASE), 'missing')");
    }

private:
    // Null until the constructor has run sqlite3_open_v2, and owned by this object from then on.
    sqlite3 *FDb = nullptr;
    bool FOk = false;
};

// ---------------------------------------------------------------------------
// Expected schema, of the schema and the class tables
// ---------------------------------------------------------------------------

const std::vector<std::vector<std::string>> kParameterKolommen = {
    {"1   Basisch", "2a Neutraal_a", "2b Neutraal_b", "3a ZwakZuur_a", "3b ZwakZuur_b", "4a MatigZuur_a",
     "4b MatigZuur_b", "5a Zuur_a", "5b Zuur_b"},
    {"zeer voedselarm", "matig voedselarm", "licht voedselrijk", "Matig voedselrijk a", "Matig voedselrijk b",
     "zeer voedselrijk", "uiterst voedselrijk"},
    {"diep water", "ondiep permanent", "ondiep droogvallend", "inunderend", "zeer nat", "nat", "zeer vochtig",
     "vochtig", "matig droog", "droog"},
    {"zeer zoet", "zoet", "zwak brak", "licht brak", "matig brak", "zout"},
    {"dagelijks langdurig", "dagelijks kort", "regelmatig", "incidenteel", "nooit"},
    {"herkomst water", "toelichting"},
};

// Each prefix is joined to each suffix with an underscore, both for the expected columns and for
// the breakpoint statements.
const std::vector<std::string> kPrefixes = {"gvg", "glg", "drstress"};
// This is the order in which the statements select the five values, and therefore the order of the
// values in the expected strings of kCurves.
const std::vector<std::string> kSuffixes = {"a1", "b1", "opt", "b2", "a2"};

// Builds the 3 x 5 = 15 names, prefix by prefix, from gvg_a1 to drstress_a2. checkSchema looks
// them up by name, so the order does not matter to it.
std::vector<std::string> breakpointColumns()
{
    std::vector<std::string> names;
    for (const auto &p : kPrefixes)
        for (const auto &s : kSuffixes)
            names.push_back(p + "_" + s);
    return names;
}

// What one object must offer at least. checkSchema looks for each listed column and ignores extra
// ones, so the database may carry more than is named here.
struct ObjectSpec
{
    std::string name;
    std::string kind; // "table" or "view"
    std::vector<std::pair<std::string, std::string>> columns; // name, declared type ("" = any)
};

// Builds the expectation in code because many names follow a pattern: stations times letters,
// years, prefixes times suffixes. An empty type is used where the column must exist but its
// declared type is left open.
std::vector<ObjectSpec> expectedObjects()
{
    std::vector<ObjectSpec> objects;
    {
        // The widest entry: 3 names, the 39 columns of kParameterKolommen, 15 breakpoints and 7
        // flags make 64 columns. The parameter names are reused from the table that the statements
        // are built from, so the schema check and the statements cannot drift apart.
        ObjectSpec basis{"qBasisgegevens", "view",
                         {{"CodeDVN", "TEXT"}, {"wetenschappelijke naam", "TEXT"}, {"nederlandse naam", "TEXT"}}};
        for (const auto &row : kParameterKolommen)
            for (const auto &c : row)
                basis.columns.push_back({c, "TEXT"});
        for (const auto &c : breakpointColumns())
            basis.columns.push_back({c, "INTEGER"});
        for (const char *c : {"kragge", "drijftil", "wisselvallig", "zoutwater", "zoetwater", "bepalingglgbuf",
                              "bepalingglgmin"})
            basis.columns.push_back({c, "BOOLEAN"});
        objects.push_back(basis);
    }
    objects.push_back({"syntaxaDVN", "table",
                       {{"CodeDVN", "TEXT"}, {"wetenschappelijke naam", "TEXT"}, {"nederlandse naam", "TEXT"},
                        {"bepalingglgbuf", "BOOLEAN"}, {"bepalingglgmin", "BOOLEAN"}}});
    {
        // The nine coefficient columns, such as "Eelde b", are declared TEXT although they hold
        // numbers. The sample test checks the stored form too, with typeof giving text and a
        // decimal point in the value.
        ObjectSpec repro{"reprofuncties_droogtestress", "table", {{"reprofuncties", "INTEGER"}}};
        for (const char *station : {"Eelde", "Eindhoven", "Vlissingen"})
            for (const char *k : {" b", " m", " c"})
                repro.columns.push_back({std::string(station) + k, "TEXT"});
        objects.push_back(repro);
    }
    objects.push_back({"Bodemtypen", "table",
                       {{"CodeBodemeenheidKorvelind", "TEXT"}, {"NaamBodemeenheidKorvelind", "TEXT"},
                        {"reprofuncties", "INTEGER"}, {"FuncBodGLG", ""}}});
    objects.push_back({"GLGgrenzenBodem", "table",
                       {{"NrFuncBodGLG", ""}, {"GLGbuf_b2", "INTEGER"}, {"GLGbuf_a2", "INTEGER"},
                        {"GLGmin_b2", "INTEGER"}, {"GLGmin_a2", "INTEGER"}}});
    // Both years have the same pair of tables. The underscore at the end of ndt_asso_2002_ and
    // ndt_asso_1995_ is part of the name.
    for (const char *year : {"2002", "1995"}) {
        objects.push_back({std::string("NDT_namen_") + year, "table",
                           {{"id", ""}, {"ndt", "TEXT"}, {"omschrijving", "TEXT"}}});
        objects.push_back({std::string("ndt_asso_") + year + "_", "table",
                           {{"ndt", "TEXT"}, {"CodeDVN", "TEXT"}, {"weegwaarde", "INTEGER"}}});
    }
    objects.push_back({"beheertypen", "table",
                       {{"BeheertypeCode", "TEXT"}, {"BeheertypeNaam", "TEXT"}, {"selectie", "BOOLEAN"}}});
    // The weight is called weegwaardekorvelind here and in VegtypenDVNxHabtype, but weegwaarde in
    // the ndt_asso tables. The member statements alias it to weegwaarde, so that all of them
    // deliver the same column name.
    objects.push_back({"VegtypeDVNxBeheertype", "table",
                       {{"beheertypecode", "TEXT"}, {"CodeDVN", "TEXT"}, {"weegwaardekorvelind", "INTEGER"}}});
    objects.push_back({"habitattype", "table",
                       {{"HabitatCode", "TEXT"}, {"HabitatNaamKort", "TEXT"}, {"selectie", "BOOLEAN"}}});
    objects.push_back({"VegtypenDVNxHabtype", "table",
                       {{"habitatcode", "TEXT"}, {"CodeDVN", "TEXT"}, {"weegwaardekorvelind", "INTEGER"}}});
    // Only the columns used by name are listed. The fifteen that are read by position are covered
    // in checkSchema, by index and type.
    objects.push_back({"GwRangesBodemeenheden", "table",
                       {{"bodem3", "TEXT"}, {"omschrijving", "TEXT"}, {"nummer", ""}, {"kwel", ""},
                        {"ghgp10", ""}}});
    objects.push_back({"kwelcode", "table", {{"nummer", ""}, {"omschrijving", "TEXT"}}});
    objects.push_back({"qRegimeCurves", "view",
                       {{"VegCodeDVN", "TEXT"}, {"MeetpuntCodeZLT", "TEXT"}, {"bodemtype", "INTEGER"},
                        {"dag", "INTEGER"}, {"gws", "INTEGER"}}});
    objects.push_back({"metagegevens", "table", {{"sleutel", "TEXT"}, {"waarde", "TEXT"}}});
    objects.push_back({"beveiliging", "table", {{"wachtwoordhash", "TEXT"}}});
    return objects;
}

// qVochtIndelingKorvelindNieuw as the program binds it: groups of
// names sharing a prefix, with the type the view reads (T text, B Boolean,
// I integer, R floating point; x an expression without a declared type).
struct Group
{
    // Position of the group's first column, counted from 1. It does not place the group; it lets
    // expectedVochtIndeling detect a name dropped or added in an earlier group.
    int first;
    // Put before each name as it stands, dot included. The result is a single column name
    // containing a dot, which is why SQL has to write it in brackets, as in
    // [VochtklasseKorvelind3.status]. Empty when the names are already complete.
    std::string prefix;
    std::vector<std::string> names;
    char type;
};

// Flattens the groups into one list in which entry k describes column k + 1 of the view.
// checkSchema compares it by position, so the order of groups and of names within a group is part
// of the expectation.
std::vector<std::pair<std::string, char>> expectedVochtIndeling()
{
    // Used twice, with different prefixes, for columns 26 to 35 and 41 to 50.
    const std::vector<std::string> ten = {"diep water", "ondiep permanent", "ondiep droogvallend", "inunderend",
                                          "zeer nat", "nat", "zeer vochtig", "vochtig", "matig droog", "droog"};
    // Eight names shared by three groups, starting at columns 109, 144 and 173. The droog and wet
    // ends differ between those sources and are therefore listed in groups of their own.
    const std::vector<std::string> mid = {"2a Nat_a", "2b Nat_b", "3a MatigNat_a", "3b MatigNat_b",
                                          "4a Vochtig_a", "4b Vochtig_b", "5a MatigDroog_a", "5b MatigDroog_b"};
    // The two breakpoint lists hold the same 15 names in a different order: k2 has glg before
    // drstress, k3 the reverse. So column 16 is VochtgrenzenKorvelind2.glg_a1, while the same
    // offset in the later block, column 158, is VochtgrenzenKorvelind3.drstress_a1. Merging the
    // lists would break the comparison by position.
    const std::vector<std::string> k2 = {"gvg_a1", "gvg_b1", "gvg_opt", "gvg_b2", "gvg_a2",
                                         "glg_a1", "glg_b1", "glg_opt", "glg_b2", "glg_a2",
                                         "drstress_a1", "drstress_b1", "drstress_opt", "drstress_b2", "drstress_a2"};
    const std::vector<std::string> k3 = {"gvg_a1", "gvg_b1", "gvg_opt", "gvg_b2", "gvg_a2",
                                         "drstress_a1", "drstress_b1", "drstress_opt", "drstress_b2", "drstress_a2",
                                         "glg_a1", "glg_b1", "glg_opt", "glg_b2", "glg_a2"};
    // A group ends where the type or the prefix changes, so some runs from one source are cut into
    // pieces, such as the REAL column 126 between the INTEGER columns before and after it.
    const std::vector<Group> groups = {
        {1, "", {"CodeDVN"}, 'T'},
        {2, "", {"SelectieKorvelind3", "Nieuw", "Selectie Vereisten N2000", "SelectieKorvelind2"}, 'B'},
        {6, "", {"VochtklasseEcoverDVN.status"}, 'I'},
        {7, "", {"Wetenschappelijke naam"}, 'T'},
        {8, "", {"Indelingsniveau"}, 'I'},
        {9, "", {"AssociatieIndeling"}, 'T'},
        {10, "", {"VochtklasseEcoverDVN.Bespreekgeval"}, 'B'},
        {11, "VochtgrenzenKorvelind2.", k2, 'I'},
        {26, "VochtklasseKorvelind3.", ten, 'T'},
        {36, "", {"VochtklasseKorvelind3.kragge", "VochtklasseKorvelind3.drijftil"}, 'B'},
        {38, "", {"VochtklasseKorvelind3.status"}, 'I'},
        {39, "", {"VochtklasseKorvelind3.Bespreekgeval", "AfwijkingNatura2000"}, 'B'},
        {41, "VochtklasseEcoverDVN.", ten, 'T'},
        {51, "", {"VochtklasseEcoverDVN.kragge", "VochtklasseEcoverDVN.drijftil"}, 'B'},
        {53, "", {"0 zelden droogvallend", "1 nauwelijks wegzakkend", "2a zeer ondiep a", "2b zeer ondiep b",
                  "3a ondiep a", "3b ondiep b", "4a matig diep a", "4b matig diep b", "5 diep"}, 'T'},
        {62, "", {"Commentaar_gvg_glg", "vocht"}, 'T'},
        {64, "", {"HygroP10", "HygroP90", "XeroP10", "XeroP90"}, 'R'},
        {68, "", {"VochtIndicatiewaardenDVN.gvg_p10", "VochtIndicatiewaardenDVN.gvg_p90", "Stress_p10",
                  "Stress_p90"}, 'T'},
        {72, "", {"hygrofyten_p10", "xerofyten_p10", "hygrofyten_p90", "xerofyten_p90"}, 'I'},
        {76, "", {"hygro_xerofytenOud.gvg_p10", "hygro_xerofytenOud.gvg_p90", "droogtestress_p10",
                  "droogtestress_p90"}, 'T'},
        {80, "", {"VochtklasseKorvelind2.diep water", "VochtklasseKorvelind2.ondiep permanent",
                  "VochtklasseKorvelind2.ondiep droogvallend", "VochtklasseKorvelind2.zeer nat",
                  "VochtklasseKorvelind2.nat", "VochtklasseKorvelind2.zeer vochtig", "VochtklasseKorvelind2.vochtig",
                  "matig vochtig", "VochtklasseKorvelind2.droog"}, 'T'},
        {89, "", {"GHG", "MeetwaardenNOV pleistoceen.glg", "N_GxG"}, 'T'},
        {92, "", {"MeetwaardenKennatOud.gvg", "gvg_p5", "gvg_p95", "MeetwaardenKennatOud.gvg_n",
                  "MeetwaardenKennatNieuw.gvg", "gvg_MinSd", "gvg_PlusSd", "MeetwaardenKennatNieuw.gvg_n",
                  "MeetwaardenKennatNieuw.glg", "glg_Min", "glg_Max", "glg_n", "glg_MinSd", "glg_PlusSd"}, 'I'},
        // Row 106-118: three names whole, then the prefixed group, then two bare names.
        {106, "", {"Vochtklasse_(NOV-rapport).1Aa Submers_>+50a", "1Ab Submers_<+50b", "1B ZeerNat"}, 'T'},
        {109, "Vochtklasse_(NOV-rapport).", mid, 'T'},
        {117, "", {"6a Droog_a", "6b Droog_b"}, 'T'},
        {119, "", {"Expr1118"}, 'x'},
        {120, "MeetwaardenSBB.", {"GVGCount", "GVGMinSd", "GVGPlusSD", "GVGMin", "GVGMax", "GVGgem"}, 'I'},
        {126, "", {"MeetwaardenSBB.GLGgem"}, 'R'},
        {127, "", {"MeetwaardenSBB.GLGCount"}, 'I'},
        {128, "", {"MeetwaardenSBB.GLGMin", "MeetwaardenSBB.GLGMax"}, 'R'},
        {130, "", {"Expr1129"}, 'x'},
        {131, "", {"MeetwaardenGwCML.GVGCount"}, 'I'},
        {132, "MeetwaardenGwCML.", {"GVGMinSd", "GVGPlusSD", "GVGMin", "GVGMax", "GVGgem", "GLGgem"}, 'R'},
        {138, "", {"MeetwaardenGwCML.GLGCount"}, 'I'},
        {139, "", {"MeetwaardenGwCML.GLGMin", "MeetwaardenGwCML.GLGMax"}, 'R'},
        {141, "", {"Vochtklasse_(Indicatorserie).1Aa Submers_>+50a", "1Ab Submers_<+50a", "1B ZeerNat_a"}, 'T'},
        {144, "Vochtklasse_(Indicatorserie).", mid, 'T'},
        {152, "", {"6  Droog"}, 'T'},
        {153, "VochtgrenzenKorvelind3.", k3, 'I'},
        {168, "", {"CodeSBB", "Aq-d", "Aq-o", "Am", "1Bb ZeerNat"}, 'T'},
        {173, "Vochtklasse_(CatalogusSBB).", mid, 'T'},
        {181, "", {"6 Droog"}, 'T'},
    };
    std::vector<std::pair<std::string, char>> columns;
    for (const Group &g : groups) {
        // Checks the table against itself before the database is judged by it. After the group of
        // ten that starts at 26, 35 columns are stored, so the next group must say 36. A slip is
        // reported at the first group that follows it, not as a long series of wrong columns.
        EXPECT_EQ(int(columns.size()) + 1, g.first) << "the expected table itself is out of step at " << g.first;
        for (const auto &n : g.names)
            columns.push_back({g.prefix + n, g.type});
    }
    return columns;
}

// Translates the type letter to the declared type. The letter x gives an empty string, which for
// the moisture view is an exact demand: the column must have no declared type. In ObjectSpec an
// empty type means the opposite, namely that any type will do.
std::string declared(char type)
{
    switch (type) {
    case 'T': return "TEXT";
    case 'B': return "BOOLEAN";
    case 'I': return "INTEGER";
    case 'R': return "REAL";
    default: return "";
    }
}

// Every object and column of the schema, and the two column orders the program
// relies on. Shared by the built database and the generator's output.
void checkSchema(const Database &db)
{
    for (const ObjectSpec &object : expectedObjects()) {
        // Adds the object's name to each failure within this round of the loop, since the messages
        // below name only the column.
        SCOPED_TRACE(object.name);
        EXPECT_EQ(db.kind(object.name), object.kind);
        const auto columns = db.columns(object.name);
        for (const auto &[name, type] : object.columns) {
            // Compared in lower case because SQLite does not distinguish case in column names and
            // the statements make use of that, writing both CodeDVN and codeDVN.
            auto it = std::find_if(columns.begin(), columns.end(),
                                   [&](const Database::Column &c) { return lower(c.name) == lower(name); });
            if (it == columns.end()) {
                ADD_FAILURE() << "column [" << name << "] is missing";
                // Skips the type check, since the iterator points past the end and must not be
                // dereferenced. The other columns are still checked.
                continue;
            }
            if (!type.empty()) {
                EXPECT_EQ(it->type, type) << "column [" << name << "]";
            }
        }
    }

    // GwRangesBodemeenheden: columns 10 to 24 (counted from 1) are the 15
    // values the groundwater-characteristics view reads by position; the named columns come
    // before them.
    const auto gw = db.columns("GwRangesBodemeenheden");
    // Must be fatal: the loop below indexes up to gw[23].
    ASSERT_GE(gw.size(), 24u);
    // Index 9 to 23 is column 10 to 24. Inserting or removing a column before these would shift
    // what a reader by position gets, while the statements themselves would go on running.
    for (int k = 9; k < 24; ++k)
        EXPECT_EQ(gw[k].type, "REAL") << "GwRangesBodemeenheden column " << k + 1 << " " << gw[k].name;
    // These names are compared exactly, case included, unlike the lookup above. The distance from
    // the start is the index counted from 0, so less than 9 means column 9 at the latest.
    for (const char *named : {"bodem3", "omschrijving", "nummer", "kwel", "ghgp10"}) {
        auto it = std::find_if(gw.begin(), gw.end(), [&](const Database::Column &c) { return c.name == named; });
        ASSERT_NE(it, gw.end()) << named;
        EXPECT_LT(it - gw.begin(), 9) << named << " must stand before column 10";
    }
    // LIMIT 0 makes SQLite compile the join without delivering rows. The useful part is inside
    // query(), which records a failure if a table or column in the statement cannot be resolved.
    EXPECT_EQ(db.query("SELECT A.*, B.omschrijving FROM GwRangesBodemeenheden AS A LEFT JOIN kwelcode AS B "
                       "ON A.kwel=B.nummer LIMIT 0").size(), 0u);

    // qVochtIndelingKorvelindNieuw: exactly these 181 columns in this order.
    const auto expected = expectedVochtIndeling();
    // Both sizes are asserted before the loop, which indexes the two lists side by side up to 180.
    ASSERT_EQ(expected.size(), 181u);
    const auto actual = db.columns("qVochtIndelingKorvelindNieuw");
    ASSERT_EQ(actual.size(), 181u);
    // Name and type are compared at each position, and names with exact case. Two columns that
    // changed places are therefore reported at both positions, even when their types agree.
    for (std::size_t k = 0; k < 181; ++k) {
        EXPECT_EQ(actual[k].name, expected[k].first) << "column " << k + 1;
        EXPECT_EQ(actual[k].type, declared(expected[k].second)) << "column " << k + 1 << " " << expected[k].first;
    }
}

// Whether the stored hash is the cheap one that new databases get.
bool hasCheapHash(const Database &db)
{
    // Without a row this is "<no row>", which fails the prefix test below, so a database without a
    // password counts as not having the cheap hash.
    const std::string hash = db.scalar("SELECT wachtwoordhash FROM beveiliging");
    // sodium_init returns 0 the first time and 1 when it was already done, so only a negative
    // value is a failure; it has to run before other libsodium calls. The rfind from position 0 is
    // a test for the beginning of the string. needs_rehash returns 0 only if the hash was made
    // with exactly these two limits.
    return sodium_init() >= 0 && hash.rfind("$argon2id$", 0) == 0
           && crypto_pwhash_str_needs_rehash(hash.c_str(), PasswordHash::OpsLimit, PasswordHash::MemLimit) == 0;
}

bool verifyPassword(const Database &db, const std::string &password)
{
    // The stored text carries its own salt and cost settings, so nothing else is needed to verify.
    // Text that is not a valid hash gives false as well, which is why the tests put a password
    // that must be accepted beside one that must be refused.
    const std::string hash = db.scalar("SELECT wachtwoordhash FROM beveiliging");
    return sodium_init() >= 0 &&
           crypto_pwhash_str_verify(hash.c_str(), password.c_str(), password.size()) == 0;
}

// ---------------------------------------------------------------------------
// The statements of the Parts (codes spliced in as the Parts do)
// ---------------------------------------------------------------------------

std::vector<std::string> partStatements(const std::string &code, const std::string &list, const std::string &ndt2001,
                                        const std::string &ndt1995, const std::string &habitat,
                                        const std::string &beheer, const std::string &bodem)
{
    // The list argument goes between the brackets of IN as it is, so its codes must already be
    // quoted and separated by commas. The other arguments are single bare codes that get their
    // quotes here. Nothing is escaped, so no code may contain a single quote. The result holds 70
    // statements: 23 for each of the two namings and 24 independent of them.
    std::vector<std::string> s;
    // Either word completes the name column, as in [wetenschappelijke naam], so each statement
    // that shows a name is tested with both columns.
    for (const char *naming : {"wetenschappelijke", "nederlandse"}) {
        const std::string n = naming;
        // the data module GetPlantenemeenschappen, the background view FillList
        s.push_back("SELECT [CodeDVN], [" + n + " naam] FROM qBasisgegevens ORDER BY 1");
        // the plant-community view FillParameterGrid, overview and detail, every factor
        for (const auto &row : kParameterKolommen) {
            // The text is used twice: as it is for all communities, and with a WHERE clause added
            // for a single one. For kParameterKolommen's last row it selects the water origin and
            // explanation instead of ratings.
            std::string q = "SELECT A.[CodeDVN], A.[" + n + " naam]";
            for (const auto &c : row)
                q += ", A.[" + c + "]";
            q += ", A.bepalingglgbuf, A.bepalingglgmin  FROM qBasisgegevens AS A";
            s.push_back(q);
            s.push_back(q + " WHERE A.[CodeDVN]='" + code + "'");
            // the target-type overview BuildOverzicht
            std::string b = "SELECT A.[codeDVN], A.[" + n + " naam]";
            // Selects the same factor columns as above but without the two limit flags, so the
            // column count differs between the two forms.
            for (const auto &c : row)
                b += ", A.[" + c + "]";
            s.push_back(b + " FROM qBasisgegevens AS A  WHERE A.[codeDVN] IN (" + list + ") ORDER BY A.[codeDVN]");
        }
        // the target-type lists member statements
        s.push_back("SELECT A.[CodeDVN], B.[" + n + " naam] AS plantengemeenschap, A.[weegwaarde] FROM "
                    "(ndt_asso_2002_ AS A INNER JOIN syntaxaDVN AS B ON A.[CodeDVN] = B.[CodeDVN]) "
                    "INNER JOIN qBasisgegevens AS C ON A.[CodeDVN] = C.[CodeDVN] WHERE A.ndt='" + ndt2001 +
                    "' ORDER BY A.weegwaarde DESC, A.[CodeDVN]");
        // Nothing is selected from qBasisgegevens; the inner join to it only drops members that
        // have no row there. A type whose members are all absent gives no rows at all, as with
        // 3.24 in the sample, which has three members and none in qBasisgegevens. The flags come
        // from syntaxaDVN.
        s.push_back("SELECT A.[CodeDVN], B.[" + n + " naam] AS plantengemeenschap, A.[weegwaarde], B.bepalingglgbuf, "
                    "B.bepalingglgmin FROM (ndt_asso_1995_ AS A INNER JOIN syntaxaDVN AS B ON A.[CodeDVN] = "
                    "B.[CodeDVN]) INNER JOIN qBasisgegevens AS C ON A.[CodeDVN] = C.[CodeDVN] WHERE A.ndt='" +
                    ndt1995 + "' ORDER BY A.[weegwaarde] DESC, A.[CodeDVN]");
        // The alias makes the weight column answer to weegwaarde, as in the ndt_asso statements.
        // Sorting is on the stored column, heaviest first, and by code where weights are equal.
        s.push_back("SELECT A.[CodeDVN], B.[" + n + " naam] AS plantengemeenschap, A.[weegwaardekorvelind] AS "
                    "weegwaarde, B.bepalingglgbuf, B.bepalingglgmin FROM (VegtypenDVNxHabtype AS A INNER JOIN "
                    "syntaxaDVN AS B ON A.[CodeDVN] = B.[CodeDVN]) INNER JOIN qBasisgegevens AS C ON A.[CodeDVN] = "
                    "C.[CodeDVN] WHERE A.habitatcode='" + habitat +
                    "' ORDER BY A.[weegwaardekorvelind] DESC, A.[CodeDVN]");
        s.push_back("SELECT A.[CodeDVN], B.[" + n + " naam] AS plantengemeenschap, A.[weegwaardekorvelind] AS "
                    "weegwaarde, B.bepalingglgbuf, B.bepalingglgmin FROM (VegtypeDVNxBeheertype AS A INNER JOIN "
                    "syntaxaDVN AS B ON A.[CodeDVN] = B.[CodeDVN]) INNER JOIN qBasisgegevens AS C ON A.[CodeDVN] = "
                    "C.[CodeDVN] WHERE A.beheertypecode='" + beheer +
                    "' ORDER BY A.[weegwaardekorvelind] DESC, A.[CodeDVN]");
    }
    // the data module
    s.push_back("SELECT bepalingglgbuf, bepalingglgmin FROM syntaxaDVN WHERE CodeDVN='" + code + "'");
    // An aggregate without GROUP BY gives one row even when nothing matches, with NULL for both
    // values. The demand for at least one row is therefore met here whatever qRegimeCurves
    // contains.
    s.push_back("SELECT Min(gws), Max(gws) FROM qRegimeCurves");
    // Matches by prefix, so that a six-character code also finds its sub-associations: 11AA02
    // finds 11AA02b as well.
    s.push_back("SELECT Min(gws), Max(gws) FROM qRegimeCurves WHERE VegCodeDVN LIKE '" + code + "%'");
    // the curve computation
    for (const char *station : {"Eelde", "Eindhoven", "Vlissingen"}) {
        // The column names contain a blank, as in "Eelde b", and need the brackets.
        const std::string st = station;
        s.push_back("SELECT reprofuncties AS reprofunctie, [" + st + " b], [" + st + " m], [" + st +
                    " c] FROM reprofuncties_droogtestress ORDER BY reprofuncties");
    }
    // ORDER BY 2 sorts on the second result column, the soil name. The inner join leaves out a
    // soil whose FuncBodGLG has no row in GLGgrenzenBodem.
    s.push_back("SELECT Bodemtypen.CodeBodemeenheidKorvelind AS id, Bodemtypen.NaamBodemeenheidKorvelind AS naam, "
                "Bodemtypen.reprofuncties AS reprofunctie, GLGgrenzenBodem.GLGbuf_b2, GLGgrenzenBodem.GLGbuf_a2, "
                "GLGgrenzenBodem.GLGmin_b2, GLGgrenzenBodem.GLGmin_a2 FROM Bodemtypen INNER JOIN GLGgrenzenBodem ON "
                "Bodemtypen.FuncBodGLG = GLGgrenzenBodem.NrFuncBodGLG ORDER BY 2");
    // the target-type charts, the details page: breakpoints by prefix
    for (const auto &p : kPrefixes) {
        // The form for several communities adds codeDVN as a sixth column, because IN returns rows
        // in no promised order and each must be recognisable. The form for one community below
        // does without it.
        s.push_back("SELECT " + p + "_a1," + p + "_b1," + p + "_opt," + p + "_b2," + p + "_a2, codeDVN FROM "
                    "qBasisgegevens WHERE [codeDVN] IN (" + list + ")");
        s.push_back("SELECT " + p + "_a1," + p + "_b1," + p + "_opt," + p + "_b2," + p + "_a2 FROM qBasisgegevens "
                    "WHERE [CodeDVN]='" + code + "'");
    }
    // the target-type lists type lists
    s.push_back("SELECT ndt, omschrijving FROM NDT_namen_2002 WHERE LEN(ndt) > 1 ORDER BY id");
    // The condition keeps codes of one character out of the list. The sample contains such a code
    // for both years, 3 and h, so the filter has something to remove.
    s.push_back("SELECT ndt, omschrijving FROM NDT_namen_1995 WHERE LEN(ndt) > 1 ORDER BY id");
    // DISTINCT is needed because a type may occupy more than one row: H4010A has two in the sample
    // and must be listed once. True equals 1 in SQLite.
    s.push_back("SELECT DISTINCT HabitatCode, HabitatNaamKort FROM habitattype WHERE selectie=True ORDER BY 1");
    s.push_back("SELECT DISTINCT BeheertypeCode, BeheertypeNaam FROM beheertypen WHERE selectie=True ORDER BY 1");
    // the details page
    s.push_back("SELECT kragge, drijftil, wisselvallig, zoutwater, zoetwater FROM qBasisgegevens WHERE [CodeDVN]='" +
                code + "'");
    s.push_back("SELECT A.[herkomst water], A.[toelichting] FROM qBasisgegevens AS A WHERE A.[CodeDVN]='" + code + "'");
    // the groundwater-characteristics view
    s.push_back("SELECT bodem3, omschrijving FROM GwRangesBodemeenheden WHERE NOT omschrijving IS NULL AND NOT "
                "ghgp10=9999 ORDER BY nummer");
    // The left join keeps a soil whose seepage code is empty or unknown, with NULL as its
    // description. B.omschrijving comes after all columns of A, so it does not disturb the
    // positions read from A.
    s.push_back("SELECT A.*, B.omschrijving FROM GwRangesBodemeenheden AS A LEFT JOIN kwelcode AS B ON A.kwel=B.nummer "
                "WHERE A.bodem3='" + bodem + "'");
    // the background view
    s.push_back("SELECT * FROM qVochtindelingKorvelindNieuw WHERE CodeDVN='" + code + "'");
    // Sorting by measuring point and then by day puts the days of one point together in sequence.
    // For 16AA01 in the sample this gives three runs of 365 rows.
    s.push_back("SELECT meetpuntcodezlt, bodemtype, dag, gws FROM qRegimeCurves WHERE VegCodeDVN LIKE '" + code +
                "%' ORDER BY MeetpuntCodeZLT, dag");
    s.push_back("SELECT gvg_a1, gvg_b1, gvg_opt, gvg_b2, gvg_a2, glg_a1, glg_b1, glg_opt, glg_b2, glg_a2 FROM "
                "qBasisgegevens WHERE CodeDVN='" + code + "'");
    return s;
}

// Every statement runs and returns at least one row.
void checkStatements(const Database &db, const std::vector<std::string> &statements)
{
    for (const std::string &sql : statements) {
        // A fresh string for each statement, because query() writes it only on failure and an old
        // message would otherwise be charged to the statements that follow.
        std::string error;
        const auto rows = db.query(sql, &error);
        // Neither check is fatal, so one run reports all statements that fail. A statement that
        // does not prepare is reported twice, once for its error and once for having no rows.
        EXPECT_TRUE(error.empty()) << error << "\n  in: " << sql;
        EXPECT_FALSE(rows.empty()) << "no rows from: " << sql;
    }
}

// Shares one connection among its tests, which is possible because they only read. Googletest
// opens it before the first test of the suite and closes it after the last, and SetUp checks it
// before each test.
class SampleDatabase : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FDb = new Database(kDatabase); }
    // The pointer is reset after the delete, so that a second run of the suite in the same process
    // starts from null again.
    static void TearDownTestSuite()
    {
        delete FDb;
        FDb = nullptr;
    }
    // A fatal failure in SetUp makes googletest skip the test body, so db() is used only with a
    // connection that opened.
    void SetUp() override { ASSERT_TRUE(FDb->ok()) << "cannot open " << kDatabase; }
    const Database &db() const { return *FDb; }
    static Database *FDb;
};
// Static because the suite-level functions have no fixture object: googletest creates a new one
// for each test.
Database *SampleDatabase::FDb = nullptr;

TEST_F(SampleDatabase, HasEveryObjectAndColumnOfPart22)
{
    checkSchema(db());
}

TEST_F(SampleDatabase, RunsTheStatementsOfTheParts)
{
    // These codes must be kept in step with the sample content, because checkStatements demands
    // rows. Each type must have a member that occurs in qBasisgegevens; 3.24 or 3.27 could not
    // take the place of 3.23.
    checkStatements(db(), partStatements("16AA01", "'16AA01','16AB01','09AA02'", "3.23", "hz-3.4", "H4010A",
                                         "N10.01", "Hn21"));
}

TEST_F(SampleDatabase, OpensWithTheConfiguredPasswordOnly)
{
    // The password comes from the build as a macro and must be the one the database was built
    // with.
    EXPECT_TRUE(verifyPassword(db(), KORVELIND_DEFAULT_DB_PASSWORD));
    EXPECT_FALSE(verifyPassword(db(), "veldmuur"));
    // A hash of normal strength would also verify, so the cost settings are checked separately.
    EXPECT_TRUE(hasCheapHash(db()));
}

TEST_F(SampleDatabase, SaysItHoldsSampleData)
{
    // Compared as text, like all results of scalar().
    EXPECT_EQ(db().scalar("SELECT waarde FROM metagegevens WHERE sleutel='schemaversie'"), "3");
    // Looks for the word anywhere in the description, so the text around it may change. If the row
    // is absent, scalar() gives "<no row>" and the check fails.
    EXPECT_NE(db().scalar("SELECT waarde FROM metagegevens WHERE sleutel='inhoud'").find("Voorbeeldgegevens"),
              std::string::npos);
}

// The breakpoint shapes the curve code distinguishes (the curve computation, the target-type charts, the details page, the background view).
struct CurveCase
{
    // The expected text holds the values a1, b1, opt, b2 and a2 in that order, with a dash for
    // NULL. So "-,-,-5,5,15" means no a1 and b1, opt -5, b2 5 and a2 15. The shape is only shown
    // when the comparison fails.
    const char *code, *prefix, *expected, *shape;
};

// NULL and 0 are different cases, which the dash keeps apart: "0,0,0,0,0" is a curve at 0 days,
// while five dashes mean that there is no curve. A community may have different shapes for the
// three prefixes, such as 16AA01, so each row names its prefix.
const CurveCase kCurves[] = {
    {"16AA01", "gvg", "-10,0,10,20,35", "both sides closed"},
    {"09AA02", "gvg", "-,-,-5,5,15", "open lower side"},
    {"04AC01", "gvg", "-,-,-120,-60,-30", "open lower side, under water"},
    {"16BB01", "gvg", "40,70,100,-,-", "open upper side"},
    {"43AA05", "gvg", "20,-,40,-,80", "b1 and b2 from opt (the details page example)"},
    {"16AB01", "gvg", "-5,-,15,-,45", "b1 and b2 from opt"},
    {"06AB03", "gvg", "-50,-30,-15,-5,-", "upper side with b2 only"},
    {"14AA02", "gvg", "-,60,90,-,-", "only b1: a1 and a2 empty, so no curve"},
    {"14AA01", "gvg", "-,-,-,-,-", "no curve"},
    {"09AA01", "glg", "10,20,30,60,90", "both sides closed"},
    {"16AA01", "glg", "25,45,60,-,-", "open upper side"},
    {"11BA01", "glg", "-,-,-,20,40", "open lower side, no opt"},
    {"09AA02", "glg", "-,0,10,30,50", "lower side with b1 only"},
    {"20AA01", "glg", "-,-,-,-,-", "no curve"},
    {"16AA01", "drstress", "-,-,0,5,15", "open lower side"},
    {"19AA02", "drstress", "-,-,0,10,40", "(-999,-999,10,40) days (the curve computation example)"},
    {"09AA01", "drstress", "0,0,0,0,0", "all four at 0 days"},
    {"11AA03", "drstress", "0,0,5,20,40", "starts at 0 days"},
    {"14AA02", "drstress", "20,40,55,70,95", "starts above 0 days"},
    {"10AB01", "drstress", "-,-,-,-,-", "no curve"},
};

TEST_F(SampleDatabase, HasEveryBreakpointShape)
{
    for (const CurveCase &c : kCurves) {
        const std::string p = c.prefix;
        const auto rows = db().query("SELECT " + p + "_a1," + p + "_b1," + p + "_opt," + p + "_b2," + p +
                                     "_a2 FROM qBasisgegevens WHERE [CodeDVN]='" + c.code + "'");
        // Fatal because rows[0] is read next. It also catches a code that occurs twice. A failure
        // here ends the test, whereas a wrong value below lets the remaining cases run.
        ASSERT_EQ(rows.size(), 1u) << c.code;
        std::string got;
        for (const Cell &v : rows[0]) {
            // A comma goes before every value but the first. The test on an empty string works
            // because the first value always adds something, at least its dash.
            if (!got.empty())
                got += ',';
            got += v.value_or("-");
        }
        EXPECT_EQ(got, c.expected) << c.code << " " << c.prefix << ": " << c.shape;
    }
}

struct ScalarCase
{
    // The three texts are the description shown on failure, the statement, and the expected
    // result. Several statements join counts with a slash, so that one comparison covers related
    // facts: "2/1" says that H4010A has two rows and is listed once.
    const char *what, *sql, *expected;
};

// One statement per shape; the expected text is the first column of its first row.
const ScalarCase kShapes[] = {
    {"at least 40 communities", "SELECT count(*) >= 40 FROM qBasisgegevens", "1"},
    {"flags kragge,drijftil,wisselvallig,zoutwater,zoetwater,buf,min of 10AB01: kragge and drijftil",
     "SELECT kragge||drijftil||wisselvallig||zoutwater||zoetwater||bepalingglgbuf||bepalingglgmin FROM qBasisgegevens "
     "WHERE CodeDVN='10AB01'", "1100000"},
    {"09AA02: kragge, peat-decomposition limit", "SELECT kragge||drijftil||bepalingglgmin FROM qBasisgegevens WHERE "
     "CodeDVN='09AA02'", "101"},
    {"08BB01: drijftil", "SELECT kragge||drijftil FROM qBasisgegevens WHERE CodeDVN='08BB01'", "01"},
    {"26AA01: zoutwater", "SELECT zoutwater||zoetwater FROM qBasisgegevens WHERE CodeDVN='26AA01'", "10"},
    {"26AA02: zoutwater and zoetwater", "SELECT zoutwater||zoetwater FROM qBasisgegevens WHERE CodeDVN='26AA02'", "11"},
    {"16AB03: zoetwater, wisselvallig", "SELECT zoetwater||wisselvallig FROM qBasisgegevens WHERE CodeDVN='16AB03'",
     "11"},
    {"39AA02: both GLG limits", "SELECT bepalingglgbuf||bepalingglgmin FROM qBasisgegevens WHERE CodeDVN='39AA02'",
     "11"},
    {"16AA01: groundwater-supply limit only", "SELECT bepalingglgbuf||bepalingglgmin FROM syntaxaDVN WHERE "
     "CodeDVN='16AA01'", "10"},
    {"16AA01 rated 2b in 2a Neutraal_a", "SELECT [2a Neutraal_a] FROM qBasisgegevens WHERE CodeDVN='16AA01'", "2b"},
    {"16AA01 rated 2a in 4a MatigZuur_a", "SELECT [4a MatigZuur_a] FROM qBasisgegevens WHERE CodeDVN='16AA01'", "2a"},
    {"16AA01 empty in 1   Basisch", "SELECT coalesce([1   Basisch], 'leeg') FROM qBasisgegevens WHERE CodeDVN='16AA01'",
     "leeg"},
    {"16AB05 rated 1a", "SELECT [3a ZwakZuur_a] FROM qBasisgegevens WHERE CodeDVN='16AB05'", "1a"},
    {"3.29 members rated 1, 2a, empty in licht voedselrijk (the target-type overview example)",
     "SELECT group_concat(coalesce([licht voedselrijk], '-'), ' ') FROM (SELECT [licht voedselrijk] FROM "
     "qBasisgegevens WHERE CodeDVN IN ('16AB01','16AB03','16AB05') ORDER BY CodeDVN)", "1 2a -"},
    {"16AA01 water origin with explanation", "SELECT [herkomst water] || '|' || (toelichting IS NOT NULL) FROM "
     "qBasisgegevens WHERE CodeDVN='16AA01'", "grondwater|1"},
    {"16AB05 water origin without explanation", "SELECT [herkomst water] || '|' || (toelichting IS NULL) FROM "
     "qBasisgegevens WHERE CodeDVN='16AB05'", "grondwater en oppervlaktewater|1"},
    {"trunk communities in syntaxaDVN but not in qBasisgegevens", "SELECT count(*) FROM syntaxaDVN WHERE CodeDVN NOT IN "
     "(SELECT CodeDVN FROM qBasisgegevens)", "2"},
    // target types
    {"2001: one-character code not listed", "SELECT count(*) || '/' || (SELECT count(*) FROM NDT_namen_2002 WHERE "
     "LEN(ndt) > 1 AND ndt = '3') FROM NDT_namen_2002 WHERE LEN(ndt) = 1", "1/0"},
    {"2001: sub-types listed", "SELECT group_concat(ndt, ' ') FROM (SELECT ndt FROM NDT_namen_2002 WHERE LEN(ndt) > 1 "
     "AND ndt GLOB '*[^0-9]' ORDER BY id)", "3.23a 3.32a 3.32b"},
    {"1995: one-character code and a sub-type", "SELECT group_concat(ndt, ' ') FROM (SELECT ndt FROM NDT_namen_1995 "
     "WHERE LEN(ndt) = 1 OR ndt GLOB '*[^0-9]' ORDER BY id)", "h hz-3.6a"},
    {"3.23: 09AA02 listed twice, weights 5 and 1", "SELECT group_concat(weegwaarde, ' ') FROM ndt_asso_2002_ WHERE "
     "ndt='3.23' AND CodeDVN='09AA02'", "5 1"},
    {"hz-3.4: 16AA01 listed twice", "SELECT count(*) FROM ndt_asso_1995_ WHERE ndt='hz-3.4' AND CodeDVN='16AA01'",
     "2"},
    {"3.24: three members, none in qBasisgegevens", "SELECT count(*) || '/' || sum(CodeDVN IN (SELECT CodeDVN FROM "
     "qBasisgegevens)) FROM ndt_asso_2002_ WHERE ndt='3.24'", "3/0"},
    {"rv-3.5 (1995) and N13.01: no member in qBasisgegevens", "SELECT (SELECT count(*) FROM ndt_asso_1995_ WHERE "
     "ndt='rv-3.5' AND CodeDVN IN (SELECT CodeDVN FROM qBasisgegevens)) + (SELECT count(*) FROM VegtypeDVNxBeheertype "
     "WHERE beheertypecode='N13.01' AND CodeDVN IN (SELECT CodeDVN FROM qBasisgegevens))", "0"},
    {"3.27: no members", "SELECT count(*) FROM ndt_asso_2002_ WHERE ndt='3.27'", "0"},
    {"3.32a: 19AA02 with weight 0", "SELECT weegwaarde FROM ndt_asso_2002_ WHERE ndt='3.32a' AND CodeDVN='19AA02'",
     "0"},
    {"3.70: nine members", "SELECT count(*) FROM ndt_asso_2002_ WHERE ndt='3.70'", "9"},
    {"habitat types with selectie true and false", "SELECT sum(selectie) > 0 AND sum(NOT selectie) > 0 FROM habitattype",
     "1"},
    {"H4010A: two rows, listed once", "SELECT count(*) || '/' || (SELECT count(*) FROM (SELECT DISTINCT HabitatCode, "
     "HabitatNaamKort FROM habitattype WHERE selectie=True) WHERE HabitatCode='H4010A') FROM habitattype WHERE "
     "HabitatCode='H4010A'", "2/1"},
    {"management types with selectie true and false", "SELECT sum(selectie) > 0 AND sum(NOT selectie) > 0 FROM "
     "beheertypen", "1"},
    // soils and reproduction functions
    {"at least 10 soil units", "SELECT count(*) >= 10 FROM Bodemtypen", "1"},
    {"soil names: lower case a-z first, one digit, one accented letter", "SELECT sum(substr(NaamBodemeenheidKorvelind, "
     "1, 1) GLOB '[a-z]') >= 8 AND sum(substr(NaamBodemeenheidKorvelind, 1, 1) GLOB '[0-9]') = 1 AND "
     "sum(substr(NaamBodemeenheidKorvelind, 1, 1) = 'é') = 1 FROM Bodemtypen", "1"},
    {"soil order: the digit first, the accented letter last", "SELECT group_concat(id, ' ') FROM (SELECT "
     "CodeBodemeenheidKorvelind AS id FROM Bodemtypen ORDER BY NaamBodemeenheidKorvelind) WHERE id IN ('V37','V100')",
     "V37 V100"},
    {"Zd21: groundwater-supply limit with b2 = 0", "SELECT GLGbuf_b2 || '/' || GLGbuf_a2 FROM Bodemtypen INNER JOIN "
     "GLGgrenzenBodem ON FuncBodGLG = NrFuncBodGLG WHERE CodeBodemeenheidKorvelind='Zd21'", "0/120"},
    {"zEZ21: no soil limits", "SELECT GLGbuf_b2 + GLGbuf_a2 + GLGmin_b2 + GLGmin_a2 FROM Bodemtypen INNER JOIN "
     "GLGgrenzenBodem ON FuncBodGLG = NrFuncBodGLG WHERE CodeBodemeenheidKorvelind='zEZ21'", "0"},
    {"function 8 has no m for Vlissingen", "SELECT coalesce([Vlissingen m], 'leeg') || '/' || [Vlissingen b] FROM "
     "reprofuncties_droogtestress WHERE reprofuncties=8", "leeg/0.050"},
    {"coefficients are text with a decimal point", "SELECT typeof([Eelde b]) || ' ' || [Eelde b] FROM "
     "reprofuncties_droogtestress WHERE reprofuncties=1", "text 0.035"},
    {"pZg23 (function 4) reaches 25 days at Eelde, Mn25A (10) 5 days", "SELECT group_concat([Eelde c], ' ') FROM "
     "(SELECT [Eelde c] FROM reprofuncties_droogtestress WHERE reprofuncties IN (4, 10) ORDER BY reprofuncties)",
     "25 5"},
    // groundwater characteristics
    {"GwRanges: listed, NULL description, 9999", "SELECT sum(NOT omschrijving IS NULL AND NOT ghgp10=9999) || '/' || "
     "sum(omschrijving IS NULL) || '/' || sum(ghgp10=9999) FROM GwRangesBodemeenheden", "10/1/1"},
    {"GwRanges: hVz without and Mn25A with an unknown seepage code", "SELECT group_concat(coalesce(B.omschrijving, "
     "'leeg'), ' ') FROM GwRangesBodemeenheden AS A LEFT JOIN kwelcode AS B ON A.kwel=B.nummer WHERE A.bodem3 IN "
     "('hVz','Mn25A')", "leeg leeg"},
    {"GwRanges: list order by nummer", "SELECT group_concat(bodem3, ' ') FROM (SELECT bodem3 FROM GwRangesBodemeenheden "
     "WHERE NOT omschrijving IS NULL AND NOT ghgp10=9999 ORDER BY nummer LIMIT 3)", "pZg23 vWp Hn21"},
    // regimes
    {"regimes: soil groups 1 to 5", "SELECT group_concat(bodemtype, '') FROM (SELECT DISTINCT bodemtype FROM "
     "qRegimeCurves ORDER BY 1)", "12345"},
    {"regimes: 11AA02 prefix finds the sub-association 11AA02b", "SELECT count(DISTINCT MeetpuntCodeZLT) FROM "
     "qRegimeCurves WHERE VegCodeDVN LIKE '11AA02%'", "2"},
    {"regimes: 16AA01 has three points of 365 days", "SELECT count(DISTINCT MeetpuntCodeZLT) || '/' || count(*) FROM "
     "qRegimeCurves WHERE VegCodeDVN LIKE '16AA01%'", "3/1095"},
    {"regimes: several communities", "SELECT count(DISTINCT VegCodeDVN) >= 6 FROM qRegimeCurves", "1"},
    {"regimes: 11BA01 has none", "SELECT count(*) FROM qRegimeCurves WHERE VegCodeDVN LIKE '11BA01%'", "0"},
    // moisture classification
    {"moisture row for every community", "SELECT count(*) FROM qBasisgegevens AS B WHERE NOT EXISTS (SELECT 1 FROM "
     "qVochtIndelingKorvelindNieuw AS V WHERE V.CodeDVN = B.CodeDVN)", "0"},
    {"moisture status 1, 2 and 3", "SELECT group_concat(s, '') FROM (SELECT DISTINCT [VochtklasseKorvelind3.status] AS s "
     "FROM qVochtIndelingKorvelindNieuw WHERE s IS NOT NULL ORDER BY 1)", "123"},
    {"moisture marks 1 and 2 in the NOV columns", "SELECT count(DISTINCT [Vochtklasse_(NOV-rapport).3a MatigNat_a]) "
     "FROM qVochtIndelingKorvelindNieuw", "2"},
};

TEST_F(SampleDatabase, HasTheSampleShapes)
{
    // Conditions come back as "1" or "0", and flags joined with || as a row of digits: "1100000"
    // has the first two of seven set. A single NULL in such a chain makes the whole result NULL,
    // which scalar() shows as "NULL", so an empty flag is noticed as well.
    for (const ScalarCase &c : kShapes)
        EXPECT_EQ(db().scalar(c.sql), c.expected) << c.what;
}

TEST_F(SampleDatabase, EveryFactorHasOptimalSuboptimalAndEmptyCells)
{
    // Five factors only: the sixth row of kParameterKolommen holds the water origin and its
    // explanation, which are free text and not marks.
    for (std::size_t f = 0; f < 5; ++f) {
        // Summed over all columns of a factor, so a single column may lack one of the three kinds
        // as long as the factor as a whole has them.
        int two = 0, one = 0, empty = 0;
        for (const std::string &c : kParameterKolommen[f]) {
            // Counts the exact mark '2'; the variants '2a' and '2b' do not count. The conversion
            // relies on count(*) delivering a number. If the statement failed, the text "<no row>"
            // would make std::stoi throw and end the test.
            two += std::stoi(db().scalar("SELECT count(*) FROM qBasisgegevens WHERE [" + c + "] = '2'"));
            one += std::stoi(db().scalar("SELECT count(*) FROM qBasisgegevens WHERE [" + c + "] = '1'"));
            empty += std::stoi(db().scalar("SELECT count(*) FROM qBasisgegevens WHERE [" + c + "] IS NULL"));
        }
        EXPECT_GT(two, 0) << "factor " << f;
        EXPECT_GT(one, 0) << "factor " << f;
        EXPECT_GT(empty, 0) << "factor " << f;
    }
    // Every mark is one the target-type rating rule reads.
    std::string all = "SELECT count(*) FROM (";
    bool first = true;
    // Stacks the 37 rating columns into a single column m, so that one count covers them all. The
    // first SELECT gets no UNION ALL before it, which is what the flag is for.
    for (std::size_t f = 0; f < 5; ++f)
        for (const std::string &c : kParameterKolommen[f]) {
            all += (first ? "" : " UNION ALL ") + std::string("SELECT [") + c + "] AS m FROM qBasisgegevens";
            first = false;
        }
    // The closing bracket and the filter complete the statement begun above. Empty cells are
    // permitted, and any other text outside the five marks is counted, so the expected count is 0.
    EXPECT_EQ(db().scalar(all + ") WHERE m IS NOT NULL AND m NOT IN ('1', '2', '2a', '2b', '1a')"), "0");
}

// ---------------------------------------------------------------------------
// The generator
// ---------------------------------------------------------------------------

int runGenerator(const std::string &out, const QStringList &extra = {})
{
    // Small sizes keep the runs short. The tests below expect exactly these numbers: 120
    // communities, 12 types, 3 to 8 members, 2000 regime rows and 12 soils, so a change here must
    // be carried through to them.
    QStringList args{"--out", QString::fromStdString(out), "--communities", "120", "--types", "12",
                     "--min-members", "3", "--max-members", "8", "--regime-rows", "2000", "--regime-points", "4",
                     "--soils", "12"};
    // Added at the end, so an option may occur twice. The test with --min-members 9 expects a
    // refusal although 3 stands earlier in the list, and so relies on the later value counting.
    args += extra;
    // Waits for the generator to finish and returns its exit code. Qt gives a negative number if
    // the process cannot be started or crashes, so 0 means that it ran and reported success.
    return QProcess::execute(QString::fromStdString(kGenerator), args);
}

// All rows of all tables, for comparing two outputs.
std::string dump(const Database &db)
{
    std::string text;
    // The password table is left out because its hash contains a random salt and differs even for
    // equal passwords. Views are left out because their content follows from the tables. Sorting
    // by name fixes the order of the tables.
    for (const Row &t : db.query("SELECT name FROM sqlite_master WHERE type='table' AND name NOT IN "
                                 "('beveiliging') AND name NOT LIKE 'sqlite_%' ORDER BY name")) {
        text += *t[0] + "\n";
        // The rows are not sorted, so two dumps are equal only if the rows also come back in the
        // same order. The marker for NULL and the bar after each cell keep NULL, empty text and
        // neighbouring values apart.
        for (const Row &r : db.query("SELECT * FROM [" + *t[0] + "]"))
            for (const Cell &c : r)
                text += c.value_or("<null>") + "|";
    }
    return text;
}

TEST(SyntheticDatabase, HasTheSameSchemaAndTheRequestedSize)
{
    // The directory is removed when this object is destroyed. The database is declared later and
    // is therefore closed before that.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath("synth.sqlite").toStdString();
    // Has to succeed before the file is opened, because Database opens read-only and does not
    // create one.
    ASSERT_EQ(runGenerator(file), 0) << kGenerator;
    Database db(file);
    ASSERT_TRUE(db.ok());
    checkSchema(db);
    const std::string code = db.scalar("SELECT CodeDVN FROM qBasisgegevens LIMIT 1");
    // Two existing codes, already quoted, as partStatements expects for its list.
    const std::string list = "'" + code + "','" + db.scalar("SELECT max(CodeDVN) FROM qBasisgegevens") + "'";
    // Cut to six characters so that a code with a sub-association letter becomes the prefix the
    // LIKE conditions search by.
    const std::string regimeCode = db.scalar("SELECT substr(min(VegCodeDVN), 1, 6) FROM qRegimeCurves");
    std::vector<std::string> statements = partStatements(
        code, list, db.scalar("SELECT ndt FROM NDT_namen_2002 WHERE id = 10"),
        db.scalar("SELECT ndt FROM NDT_namen_1995 WHERE id = 10"), db.scalar("SELECT min(habitatcode) FROM "
                                                                            "VegtypenDVNxHabtype"),
        db.scalar("SELECT min(beheertypecode) FROM VegtypeDVNxBeheertype"),
        db.scalar("SELECT min(bodem3) FROM GwRangesBodemeenheden"));
    // Statements that select by one code may find no rows for a synthetic code; run them for errors only.
    for (const std::string &sql : statements) {
        // Unlike checkStatements this loop does not look at the rows. It still shows that each
        // statement compiles and runs to its end against the generated schema.
        std::string error;
        db.query(sql, &error);
        EXPECT_TRUE(error.empty()) << error << "\n  in: " << sql;
    }
    EXPECT_NE(db.scalar("SELECT count(*) FROM qRegimeCurves WHERE VegCodeDVN LIKE '" + regimeCode + "%'"), "0");

    // All 120 communities are in syntaxaDVN and in the moisture view. Two of them, 120 / 50
    // rounded down, are trunk communities without a row in qBasisgegevens, which leaves 118.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM syntaxaDVN"), "120");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qBasisgegevens"), "118"); // every 50th is a trunk community
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qVochtIndelingKorvelindNieuw"), "120");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM NDT_namen_2002 WHERE LEN(ndt) > 1"), "12");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM NDT_namen_1995 WHERE LEN(ndt) > 1"), "12");
    EXPECT_EQ(db.scalar("SELECT count(DISTINCT HabitatCode) FROM habitattype"), "12");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM beheertypen"), "12");
    // Counts the members of each type and compares the smallest and largest count with the limits
    // given to the generator. Types without any member form no group and are not seen here.
    EXPECT_EQ(db.scalar("SELECT min(n) >= 3 AND max(n) <= 8 FROM (SELECT count(*) AS n FROM ndt_asso_2002_ GROUP BY "
                        "ndt)"), "1");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qRegimeCurves"), "2000");
    // 2000 rows at no more than 365 for each point need 6 points: 5 x 365 = 1825 is too few and 6
    // x 365 = 2190 is enough. The 4 given as --regime-points is therefore exceeded.
    EXPECT_EQ(db.scalar("SELECT count(DISTINCT MeetpuntCodeZLT) FROM qRegimeCurves"), "6"); // 365 days at most
    EXPECT_EQ(db.scalar("SELECT min(bodemtype) >= 1 AND max(bodemtype) <= 5 AND max(dag) <= 365 FROM qRegimeCurves"),
              "1");
    // Counting the join shows more than counting soils: a soil without a limits row would lower
    // the number, and a duplicate limits row would raise it.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Bodemtypen INNER JOIN GLGgrenzenBodem ON FuncBodGLG = NrFuncBodGLG"),
              "12");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM reprofuncties_droogtestress WHERE [Eelde b] IS NOT NULL"), "12");
    EXPECT_NE(db.scalar("SELECT waarde FROM metagegevens WHERE sleutel='inhoud'").find("Synthetische"),
              std::string::npos);
    // No password was given to runGenerator, so this is the generator's default. The next test
    // shows that --password replaces it.
    EXPECT_TRUE(verifyPassword(db, "veldmuren"));
}

TEST(SyntheticDatabase, IsDeterministicAndTakesThePassword)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string a = dir.filePath("a.sqlite").toStdString();
    const std::string b = dir.filePath("b.sqlite").toStdString();
    const std::string c = dir.filePath("c.sqlite").toStdString();
    // The first two runs differ only in password and the third only in seed, so each comparison
    // below depends on one option.
    ASSERT_EQ(runGenerator(a), 0);
    ASSERT_EQ(runGenerator(b, {"--password", "andermuur"}), 0);
    ASSERT_EQ(runGenerator(c, {"--seed", "7"}), 0);
    Database da(a), dbb(b), dc(c);
    // Equal although the passwords differ, because dump leaves out the password table. This shows
    // that the password has no influence on the generated data.
    EXPECT_EQ(dump(da), dump(dbb));
    // Guards the comparison above: if the seed were ignored, or if dump returned nothing, equal
    // texts would prove little.
    EXPECT_NE(dump(da), dump(dc));
    EXPECT_TRUE(verifyPassword(dbb, "andermuur"));
    // The default must stop working once another password is given.
    EXPECT_FALSE(verifyPassword(dbb, "veldmuren"));
    EXPECT_TRUE(hasCheapHash(dbb));
}

TEST(SyntheticDatabase, RefusesBadArguments)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("x.sqlite").toStdString();
    // The file name is valid and the other arguments are the usual ones, so the conflict between
    // the two limits is the only reason for a refusal.
    EXPECT_NE(runGenerator(file, {"--min-members", "9"}), 0); // larger than --max-members 8
    EXPECT_NE(QProcess::execute(QString::fromStdString(kGenerator), {"--communities", "tien"}), 0);
    // The data directory lies inside the new temporary directory and is never created, so it is
    // certain not to exist. These two runs bypass runGenerator, because its fixed arguments would
    // add options the cases do not need.
    EXPECT_NE(QProcess::execute(QString::fromStdString(kGenerator),
                                {"--out", dir.filePath("y.sqlite"), "--data-dir", dir.filePath("nergens")}),
              0);
}

} // namespace
