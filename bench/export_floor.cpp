// The floor of the export benchmark: what any export must at least do. Reads
// every row and column of the given statements with SQLite and writes a file
// of the given size in one pass, flushed to disk as the exports do.
//
//   korvelind-export-floor DATABASE OUTPUT BYTES STATEMENT...

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "korvelind-export-floor DATABASE OUTPUT BYTES STATEMENT...\n");
        return 2;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    std::size_t characters = 0; // what was read, so that nothing is skipped
    for (int i = 4; i < argc; ++i) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, argv[i], -1, &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", argv[i], sqlite3_errmsg(db));
            return 1;
        }
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c)
                if (const unsigned char *text = sqlite3_column_text(stmt, c))
                    characters += std::strlen(reinterpret_cast<const char *>(text));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);

    std::FILE *out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::vector<char> block(64 * 1024, char(characters & 0x7f));
    long long left = std::atoll(argv[3]);
    while (left > 0) {
        const std::size_t n = std::size_t(std::min<long long>(left, (long long)block.size()));
        if (std::fwrite(block.data(), 1, n, out) != n)
            return 1;
        left -= (long long)n;
    }
    const bool ok = std::fflush(out) == 0 && fsync(fileno(out)) == 0;
    return std::fclose(out) == 0 && ok ? 0 : 1;
}
