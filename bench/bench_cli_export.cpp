// `korvelind-cli export plantengemeenschappen` as dBase, .xls and .xlsx file
// on synthetic databases (korvelind-gensynth) of 500, 2,000, 8,000 and 20,000
// communities, each run paired with its floor: korvelind-export-floor reading
// the rows the export reads with SQLite and writing a file of the size the
// export wrote. Prints medians, the ratio, the cost per community, the peak
// memory, and how the cost per community grows from 2,000 to 20,000.
//
//   bench_cli_export [--runs N] [--scales 500,2000,...] [--formats dbf,xls,xlsx]
//                    [--cli FILE] [--gensynth FILE]

#include "ChildRun.h"

#include "common/Curves.h"
#include "common/KorvelindFunctions.h"
#include "datamodules/PlantengemeenschappenData.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Cuts at commas and drops empty parts: "500,,2000," gives 500 and 2000. An empty text gives an
// empty list, and the loops in main over it then do nothing.
std::vector<std::string> Split(const std::string &text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// Builds a piece of a SELECT list: a prefix P becomes "P_a1,P_b1,P_opt,P_b2,P_a2". There is no
// comma at either end, so the caller puts one between two prefixes.
std::string Columns(const QString &prefix)
{
    QStringList columns;
    for (const char *suffix : {"_a1", "_b1", "_opt", "_b2", "_a2"})
        columns << prefix + QLatin1String(suffix);
    return columns.join(QLatin1Char(',')).toStdString();
}

// What the export reads: the list of communities with their names, and the
// breakpoints (dBase) or the class ratings of every factor (workbooks).
std::vector<std::string> FloorStatements(const std::string &format)
{
    std::vector<std::string> sql;
    // Both workbook formats take the else branch and share one set of statements, one per factor;
    // dBase has just two.
    if (format == "dbf") {
        sql.push_back(OverzichtSql(0, ngWetenschappelijk, false).toStdString());
        sql.push_back("SELECT [CodeDVN], " + Columns(PrefixGVG) + "," + Columns(PrefixGLG) + ","
                      + Columns(PrefixDroogtestress) + " FROM qBasisgegevens");
    } else {
        for (int factor = 0; factor < AantalFactoren; ++factor)
            sql.push_back(OverzichtSql(factor, ngWetenschappelijk, false).toStdString());
    }
    return sql;
}

// The measurements of one scale in one format; communities is the divisor for the cost per
// community.
struct Row
{
    int communities;
    std::string format;
    PairedSeries series;
};

} // namespace

int main(int argc, char **argv)
{
    // The link is resolved to the real program file, so the helper programs are found from any
    // working directory. This needs Linux's /proc.
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();
    std::string cli = (here / "../bin/korvelind-cli").lexically_normal().string();
    const std::string floor = (here / "korvelind-export-floor").string();
    std::string gensynth = (here / "korvelind-gensynth").string();
    int runs = 7;
    std::vector<std::string> scales = {"500", "2000", "8000", "20000"};
    std::vector<std::string> formats = {"dbf", "xls", "xlsx"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option without a value after it fails the i + 1 < argc test, falls through to the
        // usage text and ends with 2. For --runs, atoi turns a non-number into 0, which max raises
        // to 1, so a series has at least one pair.
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--scales" && i + 1 < argc)
            scales = Split(argv[++i]);
        else if (arg == "--formats" && i + 1 < argc)
            formats = Split(argv[++i]);
        else if (arg == "--cli" && i + 1 < argc)
            cli = argv[++i];
        else if (arg == "--gensynth" && i + 1 < argc)
            gensynth = argv[++i];
        else {
            std::fprintf(stderr, "bench_cli_export [--runs N] [--scales 500,2000,...] [--formats dbf,xls,xlsx] "
                                 "[--cli FILE] [--gensynth FILE]\n");
            return 2;
        }
    }

    const std::string dir = MakeScratchFolder("export");
    if (dir.empty())
        return 1;
    // Keeps settings, data and documents of the timed programs inside the scratch folder. Export
    // and floor get the same variables, so the pair differs only in the command.
    const std::vector<std::pair<std::string, std::string>> environment = {
        {"QT_QPA_PLATFORM", "offscreen"},
        {"XDG_CONFIG_HOME", dir + "/config"},
        {"XDG_DATA_HOME", dir + "/data"},
        {"KORVELIND_DOCUMENTS_DIR", dir + "/documents"},
    };
    // Each return after this point has to call this first. The error_code overload keeps a failed
    // removal from throwing.
    auto cleanUp = [&] {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    };

    std::vector<Row> rows;
    for (const std::string &scale : scales) {
        const std::string database = dir + "/synth-" + scale + ".sqlite";
        // Only the number of communities varies between scales; types and regime rows stay fixed,
        // so that growth in cost can be put down to the communities.
        const ChildResult made = RunChild({gensynth, "--out", database, "--communities", scale, "--types", "10",
                                           "--regime-rows", "1000"},
                                          {}, false);
        if (!made.ok) {
            std::fprintf(stderr, "korvelind-gensynth --communities %s failed\n", scale.c_str());
            cleanUp();
            return 1;
        }
        for (const std::string &format : formats) {
            const std::string output = dir + "/export." + format;
            const std::string floorOutput = dir + "/floor." + format;
            const std::vector<std::string> program = {cli,      "export",  "plantengemeenschappen", "--format", format,
                                                      "--output", output, "--database",            database,   "--naming",
                                                      "wetenschappelijk"};
            // The first run tells the size of the file the floor writes.
            if (!RunChild(program, environment).ok) {
                std::fprintf(stderr, "the export of %s communities as %s failed\n", scale.c_str(), format.c_str());
                cleanUp();
                return 1;
            }
            // The order is database, output, size in bytes, then the SQL statements. No shell is
            // involved, so brackets and spaces in the SQL need no quoting.
            std::vector<std::string> floorArgs = {floor, database, floorOutput,
                                                  std::to_string(fs::file_size(output))};
            for (const std::string &sql : FloorStatements(format))
                floorArgs.push_back(sql);
            Row row{std::atoi(scale.c_str()), format, {}};
            // RunPairs does its own warm-up, so with 7 runs the export is started nine times: once
            // for the size, once to warm up, seven times timed. It also prints its own message on
            // failure.
            if (!RunPairs(
                    runs, row.series, [&] { return RunChild(program, environment); },
                    [&] { return RunChild(floorArgs, environment); })) {
                cleanUp();
                return 1;
            }
            // The row is moved from here, which is why the progress line below uses scale and
            // format instead.
            rows.push_back(std::move(row));
            std::fprintf(stderr, "  %s communities, %s: done\n", scale.c_str(), format.c_str());
        }
    }
    cleanUp();

    std::printf("korvelind-cli export plantengemeenschappen against its floor, %d pairs each, medians:\n", runs);
    std::printf("%12s %6s %10s %10s %8s %12s %10s %10s\n", "communities", "format", "export ms", "floor ms", "ratio",
                "us/community", "peak MiB", "floor MiB");
    std::map<std::string, std::map<int, double>> perCommunity;
    for (const Row &row : rows) {
        const double ms = Median(row.series.ms);
        // Milliseconds to microseconds per community: 400 ms for 2,000 communities is 200 us.
        const double cost = ms * 1000.0 / row.communities;
        perCommunity[row.format][row.communities] = cost;
        // The ratio is the median of the ratios per pair, so it can differ from the quotient of
        // the two medians beside it.
        std::printf("%12d %6s %10.1f %10.1f %7.2fx %12.1f %10.1f %10.1f\n", row.communities, row.format.c_str(), ms,
                    Median(row.series.anchorMs), Median(row.series.ratio), cost, Median(row.series.peakMiB),
                    Median(row.series.anchorPeakMiB));
    }
    for (const auto &[format, costs] : perCommunity) {
        // Printed only when both scales were run. A value of 1.00 means time grows in proportion
        // to the communities; 200 us at 2,000 and 300 us at 20,000 give 1.50.
        const auto small = costs.find(2000), large = costs.find(20000);
        if (small != costs.end() && large != costs.end())
            std::printf("cost per community at 20,000 / at 2,000, %s: %.2f\n", format.c_str(),
                        large->second / small->second);
    }
    return 0;
}
