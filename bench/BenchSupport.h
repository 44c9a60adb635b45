#pragma once
// Shared by the benchmark programs that drive real widgets.

#include <QByteArray>
#include <benchmark/benchmark.h>

// Before the application object: the offscreen platform (unless another is
// asked for) and no dialogs.
inline void prepareBenchPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVELIND_NO_DIALOGS", "1");
}

// Runs the benchmarks named on the command line; 1 for unknown arguments.
inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
