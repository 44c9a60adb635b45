// Test program: the desktop program's window as korvelind builds it (its
// views taken from korvelind-views), started as with --test. Once the
// window is idle it triggers the action named on the command line, prints
// "view <class>" for the view then shown, and quits.
//
//   korvelind-view-probe ACTION [DATA_FOLDER]
//
// DATA_FOLDER: where the databases and documents are (default: the data
// folder the program finds itself).

#include "MainForm.h"
#include "widgets/ErrorReporter.h"

#include <QAction>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "korvelind-view-probe ACTION [DATA_FOLDER]\n");
        return 2;
    }
    KorvelindApplication app(argc, argv);
    MainOptions options = MainOptions::fromArguments({QStringLiteral("--test")});
    if (argc > 2)
        options.applicationPath = QString::fromLocal8Bit(argv[2]);
    TformMain window(options);
    window.show();
    const QString name = QString::fromLocal8Bit(argv[1]);
    QTimer::singleShot(0, &window, [&window, name] {
        auto *action = window.findChild<QAction *>(name);
        if (!action) {
            std::fprintf(stderr, "no action %s\n", qPrintable(name));
            QCoreApplication::exit(2);
            return;
        }
        action->trigger();
        const QWidget *view = window.ActiveFrame();
        std::printf("view %s\n", view ? view->metaObject()->className() : "-");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return app.exec();
}
