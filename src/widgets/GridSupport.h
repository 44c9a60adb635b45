#pragma once
// What the grids of the program share, whether their cells live in items
// (StringGrid) or in a model of their own (ModelGrid): the roles a cell is
// painted by, the delegate that paints and edits cells, and the fixed rows and
// columns with their frozen panes, column-edge dragging and the tooltips of
// cut texts. Coordinates are (column, row) as in the views' code.

#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QStyledItemDelegate>

class QHelpEvent;
class QTableView;

// Roles beyond Qt's own: a two-colour gradient across the cell (instead of
// Qt::BackgroundRole) and a comment, marked in the cell's corner and shown as
// its tooltip.
enum GridRole {
    GridGradientFromRole = Qt::UserRole + 100,
    GridGradientToRole,
    GridGradientOrientationRole, // Qt::Vertical runs from top (from) to bottom (to)
    GridCommentRole,
    GridFixedRole,
};

// The fixed rows and columns of a grid view (header look, never edited), the
// merges of its cells, and, on request, the panes that keep the fixed rows and
// columns in view while the rest scrolls (as the frozen panes of a
// spreadsheet). The host view forwards its viewport events, resizes and
// scrollTo here.
class GridPanes : public QObject
{
public:
    explicit GridPanes(QTableView *host);

    int fixedRows() const { return FFixedRows; }
    int fixedCols() const { return FFixedCols; }
    void setFixedRows(int n);
    void setFixedCols(int n);
    bool isFixedCell(int col, int row) const { return row < FFixedRows || col < FFixedCols; }

    // Joins cells into one shown cell, on the host and its panes.
    void merge(int col, int row, int colSpan, int rowSpan);
    void clearMerges();
    const QList<QRect> &merges() const { return FMerges; }
    // Replaces the list of merges (the host's spans already follow it).
    void setMerges(const QList<QRect> &merges) { FMerges = merges; }

    void setDefaultRowHeight(int height);

    void setColumnsResizable(bool resizable);
    bool columnsResizable() const { return FColumnsResizable; }
    void setFreeze(bool freeze);
    bool frozen() const { return FTop != nullptr; }

    // The panes leave the model while it changes in bulk and take it up
    // again, in step with the host, at the end.
    void detach();
    void reattach();
    // Sizes of the panes after the host's sections changed in bulk.
    void syncSections();
    void updateGeometry();

    // Brings a cell into the part of the viewport the panes leave free;
    // false when the host's own scrollTo is to run.
    bool scrollTo(const QModelIndex &index);
    // The host viewport's events: column-edge dragging and the tooltips of
    // cut texts; true when handled.
    bool viewportEvent(QEvent *event) { return handleViewportEvent(FHost, event); }

    // Whether the text of a cell (a merged one over all its columns) is wider
    // or taller than the cell shows.
    bool isTextCut(int col, int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleViewportEvent(QTableView *view, QEvent *event);
    QTableView *makePane();
    void setPaneModel(QTableView *view, QAbstractItemModel *model);
    void applyMerges(QTableView *view) const;
    int fixedRowsHeight() const;
    int fixedColsWidth() const;
    bool handleResizeMouse(QTableView *view, QEvent *event);
    bool showCutText(QTableView *view, QHelpEvent *event);
    QList<QTableView *> panes() const;

    QTableView *FHost;
    int FFixedRows = 1;
    int FFixedCols = 1;
    QList<QRect> FMerges; // (col, row, colSpan, rowSpan) as merge made them
    bool FColumnsResizable = false;
    int FResizeColumn = -1; // the column whose edge is being dragged
    int FResizeStartX = 0;
    int FResizeStartWidth = 0;
    QTableView *FTop = nullptr;
    QTableView *FLeft = nullptr;
    QTableView *FCorner = nullptr;
};

// Paints cell backgrounds (colour or gradient) under the text, keeps colours
// visible on the chosen cell or row (a frame instead of the highlight), draws
// the fixed cells' header look, marks comments, and edits list columns with a
// drop-down list: Filter narrows its list to the entries containing the typed
// text and accepts only listed entries; PickOnly is a plain list to pick from,
// without typing.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class ListEditor { Filter, PickOnly };

    GridDelegate(QTableView *view, const GridPanes *panes);

    // A drop-down list editor for a column; an empty list removes it.
    void setColumnList(int col, const QStringList &items, ListEditor kind);
    QStringList columnList(int col) const { return FColumnLists.value(col); }
    ListEditor columnListEditor(int col) const { return FColumnEditors.value(col, ListEditor::Filter); }
    bool hasColumnList(int col) const { return FColumnLists.contains(col); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

Q_SIGNALS:
    // A cell's text was changed through an editor.
    void cellEdited(int col, int row) const;

private:
    void paintSelectionFrame(QPainter *painter, const QRect &r, const QModelIndex &index) const;
    QWidget *createPickList(QWidget *parent, const QStringList &list) const;
    QWidget *createFilterList(QWidget *parent, const QStringList &list) const;

    QTableView *FView;
    const GridPanes *FPanes;
    QHash<int, QStringList> FColumnLists;
    QHash<int, ListEditor> FColumnEditors;
};

// The cell an editor belongs to (set when the delegate makes it), for the
// hosts' editorClosed.
QPoint GridEditorCell(const QWidget *editor);

// The width a cell of the view keeps beside its text: the delegate's two
// pixels each side and the style's margins.
int GridCellTextMargins(const QWidget *view);
