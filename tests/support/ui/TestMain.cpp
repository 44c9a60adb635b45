// main() of the user-interface test programs: an application object on the
// offscreen platform, then GoogleTest. Every test starts and ends with an
// empty record of message boxes.

#include "TestSupport.h"
#include "widgets/ErrorReporter.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

QtMessageHandler gDefaultHandler = nullptr;

// A merge the table cannot make (overlapping another, outside the table) is a
// fault of the code that builds the grid: the test that causes it fails.
void failOnBadSpans(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("QTableView::setSpan")))
        ADD_FAILURE() << message.toStdString();
    if (gDefaultHandler)
        gDefaultHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVELIND_NO_DIALOGS", "1");
    KorvelindApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Dunsmar"));
    QApplication::setApplicationName(QStringLiteral("Korvelind 3"));
    gTestReset = [] { MessageBox::clearRecord(); };
    gDefaultHandler = qInstallMessageHandler(failOnBadSpans);
    ::testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
