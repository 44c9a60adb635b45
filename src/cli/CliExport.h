#pragma once
// korvelind-cli export: the plant communities or a list of target types to a
// dBase or Excel file.

#include <QStringList>

class QTextStream;

namespace cli {

// Runs "export" with the arguments after the command word.
int Export(const QStringList &args, QTextStream &err);

} // namespace cli
