#pragma once
// What pictures and printed pages need of a chart: its title, painting it at
// another size and its data as text. The charts implement it; the picture
// and print code reach a chart only through it, so that they do without the
// chart library, which the program loads with the views that show charts.

#include <QString>
#include <QWidget>

class QPainter;
class QRectF;

class ChartPicture
{
public:
    // The chart's title, else its hint, else the titles of its axes
    // ("bottom / left"); empty when it has none of these.
    virtual QString pictureTitle() const = 0;
    // Lays the chart out at target's size, its legend shown when a series
    // has a name, paints it into target with painter (text as text), and
    // puts it back as it was.
    virtual void paintPicture(QPainter &painter, const QRectF &target) = 0;
    // Its visible series as tab-separated text.
    virtual QString pictureData() const = 0;

    // The chart a widget is, or null.
    static ChartPicture *of(QWidget *widget) { return dynamic_cast<ChartPicture *>(widget); }
    static const ChartPicture *of(const QWidget *widget) { return dynamic_cast<const ChartPicture *>(widget); }

protected:
    ChartPicture() = default;
    ChartPicture(const ChartPicture &) = default;
    ChartPicture &operator=(const ChartPicture &) = default;
    virtual ~ChartPicture();
};
