#pragma once
// Times an action as the user feels it: from the user's event (a real click
// or key press, sent through the platform as QTest sends it) until the event
// loop has delivered every event the action caused (layout, paint, deferred
// deletes) and a further pass delivers none. Every action is paired, run by
// run, with a reference doing the same visible work in plain Qt; the series
// of pairs give medians, spreads and the ratio of each pair.
//
// Shared by the benchmark programs of the views (bench_felt).

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Counts every event the application delivers (installed on the application
// object, it sees the events of every object of the thread), and the paint
// events among them.
class EventTally : public QObject
{
public:
    static EventTally &instance()
    {
        static EventTally *tally = [] {
            auto *t = new EventTally;
            qApp->installEventFilter(t);
            return t;
        }();
        return *tally;
    }
    long events = 0;
    long paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        ++events;
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// One pass over what is waiting: posted events, window-system events and
// timers that are due, then the deferred deletes (which the top level does
// not deliver by itself). The number of events delivered.
inline long DeliverPass()
{
    EventTally &tally = EventTally::instance();
    const long before = tally.events;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return tally.events - before;
}

// Passes until one delivers nothing.
inline void Settle()
{
    for (int pass = 0; DeliverPass() > 0; ++pass)
        if (pass > 100000) {
            std::fprintf(stderr, "the event loop does not come to rest\n");
            std::exit(1);
        }
}

// One timed action.
struct FeltRun
{
    double ms = 0;
    long paints = 0; // paint events delivered to widgets during the action
};

// Settles, runs act (which sends the user's events), and stops the clock when
// the event loop has settled again.
inline FeltRun TimeFelt(const std::function<void()> &act)
{
    Settle();
    EventTally &tally = EventTally::instance();
    const long paints = tally.paints;
    QElapsedTimer timer;
    timer.start();
    act();
    Settle();
    FeltRun run;
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    run.paints = tally.paints - paints;
    return run;
}

// Resident memory of this process in MiB (Linux: /proc/self/statm).
inline double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One line of /proc/self/status in MiB ("RssAnon", "RssFile"), 0 where absent.
inline double StatusMiB(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

inline double FeltMedian(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double FeltQuantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const std::size_t lo = std::size_t(at);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

// The pairs of one action against its reference.
struct FeltSeries
{
    std::string action;
    std::string scale;
    std::vector<double> ms, referenceMs, ratio, paints, referencePaints;
    // Optional: memory growth over the action (MiB), of the program and of the reference.
    std::vector<double> growthMiB, referenceGrowthMiB;
};

// runs pairs of program() and reference(), in alternating order, after one
// warm-up of each. Each returns its timed run (usually from TimeFelt).
inline FeltSeries RunFeltPairs(const std::string &action, const std::string &scale, int runs,
                               const std::function<FeltRun()> &program, const std::function<FeltRun()> &reference)
{
    FeltSeries series;
    series.action = action;
    series.scale = scale;
    (void)program();
    (void)reference();
    for (int i = 0; i < runs; ++i) {
        FeltRun p, r;
        if (i % 2 == 0) {
            p = program();
            r = reference();
        } else {
            r = reference();
            p = program();
        }
        series.ms.push_back(p.ms);
        series.referenceMs.push_back(r.ms);
        series.ratio.push_back(p.ms / std::max(r.ms, 1e-6));
        series.paints.push_back(double(p.paints));
        series.referencePaints.push_back(double(r.paints));
    }
    return series;
}

inline void PrintFeltHeader()
{
    std::printf("%-44s %-16s %18s %18s %18s %9s\n", "action (click to rest)", "scale", "program ms", "plain Qt ms",
                "ratio", "paints");
    std::printf("%-44s %-16s %18s %18s %18s %9s\n", "", "", "median [p25-p75]", "median [p25-p75]",
                "median [min-max]", "prog/ref");
}

inline void PrintFeltRow(const FeltSeries &s)
{
    char program[64], reference[64], ratio[64];
    std::snprintf(program, sizeof program, "%6.1f [%5.1f-%5.1f]", FeltMedian(s.ms), FeltQuantile(s.ms, 0.25),
                  FeltQuantile(s.ms, 0.75));
    std::snprintf(reference, sizeof reference, "%6.1f [%5.1f-%5.1f]", FeltMedian(s.referenceMs),
                  FeltQuantile(s.referenceMs, 0.25), FeltQuantile(s.referenceMs, 0.75));
    std::snprintf(ratio, sizeof ratio, "%5.2fx [%4.2f-%4.2f]", FeltMedian(s.ratio),
                  *std::min_element(s.ratio.begin(), s.ratio.end()),
                  *std::max_element(s.ratio.begin(), s.ratio.end()));
    std::printf("%-44s %-16s %18s %18s %18s %4.0f/%-4.0f\n", s.action.c_str(), s.scale.c_str(), program, reference,
                ratio, FeltMedian(s.paints), FeltMedian(s.referencePaints));
    if (!s.growthMiB.empty())
        std::printf("%-44s %-16s memory growth over the action: program %+.1f MiB, plain Qt %+.1f MiB (medians)\n",
                    "", "", FeltMedian(s.growthMiB), FeltMedian(s.referenceGrowthMiB));
    std::fflush(stdout);
}
