// `korvelind-cli export ndt2001` as dBase, .xls and .xlsx file on synthetic
// databases (korvelind-gensynth: 2,000 communities, 250 and 5,000 types per
// list of 20 to 60 members), each run paired with its floor, one fixed shell
// command: sqlite3 reading the member table and qBasisgegevens of the same
// database, then a file of the export's size written with fsync (dd); for
// .xlsx instead the workbook's sheets' XML deflated at level 6 (gzip -6) and
// written with fsync. The floor leaves out the computation. Prints medians,
// the ratio, the cost per type, the peak memory, and how the cost per type
// grows from the smallest to the largest list.
//
//   bench_cli_typen_export [--runs N] [--types 250,5000] [--formats dbf,xls,xlsx]
//                          [--cli FILE] [--gensynth FILE]

#include "ChildRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The floors, run by /bin/sh -c with $1 the database, $2 the output, $3 the
// export's size in bytes and $4 the folder of the sheets' XML.
const char *const FloorRead = "sqlite3 -readonly \"$1\" 'SELECT * FROM ndt_asso_2002_' "
                              "'SELECT * FROM qBasisgegevens' > /dev/null";
const char *const FloorWrite = " && dd if=/dev/zero of=\"$2\" bs=1M count=\"$3\" iflag=count_bytes conv=fsync "
                               "status=none";
const char *const FloorDeflate = " && cat \"$4\"/*.xml | gzip -6 | dd of=\"$2\" bs=1M conv=fsync status=none";

std::vector<std::string> Split(const std::string &text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

struct Row
{
    int types;
    std::string format;
    PairedSeries series;
};

} // namespace

int main(int argc, char **argv)
{
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();
    std::string cli = (here / "../bin/korvelind-cli").lexically_normal().string();
    std::string gensynth = (here / "korvelind-gensynth").string();
    int runs = 5;
    std::vector<std::string> scales = {"250", "5000"};
    std::vector<std::string> formats = {"dbf", "xls", "xlsx"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--types" && i + 1 < argc)
            scales = Split(argv[++i]);
        else if (arg == "--formats" && i + 1 < argc)
            formats = Split(argv[++i]);
        else if (arg == "--cli" && i + 1 < argc)
            cli = argv[++i];
        else if (arg == "--gensynth" && i + 1 < argc)
            gensynth = argv[++i];
        else {
            std::fprintf(stderr, "bench_cli_typen_export [--runs N] [--types 250,5000] [--formats dbf,xls,xlsx] "
                                 "[--cli FILE] [--gensynth FILE]\n");
            return 2;
        }
    }

    const std::string dir = MakeScratchFolder("typen-export");
    if (dir.empty())
        return 1;
    const std::vector<std::pair<std::string, std::string>> environment = {
        {"QT_QPA_PLATFORM", "offscreen"},
        {"XDG_CONFIG_HOME", dir + "/config"},
        {"XDG_DATA_HOME", dir + "/data"},
        {"KORVELIND_DOCUMENTS_DIR", dir + "/documents"},
    };
    auto cleanUp = [&] {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    };

    std::vector<Row> rows;
    for (const std::string &scale : scales) {
        const std::string database = dir + "/synth-" + scale + ".sqlite";
        const ChildResult made = RunChild({gensynth, "--out", database, "--communities", "2000", "--types", scale,
                                           "--min-members", "20", "--max-members", "60", "--regime-rows", "0"},
                                          {}, false);
        if (!made.ok) {
            std::fprintf(stderr, "korvelind-gensynth --types %s failed\n", scale.c_str());
            cleanUp();
            return 1;
        }
        for (const std::string &format : formats) {
            const std::string output = dir + "/export." + format;
            const std::string floorOutput = dir + "/floor." + format;
            const std::string sheets = dir + "/sheets";
            const std::vector<std::string> program = {cli,      "export", "ndt2001",  "--format", format,
                                                      "--output", output, "--database", database};
            // The first run tells the size of the file (and the sheets) of the floor.
            if (!RunChild(program, environment).ok) {
                std::fprintf(stderr, "the export of %s types as %s failed\n", scale.c_str(), format.c_str());
                cleanUp();
                return 1;
            }
            std::string command = FloorRead;
            if (format == "xlsx") {
                fs::remove_all(sheets);
                fs::create_directories(sheets);
                if (!RunChild({"/usr/bin/unzip", "-q", "-j", output, "xl/worksheets/*.xml", "-d", sheets}).ok) {
                    std::fprintf(stderr, "unzip of the workbook failed\n");
                    cleanUp();
                    return 1;
                }
                command += FloorDeflate;
            } else {
                command += FloorWrite;
            }
            const std::vector<std::string> floor = {"/bin/sh", "-c", command, "floor", database, floorOutput,
                                                    std::to_string(fs::file_size(output)), sheets};
            Row row{std::atoi(scale.c_str()), format, {}};
            if (!RunPairs(
                    runs, row.series, [&] { return RunChild(program, environment); },
                    [&] { return RunChild(floor, environment); })) {
                cleanUp();
                return 1;
            }
            rows.push_back(std::move(row));
            std::fprintf(stderr, "  %s types, %s: done\n", scale.c_str(), format.c_str());
        }
    }
    cleanUp();

    std::printf("korvelind-cli export ndt2001 against its floor (sqlite3 + dd/gzip -6), %d pairs each, medians:\n",
                runs);
    std::printf("%8s %6s %10s %10s %17s %10s %10s %10s\n", "types", "format", "export ms", "floor ms",
                "ratio [min-max]", "ms/type", "peak MiB", "floor MiB");
    std::map<std::string, std::map<int, double>> perType;
    for (const Row &row : rows) {
        const double ms = Median(row.series.ms);
        const double cost = ms / row.types;
        perType[row.format][row.types] = cost;
        const auto [lo, hi] = std::minmax_element(row.series.ratio.begin(), row.series.ratio.end());
        std::printf("%8d %6s %10.1f %10.1f %6.2fx [%.2f-%.2f] %10.3f %10.1f %10.1f\n", row.types, row.format.c_str(),
                    ms, Median(row.series.anchorMs), Median(row.series.ratio), *lo, *hi, cost,
                    Median(row.series.peakMiB), Median(row.series.anchorPeakMiB));
    }
    for (const auto &[format, costs] : perType)
        if (costs.size() > 1)
            std::printf("cost per type at %d / at %d, %s: %.2f\n", costs.rbegin()->first, costs.begin()->first,
                        format.c_str(), costs.rbegin()->second / costs.begin()->second);
    return 0;
}
