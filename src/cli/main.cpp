// korvelind-cli: the command-line companion of the program (see cli/CliCommands.h).

#include "cli/CliCommands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cfenv>
#include <cstdio>

int main(int argc, char *argv[])
{
    // As the program: arithmetic faults give infinities or NaN values and never trap.
    std::fenv_t environment;
    std::feholdexcept(&environment);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // The core raises its failures; cli::Run writes them to standard error.
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Dunsmar"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvelind 3"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVELIND_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    return cli::Run(arguments, out, err);
}
