#include "AtomicFile.h"

#include "common/FsPath.h"
#include "common/OutputTarget.h"
#include "common/SignalCleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool syncToDisk(std::FILE *f)
{
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return fsync(fileno(f)) == 0 || errno == EINVAL || errno == EROFS;
#endif
}

} // namespace

std::FILE *OpenFile(const QString &path, const char *mode)
{
#ifdef _WIN32
    return _wfopen(path.toStdWString().c_str(), QString::fromLatin1(mode).toStdWString().c_str());
#else
    return std::fopen(QFile::encodeName(path).constData(), mode);
#endif
}

QString FileErrorReason(int errnum)
{
    switch (errnum) {
    case 0:
        return QStringLiteral("onbekende fout");
    case ENOSPC:
    case EFBIG: // the file may not grow any further: for the user, as a full disk
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("er is niet genoeg ruimte op de schijf");
    case EACCES:
    case EPERM:
        return QStringLiteral("geen toestemming om het bestand te schrijven (alleen-lezen of in gebruik door een ander programma)");
    case EROFS:
        return QStringLiteral("de schijf of map is alleen-lezen");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("de map bestaat niet");
    case EISDIR:
        return QStringLiteral("er staat een map met deze naam");
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return QStringLiteral("het bestand is in gebruik door een ander programma");
    case ENAMETOOLONG:
        return QStringLiteral("de bestandsnaam is te lang");
    case EIO:
        return QStringLiteral("schrijffout op de schijf");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("er zijn te veel bestanden tegelijk geopend");
    default:
        return QStringLiteral("systeemfout %1 (%2)").arg(errnum).arg(QString::fromLocal8Bit(std::strerror(errnum)));
    }
}

AtomicFile::AtomicFile(const QString &targetPath) : FTargetPath(targetPath) {}

AtomicFile::~AtomicFile()
{
    if (!FCommitted)
        discard();
}

bool AtomicFile::fail(int errnum)
{
    if (FErrno == 0)
        FErrno = errnum != 0 ? errnum : EIO;
    return false;
}

void AtomicFile::setFailed(int errnum)
{
    fail(errnum);
}

bool AtomicFile::open(const QString &tempSuffix)
{
    if (FTargetPath.isEmpty())
        return fail(ENOENT);
    FWrittenPath = OutputTarget::WrittenFile(FTargetPath);
    // A folder of that name gets the system's reason below.
    if (!QFileInfo(FWrittenPath).isDir()) {
        FRefusal = OutputTarget::Refusal(FTargetPath);
        if (!FRefusal.isEmpty())
            return fail(EPERM);
    }
    const QFileInfo target(FWrittenPath);
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return fail(ENOENT);
    if (!folder.isDir())
        return fail(ENOTDIR);
#ifndef _WIN32
    // The final rename would fail on a name the file system cannot hold; say
    // so before anything is written.
    const long nameMax = pathconf(QFile::encodeName(folder.absoluteFilePath()).constData(), _PC_NAME_MAX);
    if (nameMax > 0 && QFile::encodeName(target.fileName()).size() > nameMax)
        return fail(ENAMETOOLONG);
#endif
    if (target.exists() || target.isSymLink()) {
        if (target.isDir())
            return fail(EISDIR);
        // The file will be replaced: it must be one that may be written.
        // Opening it for update (without truncating) asks the system, which
        // also knows read-only mounts and files locked by other programs.
        std::FILE *probe = OpenFile(FWrittenPath, "r+b");
        if (!probe)
            return fail(errno);
#ifndef _WIN32
        struct stat st{};
        if (fstat(fileno(probe), &st) == 0) {
            FExisted = true;
            FMode = unsigned(st.st_mode & 07777);
            FOwner = st.st_uid;
            FGroup = st.st_gid;
            FLinks = st.st_nlink;
        }
#else
        FExisted = true;
#endif
        std::fclose(probe);
    }

    // What killed runs left beside it goes first.
    SignalCleanup::RemoveDebris(target.absolutePath(), QStringLiteral(".korvelind-"));

    // A fresh name beside the target, with the process id so that a later run
    // knows whether its maker still runs; "x" makes the creation exclusive.
    // The name does not include the target's, so that a target whose name is
    // as long as the file system allows can still be written.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = SignalCleanup::TempPrefix()
                             + QStringLiteral("%1.tmp%2")
                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                                   .arg(tempSuffix);
        const QString path = QDir(target.absolutePath()).filePath(name);
        SignalCleanup::Blocker made; // made and registered as one step
        errno = 0;
        FHandle = OpenFile(path, "wbx");
        if (FHandle) {
            FTempPath = path;
            FCleanup = SignalCleanup::Register(path);
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool AtomicFile::write(const void *data, std::size_t size)
{
    if (!FHandle)
        return fail(EBADF);
    if (size == 0)
        return true;
    errno = 0;
    if (std::fwrite(data, 1, size, FHandle) != size)
        return fail(errno);
    return true;
}

bool AtomicFile::closeHandle()
{
    if (!FHandle)
        return !failed();
    std::FILE *f = FHandle;
    FHandle = nullptr;
    errno = 0;
    bool ok = std::fflush(f) == 0;
    if (!ok)
        fail(errno);
    if (ok && !syncToDisk(f)) {
        ok = false;
        fail(errno);
    }
    errno = 0;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        fail(errno);
    }
    return ok;
}

bool AtomicFile::commit()
{
    if (FTempPath.isEmpty())
        return fail(EBADF);
    if (!closeHandle() || failed()) {
        discard();
        return false;
    }
#ifndef _WIN32
    if (FExisted) {
        const QByteArray temp = QFile::encodeName(FTempPath);
        // The owner first: changing it may clear the set-id bits of the mode.
        if (chown(temp.constData(), uid_t(FOwner), gid_t(FGroup)) != 0)
            (void)chown(temp.constData(), uid_t(-1), gid_t(FGroup)); // at least the group, where allowed
        if (chmod(temp.constData(), mode_t(FMode)) != 0) {
            fail(errno);
            discard();
            return false;
        }
        if (FLinks > 1) {
            if (!replaceInPlace()) {
                discard();
                return false;
            }
            discard();
            FCommitted = true;
            return true;
        }
    }
#endif
    std::error_code ec;
    std::filesystem::rename(ToFsPath(FTempPath), ToFsPath(FWrittenPath), ec);
    if (ec) {
        fail(ec.default_error_condition().value());
        discard();
        return false;
    }
    FCommitted = true;
    FTempPath.clear();
    SignalCleanup::Unregister(FCleanup);
    FCleanup = 0;
    return true;
}

bool AtomicFile::replaceInPlace()
{
#ifndef _WIN32
    // The new data are complete in the temporary file. Room for them is
    // reserved in the target before a byte of it changes, so that a full disk
    // leaves the target as it was.
    const int in = ::open(QFile::encodeName(FTempPath).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(errno);
    const int out = ::open(QFile::encodeName(FWrittenPath).constData(), O_WRONLY | O_CLOEXEC);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return fail(e);
    }
    struct stat src{};
    struct stat dst{};
    int e = 0;
    if (fstat(in, &src) != 0 || fstat(out, &dst) != 0)
        e = errno;
    if (!e && src.st_size > dst.st_size) {
        const int r = posix_fallocate(out, 0, src.st_size);
        if (r != 0 && r != EOPNOTSUPP && r != EINVAL) {
            (void)ftruncate(out, dst.st_size);
            e = r;
        }
    }
    char buffer[1 << 16];
    while (!e) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            e = errno;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, std::size_t(n - done));
            if (w < 0) {
                e = errno;
                break;
            }
            done += w;
        }
    }
    if (!e && (ftruncate(out, src.st_size) != 0 || fsync(out) != 0) && errno != EINVAL)
        e = errno;
    ::close(in);
    if (::close(out) != 0 && !e)
        e = errno;
    return e ? fail(e) : true;
#else
    return true;
#endif
}

void AtomicFile::discard()
{
    if (FHandle) {
        std::fclose(FHandle);
        FHandle = nullptr;
    }
    if (!FTempPath.isEmpty()) {
        std::error_code ec;
        std::filesystem::remove(ToFsPath(FTempPath), ec);
        FTempPath.clear();
    }
    SignalCleanup::Unregister(FCleanup);
    FCleanup = 0;
}

QString AtomicFile::errorReason() const
{
    if (!FRefusal.isEmpty())
        return FRefusal;
    return FileErrorReason(FErrno);
}
