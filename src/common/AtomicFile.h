#pragma once
// Writing a file so that it is either complete or not there at all.
//
// The data go to a temporary file with a short name beside the target (same
// folder, so the final step is a rename on one file system). Only commit() puts the file
// under its real name; until then an existing file of that name stays as it
// was. A failure at any step, or destroying the object before commit(),
// removes the temporary file.
//
// A target that is a symbolic link is followed: the file it leads to is
// replaced and the link stays. A replaced file keeps its permissions (and its
// owner and group where the process may set them); a file with more than one
// hard link is rewritten in place once the new data are complete, so that
// every name shows them. A target that is one of the program's inputs
// (OutputTarget) or not a regular file is refused before anything is written.
//
//   AtomicFile file(target);
//   if (!file.open()) ... file.errorReason();
//   fwrite(..., file.handle());           // or let a library write tempPath()
//   if (!file.commit()) ... file.errorReason();

#include <QString>

#include <cstdio>

class AtomicFile
{
public:
    explicit AtomicFile(const QString &targetPath);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Checks that the target can be replaced (it is no input of the program
    // and no special file; its folder exists; an existing target is a file
    // that may be written) and creates the temporary file,
    // open for writing. The temporary name ends in tempSuffix (some libraries
    // insist on an extension). Returns false and records the reason on failure.
    bool open(const QString &tempSuffix = QString());

    // The open temporary file; nullptr after closeHandle() or a failure.
    std::FILE *handle() const { return FHandle; }
    QString tempPath() const { return FTempPath; }
    QString targetPath() const { return FTargetPath; }
    // The file that commit() replaces: the target, or where its link leads.
    QString writtenPath() const { return FWrittenPath; }
    // The refusal of OutputTarget when open() refused the target, else empty.
    QString refusal() const { return FRefusal; }

    // Writes bytes to the temporary file; false (and the reason kept) on failure.
    bool write(const void *data, std::size_t size);

    // Closes the temporary file without committing, for a library that opens
    // tempPath() itself. Returns false when the data could not be flushed.
    bool closeHandle();

    // Flushes and closes the temporary file and renames it onto the target,
    // replacing an existing file. False (and the temporary file removed) on failure.
    bool commit();

    // Removes the temporary file; the target is left untouched.
    void discard();

    // Marks the data as failed with an errno value (for a library's failure),
    // so that a later commit() refuses.
    void setFailed(int errnum);

    bool failed() const { return FErrno != 0; }
    int errorNumber() const { return FErrno; }
    // The reason of the failure in Dutch, for a message to the user.
    QString errorReason() const;

private:
    bool fail(int errnum);

    bool replaceInPlace();

    QString FTargetPath;
    QString FWrittenPath;
    QString FTempPath;
    QString FRefusal;
    // The replaced file as it was: whether it existed, its mode, owner and links.
    bool FExisted = false;
    unsigned FMode = 0;
    long long FOwner = -1;
    long long FGroup = -1;
    long long FLinks = 1;
    int FCleanup = 0; // the temporary file's entry in SignalCleanup
    std::FILE *FHandle = nullptr;
    int FErrno = 0;
    bool FCommitted = false;
};

// A Dutch description of an errno value for messages about files.
QString FileErrorReason(int errnum);

// Opens a file with a name given as QString (UTF-16 on Windows, the local
// 8-bit encoding elsewhere). mode as for std::fopen.
std::FILE *OpenFile(const QString &path, const char *mode);
