#pragma once
// What every grid offers: a context menu and the usual keys to select cells,
// rows or all (Ctrl+A), "Kopiëren" (Ctrl+C: tab-separated text with the
// headings, which a spreadsheet pastes into cells, and HTML with the cells'
// colours, which a word processor pastes as a coloured table) and
// "Opslaan als…" (the shown grid as CSV for Dutch spreadsheets). It reads the
// grid through its model's roles (display text, background or gradient,
// text colour, font, alignment), the header data or the fixed heading rows
// of a StringGrid or ModelGrid, and the spans of a table view, so it serves
// every grid alike.
//
//   GridActions::attach(view);   // once; StringGrid and ModelGrid do so themselves

#include "common/TableText.h"

#include <QObject>
#include <QPersistentModelIndex>

class QAbstractItemView;
class QAction;

class GridActions : public QObject
{
    Q_OBJECT
public:
    // Adds the actions to view's context menu (owned by the view); a second
    // call returns the first one's.
    static GridActions *attach(QAbstractItemView *view);
    static GridActions *of(const QAbstractItemView *view);

    // The cells the grid shows, headings first; selectionOnly: only the
    // rows and columns of the selection (with the headings), or everything
    // when fewer than two cells are selected.
    static CellTable table(const QAbstractItemView *view, bool selectionOnly);

    QAction *copyAction() const { return FCopy; }
    QAction *selectAllAction() const { return FSelectAll; }
    QAction *saveAction() const { return FSave; }

    void copy();
    void selectAll();
    // Asks for a file and writes the whole grid as CSV; false when cancelled
    // or failed (a message said why).
    bool save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GridActions(QAbstractItemView *view);

    QAbstractItemView *FView;
    QAction *FCopy = nullptr;
    QAction *FSelectAll = nullptr;
    QAction *FSave = nullptr;
    bool FAll = false;  // everything chosen where the grid cannot show it as selected
    QPersistentModelIndex FAllAt;  // the current cell then
};
