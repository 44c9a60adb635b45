// The views with charts come from their module, korvelind-views: the desktop
// program does not link Qt Charts and starts without it, opening such a view
// loads the module and the chart library with it, and a program without its
// module says so in Dutch and keeps the view it shows.

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString ModuleFile = QStringLiteral("korvelind-views.so");

// Whether the dynamic loader reported loading library (by name or path).
bool Loads(const ProgramResult &r, const QString &library)
{
    return r.err.contains(QRegularExpression(QStringLiteral("file=(\\S*/)?") + QRegularExpression::escape(library)));
}

class ViewsModule : public KorvelindTest
{
};

TEST_F(ViewsModule, OnlyTheModuleLinksTheChartLibrary)
{
    const ProgramResult program = runProgram(QStringLiteral("readelf"), {QStringLiteral("-d"), binDir() + QStringLiteral("korvelind")});
    ASSERT_EQ(program.status, 0) << describe(program);
    EXPECT_TRUE(program.out.contains(QStringLiteral("libQt6Widgets"))) << describe(program);
    EXPECT_FALSE(program.out.contains(QStringLiteral("libQt6Charts"))) << describe(program);
    EXPECT_FALSE(program.out.contains(QStringLiteral("libQt6OpenGL"))) << describe(program);

    const ProgramResult module = runProgram(QStringLiteral("readelf"), {QStringLiteral("-d"), binDir() + ModuleFile});
    ASSERT_EQ(module.status, 0) << describe(module);
    EXPECT_TRUE(module.out.contains(QStringLiteral("libQt6Charts"))) << describe(module);
}

TEST_F(ViewsModule, TheStartDoesWithoutTheChartLibrary)
{
    const ProgramResult start = runReportingLoads(QStringLiteral("korvelind"), {QStringLiteral("--test")});
    ASSERT_EQ(start.status, 0) << describe(start);
    EXPECT_TRUE(Loads(start, QStringLiteral("libQt6Core"))) << "LD_DEBUG had no effect";
    for (const QString &library : {QStringLiteral("libQt6Charts"), QStringLiteral("libQt6OpenGL"), ModuleFile})
        EXPECT_FALSE(Loads(start, library)) << library.toStdString() << "\n" << describe(start);
}

TEST_F(ViewsModule, OpeningAViewLoadsTheModuleWithTheChartLibrary)
{
    const struct
    {
        const char *action;
        const char *view;
        bool module;
    } cases[] = {
        {"actFunctionsPlantengemeenschappen", "TframePlantengemeenschappen", true},
        {"actNatuurdoeltypen2001", "TframeNatuurdoeltypen2001", true},
        {"actEigenNatuuurdoeltypen", "TframeEigenTypen", true},
        {"actNatuurdoeltypenSamenstellen", "TframeNatuurdoeltypenSamenstellen", true},
        {"actGrondwaterKarakteristieken", "TframeGrondwaterkarakteristieken", true},
        {"actAchtergrondinformatie", "TframeAchtergromdInformatie", true},
        // The justification is a document: no module.
        {"actVerantwoording", "TframePdfView", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        const ProgramResult r = runReportingLoads(QStringLiteral("korvelind-view-probe"), {QLatin1String(c.action)});
        ASSERT_EQ(r.status, 0) << describe(r);
        EXPECT_TRUE(r.out.contains(QStringLiteral("view %1\n").arg(QLatin1String(c.view)))) << describe(r);
        EXPECT_EQ(Loads(r, ModuleFile), c.module) << describe(r);
        EXPECT_EQ(Loads(r, QStringLiteral("libQt6Charts")), c.module) << describe(r);
        EXPECT_FALSE(r.err.contains(QStringLiteral("Foutmelding"))) << describe(r);
    }
}

// The probe copied into folder/bin, with its module where the installed
// program looks for it or without, run on the build's data: it opens the
// plant communities.
ProgramResult RunCopiedProbe(const QString &folder, bool withModule)
{
    const QString bin = folder + QStringLiteral("/bin");
    EXPECT_TRUE(QDir().mkpath(bin));
    const QString probe = bin + QStringLiteral("/korvelind-view-probe");
    EXPECT_TRUE(QFile::copy(binDir() + QStringLiteral("korvelind-view-probe"), probe));
    if (withModule) {
        const QString installed = QDir::cleanPath(bin + QStringLiteral("/" KORVELIND_VIEWS_MODULE_RELATIVE));
        EXPECT_TRUE(QDir().mkpath(installed));
        EXPECT_TRUE(QFile::copy(binDir() + ModuleFile, installed + QLatin1Char('/') + ModuleFile));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
    env.insert(QStringLiteral("KORVELIND_DOCUMENTS_DIR"), folder + QStringLiteral("/documents"));
    return runProgram(probe, {QStringLiteral("actFunctionsPlantengemeenschappen"), binDir()}, env);
}

TEST_F(ViewsModule, TheInstalledProgramFindsItsModuleInItsLibraryFolder)
{
    const ProgramResult r = RunCopiedProbe(tempPath(QStringLiteral("geinstalleerd")), true);
    ASSERT_EQ(r.status, 0) << describe(r);
    EXPECT_TRUE(r.out.contains(QStringLiteral("view TframePlantengemeenschappen\n"))) << describe(r);
}

TEST_F(ViewsModule, AMissingModuleIsNamedInADutchMessage)
{
    // The program alone in a folder, its data where the build put it.
    const QString folder = tempPath(QStringLiteral("alleen"));
    const ProgramResult r = RunCopiedProbe(folder, false);
    ASSERT_EQ(r.status, 0) << describe(r);
    // The view shown before stays.
    EXPECT_TRUE(r.out.contains(QStringLiteral("view TframePdfView\n"))) << describe(r);
    const QString expected = QStringLiteral("De weergave kan niet worden geopend: het onderdeel met de weergaven '%1/%2' "
                                            "kan niet worden geladen (")
                                 .arg(folder + QStringLiteral("/bin"), ModuleFile);
    EXPECT_TRUE(r.err.contains(expected)) << describe(r);
    EXPECT_TRUE(r.err.contains(QStringLiteral("). Installeer het programma en probeer het opnieuw."))) << describe(r);
}

} // namespace
