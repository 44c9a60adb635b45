#pragma once
// The plain-Qt references of the view benchmarks: the same visible work done
// the way a plain Qt program does it. The cells a grid of the program shows
// (texts, colours, alignment, spans, sizes) and the lines a chart draws are
// read back from the program's widgets once, then
//   - PlainGrid shows cells in a QTableWidget, one item per cell;
//   - PlainVirtualView shows them in a QTableView over a flat model;
//   - PlainLines paints chart lines with QPainter in the charts' places.

#include "widgets/Chart.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QHeaderView>
#include <QPainter>
#include <QPen>
#include <QTableView>
#include <QTableWidget>
#include <QWidget>

#include <vector>

// What a grid shows, cell by cell (row-major).
struct CapturedGrid
{
    int rows = 0, columns = 0;
    std::vector<QString> texts;
    std::vector<QRgb> backgrounds, foregrounds; // 0: none of its own
    std::vector<int> alignments;                // 0: default
    struct Span
    {
        int row, column, rows, columns;
    };
    std::vector<Span> spans;
    std::vector<int> columnWidths;
    std::vector<std::pair<int, int>> rowHeights; // rows whose height is not the default
    int defaultRowHeight = 0;
    QFont font;

    std::size_t at(int r, int c) const { return std::size_t(r) * std::size_t(columns) + std::size_t(c); }
};

inline QRgb BrushRgb(const QVariant &value)
{
    if (!value.isValid())
        return 0;
    if (value.canConvert<QBrush>()) {
        const QBrush brush = value.value<QBrush>();
        if (brush.style() != Qt::NoBrush)
            return brush.color().rgba();
    }
    if (value.canConvert<QColor>())
        return value.value<QColor>().rgba();
    return 0;
}

inline CapturedGrid CaptureGrid(const QTableView *view)
{
    CapturedGrid g;
    const QAbstractItemModel *model = view->model();
    g.rows = model->rowCount();
    g.columns = model->columnCount();
    const std::size_t n = std::size_t(g.rows) * std::size_t(g.columns);
    g.texts.resize(n);
    g.backgrounds.resize(n);
    g.foregrounds.resize(n);
    g.alignments.resize(n);
    std::vector<bool> covered(n); // by a span met before
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
            const QModelIndex index = model->index(r, c);
            const std::size_t i = g.at(r, c);
            g.texts[i] = index.data(Qt::DisplayRole).toString();
            g.backgrounds[i] = BrushRgb(index.data(Qt::BackgroundRole));
            g.foregrounds[i] = BrushRgb(index.data(Qt::ForegroundRole));
            g.alignments[i] = index.data(Qt::TextAlignmentRole).toInt();
            const int rs = view->rowSpan(r, c), cs = view->columnSpan(r, c);
            if ((rs > 1 || cs > 1) && !covered[i]) {
                g.spans.push_back({r, c, rs, cs});
                for (int rr = r; rr < r + rs && rr < g.rows; ++rr)
                    for (int cc = c; cc < c + cs && cc < g.columns; ++cc)
                        covered[g.at(rr, cc)] = true;
            }
        }
    for (int c = 0; c < g.columns; ++c)
        g.columnWidths.push_back(view->columnWidth(c));
    g.defaultRowHeight = view->verticalHeader()->defaultSectionSize();
    for (int r = 0; r < g.rows; ++r)
        if (view->rowHeight(r) != g.defaultRowHeight)
            g.rowHeights.emplace_back(r, view->rowHeight(r));
    g.font = view->font();
    return g;
}

// Places a reference widget where the program's widget is, in the same
// top-level size.
inline void PlaceLike(QWidget *reference, const QWidget *program, const QWidget *programParent)
{
    reference->setGeometry(QRect(program->mapTo(programParent, QPoint(0, 0)), program->size()));
}

inline void PlainHeaders(QTableView *view, const CapturedGrid &g)
{
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setFont(g.font);
    view->verticalHeader()->setDefaultSectionSize(g.defaultRowHeight);
}

// A QTableWidget filled the plain way: one item per cell.
class PlainGrid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;

    void show(const CapturedGrid &g)
    {
        PlainHeaders(this, g);
        clearSpans();
        setRowCount(0);
        setColumnCount(g.columns);
        setRowCount(g.rows);
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.columns; ++c) {
                const std::size_t i = g.at(r, c);
                auto *item = new QTableWidgetItem(g.texts[i]);
                if (g.backgrounds[i])
                    item->setBackground(QColor::fromRgba(g.backgrounds[i]));
                if (g.foregrounds[i])
                    item->setForeground(QColor::fromRgba(g.foregrounds[i]));
                if (g.alignments[i])
                    item->setTextAlignment(Qt::Alignment::fromInt(g.alignments[i]));
                setItem(r, c, item);
            }
        for (const CapturedGrid::Span &s : g.spans)
            setSpan(s.row, s.column, s.rows, s.columns);
        for (int c = 0; c < g.columns; ++c)
            setColumnWidth(c, g.columnWidths[std::size_t(c)]);
        for (const auto &[r, h] : g.rowHeights)
            setRowHeight(r, h);
    }
};

// A flat model over captured cells; the cells stay where they are.
class FlatModel : public QAbstractTableModel
{
public:
    void setGrid(const CapturedGrid *g)
    {
        beginResetModel();
        FGrid = g;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() || !FGrid ? 0 : FGrid->rows; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !FGrid ? 0 : FGrid->columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const std::size_t i = FGrid->at(index.row(), index.column());
        switch (role) {
        case Qt::DisplayRole:
            return FGrid->texts[i];
        case Qt::BackgroundRole:
            return FGrid->backgrounds[i] ? QVariant(QColor::fromRgba(FGrid->backgrounds[i])) : QVariant();
        case Qt::ForegroundRole:
            return FGrid->foregrounds[i] ? QVariant(QColor::fromRgba(FGrid->foregrounds[i])) : QVariant();
        case Qt::TextAlignmentRole:
            return FGrid->alignments[i] ? QVariant(FGrid->alignments[i]) : QVariant();
        default:
            return {};
        }
    }

private:
    const CapturedGrid *FGrid = nullptr;
};

// A virtual QTableView over a FlatModel.
class PlainVirtualView : public QTableView
{
public:
    explicit PlainVirtualView(QWidget *parent = nullptr) : QTableView(parent) { setModel(&FModel); }

    void show(const CapturedGrid &g)
    {
        PlainHeaders(this, g);
        clearSpans();
        FModel.setGrid(&g);
        for (const CapturedGrid::Span &s : g.spans)
            setSpan(s.row, s.column, s.rows, s.columns);
        for (int c = 0; c < g.columns; ++c)
            setColumnWidth(c, g.columnWidths[std::size_t(c)]);
        for (const auto &[r, h] : g.rowHeights)
            setRowHeight(r, h);
    }

private:
    FlatModel FModel;
};

// The lines of the charts of a page, where they are on it.
struct CapturedLine
{
    QList<QPointF> points;
    QColor color;
    int width = 1;
    Qt::PenStyle style = Qt::SolidLine;
};

struct CapturedChart
{
    QRect rect;    // in the page
    QRectF plot;   // in the chart
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    std::vector<CapturedLine> lines;
};

inline std::vector<CapturedChart> CaptureCharts(const QWidget *page)
{
    std::vector<CapturedChart> charts;
    for (const Chart *chart : page->findChildren<Chart *>()) {
        CapturedChart c;
        c.rect = QRect(chart->mapTo(page, QPoint(0, 0)), chart->size());
        c.plot = chart->chart()->plotArea();
        c.xMin = chart->bottomMin();
        c.xMax = chart->bottomMax();
        c.yMin = chart->leftMin();
        c.yMax = chart->leftMax();
        for (int i = 0; i < chart->seriesCount(); ++i) {
            const ChartSeries *s = chart->series(i);
            c.lines.push_back({s->points(), s->color(), s->penWidth(), s->penStyle()});
        }
        charts.push_back(std::move(c));
    }
    return charts;
}

// Paints captured chart lines with QPainter: each chart's area white, its
// plot area framed, its lines clipped to it.
class PlainLines : public QWidget
{
public:
    using QWidget::QWidget;
    void setCharts(const std::vector<CapturedChart> *charts)
    {
        FCharts = charts;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (!FCharts)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        for (const CapturedChart &c : *FCharts) {
            painter.save();
            painter.translate(c.rect.topLeft());
            painter.fillRect(QRect(QPoint(0, 0), c.rect.size()), Qt::white);
            painter.setPen(QPen(Qt::gray, 1));
            painter.drawRect(c.plot);
            painter.setClipRect(c.plot);
            const double sx = c.plot.width() / (c.xMax - c.xMin), sy = c.plot.height() / (c.yMax - c.yMin);
            for (const CapturedLine &line : c.lines) {
                QPolygonF polygon;
                polygon.reserve(line.points.size());
                for (const QPointF &p : line.points)
                    polygon << QPointF(c.plot.left() + (p.x() - c.xMin) * sx, c.plot.bottom() - (p.y() - c.yMin) * sy);
                painter.setPen(QPen(line.color, line.width, line.style));
                painter.drawPolyline(polygon);
            }
            painter.restore();
        }
    }

private:
    const std::vector<CapturedChart> *FCharts = nullptr;
};
