// The reference of the start benchmark: an empty Qt Widgets program with a
// main window of the program's size (client area 769 x 527), a menu bar and a
// status bar. With KORVELIND_QUIT_WHEN_IDLE set it quits as the program does,
// when its event loop first goes idle after the window is shown.

#include "widgets/QuitWhenIdle.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Leeg venster"));
    window.menuBar()->addMenu(QStringLiteral("Programma"))->addAction(QStringLiteral("Sluiten"), &window,
                                                                      &QWidget::close);
    window.statusBar()->showMessage(QStringLiteral("Gereed"));
    window.setCentralWidget(new QWidget(&window));
    window.resize(769, 527 + window.menuBar()->sizeHint().height() + window.statusBar()->sizeHint().height());
    if (QuitWhenIdleRequested())
        QuitWhenIdleAfterShown(&window);
    window.show();
    return app.exec();
}
