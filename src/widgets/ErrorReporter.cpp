/*
 * Turns an exception or a message into a line in the log and then a dialog. The exception overload
 * of report picks the text and hands it to the text overload, which does both steps. Exceptions
 * arrive by two ways: guard, around a single call, and the application's notify, around the
 * delivery of an event.
 */
#include "ErrorReporter.h"

#include "common/Errors.h"
#include "widgets/MessageBox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>

namespace {

void writeLog(const QString &message, const QString &where)
{
    // An empty where leaves out its colon too: message "x" gives "<time> x", and with where "y" it
    // gives "<time> y: x".
    const QString line = QStringLiteral("%1 %2%3\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
                                  where.isEmpty() ? QString() : where + QStringLiteral(": "), message);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    QFile log(ErrorReporter::logPath());
    // Opening creates the file but not its folder, which may be missing on a first run.
    QDir().mkpath(QFileInfo(log).absolutePath());
    // A log that can't be opened is passed over: stderr already has the line, and a report from
    // here would lead back into this function.
    if (log.open(QIODevice::Append | QIODevice::Text))
        QTextStream(&log) << line;
}

} // namespace

QString ErrorReporter::logPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("korvelind-fouten.log"));
}

void ErrorReporter::report(const QString &message, const QString &where)
{
    // Log first, so that the line is written whatever becomes of the dialog.
    writeLog(message, where);
    MessageBox::error(message, QStringLiteral("Foutmelding"));
}

void ErrorReporter::report(const std::exception &error, const QString &where)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        report(own->message(), where);
    else
        report(QStringLiteral("Onverwachte fout: %1").arg(QString::fromLocal8Bit(error.what())), where);
}

void ErrorReporter::guard(const std::function<void()> &fn, const QString &where)
{
    try {
        fn();
    } catch (const std::exception &e) {
        report(e, where);
    } catch (...) {
        report(QStringLiteral("Onbekende fout"), where);
    }
}

KorvelindApplication::KorvelindApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallDutchTranslations();
}

bool KorvelindApplication::InstallDutchTranslations()
{
    // Qt's own texts (the buttons of message boxes, the file dialog) in Dutch,
    // from the translations installed with Qt.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(this);
    if (!translator->load(QStringLiteral("qtbase_nl"), folder)) {
        delete translator;
        return false;
    }
    installTranslator(translator);
    return true;
}

bool KorvelindApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        // An exception must not travel on through Qt's event loop, so it ends here.
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ErrorReporter::report(e);
    } catch (...) {
        ErrorReporter::report(QStringLiteral("Onbekende fout"));
    }
    return false;
}
