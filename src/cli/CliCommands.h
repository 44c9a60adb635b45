#pragma once
// korvelind-cli: the program's companion for scripts and pipelines. It reads
// the same databases through the same code as the views and writes the same
// files. Standard output carries only the result; messages go to standard
// error in Dutch.
//
//   korvelind-cli export plantengemeenschappen --format dbf|xls|xlsx --output FILE
//                 [--database FILE] [--own-data FILE] [--naming wetenschappelijk|nederlands]
//   korvelind-cli curves CODE [--bodem ID] [--weerstation Eelde|Eindhoven|Vlissingen]
//                 [--database FILE] --json
//   korvelind-cli export ndt2001|ndt1995|habitattypen|eigen --format dbf|xls|xlsx --output FILE
//                 [--database FILE] [--own-data FILE] [--omgrenzing buitengrenzen|gemiddelden]
//                 [--kwel 0-3] [--overstroming 0-4] [--bodem ID] [--weerstation ...]
//   korvelind-cli type ndt2001|ndt1995|habitattypen|beheertypen|eigen CODE --json
//                 [--omgrenzing ...] [--gewicht CODE=W]... [--bodem ID] [--weerstation ...]
//                 [--naming ...] [--database FILE] [--own-data FILE]
//   korvelind-cli --help

#include <QString>
#include <QStringList>

#include <memory>

class QTextStream;
class TmodDbAcces;

namespace cli {

// Exit statuses.
enum Status : int {
    Ok = 0,
    Failed = 1,       // the command could not be carried out (database, unknown code, file)
    BadArguments = 2, // the command line is not understood, or the output would replace an input
    Incomplete = 3,   // the result is written, but not complete (the report is on standard error)
    // Stopped by SIGINT or SIGTERM (128 + the signal), after removing the
    // temporary files: 130 and 143.
};

// The usage text of --help.
QString UsageText();

// Runs one command line (without the program name). The caller provides the
// application object (a core application: nothing here needs widgets).
int Run(const QStringList &arguments, QTextStream &out, QTextStream &err);

// The databases of a command, opened as every command opens them: the
// requirements file (empty: the one in the program folder) read in place, the
// own-data store (empty: the user's, when there is one) from a private copy.
// haveOwn tells whether there is a store. For the commands in units of their
// own (cli/CliKaart.cpp).
std::shared_ptr<TmodDbAcces> OpenDatabases(const QString &requirements, const QString &own, bool *haveOwn);


} // namespace cli
