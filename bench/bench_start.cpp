// Start of the desktop program against an empty Qt Widgets program, in pairs
// in one run: `korvelind --test` on the offscreen platform from its start
// until its main window is shown and the event loop first goes idle, and the
// same for bench/korvelind-empty-window (a main window of the same size with
// a menu bar and a status bar). Both quit at that moment because
// KORVELIND_QUIT_WHEN_IDLE is set; the time is taken when they say so on
// standard output, so their shutdown is not counted. Prints the medians, the
// ratio and the peak memory (of the whole run) of each.
//
//   bench_start [--runs N] [--program FILE] [--anchor FILE]
//
// Settings, documents and application data go to a temporary folder.

#include "ChildRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char **argv)
{
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();
    std::string program = (here / "../bin/korvelind").lexically_normal().string();
    std::string anchor = (here / "korvelind-empty-window").string();
    int runs = 21;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (arg == "--program" && i + 1 < argc)
            program = argv[++i];
        else if (arg == "--anchor" && i + 1 < argc)
            anchor = argv[++i];
        else {
            std::fprintf(stderr, "bench_start [--runs N] [--program FILE] [--anchor FILE]\n");
            return 2;
        }
    }
    if (runs < 1)
        runs = 1;

    const std::string dir = MakeScratchFolder("start");
    if (dir.empty())
        return 1;
    const std::vector<std::pair<std::string, std::string>> environment = {
        {"QT_QPA_PLATFORM", "offscreen"},
        {"KORVELIND_QUIT_WHEN_IDLE", "1"},
        {"XDG_CONFIG_HOME", dir + "/config"},
        {"XDG_DATA_HOME", dir + "/data"},
        {"KORVELIND_DOCUMENTS_DIR", dir + "/documents"},
    };

    PairedSeries series;
    const bool ok = RunPairs(
        runs, series, [&] { return RunChild({program, "--test"}, environment, true); },
        [&] { return RunChild({anchor}, environment, true); });
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    if (!ok)
        return 1;

    const double ms = Median(series.ms), anchorMs = Median(series.anchorMs);
    const double peak = Median(series.peakMiB), anchorPeak = Median(series.anchorPeakMiB);
    constexpr double Pause = 100; // the pause at a view switch, which the first view pays too
    std::printf("Start until the main window is shown and idle, %d pairs, medians:\n", runs);
    std::printf("  %-28s %8.1f ms   peak %6.1f MiB\n", "korvelind --test", ms, peak);
    std::printf("  %-28s %8.1f ms   peak %6.1f MiB\n", "empty window", anchorMs, anchorPeak);
    std::printf("  %-28s %8.2f x    peak %6.2f x\n", "ratio (median of pairs)", Median(series.ratio),
                peak / anchorPeak);
    std::printf("  %-28s %8.2f x\n", "ratio without the pause", (ms - Pause) / anchorMs);
    std::printf("  target: at most %.1f ms (1.2 x empty + %.0f ms pause): %s; peak at most %.1f MiB: %s\n",
                1.2 * anchorMs + Pause, Pause, ms <= 1.2 * anchorMs + Pause ? "met" : "not met", 2 * anchorPeak,
                peak <= 2 * anchorPeak ? "met" : "not met");
    return 0;
}
