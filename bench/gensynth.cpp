// Synthetic requirements database for benchmarks and scale tests.
//
//   korvelind-gensynth [--out FILE] [--data-dir DIR] [--password PW] [--seed N]
//                      [--communities N] [--types N] [--min-members N] [--max-members N]
//                      [--regime-rows N] [--regime-points N] [--soils N]
//                      [--big-type N[,N...]] [--own-out FILE] [--own-types N] [--own-data-dir DIR]
//
// Runs 10_schema.sql, 20_views.sql and 30_metadata.sql of the source tree's
// data/requirements folder (or --data-dir), so the schema is exactly that of
// the built database, then fills every table with synthetic rows, in one
// transaction with prepared statements. The content depends on the arguments
// and the seed only (the password hash is salted, so that table differs).
// Like korvelind-mkdb it stores a salted Argon2id hash of the password in the
// table beveiliging (default password "veldmuren").
//
// --types N gives each of the four predefined lists (2001, 1995, habitat
// types, management types) N types, each with min..max members. Regime
// curves have at most 365 days per measuring point: when --regime-rows needs
// more, more points are made than --regime-points asks for.
//
// --big-type N adds to each predefined list one more type, with N different
// members that all have a row in qBasisgegevens and a weight of 1 to 10 (codes
// 9.150, hz-9.150, HG150 and NG.150 for N = 150; the list shows it last).
// Several sizes separated by commas add one such type of each size, in that
// order.
// --own-out FILE also writes an own-data store (schema of data/own, or
// --own-data-dir) with --own-types own types of min..max members, its
// syntaxaDVN copied from the new database, and with --big-type one own type of
// N members. Without these options the output is what it always was: they draw
// from a random sequence of their own.
#include "common/PasswordHash.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifndef KORVELIND_DATA_DIR
// The default is a relative path, so without --data-dir it is looked up from the working
// directory; the build can define an absolute one instead.
#define KORVELIND_DATA_DIR "data/requirements"
#endif
#ifndef KORVELIND_OWN_DATA_DIR
#define KORVELIND_OWN_DATA_DIR "data/own"
#endif

namespace {

// ParseOptions fills and checks these values once, and the writers then get them as const. The
// checks there are what the writers rely on, so a new field with a limited range needs its check
// in the same place.
struct Options
{
    std::string out = "VereistenKorvelind3-synth.sqlite";
    std::string dataDir = KORVELIND_DATA_DIR;
    std::string password = "veldmuren";
    // Starts the main sequence directly. The sequences for the large types and for the own-data
    // store start from this value XORed with a constant, so one seed fixes all three while they
    // stay independent of each other.
    std::uint64_t seed = 20260101;
    long communities = 2000;
    long types = 1000;
    long minMembers = 20;
    long maxMembers = 60;
    // Zero is allowed and leaves the regime tables without generated rows, because main then skips
    // WriteRegimes.
    long regimeRows = 500000;
    long regimePoints = 100;
    long soils = 40;
    std::vector<long> bigTypes; // sizes of the large types, one type of each
    // An empty path means that no own-data store is written, and ownTypes and ownDataDir then have
    // no effect.
    std::string ownOut;
    long ownTypes = 100;
    std::string ownDataDir = KORVELIND_OWN_DATA_DIR;
};

// std::exit does not unwind the stack, so destructors of local objects such as Db do not run. A
// failed run can leave its temporary file behind; the next run removes it before it starts.
[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "korvelind-gensynth: %s\n", message.c_str());
    std::exit(1);
}

// splitmix64: the same sequence on every platform and standard library.
class Random
{
public:
    explicit Random(std::uint64_t seed) : FState(seed) {}
    std::uint64_t next()
    {
        // The state moves on by a fixed step and the lines below only mix a copy of it. Every draw
        // therefore advances the sequence by exactly one, and adding or dropping a single draw
        // anywhere shifts all values generated after it.
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    long range(long lo, long hi) { return lo + long(next() % std::uint64_t(hi - lo + 1)); }
    // range(0, 99) gives 100 equally wide cases, so chance(3) is true for 0, 1 and 2. It takes one
    // draw even when percent is 0.
    bool chance(int percent) { return range(0, 99) < percent; }
    // The shift keeps the top 53 bits, which a double holds exactly; divided by 2^53 they give a
    // fraction from 0 up to but not including 1, which is then scaled to lo and hi.
    double real(double lo, double hi) { return lo + (hi - lo) * double(next() >> 11) / double(1ull << 53); }

private:
    std::uint64_t FState;
};

// Owns one SQLite connection. Errors end the program through fail, so callers need no result
// checks after the constructor or exec.
class Db
{
public:
    explicit Db(const std::string &file)
    {
        // This opens an existing file as well as creating a new one. Callers remove the file
        // first, so that the schema scripts meet an empty database.
        if (sqlite3_open(file.c_str(), &FDb) != SQLITE_OK)
            fail("cannot create " + file);
    }
    // sqlite3_close refuses to close while prepared statements are still open, so each Insert on
    // this connection must be destroyed first. Declaring the Insert objects after the Db, or in
    // functions called with it, ensures that.
    ~Db() { sqlite3_close(FDb); }
    // Runs all statements in sql one after another and stops at the first error. what is put in
    // front of the error message, which is how a failing schema script is named.
    void exec(const std::string &sql, const std::string &what = {})
    {
        char *msg = nullptr;
        if (sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
            // The message is copied before it is freed, because SQLite allocated it and fail does
            // not return to release it afterwards.
            std::string error = msg ? msg : "unknown error";
            sqlite3_free(msg);
            fail((what.empty() ? std::string() : what + ": ") + error);
        }
    }
    sqlite3 *handle() const { return FDb; }

private:
    sqlite3 *FDb = nullptr;
};

// A value to bind: NULL, integer, real or text.
struct Value
{
    // kind decides which of i, d and s counts; the other two keep their defaults and are ignored
    // when Insert binds the value.
    enum Kind { Null, Int, Real, Text } kind = Null;
    long long i = 0;
    double d = 0;
    std::string s;
    static Value null() { return {}; }
    static Value of(long long v) { Value x; x.kind = Int; x.i = v; return x; }
    static Value real(double v) { Value x; x.kind = Real; x.d = v; return x; }
    static Value text(std::string v) { Value x; x.kind = Text; x.s = std::move(v); return x; }
    // Lets curve return open sides: a breakpoint without a value becomes NULL in the table.
    static Value opt(std::optional<long> v) { return v ? of(*v) : null(); }
};

// A statement prepared once and run for many rows. The Db must outlive it, since it keeps a
// reference for error messages and its statement belongs to that connection. WriteOwnStore also
// uses it for ATTACH, as any statement that returns no rows works.
class Insert
{
public:
    Insert(Db &db, const std::string &sql) : FDb(db)
    {
        // Preparing resolves the table and its columns, so the schema must already be in place
        // when an Insert is constructed. A wrong number of placeholders for the table also ends
        // the program here, before any row is written.
        if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &FStmt, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(db.handle()) + std::string(" in ") + sql);
    }
    ~Insert() { sqlite3_finalize(FStmt); }
    void run(const std::vector<Value> &values)
    {
        // A statement that has been stepped must be reset before new values can be bound. Reset
        // keeps the old bindings, so each call should pass a value for every placeholder, with
        // Value::null() for the empty ones.
        sqlite3_reset(FStmt);
        // SQLite numbers parameters from 1 and the vector counts from 0, hence k + 1 in each bind.
        for (int k = 0; k < int(values.size()); ++k) {
            const Value &v = values[k];
            switch (v.kind) {
            case Value::Null: sqlite3_bind_null(FStmt, k + 1); break;
            case Value::Int: sqlite3_bind_int64(FStmt, k + 1, v.i); break;
            case Value::Real: sqlite3_bind_double(FStmt, k + 1, v.d); break;
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the bound value does
            // not depend on the lifetime of the caller's temporary vector.
            case Value::Text: sqlite3_bind_text(FStmt, k + 1, v.s.c_str(), -1, SQLITE_TRANSIENT); break;
            }
        }
        if (sqlite3_step(FStmt) != SQLITE_DONE)
            fail(sqlite3_errmsg(FDb.handle()));
    }

private:
    Db &FDb;
    sqlite3_stmt *FStmt = nullptr;
};

// Reads in binary mode, so the bytes reach SQLite unchanged. An empty file gives an empty string;
// only a file that cannot be opened is an error here.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// placeholders(3) gives "?,?,?" and placeholders(0) an empty string. The count must equal the
// number of columns when the INSERT names none.
std::string placeholders(int n)
{
    std::string s;
    for (int k = 0; k < n; ++k)
        s += k ? ",?" : "?";
    return s;
}

struct Column
{
    std::string name, type;
};

// Returns the columns in table order, which is the order in which an INSERT without a column list
// expects its values.
std::vector<Column> columnsOf(Db &db, const std::string &table)
{
    std::vector<Column> columns;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT name, type FROM pragma_table_info(?)", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        columns.push_back({reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                           reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1))});
    sqlite3_finalize(stmt);
    // A table that does not exist gives no rows rather than an SQL error, so the empty result is
    // what reveals a wrong name.
    if (columns.empty())
        fail("table " + table + " not found in the schema");
    return columns;
}

// Class names per factor, each row ended by nullptr. Only their number is used here: countOf gives
// 9, 7, 6 and 5 for the first four rows and 0 for the last. These counts must agree with the class
// columns of VereistenKwalitatief.
const char *const kClassFactors[5][10] = {
    {"1   Basisch", "2a Neutraal_a", "2b Neutraal_b", "3a ZwakZuur_a", "3b ZwakZuur_b", "4a MatigZuur_a",
     "4b MatigZuur_b", "5a Zuur_a", "5b Zuur_b", nullptr},
    {"zeer voedselarm", "matig voedselarm", "licht voedselrijk", "Matig voedselrijk a", "Matig voedselrijk b",
     "zeer voedselrijk", "uiterst voedselrijk", nullptr},
    {"zeer zoet", "zoet", "zwak brak", "licht brak", "matig brak", "zout", nullptr},
    {"dagelijks langdurig", "dagelijks kort", "regelmatig", "incidenteel", "nooit", nullptr},
    {nullptr}};

int countOf(const char *const *row)
{
    int n = 0;
    // The bound is tested before row[n] is read, so a row that fills all ten places without a
    // closing nullptr would also end correctly.
    while (n < 10 && row[n])
        ++n;
    return n;
}

// Class marks of one factor: an optimal band with suboptimal edges.
std::vector<Value> classMarks(Random &rnd, int n)
{
    // All marks start as NULL and the loop sets only the band and its edges. With n = 9, centre 4
    // and width 1, positions 3 to 5 become optimal, 2 and 6 suboptimal and the rest stay NULL. A
    // centre near an end simply loses the part that falls outside. n must be at least 1.
    std::vector<Value> marks(n);
    const int centre = int(rnd.range(0, n - 1));
    const int width = int(rnd.range(0, 2));
    for (int k = 0; k < n; ++k) {
        const int d = std::abs(k - centre);
        if (d <= width) {
            // One case in twenty gives "2a", one gives "2b" and the other eighteen give "2".
            const long r = rnd.range(0, 19);
            marks[k] = Value::text(r == 0 ? "2a" : r == 1 ? "2b" : "2");
        } else if (d == width + 1) {
            marks[k] = Value::text(rnd.chance(5) ? "1a" : "1");
        }
    }
    return marks;
}

// Breakpoints (a1, b1, opt, b2, a2) of one requirement curve in one of the
// shapes the program distinguishes.
std::vector<Value> curve(Random &rnd, long optLo, long optHi, bool days)
{
    using O = std::optional<long>;
    // The steps down and up are at least 5, so a1 < b1 < opt < b2 < a2 at first. With opt 40 and
    // lower steps of 10 and 20, b1 is 30 and a1 is 10.
    long opt = rnd.range(optLo, optHi);
    long b1 = opt - rnd.range(5, 25), a1 = b1 - rnd.range(5, 30);
    long b2 = opt + rnd.range(5, 25), a2 = b2 + rnd.range(5, 30);
    // Days cannot be negative, so the lower side is cut off at 0. With opt 12 and a step of 20, b1
    // would be -8 and becomes 0, and a1 follows it to 0.
    if (days) {
        b1 = std::max(0L, b1);
        a1 = std::max(0L, std::min(a1, b1));
    }
    O A1 = a1, B1 = b1, OPT = opt, B2 = b2, A2 = a2;
    // Drawn for both kinds of curve and after all breakpoints, so each curve takes six draws
    // whatever its shape. For days, one case in twenty is all zeros, one has a lower side at 0,
    // thirteen are open below and five stay closed.
    const long shape = rnd.range(0, 19);
    if (days) {
        if (shape == 0)
            return {Value::of(0), Value::of(0), Value::of(0), Value::of(0), Value::of(0)};
        if (shape == 1)
            A1 = B1 = 0;
        else if (shape < 15)
            A1 = B1 = std::nullopt; // drought stress: mostly open below
    } else {
        // Shapes 0 to 7 each leave out some breakpoints; 8 to 19, twelve cases in twenty, keep all
        // five.
        switch (shape) {
        case 0: A1 = B1 = OPT = B2 = A2 = std::nullopt; break; // no curve
        case 1: case 2: A1 = B1 = std::nullopt; break;          // open lower side
        case 3: case 4: B2 = A2 = std::nullopt; break;          // open upper side
        case 5: B1 = B2 = std::nullopt; break;                  // opt gives b1 and b2
        case 6: A1 = std::nullopt; break;                       // lower side with b1 only
        case 7: A2 = std::nullopt; break;                       // upper side with b2 only
        default: break;                                         // closed
        }
    }
    return {Value::opt(A1), Value::opt(B1), Value::opt(OPT), Value::opt(B2), Value::opt(A2)};
}

// Gives every index below 68112 its own code by counting the first number fastest, then the two
// letters, then the last number. Index 0 is "01AA01", 43 is "01BA01", 172 is "01AB01", 687 is
// "43DD01" and 688 is "01AA02".
std::string code(long i)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld%c%c%02ld", 1 + i % 43, char('A' + (i / 43) % 4), char('A' + (i / 172) % 4),
                  1 + i / 688);
    return buf;
}

// WriteCommunities combines two of these sixteen syllables, indexed with i % 16 and (i / 16) % 16;
// adding or removing one means changing those divisors. The pairs repeat after 256 communities, so
// the number at the end of the name keeps it unique.
const char *const kSyllables[] = {"Cari", "Moli", "Eri", "Callu", "Sphag", "Jun", "Agro", "Festu", "Quer",
                                  "Alni", "Betu", "Fraxi", "Nardi", "Genis", "Salic", "Typho"};

// Writes one row per code into a table whose layout is known only from the schema. Each column
// gets its value by name or by declared type, so a column added to such a table is filled without
// a change here.
void fillGeneric(Db &db, Random &rnd, const std::string &table, const std::vector<std::string> &codes)
{
    const std::vector<Column> columns = columnsOf(db, table);
    Insert ins(db, "INSERT INTO [" + table + "] VALUES (" + placeholders(int(columns.size())) + ")");
    // rfind with position 0 can match only at the start, so this tests for the prefix. In these
    // tables the remaining text columns get class marks; in the others they get numbers written as
    // text.
    const bool marks = table.rfind("Vochtklasse", 0) == 0;
    for (const std::string &c : codes) {
        std::vector<Value> row;
        for (const Column &col : columns) {
            // The code columns are tested by name before any type is looked at, since the value
            // must be the key of the community and not a random one. The last branch catches every
            // column that none of the tests above it claims.
            if (col.name == "CodeDVN")
                row.push_back(Value::text(c));
            else if (col.name == "CodeSBB")
                row.push_back(Value::text("SBB" + c));
            else if (col.type == "BOOLEAN")
                row.push_back(Value::of(rnd.chance(10) ? 1 : 0));
            else if (col.type == "INTEGER")
                row.push_back(rnd.chance(10) ? Value::null() : Value::of(rnd.range(-50, 200)));
            else if (col.type == "REAL")
                row.push_back(rnd.chance(10) ? Value::null() : Value::real(rnd.range(-500, 2000) / 10.0));
            else if (col.name == "Commentaar_gvg_glg" || col.name == "vocht")
                row.push_back(Value::text("Synthetische toelichting bij " + c + "."));
            else if (marks)
                row.push_back(rnd.chance(60) ? Value::null() : Value::text(rnd.chance(50) ? "1" : "2"));
            else
                row.push_back(Value::text(std::to_string(rnd.range(-50, 200))));
        }
        ins.run(row);
    }
}

void usage()
{
    std::puts("korvelind-gensynth [--out FILE] [--data-dir DIR] [--password PW] [--seed N]\n"
              "                   [--communities N] [--types N] [--min-members N] [--max-members N]\n"
              "                   [--regime-rows N] [--regime-points N] [--soils N]\n"
              "                   [--big-type N[,N...]] [--own-out FILE] [--own-types N] [--own-data-dir DIR]");
}

// Accepts whole numbers from 0 up. Anything left after the digits, as in "12x", or a negative
// value ends the program with the name of the flag.
long number(const char *text, const char *flag)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0)
        fail(std::string("not a number for ") + flag + ": " + text);
    return v;
}

// The arguments, checked.
Options ParseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the flag and moves i, captured by reference, onto it. The
        // loop's own ++i then steps to the next flag, so a value is never read as a flag itself.
        // It must be called once per flag.
        auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                fail(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--out") options.out = value();
        else if (arg == "--data-dir") options.dataDir = value();
        else if (arg == "--password") options.password = value();
        else if (arg == "--seed") options.seed = std::uint64_t(number(value(), "--seed"));
        else if (arg == "--communities") options.communities = number(value(), "--communities");
        else if (arg == "--types") options.types = number(value(), "--types");
        else if (arg == "--min-members") options.minMembers = number(value(), "--min-members");
        else if (arg == "--max-members") options.maxMembers = number(value(), "--max-members");
        else if (arg == "--regime-rows") options.regimeRows = number(value(), "--regime-rows");
        else if (arg == "--regime-points") options.regimePoints = number(value(), "--regime-points");
        else if (arg == "--soils") options.soils = number(value(), "--soils");
        else if (arg == "--big-type") {
            // One size, or several separated by commas.
            std::stringstream sizes(value());
            // Sizes are appended, so repeating --big-type adds to the earlier ones. An empty
            // piece, as in "10,,20", reads as 0 and is refused by the check on sizes below.
            for (std::string size; std::getline(sizes, size, ',');)
                options.bigTypes.push_back(number(size.c_str(), "--big-type"));
        }
        else if (arg == "--own-out") options.ownOut = value();
        else if (arg == "--own-types") options.ownTypes = number(value(), "--own-types");
        else if (arg == "--own-data-dir") options.ownDataDir = value();
        else if (arg == "--help" || arg == "-h") { usage(); std::exit(0); }
        else fail("unknown argument " + arg);
    }
    // The checks wait until all arguments are read, because some compare two options that may come
    // in either order. This limit is 43 * 4 * 4 * 99: beyond it the last number of code() would
    // need three digits.
    if (options.communities < 1 || options.communities > 43L * 4 * 4 * 99)
        fail("--communities must be 1 to 68112");
    // Equal values are allowed and give every type the same number of members. A larger minimum
    // would make Random::range work with an empty interval.
    if (options.minMembers > options.maxMembers)
        fail("--min-members is larger than --max-members");
    if (options.soils < 1)
        fail("--soils must be at least 1");
    // One community in fifty is left out of qBasisgegevens, so with 2000 communities 1960 remain.
    // DistinctMembers draws without putting back and can supply no more than that.
    for (const long n : options.bigTypes)
        if (n < 1 || n > options.communities - options.communities / 50)
        fail("--big-type asks for more members than there are communities in qBasisgegevens");
    return options;
}

// What the database holds and how it was made.
void WriteMetadata(Db &db, const Options &options)
{
    Insert meta(db, "INSERT OR REPLACE INTO metagegevens (sleutel, waarde) VALUES (?, ?)");
    meta.run({Value::text("inhoud"),
              Value::text("Synthetische gegevens voor benchmarks en schaaltests van Korvelind 3, "
                          "gemaakt door korvelind-gensynth: geen metingen en geen vastgestelde vereisten.")});
    std::ostringstream args;
    args << "communities=" << options.communities << " types=" << options.types << " members=" << options.minMembers
         << ".." << options.maxMembers << " regime-rows=" << options.regimeRows
         << " regime-points=" << options.regimePoints << " soils=" << options.soils << " seed=" << options.seed;
    // The first size gets the label and the later ones a comma, as in " big-type=150,500". Without
    // large types nothing is added, so the stored text stays the same as for a run that does not
    // know the option.
    for (std::size_t i = 0; i < options.bigTypes.size(); ++i)
        args << (i ? "," : " big-type=") << options.bigTypes[i];
    if (!options.ownOut.empty())
        args << " own-types=" << options.ownTypes;
    meta.run({Value::text("generator"), Value::text(args.str())});
}

// Plant communities with their requirements: every 50th is a trunk community
// outside qBasisgegevens. codes gets every code, selected those of
// qBasisgegevens.
void WriteCommunities(Db &db, Random &rnd, const Options &options, std::vector<std::string> &codes,
                      std::vector<std::string> &selected)
{
    // The INSERT names no columns, so the values in syn.run below must follow the column order of
    // syntaxaDVN.
    Insert syn(db, "INSERT INTO syntaxaDVN VALUES (" + placeholders(11) + ")");
    // The number of placeholders comes from the schema, but the row is built by hand: the code, 27
    // class marks, origin, remark and three flags, 33 values together. A column added to the table
    // needs a value in the matching place below.
    const std::vector<Column> kwal = columnsOf(db, "VereistenKwalitatief");
    Insert req(db, "INSERT INTO VereistenKwalitatief VALUES (" + placeholders(int(kwal.size())) + ")");
    Insert vk3(db, "INSERT INTO VochtklasseKorvelind3 VALUES (" + placeholders(16) + ")");
    Insert vg3(db, "INSERT INTO VochtgrenzenKorvelind3 VALUES (" + placeholders(16) + ")");
    const char *const origins[] = {"regenwater", "grondwater", "oppervlaktewater", "grondwater en regenwater"};
    for (long i = 0; i < options.communities; ++i) {
        const std::string c = code(i);
        codes.push_back(c);
        // Indexes 49, 99, 149 and so on are the trunk communities. Index 0 is never one, so
        // selected holds at least one code even with a single community.
        const bool inBasis = i % 50 != 49;
        if (inBasis)
            selected.push_back(c);
        const std::string wet = std::string(kSyllables[i % 16]) + "o-" + kSyllables[(i / 16) % 16] +
                                "etum synth. " + std::to_string(i + 1);
        // A braced list is evaluated from left to right, so the draws inside it have a fixed order
        // with every compiler. As arguments of an ordinary function call their order would be
        // open, and the same seed could give other data.
        syn.run({Value::text(c), Value::text(wet),
                 Value::text("Synthetische gemeenschap " + std::to_string(i + 1)),
                 Value::of(rnd.chance(30)), Value::of(rnd.chance(20)), Value::of(inBasis ? 5 : 6),
                 Value::text("synthetisch"), Value::of(inBasis), Value::of(rnd.chance(10)),
                 Value::of(rnd.chance(50)), Value::of(rnd.chance(70))});
        std::vector<Value> row{Value::text(c)};
        // Stops before the fifth row of kClassFactors, which has no classes: classMarks cannot
        // choose a centre among zero.
        for (int f = 0; f < 4; ++f)
            for (Value &v : classMarks(rnd, countOf(kClassFactors[f])))
                row.push_back(v);
        row.push_back(Value::text(origins[rnd.range(0, 3)]));
        row.push_back(rnd.chance(30) ? Value::text("Synthetische toelichting bij " + c + ".") : Value::null());
        row.push_back(Value::of(rnd.chance(5)));
        row.push_back(Value::of(rnd.chance(5)));
        row.push_back(Value::of(rnd.chance(5)));
        req.run(row);
        std::vector<Value> vocht{Value::text(c)};
        // Ten marks here, with the code before them and five values after them, make up the
        // sixteen columns of VochtklasseKorvelind3.
        for (Value &v : classMarks(rnd, 10))
            vocht.push_back(v);
        vocht.push_back(Value::of(rnd.chance(5)));
        vocht.push_back(Value::of(rnd.chance(3)));
        vocht.push_back(Value::of(rnd.range(1, 3)));
        vocht.push_back(Value::of(rnd.chance(10)));
        vocht.push_back(Value::of(rnd.chance(10)));
        vk3.run(vocht);
        // The code and three curves of five breakpoints fill the sixteen columns. Only the third
        // curve is counted in days and so kept at 0 or above on its lower side.
        std::vector<Value> bp{Value::text(c)};
        for (Value &v : curve(rnd, -120, 100, false)) bp.push_back(v);
        for (Value &v : curve(rnd, 10, 150, false)) bp.push_back(v);
        for (Value &v : curve(rnd, 0, 50, true)) bp.push_back(v);
        vg3.run(bp);
    }
    // These tables share the main random sequence, so their order in the list is part of the
    // result: moving one changes the content of the others for the same seed.
    for (const char *table : {"VochtgrenzenKorvelind2", "VochtklasseEcoverDVN", "VochtklasseKorvelind2",
                              "VochtklasseGrondwaterdiepte", "VochtCommentaar", "HygroXerofyten",
                              "VochtIndicatiewaardenDVN", "hygro_xerofytenOud", "MeetwaardenNOV pleistoceen",
                              "MeetwaardenKennatOud", "MeetwaardenKennatNieuw", "Vochtklasse_(NOV-rapport)",
                              "MeetwaardenSBB", "MeetwaardenGwCML", "Vochtklasse_(Indicatorserie)",
                              "Vochtklasse_(CatalogusSBB)"})
        fillGeneric(db, rnd, table, codes);
}

// Between minMembers and maxMembers members of type drawn from all
// communities, weights 0 to 10.
void AddMembers(Insert &ins, Random &rnd, const Options &options, const std::vector<std::string> &codes,
                const std::string &type)
{
    const long n = rnd.range(options.minMembers, options.maxMembers);
    for (long m = 0; m < n; ++m) {
        // Draws with replacement from all codes, trunk communities included, so a type can list
        // the same community twice. DistinctMembers is the variant without repeats.
        const std::string &member = codes[std::size_t(rnd.range(0, long(codes.size()) - 1))];
        ins.run({Value::text(type), Value::text(member), Value::of(rnd.chance(3) ? 0 : rnd.range(1, 10))});
    }
}

// Predefined target types: four lists of options.types types each.
void WriteTypeLists(Db &db, Random &rnd, const Options &options, const std::vector<std::string> &codes)
{
    auto members = [&](Insert &ins, const std::string &type) { AddMembers(ins, rnd, options, codes, type); };
    for (const char *list : {"2002", "1995"}) {
        const bool y2001 = std::string(list) == "2002";
        Insert names(db, std::string("INSERT INTO NDT_namen_") + list + " (id, ndt, omschrijving) VALUES (?,?,?)");
        Insert asso(db, std::string("INSERT INTO ndt_asso_") + list + "_ (ndt, CodeDVN, weegwaarde) VALUES (?,?,?)");
        // The heading has id 0 and no members. The types after it get 10, 20, 30 and so on, which
        // places it before them when sorted by id.
        names.run({Value::of(0), Value::text(y2001 ? "3" : "h"), Value::text("Kop van de lijst")});
        for (long t = 0; t < options.types; ++t) {
            // Every fifth type gets a letter, so t = 3 gives "3.4" and t = 4 gives "3.5a", or
            // "hz-3.5a" in the other list.
            std::string type = (y2001 ? "3." : "hz-3.") + std::to_string(t + 1);
            if (t % 5 == 4)
                type += 'a';
            names.run({Value::of(10 * (t + 1)), Value::text(type),
                       Value::text("Synthetisch natuurdoeltype " + type)});
            members(asso, type);
        }
    }
    {
        Insert hab(db, "INSERT INTO habitattype (HabitatCode, HabitatNaamKort, Landschap, selectie) VALUES (?,?,?,?)");
        Insert hm(db, "INSERT INTO VegtypenDVNxHabtype (habitatcode, CodeDVN, weegwaardekorvelind) VALUES (?,?,?)");
        Insert beh(db, "INSERT INTO beheertypen (BeheertypeCode, BeheertypeNaam, selectie) VALUES (?,?,?)");
        Insert bm(db, "INSERT INTO VegtypeDVNxBeheertype (beheertypecode, CodeDVN, weegwaardekorvelind) VALUES (?,?,?)");
        for (long t = 0; t < options.types; ++t) {
            char h[32], b[32];
            // Every third habitat code ends in A: t = 1 gives "H0002" and t = 2 gives "H0003A".
            std::snprintf(h, sizeof h, "H%04ld%s", t + 1, t % 3 == 2 ? "A" : "");
            // The second part runs from 01 to 99 before the first goes up, so t = 98 gives
            // "N01.99" and t = 99 gives "N02.01".
            std::snprintf(b, sizeof b, "N%02ld.%02ld", t / 99 + 1, t % 99 + 1);
            // Drawn once and kept, because a habitat type with a second landscape has two rows and
            // both must carry the same selection.
            const bool sel = !rnd.chance(10);
            hab.run({Value::text(h), Value::text(std::string("Synthetisch habitattype ") + h),
                     Value::text("Hogere zandgronden"), Value::of(sel)});
            // Every seventh type, the first included, has a second row with the same code and
            // another landscape. Its members are still added once, so readers that join the two
            // tables meet them twice.
            if (t % 7 == 0)
                hab.run({Value::text(h), Value::text(std::string("Synthetisch habitattype ") + h),
                         Value::text("Heuvelland"), Value::of(sel)});
            members(hm, h);
            beh.run({Value::text(b), Value::text(std::string("Synthetisch beheertype ") + b),
                     Value::of(!rnd.chance(10))});
            members(bm, b);
        }
    }
}

// n different communities of selected, each with a weight of 1 to 10.
std::vector<std::pair<std::string, long>> DistinctMembers(const std::vector<std::string> &selected, Random &extra,
                                                          long n)
{
    // Works on a copy, so selected keeps its order and each call starts from the same pool. n must
    // not exceed its size, which ParseOptions has checked.
    std::vector<std::string> pool = selected;
    std::vector<std::pair<std::string, long>> chosen;
    for (long m = 0; m < n; ++m) {
        // A partial shuffle: places before m hold the codes already chosen, and k is drawn from m
        // onward only. With five codes and m = 2, k is 2, 3 or 4, so no code can come up twice.
        const std::size_t k = std::size_t(extra.range(m, long(pool.size()) - 1));
        std::swap(pool[std::size_t(m)], pool[k]);
        chosen.emplace_back(pool[std::size_t(m)], extra.range(1, 10));
    }
    return chosen;
}

// The large types of --big-type, one of each size in each list.
void WriteBigTypes(Db &db, Random &extra, const Options &options, const std::vector<std::string> &selected)
{
    // The lists differ in the columns of their names table, but the members statement takes type,
    // community and weight in that order for all four. That is why only the names insert below
    // needs a case per list.
    const struct
    {
        const char *names, *namesSql, *members, *type, *description;
    } lists[] = {
        {"NDT_namen_2002", "INSERT INTO NDT_namen_2002 (id, ndt, omschrijving) VALUES (?,?,?)",
         "INSERT INTO ndt_asso_2002_ (ndt, CodeDVN, weegwaarde) VALUES (?,?,?)", "9.", "natuurdoeltype"},
        {"NDT_namen_1995", "INSERT INTO NDT_namen_1995 (id, ndt, omschrijving) VALUES (?,?,?)",
         "INSERT INTO ndt_asso_1995_ (ndt, CodeDVN, weegwaarde) VALUES (?,?,?)", "hz-9.", "natuurdoeltype"},
        {"habitattype",
         "INSERT INTO habitattype (HabitatCode, HabitatNaamKort, Landschap, selectie) VALUES (?,?,?,1)",
         "INSERT INTO VegtypenDVNxHabtype (habitatcode, CodeDVN, weegwaardekorvelind) VALUES (?,?,?)", "HG",
         "habitattype"},
        {"beheertypen", "INSERT INTO beheertypen (BeheertypeCode, BeheertypeNaam, selectie) VALUES (?,?,1)",
         "INSERT INTO VegtypeDVNxBeheertype (beheertypecode, CodeDVN, weegwaardekorvelind) VALUES (?,?,?)",
         "NG.", "beheertype"},
    };
    for (const auto &list : lists)
      for (std::size_t b = 0; b < options.bigTypes.size(); ++b) {
        const long size = options.bigTypes[b];
        const std::string n = std::to_string(size);
        const std::string type = list.type + n;
        const std::string description = std::string("Groot synthetisch ") + list.description + " van " + n
                                        + " plantengemeenschappen";
        Insert names(db, list.namesSql);
        const std::string table = list.names;
        // Continues the ids of WriteTypeLists: with 1000 types the last ordinary id is 10000, and
        // the large types get 10010, 10020 and so on.
        if (table.rfind("NDT_namen_", 0) == 0)
            names.run({Value::of(10 * (options.types + 1 + long(b))), Value::text(type), Value::text(description)});
        else if (table == "habitattype")
            names.run({Value::text(type), Value::text(description), Value::text("Hogere zandgronden")});
        else
            names.run({Value::text(type), Value::text(description)});
        Insert members(db, list.members);
        // Each list draws its own members, so types of the same size differ between the lists.
        for (const auto &[member, weight] : DistinctMembers(selected, extra, size))
            members.run({Value::text(type), Value::text(member), Value::of(weight)});
      }
}

// Soils, reproduction functions and groundwater characteristics.
void WriteSoils(Db &db, Random &rnd, const Options &options)
{
    Insert rep(db, "INSERT INTO reprofuncties_droogtestress VALUES (" + placeholders(11) + ")");
    Insert glg(db, "INSERT INTO GLGgrenzenBodem VALUES (?,?,?,?,?,?)");
    Insert bod(db, "INSERT INTO Bodemtypen VALUES (?,?,?,?)");
    Insert gwr(db, "INSERT INTO GwRangesBodemeenheden VALUES (" + placeholders(24) + ")");
    Insert kwel(db, "INSERT INTO kwelcode VALUES (?,?)");
    const char *const kwelText[] = {"infiltratie", "intermediair", "kwel", "sterke kwel"};
    for (int k = 0; k < 4; ++k)
        kwel.run({Value::of(k + 1), Value::text(kwelText[k])});
    // One group for every four soils and at least one, so 40 soils give 10 groups and 3 soils give
    // 1. The minimum also keeps s % groups below from dividing by zero.
    const long groups = std::max(1L, options.soils / 4);
    for (long g = 0; g < groups; ++g) {
        // Decides whether the group has each pair of limits. A missing pair is stored as two
        // zeros, and a present one has its second value larger than its first.
        const bool buf = rnd.chance(70), min = rnd.chance(40);
        const long b2 = rnd.range(40, 100);
        const long m2 = rnd.range(20, 50);
        glg.run({Value::of(g + 1), Value::text("groep " + std::to_string(g + 1)), Value::of(buf ? b2 : 0),
                 Value::of(buf ? b2 + rnd.range(20, 50) : 0), Value::of(min ? m2 : 0),
                 Value::of(min ? m2 + rnd.range(10, 30) : 0)});
    }
    auto coef = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", v);
        return Value::text(buf);
    };
    for (long s = 0; s < options.soils; ++s) {
        std::vector<Value> row{Value::of(s + 1), Value::text("functie " + std::to_string(s + 1))};
        for (int station = 0; station < 3; ++station) {
            row.push_back(coef(rnd.real(0.02, 0.05)));
            // Soils 17, 34 and so on lack this value for the third station only, which gives
            // readers an incomplete function to deal with.
            row.push_back(s % 17 == 16 && station == 2 ? Value::null()
                                                       : Value::text(std::to_string(rnd.range(60, 150))));
            row.push_back(Value::text(std::to_string(rnd.range(5, 180))));
        }
        rep.run(row);
        const std::string c = "S" + std::to_string(s + 1);
        // Links the soil to the function written just above and to one of the groups written
        // before the loop; s % groups + 1 stays within 1 to groups, so the reference always has a
        // row.
        bod.run({Value::text(c), Value::text("synthetische bodem " + std::to_string(s + 1)), Value::of(s + 1),
                 Value::of(s % groups + 1)});
        // The row must come to 24 values: seven here, two single levels and three series of five.
        // The third value counts down while the soil codes count up, so sorting by it differs from
        // the order of insertion.
        std::vector<Value> gw{Value::text(c),
                              s % 13 == 12 ? Value::null()
                                           : Value::text("Synthetische bodemeenheid " + std::to_string(s + 1)),
                              Value::of(options.soils - s), Value::of(rnd.range(1, 5)), Value::text("synthetisch"),
                              Value::of(rnd.range(100, 50000)), Value::of(rnd.range(0, 200))};
        // Soils 11, 22 and so on get 9999.0 for the first level and NULL for all fifteen values of
        // the series.
        const bool noData = s % 11 == 10;
        gw.push_back(Value::real(noData ? 9999.0 : double(rnd.range(-20, 80))));
        gw.push_back(Value::real(double(rnd.range(80, 300))));
        // Each series starts around its own base and rises by 5 to 40 per step, so its five values
        // are strictly ascending. The steps are drawn for soils without data too.
        for (long base : {-20L, 0L, 60L}) {
            long v = base + rnd.range(-20, 40);
            for (int k = 0; k < 5; ++k) {
                gw.push_back(noData ? Value::null() : Value::real(double(v)));
                v += rnd.range(5, 40);
            }
        }
        gwr.run(gw);
    }
}

// Measured regimes: at most 365 days per point.
void WriteRegimes(Db &db, Random &rnd, const Options &options, const std::vector<std::string> &selected)
{
    // Both divisions round up. 500000 rows over 100 points would need 5000 days each, so perPoint
    // becomes 365 and points 1370. regimeRows must be above 0, since perPoint would otherwise be 0
    // and the next division fail; main sees to that.
    const long points0 = std::max(1L, options.regimePoints);
    const long perPoint = std::min(365L, (options.regimeRows + points0 - 1) / points0);
    const long points = (options.regimeRows + perPoint - 1) / perPoint;
    Insert mp(db, "INSERT INTO MeetpuntenZLT VALUES (?,?,?,?,?,?)");
    Insert rm(db, "INSERT INTO RegimeMetingen VALUES (?,?,?)");
    long left = options.regimeRows;
    for (long p = 0; p < points; ++p) {
        char pc[32];
        // The first number repeats after 60 points; the second goes up with every point and makes
        // the code unique.
        std::snprintf(pc, sizeof pc, "B%02ldS%04ld", p % 60 + 1, p + 1);
        std::string veg = selected[std::size_t(rnd.range(0, long(selected.size()) - 1))];
        if (rnd.chance(10))
            veg += 'a'; // a sub-association, found by prefix
        // glg lies 30 to 200 below ghg, so the yearly curve below always has a real range to move
        // through.
        const long ghg = rnd.range(-60, 20), glg = ghg - rnd.range(30, 200);
        mp.run({Value::text(pc), Value::text(veg), Value::of(rnd.range(1, 5)), Value::text("synthetisch"),
                Value::of(ghg), Value::of(glg)});
        // The last point gets what remains, so the total is exactly regimeRows. In the example of
        // 500000 rows, 1369 points take 365 days and the last takes 315.
        const long n = std::min(perPoint, left);
        left -= n;
        for (long d = 1; d <= n; ++d) {
            // Shifts the year so that day 45 gives 0; adding 365 keeps the remainder from going
            // negative for earlier days. s is then 1 on day 45, where the level is ghg, and nearly
            // 0 around days 227 and 228, where it is close to glg.
            const double t = double((d - 45 + 365) % 365) / 365.0;
            const double s = std::abs(1.0 - 2.0 * t);
            // The factor s * s * (3 - 2 * s) runs smoothly from 0 to 1 and flattens at both ends.
            // The noise of up to 5 is added last, so a level can fall slightly outside glg to ghg.
            const long gws = glg + long((ghg - glg) * s * s * (3 - 2 * s)) + rnd.range(-5, 5);
            rm.run({Value::text(pc), Value::of(d), Value::of(gws)});
        }
    }
}

// The own-data store: own types whose members are drawn from all
// communities (weights 0 to 10), names with and without " - ", one with a
// quote; the store's syntaxaDVN is that of the new database (at requirements).
void WriteOwnStore(const Options &options, const std::string &requirements, const std::vector<std::string> &selected)
{
    const std::string ownPartial = options.ownOut + ".tmp";
    std::remove(ownPartial.c_str());
    // A separate sequence, so asking for an own-data store leaves every generated row of the main
    // database as it was.
    Random own(options.seed ^ 0x2545F4914F6CDD1Dull);
    {
        Db ownDb(ownPartial);
        ownDb.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        ownDb.exec(readFile(options.ownDataDir + "/01_schema.sql"), "01_schema.sql");
        {
            // The block ends the ATTACH statement before the transaction starts. The path is bound
            // as a parameter, so a quote in the file name does no harm.
            Insert attach(ownDb, "ATTACH DATABASE ? AS requirements");
            attach.run({Value::text(requirements)});
        }
        ownDb.exec("BEGIN; INSERT INTO syntaxaDVN (CodeDVN, bepalingglgbuf, bepalingglgmin) "
                   "SELECT CodeDVN, bepalingglgbuf, bepalingglgmin FROM requirements.syntaxaDVN;",
                   "syntaxaDVN");
        Insert ins(ownDb,
                   "INSERT INTO natuurdoeltypen (ndt, CodeDVN, [Associatie Naam], Weegwaarde) VALUES (?,?,?,?)");
        // Must build the same name as WriteCommunities does for index i, as the own store keeps
        // the name beside the code.
        auto naam = [](long i) { return "Synthetische gemeenschap " + std::to_string(i + 1); };
        // Leads from a code back to its index, which naam needs for the members that
        // DistinctMembers returns by code. Every selected code is in it, because it covers all
        // communities.
        std::map<std::string, long> index;
        for (long i = 0; i < options.communities; ++i)
            index[code(i)] = i;
        for (long t = 0; t < options.ownTypes; ++t) {
            char number[32];
            std::snprintf(number, sizeof number, "%04ld", t + 1);
            // t = 0 gives "E0001 - Synthetisch eigen doeltype", t = 1 the same form with a quoted
            // part, and t = 2 gives "Eigen0003".
            const std::string name =
                t % 3 == 2 ? "Eigen" + std::string(number) // a name without " - "
                           : "E" + std::string(number) + " - Synthetisch eigen doeltype" +
                                 (t == 1 ? " 'met aanhalingstekens'" : "");
            const long n = own.range(options.minMembers, options.maxMembers);
            for (long m = 0; m < n; ++m) {
                const long i = own.range(0, options.communities - 1);
                ins.run({Value::text(name), Value::text(code(i)), Value::text(naam(i)),
                         Value::of(own.chance(3) ? 0 : own.range(1, 10))});
            }
        }
        for (const long size : options.bigTypes) {
            const std::string name = "EG" + std::to_string(size) + " - Groot eigen doeltype";
            for (const auto &[member, weight] : DistinctMembers(selected, own, size))
                ins.run({Value::text(name), Value::text(member), Value::text(naam(index[member])),
                         Value::of(weight)});
        }
        // The detach follows the commit because SQLite will not detach a database that still takes
        // part in an open transaction.
        ownDb.exec("COMMIT; DETACH DATABASE requirements;");
    }
    // Done after the block above has closed the connection, so the finished file is moved with
    // nothing left open on it.
    if (std::rename(ownPartial.c_str(), options.ownOut.c_str()) != 0)
        fail("cannot move " + ownPartial + " to " + options.ownOut);
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = ParseOptions(argc, argv);
    // Everything is written under this name and moved at the end, so a run that stops halfway
    // leaves an earlier output file as it was.
    const std::string partial = options.out + ".partial";
    // Clears what a stopped run may have left, as the schema scripts would otherwise run on a
    // filled database. The result is ignored because the file is usually absent.
    std::remove(partial.c_str());
    // All writers that take rnd draw from this one sequence in turn. Changing the order of their
    // calls below gives other content for the same seed.
    Random rnd(options.seed);
    {
        Db db(partial);
        db.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;");
        // The order matters: tables first, then what builds on them. The scripts run inside the
        // transaction opened above, so they must not begin one of their own.
        for (const char *file : {"10_schema.sql", "20_views.sql", "30_metadata.sql"})
            db.exec(readFile(options.dataDir + "/" + file), file);
        WriteMetadata(db, options);
        // Filled by WriteCommunities, which must therefore run before the writers that pick
        // members or measuring points from them.
        std::vector<std::string> codes, selected;
        WriteCommunities(db, rnd, options, codes, selected);
        WriteTypeLists(db, rnd, options, codes);
        // The large types, from a sequence of their own.
        Random extra(options.seed ^ 0x5DEECE66Dull);
        if (!options.bigTypes.empty())
            WriteBigTypes(db, extra, options, selected);
        WriteSoils(db, rnd, options);
        // Zero rows would make WriteRegimes divide by zero, so the call is skipped.
        if (options.regimeRows > 0)
            WriteRegimes(db, rnd, options, selected);

        // The password hash, as korvelind-mkdb stores it.
        const std::string hash = PasswordHash::Hash(options.password);
        if (hash.empty())
            fail("the password could not be hashed");
        db.exec("CREATE TABLE beveiliging (wachtwoordhash TEXT NOT NULL);");
        // The temporary statement is finalized at the end of this line, so it is gone before the
        // commit.
        Insert(db, "INSERT INTO beveiliging VALUES (?)").run({Value::text(hash)});
        // ANALYZE runs on the complete data and stores the statistics that SQLite's query planner
        // uses for its choices.
        db.exec("COMMIT; ANALYZE;");

        // Comes after the commit, since the own store reads the new database through a second
        // connection and would not see uncommitted rows. It gets the temporary path because the
        // file has not been moved yet.
        if (!options.ownOut.empty())
            WriteOwnStore(options, partial, selected);
    }

    // The inner block has closed the database by now. This move is the last step, so the output
    // name appears only when everything before it has succeeded.
    if (std::rename(partial.c_str(), options.out.c_str()) != 0)
        fail("cannot move " + partial + " to " + options.out);
    return 0;
}
