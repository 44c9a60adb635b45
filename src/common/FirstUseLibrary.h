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

// How the user's messages name a library: "<task>: <library> '<file>' kan
// niet worden geladen (…). Installeer <install> en probeer het opnieuw." and
// "<task>: <library> '<file>' heeft geen functie …; <installed> is te oud."
struct FirstUseLibraryTexts
{
    QString library = QStringLiteral("de bibliotheek");
    QString install = QStringLiteral("deze");
    QString installed = QStringLiteral("de geïnstalleerde versie");
};

class FirstUseLibrary
{
public:
    // fileName: what the library is loaded by (for example
    // "libxlsxwriter.so.4"); task: what fails without it, as the start of
    // the user's message (for example "Het Excel-bestand kan niet worden
    // geschreven").
    FirstUseLibrary(const QString &fileName, const QString &task, const FirstUseLibraryTexts &texts = {});

    QString fileName() const { return FFileName; }
    // Whether this process has loaded it.
    bool loaded() const;

    // The function of that name; loads the library first. Raises
    // ELibraryError, with a message naming the library, when it cannot be
    // loaded (a later call tries again) or has no such function.
    // Thread-safe.
    QFunctionPointer function(const char *name);
    // Loads the library unless it is loaded already; raises ELibraryError as
    // function() does.
    void load() { library(); }

    // The message for a library that cannot be loaded, and why.
    static QString LoadError(const QString &task, const QString &fileName, const QString &reason,
                             const FirstUseLibraryTexts &texts = {});

private:
    QLibrary &library();

    QString FFileName, FTask;
    FirstUseLibraryTexts FTexts;
    std::mutex FMutex;
    QLibrary *FLibrary = nullptr; // kept for the whole run (never unloaded)
};
