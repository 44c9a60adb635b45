#pragma once
// What an interrupted run leaves behind, and how it goes.
//
// A run that is stopped (SIGTERM, SIGINT) removes the files and folders it
// made for itself (the temporary file of an export, the private copy of a
// store) before it ends with status 128 + the signal's number. A run that is
// killed outright (SIGKILL) cannot; its debris carries the process id in its
// name, and the next run that writes beside it removes it once that process is
// gone or the debris is more than a day old.

#include <QString>

namespace SignalCleanup {

// Makes SIGTERM and SIGINT remove what is registered and end the process with
// 128 + the signal's number (143, 130). Without it, registering only keeps the
// list (the program's own windows close as they always did).
void InstallHandlers();

// Registers a file (or, with folder, an empty-by-then folder) to remove when
// the run is stopped; folders are removed after the files, the last
// registered first. Returns a number for Unregister; 0 when the list is full
// (the path is then not looked after). Paths longer than the system's limit
// are not registered either.
int Register(const QString &path, bool folder = false);
void Unregister(int id);

// Holds SIGTERM and SIGINT back while it lives, so that a file or folder is
// made and registered as one step: a stop that arrives in between is
// delivered when the blocker goes, and then finds the path registered.
class Blocker
{
public:
    Blocker();
    ~Blocker();
    Blocker(const Blocker &) = delete;
    Blocker &operator=(const Blocker &) = delete;

private:
    unsigned char FOld[128];  // the thread's previous signal mask
};

// The name pieces of this run's debris: ".korvelind-<pid>-" before a random
// part, and the process id itself.
QString TempPrefix();
long long ProcessId();

// Removes from folder the debris of runs that are gone: entries whose name
// starts with namePrefix followed by a process id and '-' whose process no
// longer runs, and entries starting with namePrefix (any form) that are more
// than a day old. Files are removed, and with folders also folders with what
// they hold. The process's own entries are kept. Returns how many were removed.
int RemoveDebris(const QString &folder, const QString &namePrefix, bool folders = false);

} // namespace SignalCleanup
