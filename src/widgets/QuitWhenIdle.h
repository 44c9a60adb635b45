#pragma once
// For timing the start from outside: quits the application the first time
// its event loop has nothing left to do once the window is on the screen
// (shown, exposed and painted). Header-only, so that the empty reference
// program of the start benchmark quits the same way without linking the
// program's code.
//
// The program and that reference program call it when the environment
// variable KORVELIND_QUIT_WHEN_IDLE is set. At that moment they write the
// line "idle" to standard output, so that a benchmark can time the start
// apart from the shutdown that follows.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <cstdio>

inline bool QuitWhenIdleRequested()
{
    return qEnvironmentVariableIsSet("KORVELIND_QUIT_WHEN_IDLE");
}

inline void QuitWhenIdleAfterShown(QWidget *window)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    // aboutToBlock: the loop is about to wait for new events, so everything
    // that was posted (the expose, the paint, queued calls) has run.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, window, [window] {
        const QWindow *handle = window->windowHandle();
        static bool done = false;
        if (done || !window->isVisible() || !handle || !handle->isExposed())
            return;
        done = true;
        std::fputs("idle\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}
