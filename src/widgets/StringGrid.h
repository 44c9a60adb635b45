#pragma once
// A string grid on QTableWidget. Coordinates are (column, row) as in the
// views' code; row 0 and column 0 are ordinary cells that can be made fixed
// (header look, not editable), so merged header cells work like any other span.
// Per cell: text, background colour or two-colour gradient, font colour, bold,
// alignment, a comment (shown as tooltip and marked in the corner). Per
// column: a drop-down list editor whose list narrows to the entries containing
// the typed text and that accepts only listed entries.

#include "widgets/GridSupport.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QTableWidget>

class QHelpEvent;

class StringGrid : public QTableWidget
{
    Q_OBJECT
public:
    enum Role {
        GradientFromRole = GridGradientFromRole,
        GradientToRole = GridGradientToRole,
        GradientOrientationRole = GridGradientOrientationRole,
        CommentRole = GridCommentRole,
        FixedRole = GridFixedRole,
    };

    explicit StringGrid(QWidget *parent = nullptr);

    int colCount() const { return columnCount(); }
    void setColCount(int n);
    void setRowCount(int n);
    int fixedRows() const { return FPanes->fixedRows(); }
    int fixedCols() const { return FPanes->fixedCols(); }
    void setFixedRows(int n);
    void setFixedCols(int n);
    bool isFixedCell(int col, int row) const { return FPanes->isFixedCell(col, row); }

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);

    // Everything a cell can carry, set at once (far quicker than one setter
    // after another when a grid is filled with thousands of cells). Unset
    // members keep the grid's defaults.
    struct CellStyle
    {
        QColor color;                       // background (ignored under a gradient)
        QColor gradientFrom, gradientTo;    // a gradient when both are valid
        Qt::Orientation gradientOrientation = Qt::Vertical;
        QColor fontColor;
        int bold = -1;                      // -1 the grid's font, 0 normal, 1 bold
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QString comment;
    };
    // Replaces the cell by one with this text and style.
    void setCellStyled(int col, int row, const QString &text, const CellStyle &style);
    // All texts of one row or column.
    QStringList rowTexts(int row) const;

    void setCellColor(int col, int row, const QColor &color);
    QColor cellColor(int col, int row) const;
    // A gradient across the cell; Qt::Vertical runs from top (from) to bottom (to).
    void setCellGradient(int col, int row, const QColor &from, const QColor &to,
                         Qt::Orientation orientation = Qt::Vertical);
    bool hasGradient(int col, int row) const;
    QColor gradientFrom(int col, int row) const;
    QColor gradientTo(int col, int row) const;
    void setCellFontColor(int col, int row, const QColor &color);
    QColor cellFontColor(int col, int row) const;
    void setCellBold(int col, int row, bool bold);
    bool cellBold(int col, int row) const;
    void setCellAlignment(int col, int row, Qt::Alignment alignment);
    Qt::Alignment cellAlignment(int col, int row) const;
    void setCellComment(int col, int row, const QString &comment);
    QString cellComment(int col, int row) const;

    // Joins cells into one shown cell (the top left one holds the text).
    void mergeCells(int col, int row, int colSpan, int rowSpan);
    bool isMergedStart(int col, int row) const { return rowSpan(row, col) > 1 || columnSpan(row, col) > 1; }
    void splitAllCells();

    void setColWidth(int col, int width) { setColumnWidth(col, width); }
    int colWidth(int col) const { return columnWidth(col); }
    void setDefaultRowHeight(int height);

    // Empties every cell (texts and formats) and removes merges; keeps sizes.
    void clearCells();
    // Empties the cells of one row (texts and formats).
    void clearRow(int row);
    // Removes one row; the rows below move up.
    void removeGridRow(int row);

    // Whether non-fixed cells can be edited.
    void setEditable(bool editable);
    bool isEditable() const { return FEditable; }
    // The drop-down list editors of a column: Filter narrows its list to the
    // entries containing the typed text and accepts only listed entries;
    // PickOnly is a plain list to pick from, without typing.
    using ListEditor = GridDelegate::ListEditor;
    // A drop-down list editor for a column; an empty list removes it.
    void setColumnList(int col, const QStringList &items, ListEditor kind = ListEditor::Filter);
    QStringList columnList(int col) const { return FDelegate->columnList(col); }
    ListEditor columnListEditor(int col) const { return FDelegate->columnListEditor(col); }

    // Suspends painting while many cells change.
    void beginUpdate();
    void endUpdate();
    // beginUpdate here, endUpdate at the end of the scope, also when a fill throws.
    class UpdateScope
    {
    public:
        explicit UpdateScope(StringGrid *grid) : FGrid(grid) { FGrid->beginUpdate(); }
        ~UpdateScope() { FGrid->endUpdate(); }
        UpdateScope(const UpdateScope &) = delete;
        UpdateScope &operator=(const UpdateScope &) = delete;

    private:
        StringGrid *FGrid;
    };

    // Lets the user drag the right edge of a column in a fixed row to change
    // its width.
    void setColumnsResizable(bool resizable);
    bool columnsResizable() const { return FPanes->columnsResizable(); }
    // Keeps the fixed rows and columns in view while the rest scrolls (as the
    // frozen panes of a spreadsheet). Scrolling then runs by pixel.
    void setFreezeFixed(bool freeze);
    bool freezeFixed() const { return FPanes->frozen(); }

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // Whether the text of a cell (a merged one over all its columns) is wider
    // or taller than the cell shows; such a cell shows its whole text as a
    // tooltip.
    bool isTextCut(int col, int row) const;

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
    bool viewportEvent(QEvent *event) override;

private:
    QTableWidgetItem *item(int col, int row);
    const QTableWidgetItem *constItem(int col, int row) const;
    void applyFixedLook();

    bool FEditable = false;
    int FUpdateDepth = 0;
    GridPanes *FPanes;
    GridDelegate *FDelegate;
};
