#pragma once
// korvelind-cli type: one target type (members, curves, the requirements per
// factor) as JSON.

#include <QStringList>

class QTextStream;

namespace cli {

// Runs "type" with the arguments after the command word.
int Type(const QStringList &arguments, QTextStream &out);

} // namespace cli
