#include "SignalCleanup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#ifndef _WIN32
#include <pthread.h>
#include <unistd.h>
#else
#include <process.h>
#endif

namespace SignalCleanup {

namespace {

// A fixed table, so that the signal handler reads it without allocating. A
// slot is written only while its state is Free or Writing; the handler looks
// at slots in state Used.
constexpr int Slots = 64;
constexpr std::size_t PathMax = 4096;

enum State : int { Free = 0, Writing = 1, Used = 2 };

struct Slot
{
    std::atomic<int> state{Free};
    bool folder = false;
    int id = 0;
    char path[PathMax] = {};
};

Slot table[Slots];
std::atomic<int> nextId{1};

#ifndef _WIN32
void Handler(int sig)
{
    // Files first, then folders, the last registered first.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = Slots - 1; i >= 0; --i) {
            Slot &s = table[i];
            if (s.state.load() != Used || s.folder != (pass == 1))
                continue;
            if (s.folder)
                ::rmdir(s.path);
            else
                ::unlink(s.path);
        }
    _exit(128 + sig);
}
#endif

bool ProcessRuns(long long pid)
{
#ifndef _WIN32
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return true; // not known here: only the age decides
#endif
}

} // namespace

void InstallHandlers()
{
#ifndef _WIN32
    struct sigaction action{};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGINT);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
#endif
}

int Register(const QString &path, bool folder)
{
    const QByteArray bytes = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (bytes.isEmpty() || std::size_t(bytes.size()) >= PathMax)
        return 0;
    for (Slot &s : table) {
        int expected = Free;
        if (!s.state.compare_exchange_strong(expected, Writing))
            continue;
        std::memcpy(s.path, bytes.constData(), std::size_t(bytes.size()) + 1);
        s.folder = folder;
        s.id = nextId.fetch_add(1);
        s.state.store(Used);
        return s.id;
    }
    return 0;
}

void Unregister(int id)
{
    if (id == 0)
        return;
    for (Slot &s : table)
        if (s.state.load() == Used && s.id == id) {
            s.state.store(Writing);
            s.id = 0;
            s.path[0] = '\0';
            s.state.store(Free);
            return;
        }
}

Blocker::Blocker()
{
#ifndef _WIN32
    static_assert(sizeof(sigset_t) <= sizeof(FOld));
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stops, reinterpret_cast<sigset_t *>(FOld));
#endif
}

Blocker::~Blocker()
{
#ifndef _WIN32
    pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t *>(FOld), nullptr);
#endif
}

long long ProcessId()
{
#ifndef _WIN32
    return ::getpid();
#else
    return _getpid();
#endif
}

QString TempPrefix()
{
    return QStringLiteral(".korvelind-%1-").arg(ProcessId());
}

int RemoveDebris(const QString &folder, const QString &namePrefix, bool folders)
{
    const QDir dir(folder);
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (folders)
        filters |= QDir::Dirs;
    const QString own = namePrefix + QString::number(ProcessId()) + QLatin1Char('-');
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    int removed = 0;
    for (const QFileInfo &entry : dir.entryInfoList({namePrefix + QLatin1Char('*')}, filters)) {
        const QString name = entry.fileName();
        if (name.startsWith(own) || entry.isSymLink())
            continue;
        // "<prefix><pid>-...": the process that made it.
        const QString rest = name.mid(namePrefix.size());
        const qsizetype dash = rest.indexOf(QLatin1Char('-'));
        bool numbered = false;
        const long long pid = dash > 0 ? rest.left(dash).toLongLong(&numbered) : 0;
        const bool gone = numbered && !ProcessRuns(pid);
        const bool old = entry.lastModified().toUTC() < dayAgo;
        if (!gone && !old)
            continue;
        const bool ok = entry.isDir() ? QDir(entry.absoluteFilePath()).removeRecursively()
                                      : QFile::remove(entry.absoluteFilePath());
        if (ok)
            ++removed;
    }
    return removed;
}

} // namespace SignalCleanup
