// korvelind-cli: the command-line companion of the program (see cli/CliCommands.h).

#include "cli/CliCommands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cfenv>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // As the program: arithmetic faults give infinities or NaN values and never trap.
    std::fenv_t environment;
    std::feholdexcept(&environment);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // No window ever opens, and the export modules' messages are recorded
    // rather than shown (they are written to standard error).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVELIND_NO_DIALOGS", "1");
    std::unique_ptr<QCoreApplication> app;
    if (cli::NeedsWidgets(arguments))
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Dunsmar"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvelind 3"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVELIND_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    return cli::Run(arguments, out, err);
}
