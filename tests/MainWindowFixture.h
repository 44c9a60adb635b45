#pragma once
// The main window as the view tests open it: on a program folder, without the
// splash screen or the update check, shown at a fixed size.

#include "MainForm.h"

#include <QSize>
#include <QString>

#include <memory>

// defaultSize, when given, receives the window's size before it is resized.
inline std::unique_ptr<TformMain> ShowMainWindow(const QString &applicationPath, QSize size = QSize(1280, 860),
                                                 QSize *defaultSize = nullptr)
{
    MainOptions options;
    options.showSplash = false;
    options.checkForUpdate = false;
    options.applicationPath = applicationPath;
    auto main = std::make_unique<TformMain>(options);
    if (defaultSize)
        *defaultSize = main->size();
    main->resize(size);
    main->show();
    return main;
}
