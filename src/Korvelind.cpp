// Program entry of the desktop program.

#include "MainForm.h"
#include "widgets/ErrorReporter.h"
#include "widgets/ImageList.h"
#include "widgets/QuitWhenIdle.h"

#include <QIcon>

#include <cfenv>

int main(int argc, char *argv[])
{
    // Arithmetic faults give infinities or NaN values and never trap.
    std::fenv_t environment;
    std::feholdexcept(&environment);
    KorvelindApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Dunsmar"));
    QApplication::setApplicationName(QStringLiteral("Korvelind 3"));
    QApplication::setApplicationVersion(QStringLiteral(KORVELIND_VERSION));
    // The name of the menu entry, by which desktops match the window to it.
    QApplication::setDesktopFileName(QStringLiteral("nl.dunsmar.korvelind"));
    QApplication::setWindowIcon(ProgramIcon());

    TformMain window(MainOptions::fromArguments(QApplication::arguments()));
    if (QuitWhenIdleRequested())
        QuitWhenIdleAfterShown(&window);
    window.show();
    return app.exec();
}
