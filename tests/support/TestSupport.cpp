#include "TestSupport.h"


#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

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

ProgramResult runCli(const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(binDir() + QStringLiteral("korvelind-cli"), arguments);
    ProgramResult result;
    if (!process.waitForFinished(120000))
        return result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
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
