#pragma once
// Shared by the test programs: each test runs with its own settings and
// documents folder in a temporary directory, and message boxes and file
// dialogs are answered by the test.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

// The folder with the built program files (databases, documents).
QString binDir();
// A file of the source tree, by its path relative to the top.
QString sourcePath(const QString &relative);

// Builds an SQLite database at path from SQL text with the build's database
// tool; with a password the file gets the password hash the program checks.
// Returns false (and a reason in error) when the tool fails.
bool buildDatabase(const QString &path, const QString &sql, const QString &password, QString *error = nullptr);

// Makes folder a program folder for a test: the requirements database built
// from sql (with the password hash; by default the shipped password) and the
// built own-data template beside it. Returns an empty text on success, else
// what went wrong.
QString buildProgramFolder(const QString &folder, const QString &sql,
                           const QString &password = QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD));

// Runs sql (one or more statements) on the SQLite database at path; a failure
// of the test when the database does not open or a statement fails.
void execSql(const QString &path, const QString &sql);

// Runs Debian's Python with the given script text and arguments; returns the
// exit code and puts standard output (and error) in output.
int runPython(const QString &script, const QStringList &arguments, QString &output);

// Reads a file the program wrote (.dbf, .xls, .xlsx) with Debian's readers
// through tests/support/readback.py, which describes the JSON it returns;
// options are passed on ("--encoding", "cp1252"; "--raw"). A failing reader
// is a failure of the test, and an empty object.
QJsonObject readBack(const QString &path, const QStringList &options = {});
// From what readBack read: the names of a dBase file's fields, and per sheet
// of a workbook its name and the values of its rows.
QStringList dbfFieldNames(const QJsonObject &dbf);
QJsonObject sheetValues(const QJsonObject &workbook);
// Every sheet of a workbook as LibreOffice Calc shows it: per sheet its rows
// of cells, each the text the cell shows (its number format applied), read
// from the CSV files that Calc writes without a window. Empty, with a failure
// reported, when Calc cannot convert the file.
std::vector<std::vector<QStringList>> shownByLibreOffice(const QString &workbook);

// What a program run by a test wrote, and its exit code (-1 when it crashed or
// did not finish within two minutes).
struct ProgramResult
{
    int status = -1;
    QString out;
    QString err;
};
// Runs program with arguments (in the environment env and the working folder
// folder when given), waiting up to timeoutMs; a program that does not start
// or finish in time is killed and says so in err.
ProgramResult runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = {},
                         const QString &folder = {}, int timeoutMs = 120000);
// Runs this build's korvelind-cli with arguments in the environment env.
ProgramResult runCli(const QStringList &arguments, const QProcessEnvironment &env);
// The status and output of a run, for a failure message.
std::string describe(const ProgramResult &result);

// Run before and after every test (the user-interface tests clear the
// record of message boxes here); none for the core tests.
extern void (*gTestReset)();

// Waits (handling events) until a condition holds, then checks it as
// GoogleTest does, ending the test when it still does not hold: up to five
// seconds, or ms milliseconds with the _FOR forms. Qt's QTRY_ macros report to
// a QTest run and would let a test of GoogleTest pass with the condition still
// false; the build refuses them in the test sources (support/CheckQtChecks.cmake).
#define TRY_TRUE_FOR(cond, ms)                                                                          \
    do {                                                                                                \
        (void)QTest::qWaitFor([&] { return bool(cond); }, ms);                                          \
        ASSERT_TRUE(cond) << #cond;                                                                     \
    } while (0)
#define TRY_EQ_FOR(a, b, ms)                                                                            \
    do {                                                                                                \
        (void)QTest::qWaitFor([&] { return (a) == (b); }, ms);                                          \
        ASSERT_EQ(a, b);                                                                                \
    } while (0)
#define TRY_TRUE(cond) TRY_TRUE_FOR(cond, 5000)
#define TRY_EQ(a, b) TRY_EQ_FOR(a, b, 5000)

// The child of parent named name (its objectName), a failure of the test
// when there is none.
template <class T>
T *Child(const QObject *parent, const char *name)
{
    T *child = parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Handles the events already posted (queued calls and zero-time timers among
// them) without waiting for anything: a check that nothing happened, made
// after the event that would have made it happen, comes after this.
void processPostedEvents();

// The exit status of a test program whose tests passed but some skipped;
// ctest reports such a program as skipped (SKIP_RETURN_CODE).
constexpr int SkippedExitCode = 77;
// Runs the tests (the end of every test program's main()): every skipped test
// is listed at the end with its reason, on lines starting "KORVELIND SKIPPED "
// that scripts/test gathers; returns the exit status, SkippedExitCode when
// nothing failed and something was skipped.
int runAllTests();

class KorvelindTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary folders of this test.
    QString tempPath(const QString &name = {}) const;
    QString documentsPath() const;
    QString settingsPath() const;

    // Runs this build's program (korvelind or korvelind-cli) offscreen, with
    // this test's settings, data and documents folders, and with the dynamic
    // loader reporting every library it loads ("file=..." lines in err).
    ProgramResult runReportingLoads(const QString &program, const QStringList &arguments) const;

    std::unique_ptr<QTemporaryDir> FTemp;
};
