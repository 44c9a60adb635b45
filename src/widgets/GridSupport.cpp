/*
 * Paints and edits the cells of a table view, and keeps its leading rows and columns in place
 * while the rest scrolls. GridDelegate draws the cells and makes their editors; GridPanes lays
 * three further table views (top, left and corner) over the grid, sharing its model, selection
 * model and delegate. Column widths, row heights and merges are copied from the grid to the panes,
 * while scroll positions pass both ways through the scroll bars. Mouse and wheel events on a pane
 * come in through GridPanes::eventFilter. A change of model belongs between detach and reattach:
 * in between the panes have no model, and reattach copies sizes and merges anew.
 */
#include "GridSupport.h"

#include "widgets/FilterComboBox.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolTip>

namespace {
const QColor FixedColor(0xF0, 0xF0, 0xF0);
const QColor FixedLineColor(0xA0, 0xA0, 0xA0);
const QColor SelectionFrameColor(0x1F, 0x3A, 0x93);

// Zero without a model, so that loops over the columns and bounds checks need no model test of
// their own.
int ColumnCountOf(const QTableView *view)
{
    return view->model() ? view->model()->columnCount() : 0;
}

int RowCountOf(const QTableView *view)
{
    return view->model() ? view->model()->rowCount() : 0;
}

// A pane over the grid that shows its fixed rows or columns. It never scrolls
// by itself (the grid moves it in step), so a current cell elsewhere cannot
// pull the fixed cells out of place.
class FrozenView : public QTableView
{
public:
    using QTableView::QTableView;
    // A pane shares the grid's selection model, so it hears of a new current cell wherever that
    // lies, and the base class would then scroll to it.
    void scrollTo(const QModelIndex &, ScrollHint) override {}

protected:
    // The grid's context menu, also over the fixed cells: the event goes on
    // to the grid's own viewport.
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // makePane gives the pane the grid itself as parent, not the grid's viewport.
        auto *grid = qobject_cast<QAbstractScrollArea *>(parentWidget());
        if (!grid) {
            event->ignore();
            return;
        }
        // The pane and the grid's viewport have different origins, so the position is worked out
        // anew from the global one.
        QContextMenuEvent forwarded(event->reason(), grid->viewport()->mapFromGlobal(event->globalPos()),
                                    event->globalPos(), event->modifiers());
        QCoreApplication::sendEvent(grid->viewport(), &forwarded);
        // The answer is copied back, so that an event the grid did not take goes on to the parent
        // as usual.
        event->setAccepted(forwarded.isAccepted());
    }
};

} // namespace

// ---------------------------------------------------------------- the delegate

GridDelegate::GridDelegate(QTableView *view, const GridPanes *panes)
    : QStyledItemDelegate(view), FView(view), FPanes(panes)
{
}

// Both maps change together, so a column has an editor kind exactly when it has a list. An empty
// list takes the column back to the standard editor in createEditor.
void GridDelegate::setColumnList(int col, const QStringList &items, ListEditor kind)
{
    if (items.isEmpty()) {
        FColumnLists.remove(col);
        FColumnEditors.remove(col);
    } else {
        FColumnLists.insert(col, items);
        FColumnEditors.insert(col, kind);
    }
}

// Paints in layers from the bottom up: background, text, lines of a fixed cell, comment mark,
// selection frame, dotted frame of the current cell. Later layers cover earlier ones, so their
// order counts. The selection never fills the cell, which keeps its own background visible.
void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const bool fixed = FPanes->isFixedCell(index.column(), index.row());
    // The first background found wins: gradient, then background role, then the grey of a fixed
    // cell, then the palette's base colour. A fixed cell with a colour of its own thus keeps it.
    const QVariant from = index.data(GridGradientFromRole);
    if (from.isValid()) {
        const bool vertical = index.data(GridGradientOrientationRole).toInt() == Qt::Vertical;
        QLinearGradient gradient(r.topLeft(), vertical ? QPointF(r.left(), r.bottom()) : QPointF(r.right(), r.top()));
        gradient.setColorAt(0, from.value<QColor>());
        gradient.setColorAt(1, index.data(GridGradientToRole).value<QColor>());
        painter->fillRect(r, gradient);
    } else if (const QVariant background = index.data(Qt::BackgroundRole); background.isValid()) {
        painter->fillRect(r, background.value<QColor>());
    } else if (fixed) {
        painter->fillRect(r, FixedColor);
    } else {
        painter->fillRect(r, option.palette.base());
    }

    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The fixed columns of a chosen row (code and name) in bold.
    if ((option.state & QStyle::State_Selected) && FView->selectionBehavior() == QAbstractItemView::SelectRows
        && index.column() < FPanes->fixedCols() && index.row() >= FPanes->fixedRows())
        opt.font.setBold(true);
    // initStyleOption has put the background role in here; left in place, the style would paint it
    // over the fill made above.
    opt.backgroundBrush = Qt::NoBrush;
    // Read before the next line clears the state bits. Without them the style draws neither its
    // own highlight nor its focus mark; the frames further down take their place and go by
    // option.state and this copy.
    const bool current = opt.state & QStyle::State_HasFocus;
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    // Reads the text colour of the palette's current group and sets it for all groups, so the text
    // has the same colour whichever group the style picks.
    opt.palette.setColor(QPalette::Text, opt.palette.color(QPalette::Text));
    // Two pixels free on the left and right; GridCellTextMargins counts these four, so change them
    // together.
    opt.rect = r.adjusted(2, 0, -2, 0);
    FView->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, FView);

    if (fixed) {
        painter->setPen(FixedLineColor);
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
    }
    if (!index.data(GridCommentRole).toString().isEmpty()) {
        // A small triangle in the top right corner. With that corner at (99, 20) its points are
        // (99, 20), (93, 20) and (99, 26).
        const QPoint tr = r.topRight();
        const QPolygon triangle({tr, tr - QPoint(6, 0), tr + QPoint(0, 6)});
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xD0, 0x20, 0x20));
        painter->drawPolygon(triangle);
    }
    // The chosen row (or cell) is framed, so that its colours stay those of its ratings.
    if (option.state & QStyle::State_Selected)
        paintSelectionFrame(painter, r, index);
    // drawRect with a pen one pixel wide reaches one pixel past the width and height, hence the
    // -1, which keeps the dots inside the cell.
    if (current && !fixed) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
}

// Dark lines along the top and bottom of a chosen cell, and at the outer ends
// of a chosen row.
void GridDelegate::paintSelectionFrame(QPainter *painter, const QRect &r, const QModelIndex &index) const
{
    const bool wholeRows = FView->selectionBehavior() == QAbstractItemView::SelectRows;
    // With rows chosen as a whole, only the outer cells get a side line. The span counts for the
    // right end: in a grid of 6 columns a cell at column 4 that spans 2 gives 4 + 2 >= 6 and
    // closes the row, though it does not start in the last column. With single cells chosen, both
    // sides are drawn.
    const int span = std::max(1, FView->columnSpan(index.row(), index.column()));
    const bool first = !wholeRows || index.column() == 0;
    const bool last = !wholeRows || index.column() + span >= ColumnCountOf(FView);
    // On the cell's outermost pixels, where the grid lines run: the rating
    // colours inside stay as they are.
    painter->save();
    painter->setPen(QPen(SelectionFrameColor, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(r.topLeft(), r.topRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    if (first)
        painter->drawLine(r.topLeft(), r.bottomLeft());
    if (last)
        painter->drawLine(r.topRight(), r.bottomRight());
    painter->restore();
}

// A column without a list gets the standard editor; otherwise the kind set by setColumnList
// decides between a plain pick list and a filtering one. setEditorData and setModelData tell them
// apart again by the class of the widget.
QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QStringList list = columnList(index.column());
    QWidget *editor = nullptr;
    if (list.isEmpty())
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    else if (columnListEditor(index.column()) == ListEditor::PickOnly)
        editor = createPickList(parent, list);
    else
        editor = createFilterList(parent, list);
    // The cell travels with the editor as a point, x for the column and y for the row;
    // GridEditorCell reads it back under the same name.
    if (editor)
        editor->setProperty("gridCell", QPoint(index.column(), index.row()));
    return editor;
}

int GridCellTextMargins(const QWidget *view)
{
    // The 4 is the inset of 2 pixels on both sides in paint; the rest is the margin the style
    // keeps on either side of the text, its focus frame margin plus 1. With a focus frame margin
    // of 2 this gives 4 + 2 * 3 = 10.
    return 4 + 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

QPoint GridEditorCell(const QWidget *editor)
{
    // Without an editor the answer is (-1, -1), which matches no cell.
    return editor ? editor->property("gridCell").toPoint() : QPoint(-1, -1);
}

QWidget *GridDelegate::createPickList(QWidget *parent, const QStringList &list) const
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("GridCellEditor"));
    combo->setEditable(false);
    combo->addItems(list);
    combo->setMaxVisibleItems(12);
    // Put off until the event loop runs again, because the view places and shows the editor only
    // after createEditor has returned. With combo as the context, the call lapses if the editor is
    // gone by then.
    QTimer::singleShot(0, combo, [combo] {
        if (combo->isVisible())
            combo->showPopup();
    });
    // A picked entry goes into the cell at once.
    auto *delegate = const_cast<GridDelegate *>(this);
    // activated comes from a choice by the user, not from setCurrentIndex, so filling the editor
    // in setEditorData does not close it. The connection is cut first so that one choice commits
    // once, and commitData goes before closeEditor because the view needs the editor's value while
    // it is still there.
    connect(combo, &QComboBox::activated, delegate, [delegate, combo] {
        QObject::disconnect(combo, &QComboBox::activated, delegate, nullptr);
        Q_EMIT delegate->commitData(combo);
        Q_EMIT delegate->closeEditor(combo, QAbstractItemDelegate::NoHint);
    });
    return combo;
}

// Works like createPickList, with a list that narrows while typing. Here the user's choice is
// reported by entryChosen, and the popup may already be open when the delayed call runs.
QWidget *GridDelegate::createFilterList(QWidget *parent, const QStringList &list) const
{
    auto *combo = new FilterComboBox(parent);
    combo->setObjectName(QStringLiteral("GridCellEditor"));
    combo->setEntries(list);
    // The list opens at once, unless a typed key already opened the narrowed list.
    QTimer::singleShot(0, combo, [combo] {
        if (combo->isVisible() && !combo->filterPopupVisible())
            combo->showPopup();
    });
    // A chosen entry goes into the cell at once.
    auto *delegate = const_cast<GridDelegate *>(this);
    connect(combo, &FilterComboBox::entryChosen, delegate, [delegate, combo] {
        // Once: confirming with Enter reports the choice twice.
        QObject::disconnect(combo, &FilterComboBox::entryChosen, delegate, nullptr);
        Q_EMIT delegate->commitData(combo);
        Q_EMIT delegate->closeEditor(combo, QAbstractItemDelegate::NoHint);
    });
    return combo;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // A text that is not in the pick list makes findText return -1, so the combo starts without a
    // choice; setModelData then leaves the cell alone unless something is picked.
    if (auto *combo = qobject_cast<FilterComboBox *>(editor))
        combo->setAcceptedText(index.data().toString());
    else if (auto *pick = qobject_cast<QComboBox *>(editor))
        pick->setCurrentIndex(pick->findText(index.data().toString()));
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

// Writes the editor's value to the model and reports it with cellEdited, column first. An
// unchanged text is not reported, so opening an editor and leaving it again does not count as an
// edit.
void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<FilterComboBox *>(editor)) {
        const QString text = combo->acceptedText();
        // An empty accepted text also leaves the cell as it was; a cell cannot be cleared through
        // this editor.
        if (!text.isEmpty() && text != index.data().toString()) {
            model->setData(index, text);
            Q_EMIT cellEdited(index.column(), index.row());
        }
        return;
    }
    if (auto *pick = qobject_cast<QComboBox *>(editor)) {
        const QString text = pick->currentText();
        if (pick->currentIndex() >= 0 && text != index.data().toString()) {
            model->setData(index, text);
            Q_EMIT cellEdited(index.column(), index.row());
        }
        return;
    }
    // The base class does the writing here, so the display text is compared before and after. A
    // value that the model refuses, or shows as the same text, gives no signal.
    const QString before = index.data().toString();
    QStyledItemDelegate::setModelData(editor, model, index);
    if (index.data().toString() != before)
        Q_EMIT cellEdited(index.column(), index.row());
}

// ---------------------------------------------------------------- fixed rows and columns

GridPanes::GridPanes(QTableView *host) : QObject(host), FHost(host)
{
}

QList<QTableView *> GridPanes::panes() const
{
    // (While they are made, some are not there yet.)
    QList<QTableView *> made;
    for (QTableView *view : {FTop, FLeft, FCorner})
        if (view)
            made << view;
    return made;
}

// Sets just the number; the panes show the whole grid's content and are sized to let these rows
// show. Without panes updateGeometry does nothing, so the number may be set before setFreeze.
void GridPanes::setFixedRows(int n)
{
    FFixedRows = n;
    updateGeometry();
}

void GridPanes::setFixedCols(int n)
{
    FFixedCols = n;
    updateGeometry();
}

// Takes the column first, while setSpan takes the row first. A merge of one cell is no merge and
// is ignored. It is also kept in FMerges, with x as column and y as row, from which applyMerges
// gives it to panes that are made or reattached later.
void GridPanes::merge(int col, int row, int colSpan, int rowSpan)
{
    if (colSpan < 1 || rowSpan < 1 || (colSpan == 1 && rowSpan == 1))
        return;
    FHost->setSpan(row, col, rowSpan, colSpan);
    FMerges.append(QRect(col, row, colSpan, rowSpan));
    for (QTableView *view : panes())
        if (view->model())
            view->setSpan(row, col, rowSpan, colSpan);
}

void GridPanes::clearMerges()
{
    FHost->clearSpans();
    FMerges.clear();
    // Also while a pane is off its model (between detach and reattach): a
    // pane keeps its spans over a change of model.
    for (QTableView *view : panes())
        view->clearSpans();
}

// A pane off its model is passed over; reattach gives it the grid's default height.
void GridPanes::setDefaultRowHeight(int height)
{
    FHost->verticalHeader()->setDefaultSectionSize(height);
    for (QTableView *view : panes())
        if (view->model())
            view->verticalHeader()->setDefaultSectionSize(height);
}

void GridPanes::setColumnsResizable(bool resizable)
{
    FColumnsResizable = resizable;
    // The cursor must change near a column edge with no button pressed, which needs tracking. On
    // the grid, tracking that was already on stays on, also when resizing is switched off; on the
    // panes it follows the setting.
    FHost->viewport()->setMouseTracking(resizable || FHost->viewport()->hasMouseTracking());
    for (QTableView *view : panes())
        view->viewport()->setMouseTracking(resizable);
}

// Takes the panes off the model before the grid's model changes. Until reattach, new sizes reach
// the grid alone and new merges the grid and FMerges.
void GridPanes::detach()
{
    for (QTableView *view : panes())
        setPaneModel(view, nullptr);
}

void GridPanes::setPaneModel(QTableView *view, QAbstractItemModel *model)
{
    // The shared selection model has to come after setModel, which installs a new one of the
    // view's own. Sharing it makes a selection show alike in the grid and in the panes.
    view->setModel(model);
    if (model)
        view->setSelectionModel(FHost->selectionModel());
    // The view and its headers make a selection model of their own for every
    // model they are given; those no longer in use go at once.
    const QList<QItemSelectionModel *> made = view->findChildren<QItemSelectionModel *>();
    for (QItemSelectionModel *m : made)
        if (m != view->selectionModel() && m != view->horizontalHeader()->selectionModel()
            && m != view->verticalHeader()->selectionModel())
            delete m;
}

// Call it once the grid has its new model: sizes and merges are read from the grid as it is now.
// The default sizes go first, so that just the rows with a height of their own need a call, which
// saves much work in a long grid.
void GridPanes::reattach()
{
    const int rows = RowCountOf(FHost);
    const int cols = ColumnCountOf(FHost);
    for (QTableView *view : panes()) {
        setPaneModel(view, FHost->model());
        // The pane shows the grid's merges of now, not those it had before.
        view->clearSpans();
        view->verticalHeader()->setDefaultSectionSize(FHost->verticalHeader()->defaultSectionSize());
        view->horizontalHeader()->setDefaultSectionSize(FHost->horizontalHeader()->defaultSectionSize());
        const int defaultHeight = FHost->verticalHeader()->defaultSectionSize();
        for (int row = 0; row < rows; ++row)
            if (FHost->rowHeight(row) != defaultHeight)
                view->setRowHeight(row, FHost->rowHeight(row));
        for (int col = 0; col < cols; ++col)
            view->setColumnWidth(col, FHost->columnWidth(col));
        applyMerges(view);
    }
    updateGeometry();
}

// True means the event is dealt with and must not reach the view. Resizing is asked first; it lets
// tooltip events through.
bool GridPanes::handleViewportEvent(QTableView *view, QEvent *event)
{
    if (handleResizeMouse(view, event))
        return true;
    return event->type() == QEvent::ToolTip && showCutText(view, static_cast<QHelpEvent *>(event));
}

// Tells whether the text needs more room than its cell has, measured on the grid with the cell's
// own font if it has one. A cell outside the model has no text and so is not cut.
bool GridPanes::isTextCut(int col, int row) const
{
    const QModelIndex index = FHost->model() ? FHost->model()->index(row, col) : QModelIndex();
    const QString text = index.data().toString();
    if (text.isEmpty())
        return false;
    const int cols = ColumnCountOf(FHost);
    const int rows = RowCountOf(FHost);
    int width = 0;
    // A merged cell has the room of all its columns, up to the last one of the model; the rows
    // below are added up likewise.
    for (int c = col; c < col + std::max(1, FHost->columnSpan(row, col)) && c < cols; ++c)
        width += FHost->columnWidth(c);
    int height = 0;
    for (int r = row; r < row + std::max(1, FHost->rowSpan(row, col)) && r < rows; ++r)
        height += FHost->rowHeight(r);
    const QVariant cellFont = index.data(Qt::FontRole);
    const QFont f = cellFont.isValid() ? cellFont.value<QFont>() : FHost->font();
    // Two merged columns of 60 and 40 pixels with margins of 10 leave 90 for the text. With word
    // wrap a long text breaks within those 90 and shows as too high; without it, as too wide.
    const QRect room(0, 0, std::max(0, width - GridCellTextMargins(FHost)), height);
    const int flags = Qt::AlignLeft | Qt::AlignTop | (FHost->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = QFontMetrics(f).boundingRect(room, flags, text);
    return needed.width() > room.width() || needed.height() > room.height();
}

bool GridPanes::showCutText(QTableView *view, QHelpEvent *event)
{
    // False leaves the tooltip to the view, true ends the event here. Where the text fits, a
    // tooltip left from another cell is hidden.
    const QModelIndex index = view->indexAt(event->pos());
    if (!index.isValid() || !index.data(GridCommentRole).toString().isEmpty())
        return false; // a comment shows as the cell's own tooltip
    if (!isTextCut(index.column(), index.row())) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The cell's rectangle is given along so that the tooltip goes away when the mouse leaves the
    // cell.
    QToolTip::showText(event->globalPos(), index.data().toString(), view->viewport(), view->visualRect(index));
    return true;
}

// makePane installs this filter on the viewport of each pane, so the panes need no event code of
// their own for resizing and tooltips.
bool GridPanes::eventFilter(QObject *watched, QEvent *event)
{
    for (QTableView *view : panes()) {
        if (watched != view->viewport())
            continue;
        if (handleViewportEvent(view, event))
            return true;
        // The wheel over a frozen pane scrolls the grid (the panes follow).
        if (event->type() == QEvent::Wheel) {
            QCoreApplication::sendEvent(FHost->viewport(), event);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Works in two states. With FResizeColumn below 0 it looks for an edge under the mouse, sets the
// cursor and starts a drag on a left press; from 0 on, a drag is under way and takes the moves,
// presses and releases until a button is released.
bool GridPanes::handleResizeMouse(QTableView *view, QEvent *event)
{
    if (!FColumnsResizable)
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint pos = mouse->position().toPoint();

    if (FResizeColumn >= 0) {
        if (type == QEvent::MouseMove) {
            // Reckoned from the width and position at the press, not from the last move. Pressed
            // at x = 200 on a column 80 wide, a move to 230 gives 110; a move to 120 would give 0
            // and stops at 4. The new width reaches the panes through sectionResized.
            FHost->setColumnWidth(FResizeColumn, std::max(4, FResizeStartWidth + pos.x() - FResizeStartX));
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            FResizeColumn = -1;
            view->viewport()->unsetCursor();
            return true;
        }
        // A second button pressed during a drag is swallowed, so that it does not change the
        // selection.
        return true;
    }

    // Within 3 pixels of the right edge of a column, in a fixed row.
    int edgeColumn = -1;
    const int row = view->rowAt(pos.y());
    if (row >= 0 && row < FFixedRows) {
        const int col = view->columnAt(pos.x());
        if (col >= 0) {
            // An edge can be caught from both sides. For column 2 from 100 to 180, x = 178 is near
            // its right edge and gives 2, while x = 102 is near its left edge and gives column 1.
            // Column 0 has no neighbour on its left, hence the test on col.
            const int left = view->columnViewportPosition(col);
            const int right = left + FHost->columnWidth(col);
            if (std::abs(pos.x() - right) <= 3)
                edgeColumn = col;
            else if (std::abs(pos.x() - left) <= 3 && col > 0)
                edgeColumn = col - 1;
            // A merged cell hides the inner edges of its columns.
            if (edgeColumn >= 0 && FHost->columnSpan(row, edgeColumn) == 1) {
                for (int c = 0; c < edgeColumn; ++c)
                    if (FHost->columnSpan(row, c) > 1 && c + FHost->columnSpan(row, c) - 1 > edgeColumn)
                        edgeColumn = -1;
            } else if (edgeColumn >= 0 && FHost->columnSpan(row, edgeColumn) > 1) {
                edgeColumn = edgeColumn + FHost->columnSpan(row, edgeColumn) - 1;
            }
        }
    }
    if (type == QEvent::MouseMove) {
        if (edgeColumn >= 0)
            view->viewport()->setCursor(Qt::SplitHCursor);
        else
            view->viewport()->unsetCursor();
        // Moving without a drag changes just the cursor; the view still gets the event.
        return false;
    }
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edgeColumn >= 0) {
        FResizeColumn = edgeColumn;
        FResizeStartX = pos.x();
        FResizeStartWidth = FHost->columnWidth(edgeColumn);
        return true;
    }
    return false;
}

QTableView *GridPanes::makePane()
{
    auto *view = new FrozenView(FHost);
    setPaneModel(view, FHost->model());
    // A view does not take ownership of its delegate, so deleting a pane leaves the grid's
    // delegate in place.
    view->setItemDelegate(FHost->itemDelegate());
    view->setFocusPolicy(Qt::NoFocus);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->verticalHeader()->setMinimumSectionSize(0);
    view->verticalHeader()->setDefaultSectionSize(FHost->verticalHeader()->defaultSectionSize());
    view->horizontalHeader()->setDefaultSectionSize(FHost->horizontalHeader()->defaultSectionSize());
    // The bars are hidden but still at work: their values hold the pane's scroll position, and
    // setFreeze and updateGeometry steer the pane through them.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Per pixel, as on the grid, so that a scroll value means the same distance in both.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setFrameShape(QFrame::NoFrame);
    view->setShowGrid(FHost->showGrid());
    view->setWordWrap(FHost->wordWrap());
    view->setSelectionBehavior(FHost->selectionBehavior());
    view->setSelectionMode(FHost->selectionMode());
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFont(FHost->font());
    view->setPalette(FHost->palette());
    view->viewport()->installEventFilter(this);
    view->viewport()->setMouseTracking(FColumnsResizable);
    view->show();
    return view;
}

// Asking for the state it already has does nothing. Thawing deletes the panes and clears the
// pointers, by which panes() and updateGeometry know that there are none.
void GridPanes::setFreeze(bool freeze)
{
    if (freeze == frozen())
        return;
    if (!freeze) {
        delete FCorner;
        delete FLeft;
        delete FTop;
        FCorner = FLeft = FTop = nullptr;
        return;
    }
    // The fixed rows and columns can lie at any pixel offset from the scrolled cells, which
    // scrolling by whole items would not follow.
    FHost->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    FHost->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    FTop = makePane();
    FLeft = makePane();
    FCorner = makePane();
    // The top and left panes both start in the viewport's corner and overlap there, so the corner
    // pane has to lie above them.
    FCorner->raise();

    // Sizes follow the grid's.
    connect(FHost->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        for (QTableView *view : panes())
            if (view->model())
                view->setColumnWidth(col, size);
        // The width of the fixed part has changed, so the left and corner panes need a new size; a
        // column further on leaves them as they are.
        if (col < FFixedCols)
            updateGeometry();
    });
    connect(FHost->verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        for (QTableView *view : panes())
            if (view->model())
                view->setRowHeight(row, size);
        if (row < FFixedRows)
            updateGeometry();
    });
    // The fixed rows scroll sideways with the grid, the fixed columns up and down.
    connect(FHost->horizontalScrollBar(), &QScrollBar::valueChanged, FTop->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(FTop->horizontalScrollBar(), &QScrollBar::valueChanged, FHost->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(FHost->verticalScrollBar(), &QScrollBar::valueChanged, FLeft->verticalScrollBar(), &QScrollBar::setValue);
    connect(FLeft->verticalScrollBar(), &QScrollBar::valueChanged, FHost->verticalScrollBar(), &QScrollBar::setValue);
    syncSections();
    for (QTableView *view : panes())
        applyMerges(view);
}

void GridPanes::applyMerges(QTableView *view) const
{
    // Each merge once, from its top left cell: a cell inside a merge reports
    // the merge's size too, and setting it there would overlap the merge.
    const int cols = ColumnCountOf(FHost);
    const int rows = RowCountOf(FHost);
    // A merge that does not fit the present model is passed over but stays in FMerges for a later,
    // larger one. In a grid of 5 columns a merge of 3 from column 3 has right() = 5, which fails 5
    // < 5.
    for (const QRect &m : FMerges)
        if (m.right() < cols && m.bottom() < rows)
            view->setSpan(m.top(), m.left(), m.height(), m.width());
}

void GridPanes::syncSections()
{
    // Nothing to do without panes, or while they are off their model; reattach copies the sizes
    // then.
    if (!FTop || !FTop->model())
        return;
    const int cols = ColumnCountOf(FHost);
    const int rows = RowCountOf(FHost);
    for (QTableView *view : panes()) {
        view->verticalHeader()->setDefaultSectionSize(FHost->verticalHeader()->defaultSectionSize());
        view->horizontalHeader()->setDefaultSectionSize(FHost->horizontalHeader()->defaultSectionSize());
        // Compared first, because each setting of a size makes the pane lay itself out again.
        // Heights are compared for the fixed rows; a later change to another row comes in through
        // sectionResized.
        for (int col = 0; col < cols; ++col)
            if (view->columnWidth(col) != FHost->columnWidth(col))
                view->setColumnWidth(col, FHost->columnWidth(col));
        for (int row = 0; row < FFixedRows && row < rows; ++row)
            if (view->rowHeight(row) != FHost->rowHeight(row))
                view->setRowHeight(row, FHost->rowHeight(row));
    }
    updateGeometry();
}

int GridPanes::fixedRowsHeight() const
{
    int height = 0;
    const int rows = RowCountOf(FHost);
    // Stops at the model's last row, so more fixed rows than the model has do no harm to the sum.
    for (int row = 0; row < FFixedRows && row < rows; ++row)
        height += FHost->rowHeight(row);
    return height;
}

int GridPanes::fixedColsWidth() const
{
    int width = 0;
    const int cols = ColumnCountOf(FHost);
    for (int col = 0; col < FFixedCols && col < cols; ++col)
        width += FHost->columnWidth(col);
    return width;
}

void GridPanes::updateGeometry()
{
    if (!FTop)
        return;
    // In the grid's coordinates, which fit because the panes are children of the grid. For a
    // viewport of 400 by 300 at (1, 1), fixed rows of 40 and fixed columns of 90 in all, the top
    // pane is 400 by 40, the left one 90 by 300 and the corner 90 by 40, each at (1, 1). The
    // limits keep them within a small viewport.
    const QRect vp = FHost->viewport()->geometry();
    const int top = std::min(fixedRowsHeight(), vp.height());
    const int left = std::min(fixedColsWidth(), vp.width());
    FTop->setGeometry(vp.x(), vp.y(), vp.width(), top);
    FLeft->setGeometry(vp.x(), vp.y(), left, vp.height());
    FCorner->setGeometry(vp.x(), vp.y(), left, top);
    // (Shown or hidden only when that changes: showing a shown pane again
    // repaints the grid.)
    const auto show = [](QTableView *pane, bool shown) {
        // isHidden rather than isVisible, which is also false as long as the grid itself is not on
        // screen.
        if (pane->isHidden() == shown)
            pane->setVisible(shown);
    };
    show(FTop, top > 0);
    show(FLeft, left > 0);
    show(FCorner, top > 0 && left > 0);
    // The top pane follows the grid sideways and the left one up and down. Their other direction,
    // and both of the corner's, stay at 0, where the fixed cells begin.
    FTop->horizontalScrollBar()->setValue(FHost->horizontalScrollBar()->value());
    FTop->verticalScrollBar()->setValue(0);
    FLeft->verticalScrollBar()->setValue(FHost->verticalScrollBar()->value());
    FLeft->horizontalScrollBar()->setValue(0);
    FCorner->verticalScrollBar()->setValue(0);
    FCorner->horizontalScrollBar()->setValue(0);
}

// False, without panes or a valid cell, means nothing was scrolled and leaves it to the caller;
// true means the cell has been dealt with.
bool GridPanes::scrollTo(const QModelIndex &index)
{
    if (!FTop || !index.isValid())
        return false;
    // Bring the cell into the part of the viewport the frozen panes leave free.
    const int vpHeight = FHost->viewport()->height();
    const int vpWidth = FHost->viewport()->width();
    // A fixed row needs no scrolling up or down, since the panes show it. Otherwise, with 40
    // pixels of fixed rows in a viewport 300 high, a row at y = 25 scrolls back by 15 to just
    // below them, and a row of 20 at y = 290 scrolls on by 10.
    if (index.row() >= FFixedRows) {
        const int y = FHost->rowViewportPosition(index.row());
        const int h = FHost->rowHeight(index.row());
        const int free = fixedRowsHeight();
        if (y < free)
            FHost->verticalScrollBar()->setValue(FHost->verticalScrollBar()->value() - (free - y));
        else if (y + h > vpHeight)
            FHost->verticalScrollBar()->setValue(FHost->verticalScrollBar()->value() + (y + h - vpHeight));
    }
    // The same sideways, with a limit for wide columns. With 90 pixels fixed in a width of 400, a
    // column of 350 at x = 150 would need 100 to show its right edge, but min(60, 100) stops at
    // 60, where its left edge meets the fixed columns and the start of the text stays in sight.
    if (index.column() >= FFixedCols) {
        const int x = FHost->columnViewportPosition(index.column());
        const int w = FHost->columnWidth(index.column());
        const int free = fixedColsWidth();
        if (x < free)
            FHost->horizontalScrollBar()->setValue(FHost->horizontalScrollBar()->value() - (free - x));
        else if (x + w > vpWidth)
            FHost->horizontalScrollBar()->setValue(FHost->horizontalScrollBar()->value()
                                                   + std::min(x - free, x + w - vpWidth));
    }
    return true;
}
