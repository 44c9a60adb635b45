/*
 * Gives a view actions to copy, select everything and save, and turns what the view shows into a
 * CellTable for them. In table the rows and columns that aren't hidden are gathered, narrowed to
 * the selection if asked, filled with headings and cells, and given their spans last. The
 * clipboard gets that table as text and as HTML, a saved file gets it whole as CSV. The object is
 * a named child of its view, by which attach and of find it again. Where a view can't select
 * everything, selectAll leaves a mark that copy reads.
 */
#include "GridActions.h"

#include "widgets/MessageBox.h"
#include "widgets/GridSupport.h"
#include "widgets/ModelGrid.h"
#include "widgets/StringGrid.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QDir>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QSaveFile>
#include <QTableView>

#include <algorithm>
#include <set>

namespace {

QColor colorOf(const QVariant &v)
{
    // A brush without a pattern paints nothing, whatever colour it carries, so it does not count.
    // A role the model leaves empty ends as an invalid colour, which cellOf tests for.
    if (v.canConvert<QBrush>()) {
        const QBrush b = v.value<QBrush>();
        if (b.style() != Qt::NoBrush)
            return b.color();
    }
    if (v.canConvert<QColor>())
        return v.value<QColor>();
    return {};
}

QColor mix(const QColor &a, const QColor &b)
{
    // Each channel is halved in whole numbers, so 255 and 0 give 127. Alpha is not taken along:
    // the result is opaque.
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// A cell of the model as it shows.
TableCell cellOf(const QModelIndex &index)
{
    TableCell cell;
    cell.text = index.data(Qt::DisplayRole).toString();
    cell.background = colorOf(index.data(Qt::BackgroundRole));
    // A gradient cell ("2a", "2b") shows as the colour halfway.
    const QColor from = colorOf(index.data(GridGradientFromRole));
    const QColor to = colorOf(index.data(GridGradientToRole));
    // Needs both ends; a cell with only one keeps its plain background.
    if (from.isValid() && to.isValid())
        cell.background = mix(from, to);
    cell.foreground = colorOf(index.data(Qt::ForegroundRole));
    const QVariant font = index.data(Qt::FontRole);
    cell.bold = font.isValid() && font.value<QFont>().bold();
    const QVariant align = index.data(Qt::TextAlignmentRole);
    // Without an answer from the model the cell keeps the alignment a new TableCell has.
    if (align.isValid())
        cell.alignment = Qt::Alignment(align.toInt());
    cell.heading = index.data(GridFixedRole).toBool();
    return cell;
}

TableCell headingOf(const QAbstractItemModel *model, int section, Qt::Orientation orientation)
{
    TableCell cell;
    cell.text = model->headerData(section, orientation, Qt::DisplayRole).toString();
    cell.heading = true;
    cell.bold = true;
    cell.background = colorOf(model->headerData(section, orientation, Qt::BackgroundRole));
    return cell;
}

// Of a selection of more than one cell, only its rows (and the heading rows)
// and its columns.
void KeepSelected(const QAbstractItemView *view, int headingRows, std::vector<int> &rows, std::vector<int> &cols)
{
    if (!view->selectionModel())
        return;
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    // One selected cell is usually just where the cursor stands, so it narrows nothing and the
    // whole table is taken.
    if (selected.size() <= 1)
        return;
    // Rows and columns are collected apart, so a scattered selection gives all their crossings:
    // the cells (1,2) and (4,5) yield rows 1 and 4 by columns 2 and 5, four cells.
    std::set<int> selRows, selCols;
    for (const QModelIndex &i : selected) {
        selRows.insert(i.row());
        selCols.insert(i.column());
    }
    std::erase_if(rows, [&](int r) { return r >= headingRows && !selRows.count(r); });
    std::erase_if(cols, [&](int c) { return !selCols.count(c); });
}

// Spans: the top-left cell carries the size (counted in shown rows and
// columns), the others are covered. The cells of rows and cols start at row
// top and column left of out.
void ApplySpans(const QTableView *table, const std::vector<int> &rows, const std::vector<int> &cols, int top,
                int left, CellTable &out)
{
    const std::set<int> rowSet(rows.begin(), rows.end()), colSet(cols.begin(), cols.end());
    for (size_t ri = 0; ri < rows.size(); ++ri) {
        for (size_t ci = 0; ci < cols.size(); ++ci) {
            const int r = rows[ri], c = cols[ci];
            const int rs = table->rowSpan(r, c), cs = table->columnSpan(r, c);
            if (rs <= 1 && cs <= 1)
                continue;
            // Rows and columns left out do not count: a span of 3 rows from row 2, with row 3
            // hidden, gets a rowSpan of 2.
            int shownRows = 0, shownCols = 0;
            for (int k = r; k < r + rs; ++k)
                shownRows += rowSet.count(k) ? 1 : 0;
            for (int k = c; k < c + cs; ++k)
                shownCols += colSet.count(k) ? 1 : 0;
            TableCell &cell = out[top + ri][left + ci];
            // Qt reports the span's size for the cells inside it as well. The walk met the span's
            // first cell earlier and marked this one, which must not start a span of its own.
            if (cell.covered)
                continue;
            cell.rowSpan = std::max(1, shownRows);
            cell.colSpan = std::max(1, shownCols);
            // The bounds compare model rows and columns, not positions in the lists, because
            // hidden ones leave gaps in the numbers.
            for (size_t rj = ri; rj < rows.size() && rows[rj] < r + rs; ++rj)
                for (size_t cj = ci; cj < cols.size() && cols[cj] < c + cs; ++cj)
                    if (rj != ri || cj != ci) {
                        out[top + rj][left + cj].covered = true;
                        // The grid does not show this text, so it must not turn up in a copy.
                        out[top + rj][left + cj].text.clear();
                    }
        }
    }
}

} // namespace

GridActions::GridActions(QAbstractItemView *view) : QObject(view), FView(view)
{
    // The name by which of finds this object.
    setObjectName(QStringLiteral("GridActions"));
    FCopy = new QAction(QStringLiteral("&Kopiëren"), view);
    FCopy->setObjectName(QStringLiteral("actGridKopieren"));
    FCopy->setShortcut(QKeySequence::Copy);
    FSelectAll = new QAction(QStringLiteral("Alles &selecteren"), view);
    FSelectAll->setObjectName(QStringLiteral("actGridAllesSelecteren"));
    FSelectAll->setShortcut(QKeySequence::SelectAll);
    FSave = new QAction(QStringLiteral("&Opslaan als…"), view);
    FSave->setObjectName(QStringLiteral("actGridOpslaanAls"));
    for (QAction *a : {FCopy, FSelectAll, FSave}) {
        // The keys work only with the focus in this view or its children, so that several grids in
        // one window can each have the same ones.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setShortcutVisibleInContextMenu(true);
    }
    connect(FCopy, &QAction::triggered, this, &GridActions::copy);
    connect(FSelectAll, &QAction::triggered, this, &GridActions::selectAll);
    connect(FSave, &QAction::triggered, this, [this] { save(); });
    view->addAction(FCopy);
    view->addAction(FSelectAll);
    auto *separator = new QAction(view);
    separator->setSeparator(true);
    view->addAction(separator);
    view->addAction(FSave);
    // The menu lists the view's actions in the order they were added above, which puts the
    // separator before the save action.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The view's own Ctrl+C copies one cell's text; these keys are ours.
    view->installEventFilter(this);
}

bool GridActions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FView && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool copyKey = key->matches(QKeySequence::Copy);
        const bool allKey = key->matches(QKeySequence::SelectAll);
        if (copyKey || allKey) {
            // Accepting the ShortcutOverride makes Qt deliver the key to the view as a KeyPress
            // instead of triggering the action's shortcut. The work is done at that KeyPress
            // alone, so it happens once.
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                if (copyKey)
                    copy();
                else
                    selectAll();
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

GridActions *GridActions::attach(QAbstractItemView *view)
{
    // A second object would put the actions in the menu twice.
    if (GridActions *existing = of(view))
        return existing;
    return new GridActions(view);
}

GridActions *GridActions::of(const QAbstractItemView *view)
{
    // Direct children only, so that a grid placed inside this view does not answer for it.
    return view ? view->findChild<GridActions *>(QStringLiteral("GridActions"), Qt::FindDirectChildrenOnly) : nullptr;
}

CellTable GridActions::table(const QAbstractItemView *view, bool selectionOnly)
{
    CellTable out;
    const QAbstractItemModel *model = view->model();
    if (!model)
        return out;
    const QModelIndex root = view->rootIndex();
    const auto *table = qobject_cast<const QTableView *>(view);
    const auto *grid = qobject_cast<const StringGrid *>(view);
    const auto *modelGrid = qobject_cast<const ModelGrid *>(view);

    // Model numbers in rising order, on which the bounds in ApplySpans rely; narrowing to the
    // selection keeps that order.
    std::vector<int> rows, cols;
    for (int r = 0; r < model->rowCount(root); ++r)
        if (!table || !table->isRowHidden(r))
            rows.push_back(r);
    for (int c = 0; c < model->columnCount(root); ++c)
        if (!table || !table->isColumnHidden(c))
            cols.push_back(c);

    // The fixed heading rows of a StringGrid or ModelGrid always come along.
    const int headingRows = grid ? grid->fixedRows() : modelGrid ? modelGrid->fixedRows() : 0;
    if (selectionOnly)
        KeepSelected(view, headingRows, rows, cols);

    const QHeaderView *hh = table ? table->horizontalHeader() : nullptr;
    const QHeaderView *vh = table ? table->verticalHeader() : nullptr;
    // Not isVisible: that is false for a grid on a page that isn't open, whose headings still
    // belong to the table.
    const bool withColumnHeadings = hh && !hh->isHidden();
    const bool withRowHeadings = vh && !vh->isHidden();
    if (withColumnHeadings) {
        std::vector<TableCell> heading;
        // Each line below starts with its row heading, so this line needs an empty corner to keep
        // the columns under their headings.
        if (withRowHeadings) {
            TableCell corner;
            corner.heading = true;
            heading.push_back(corner);
        }
        for (int c : cols)
            heading.push_back(headingOf(model, c, Qt::Horizontal));
        out.push_back(std::move(heading));
    }
    for (size_t ri = 0; ri < rows.size(); ++ri) {
        const int r = rows[ri];
        std::vector<TableCell> line;
        if (withRowHeadings)
            line.push_back(headingOf(model, r, Qt::Vertical));
        for (int c : cols) {
            TableCell cell = cellOf(model->index(r, c, root));
            if (r < headingRows)
                cell.heading = true;
            line.push_back(std::move(cell));
        }
        out.push_back(std::move(line));
    }
    // Comes last, as it writes into finished cells. The offsets skip the headings: with column
    // headings shown, rows[0] is at out[1].
    if (table)
        ApplySpans(table, rows, cols, withColumnHeadings ? 1 : 0, withRowHeadings ? 1 : 0, out);
    return out;
}

void GridActions::copy()
{
    // "Alles selecteren" holds until another cell is chosen.
    const bool all = FAll && FView->currentIndex() == FAllAt;
    const CellTable cells = table(FView, !all);
    // The clipboard takes ownership of mime, so it is not deleted here.
    auto *mime = new QMimeData;
    mime->setText(TabSeparatedText(cells));
    mime->setHtml(HtmlTable(cells));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void GridActions::selectAll()
{
    FView->selectAll();
    // A grid that selects one cell or none at most takes everything.
    FAll = FView->selectionMode() == QAbstractItemView::SingleSelection ||
           FView->selectionMode() == QAbstractItemView::NoSelection;
    // The mark holds as long as this cell stays current; when no cell is current, two invalid
    // indexes compare equal and it holds too.
    FAllAt = FView->currentIndex();
}

bool GridActions::save()
{
    int filter = 1;
    const QString file = FileDialog::getSaveFileName(FView, QStringLiteral("Opslaan als"),
                                                     QStringLiteral("CSV-bestand, puntkomma-gescheiden (*.csv)|*.csv"),
                                                     QStringLiteral("csv"), filter);
    if (file.isEmpty())
        return false;
    QSaveFile out(file);
    // QSaveFile writes to a temporary file that takes the target's place at commit, so a failure
    // in any of the three steps leaves an existing file as it was. The selection plays no part:
    // the whole table is saved.
    if (!out.open(QIODevice::WriteOnly) || out.write(SemicolonCsv(table(FView, false))) < 0 || !out.commit()) {
        MessageBox::error(QStringLiteral("Het bestand \"%1\" kan niet worden geschreven: %2.")
                              .arg(QDir::toNativeSeparators(file), out.errorString()));
        return false;
    }
    return true;
}
