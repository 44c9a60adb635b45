// main() of the user-interface test programs: an application object on the
// offscreen platform, then GoogleTest. Every test starts and ends with an
// empty record of message boxes.

#include "TestSupport.h"
#include "widgets/ErrorReporter.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVELIND_NO_DIALOGS", "1");
    KorvelindApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Dunsmar"));
    QApplication::setApplicationName(QStringLiteral("Korvelind 3"));
    gTestReset = [] { MessageBox::clearRecord(); };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
