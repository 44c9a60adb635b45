#include "QuietLibrary.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

#ifndef _WIN32
#include <unistd.h>
#endif

#ifndef _WIN32
namespace {

// The capture in force: standard error is one per process.
std::mutex CaptureMutex;
bool CaptureActive = false;

constexpr qsizetype MaxCaught = 65536;

} // namespace
#endif

QuietLibrary::QuietLibrary(LineTest isLibraryLine) : FIsLibraryLine(isLibraryLine)
{
#ifndef _WIN32
    {
        const std::lock_guard<std::mutex> lock(CaptureMutex);
        if (CaptureActive)
            return;
        CaptureActive = FActive = true;
    }
    std::fflush(stderr);
    errno = 0;
    std::FILE *scratch = std::tmpfile();
    if (scratch) {
        FScratch = dup(fileno(scratch));
        std::fclose(scratch);
        if (FScratch >= 0)
            FSaved = dup(2);
    }
    if (FScratch < 0 || FSaved < 0 || dup2(FScratch, 2) < 0) {
        FError = errno != 0 ? errno : EIO;
        if (FSaved >= 0)
            close(FSaved);
        if (FScratch >= 0)
            close(FScratch);
        FSaved = FScratch = -1;
        const std::lock_guard<std::mutex> lock(CaptureMutex);
        CaptureActive = FActive = false;
    }
#endif
}

QuietLibrary::~QuietLibrary()
{
    text();
}

QByteArray QuietLibrary::caught() const
{
    QByteArray text;
#ifndef _WIN32
    if (FScratch < 0)
        return text;
    std::fflush(stderr);
    char buffer[4096];
    off_t offset = 0;
    ssize_t n;
    // pread leaves the offset that standard error writes at as it is.
    while (text.size() < MaxCaught && (n = pread(FScratch, buffer, sizeof buffer, offset)) > 0) {
        text.append(buffer, qsizetype(n));
        offset += n;
    }
#endif
    return text;
}

QByteArrayList QuietLibrary::split(const QByteArray &text, QByteArray *others) const
{
    QByteArrayList library;
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        if (!FIsLibraryLine || FIsLibraryLine(line))
            library << line;
        else if (others)
            others->append(line + '\n');
    }
    return library;
}

QByteArrayList QuietLibrary::libraryLines() const
{
    return split(caught(), nullptr);
}

QByteArray QuietLibrary::text()
{
#ifndef _WIN32
    if (FSaved >= 0) {
        const QByteArray all = caught();
        dup2(FSaved, 2);
        close(FSaved);
        FSaved = -1;
        close(FScratch);
        FScratch = -1;
        QByteArray others;
        FText = split(all, &others).join('\n');
        if (!others.isEmpty()) {
            std::fwrite(others.constData(), 1, size_t(others.size()), stderr);
            std::fflush(stderr);
        }
    }
    if (FActive) {
        const std::lock_guard<std::mutex> lock(CaptureMutex);
        CaptureActive = FActive = false;
    }
#endif
    return FText;
}
