#pragma once
// korvelind-cli curves: the curves of a plant community as JSON.

#include <QStringList>

class QTextStream;

namespace cli {

// Runs "curves" with the arguments after the command word.
int Curves(const QStringList &args, QTextStream &out);

} // namespace cli
