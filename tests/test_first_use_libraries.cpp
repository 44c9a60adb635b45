// libxlsxwriter is loaded on first use: no program links it, the desktop
// program starts without it, a workbook export loads it through the
// forwarders of src/formats/XlsxWriterLibrary.cpp, and a library that cannot
// be loaded gives a Dutch message naming it.

#include "common/FirstUseLibrary.h"
#include "formats/XlsxWriterLibrary.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QLibrary>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

class FirstUse : public KorvelindTest
{
protected:
    static bool LoadsXlsxWriter(const ProgramResult &r)
    {
        return r.err.contains(QStringLiteral("file=") + XlsxWriterLibrary().fileName());
    }
};

TEST_F(FirstUse, OnlyTheWorkbookExportsLoadLibxlsxwriter)
{
    for (const QString &program : {QStringLiteral("korvelind"), QStringLiteral("korvelind-cli")}) {
        const ProgramResult r = runProgram(QStringLiteral("readelf"), {QStringLiteral("-d"), binDir() + program});
        ASSERT_EQ(r.status, 0) << describe(r);
        EXPECT_TRUE(r.out.contains(QStringLiteral("(NEEDED)"))) << describe(r);
        EXPECT_FALSE(r.out.contains(QStringLiteral("xlsxwriter"))) << program.toStdString() << "\n" << describe(r);
    }

    // The desktop program up to its idle main window.
    const ProgramResult start = runReportingLoads(QStringLiteral("korvelind"), {QStringLiteral("--test")});
    ASSERT_EQ(start.status, 0) << describe(start);
    EXPECT_TRUE(start.err.contains(QStringLiteral("file=libQt6Core"))) << "LD_DEBUG had no effect";
    EXPECT_FALSE(LoadsXlsxWriter(start)) << describe(start);

    // A dBase export does without it; a workbook is written through it.
    const QString db = binDir() + QStringLiteral("VereistenKorvelind3.sqlite");
    const ProgramResult dbf = runReportingLoads(QStringLiteral("korvelind-cli"),
                                         {"export", "plantengemeenschappen", "--format", "dbf", "--output",
                                          tempPath(QStringLiteral("a.dbf")), "--database", db});
    ASSERT_EQ(dbf.status, 0) << describe(dbf);
    EXPECT_FALSE(LoadsXlsxWriter(dbf)) << describe(dbf);
    const QString xlsx = tempPath(QStringLiteral("a.xlsx"));
    const ProgramResult workbook = runReportingLoads(
        QStringLiteral("korvelind-cli"),
        {"export", "plantengemeenschappen", "--format", "xlsx", "--output", xlsx, "--database", db});
    ASSERT_EQ(workbook.status, 0) << describe(workbook);
    EXPECT_TRUE(LoadsXlsxWriter(workbook)) << describe(workbook);
    QFile file(xlsx);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(2) == "PK") << "a zip archive, as every .xlsx";
}

TEST_F(FirstUse, EveryForwarderFindsItsFunction)
{
    // All of them, not only those the exports happen to call in a test.
    QLibrary lib(XlsxWriterLibrary().fileName());
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    ASSERT_FALSE(XlsxWriterFunctions().isEmpty());
    for (const QString &name : XlsxWriterFunctions()) {
        EXPECT_NE(lib.resolve(name.toLatin1().constData()), nullptr) << name.toStdString();
        EXPECT_NO_THROW(XlsxWriterLibrary().function(name.toLatin1().constData())) << name.toStdString();
    }
    EXPECT_TRUE(XlsxWriterLibrary().loaded());
}

TEST_F(FirstUse, AMissingLibraryOrFunctionIsNamedInTheMessage)
{
    FirstUseLibrary missing(QStringLiteral("libbestaat-niet.so.9"),
                            QStringLiteral("Het Excel-bestand kan niet worden geschreven"));
    for (int attempt = 0; attempt < 2; ++attempt) { // a failed load is tried again, with the same message
        try {
            missing.function("workbook_new_opt");
            ADD_FAILURE() << "no error";
        } catch (const ELibraryError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Het Excel-bestand kan niet worden geschreven: de "
                                                              "bibliotheek 'libbestaat-niet.so.9' kan niet worden "
                                                              "geladen (")))
                << e.what();
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("). Installeer deze en probeer het opnieuw.")))
                << e.what();
        }
    }
    EXPECT_FALSE(missing.loaded());

    try {
        XlsxWriterLibrary().function("workbook_bestaat_niet");
        ADD_FAILURE() << "no error";
    } catch (const ELibraryError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Het Excel-bestand kan niet worden geschreven: de bibliotheek '%1' heeft "
                                              "geen functie workbook_bestaat_niet; de geïnstalleerde versie is te oud.")
                                   .arg(XlsxWriterLibrary().fileName()));
    }
}

} // namespace
