#pragma once
// korvelind-cli import: taking over the users' own Access files.
//
//   korvelind-cli import vereisten FILE.mdb --output FILE.sqlite [--wachtwoord PW]
//   korvelind-cli import eigen FILE.mdb [--own-data STORE] [--vervang]

#include <QString>
#include <QStringList>

class QTextStream;

namespace cli {

// The part of the usage text about import.
QString ImportUsageText();

// Runs "import ..." (arguments after the word import). Writes its report to
// out and its messages to err; returns the exit status (0, 1, 2).
int Import(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace cli
