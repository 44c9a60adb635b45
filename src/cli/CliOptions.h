#pragma once
// korvelind-cli: the command line as the commands read it (options, positional
// arguments) and the options several commands share, with the errors of a
// command line that is not understood.

#include "common/Errors.h"
#include "common/KorvelindFunctions.h"
#include "datamodules/TypenExport.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace cli {

// A command line that is not understood.
class UsageError : public Exception
{
public:
    using Exception::Exception;
};

// An output that would replace an input or something that is no regular file.
class RefusedOutput : public Exception
{
public:
    using Exception::Exception;
};

// The options of one command: name -> value ("" for a flag), and the
// positional arguments.
struct Parsed
{
    QHash<QString, QString> options;
    QStringList positional;

    bool has(const QString &name) const { return options.contains(name); }
    QString value(const QString &name) const { return options.value(name); }
};

// Reads "--name value", "--name=value" and flags; only the listed options.
Parsed Parse(const QStringList &args, const QStringList &withValue, const QStringList &flags);

// --format and --output of an export: the format word ("dbf", "xls" or "xlsx").
QString ExportFormat(const Parsed &p);

// Before anything is read or written: the output of an export is no input of
// the run and no special file (a symbolic link is followed).
void EisUitvoerVrij(const Parsed &p);

// --naming, by default the stored preference (as the program).
TNaamGeving NaamGevingOptie(const Parsed &p);

// A whole number from lo to hi of an option, or fallback when it is absent.
int GetalOptie(const Parsed &p, const QString &name, int lo, int hi, int fallback);

// The options shared by "export <typen>" and "type": the boundary rule, the
// soil unit and its weather station.
void TypenOpties(const Parsed &p, TypenExportInput &in);

// The kind of target type named by the first argument.
TTypenSoort TypenSoortArgument(const QString &woord, bool beheertypen);

} // namespace cli
