/*
 * Installs a new row layout on the panel, which must not have one yet, since Qt refuses to replace
 * an existing layout.
 */
#include "UpperBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

QHBoxLayout *LayOutUpperBar(QWidget *panel, const UpperBarLook &look, QLabel *label, QWidget *list)
{
    panel->setFixedHeight(look.height);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(look.margins);
    layout->addWidget(label);
    layout->addWidget(list, look.listStretch);
    return layout;
}
