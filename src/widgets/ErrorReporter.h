#pragma once
// Stands in for a crash reporter: an error that escapes an event handler is
// shown in a dialog and written to the error log, and the program goes on.

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

class ErrorReporter
{
public:
    // Shows the error's message (a Dutch text for our own errors) and logs it.
    static void report(const std::exception &error, const QString &where = {});
    static void report(const QString &message, const QString &where = {});

    // Runs fn; whatever it throws is reported instead of escaping.
    static void guard(const std::function<void()> &fn, const QString &where = {});

    // The log file: <app data>/korvelind-fouten.log.
    static QString logPath();
};

// The application object: every event is delivered inside the reporter's guard.
class KorvelindApplication : public QApplication
{
public:
    KorvelindApplication(int &argc, char **argv);
    // Loads Qt's Dutch translations; false when none is installed.
    bool InstallDutchTranslations();
    bool notify(QObject *receiver, QEvent *event) override;
};
