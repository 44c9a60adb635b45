#include "ScratchDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <exception>

#ifndef _WIN32
#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

bool runProgram(const QString &program, const QStringList &args, QString &output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(20000)) {
        output = QStringLiteral("%1 did not finish").arg(program);
        return false;
    }
    output = QString::fromLocal8Bit(p.readAll()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Sets the permissions of the folder and of every file in it.
void setModes(const QString &folder, QFile::Permissions folderMode, QFile::Permissions fileMode)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::setPermissions(it.next(), fileMode);
    QFile::setPermissions(folder, folderMode);
}

const QFile::Permissions ReadableFolder = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther;
const QFile::Permissions ReadableFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

} // namespace

std::unique_ptr<ScratchDisk> ScratchDisk::create(const QString &path, int sizeKiB)
{
    QDir().mkpath(path);
    const qint64 bytes = qint64(sizeKiB) * 1024;
#ifndef _WIN32
    if (geteuid() == 0) {
        QString output;
        if (runProgram(QStringLiteral("mount"),
                       {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=%1k,mode=0777").arg(sizeKiB), QStringLiteral("tmpfs"), path},
                       output))
            return std::unique_ptr<ScratchDisk>(new ScratchDisk(path, true, bytes));
    }
#endif
    return std::unique_ptr<ScratchDisk>(new ScratchDisk(path, false, bytes));
}

ScratchDisk::~ScratchDisk()
{
    if (FMounted) {
        QString output;
        runProgram(QStringLiteral("umount"), {QStringLiteral("-l"), FPath}, output);
    } else if (FReadOnly) {
        // Writable again, so that the test's temporary folder can go.
        setModes(FPath, ReadableFolder | QFile::WriteOwner, ReadableFile | QFile::WriteOwner);
    }
}

QString ScratchDisk::describe() const
{
    if (FMounted)
        return FReadOnly ? QStringLiteral("a tmpfs mounted read-only") : QStringLiteral("a small tmpfs");
    if (FReadOnly)
        return QStringLiteral("a folder without write permission (as the user nobody when root)");
    return QStringLiteral("a file-size limit of %1 bytes").arg(FLimitBytes);
}

bool ScratchDisk::fill(qint64 freeBytes)
{
    if (FMounted) {
        QFile filler(QDir(FPath).filePath(QStringLiteral(".vulling")));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'v');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        return filler.resize(std::max<qint64>(0, filler.size() - freeBytes));
    }
    qint64 largest = 0;
    QDirIterator it(FPath, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        largest = std::max(largest, QFileInfo(it.next()).size());
    FLimitBytes = largest + freeBytes;
    return true;
}

bool ScratchDisk::makeReadOnly()
{
    if (FMounted) {
        QString output;
        FReadOnly = runProgram(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), FPath},
                               output);
        return FReadOnly;
    }
    makeReachable(FPath);
    setModes(FPath, ReadableFolder, ReadableFile);
    FReadOnly = true;
    return true;
}

QString ScratchDisk::run(const std::function<QString()> &body)
{
    if (FMounted)
        return body();
    if (FReadOnly)
        return runUnprivileged(body);
#ifdef _WIN32
    return body();
#else
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limited = before;
    limited.rlim_cur = rlim_t(FLimitBytes);
    if (before.rlim_max != RLIM_INFINITY && limited.rlim_cur > before.rlim_max)
        limited.rlim_cur = before.rlim_max;
    struct sigaction ignore{}, previous{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previous);
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        sigaction(SIGXFSZ, &previous, nullptr);
        return QStringLiteral("ScratchDisk: setrlimit failed");
    }
    QString result;
    try {
        result = body();
    } catch (...) {
        setrlimit(RLIMIT_FSIZE, &before);
        sigaction(SIGXFSZ, &previous, nullptr);
        throw;
    }
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &previous, nullptr);
    return result;
#endif
}

QString runUnprivileged(const std::function<QString()> &body)
{
#ifdef _WIN32
    return body();
#else
    if (geteuid() != 0)
        return body();
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd *nobody = getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    int channel[2];
    if (pipe(channel) != 0)
        return QStringLiteral("ScratchDisk: no pipe");
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return QStringLiteral("ScratchDisk: fork failed");
    }
    if (child == 0) {
        close(channel[0]);
        QByteArray answer;
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0) {
            answer = "ScratchDisk: the child could not become the user nobody";
        } else {
            try {
                answer = body().toUtf8();
            } catch (const std::exception &e) {
                answer = QByteArray("ScratchDisk: the body threw ") + e.what();
            } catch (...) {
                answer = "ScratchDisk: the body threw";
            }
        }
        qint64 written = 0;
        while (written < answer.size()) {
            const ssize_t n = write(channel[1], answer.constData() + written, size_t(answer.size() - written));
            if (n <= 0)
                break;
            written += n;
        }
        close(channel[1]);
        _exit(0);  // no destructors or exit handlers of the parent's state
    }
    close(channel[1]);
    QByteArray answer;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, n);
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("ScratchDisk: the child process ended abnormally (status %1)").arg(status);
    return QString::fromUtf8(answer);
#endif
}

void makeReachable(const QString &path)
{
#ifndef _WIN32
    // Only folders below the temporary folder are changed, never the
    // system's or a home folder.
    const QString top = QDir(QDir::tempPath()).canonicalPath();
    QFileInfo info(path);
    if (info.isFile())
        QFile::setPermissions(path, info.permissions() | QFile::ReadGroup | QFile::ReadOther);
    QString folder = info.isDir() ? QFileInfo(path).canonicalFilePath() : info.canonicalPath();
    while (!folder.isEmpty() && folder.startsWith(top + QLatin1Char('/'))) {
        struct stat st{};
        if (stat(QFile::encodeName(folder).constData(), &st) == 0 && st.st_uid == geteuid())
            chmod(QFile::encodeName(folder).constData(), st.st_mode | S_IXGRP | S_IXOTH);
        folder = QFileInfo(folder).path();
    }
#else
    (void)path;
#endif
}
