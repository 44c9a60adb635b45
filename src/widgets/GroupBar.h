#pragma once
// A task-list style navigation bar: groups of items, each item a tool button
// whose default action is its command. One item in the whole bar is selected:
// the one last chosen. Headings are items without an action.

#include <QAction>
#include <QFrame>
#include <QList>
#include <QToolButton>

class GroupBar;
class QVBoxLayout;
class QLabel;

class GroupBarItem : public QToolButton
{
    Q_OBJECT
public:
    GroupBarItem(QAction *action, const QString &ownCaption, const QIcon &icon, int indent, QWidget *parent);
    QAction *action() const { return FAction; }
    int indent() const { return FIndent; }
    bool isSelected() const { return FSelected; }
    void setSelected(bool selected);
    // The whole caption (the button's text may wrap it onto two lines).
    QString caption() const { return FCaption; }
    // Whether the caption is wrapped to fit the bar's width.
    bool isWrapped() const { return text() != FCaption; }
    // The item's height for one line of caption; a wrapped caption takes two.
    void setLineHeight(int height);
    // The room the caption has beside the indent and the image.
    int captionRoom() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void syncFromAction();
    void setCaption(const QString &caption);
    void wrapCaption();
    QAction *FAction;
    QString FCaption;
    int FLineHeight = 25;
    QString FOwnCaption;
    int FIndent;
    bool FSelected = false;
};

class GroupBarGroup : public QFrame
{
    Q_OBJECT
public:
    GroupBarGroup(GroupBar *bar, const QString &caption);
    QString caption() const { return FCaption; }
    GroupBarItem *addItem(QAction *action, int indent = 0, const QString &ownCaption = {});
    GroupBarItem *addHeading(const QString &caption, const QIcon &icon, int indent = 0);
    QList<GroupBarItem *> items() const { return FItems; }
    void setItemHeight(int height);
    void setOpenedHeight(int height);

private:
    GroupBar *FBar;
    QString FCaption;
    QLabel *FCaptionLabel = nullptr;
    QVBoxLayout *FLayout;
    QList<GroupBarItem *> FItems;
    int FItemHeight = 25;
};

class GroupBar : public QFrame
{
    Q_OBJECT
public:
    // The deepest indent of an item (16 pixels each); a deeper one is taken as this.
    static constexpr int MaxIndent = 4;

    explicit GroupBar(QWidget *parent = nullptr);
    GroupBarGroup *addGroup(const QString &caption, const QString &objectName);
    QList<GroupBarGroup *> groups() const { return FGroups; }
    GroupBarItem *selectedItem() const { return FSelected; }
    void select(GroupBarItem *item);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *FLayout;
    QList<GroupBarGroup *> FGroups;
    GroupBarItem *FSelected = nullptr;
};
