// main() of the core test programs: an application object without widgets
// (the clipboard and fonts of Qt GUI on the offscreen platform), then
// GoogleTest.

#include "TestSupport.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Dunsmar"));
    QGuiApplication::setApplicationName(QStringLiteral("Korvelind 3"));
    ::testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
