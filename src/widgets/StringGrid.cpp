#include "StringGrid.h"

#include "widgets/GridActions.h"

#include "widgets/FilterComboBox.h"

#include <QContextMenuEvent>
#include <QCoreApplication>

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>

namespace {
const QColor FixedColor(0xF0, 0xF0, 0xF0);
const QColor FixedLineColor(0xA0, 0xA0, 0xA0);
const QColor SelectionFrameColor(0x1F, 0x3A, 0x93);
} // namespace

// Paints cell backgrounds (colour or gradient) under the text, keeps colours
// visible on the current cell, marks comments, and edits list columns with a
// FilterComboBox.
class StringGridDelegate : public QStyledItemDelegate
{
public:
    explicit StringGridDelegate(StringGrid *grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        const bool fixed = FGrid->isFixedCell(index.column(), index.row());
        const QVariant from = index.data(StringGrid::GradientFromRole);
        if (from.isValid()) {
            const bool vertical = index.data(StringGrid::GradientOrientationRole).toInt() == Qt::Vertical;
            QLinearGradient gradient(r.topLeft(), vertical ? QPointF(r.left(), r.bottom()) : QPointF(r.right(), r.top()));
            gradient.setColorAt(0, from.value<QColor>());
            gradient.setColorAt(1, index.data(StringGrid::GradientToRole).value<QColor>());
            painter->fillRect(r, gradient);
        } else if (index.data(Qt::BackgroundRole).isValid()) {
            painter->fillRect(r, index.data(Qt::BackgroundRole).value<QColor>());
        } else if (fixed) {
            painter->fillRect(r, FixedColor);
        } else {
            painter->fillRect(r, option.palette.base());
        }

        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The fixed columns of a chosen row (code and name) in bold.
        if ((option.state & QStyle::State_Selected) && FGrid->selectionBehavior() == QAbstractItemView::SelectRows
            && index.column() < FGrid->fixedCols() && index.row() >= FGrid->fixedRows())
            opt.font.setBold(true);
        opt.backgroundBrush = Qt::NoBrush;
        const bool current = opt.state & QStyle::State_HasFocus;
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        opt.palette.setColor(QPalette::Text, opt.palette.color(QPalette::Text));
        opt.rect = r.adjusted(2, 0, -2, 0);
        FGrid->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, FGrid);

        if (fixed) {
            painter->setPen(FixedLineColor);
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            painter->drawLine(r.topRight(), r.bottomRight());
        }
        if (!index.data(StringGrid::CommentRole).toString().isEmpty()) {
            const QPoint tr = r.topRight();
            const QPolygon triangle({tr, tr - QPoint(6, 0), tr + QPoint(0, 6)});
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0xD0, 0x20, 0x20));
            painter->drawPolygon(triangle);
        }
        // The chosen row (or cell) is framed, so that its colours stay those of its ratings.
        if (option.state & QStyle::State_Selected)
            paintSelectionFrame(painter, r, index);
        if (current && !fixed) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

    // Dark lines along the top and bottom of a chosen cell, and at the outer
    // ends of a chosen row.
    void paintSelectionFrame(QPainter *painter, const QRect &r, const QModelIndex &index) const
    {
        const bool wholeRows = FGrid->selectionBehavior() == QAbstractItemView::SelectRows;
        const int span = std::max(1, FGrid->columnSpan(index.row(), index.column()));
        const bool first = !wholeRows || index.column() == 0;
        const bool last = !wholeRows || index.column() + span >= FGrid->columnCount();
        // On the cell's outermost pixels, where the grid lines run: the
        // rating colours inside stay as they are.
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

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QStringList list = FGrid->columnList(index.column());
        QWidget *editor = nullptr;
        if (list.isEmpty())
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        else if (FGrid->columnListEditor(index.column()) == StringGrid::ListEditor::PickOnly)
            editor = createPickList(parent, list);
        else
            editor = createFilterList(parent, list);
        // The cell the editor belongs to, for editorClosed.
        if (editor)
            editor->setProperty("gridCell", QPoint(index.column(), index.row()));
        return editor;
    }

    QWidget *createPickList(QWidget *parent, const QStringList &list) const
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("GridCellEditor"));
        combo->setEditable(false);
        combo->addItems(list);
        combo->setMaxVisibleItems(12);
        QTimer::singleShot(0, combo, [combo] {
            if (combo->isVisible())
                combo->showPopup();
        });
        // A picked entry goes into the cell at once.
        auto *delegate = const_cast<StringGridDelegate *>(this);
        connect(combo, &QComboBox::activated, delegate, [delegate, combo] {
            QObject::disconnect(combo, &QComboBox::activated, delegate, nullptr);
            Q_EMIT delegate->commitData(combo);
            Q_EMIT delegate->closeEditor(combo, QAbstractItemDelegate::NoHint);
        });
        return combo;
    }

    QWidget *createFilterList(QWidget *parent, const QStringList &list) const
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
        auto *delegate = const_cast<StringGridDelegate *>(this);
        connect(combo, &FilterComboBox::entryChosen, delegate, [delegate, combo] {
            // Once: confirming with Enter reports the choice twice.
            QObject::disconnect(combo, &FilterComboBox::entryChosen, delegate, nullptr);
            Q_EMIT delegate->commitData(combo);
            Q_EMIT delegate->closeEditor(combo, QAbstractItemDelegate::NoHint);
        });
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<FilterComboBox *>(editor))
            combo->setAcceptedText(index.data().toString());
        else if (auto *pick = qobject_cast<QComboBox *>(editor))
            pick->setCurrentIndex(pick->findText(index.data().toString()));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<FilterComboBox *>(editor)) {
            const QString text = combo->acceptedText();
            if (!text.isEmpty() && text != index.data().toString()) {
                model->setData(index, text);
                Q_EMIT FGrid->cellEdited(index.column(), index.row());
            }
            return;
        }
        if (auto *pick = qobject_cast<QComboBox *>(editor)) {
            const QString text = pick->currentText();
            if (pick->currentIndex() >= 0 && text != index.data().toString()) {
                model->setData(index, text);
                Q_EMIT FGrid->cellEdited(index.column(), index.row());
            }
            return;
        }
        const QString before = index.data().toString();
        QStyledItemDelegate::setModelData(editor, model, index);
        if (index.data().toString() != before)
            Q_EMIT FGrid->cellEdited(index.column(), index.row());
    }

private:
    StringGrid *FGrid;
};

StringGrid::StringGrid(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(4);
    verticalHeader()->setMinimumSectionSize(4);
    verticalHeader()->setDefaultSectionSize(21);
    horizontalHeader()->setDefaultSectionSize(64);
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves on to the next control, as everywhere else in a form; the
    // arrow keys move within the grid.
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new StringGridDelegate(this));
    setColumnCount(5);
    setRowCount(5);
    // The context menu, Ctrl+A and Ctrl+C, "Opslaan als…".
    GridActions::attach(this);
}

void StringGrid::setColCount(int n)
{
    setColumnCount(n);
    applyFixedLook();
    syncFrozenSections();
}

void StringGrid::setRowCount(int n)
{
    QTableWidget::setRowCount(n);
    applyFixedLook();
    syncFrozenSections();
}

void StringGrid::setFixedRows(int n)
{
    FFixedRows = n;
    applyFixedLook();
    updateFrozenGeometry();
}

void StringGrid::setFixedCols(int n)
{
    FFixedCols = n;
    applyFixedLook();
    updateFrozenGeometry();
}

void StringGrid::applyFixedLook()
{
    // Fixed cells never take an editor.
    for (int row = 0; row < rowCount(); ++row)
        for (int col = 0; col < columnCount(); ++col)
            if (QTableWidgetItem *it = QTableWidget::item(row, col)) {
                Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                if (FEditable && !isFixedCell(col, row))
                    flags |= Qt::ItemIsEditable;
                it->setFlags(flags);
            }
}

QTableWidgetItem *StringGrid::item(int col, int row)
{
    QTableWidgetItem *it = QTableWidget::item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (FEditable && !isFixedCell(col, row))
            flags |= Qt::ItemIsEditable;
        it->setFlags(flags);
        it->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setItem(row, col, it);
    }
    return it;
}

const QTableWidgetItem *StringGrid::constItem(int col, int row) const
{
    return QTableWidget::item(row, col);
}

QString StringGrid::cell(int col, int row) const
{
    const auto *it = constItem(col, row);
    return it ? it->text() : QString();
}

void StringGrid::setCell(int col, int row, const QString &text)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return;
    item(col, row)->setText(text);
}

void StringGrid::setCellStyled(int col, int row, const QString &text, const CellStyle &style)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return;
    // The item is made complete before it joins the table: one change for the model.
    auto *it = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (FEditable && !isFixedCell(col, row))
        flags |= Qt::ItemIsEditable;
    it->setFlags(flags);
    it->setTextAlignment(style.alignment);
    if (style.gradientFrom.isValid() && style.gradientTo.isValid()) {
        it->setData(GradientFromRole, style.gradientFrom);
        it->setData(GradientToRole, style.gradientTo);
        it->setData(GradientOrientationRole, int(style.gradientOrientation));
    } else if (style.color.isValid()) {
        it->setData(Qt::BackgroundRole, style.color);
    }
    if (style.fontColor.isValid())
        it->setData(Qt::ForegroundRole, style.fontColor);
    if (style.bold >= 0) {
        QFont f = font();
        f.setBold(style.bold > 0);
        it->setFont(f);
    }
    if (!style.comment.isEmpty()) {
        it->setData(CommentRole, style.comment);
        it->setToolTip(style.comment);
    }
    setItem(row, col, it);
}

QStringList StringGrid::rowTexts(int row) const
{
    QStringList texts;
    for (int col = 0; col < columnCount(); ++col)
        texts << cell(col, row);
    return texts;
}

void StringGrid::setCellColor(int col, int row, const QColor &color)
{
    QTableWidgetItem *it = item(col, row);
    it->setData(GradientFromRole, QVariant());
    it->setData(GradientToRole, QVariant());
    it->setData(Qt::BackgroundRole, color.isValid() ? QVariant(color) : QVariant());
}

QColor StringGrid::cellColor(int col, int row) const
{
    const auto *it = constItem(col, row);
    return it ? it->data(Qt::BackgroundRole).value<QColor>() : QColor();
}

void StringGrid::setCellGradient(int col, int row, const QColor &from, const QColor &to, Qt::Orientation orientation)
{
    QTableWidgetItem *it = item(col, row);
    it->setData(Qt::BackgroundRole, QVariant());
    it->setData(GradientFromRole, from);
    it->setData(GradientToRole, to);
    it->setData(GradientOrientationRole, int(orientation));
}

bool StringGrid::hasGradient(int col, int row) const
{
    const auto *it = constItem(col, row);
    return it && it->data(GradientFromRole).isValid();
}

QColor StringGrid::gradientFrom(int col, int row) const
{
    const auto *it = constItem(col, row);
    return it ? it->data(GradientFromRole).value<QColor>() : QColor();
}

QColor StringGrid::gradientTo(int col, int row) const
{
    const auto *it = constItem(col, row);
    return it ? it->data(GradientToRole).value<QColor>() : QColor();
}

void StringGrid::setCellFontColor(int col, int row, const QColor &color)
{
    item(col, row)->setData(Qt::ForegroundRole, color.isValid() ? QVariant(color) : QVariant());
}

QColor StringGrid::cellFontColor(int col, int row) const
{
    const auto *it = constItem(col, row);
    return it ? it->data(Qt::ForegroundRole).value<QColor>() : QColor();
}

void StringGrid::setCellBold(int col, int row, bool bold)
{
    QTableWidgetItem *it = item(col, row);
    QFont f = font();
    f.setBold(bold);
    it->setFont(f);
}

bool StringGrid::cellBold(int col, int row) const
{
    const auto *it = constItem(col, row);
    return it && it->font().bold();
}

void StringGrid::setCellAlignment(int col, int row, Qt::Alignment alignment)
{
    item(col, row)->setTextAlignment(alignment);
}

Qt::Alignment StringGrid::cellAlignment(int col, int row) const
{
    const auto *it = constItem(col, row);
    return it ? Qt::Alignment(it->textAlignment()) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void StringGrid::setCellComment(int col, int row, const QString &comment)
{
    QTableWidgetItem *it = item(col, row);
    it->setData(CommentRole, comment);
    it->setToolTip(comment);
}

QString StringGrid::cellComment(int col, int row) const
{
    const auto *it = constItem(col, row);
    return it ? it->data(CommentRole).toString() : QString();
}

void StringGrid::mergeCells(int col, int row, int colSpan, int rowSpan)
{
    if (colSpan < 1 || rowSpan < 1 || (colSpan == 1 && rowSpan == 1))
        return;
    setSpan(row, col, rowSpan, colSpan);
    FMerges.append(QRect(col, row, colSpan, rowSpan));
    for (QTableView *view : {FFrozenTop, FFrozenLeft, FFrozenCorner})
        if (view && view->model())
            view->setSpan(row, col, rowSpan, colSpan);
}

void StringGrid::splitAllCells()
{
    clearSpans();
    FMerges.clear();
    // Also while a pane is off its model (between beginUpdate and endUpdate):
    // a pane keeps its spans over a change of model.
    for (QTableView *view : {FFrozenTop, FFrozenLeft, FFrozenCorner})
        if (view)
            view->clearSpans();
}

void StringGrid::removeGridRow(int row)
{
    removeRow(row);
    // Merges below move up with their rows; one across the row goes.
    QList<QRect> kept;
    for (QRect m : std::as_const(FMerges)) {
        if (m.top() > row)
            m.translate(0, -1);
        else if (m.bottom() >= row)
            continue;
        kept.append(m);
    }
    FMerges = kept;
}

void StringGrid::setDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    for (QTableView *view : {FFrozenTop, FFrozenLeft, FFrozenCorner})
        if (view && view->model())
            view->verticalHeader()->setDefaultSectionSize(height);
    for (int row = 0; row < rowCount(); ++row)
        setRowHeight(row, height);
}

void StringGrid::clearCells()
{
    splitAllCells();
    clearContents();
}

void StringGrid::clearRow(int row)
{
    for (int col = 0; col < columnCount(); ++col)
        delete takeItem(row, col);
}

void StringGrid::setEditable(bool editable)
{
    FEditable = editable;
    setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    applyFixedLook();
}

void StringGrid::setColumnList(int col, const QStringList &items, ListEditor kind)
{
    if (items.isEmpty()) {
        FColumnLists.remove(col);
        FColumnEditors.remove(col);
    } else {
        FColumnLists.insert(col, items);
        FColumnEditors.insert(col, kind);
    }
}

void StringGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QPoint cell = editor ? editor->property("gridCell").toPoint() : QPoint(-1, -1);
    // Tab in an editor leaves the grid too, instead of editing the next cell.
    const bool leave = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableWidget::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    if (cell.x() >= 0 && cell.y() >= 0)
        Q_EMIT editorClosed(cell.x(), cell.y());
    if (leave)
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

QStringList StringGrid::columnList(int col) const
{
    return FColumnLists.value(col);
}

void StringGrid::beginUpdate()
{
    if (FUpdateDepth++ == 0) {
        setUpdatesEnabled(false);
        // The frozen panes leave the model while it changes in bulk and take
        // it up again, in step with the grid, at the end.
        for (QTableView *view : {FFrozenTop, FFrozenLeft, FFrozenCorner})
            if (view)
                setFrozenModel(view, nullptr);
    }
}

void StringGrid::setFrozenModel(QTableView *view, QAbstractItemModel *model)
{
    view->setModel(model);
    if (model)
        view->setSelectionModel(selectionModel());
    // The view and its headers make a selection model of their own for every
    // model they are given; those no longer in use go at once.
    const QList<QItemSelectionModel *> made = view->findChildren<QItemSelectionModel *>();
    for (QItemSelectionModel *m : made)
        if (m != view->selectionModel() && m != view->horizontalHeader()->selectionModel()
            && m != view->verticalHeader()->selectionModel())
            delete m;
}

void StringGrid::endUpdate()
{
    if (FUpdateDepth > 0 && --FUpdateDepth == 0) {
        if (FFrozenTop)
            reattachFrozen();
        setUpdatesEnabled(true);
    }
}

void StringGrid::reattachFrozen()
{
    for (QTableView *view : {FFrozenTop, FFrozenLeft, FFrozenCorner}) {
        setFrozenModel(view, model());
        // The pane shows the grid's merges of now, not those it had before.
        view->clearSpans();
        view->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        view->horizontalHeader()->setDefaultSectionSize(horizontalHeader()->defaultSectionSize());
        const int defaultHeight = verticalHeader()->defaultSectionSize();
        for (int row = 0; row < rowCount(); ++row)
            if (rowHeight(row) != defaultHeight)
                view->setRowHeight(row, rowHeight(row));
        for (int col = 0; col < columnCount(); ++col)
            view->setColumnWidth(col, columnWidth(col));
        applyMerges(view);
    }
    updateFrozenGeometry();
}

void StringGrid::mousePressEvent(QMouseEvent *event)
{
    QTableWidget::mousePressEvent(event);
    // A click on a list cell opens its editor (and with it the list) at once.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (FEditable && index.isValid() && !isFixedCell(index.column(), index.row())
        && FColumnLists.contains(index.column()) && state() != QAbstractItemView::EditingState)
        edit(index);
}

// ---------------------------------------------------------------- column sizing

void StringGrid::setColumnsResizable(bool resizable)
{
    FColumnsResizable = resizable;
    viewport()->setMouseTracking(resizable || viewport()->hasMouseTracking());
    for (QTableView *view : {FFrozenTop, FFrozenLeft, FFrozenCorner})
        if (view)
            view->viewport()->setMouseTracking(resizable);
}

bool StringGrid::viewportEvent(QEvent *event)
{
    if (handleResizeMouse(this, event))
        return true;
    if (event->type() == QEvent::ToolTip && showCutText(this, static_cast<QHelpEvent *>(event)))
        return true;
    return QTableWidget::viewportEvent(event);
}

bool StringGrid::isTextCut(int col, int row) const
{
    const QString text = cell(col, row);
    if (text.isEmpty())
        return false;
    int width = 0;
    for (int c = col; c < col + std::max(1, columnSpan(row, col)) && c < columnCount(); ++c)
        width += columnWidth(c);
    int height = 0;
    for (int r = row; r < row + std::max(1, rowSpan(row, col)) && r < rowCount(); ++r)
        height += rowHeight(r);
    QFont f = font();
    if (const auto *it = constItem(col, row))
        f = it->font();
    // The room the delegate leaves for the text: two pixels each side and the
    // style's margins.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QRect room(0, 0, std::max(0, width - 4 - 2 * margin), height);
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = QFontMetrics(f).boundingRect(room, flags, text);
    return needed.width() > room.width() || needed.height() > room.height();
}

bool StringGrid::showCutText(QTableView *view, QHelpEvent *event)
{
    const QModelIndex index = view->indexAt(event->pos());
    if (!index.isValid() || !cellComment(index.column(), index.row()).isEmpty())
        return false; // a comment shows as the cell's own tooltip
    if (!isTextCut(index.column(), index.row())) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(event->globalPos(), cell(index.column(), index.row()), view->viewport(),
                       view->visualRect(index));
    return true;
}

bool StringGrid::eventFilter(QObject *watched, QEvent *event)
{
    for (QTableView *view : {FFrozenTop, FFrozenLeft, FFrozenCorner}) {
        if (!view || watched != view->viewport())
            continue;
        if (handleResizeMouse(view, event))
            return true;
        if (event->type() == QEvent::ToolTip && showCutText(view, static_cast<QHelpEvent *>(event)))
            return true;
        // The wheel over a frozen pane scrolls the grid (the panes follow).
        if (event->type() == QEvent::Wheel) {
            QCoreApplication::sendEvent(viewport(), event);
            return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

bool StringGrid::handleResizeMouse(QTableView *view, QEvent *event)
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
            setColumnWidth(FResizeColumn, std::max(4, FResizeStartWidth + pos.x() - FResizeStartX));
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            FResizeColumn = -1;
            view->viewport()->unsetCursor();
            return true;
        }
        return true;
    }

    // Within 3 pixels of the right edge of a column, in a fixed row.
    int edgeColumn = -1;
    const int row = view->rowAt(pos.y());
    if (row >= 0 && row < FFixedRows) {
        const int col = view->columnAt(pos.x());
        if (col >= 0) {
            const int left = view->columnViewportPosition(col);
            const int right = left + columnWidth(col);
            if (std::abs(pos.x() - right) <= 3)
                edgeColumn = col;
            else if (std::abs(pos.x() - left) <= 3 && col > 0)
                edgeColumn = col - 1;
            // A merged cell hides the inner edges of its columns.
            if (edgeColumn >= 0 && columnSpan(row, edgeColumn) == 1) {
                for (int c = 0; c < edgeColumn; ++c)
                    if (columnSpan(row, c) > 1 && c + columnSpan(row, c) - 1 > edgeColumn)
                        edgeColumn = -1;
            } else if (edgeColumn >= 0 && columnSpan(row, edgeColumn) > 1) {
                edgeColumn = edgeColumn + columnSpan(row, edgeColumn) - 1;
            }
        }
    }
    if (type == QEvent::MouseMove) {
        if (edgeColumn >= 0)
            view->viewport()->setCursor(Qt::SplitHCursor);
        else
            view->viewport()->unsetCursor();
        return false;
    }
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edgeColumn >= 0) {
        FResizeColumn = edgeColumn;
        FResizeStartX = pos.x();
        FResizeStartWidth = columnWidth(edgeColumn);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- frozen fixed rows and columns

namespace {

// A pane over the grid that shows its fixed rows or columns. It never scrolls
// by itself (the grid moves it in step), so a current cell elsewhere cannot
// pull the fixed cells out of place.
class FrozenView : public QTableView
{
public:
    using QTableView::QTableView;
    void scrollTo(const QModelIndex &, ScrollHint) override {}

protected:
    // The grid's context menu, also over the fixed cells: the event goes on
    // to the grid's own viewport.
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        auto *grid = qobject_cast<QAbstractScrollArea *>(parentWidget());
        if (!grid) {
            event->ignore();
            return;
        }
        QContextMenuEvent forwarded(event->reason(), grid->viewport()->mapFromGlobal(event->globalPos()),
                                    event->globalPos(), event->modifiers());
        QCoreApplication::sendEvent(grid->viewport(), &forwarded);
        event->setAccepted(forwarded.isAccepted());
    }
};

} // namespace

QTableView *StringGrid::makeFrozenView()
{
    auto *view = new FrozenView(this);
    setFrozenModel(view, model());
    view->setItemDelegate(itemDelegate());
    view->setFocusPolicy(Qt::NoFocus);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->verticalHeader()->setMinimumSectionSize(0);
    view->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    view->horizontalHeader()->setDefaultSectionSize(horizontalHeader()->defaultSectionSize());
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setFrameShape(QFrame::NoFrame);
    view->setShowGrid(showGrid());
    view->setWordWrap(wordWrap());
    view->setSelectionBehavior(selectionBehavior());
    view->setSelectionMode(selectionMode());
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFont(font());
    view->setPalette(palette());
    view->viewport()->installEventFilter(this);
    view->viewport()->setMouseTracking(FColumnsResizable);
    view->show();
    return view;
}

void StringGrid::setFreezeFixed(bool freeze)
{
    if (freeze == freezeFixed())
        return;
    if (!freeze) {
        delete FFrozenCorner;
        delete FFrozenLeft;
        delete FFrozenTop;
        FFrozenCorner = FFrozenLeft = FFrozenTop = nullptr;
        return;
    }
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    FFrozenTop = makeFrozenView();
    FFrozenLeft = makeFrozenView();
    FFrozenCorner = makeFrozenView();
    FFrozenCorner->raise();

    // Sizes follow the grid's.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        for (QTableView *view : {FFrozenTop, FFrozenLeft, FFrozenCorner})
            if (view->model())
                view->setColumnWidth(col, size);
        if (col < FFixedCols)
            updateFrozenGeometry();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        for (QTableView *view : {FFrozenTop, FFrozenLeft, FFrozenCorner})
            if (view->model())
                view->setRowHeight(row, size);
        if (row < FFixedRows)
            updateFrozenGeometry();
    });
    // The fixed rows scroll sideways with the grid, the fixed columns up and down.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, FFrozenTop->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(FFrozenTop->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, FFrozenLeft->verticalScrollBar(), &QScrollBar::setValue);
    connect(FFrozenLeft->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    syncFrozenSections();
    for (QTableView *view : {FFrozenTop, FFrozenLeft, FFrozenCorner})
        applyMerges(view);
}

void StringGrid::applyMerges(QTableView *view) const
{
    // Each merge once, from its top left cell: a cell inside a merge reports
    // the merge's size too, and setting it there would overlap the merge.
    for (const QRect &m : FMerges)
        if (m.right() < columnCount() && m.bottom() < rowCount())
            view->setSpan(m.top(), m.left(), m.height(), m.width());
}

void StringGrid::syncFrozenSections()
{
    if (!FFrozenTop || !FFrozenTop->model())
        return;
    for (QTableView *view : {FFrozenTop, FFrozenLeft, FFrozenCorner}) {
        view->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        view->horizontalHeader()->setDefaultSectionSize(horizontalHeader()->defaultSectionSize());
        for (int col = 0; col < columnCount(); ++col)
            if (view->columnWidth(col) != columnWidth(col))
                view->setColumnWidth(col, columnWidth(col));
        for (int row = 0; row < FFixedRows && row < rowCount(); ++row)
            if (view->rowHeight(row) != rowHeight(row))
                view->setRowHeight(row, rowHeight(row));
    }
    updateFrozenGeometry();
}

int StringGrid::fixedRowsHeight() const
{
    int height = 0;
    for (int row = 0; row < FFixedRows && row < rowCount(); ++row)
        height += rowHeight(row);
    return height;
}

int StringGrid::fixedColsWidth() const
{
    int width = 0;
    for (int col = 0; col < FFixedCols && col < columnCount(); ++col)
        width += columnWidth(col);
    return width;
}

void StringGrid::updateFrozenGeometry()
{
    if (!FFrozenTop)
        return;
    const QRect vp = viewport()->geometry();
    const int top = std::min(fixedRowsHeight(), vp.height());
    const int left = std::min(fixedColsWidth(), vp.width());
    FFrozenTop->setGeometry(vp.x(), vp.y(), vp.width(), top);
    FFrozenLeft->setGeometry(vp.x(), vp.y(), left, vp.height());
    FFrozenCorner->setGeometry(vp.x(), vp.y(), left, top);
    FFrozenTop->setVisible(top > 0);
    FFrozenLeft->setVisible(left > 0);
    FFrozenCorner->setVisible(top > 0 && left > 0);
    FFrozenTop->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    FFrozenTop->verticalScrollBar()->setValue(0);
    FFrozenLeft->verticalScrollBar()->setValue(verticalScrollBar()->value());
    FFrozenLeft->horizontalScrollBar()->setValue(0);
    FFrozenCorner->verticalScrollBar()->setValue(0);
    FFrozenCorner->horizontalScrollBar()->setValue(0);
}

void StringGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    updateFrozenGeometry();
}

void StringGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!FFrozenTop || !index.isValid()) {
        QTableWidget::scrollTo(index, hint);
        return;
    }
    // Bring the cell into the part of the viewport the frozen panes leave free.
    const int vpHeight = viewport()->height();
    const int vpWidth = viewport()->width();
    if (index.row() >= FFixedRows) {
        const int y = rowViewportPosition(index.row());
        const int h = rowHeight(index.row());
        const int free = fixedRowsHeight();
        if (y < free)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - (free - y));
        else if (y + h > vpHeight)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + (y + h - vpHeight));
    }
    if (index.column() >= FFixedCols) {
        const int x = columnViewportPosition(index.column());
        const int w = columnWidth(index.column());
        const int free = fixedColsWidth();
        if (x < free)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (free - x));
        else if (x + w > vpWidth)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + std::min(x - free, x + w - vpWidth));
    }
}
