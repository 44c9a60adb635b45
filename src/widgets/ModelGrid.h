#pragma once
// A grid over a model of its own, with the look of StringGrid: the same
// delegate (colours, gradients, comments, the fixed cells' header look, the
// frame around the chosen row), fixed rows and columns, frozen panes,
// column-edge dragging and list editors. The model gives everything a cell
// shows through its roles (Qt::DisplayRole, Qt::BackgroundRole or the
// gradient roles of GridSupport.h, Qt::ForegroundRole, Qt::FontRole,
// Qt::TextAlignmentRole, GridCommentRole, Qt::ToolTipRole); the merges of the
// fixed rows come from the model's span(). Row 0 is an ordinary row that is
// made fixed, as in StringGrid, so the headings are cells of the model.
//
// Setting new rows is one model reset: the grid keeps its column widths and
// the heights of its fixed rows over it and takes up the model's merges.
//
// Coordinates of the read functions are (column, row) as in StringGrid.

#include "widgets/GridSupport.h"

#include <QColor>
#include <QTableView>

class ModelGrid : public QTableView
{
    Q_OBJECT
public:
    explicit ModelGrid(QWidget *parent = nullptr);

    // The model stays the grid's for its whole life: new contents come as
    // resets of it (the selection model and what is connected to it stay).
    void setModel(QAbstractItemModel *model) override;

    int rowCount() const;
    int colCount() const;
    int currentRow() const { return currentIndex().row(); }

    int fixedRows() const { return FPanes->fixedRows(); }
    int fixedCols() const { return FPanes->fixedCols(); }
    void setFixedRows(int n) { FPanes->setFixedRows(n); }
    void setFixedCols(int n) { FPanes->setFixedCols(n); }
    bool isFixedCell(int col, int row) const { return FPanes->isFixedCell(col, row); }

    // What a cell shows, read through the model's roles.
    QString cell(int col, int row) const;
    QStringList rowTexts(int row) const;
    QColor cellColor(int col, int row) const;
    bool hasGradient(int col, int row) const;
    QColor gradientFrom(int col, int row) const;
    QColor gradientTo(int col, int row) const;
    QColor cellFontColor(int col, int row) const;
    bool cellBold(int col, int row) const;
    Qt::Alignment cellAlignment(int col, int row) const;
    QString cellComment(int col, int row) const;
    bool isMergedStart(int col, int row) const { return rowSpan(row, col) > 1 || columnSpan(row, col) > 1; }

    void setColWidth(int col, int width) { setColumnWidth(col, width); }
    int colWidth(int col) const { return columnWidth(col); }
    // The height of every row that has not been given one of its own.
    void setDefaultRowHeight(int height);

    // Whether cells the model lets be edited can be edited.
    void setEditable(bool editable);
    bool isEditable() const { return FEditable; }
    using ListEditor = GridDelegate::ListEditor;
    // A drop-down list editor for a column; an empty list removes it.
    void setColumnList(int col, const QStringList &items, ListEditor kind = ListEditor::Filter);
    QStringList columnList(int col) const { return FDelegate->columnList(col); }

    void setColumnsResizable(bool resizable) { FPanes->setColumnsResizable(resizable); }
    bool columnsResizable() const { return FPanes->columnsResizable(); }
    void setFreezeFixed(bool freeze);
    bool freezeFixed() const { return FPanes->frozen(); }

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // Whether the text of a cell is wider or taller than the cell shows; such
    // a cell shows its whole text as a tooltip.
    bool isTextCut(int col, int row) const { return FPanes->isTextCut(col, row); }

Q_SIGNALS:
    // A cell's text was changed through an editor.
    void cellEdited(int col, int row);
    // The editor of a cell closed (after its text went into the cell, if it
    // changed; also when it was cancelled).
    void editorClosed(int col, int row);

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    QVariant data(int col, int row, int role) const;
    void keepSizes();
    void takeUpReset();
    // Qt lays a view out again on zero timers after a reset or a change of
    // widths or heights, and repaints what they change: run after the first
    // paint, they would paint the grid twice. What they do is done at once
    // instead, for the grid and its panes, so that the grid is laid out and
    // painted once, with the rest of the window.
    void layOutNow();

    GridPanes *FPanes;
    GridDelegate *FDelegate;
    bool FEditable = false;
    // Sizes kept over a reset of the model.
    QList<int> FKeptWidths;
    QList<int> FKeptFixedHeights;
    bool FLayingOut = false;
};
