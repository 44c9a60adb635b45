#include "TestSupport.h"


#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QSettings>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

QString binDir()
{
    return QStringLiteral(KORVELIND_TEST_BIN_DIR) + QLatin1Char('/');
}

QString sourcePath(const QString &relative)
{
    return QDir(QStringLiteral(KORVELIND_SOURCE_DIR)).filePath(relative);
}

bool buildDatabase(const QString &path, const QString &sql, const QString &password, QString *error)
{
    QTemporaryDir dir;
    const QString sqlFile = dir.filePath(QStringLiteral("fixture.sql"));
    QFile file(sqlFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(sql.toUtf8());
    file.close();
    QStringList args{QStringLiteral("--out"), path};
    if (!password.isNull())
        args << QStringLiteral("--password") << password;
    args << sqlFile;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(binDir() + QStringLiteral("../tools/korvelind-mkdb"), args);
    const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    if (!ok && error)
        *error = QString::fromUtf8(process.readAll());
    return ok;
}

QString buildProgramFolder(const QString &folder, const QString &sql, const QString &password)
{
    QDir().mkpath(folder);
    const QString requirements = QDir(folder).filePath(QStringLiteral("VereistenKorvelind3.sqlite"));
    const QString ownTemplate = QDir(folder).filePath(QStringLiteral("MijnDoeltypen.sqlite"));
    QFile::remove(requirements);
    QString error;
    if (!buildDatabase(requirements, sql, password, &error))
        return QStringLiteral("korvelind-mkdb failed: ") + error;
    QFile::remove(ownTemplate);
    if (!QFile::copy(binDir() + QStringLiteral("MijnDoeltypen.sqlite"), ownTemplate))
        return QStringLiteral("cannot copy the own-data template");
    return {};
}

void execSql(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open(QFile::encodeName(path).constData(), &db);
    EXPECT_EQ(opened, SQLITE_OK) << path.toStdString();
    if (opened == SQLITE_OK) {
        char *error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

int runPython(const QString &script, const QStringList &arguments, QString &output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(KORVELIND_PYTHON), QStringList{QStringLiteral("-c"), script} + arguments);
    if (!process.waitForFinished(60000)) {
        output = QStringLiteral("python did not finish");
        return -1;
    }
    output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

std::vector<std::vector<QStringList>> shownByLibreOffice(const QString &workbook)
{
    // A profile and an output folder of its own, so that no setting of a
    // user's LibreOffice is read or changed.
    QTemporaryDir scratch;
    const QString out = scratch.filePath(QStringLiteral("uit"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // CSV filter: comma, quote, UTF-8, from line 1; cells as shown (token 9),
    // every sheet to a file of its own (token 12 = -1).
    process.start(QStringLiteral("soffice"),
                  {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                   QStringLiteral("-env:UserInstallation=") + QString::fromLatin1(QUrl::fromLocalFile(scratch.filePath(QStringLiteral("profiel"))).toEncoded()),
                   QStringLiteral("--convert-to"),
                   QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                   QStringLiteral("--outdir"), out, workbook});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        process.kill();
        ADD_FAILURE() << "LibreOffice did not convert " << workbook.toStdString() << ": "
                      << process.readAll().toStdString();
        return {};
    }
    const QString log = QString::fromUtf8(process.readAll());
    // "Writing sheet NAME -> FILE" in the order of the sheets.
    std::vector<std::vector<QStringList>> sheets;
    static const QRegularExpression written(QStringLiteral("Writing sheet .* -> (.*\\.csv)"));
    for (auto it = written.globalMatch(log); it.hasNext();) {
        QFile file(it.next().captured(1).trimmed());
        std::vector<QStringList> rows;
        if (file.open(QIODevice::ReadOnly)) {
            // Fields are quoted where they hold a comma, a quote or a line break.
            const QString text = QString::fromUtf8(file.readAll());
            QStringList fields;
            QString field;
            bool quoted = false;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar ch = text.at(i);
                if (quoted) {
                    if (ch == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                        field += ch;
                        ++i;
                    } else if (ch == u'"') {
                        quoted = false;
                    } else {
                        field += ch;
                    }
                } else if (ch == u'"') {
                    quoted = true;
                } else if (ch == u',') {
                    fields << field;
                    field.clear();
                } else if (ch == u'\n') {
                    fields << field;
                    field.clear();
                    rows.push_back(fields);
                    fields.clear();
                } else if (ch != u'\r') {
                    field += ch;
                }
            }
            if (!field.isEmpty() || !fields.isEmpty()) {
                fields << field;
                rows.push_back(fields);
            }
        }
        sheets.push_back(std::move(rows));
    }
    if (sheets.empty())
        ADD_FAILURE() << "LibreOffice wrote no sheet of " << workbook.toStdString() << ": " << log.toStdString();
    return sheets;
}

QJsonObject readBack(const QString &path, const QStringList &options)
{
    QProcess process;
    process.start(QStringLiteral(KORVELIND_PYTHON),
                  QStringList{sourcePath(QStringLiteral("tests/support/readback.py")), path} + options);
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << "readback.py did not finish for " << path.toStdString();
        return {};
    }
    const QByteArray out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "readback.py failed for " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out.left(2000).toStdString();
    return doc.object();
}

QStringList dbfFieldNames(const QJsonObject &dbf)
{
    QStringList names;
    for (const QJsonValue field : dbf[QStringLiteral("fields")].toArray())
        names << field[QStringLiteral("name")].toString();
    return names;
}

QJsonObject sheetValues(const QJsonObject &workbook)
{
    QJsonObject sheets;
    for (const QJsonValue sheet : workbook[QStringLiteral("sheets")].toArray()) {
        QJsonArray rows;
        for (const QJsonValue row : sheet[QStringLiteral("rows")].toArray()) {
            QJsonArray values;
            for (const QJsonValue cell : row.toArray())
                values.append(cell[QStringLiteral("v")]);
            rows.append(values);
        }
        sheets.insert(sheet[QStringLiteral("name")].toString(), rows);
    }
    return sheets;
}

ProgramResult runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                         const QString &folder, int timeoutMs)
{
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    ProgramResult result;
    if (!process.waitForStarted(10000)) {
        result.err = QStringLiteral("%1 kan niet worden gestart").arg(program);
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("%1 is niet op tijd klaar").arg(program);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.status = process.exitCode();
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err += QString::fromUtf8(process.readAllStandardError());
    return result;
}

ProgramResult runCli(const QStringList &arguments, const QProcessEnvironment &env)
{
    return runProgram(binDir() + QStringLiteral("korvelind-cli"), arguments, env);
}

std::string describe(const ProgramResult &result)
{
    return QStringLiteral("status %1\n%2\n%3").arg(result.status).arg(result.out, result.err).toStdString();
}

void processPostedEvents()
{
    // Twice: what the first round handles may post the next step.
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void (*gTestReset)() = nullptr;

namespace {

// Lists the skipped tests with their reasons when the program ends.
class SkipReport : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo &info) override
    {
        const ::testing::TestResult *result = info.result();
        if (!result->Skipped())
            return;
        std::string reason;
        for (int i = 0; i < result->total_part_count(); ++i)
            if (result->GetTestPartResult(i).skipped())
                reason += result->GetTestPartResult(i).message();
        std::replace(reason.begin(), reason.end(), '\n', ' ');
        FSkipped.push_back(std::string(info.test_suite_name()) + '.' + info.name() + ": " + reason);
    }
    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        for (const std::string &line : FSkipped)
            std::printf("KORVELIND SKIPPED %s\n", line.c_str());
        std::fflush(stdout);
    }

private:
    std::vector<std::string> FSkipped;
};

} // namespace

int runAllTests()
{
    ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    unit.listeners().Append(new SkipReport);
    const int status = RUN_ALL_TESTS();
    if (status == 0 && unit.skipped_test_count() > 0 && unit.failed_test_count() == 0)
        return SkippedExitCode;
    return status;
}

void KorvelindTest::SetUp()
{
    FTemp = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(FTemp->isValid());
    QDir().mkpath(documentsPath());
    QDir().mkpath(settingsPath());
    qputenv("KORVELIND_DOCUMENTS_DIR", documentsPath().toUtf8());
    qputenv("XDG_DATA_HOME", tempPath(QStringLiteral("data")).toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsPath());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsPath());
    if (gTestReset)
        gTestReset();
}

void KorvelindTest::TearDown()
{
    if (gTestReset)
        gTestReset();
    FTemp.reset();
}

QString KorvelindTest::tempPath(const QString &name) const
{
    return name.isEmpty() ? FTemp->path() : QDir(FTemp->path()).filePath(name);
}

QString KorvelindTest::documentsPath() const
{
    return tempPath(QStringLiteral("documents"));
}

QString KorvelindTest::settingsPath() const
{
    return tempPath(QStringLiteral("settings"));
}

ProgramResult KorvelindTest::runReportingLoads(const QString &program, const QStringList &arguments) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KORVELIND_QUIT_WHEN_IDLE"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsPath());
    env.insert(QStringLiteral("XDG_DATA_HOME"), tempPath(QStringLiteral("data")));
    env.insert(QStringLiteral("KORVELIND_DOCUMENTS_DIR"), documentsPath());
    return runProgram(binDir() + program, arguments, env);
}
