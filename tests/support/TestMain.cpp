// main() of every test program: an application object on the offscreen
// platform, then GoogleTest.

#include "widgets/ErrorReporter.h"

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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
