#pragma once
// A thin wrapper over Qt Charts for the views' line and area charts: series
// keep their points sorted by x and can be read back, axes can be fixed or
// automatic, and an axis can show labels of its own (for example depths).

#include "widgets/ChartPicture.h"

#include <QChartView>
#include <QColor>
#include <QList>
#include <QPointF>

#include <functional>

class ChartLines;
class QAreaSeries;
class QCategoryAxis;
class QChart;
class QLineSeries;
class QValueAxis;


class ChartSeries
{
public:
    // Line and Area are Qt Charts series. Drawn is a line that the chart
    // paints itself, together with all its other Drawn lines, in one item
    // (for charts of many lines that change together); it is read back like
    // the others but has no Qt series (lineSeries() is null) and draws in
    // its series colour only.
    enum Kind { Line, Area, Drawn };

    Kind kind() const { return FKind; }
    QString title() const;

    // How the points are kept: sorted by x (the default; equal x keep the
    // order added), or in the order they were added (a line that runs back,
    // such as a curve drawn against its y values). Set before adding points.
    enum class PointOrder { SortedByX, AsAdded };
    void setPointOrder(PointOrder order) { FOrder = order; }
    PointOrder pointOrder() const { return FOrder; }

    // Adds a point; where it goes follows the point order.
    void addXY(double x, double y);
    // Adds a point with a colour of its own: the line that runs into the point
    // (from the point before it in x order) is drawn in that colour.
    void addXY(double x, double y, const QColor &color);
    // The colour of each point, in point order (the series colour where a
    // point has none of its own).
    QList<QColor> pointColors() const;
    // Replaces all points at once (sorted by x first unless the points keep
    // the order added); fast for long series.
    void setPoints(QList<QPointF> points);
    QList<QPointF> points() const { return FPoints; }
    int count() const { return int(FPoints.size()); }
    void clear();

    void setColor(const QColor &color);
    QColor color() const { return FColor; }
    void setPenWidth(int width);
    int penWidth() const { return FWidth; }
    void setPenStyle(Qt::PenStyle style);
    Qt::PenStyle penStyle() const { return FStyle; }
    // 0 is opaque, 100 fully transparent.
    void setTransparency(int percent);
    int transparency() const { return FTransparency; }
    void setVisible(bool visible);
    bool isVisible() const;
    // Area series: the fill colour (by default the line colour).
    void setAreaColor(const QColor &color);

    QLineSeries *lineSeries() const { return FLine; }
    QAreaSeries *areaSeries() const { return FArea; }

private:
    friend class Chart;
    friend class ChartLines;
    ChartSeries(Kind kind, const QString &title, QChart *chart);
    void applyPen();
    void push();
    void insertPoint(double x, double y, const QColor &color);
    bool hasOwnColors() const;
    void updateSegments();
    void changed();

    Kind FKind;
    QString FTitle;
    bool FVisible = true;
    ChartLines *FDrawnBy = nullptr; // the painting item of a Drawn line
    PointOrder FOrder = PointOrder::SortedByX;
    QLineSeries *FLine = nullptr;
    QAreaSeries *FArea = nullptr;
    QList<QPointF> FPoints;
    QList<QColor> FPointColors;         // parallel to FPoints; invalid: the series colour
    QList<QLineSeries *> FSegments;     // lines drawn in the points' own colours
    QColor FColor = Qt::black;
    QColor FAreaColor;
    int FWidth = 1;
    int FTransparency = 0;
    Qt::PenStyle FStyle = Qt::SolidLine;
};

class Chart : public QChartView, public ChartPicture
{
    Q_OBJECT
public:
    explicit Chart(QWidget *parent = nullptr);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

public:
    ~Chart() override;

    void setTitle(const QString &title);
    QString title() const;
    void setTitleFont(const QFont &font);
    void setLegendVisible(bool visible);

    ChartSeries *addLineSeries(const QString &title = {}, const QColor &color = Qt::black, int width = 1,
                               Qt::PenStyle style = Qt::SolidLine);
    ChartSeries *addAreaSeries(const QString &title = {}, const QColor &color = Qt::blue, int width = 1);
    // A line of kind Drawn: all of them are painted by one item of the
    // chart, in the order added, over the plot area.
    ChartSeries *addDrawnLineSeries(const QString &title = {}, const QColor &color = Qt::black, int width = 1,
                                    Qt::PenStyle style = Qt::SolidLine);
    int seriesCount() const { return int(FSeries.size()); }
    ChartSeries *series(int i) const { return FSeries.at(i); }
    void removeAllSeries();
    // Removes the series from index first on; those before it stay.
    void removeSeriesFrom(int first);

    // Axis ranges. A fixed axis keeps its range; an automatic one follows the data.
    void setBottomAxis(double min, double max, const QString &title = {});
    void setLeftAxis(double min, double max, const QString &title = {});
    void setBottomAutomatic(const QString &title = {});
    void setLeftAutomatic(const QString &title = {});
    void setLeftAxisVisible(bool visible);
    // Fonts of the axis titles and of the axis labels (all axes).
    void setAxisTitleFont(const QFont &font);
    void setAxisLabelFont(const QFont &font);
    void setBottomAxisVisible(bool visible);
    // Ticks of the bottom axis at anchor + k * interval (0: evenly spread ticks).
    void setBottomTickInterval(double interval, double anchor = 0);
    double bottomMin() const { return FBottomMin; }
    double bottomMax() const { return FBottomMax; }
    double leftMin() const { return FLeftMin; }
    double leftMax() const { return FLeftMax; }
    bool leftAutomatic() const { return FLeftAuto; }
    bool bottomAutomatic() const { return FBottomAuto; }
    QString bottomTitle() const;
    QString leftTitle() const;

    // Labels of the left axis made by fn from the value at each tick
    // (no function: the plain numbers).
    void setLeftLabelFunction(std::function<QString(double)> fn);
    // The labels now shown on the left axis, bottom to top.
    QStringList leftLabels() const;

    // Recomputes automatic axes after points changed.
    void updateAxes();

    // The font of the legend.
    void setLegendFont(const QFont &font);

    // What the hint over a point of series i says first (the values of the
    // point follow); none: no hints. The hint shows for the point nearest
    // to the mouse, within a few pixels.
    void setPointHint(std::function<QString(int series)> fn);
    // The hint for a position in the chart (what hovering there shows);
    // empty where no point is near.
    QString pointHintAt(const QPoint &position) const;

    // How many evenly spread labels (5, 3 or 2) the left axis shows on a
    // plot area of this height, each label labelHeight pixels high.
    static int LeftTickCount(double plotHeight, int labelHeight);
    // The left axis' title where the plot is too low for the whole one.
    void setLeftShortTitle(const QString &title);
    // The lowest height at which the chart shows its axis labels and titles
    // whole (the left title may be the short one). Below it Qt Charts
    // shortens them to "...".
    int readableHeight() const;

    // Whether the parts below the series (background, plot area, grid,
    // axes, labels and titles) are painted from pixmaps of their own, which
    // Qt renders again whenever a part changes: a chart whose lines change
    // then repaints only those. On by default; off for a picture whose text
    // must stay text (a drawing in SVG).
    void setStaticPartsCached(bool cached);
    bool staticPartsCached() const { return FStaticCached; }

    // For pictures and printed pages.
    QString pictureTitle() const override;
    void paintPicture(QPainter &painter, const QRectF &target) override;
    QString pictureData() const override;

private:
    friend class ChartLines;
    void rebuildLeftAxis();
    void fitLeftTicks(double plotHeight);
    void attach(ChartSeries *series);
    void cacheStaticParts(bool cached);

    QList<ChartSeries *> FSeries;
    QValueAxis *FBottom;
    QValueAxis *FLeft;
    QCategoryAxis *FLeftLabels = nullptr;
    ChartLines *FLines = nullptr; // paints the Drawn lines
    std::function<QString(double)> FLeftLabelFn;
    QString FLeftTitle, FLeftShortTitle;
    std::function<QString(int)> FPointHint;
    double FBottomMin = 0, FBottomMax = 100, FLeftMin = 0, FLeftMax = 100;
    bool FBottomAuto = false, FLeftAuto = false;
    bool FLeftVisible = true;
    QFont FAxisTitleFont, FAxisLabelFont;
    bool FOwnTitleFont = false, FOwnLabelFont = false;
    bool FStaticCached = true;
};
