#include "GroupBar.h"

#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

GroupBarItem::GroupBarItem(QAction *action, const QString &ownCaption, const QIcon &icon, int indent, QWidget *parent)
    : QToolButton(parent), FAction(action), FOwnCaption(ownCaption), FIndent(std::clamp(indent, 0, GroupBar::MaxIndent))
{
    // The group's font, also for an item added once the bar has its style
    // sheet (a widget made under a style sheet starts with the application's).
    if (parent)
        setFont(parent->font());
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    // A narrow bar wraps long captions onto a second line rather than
    // forcing its width; the tooltip shows the whole caption too.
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
        setCaption(ownCaption);
        setIcon(icon);
        QFont f = font();
        f.setBold(true);
        setFont(f);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus); // a heading does nothing: the keyboard passes it by
    }
    // The bar's style sheet indents the item by this.
    setProperty("indent", FIndent);
}

void GroupBarItem::syncFromAction()
{
    setCaption(FOwnCaption.isEmpty() ? FAction->text() : FOwnCaption);
    setIcon(FAction->icon());
    setEnabled(FAction->isEnabled());
}

void GroupBarItem::setCaption(const QString &caption)
{
    FCaption = caption;
    setToolTip(caption);
    wrapCaption();
}

void GroupBarItem::enterEvent(QEnterEvent *event)
{
    // Under the mouse a command's caption is underlined, as a link. (Set on
    // the font here: a style-sheet rule for it would replace the bar's font.)
    if (FAction && isEnabled()) {
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
    }
    QToolButton::enterEvent(event);
}

void GroupBarItem::leaveEvent(QEvent *event)
{
    if (font().underline()) {
        QFont f = font();
        f.setUnderline(false);
        setFont(f);
    }
    QToolButton::leaveEvent(event);
}

void GroupBarItem::setLineHeight(int height)
{
    FLineHeight = height;
    wrapCaption();
}

int GroupBarItem::captionRoom() const
{
    // The indent and the left padding, the image and the gap beside it, and
    // the border at the right.
    return width() - (4 + 16 * FIndent) - iconSize().width() - 6 - 4;
}

void GroupBarItem::resizeEvent(QResizeEvent *event)
{
    QToolButton::resizeEvent(event);
    wrapCaption();
}

void GroupBarItem::wrapCaption()
{
    // A caption that is wider than its room breaks at the last blank that
    // leaves a first line that fits; the item then grows to two lines.
    QString shown = FCaption;
    const QFontMetrics metrics(font());
    const int room = captionRoom();
    if (room > 0 && metrics.horizontalAdvance(FCaption) > room) {
        for (qsizetype blank = FCaption.lastIndexOf(QLatin1Char(' ')); blank > 0;
             blank = FCaption.lastIndexOf(QLatin1Char(' '), blank - 1)) {
            if (metrics.horizontalAdvance(FCaption.left(blank)) <= room) {
                shown = FCaption.left(blank) + QLatin1Char('\n') + FCaption.mid(blank + 1);
                break;
            }
        }
    }
    if (shown != text())
        setText(shown);
    const int height = shown == FCaption ? FLineHeight : std::max(FLineHeight, 2 * metrics.lineSpacing() + 6);
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

void GroupBarItem::setSelected(bool selected)
{
    FSelected = selected;
    setProperty("selected", selected);
    style()->unpolish(this);
    style()->polish(this);
    // Polishing again would give the item the application's font instead of the bar's.
    if (parentWidget()) {
        QFont f = parentWidget()->font();
        f.setBold(font().bold());
        f.setUnderline(font().underline());
        setFont(f);
    }
    wrapCaption();
}

namespace {

// The look of the bar's parts, in one style sheet for the whole bar: the
// groups' captions, and the items with their indent, the one selected and
// the keyboard's place.
QString BarStyleSheet()
{
    QString sheet = QStringLiteral(
        "GroupBarGroup > QLabel { font-weight: bold; color: white; padding-left: 6px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3b6ea5, stop:1 #8fb3dc); }"
        "GroupBarItem { text-align: left; padding-left: 4px; border: none; }");
    for (int indent = 1; indent <= GroupBar::MaxIndent; ++indent)
        sheet += QStringLiteral("GroupBarItem[indent=\"%1\"] { padding-left: %2px; }").arg(indent).arg(4 + 16 * indent);
    sheet += QStringLiteral("GroupBarItem[selected=\"true\"] { background: #cfe0f7; border: 1px solid #7da2ce; }"
                            "GroupBarItem:focus { border: 1px dotted #1f3a93; }");
    return sheet;
}

} // namespace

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
        FLayout->addWidget(FCaptionLabel);
        FLayout->addSpacing(4);
    }
}

GroupBarItem *GroupBarGroup::addItem(QAction *action, int indent, const QString &ownCaption)
{
    auto *item = new GroupBarItem(action, ownCaption, {}, indent, this);
    item->setLineHeight(FItemHeight);
    FLayout->addWidget(item);
    FItems << item;
    connect(item, &QToolButton::clicked, FBar, [this, item] { FBar->select(item); });
    return item;
}

GroupBarItem *GroupBarGroup::addHeading(const QString &caption, const QIcon &icon, int indent)
{
    auto *item = new GroupBarItem(nullptr, caption, icon, indent, this);
    item->setLineHeight(FItemHeight);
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
        item->setLineHeight(height);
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

bool GroupBar::event(QEvent *event)
{
    // The style sheet once the bar is complete, before it is first shown:
    // one sheet for all its parts, which keep the font they have.
    if (event->type() == QEvent::Polish && styleSheet().isEmpty())
        setStyleSheet(BarStyleSheet());
    return QFrame::event(event);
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
