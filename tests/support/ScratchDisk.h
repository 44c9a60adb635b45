#pragma once
// A folder for a test of what a program does on a disk that is full or that
// cannot be written, on any machine the tests run on.
//
// Where this process may mount (root with the capability to), the folder is a
// small tmpfs of its own: writes past its size fail with ENOSPC, and
// makeReadOnly() remounts it read-only (EROFS). Where mounting is not allowed
// (most containers, a user other than root) the same cases run without it:
//   - a full disk is the process's file-size limit (RLIMIT_FSIZE, with SIGXFSZ
//     ignored), set only while run() runs its body: a write that would make a
//     file larger than the limit fails with EFBIG, which the program takes as
//     a full disk. The limit holds for every file the process writes then,
//     not only for those in the folder;
//   - a read-only disk is the folder and its files without write permission;
//     root writes through permissions, so as root run() runs the body in a
//     child process that first becomes the unprivileged user "nobody" (EACCES).
//
// A test writes its starting files, calls fill() or makeReadOnly(), and runs
// the operation under test inside run(). The body returns what the test then
// checks (a message, say) as text, since it may run in another process:
// checks of GoogleTest made inside the body would be lost there.

#include <QString>

#include <functional>
#include <memory>

class ScratchDisk
{
public:
    // A folder (created if missing) on a disk of sizeKiB. Before fill() or
    // makeReadOnly() it is an ordinary folder the test can write to.
    static std::unique_ptr<ScratchDisk> create(const QString &path, int sizeKiB);
    ~ScratchDisk();
    ScratchDisk(const ScratchDisk &) = delete;
    ScratchDisk &operator=(const ScratchDisk &) = delete;

    QString path() const { return FPath; }
    // Whether the folder is a tmpfs of its own (else the limits above).
    bool mounted() const { return FMounted; }
    // For messages: how this disk fails.
    QString describe() const;

    // Leaves about freeBytes of room: on a tmpfs a filler file takes the rest;
    // with the file-size limit no file may grow past the largest file now in
    // the folder by more than freeBytes.
    bool fill(qint64 freeBytes);
    // Makes the folder and its files read-only.
    bool makeReadOnly();

    // Runs body where the disk is in force and returns what it returned; when
    // the body could not run (a child process that crashed, say) a text
    // starting with "ScratchDisk:" that says why.
    QString run(const std::function<QString()> &body);

private:
    ScratchDisk(const QString &path, bool mounted, qint64 limitBytes)
        : FPath(path), FMounted(mounted), FLimitBytes(limitBytes)
    {
    }
    QString FPath;
    bool FMounted;
    qint64 FLimitBytes;  // without a mount: the file-size limit of run()
    bool FReadOnly = false;
};

// Runs body in a child process that has become the unprivileged user "nobody"
// (only root can do that; otherwise the body runs in this process), and
// returns what it returned, or a text starting with "ScratchDisk:" when the
// child failed. What the child needs to read must be readable by others,
// including the folders on the way to it (see makeReachable).
QString runUnprivileged(const std::function<QString()> &body);
// Lets other users reach and read path: search permission on the folders
// above it that this process owns, read permission on path itself.
void makeReachable(const QString &path);
