#pragma once
// Pictures of what a widget shows, for reports: copied to the clipboard as an
// image, saved as PNG (at the screen's resolution or a chosen size) or as SVG
// (vector, its text as text). A picture carries a heading with the subject
// shown (the code and name of the plant community or type, as the main
// window tells it) and the widget's title; a chart also keeps its axis
// titles and shows its legend.
//
//   AddPictureActions(chart);                       // a chart: with "Gegevens kopiëren"
//   AddPictureActions(mapWidget, QStringLiteral("Kaart"));  // any widget
//
// The actions go into the widget's context menu (Qt::ActionsContextMenu).

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QAction;
class QPainter;
class QWidget;

namespace Picture {

// The subject shown in the main window ("16AA01 - ..."), for the heading of
// pictures and printed pages; set once by the main window.
void setSubjectProvider(std::function<QString()> provider);
QString subject();

// The title a picture of widget carries: a chart's title, else its tooltip
// (the axis titles of the curve charts), else the widget's window title.
QString titleOf(const QWidget *widget);

// Paints the picture of widget (heading and content) into size (logical
// units) with painter.
void paint(QWidget *widget, QPainter &painter, const QSizeF &size);
// The picture at size pixels; an empty size gives the widget's size on the
// screen at the screen's pixel ratio.
QImage image(QWidget *widget, const QSize &size = QSize());
// Writes the picture as PNG (at size, as image()) or as SVG; false when the
// file cannot be written.
bool savePng(QWidget *widget, const QString &fileName, const QSize &size = QSize());
bool saveSvg(QWidget *widget, const QString &fileName);

// The three commands: "Afbeelding kopiëren", "Opslaan als afbeelding…" and,
// for a Chart, "Gegevens kopiëren" (its series as tab-separated text).
// Returns the actions added.
QList<QAction *> addActions(QWidget *widget);

// The size chosen for a PNG: asks with a small dialog, or takes the answer a
// test gave with setNextSize (an empty size stands for Cancel).
QSize askSize(QWidget *parent, const QSize &initial);
void setNextSize(const QSize &size);

} // namespace Picture

inline QList<QAction *> AddPictureActions(QWidget *widget)
{
    return Picture::addActions(widget);
}
