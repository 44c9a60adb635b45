#include "Chart.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QToolTip>

#include "common/TableText.h"
#include "widgets/PictureExport.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

// Paints a chart's Drawn lines over its plot area, mapped by the axes' ranges
// and clipped to the plot area as Qt Charts maps and clips its line series;
// solid lines segment by segment and other pens as one path, as those series
// draw them. A change of any line repaints the item once.
class ChartLines : public QGraphicsItem
{
public:
    explicit ChartLines(Chart *owner) : QGraphicsItem(owner->chart()), FOwner(owner)
    {
        setZValue(4.5); // over the grid and the axes, with the series
    }

    QRectF boundingRect() const override { return FOwner->chart()->plotArea(); }
    void plotAreaChanged() { prepareGeometryChange(); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF plot = FOwner->chart()->plotArea();
        const double xMin = FOwner->FBottom->min(), xMax = FOwner->FBottom->max();
        const double yMin = FOwner->FLeft->min(), yMax = FOwner->FLeft->max();
        if (plot.isEmpty() || xMax <= xMin || yMax <= yMin)
            return;
        // In the plot area's own coordinates, as the series' items compute
        // them, and clipped where they clip (one pixel beyond the right and
        // bottom edge, onto the axis lines).
        const double sx = plot.width() / (xMax - xMin), sy = plot.height() / (yMax - yMin);
        const double h = plot.height();
        painter->save();
        painter->translate(plot.topLeft());
        painter->setClipRect(QRectF(QPointF(0, 0), plot.size()).adjusted(0, 0, 1, 1));
        QPolygonF line;
        for (const ChartSeries *s : std::as_const(FOwner->FSeries)) {
            if (s->kind() != ChartSeries::Drawn || !s->isVisible() || s->count() < 2)
                continue;
            line.clear();
            for (const QPointF &p : s->FPoints)
                line << QPointF((p.x() - xMin) * sx, (p.y() - yMin) * -sy + h);
            QColor c = s->FColor;
            c.setAlphaF(1.0 - s->FTransparency / 100.0);
            painter->setPen(QPen(c, s->FWidth, s->FStyle));
            if (s->FStyle == Qt::SolidLine) {
                for (qsizetype k = 1; k < line.size(); ++k)
                    painter->drawLine(line[k - 1], line[k]);
            } else {
                QPainterPath path(line.first());
                for (qsizetype k = 1; k < line.size(); ++k)
                    path.lineTo(line[k]);
                painter->drawPath(path);
            }
        }
        painter->restore();
    }

private:
    Chart *FOwner;
};

ChartSeries::ChartSeries(Kind kind, const QString &title, QChart *chart) : FKind(kind), FTitle(title)
{
    if (kind == Drawn)
        return;
    FLine = new QLineSeries(chart);
    FLine->setName(title);
    if (kind == Area) {
        FArea = new QAreaSeries(FLine);
        FArea->setName(title);
    }
}

QString ChartSeries::title() const
{
    return FArea ? FArea->name() : FLine ? FLine->name() : FTitle;
}

void ChartSeries::changed()
{
    if (FDrawnBy)
        FDrawnBy->update();
}

void ChartSeries::insertPoint(double x, double y, const QColor &color)
{
    const int index = FOrder == PointOrder::AsAdded
                          ? int(FPoints.size())
                          : int(std::upper_bound(FPoints.begin(), FPoints.end(), x,
                                                 [](double value, const QPointF &p) { return value < p.x(); })
                                - FPoints.begin());
    FPoints.insert(index, QPointF(x, y));
    FPointColors.insert(index, color);
    if (!FLine)
        changed();
    else if (index == FLine->count())
        FLine->append(x, y);
    else
        FLine->insert(index, QPointF(x, y));
}

void ChartSeries::addXY(double x, double y)
{
    const bool had = hasOwnColors();
    insertPoint(x, y, QColor());
    if (had)
        updateSegments();
}

void ChartSeries::addXY(double x, double y, const QColor &color)
{
    insertPoint(x, y, color);
    if (hasOwnColors())
        updateSegments();
}

QList<QColor> ChartSeries::pointColors() const
{
    QList<QColor> colors;
    colors.reserve(FPointColors.size());
    for (const QColor &c : FPointColors)
        colors << (c.isValid() ? c : FColor);
    return colors;
}

void ChartSeries::setPoints(QList<QPointF> points)
{
    const bool had = hasOwnColors();
    if (FOrder == PointOrder::SortedByX)
        std::stable_sort(points.begin(), points.end(),
                         [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    FPoints = std::move(points);
    FPointColors = QList<QColor>(FPoints.size());
    if (FLine)
        FLine->replace(FPoints);
    else
        changed();
    if (had)
        updateSegments();
}

void ChartSeries::clear()
{
    const bool had = hasOwnColors();
    FPoints.clear();
    FPointColors.clear();
    if (FLine)
        FLine->clear();
    else
        changed();
    if (had)
        updateSegments();
}

bool ChartSeries::hasOwnColors() const
{
    if (FKind == Drawn)
        return false;
    if (!FSegments.isEmpty())
        return true;
    for (const QColor &c : FPointColors)
        if (c.isValid() && c != FColor)
            return true;
    return false;
}

void ChartSeries::updateSegments()
{
    QChart *chart = FLine ? FLine->chart() : nullptr;
    for (QLineSeries *segment : std::as_const(FSegments)) {
        if (chart)
            chart->removeSeries(segment);
        delete segment;
    }
    FSegments.clear();
    if (!FLine)
        return;

    bool own = false;
    for (const QColor &c : FPointColors)
        own = own || (c.isValid() && c != FColor);
    QColor c = FColor;
    c.setAlphaF(1.0 - FTransparency / 100.0);
    if (!own || !chart) {
        FLine->setPen(QPen(c, FWidth, FStyle));
        return;
    }
    // The series itself keeps the points (and its legend entry) but draws no
    // line; each run of equally coloured segments is drawn by a line of its own.
    QColor hidden = c;
    hidden.setAlpha(0);
    FLine->setPen(QPen(hidden, FWidth, FStyle));
    const QList<QColor> colors = pointColors();
    for (int k = 1; k < FPoints.size();) {
        const QColor colour = colors[k];
        auto *segment = new QLineSeries(chart);
        segment->append(FPoints[k - 1]);
        while (k < FPoints.size() && colors[k] == colour)
            segment->append(FPoints[k++]);
        QColor pen = colour;
        pen.setAlphaF(c.alphaF());
        segment->setPen(QPen(pen, FWidth, FStyle));
        segment->setVisible(FLine->isVisible());
        chart->addSeries(segment);
        for (QAbstractAxis *axis : FLine->attachedAxes())
            segment->attachAxis(axis);
        for (QLegendMarker *marker : chart->legend()->markers(segment))
            marker->setVisible(false);
        FSegments << segment;
    }
    for (QLegendMarker *marker : chart->legend()->markers(FLine)) {
        marker->setPen(QPen(c));
        marker->setBrush(c);
    }
}

void ChartSeries::applyPen()
{
    if (FKind == Drawn) {
        changed();
        return;
    }
    QColor c = FColor;
    c.setAlphaF(1.0 - FTransparency / 100.0);
    QPen pen(c, FWidth, FStyle);
    if (FArea) {
        FArea->setPen(pen);
        QColor fill = FAreaColor.isValid() ? FAreaColor : FColor;
        fill.setAlphaF(c.alphaF() * (FAreaColor.isValid() ? FAreaColor.alphaF() : 1.0));
        FArea->setBrush(fill);
    } else if (hasOwnColors()) {
        updateSegments();
    } else {
        FLine->setPen(pen);
    }
}

void ChartSeries::setColor(const QColor &color)
{
    FColor = color;
    applyPen();
}

void ChartSeries::setPenWidth(int width)
{
    FWidth = width;
    applyPen();
}

void ChartSeries::setPenStyle(Qt::PenStyle style)
{
    FStyle = style;
    applyPen();
}

void ChartSeries::setTransparency(int percent)
{
    FTransparency = std::clamp(percent, 0, 100);
    applyPen();
}

void ChartSeries::setAreaColor(const QColor &color)
{
    FAreaColor = color;
    applyPen();
}

void ChartSeries::setVisible(bool visible)
{
    FVisible = visible;
    if (FArea)
        FArea->setVisible(visible);
    else if (FLine)
        FLine->setVisible(visible);
    else
        changed();
    for (QLineSeries *segment : std::as_const(FSegments))
        segment->setVisible(visible);
}

bool ChartSeries::isVisible() const
{
    return FArea ? FArea->isVisible() : FLine ? FLine->isVisible() : FVisible;
}

Chart::Chart(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    QChart *c = chart();
    c->legend()->hide();
    c->setBackgroundRoundness(0);
    c->setMargins(QMargins(4, 4, 4, 4));
    FBottom = new QValueAxis(c);
    FLeft = new QValueAxis(c);
    FBottom->setLabelFormat(QStringLiteral("%g"));
    FLeft->setLabelFormat(QStringLiteral("%g"));
    c->addAxis(FBottom, Qt::AlignBottom);
    c->addAxis(FLeft, Qt::AlignLeft);
    FBottom->setRange(FBottomMin, FBottomMax);
    FLeft->setRange(FLeftMin, FLeftMax);
    // A low chart shows fewer left labels, rather than labels cut to "...".
    connect(c, &QChart::plotAreaChanged, this, [this](const QRectF &area) { fitLeftTicks(area.height()); });
    // "Afbeelding kopiëren", "Opslaan als afbeelding…", "Gegevens kopiëren".
    Picture::addActions(this);
}

Chart::~Chart()
{
    qDeleteAll(FSeries);
}

void Chart::setTitle(const QString &title)
{
    // The same title again would still lay the chart out anew.
    if (chart()->title() != title)
        chart()->setTitle(title);
}

QString Chart::title() const
{
    return chart()->title();
}

void Chart::setTitleFont(const QFont &font)
{
    chart()->setTitleFont(font);
}

void Chart::setLegendVisible(bool visible)
{
    chart()->legend()->setVisible(visible);
}

void Chart::attach(ChartSeries *series)
{
    if (series->FKind == ChartSeries::Drawn) {
        if (!FLines) {
            FLines = new ChartLines(this);
            connect(chart(), &QChart::plotAreaChanged, this, [this] { FLines->plotAreaChanged(); });
            connect(FBottom, &QValueAxis::rangeChanged, this, [this] { FLines->update(); });
            connect(FLeft, &QValueAxis::rangeChanged, this, [this] { FLines->update(); });
        }
        series->FDrawnBy = FLines;
        FSeries << series;
        FLines->update();
        return;
    }
    QAbstractSeries *s = series->FArea ? static_cast<QAbstractSeries *>(series->FArea)
                                       : static_cast<QAbstractSeries *>(series->FLine);
    chart()->addSeries(s);
    s->attachAxis(FBottom);
    s->attachAxis(FLeftLabels ? static_cast<QAbstractAxis *>(FLeftLabels) : FLeft);
    FSeries << series;
}

ChartSeries *Chart::addLineSeries(const QString &title, const QColor &color, int width, Qt::PenStyle style)
{
    auto *series = new ChartSeries(ChartSeries::Line, title, chart());
    series->FColor = color;
    series->FWidth = width;
    series->FStyle = style;
    series->applyPen();
    attach(series);
    return series;
}

ChartSeries *Chart::addDrawnLineSeries(const QString &title, const QColor &color, int width, Qt::PenStyle style)
{
    auto *series = new ChartSeries(ChartSeries::Drawn, title, chart());
    series->FColor = color;
    series->FWidth = width;
    series->FStyle = style;
    attach(series);
    return series;
}

ChartSeries *Chart::addAreaSeries(const QString &title, const QColor &color, int width)
{
    auto *series = new ChartSeries(ChartSeries::Area, title, chart());
    series->FColor = color;
    series->FWidth = width;
    series->applyPen();
    attach(series);
    return series;
}

void Chart::removeAllSeries()
{
    chart()->removeAllSeries(); // deletes the Qt series
    for (ChartSeries *s : FSeries) {
        s->FLine = nullptr;
        s->FArea = nullptr;
        s->FSegments.clear(); // deleted with the others
    }
    qDeleteAll(FSeries);
    FSeries.clear();
    if (FLines)
        FLines->update();
}

void Chart::removeSeriesFrom(int first)
{
    while (FSeries.size() > std::max(0, first)) {
        ChartSeries *s = FSeries.takeLast();
        for (QLineSeries *segment : std::as_const(s->FSegments)) {
            chart()->removeSeries(segment);
            delete segment;
        }
        if (s->FArea) {
            chart()->removeSeries(s->FArea);
            delete s->FArea;
        } else if (s->FLine) {
            chart()->removeSeries(s->FLine);
        }
        delete s->FLine;
        delete s;
    }
    if (FLines)
        FLines->update();
}

void Chart::setBottomAxis(double min, double max, const QString &title)
{
    FBottomAuto = false;
    FBottomMin = min;
    FBottomMax = max;
    FBottom->setRange(min, max);
    if (!title.isNull())
        FBottom->setTitleText(title);
}

void Chart::setLeftAxis(double min, double max, const QString &title)
{
    FLeftAuto = false;
    FLeftMin = min;
    FLeftMax = max;
    FLeft->setRange(min, max);
    if (!title.isNull()) {
        FLeftTitle = title;
        FLeft->setTitleText(title);
    }
    rebuildLeftAxis();
}

void Chart::setAxisTitleFont(const QFont &font)
{
    FAxisTitleFont = font;
    FOwnTitleFont = true;
    FBottom->setTitleFont(font);
    FLeft->setTitleFont(font);
    if (FLeftLabels)
        FLeftLabels->setTitleFont(font);
}

void Chart::setAxisLabelFont(const QFont &font)
{
    FAxisLabelFont = font;
    FOwnLabelFont = true;
    FBottom->setLabelsFont(font);
    FLeft->setLabelsFont(font);
    if (FLeftLabels)
        FLeftLabels->setLabelsFont(font);
}

void Chart::setBottomTickInterval(double interval, double anchor)
{
    if (interval > 0) {
        FBottom->setTickType(QValueAxis::TicksDynamic);
        FBottom->setTickAnchor(anchor);
        FBottom->setTickInterval(interval);
    } else {
        FBottom->setTickType(QValueAxis::TicksFixed);
    }
}

void Chart::setBottomAutomatic(const QString &title)
{
    FBottomAuto = true;
    if (!title.isNull())
        FBottom->setTitleText(title);
    updateAxes();
}

void Chart::setLeftAutomatic(const QString &title)
{
    FLeftAuto = true;
    if (!title.isNull()) {
        FLeftTitle = title;
        FLeft->setTitleText(title);
    }
    updateAxes();
}

void Chart::setLeftAxisVisible(bool visible)
{
    FLeftVisible = visible;
    FLeft->setVisible(visible && !FLeftLabels);
    if (FLeftLabels)
        FLeftLabels->setVisible(visible);
}

void Chart::setBottomAxisVisible(bool visible)
{
    FBottom->setVisible(visible);
}

QString Chart::bottomTitle() const
{
    return FBottom->titleText();
}

QString Chart::leftTitle() const
{
    return FLeftTitle;
}

void Chart::updateAxes()
{
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    bool any = false;
    for (const ChartSeries *s : FSeries)
        for (const QPointF &p : s->FPoints) {
            if (!any) {
                xmin = xmax = p.x();
                ymin = ymax = p.y();
                any = true;
            }
            xmin = std::min(xmin, p.x());
            xmax = std::max(xmax, p.x());
            ymin = std::min(ymin, p.y());
            ymax = std::max(ymax, p.y());
        }
    if (!any)
        return;
    if (xmax == xmin)
        xmax = xmin + 1;
    if (ymax == ymin)
        ymax = ymin + 1;
    if (FBottomAuto) {
        FBottomMin = xmin;
        FBottomMax = xmax;
        FBottom->setRange(xmin, xmax);
        FBottom->applyNiceNumbers();
    }
    if (FLeftAuto) {
        FLeftMin = ymin;
        FLeftMax = ymax;
        FLeft->setRange(ymin, ymax);
        FLeft->applyNiceNumbers();
        rebuildLeftAxis();
    }
}

void Chart::setLeftLabelFunction(std::function<QString(double)> fn)
{
    FLeftLabelFn = std::move(fn);
    if (FLeftLabelFn && !FLeftLabels) {
        FLeftLabels = new QCategoryAxis(chart());
        FLeftLabels->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        if (FOwnTitleFont)
            FLeftLabels->setTitleFont(FAxisTitleFont);
        if (FOwnLabelFont)
            FLeftLabels->setLabelsFont(FAxisLabelFont);
        chart()->addAxis(FLeftLabels, Qt::AlignLeft);
        for (ChartSeries *s : FSeries) {
            QAbstractSeries *qs = s->FArea ? static_cast<QAbstractSeries *>(s->FArea)
                                           : static_cast<QAbstractSeries *>(s->FLine);
            if (!qs)
                continue;
            qs->detachAxis(FLeft);
            qs->attachAxis(FLeftLabels);
        }
        FLeft->setVisible(false);
    }
    rebuildLeftAxis();
}

int Chart::LeftTickCount(double plotHeight, int labelHeight)
{
    // Each label needs its own height and the axis' padding above and below
    // (closer labels Qt Charts shortens to "...").
    const double needed = labelHeight + 7;
    for (int ticks : {5, 3})
        if (plotHeight / (ticks - 1) >= needed)
            return ticks;
    return 2;
}

void Chart::fitLeftTicks(double plotHeight)
{
    if (FLeftLabels || plotHeight <= 0)
        return;
    const int ticks = LeftTickCount(plotHeight, QFontMetrics(FLeft->labelsFont()).height());
    if (FLeft->tickCount() != ticks)
        FLeft->setTickCount(ticks);
    // The title stands upright beside the plot: where the whole one does not
    // fit, the short one stands instead.
    if (!FLeftShortTitle.isEmpty()) {
        const bool fits = QFontMetrics(FLeft->titleFont()).horizontalAdvance(FLeftTitle) + 6 <= plotHeight;
        const QString shown = fits ? FLeftTitle : FLeftShortTitle;
        if (FLeft->titleText() != shown)
            FLeft->setTitleText(shown);
    }
}

void Chart::setLeftShortTitle(const QString &title)
{
    FLeftShortTitle = title;
    fitLeftTicks(chart()->plotArea().height());
}

int Chart::readableHeight() const
{
    const QMargins margins = chart()->margins();
    qreal left = 0, top = 0, right = 0, bottom = 0;
    chart()->layout()->getContentsMargins(&left, &top, &right, &bottom);
    const int label = QFontMetrics(FLeft->labelsFont()).height();
    // Above the plot: half of the top label. Below it: the bottom axis'
    // labels, its title and the paddings Qt Charts puts around them.
    const int above = margins.top() + int(std::ceil(top)) + label / 2 + 2;
    int below = margins.bottom() + int(std::ceil(bottom));
    if (FBottom->isVisible()) {
        below += label + 15;
        if (!FBottom->titleText().isEmpty())
            below += QFontMetrics(FBottom->titleFont()).height();
    }
    // The plot: two left labels, and the left title standing upright.
    int plot = 2 * (label + 7);
    if (FLeftVisible) {
        const QString title = FLeftShortTitle.isEmpty() ? FLeftTitle : FLeftShortTitle;
        if (!title.isEmpty())
            plot = std::max(plot, QFontMetrics(FLeft->titleFont()).horizontalAdvance(title) + 2);
    }
    return above + plot + below;
}

void Chart::rebuildLeftAxis()
{
    if (!FLeftLabels)
        return;
    const double min = FLeft->min();
    const double max = FLeft->max();
    for (const QString &label : FLeftLabels->categoriesLabels())
        FLeftLabels->remove(label);
    FLeftLabels->setRange(min, max);
    FLeftLabels->setTitleText(FLeft->titleText());
    FLeftLabels->setVisible(FLeftVisible);
    // About eight ticks at a round step.
    const double span = max - min;
    if (span <= 0)
        return;
    const double raw = span / 8.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (f * magnitude >= raw) {
            step = f * magnitude;
            break;
        }
    const double first = std::ceil(min / step) * step;
    for (double v = first; v <= max + step * 1e-9; v += step) {
        const double value = std::abs(v) < step * 1e-9 ? 0.0 : v;
        QString label = FLeftLabelFn ? FLeftLabelFn(value) : QString::number(value);
        // Category labels must be unique; pad with invisible blanks where two coincide.
        while (FLeftLabels->categoriesLabels().contains(label))
            label += QChar(0x200B);
        FLeftLabels->append(label, value);
    }
}

QStringList Chart::leftLabels() const
{
    if (FLeftLabels)
        return FLeftLabels->categoriesLabels();
    QStringList labels;
    const int ticks = FLeft->tickCount();
    for (int i = 0; i < ticks; ++i)
        labels << QString::number(FLeft->min() + (FLeft->max() - FLeft->min()) * i / std::max(1, ticks - 1));
    return labels;
}

void Chart::setLegendFont(const QFont &font)
{
    chart()->legend()->setFont(font);
}

// ---------------------------------------------------------------- point hints

void Chart::setPointHint(std::function<QString(int series)> fn)
{
    FPointHint = std::move(fn);
    setMouseTracking(bool(FPointHint));
    viewport()->setMouseTracking(bool(FPointHint));
}

QString Chart::pointHintAt(const QPoint &position) const
{
    if (!FPointHint)
        return {};
    const QRectF plot = chart()->plotArea();
    const double dx = FBottomMax - FBottomMin, dy = FLeftMax - FLeftMin;
    if (plot.isEmpty() || dx <= 0 || dy <= 0)
        return {};
    // The nearest drawn point, within 8 pixels.
    constexpr double Near = 8.0;
    double best = Near * Near;
    int bestSeries = -1;
    QPointF bestPoint;
    for (int i = 0; i < seriesCount(); ++i) {
        const ChartSeries *s = FSeries.at(i);
        if (!s->isVisible())
            continue;
        for (const QPointF &p : s->points()) {
            if (p.x() < FBottomMin || p.x() > FBottomMax || p.y() < FLeftMin || p.y() > FLeftMax)
                continue; // not drawn (a breakpoint without value, an open side)
            const QPointF at(plot.left() + (p.x() - FBottomMin) / dx * plot.width(),
                             plot.bottom() - (p.y() - FLeftMin) / dy * plot.height());
            const QPointF d = at - chart()->mapFromScene(mapToScene(position));
            const double dist = d.x() * d.x() + d.y() * d.y();
            if (dist < best) {
                best = dist;
                bestSeries = i;
                bestPoint = p;
            }
        }
    }
    if (bestSeries < 0)
        return {};
    const QString wie = FPointHint(bestSeries);
    if (wie.isEmpty())
        return {};
    const QString x = bottomTitle().isEmpty() ? QStringLiteral("x") : bottomTitle();
    const QString y = leftTitle().isEmpty() ? QStringLiteral("y") : leftTitle();
    return QStringLiteral("%1\n%2: %3\n%4: %5")
        .arg(wie, x, QString::number(bestPoint.x(), 'g', 6), y, QString::number(bestPoint.y(), 'g', 6));
}

// ---------------------------------------------------------------- painting

namespace {

// Qt Charts stacks a chart's parts by z value: the background (-1), the plot
// area (0), the shades (1), the grid (2), the axes with their labels and
// titles (3), then the series (4) and the legend (5). The parts below the
// series change only with the chart's size, ranges, texts or fonts.
constexpr double SeriesZ = 4;

// Marks the documents of the text parts whose changes the chart follows.
constexpr char WatchedText[] = "korvelindWatchedText";

// items and all their descendants.
template <class Fn>
void ForEachItem(const QList<QGraphicsItem *> &items, const Fn &fn)
{
    for (QGraphicsItem *item : items) {
        fn(item);
        ForEachItem(item->childItems(), fn);
    }
}

} // namespace

void Chart::cacheStaticParts(bool cached)
{
    // Each part below the series keeps its picture in a pixmap of device
    // pixels, which Qt renders again when the part changes (a new text,
    // range, size or font): a chart whose lines change paints its axes,
    // labels, titles and background as copies of those pixmaps.
    for (QGraphicsItem *part : chart()->childItems()) {
        if (part->isWidget() || part->zValue() >= SeriesZ)
            continue; // the legend, the series and the drawn lines
        ForEachItem({part}, [cached](QGraphicsItem *item) {
            const auto mode = cached ? QGraphicsItem::DeviceCoordinateCache : QGraphicsItem::NoCache;
            if (item->cacheMode() == mode)
                return;
            item->setCacheMode(mode);
            // A text part reports a new text only for the area its layout
            // redid; a label given a new text (or the same one again where
            // it moved) then kept an old or empty picture. Any change of
            // its text renders the whole part anew.
            auto *text = dynamic_cast<QGraphicsTextItem *>(item);
            if (cached && text && !text->document()->property(WatchedText).toBool()) {
                text->document()->setProperty(WatchedText, true);
                QObject::connect(text->document(), &QTextDocument::contentsChanged, text, [text] { text->update(); });
            }
        });
    }
}

void Chart::setStaticPartsCached(bool cached)
{
    FStaticCached = cached;
    cacheStaticParts(cached);
}

void Chart::paintEvent(QPaintEvent *event)
{
    // Qt Charts makes parts as they are needed (a label per tick): new ones
    // are given the cache before they are painted.
    if (FStaticCached)
        cacheStaticParts(true);
    QChartView::paintEvent(event);
}

void Chart::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    if (!FPointHint)
        return;
    const QString hint = pointHintAt(event->position().toPoint());
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), hint, this);
}

QString Chart::pictureTitle() const
{
    if (!title().isEmpty())
        return title();
    if (!toolTip().isEmpty())
        return toolTip();
    const QString bottom = bottomTitle();
    const QString left = leftTitle();
    if (!bottom.isEmpty() || !left.isEmpty())
        return QStringList{bottom, left}.join(QLatin1String(" / "));
    return {};
}

void Chart::paintPicture(QPainter &painter, const QRectF &target)
{
    QChart *c = chart();
    const QSizeF oldSize = c->size();
    const bool legendWas = c->legend()->isVisible();
    bool named = false;
    for (int i = 0; i < seriesCount(); ++i)
        named = named || (series(i)->isVisible() && !series(i)->title().isEmpty());
    if (named && !legendWas)
        c->legend()->setVisible(true);
    c->resize(target.size());
    // The legend and the plot area lay themselves out on posted requests.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (c->layout())
            c->layout()->activate();
        if (c->legend()->layout())
            c->legend()->layout()->activate();
    }
    // Painted directly, not from the parts' pixmaps: the text stays text in a
    // drawing and sharp in a larger picture.
    const bool cached = staticPartsCached();
    setStaticPartsCached(false);
    scene()->render(&painter, target, QRectF(c->pos(), target.size()), Qt::IgnoreAspectRatio);
    setStaticPartsCached(cached);
    if (named && !legendWas)
        c->legend()->setVisible(false);
    c->resize(oldSize);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (c->layout())
        c->layout()->activate();
}

QString Chart::pictureData() const
{
    std::vector<SeriesPoints> points;
    for (int i = 0; i < seriesCount(); ++i) {
        const ChartSeries *s = series(i);
        if (!s->isVisible() || s->count() == 0)
            continue;
        points.push_back({s->title().isEmpty() ? QStringLiteral("reeks %1").arg(i + 1) : s->title(), s->points()});
    }
    return SeriesText(points, bottomTitle(), leftTitle());
}
