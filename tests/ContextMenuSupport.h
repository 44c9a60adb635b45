#pragma once
// Context menus as the user opens them: a right click on the widget, the
// popup read and one of its entries clicked.

#include "TestSupport.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <functional>

// Right-clicks widget at pos, waits for the context menu and clicks its entry
// with text choice (with its mnemonic marks removed); the texts of the menu's
// entries go to entries. An empty choice closes the menu with Escape.
inline void ChooseFromContextMenu(QWidget *widget, const QPoint &pos, const QString &choice,
                                  QStringList *entries = nullptr)
{
    bool seen = false;
    // The menu runs its own event loop; a timer finds and answers it.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        timer->stop();
        seen = true;
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const QString text = QString(a->text()).remove(QLatin1Char('&'));
            if (entries)
                *entries << text;
            if (text == choice)
                chosen = a;
        }
        if (chosen)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        else
            QTest::keyClick(menu, Qt::Key_Escape);
    });
    timer->start();
    QWidget *target = widget;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        target = area->viewport();
    // Through the window, as the platform delivers a click: only such a
    // click makes Qt send the context-menu event.
    QWindow *window = target->window()->windowHandle();
    const QPoint at = target->mapTo(target->window(), pos);
    QTest::mouseClick(window, Qt::RightButton, {}, at);
    (void)QTest::qWaitFor([&] { return seen; }, 5000);
    timer->stop();
    delete timer;
    EXPECT_TRUE(seen) << "no context menu appeared";
}
