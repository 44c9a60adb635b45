#pragma once
// A small tmpfs mounted for one test: a disk that fills up after a few
// kilobytes, or that can be made read-only. Mounting needs root; where it is
// not allowed, create() says why and the test skips.

#include <QString>

#include <memory>

class ScratchMount
{
public:
    // Mounts a tmpfs of sizeKiB at path (created if missing).
    static std::unique_ptr<ScratchMount> create(const QString &path, int sizeKiB, QString &whyNot);
    ~ScratchMount();

    QString path() const { return FPath; }
    // Makes the file system read-only; false when that fails.
    bool remountReadOnly();

private:
    explicit ScratchMount(const QString &path) : FPath(path) {}
    QString FPath;
};
