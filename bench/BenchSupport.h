#pragma once
// Shared by the benchmark programs that drive real widgets.

#include "datamodules/DbAccessmod.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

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

// After the application object: the bench's names, then a scratch folder
// (named after them) that holds the settings.
inline std::unique_ptr<QTemporaryDir> prepareBenchSettings()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Dunsmar"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvelind 3 bench"));
    auto temp = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, temp->filePath(QStringLiteral("settings")));
    return temp;
}

// Runs korvelind-gensynth (beside this program) with args; when it fails the
// benchmark program ends with its output.
inline void makeSynthDatabase(const QStringList &args)
{
    QProcess gen;
    gen.setProcessChannelMode(QProcess::MergedChannels);
    gen.start(QCoreApplication::applicationDirPath() + QStringLiteral("/korvelind-gensynth"), args);
    if (!gen.waitForFinished(600000) || gen.exitCode() != 0) {
        std::fprintf(stderr, "korvelind-gensynth failed: %s\n", gen.readAll().constData());
        std::exit(1);
    }
}

// The data module on the program folder made by makeSynthDatabase, with the
// documents folder documents of the scratch folder.
inline std::unique_ptr<TmodDbAcces> openSynthDatabase(const QTemporaryDir &temp, const QString &folder,
                                                      const QString &documents)
{
    qputenv("KORVELIND_DOCUMENTS_DIR", temp.filePath(documents).toUtf8());
    auto db = std::make_unique<TmodDbAcces>(DbConfig::fromApplication(folder));
    db->DataModuleCreate();
    return db;
}
