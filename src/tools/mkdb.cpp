// Build-time tool: turns SQL text into an SQLite database file.
//
//   korvelind-mkdb --out FILE [--password PW] [--syntaxa-from DB] SQLFILE...
//
// The SQL files run in the order given, inside one transaction. With
// --password the database gets a table "beveiliging" holding a salted Argon2id
// hash of the password (never the password). With --syntaxa-from the table
// syntaxaDVN of the given requirements database is copied into the new file
// (the own-data template carries this copy).
#include "common/PasswordHash.h"

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gives back the exit status, so that main can report and stop in one statement. The target is
// touched only by the rename at the end, so a failure before that leaves an earlier database as it
// was.
int fail(const std::string &message)
{
    std::fprintf(stderr, "korvelind-mkdb: %s\n", message.c_str());
    return 1;
}

// Runs a whole script; SQLite stops at the first statement that fails. The error text is written
// only on failure.
bool exec(sqlite3 *db, const std::string &sql, std::string &error)
{
    char *msg = nullptr;
    // SQLite allocates the message itself, so it is copied before sqlite3_free releases it.
    // Freeing a null pointer does nothing.
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : "unknown error";
        sqlite3_free(msg);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    std::string out, password, syntaxaFrom;
    // Kept apart from the password text, so the table depends on the option being given.
    bool withPassword = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option counts only when a value follows it. Any other argument is taken as the name
        // of an SQL file.
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--password" && i + 1 < argc) {
            password = argv[++i];
            withPassword = true;
        } else if (arg == "--syntaxa-from" && i + 1 < argc) {
            syntaxaFrom = argv[++i];
        } else {
            files.push_back(arg);
        }
    }
    if (out.empty())
        return fail("--out is required");

    std::string partial = out + ".tmp";
    // A partial file left by an earlier run would be opened as an existing database, and its
    // tables would collide with the CREATE statements.
    std::remove(partial.c_str());
    sqlite3 *db = nullptr;
    if (sqlite3_open(partial.c_str(), &db) != SQLITE_OK)
        return fail("cannot create " + partial);

    std::string error;
    if (!exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;", error))
        return fail(error);
    for (const auto &file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return fail("cannot read " + file);
        std::stringstream text;
        text << in.rdbuf();
        if (!exec(db, text.str(), error))
            return fail(file + ": " + error);
    }
    if (withPassword) {
        const std::string hash = PasswordHash::Hash(password);
        if (hash.empty())
            return fail("the password could not be hashed");
        sqlite3_stmt *stmt = nullptr;
        if (!exec(db, "CREATE TABLE beveiliging (wachtwoordhash TEXT NOT NULL);", error))
            return fail(error);
        sqlite3_prepare_v2(db, "INSERT INTO beveiliging VALUES (?)", -1, &stmt, nullptr);
        // Parameters count from 1, and SQLITE_TRANSIENT makes SQLite take its own copy of the
        // text.
        sqlite3_bind_text(stmt, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return fail(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
    }
    if (!syntaxaFrom.empty()) {
        sqlite3_stmt *stmt = nullptr;
        // Ends the first transaction before the ATTACH; the copy below begins a new one, so the
        // COMMIT after this block has a transaction to end either way.
        if (!exec(db, "COMMIT;", error))
            return fail(error);
        sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS req", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, syntaxaFrom.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return fail(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        // The SQL files must already have created syntaxaDVN. The bare name means the new
        // database, since SQLite searches main before an attached one.
        if (!exec(db, "BEGIN; INSERT INTO syntaxaDVN (CodeDVN, bepalingglgbuf, bepalingglgmin) "
                      "SELECT CodeDVN, bepalingglgbuf, bepalingglgmin FROM req.syntaxaDVN;",
                  error))
            return fail(error);
    }
    if (!exec(db, "COMMIT;", error))
        return fail(error);
    if (!syntaxaFrom.empty())
        exec(db, "DETACH DATABASE req;", error);
    // VACUUM is refused inside a transaction, so it has to follow the COMMIT.
    if (!exec(db, "VACUUM;", error))
        return fail(error);
    sqlite3_close(db);
    if (std::rename(partial.c_str(), out.c_str()) != 0)
        return fail("cannot move " + partial + " to " + out);
    return 0;
}
