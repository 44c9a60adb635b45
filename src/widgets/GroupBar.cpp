#include "GroupBar.h"

#include <QLabel>
#include <QStyle>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

GroupBarItem::GroupBarItem(QAction *action, const QString &ownCaption, const QIcon &icon, int indent, QWidget *parent)
    : QToolButton(parent), FAction(action), FOwnCaption(ownCaption), FIndent(indent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    // A narrow bar clips long captions rather than forcing its width; the
    // tooltip then shows the whole caption.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(0);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(16, 16));
    if (FAction) {
        // The item shows the action's caption and image unless it has its own caption,
        // and follows the action's enabled state.
        connect(FAction, &QAction::changed, this, &GroupBarItem::syncFromAction);
        connect(this, &QToolButton::clicked, FAction, &QAction::trigger);
        syncFromAction();
    } else {
        setText(ownCaption);
        setIcon(icon);
        QFont f = font();
        f.setBold(true);
        setFont(f);
        setCursor(Qt::ArrowCursor);
    }
    setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding-left: %1px; border: none; }"
                                 "QToolButton:hover { text-decoration: underline; }"
                                 "QToolButton[selected=\"true\"] { background: #cfe0f7; border: 1px solid #7da2ce; }")
                      .arg(4 + 16 * indent));
}

void GroupBarItem::syncFromAction()
{
    setText(FOwnCaption.isEmpty() ? FAction->text() : FOwnCaption);
    setIcon(FAction->icon());
    setEnabled(FAction->isEnabled());
    setToolTip(text());
}

void GroupBarItem::setSelected(bool selected)
{
    FSelected = selected;
    setProperty("selected", selected);
    style()->unpolish(this);
    style()->polish(this);
}

GroupBarGroup::GroupBarGroup(GroupBar *bar, const QString &caption) : QFrame(bar), FBar(bar), FCaption(caption)
{
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(4, 4, 4, 4);
    FLayout->setSpacing(0);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFA, 0xFB, 0xFD));
    setPalette(p);
    if (!caption.isEmpty()) {
        FCaptionLabel = new QLabel(caption, this);
        FCaptionLabel->setFixedHeight(FItemHeight);
        FCaptionLabel->setStyleSheet(QStringLiteral(
            "QLabel { font-weight: bold; color: white; padding-left: 6px;"
            " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3b6ea5, stop:1 #8fb3dc); }"));
        FLayout->addWidget(FCaptionLabel);
        FLayout->addSpacing(4);
    }
}

GroupBarItem *GroupBarGroup::addItem(QAction *action, int indent, const QString &ownCaption)
{
    auto *item = new GroupBarItem(action, ownCaption, {}, indent, this);
    item->setFixedHeight(FItemHeight);
    FLayout->addWidget(item);
    FItems << item;
    connect(item, &QToolButton::clicked, FBar, [this, item] { FBar->select(item); });
    return item;
}

GroupBarItem *GroupBarGroup::addHeading(const QString &caption, const QIcon &icon, int indent)
{
    auto *item = new GroupBarItem(nullptr, caption, icon, indent, this);
    item->setFixedHeight(FItemHeight);
    FLayout->addWidget(item);
    FItems << item;
    return item;
}

void GroupBarGroup::setItemHeight(int height)
{
    FItemHeight = height;
    if (FCaptionLabel)
        FCaptionLabel->setFixedHeight(height);
    for (GroupBarItem *item : FItems)
        item->setFixedHeight(height);
}

void GroupBarGroup::setOpenedHeight(int height)
{
    setMinimumHeight(height);
}

GroupBar::GroupBar(QWidget *parent) : QFrame(parent)
{
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(4, 4, 4, 4); // group border 4 pixels
    FLayout->setSpacing(8);
    FLayout->addStretch(1);
}

GroupBarGroup *GroupBar::addGroup(const QString &caption, const QString &objectName)
{
    auto *group = new GroupBarGroup(this, caption);
    group->setObjectName(objectName);
    FLayout->insertWidget(FLayout->count() - 1, group);
    FGroups << group;
    return group;
}

void GroupBar::select(GroupBarItem *item)
{
    if (FSelected == item)
        return;
    if (FSelected)
        FSelected->setSelected(false);
    FSelected = item;
    if (FSelected)
        FSelected->setSelected(true);
}

void GroupBar::paintEvent(QPaintEvent *event)
{
    // Gradient from the button face colour to the button shadow colour.
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
    gradient.setColorAt(0, palette().color(QPalette::Button));
    gradient.setColorAt(1, palette().color(QPalette::Dark));
    painter.fillRect(rect(), gradient);
    QFrame::paintEvent(event);
}
