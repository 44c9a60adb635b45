/*
 * Adapts QTableWidget to (column, row) coordinates and keeps text, colours, gradients and comments
 * as item data. Items are made on first write; reading a cell without an item gives a default and
 * creates nothing. FPanes holds the fixed rows and columns, the merges and the frozen panes, and
 * FDelegate holds the column lists, so many methods here only forward to them. Whether an item is
 * editable follows from FEditable and FPanes together, so a change to either must be followed by
 * applyFixedLook. Large fills belong between beginUpdate and endUpdate.
 */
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

StringGrid::StringGrid(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The header raises a smaller width or height to its section minimum, even when it is set from
    // code, so narrow columns need this low limit.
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
    // FPanes has to exist before the delegate, which receives it, and both before setRowCount
    // below, which already uses FPanes to settle the flags and sync the sections.
    FPanes = new GridPanes(this);
    FDelegate = new GridDelegate(this, FPanes);
    connect(FDelegate, &GridDelegate::cellEdited, this, &StringGrid::cellEdited);
    setItemDelegate(FDelegate);
    // This is the plain QTableWidget call; the setRowCount after it is the one of this class and
    // brings the panes up to date for both counts.
    setColumnCount(5);
    setRowCount(5);
    // The context menu, Ctrl+A and Ctrl+C, "Opslaan als…".
    GridActions::attach(this);
}

void StringGrid::setColCount(int n)
{
    setColumnCount(n);
    applyFixedLook();
    FPanes->syncSections();
}

// Hides the QTableWidget method of the same name, which is not virtual: a call through a
// QTableWidget pointer changes the count but skips the two steps for the flags and the panes.
void StringGrid::setRowCount(int n)
{
    QTableWidget::setRowCount(n);
    applyFixedLook();
    FPanes->syncSections();
}

void StringGrid::setFixedRows(int n)
{
    // FPanes must know the new count first, because applyFixedLook asks it through isFixedCell
    // which cells are fixed.
    FPanes->setFixedRows(n);
    applyFixedLook();
}

void StringGrid::setFixedCols(int n)
{
    FPanes->setFixedCols(n);
    applyFixedLook();
}

void StringGrid::applyFixedLook()
{
    // Fixed cells never take an editor.
    for (int row = 0; row < rowCount(); ++row)
        for (int col = 0; col < columnCount(); ++col)
            if (QTableWidgetItem *it = QTableWidget::item(row, col)) {
                // The flags are rebuilt from scratch, so a cell that is no longer fixed becomes
                // editable again. item() and setCellStyled apply the same rule to the items they
                // make; change all three together.
                Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                if (FEditable && !isFixedCell(col, row))
                    flags |= Qt::ItemIsEditable;
                it->setFlags(flags);
            }
}

// Returns the item for writing and makes it when the cell has none yet. It hides
// QTableWidget::item, whose arguments run (row, column); hence the qualified call and the swapped
// order. The table owns the new item after setItem. The position is not checked here, so it has to
// lie within the grid.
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

// The counterpart of item() for reading: gives null for a cell without an item, which each caller
// turns into its own default.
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
    // Only the text changes; colours, font and comment already on the item stay.
    item(col, row)->setText(text);
}

void StringGrid::setCellStyled(int col, int row, const QString &text, const CellStyle &style)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return;
    // The item is made complete before it joins the table: one change for the model.
    auto *it = new QTableWidgetItem(text);
    // While the item is outside the table, the setters below notify nobody. With setCell and the
    // separate setters each step would be a change of its own.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (FEditable && !isFixedCell(col, row))
        flags |= Qt::ItemIsEditable;
    it->setFlags(flags);
    it->setTextAlignment(style.alignment);
    // A gradient needs both colours. With only gradientFrom valid, for example, the cell falls
    // back to style.color, or to no background when that is invalid too.
    if (style.gradientFrom.isValid() && style.gradientTo.isValid()) {
        it->setData(GradientFromRole, style.gradientFrom);
        it->setData(GradientToRole, style.gradientTo);
        it->setData(GradientOrientationRole, int(style.gradientOrientation));
    } else if (style.color.isValid()) {
        it->setData(Qt::BackgroundRole, style.color);
    }
    if (style.fontColor.isValid())
        it->setData(Qt::ForegroundRole, style.fontColor);
    // With -1 the item gets no font of its own. With 0 or 1 it gets a copy of the grid's present
    // font, which no longer follows a later font change of the grid.
    if (style.bold >= 0) {
        QFont f = font();
        f.setBold(style.bold > 0);
        it->setFont(f);
    }
    if (!style.comment.isEmpty()) {
        it->setData(CommentRole, style.comment);
        it->setToolTip(style.comment);
    }
    // The table takes ownership and deletes the item that was in this cell, so nothing of the
    // earlier style survives and pointers to the old item become invalid.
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
    // A plain colour and a gradient exclude each other: this clears the gradient so that
    // hasGradient turns false, and setCellGradient clears the colour in turn. The orientation can
    // stay, since setCellGradient writes it anew. An invalid colour leaves the cell with neither.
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
    // The fallback equals the alignment item() gives a new cell, so the answer does not change
    // when an untouched cell gets its item.
    return it ? Qt::Alignment(it->textAlignment()) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void StringGrid::setCellComment(int col, int row, const QString &comment)
{
    QTableWidgetItem *it = item(col, row);
    // The comment is kept twice: cellComment reads the role, the tooltip shows the text. An empty
    // comment clears both.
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
    // Merges go through FPanes instead of setSpan because removeGridRow rebuilds them from
    // FPanes->merges().
    FPanes->merge(col, row, colSpan, rowSpan);
}

void StringGrid::splitAllCells()
{
    FPanes->clearMerges();
}

void StringGrid::removeGridRow(int row)
{
    removeRow(row);
    // Merges below move up with their rows; one across the row goes.
    QList<QRect> kept;
    // In these rects x is the column and y the row. Removing row 3 turns a merge over rows 5 to 6
    // into 4 to 5, leaves one over rows 0 to 1 alone and drops one over rows 2 to 4, as well as
    // one that starts or ends at row 3.
    for (QRect m : FPanes->merges()) {
        if (m.top() > row)
            m.translate(0, -1);
        else if (m.bottom() >= row)
            continue;
        kept.append(m);
    }
    FPanes->setMerges(kept);
}

void StringGrid::setDefaultRowHeight(int height)
{
    FPanes->setDefaultRowHeight(height);
    // Rows already present get the height too, including those that had been given one of their
    // own.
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
    // takeItem hands the item over to the caller, hence the delete; for a cell without an item it
    // gives null, which delete accepts. Merges stay as they are.
    for (int col = 0; col < columnCount(); ++col)
        delete takeItem(row, col);
}

void StringGrid::setEditable(bool editable)
{
    // Set before applyFixedLook, which reads it to work out the flags.
    FEditable = editable;
    setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    applyFixedLook();
}

void StringGrid::setColumnList(int col, const QStringList &items, ListEditor kind)
{
    FDelegate->setColumnList(col, items, kind);
}

void StringGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Asked before the base class closes the editor, while the editor still belongs to its cell. x
    // is the column and y the row; a negative one means no cell, and then no signal follows.
    const QPoint cell = GridEditorCell(editor);
    // Tab in an editor leaves the grid too, instead of editing the next cell.
    const bool leave = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    // NoHint keeps the base class from opening the neighbouring cell. The focus then moves by
    // focusNextPrevChild, which leaves the grid only because the constructor switched Tab
    // navigation off.
    QTableWidget::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    if (cell.x() >= 0 && cell.y() >= 0)
        Q_EMIT editorClosed(cell.x(), cell.y());
    if (leave)
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

void StringGrid::beginUpdate()
{
    // Calls may nest and only the outermost pair acts: two begins and two ends take the depth
    // through 1, 2, 1, 0, with the panes detached at the first step and painting resumed at the
    // last.
    if (FUpdateDepth++ == 0) {
        setUpdatesEnabled(false);
        FPanes->detach();
    }
}

void StringGrid::endUpdate()
{
    // An endUpdate without a beginUpdate does nothing, so the depth never drops below 0. Whether
    // to reattach is asked now rather than remembered, so a freeze switched during the update
    // counts. The panes are back before painting resumes.
    if (FUpdateDepth > 0 && --FUpdateDepth == 0) {
        if (freezeFixed())
            FPanes->reattach();
        setUpdatesEnabled(true);
    }
}

void StringGrid::mousePressEvent(QMouseEvent *event)
{
    QTableWidget::mousePressEvent(event);
    // A click on a list cell opens its editor (and with it the list) at once.
    const QModelIndex index = indexAt(event->position().toPoint());
    // The base class may already have started editing on this press; the state check prevents a
    // second start. isValid comes first, as a click beside the cells has no column or row to ask
    // about.
    if (FEditable && index.isValid() && !isFixedCell(index.column(), index.row())
        && FDelegate->hasColumnList(index.column()) && state() != QAbstractItemView::EditingState)
        edit(index);
}

// ---------------------------------------------------------------- column sizing, frozen panes

void StringGrid::setColumnsResizable(bool resizable)
{
    FPanes->setColumnsResizable(resizable);
}

bool StringGrid::viewportEvent(QEvent *event)
{
    // The panes see each viewport event first; when they return true the table does not get it at
    // all.
    if (FPanes->viewportEvent(event))
        return true;
    return QTableWidget::viewportEvent(event);
}

bool StringGrid::isTextCut(int col, int row) const
{
    return FPanes->isTextCut(col, row);
}

void StringGrid::setFreezeFixed(bool freeze)
{
    FPanes->setFreeze(freeze);
}

void StringGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    FPanes->updateGeometry();
}

void StringGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // When FPanes reports that it handled the scrolling, the hint plays no part.
    if (!FPanes->scrollTo(index))
        QTableWidget::scrollTo(index, hint);
}
