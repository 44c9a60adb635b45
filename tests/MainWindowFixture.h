#pragma once
// The main window as the view tests open it (on a program folder, without the
// splash screen or the update check, shown at a fixed size), and the clicks
// the view tests share.

#include "MainForm.h"
#include "TestSupport.h"
#include "widgets/GroupBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QSize>
#include <QString>
#include <QTest>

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

// The group bar's item of a navigation action; null when it has none.
inline GroupBarItem *GroupBarItemFor(TformMain &main, const QAction *action)
{
    for (GroupBarItem *item : main.grpFunctions()->items())
        if (item->action() == action)
            return item;
    return nullptr;
}

// Chooses entry index of a combo box as the user does: the list opened, the
// entry clicked.
inline void ClickComboEntry(QComboBox *box, int index)
{
    box->showPopup();
    QAbstractItemView *view = box->view();
    const QModelIndex item = view->model()->index(index, 0);
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    TRY_EQ(box->currentIndex(), index);
}
