#pragma once
// Shared by the benchmarks that time whole programs: runs a child process,
// measures its wall-clock time and its peak memory (ru_maxrss from wait4),
// and sums up paired series. POSIX only.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// A new scratch folder /tmp/korvelind-bench-NAME-XXXXXX; empty (with the
// reason on standard error) when it cannot be made.
inline std::string MakeScratchFolder(const std::string &name)
{
    std::string pattern = "/tmp/korvelind-bench-" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return {};
    }
    return pattern;
}

struct ChildResult
{
    double ms = 0;       // wall-clock time from start to exit, or to the line "idle"
    double peakMiB = 0;  // peak resident memory of the child
    double cpuMs = 0;    // user and system time of the child (all its threads)
    bool ok = false;     // exited with status 0
};

// Runs argv with the given variables added to the environment; its output
// goes to /dev/null. With untilIdle the time is taken when the child writes
// the line "idle" to standard output (a child that exits without it fails).
inline ChildResult RunChild(const std::vector<std::string> &argv,
                            const std::vector<std::pair<std::string, std::string>> &environment = {},
                            bool untilIdle = false)
{
    ChildResult result;
    int pipeFds[2] = {-1, -1};
    if (untilIdle && pipe(pipeFds) != 0)
        return result;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return result;
    if (pid == 0) {
        for (const auto &[name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (std::FILE *null = std::fopen("/dev/null", "w")) {
            dup2(untilIdle ? pipeFds[1] : fileno(null), 1);
            dup2(fileno(null), 2);
        }
        if (untilIdle) {
            close(pipeFds[0]);
            close(pipeFds[1]);
        }
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    bool sawIdle = false;
    double idleMs = 0;
    if (untilIdle) {
        close(pipeFds[1]);
        std::string output;
        char buffer[256];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
            output.append(buffer, std::size_t(n));
            if (!sawIdle && output.find("idle\n") != std::string::npos) {
                sawIdle = true;
                idleMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            }
        }
        close(pipeFds[0]);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.ms = untilIdle ? idleMs
                          : std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.peakMiB = double(usage.ru_maxrss) / 1024.0; // KiB on Linux
    result.cpuMs = (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0
                   + (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && (sawIdle || !untilIdle);
    return result;
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Pairs of runs of a program and its anchor, in alternating order so that
// neither always runs on a warmer machine.
struct PairedSeries
{
    std::vector<double> ms, anchorMs, ratio, peakMiB, anchorPeakMiB, cpuMs;

    void add(const ChildResult &program, const ChildResult &anchor)
    {
        ms.push_back(program.ms);
        anchorMs.push_back(anchor.ms);
        ratio.push_back(program.ms / anchor.ms);
        peakMiB.push_back(program.peakMiB);
        anchorPeakMiB.push_back(anchor.peakMiB);
        cpuMs.push_back(program.cpuMs);
    }
};

// Runs program and anchor runs times each, pair by pair, after one warm-up
// of each; false (with a message) when a run fails.
template <typename Program, typename Anchor>
bool RunPairs(int runs, PairedSeries &series, Program program, Anchor anchor)
{
    if (!program().ok || !anchor().ok) {
        std::fprintf(stderr, "a warm-up run failed\n");
        return false;
    }
    for (int i = 0; i < runs; ++i) {
        ChildResult p, a;
        if (i % 2 == 0) {
            p = program();
            a = anchor();
        } else {
            a = anchor();
            p = program();
        }
        if (!p.ok || !a.ok) {
            std::fprintf(stderr, "run %d failed (%s)\n", i + 1, p.ok ? "anchor" : "program");
            return false;
        }
        series.add(p, a);
    }
    return true;
}
