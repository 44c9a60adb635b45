#include "ModelGrid.h"

#include "widgets/GridActions.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>

ModelGrid::ModelGrid(QWidget *parent) : QTableView(parent)
{
    // As StringGrid: no header sections of Qt's own (row 0 and the first
    // columns are the headings), the same sizes, selection and keys.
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
    FPanes = new GridPanes(this);
    FDelegate = new GridDelegate(this, FPanes);
    connect(FDelegate, &GridDelegate::cellEdited, this, &ModelGrid::cellEdited);
    setItemDelegate(FDelegate);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &ModelGrid::layOutNow);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &ModelGrid::layOutNow);
    // The context menu, Ctrl+A and Ctrl+C, "Opslaan als…".
    GridActions::attach(this);
}

void ModelGrid::setModel(QAbstractItemModel *model)
{
    if (QAbstractItemModel *before = this->model())
        disconnect(before, nullptr, this, nullptr);
    QTableView::setModel(model);
    // The panes take the model up first, so that what the grid does after a
    // reset reaches them after their own reset.
    FPanes->reattach();
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &ModelGrid::keepSizes);
    connect(model, &QAbstractItemModel::modelReset, this, &ModelGrid::takeUpReset);
    connect(model, &QAbstractItemModel::dataChanged, this, &ModelGrid::layOutNow);
    takeUpReset();
}

void ModelGrid::keepSizes()
{
    FKeptWidths.clear();
    for (int col = 0; col < colCount(); ++col)
        FKeptWidths << columnWidth(col);
    FKeptFixedHeights.clear();
    for (int row = 0; row < fixedRows() && row < rowCount(); ++row)
        FKeptFixedHeights << rowHeight(row);
}

void ModelGrid::takeUpReset()
{
    for (int col = 0; col < colCount() && col < FKeptWidths.size(); ++col)
        if (columnWidth(col) != FKeptWidths[col])
            setColumnWidth(col, FKeptWidths[col]);
    for (int row = 0; row < rowCount() && row < FKeptFixedHeights.size(); ++row)
        if (rowHeight(row) != FKeptFixedHeights[row])
            setRowHeight(row, FKeptFixedHeights[row]);
    // The merges of the headings, as the model has them.
    FPanes->clearMerges();
    const QAbstractItemModel *m = model();
    for (int row = 0; row < fixedRows() && row < rowCount(); ++row)
        for (int col = 0; col < colCount(); ++col) {
            const QSize span = m->span(m->index(row, col));
            if (span.width() > 1 || span.height() > 1)
                FPanes->merge(col, row, span.width(), span.height());
        }
    FPanes->syncSections();
    layOutNow();
}

int ModelGrid::rowCount() const
{
    return model() ? model()->rowCount() : 0;
}

int ModelGrid::colCount() const
{
    return model() ? model()->columnCount() : 0;
}

QVariant ModelGrid::data(int col, int row, int role) const
{
    return model() ? model()->index(row, col).data(role) : QVariant();
}

QString ModelGrid::cell(int col, int row) const
{
    return data(col, row, Qt::DisplayRole).toString();
}

QStringList ModelGrid::rowTexts(int row) const
{
    QStringList texts;
    for (int col = 0; col < colCount(); ++col)
        texts << cell(col, row);
    return texts;
}

QColor ModelGrid::cellColor(int col, int row) const
{
    return data(col, row, Qt::BackgroundRole).value<QColor>();
}

bool ModelGrid::hasGradient(int col, int row) const
{
    return data(col, row, GridGradientFromRole).isValid();
}

QColor ModelGrid::gradientFrom(int col, int row) const
{
    return data(col, row, GridGradientFromRole).value<QColor>();
}

QColor ModelGrid::gradientTo(int col, int row) const
{
    return data(col, row, GridGradientToRole).value<QColor>();
}

QColor ModelGrid::cellFontColor(int col, int row) const
{
    return data(col, row, Qt::ForegroundRole).value<QColor>();
}

bool ModelGrid::cellBold(int col, int row) const
{
    const QVariant f = data(col, row, Qt::FontRole);
    return f.isValid() ? f.value<QFont>().bold() : font().bold();
}

Qt::Alignment ModelGrid::cellAlignment(int col, int row) const
{
    const QVariant a = data(col, row, Qt::TextAlignmentRole);
    return a.isValid() ? Qt::Alignment(a.toInt()) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QString ModelGrid::cellComment(int col, int row) const
{
    return data(col, row, GridCommentRole).toString();
}

void ModelGrid::setDefaultRowHeight(int height)
{
    // Rows of the default height follow; a fixed row keeps a height of its own.
    if (verticalHeader()->defaultSectionSize() != height)
        FPanes->setDefaultRowHeight(height);
}

void ModelGrid::setEditable(bool editable)
{
    FEditable = editable;
    setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void ModelGrid::setColumnList(int col, const QStringList &items, ListEditor kind)
{
    FDelegate->setColumnList(col, items, kind);
}

void ModelGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QPoint cell = GridEditorCell(editor);
    // Tab in an editor leaves the grid too, instead of editing the next cell.
    const bool leave = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    if (cell.x() >= 0 && cell.y() >= 0)
        Q_EMIT editorClosed(cell.x(), cell.y());
    if (leave)
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
    // What the closed editor leaves to lay out, now.
    layOutNow();
}

void ModelGrid::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    // A click on a list cell opens its editor (and with it the list) at once.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (FEditable && index.isValid() && !isFixedCell(index.column(), index.row())
        && FDelegate->hasColumnList(index.column()) && (index.flags() & Qt::ItemIsEditable)
        && state() != QAbstractItemView::EditingState)
        edit(index);
}

void ModelGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    FPanes->updateGeometry();
    layOutNow();
}

void ModelGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    layOutNow();
}

bool ModelGrid::viewportEvent(QEvent *event)
{
    if (FPanes->viewportEvent(event))
        return true;
    return QTableView::viewportEvent(event);
}

void ModelGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!FPanes->scrollTo(index))
        QTableView::scrollTo(index, hint);
}

void ModelGrid::setFreezeFixed(bool freeze)
{
    FPanes->setFreeze(freeze);
    // After the panes have taken up a new size (they follow the grid's).
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
        disconnect(header, &QHeaderView::sectionResized, this, &ModelGrid::layOutNow);
        connect(header, &QHeaderView::sectionResized, this, &ModelGrid::layOutNow);
    }
}

void ModelGrid::layOutNow()
{
    if (FLayingOut || !isVisible())
        return;
    FLayingOut = true;
    // The zero timers the views have started (delayed layout, resized
    // columns and rows) are due: their events are delivered now; each
    // handler stops its timer.
    QList<QAbstractItemView *> views;
    QList<QTableView *> tables{this};
    tables << findChildren<QTableView *>(Qt::FindDirectChildrenOnly);
    // Their headers too: a header resizes its sections on a timer of its own
    // and, when that is still due at the paint, while the grid paints.
    for (QTableView *table : tables)
        views << table << table->horizontalHeader() << table->verticalHeader();
    auto *dispatcher = QAbstractEventDispatcher::instance();
    // (A layout may start another: a few rounds.)
    for (int round = 0; dispatcher && round < 4; ++round) {
        bool due = false;
        for (QAbstractItemView *view : views)
            for (const QAbstractEventDispatcher::TimerInfo &timer : dispatcher->registeredTimers(view))
                if (timer.interval == 0) {
                    due = true;
                    QTimerEvent event(timer.timerId);
                    QCoreApplication::sendEvent(view, &event);
                }
        if (!due)
            break;
    }
    FPanes->updateGeometry();
    FLayingOut = false;
}
