#pragma once
// A shared library that the program loads when it first calls one of its
// functions, not when it starts: the functions the code calls are defined
// by forwarders of our own (see XlsxWriterLibrary.cpp), each of which finds
// its function in the library, loaded with its dependencies on the first
// call. The programs do not link the library; its headers only give the
// types.

#include "common/Errors.h"

#include <QFunctionPointer>
#include <QString>

#include <mutex>

class QLibrary;

// The library could not be loaded, or lacks a function the program calls.
class ELibraryError : public Exception
{
public:
    using Exception::Exception;
};

class FirstUseLibrary
{
public:
    // fileName: what the library is loaded by (for example
    // "libxlsxwriter.so.4"); task: what fails without it, as the start of
    // the user's message (for example "Het Excel-bestand kan niet worden
    // geschreven").
    FirstUseLibrary(const QString &fileName, const QString &task);

    QString fileName() const { return FFileName; }
    // Whether this process has loaded it.
    bool loaded() const;

    // The function of that name; loads the library first. Raises
    // ELibraryError, with a message naming the library, when it cannot be
    // loaded (a later call tries again) or has no such function.
    // Thread-safe.
    QFunctionPointer function(const char *name);

    // The message for a library that cannot be loaded, and why.
    static QString LoadError(const QString &task, const QString &fileName, const QString &reason);

private:
    QLibrary &library();

    QString FFileName, FTask;
    std::mutex FMutex;
    QLibrary *FLibrary = nullptr; // kept for the whole run (never unloaded)
};
