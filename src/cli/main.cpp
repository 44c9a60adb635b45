// korvelind-cli: the command-line companion of the program (see cli/CliCommands.h).

#include "cli/CliCommands.h"
#include "common/SignalCleanup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QTextStream>

#include <cfenv>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // As the program: arithmetic faults give infinities or NaN values and never trap.
    std::fenv_t environment;
    std::feholdexcept(&environment);

    // Stopped by SIGTERM or SIGINT: the temporary files go, status 143 or 130.
    SignalCleanup::InstallHandlers();

    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
#ifndef _WIN32
        // A file name that is not UTF-8 would be written under another name;
        // such an argument is refused rather than guessed at.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(QByteArrayView(argv[i]));
        if (utf8.hasError()) {
            QByteArray shown;
            for (const char *c = argv[i]; *c; ++c) {
                if (*c >= 0x20 && *c < 0x7f)
                    shown += *c;
                else
                    shown += "\\x" + QByteArray::number(uchar(*c), 16).toUpper().rightJustified(2, '0');
            }
            std::fprintf(stderr,
                         "korvelind-cli: argument %d (\"%s\") is geen geldige UTF-8-tekst; geef namen en "
                         "waarden in UTF-8 op.\nZie korvelind-cli --help.\n",
                         i, shown.constData());
            return cli::BadArguments;
        }
        arguments << text;
#else
        arguments << QString::fromLocal8Bit(argv[i]);
#endif
    }

    // The core raises its failures; cli::Run writes them to standard error.
    // The previews of "kaart" draw text, which needs a GUI application; it
    // runs on the offscreen platform, so no display is needed.
    std::unique_ptr<QCoreApplication> app;
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("kaart")) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Dunsmar"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvelind 3"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVELIND_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    return cli::Run(arguments, out, err);
}
