#include "ScratchMount.h"

#include <QDir>
#include <QProcess>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

bool run(const QString &program, const QStringList &args, QString &output)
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

} // namespace

std::unique_ptr<ScratchMount> ScratchMount::create(const QString &path, int sizeKiB, QString &whyNot)
{
#ifdef _WIN32
    whyNot = QStringLiteral("no tmpfs on Windows");
    return nullptr;
#else
    if (geteuid() != 0) {
        whyNot = QStringLiteral("mounting a small tmpfs needs root");
        return nullptr;
    }
    QDir().mkpath(path);
    QString output;
    if (!run(QStringLiteral("mount"),
             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
              QStringLiteral("size=%1k,mode=0777").arg(sizeKiB), QStringLiteral("tmpfs"), path},
             output)) {
        whyNot = QStringLiteral("mount -t tmpfs is not allowed here: %1").arg(output);
        return nullptr;
    }
    return std::unique_ptr<ScratchMount>(new ScratchMount(path));
#endif
}

bool ScratchMount::remountReadOnly()
{
    QString output;
    return run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), FPath}, output);
}

ScratchMount::~ScratchMount()
{
    QString output;
    run(QStringLiteral("umount"), {QStringLiteral("-l"), FPath}, output);
}
