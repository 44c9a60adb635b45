// Build tool: turns the Dutch Markdown sources in docs/ into the PDF documents
// that come with the program ("Verantwoording.pdf", "HandleidingKorvelind3.pdf").
// The text is laid out by QTextDocument and written by QPdfWriter; the figures
// are drawn by the program's own chart code, rendered offscreen.
//
//   korvelind-mkdocs --out FILE.pdf --title TITLE --version 3.0.0.0
//                    [--programma MAP --rasters MAP] SOURCE.md...
//
// With --programma (the build's program folder, with the sample database) and
// --rasters (the valley's groundwater rasters) the figure "kaart" is a map of
// target realisation computed by the program's own map code.
//
// In the sources, "![Figuur](figuur:NAME)" places a figure (the importer drops
// an image without alternative text) and "{{versie}}" stands for the version.
// Headings and figures are kept on one page with what follows them.

#include "common/Curves.h"
#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/KaartData.h"
#include "datamodules/KaartRaster.h"
#include "common/HSVLibrary.h"
#include "common/KorvelindFunctions.h"
#include "widgets/Chart.h"
#include "widgets/ImageList.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QChart>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QValueAxis>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// ---------------------------------------------------------------- figures

constexpr int FigureWidth = 760;
// The logical size of a chart; with the scale of 3 its image measures 2280 by 1140 pixels.
// FigureWidth is also the yardstick of placeFigures: a figure this wide fills the text width.
constexpr int FigureHeight = 380;
constexpr int FigureScale = 3; // pixels per logical pixel of a figure

// A member's legend colour, as the target-type views give it to the n-th member.
QColor memberColour(int n)
{
    // The hue steps down by 40 degrees: member 0 gets 320, member 1 gets 280, member 7 gets 40,
    // and member 8 starts again at 320. The components come back between 0 and 1 and are rounded
    // to 0..255.
    double r = 0, g = 0, b = 0;
    HSVtoRGB((8 - (n % 8)) * 40.0, 200.0 / 255.0, 1.0, r, g, b);
    return QColor(int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255)));
}

const QColor CombinedColour = toQColor(clMaroon);

// A text beside a point of a curve. The series is needed because the same values map to a position
// only through the axes that series is attached to.
struct Label
{
    ChartSeries *series;
    // In axis units, for example 20 cm and 100 %.
    QPointF at;
    QString text;
    // In logical pixels, added after the mapping: negative x moves the text left, negative y moves
    // it up. The result is where the text's baseline starts.
    QPointF offset;
};

// The tick count includes both ends of the axis: 8 ticks over -20..120 give steps of 20, and 5
// ticks over 0..100 give steps of 25. A change of an axis range needs a matching count to keep
// round labels.
void setTicks(Chart &chart, int bottom, int left)
{
    for (QAbstractAxis *axis : chart.chart()->axes())
        if (auto *value = qobject_cast<QValueAxis *>(axis))
            value->setTickCount(axis->orientation() == Qt::Horizontal ? bottom : left);
}

// Draws the chart's scene into an image three times its logical size and then writes the labels
// over it in the chart view's own coordinates.
QImage renderChart(Chart &chart, const QList<Label> &labels = {})
{
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    chart.chart()->setFont(font);
    for (QAbstractAxis *axis : chart.chart()->axes()) {
        axis->setLabelsFont(font);
        QFont title = font;
        title.setBold(true);
        axis->setTitleFont(title);
    }
    chart.chart()->legend()->setFont(font);
    chart.resize(FigureWidth, FigureHeight);
    chart.show();
    // Lets the pending show, resize and layout events run first; the rendering and the label
    // positions below both depend on the final geometry.
    QCoreApplication::processEvents();
    QImage image(FigureWidth * FigureScale, FigureHeight * FigureScale, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // Has a block of its own, so painting has ended before the pixel ratio is set and the
        // image is returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The scene drawn straight into the large image keeps lines and text sharp.
        chart.scene()->render(&painter, QRectF(image.rect()), chart.mapToScene(chart.viewport()->rect()).boundingRect());
        // The scene was already fitted to the full image, so the scale applies to the labels only:
        // a view position of (100, 50) lands on pixel (300, 150).
        painter.scale(FigureScale, FigureScale);
        QFont labelFont(QStringLiteral("DejaVu Sans"), 10);
        labelFont.setBold(true);
        painter.setFont(labelFont);
        for (const Label &label : labels) {
            // Goes from axis values to chart coordinates, and on the next line through the scene
            // to the view, which is the area that was rendered.
            const QPointF inChart = chart.chart()->mapToPosition(label.at, label.series->lineSeries());
            const QPointF inView = chart.mapFromScene(chart.chart()->mapToScene(inChart));
            painter.setPen(QColor(40, 40, 40));
            painter.drawText(inView + label.offset, label.text);
        }
    }
    chart.hide();
    // Set after painting, because a painter on an image with this ratio scales by itself and the
    // factor 3 would be applied twice. placeFigures divides by it to get back to 760.
    image.setDevicePixelRatio(FigureScale);
    return image;
}

// Adds a curve through the given points and returns its series, so a figure can hang labels on it.
ChartSeries *curve(Chart &chart, const QString &title, const QColor &colour, int width,
                   const QList<QPointF> &points, Qt::PenStyle style = Qt::SolidLine)
{
    ChartSeries *s = chart.addLineSeries(title, colour, width, style);
    // Points go in the order of the breakpoints, as the program draws them.
    for (const QPointF &p : points)
        s->lineSeries()->append(p);
    return s;
}

// Figure: one requirement curve with its breakpoints, and a curve with an open upper side.
QImage figureEisencurve()
{
    Chart chart;
    chart.setLegendVisible(true);
    chart.setBottomAxis(-20, 120, QStringLiteral("GVG in cm's onder maaiveld"));
    chart.setLeftAxis(0, 100, QStringLiteral("Doelstelling in %"));
    // Rises from 0 % at 5 to 100 % at 20, stays there until 45 and falls back to 0 % at 70. The
    // labels below repeat these four points, so both have to change together.
    ChartSeries *closed = curve(chart, QStringLiteral("beide zijden gesloten"), CombinedColour, 3,
                                {{5, 0}, {20, 100}, {45, 100}, {70, 0}});
    // The last two points lie at 999, far beyond the axis end of 120, so the line leaves the chart
    // at 100 % without coming down.
    curve(chart, QStringLiteral("open bovenzijde"), QColor(0, 0, 255), 2, {{40, 0}, {60, 100}, {999, 100}, {999, 100}},
          Qt::DashLine);
    setTicks(chart, 8, 5);
    // The offsets put a1 and b1 left of the curve and b2 and a2 right of it. The upper pair hangs
    // 22 pixels down, below the line at 100 %.
    return renderChart(chart, {{closed, {5, 0}, QStringLiteral("a1"), {-26, -6}},
                               {closed, {20, 100}, QStringLiteral("b1"), {-30, 22}},
                               {closed, {45, 100}, QStringLiteral("b2"), {12, 22}},
                               {closed, {70, 0}, QStringLiteral("a2"), {10, -6}}});
}

// Figure: two members and their combination by weighted means and by outer limits.
QImage figureCombinatie()
{
    Chart chart;
    chart.setLegendVisible(true);
    chart.setBottomAxis(-20, 120, QStringLiteral("GVG in cm's onder maaiveld"));
    chart.setLeftAxis(0, 100, QStringLiteral("Doelstelling in %"));
    curve(chart, QStringLiteral("gemeenschap A (weegwaarde 5)"), memberColour(0), 2, {{10, 0}, {20, 100}, {50, 100}, {70, 0}});
    curve(chart, QStringLiteral("gemeenschap B (weegwaarde 5)"), memberColour(1), 2, {{30, 0}, {40, 100}, {60, 100}, {90, 0}});
    // Typed in, not computed, so it must follow the two members by hand. The inner points are
    // means with equal weights: (20 + 40) / 2 = 30 and (50 + 60) / 2 = 55. The outer points are
    // the extremes, 10 and 90.
    curve(chart, QStringLiteral("Gemiddelden"), CombinedColour, 3, {{10, 0}, {30, 100}, {55, 100}, {90, 0}});
    // Takes the widest value at each breakpoint: 10 from A, 20 from A, 60 from B and 90 from B.
    curve(chart, QStringLiteral("Buitengrenzen"), QColor(40, 40, 40), 2, {{10, 0}, {20, 100}, {60, 100}, {90, 0}},
          Qt::DashLine);
    setTicks(chart, 8, 5);
    return renderChart(chart);
}

// An example soil for the figures. The name is the legend text and repeats the three numbers, so a
// change of a parameter needs the same change in the name.
struct Soil
{
    QString name;
    // Parameters of c * exp(-exp(-b * (g - m))): c is the ceiling in days, m the depth where the
    // curve is steepest and b how sharply it rises. At g = m the result is c / e, which for the
    // sandy soil is about 27.6 days at 110 cm.
    double b, m, c;
};

const Soil SoilSand{QStringLiteral("zandgrond (b 0,030; m 110; c 75)"), 0.030, 110, 75};
const Soil SoilLoam{QStringLiteral("lemige grond (b 0,022; m 160; c 45)"), 0.022, 160, 45};
const Soil SoilClay{QStringLiteral("kleigrond (b 0,018; m 210; c 25)"), 0.018, 210, 25};

// Figure: the reproduction function of three example soils.
QImage figureReproductiefunctie()
{
    Chart chart;
    chart.setLegendVisible(true);
    chart.setBottomAxis(0, 300, QStringLiteral("GLG in cm's onder maaiveld"));
    chart.setLeftAxis(0, 80, QStringLiteral("dagen droogtestress"));
    const QColor colours[] = {QColor(214, 160, 0), QColor(160, 82, 45), QColor(0, 110, 160)};
    int i = 0;
    for (const Soil &soil : {SoilSand, SoilLoam, SoilClay}) {
        QList<QPointF> points;
        // Steps of 3 cm give 101 points and include both ends of the axis, 0 and 300.
        for (int g = 0; g <= 300; g += 3)
            points << QPointF(g, soil.c * std::exp(-std::exp(-soil.b * (g - soil.m))));
        ChartSeries *s = chart.addLineSeries(soil.name, colours[i++], 2);
        s->setPoints(points);
    }
    setTicks(chart, 7, 5);
    return renderChart(chart);
}

// The converted curve as the program computes it for a curve (-999, -999, b2, a2) in days.
QList<QPointF> convertedCurve(const Soil &soil, double b2, double a2)
{
    TReproFunctie functie;
    functie.b = soil.b;
    functie.m = soil.m;
    functie.c = soil.c;
    TDataArray series = ResetDataArray();
    // The first two points leave the lower side open at 100 %. The other two let the target fall
    // from 100 % at b2 to 0 % at a2; with 10 and 40 that is full realisation up to 10 days and
    // none from 40 days on.
    series[0] = {OpenOnder, 100};
    series[1] = {OpenOnder, 100};
    series[2] = {b2, 100};
    series[3] = {a2, 0};
    return CurvePoints(ConvertDroogtestress(series, &functie));
}

// Figure: a drought-stress requirement converted into GLG curves for two soils,
// with the soil's limits for groundwater supply and peat decomposition.
QImage figureOmrekening()
{
    Chart chart;
    chart.setLegendVisible(true);
    chart.setBottomAxis(0, 300, QStringLiteral("GLG in cm's onder maaiveld"));
    chart.setLeftAxis(0, 100, QStringLiteral("Doelstelling in %"));
    // The groundwater supply curve below borrows the first two points of this result as its open
    // start, so the conversion has to yield at least two.
    const QList<QPointF> sand = convertedCurve(SoilSand, 10, 40);
    const QList<QPointF> clay = convertedCurve(SoilClay, 10, 40);
    curve(chart, QStringLiteral("droogtestress, zandgrond"), QColor(0, 0, 255), 3, sand);
    curve(chart, QStringLiteral("droogtestress, kleigrond"), QColor(0, 150, 200), 3, clay);
    // The soil's limits (example values 90 and 140 cm, 60 and 100 cm).
    curve(chart, QStringLiteral("grondwateraanvoer"), QColor(255, 0, 0), 2, {sand[0], sand[1], {90, 100}, {140, 0}},
          Qt::DashLine);
    // The first three points coincide at 60 cm, so the line starts there at 100 % and falls to 0 %
    // at 100 cm, still in the four-point form of the other curves.
    curve(chart, QStringLiteral("veenafbraak"), QColor(0, 128, 0), 2, {{60, 100}, {60, 100}, {60, 100}, {100, 0}},
          Qt::DashLine);
    setTicks(chart, 7, 5);
    return renderChart(chart);
}

// Figure: the four legend panels of the function views.
QImage figureLegenda()
{
    const int w = 200, h = 34, gap = 12;
    // Four panels of 200, three gaps of 12 and a margin of 4 on both sides make 844 by 42 logical
    // pixels. That is wider than FigureWidth, so placeFigures limits this figure to the text
    // width.
    const QSize size(4 * w + 3 * gap + 8, h + 8);
    QImage image(size * FigureScale, QImage::Format_ARGB32);
    // Set before the painter starts, unlike in renderChart: the drawing below is in logical units
    // throughout and the painter does the scaling.
    image.setDevicePixelRatio(FigureScale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor optimal = toQColor(clOptimaal);
    const QColor suboptimal = toQColor(clSuboptimaal);
    const QStringList captions{QStringLiteral("Optimaal"), QStringLiteral("Suboptimaal"),
                               QStringLiteral("(Sub)optimaal in bovengrond"), QStringLiteral("(Sub)optimaal in ondergrond")};
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    painter.setFont(font);
    for (int i = 0; i < 4; ++i) {
        const QRectF r(4 + i * (w + gap), 4, w, h);
        // Runs from the top of the panel to its bottom. The third panel goes from the colour to
        // white and the fourth from white to the colour, which shows upper and lower soil; the
        // first two are filled evenly.
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        if (i == 0)
            painter.setBrush(optimal);
        else if (i == 1)
            painter.setBrush(suboptimal);
        else {
            gradient.setColorAt(0, i == 2 ? optimal : Qt::white);
            gradient.setColorAt(1, i == 2 ? Qt::white : optimal);
            painter.setBrush(gradient);
        }
        painter.setPen(QPen(QColor(120, 120, 120), 1));
        painter.drawRoundedRect(r, 5, 5);
        painter.setPen(Qt::black);
        painter.drawText(r, Qt::AlignCenter, captions.at(i));
    }
    return image;
}

// Filled by main from the command line before the document is written, because the figure
// functions take no arguments. figureKaart needs both.
QString gProgramma;
QString gRasters;

// Figure: the combined map of target realisation and the limiting factor of
// the worked example of the manual, computed as korvelind-cli kaart does:
// target type 3.32 of the sample database on soil unit Hn21 with station
// Eelde, over the valley's GVG and GLG (negative below the surface).
QImage figureKaart()
{
    // A figure function can only return an image, so a failure ends the program here. Documents
    // that do not name this figure never get here and can do without the two options.
    if (gProgramma.isEmpty() || gRasters.isEmpty()) {
        std::fprintf(stderr, "korvelind-mkdocs: de figuur kaart vraagt --programma en --rasters\n");
        std::exit(1);
    }
    try {
        // Holds the map output and serves as the second folder of the database configuration. It
        // is declared before db, so db is destroyed first and the folder is removed after it.
        QTemporaryDir scratch;
        TmodDbAcces db(DbConfig{gProgramma + QLatin1Char('/'), scratch.path() + QLatin1Char('/'),
                                QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD)});
        db.DataModuleCreate();
        const KaartVereisten v = LeesKaartVereisten(db.QMain, nullptr, QStringLiteral("ndt2001"),
                                                    QStringLiteral("3.32"), Omgrenzing::Gemiddelden,
                                                    QStringLiteral("Eelde"));
        KaartInvoer in;
        in.gvg = gRasters + QStringLiteral("/dijle_gvg_0_cm.asc");
        in.glg = gRasters + QStringLiteral("/dijle_glg_0_cm.asc");
        in.bodem = QStringLiteral("Hn21");
        in.teken = Teken::BovenPositief;
        KaartBeeld beeld;
        MaakKaarten(in, v, scratch.path() + QStringLiteral("/kaart"), {}, &beeld);
        // Both pictures come from the one computation that filled beeld, so they show the same map
        // data.
        const QImage links = KaartPlaatje(beeld, KaartSoort::Gecombineerd);
        const QImage rechts = KaartPlaatje(beeld, KaartSoort::Beperkend);
        // Places the pictures side by side; where one is lower than the other, the white ground
        // shows. The pixel ratio stays 1, so placeFigures counts the image's real pixels as its
        // logical width.
        QImage image(links.width() + rechts.width(), std::max(links.height(), rechts.height()), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(0, 0, links);
        painter.drawImage(links.width(), 0, rechts);
        return image;
    } catch (const Exception &e) {
        std::fprintf(stderr, "korvelind-mkdocs: de figuur kaart: %s\n", qPrintable(e.message()));
        std::exit(1);
    }
}

const std::map<QString, std::function<QImage()>> &figures()
{
    // Maps a name to a function rather than to an image, so a figure is computed only when a
    // source refers to it. A new figure needs an entry here under the name used after "figuur:".
    static const std::map<QString, std::function<QImage()>> all{
        {QStringLiteral("eisencurve"), figureEisencurve},
        {QStringLiteral("combinatie"), figureCombinatie},
        {QStringLiteral("reproductiefunctie"), figureReproductiefunctie},
        {QStringLiteral("omrekening"), figureOmrekening},
        {QStringLiteral("legenda"), figureLegenda},
        {QStringLiteral("kaart"), figureKaart},
    };
    return all;
}

// ---------------------------------------------------------------- layout

const QColor HeadingColour(46, 93, 42);
const QColor RuleColour(150, 170, 150);

// Sets margins, line height and heading style on the imported text. The loop also passes the
// blocks inside tables, so cell text gets the same line height and bottom margin.
void styleBlocks(QTextDocument &doc, double dpi)
{
    // The layout works in device pixels of the writer: at 300 dpi, 14 points become about 58.
    const auto pt = [dpi](double points) { return points * dpi / 72.0; };
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat bf = block.blockFormat();
        const int level = bf.headingLevel();
        if (level > 0) {
            QTextCharFormat cf;
            cf.setFontFamilies({QStringLiteral("DejaVu Sans")});
            cf.setFontWeight(QFont::Bold);
            cf.setForeground(HeadingColour);
            // The size follows the heading level (the importer's size adjustment).
            cursor.mergeBlockCharFormat(cf);
            // The block's own character format does not change text that is already there, so the
            // same format is merged into the heading's text as well. Merging keeps what the
            // importer set, such as the size.
            QTextCursor whole(block);
            whole.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            whole.mergeCharFormat(cf);
            bf.setTopMargin(pt(level == 1 ? 0 : level == 2 ? 14 : 10));
            bf.setBottomMargin(pt(level == 1 ? 2 : 4));
        } else {
            bf.setBottomMargin(pt(5));
            bf.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
        }
        // Replaces the whole block format; bf began as a copy of the old one, so the heading level
        // and other imported properties survive.
        cursor.setBlockFormat(bf);
    }
}

// Styles the tables under a frame and then descends into each child frame, so nested tables are
// reached too.
void styleTables(QTextFrame *frame, double dpi)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            QTextTableFormat tf = table->format();
            tf.setBorder(0.6 * dpi / 72.0);
            tf.setBorderBrush(RuleColour);
            tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            // Neighbouring cells share one border line instead of drawing two side by side.
            tf.setBorderCollapse(true);
            tf.setCellSpacing(0);
            tf.setCellPadding(3 * dpi / 72.0);
            tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            tf.setTopMargin(4 * dpi / 72.0);
            tf.setBottomMargin(8 * dpi / 72.0);
            // Makes the layout repeat the first row at the top of each page the table runs on to.
            // A Markdown table starts with a header row, which the loop below colours and sets in
            // bold.
            tf.setHeaderRowCount(1);
            table->setFormat(tf);
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(0, c);
                QTextCharFormat cf = cell.format();
                cf.setBackground(QColor(226, 238, 222));
                cell.setFormat(cf);
                QTextCursor cursor = cell.firstCursorPosition();
                // Selects the cell's whole content; merging adds the bold weight and leaves
                // italics or code formatting in place.
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                QTextCharFormat bold;
                bold.setFontWeight(QFont::Bold);
                cursor.mergeCharFormat(bold);
            }
        }
        styleTables(child, dpi);
    }
}

// Images in a document laid out for a printing device are sized in pixels of
// the default screen resolution; this turns device pixels into those.
double imageUnits(double devicePixels, double dpi)
{
    // At 300 dpi a width of 1500 device pixels becomes 480.
    return devicePixels * 96.0 / dpi;
}

// Draws the figures the document refers to, registers them as resources and sets their sizes.
// Returns how many were placed and collects unknown names in missing, so the caller can report
// them together.
int placeFigures(QTextDocument &doc, double textWidth, double dpi, QStringList &missing)
{
    int placed = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QString name = image.name();
            // The text after "figuur:" is the key; a name without that prefix is looked up as it
            // stands.
            const QString key = name.startsWith(QLatin1String("figuur:")) ? name.mid(7) : name;
            const auto found = figures().find(key);
            if (found == figures().end()) {
                missing << name;
                continue;
            }
            const QImage picture = found->second();
            // With this variable set to an existing folder, the figures are also saved there as
            // PNG files, which helps to inspect them apart from the PDF.
            if (const QString dump = qEnvironmentVariable("KORVELIND_MKDOCS_FIGURES"); !dump.isEmpty())
                picture.save(QStringLiteral("%1/%2.png").arg(dump, key));
            // Registered under the full name from the source, since the layout asks for the image
            // by that name.
            doc.addResource(QTextDocument::ImageResource, QUrl(name), picture);
            const double logicalWidth = picture.width() / picture.devicePixelRatio();
            // A chart of 760 logical pixels gets the full text width and one of 380 would get
            // half. The 844 of the legend would give 111 %, which the minimum brings back to the
            // full width.
            const double width = std::min(textWidth, textWidth * logicalWidth / FigureWidth);
            image.setWidth(imageUnits(width, dpi));
            // The height follows the ratio of the real pixels: 1140 / 2280 makes a chart half as
            // high as it is wide.
            image.setHeight(imageUnits(width, dpi) * picture.height() / picture.width());
            // Selects the image character and gives it the format with the new size; the image
            // itself stays where it is in the text.
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
            QTextBlockFormat centred = block.blockFormat();
            centred.setAlignment(Qt::AlignHCenter);
            centred.setTopMargin(6);
            QTextCursor(block).setBlockFormat(centred);
            ++placed;
        }
    }
    return placed;
}

// Draws the banner at the given pixel width and a fixed ratio of 652 to 201, so 1960 wide gives
// 604 high. Without a valid drawing a white area of the same size remains.
QImage bannerImage(int width)
{
    QSvgRenderer banner(QStringLiteral(":/splash.svg"));
    const QSize size(width, width * 201 / 652);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (banner.isValid())
        banner.render(&painter);
    return image;
}

// Moves a heading or a figure that would end its page apart from what
// follows it to the next page; repeats until no block needs moving.
void keepWithNext(QTextDocument &doc, double pageHeight, double dpi)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    // At 300 dpi this is about 167 device pixels.
    const double room = 40 * dpi / 72.0; // about three lines of what follows
    // A pass moves at most one block and then starts over, because a new page break shifts what
    // comes after it. Moved blocks are skipped from then on, so the passes run out by themselves;
    // 200 is an upper bound.
    for (int pass = 0; pass < 200; ++pass) {
        bool moved = false;
        for (QTextBlock block = doc.begin(); block.isValid() && !moved; block = block.next()) {
            bool hasImage = false;
            for (auto it = block.begin(); !it.atEnd(); ++it)
                hasImage = hasImage || it.fragment().charFormat().isImageFormat();
            if (block.blockFormat().headingLevel() == 0 && !hasImage)
                continue;
            const QTextBlock next = block.next();
            // The last block has nothing to stay with, and a block that already starts a page
            // cannot be moved further.
            if (!next.isValid() || block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            const QRectF here = layout->blockBoundingRect(block);
            const QRectF after = layout->blockBoundingRect(next);
            const int page = int(here.top() / pageHeight);
            // Looks at where the first part of the next block ends. With pages of 3000, a heading
            // at 2850 and a paragraph at 2920 that is 400 high, 2920 + 167 = 3087 lies on the next
            // page, so the heading moves. A paragraph only 60 high ends at 2980 and the heading
            // stays.
            const int pageAfter = int((after.top() + std::min(after.height(), room)) / pageHeight);
            const double fromTop = here.top() - page * pageHeight;
            // A block at the top of its page gains nothing from another break; the 1 leaves room
            // for rounding.
            if (pageAfter > page && fromTop > 1) {
                QTextBlockFormat bf = block.blockFormat();
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                QTextCursor(block).setBlockFormat(bf);
                moved = true;
            }
        }
        if (!moved)
            return;
    }
}

// Declared here because main calls it before its definition. Both stand in the unnamed namespace,
// so they are the same function.
int writePdf(const QString &out, const QString &title, const QString &version, const QString &markdown);

int fail(const QString &message)
{
    std::fprintf(stderr, "korvelind-mkdocs: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // A build step needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The charts are widgets and need a full QApplication. It reads the platform when it is
    // constructed, so the variable has to be set first.
    QApplication app(argc, argv);
    InitResources();

    QString out, title, version;
    QStringList sources;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // As an option counts only with a value after it, a trailing option is taken as a source,
        // like any argument not known here.
        if (a == QLatin1String("--out") && i + 1 < args.size())
            out = args.at(++i);
        else if (a == QLatin1String("--title") && i + 1 < args.size())
            title = args.at(++i);
        else if (a == QLatin1String("--version") && i + 1 < args.size())
            version = args.at(++i);
        else if (a == QLatin1String("--programma") && i + 1 < args.size())
            gProgramma = args.at(++i);
        else if (a == QLatin1String("--rasters") && i + 1 < args.size())
            gRasters = args.at(++i);
        else
            sources << a;
    }
    // The version may be left out; a title and at least one source may not.
    if (out.isEmpty() || title.isEmpty() || sources.isEmpty())
        return fail(QStringLiteral("gebruik: korvelind-mkdocs --out FILE.pdf --title TITEL [--version V] BRON.md..."));

    QString markdown;
    for (const QString &source : sources) {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1 kan niet worden gelezen").arg(source));
        // The blank lines close the last paragraph of a source, so the first line of the next one
        // starts a block of its own.
        markdown += QString::fromUtf8(file.readAll()) + QStringLiteral("\n\n");
    }
    // Done on the Markdown text before the import, so the placeholder also works inside headings
    // and tables.
    markdown.replace(QStringLiteral("{{versie}}"), version);
    // Written under a temporary name, so a failed run leaves the earlier PDF in place. The writer
    // is local to writePdf and has finished the file by the time it returns.
    if (const int rc = writePdf(out + QStringLiteral(".tmp"), title, version, markdown))
        return rc;
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QFile::remove(out);
    if (!QFile::rename(out + QStringLiteral(".tmp"), out))
        return fail(QStringLiteral("%1 kan niet worden geschreven").arg(out));
    return 0;
}

namespace {

// Imports the Markdown, styles it, places the figures and the banner, settles the page breaks and
// only then paints page by page. The order matters: each step changes heights or positions that
// the next ones measure.
int writePdf(const QString &out, const QString &title, const QString &version, const QString &markdown)
{
    QPdfWriter writer(out);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(22, 16, 22, 16), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Korvelind %1").arg(version));
    const double dpi = writer.resolution();

    QTextDocument doc;
    // Ties the layout to the writer's resolution, so font sizes in points come out right and
    // positions are device pixels of the PDF.
    doc.documentLayout()->setPaintDevice(&writer);
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(9.5);
    doc.setDefaultFont(body);
    doc.setUseDesignMetrics(true);
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);

    // Strips for the running title and the page number. They are taken off the page height below,
    // so the text is laid out on a shorter page and cannot run into them.
    const double header = 14 * dpi / 72.0;
    const double footer = 16 * dpi / 72.0;
    const QSizeF page(writer.width(), writer.height() - header - footer);
    doc.setPageSize(page);
    // The writer already has page margins. Without an extra one the text uses the full width given
    // to placeFigures.
    doc.setDocumentMargin(0);

    styleBlocks(doc, dpi);
    styleTables(doc.rootFrame(), dpi);
    QStringList missing;
    const int placed = placeFigures(doc, page.width(), dpi, missing);
    // Checked before the count, since an unknown figure is not placed either and would otherwise
    // lead to the wrong message.
    if (!missing.isEmpty())
        return fail(QStringLiteral("onbekende figuren: %1").arg(missing.join(QStringLiteral(", "))));
    // Compares the placed figures with the references in the source text. When the source has
    // three and the importer dropped one, 2 differs from 3 and the build stops instead of losing a
    // figure silently.
    if (placed != markdown.count(QStringLiteral("](figuur:")))
        return fail(QStringLiteral("een figuur zonder alternatieve tekst wordt niet geplaatst: schrijf ![Figuur](figuur:NAAM)"));

    // The banner above the title of the first page, in a block of its own.
    {
        // Inserted after placeFigures, which would report "figuur:banner" as unknown because it is
        // not in the table of figures.
        QTextCursor cursor(&doc);
        cursor.movePosition(QTextCursor::Start);
        // Splits the document at its very start: an empty block comes first and the title keeps
        // its formats in the second block.
        cursor.insertBlock(cursor.blockFormat(), cursor.charFormat());
        cursor.movePosition(QTextCursor::Start);
        // A fresh format, so the banner's block does not keep the heading properties of the title
        // it was split from.
        QTextBlockFormat bannerBlock;
        bannerBlock.setBottomMargin(18 * dpi / 72.0);
        cursor.setBlockFormat(bannerBlock);
        cursor.setBlockCharFormat(QTextCharFormat());
        const QImage banner = bannerImage(int(page.width()));
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("figuur:banner")), banner);
        QTextImageFormat image;
        image.setName(QStringLiteral("figuur:banner"));
        image.setWidth(imageUnits(page.width(), dpi));
        image.setHeight(imageUnits(page.width(), dpi) * banner.height() / banner.width());
        cursor.insertImage(image);
    }

    // Runs after the banner is in, because that pushes the text down. The page count is read
    // afterwards, since moved blocks can add a page.
    keepWithNext(doc, page.height(), dpi);
    const int pages = doc.pageCount();
    {
        QPainter painter(&writer);
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPointSizeF(7.5);
        for (int i = 0; i < pages; ++i) {
            // The writer opens with its first page ready, so a new one is started only between
            // pages.
            if (i > 0)
                writer.newPage();
            painter.setFont(small);
            painter.setPen(QColor(90, 100, 90));
            const QRectF top(0, 0, page.width(), header * 0.7);
            painter.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, title);
            painter.drawText(top, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Korvelind %1").arg(version));
            painter.setPen(QPen(RuleColour, 0.5 * dpi / 72.0));
            painter.drawLine(QPointF(0, header * 0.8), QPointF(page.width(), header * 0.8));
            // Starts below the text area, 30 % into the footer strip.
            const QRectF bottom(0, header + page.height() + footer * 0.3, page.width(), footer * 0.7);
            painter.setPen(QColor(90, 100, 90));
            painter.drawText(bottom, Qt::AlignHCenter | Qt::AlignVCenter,
                             QStringLiteral("pagina %1 van %2").arg(i + 1).arg(pages));

            painter.save();
            // The document is one tall column in which page i starts at i times the page height.
            // With a page height of 3000 and a header of 58, the second page shifts by 58 - 3000 =
            // -2942, so its top at 3000 lands at 58, just under the header.
            painter.translate(0, header - i * page.height());
            const QRectF clip(0, i * page.height(), page.width(), page.height());
            // The clip is in document coordinates because the shift is already active. It keeps
            // text of the neighbouring pages out of the header and footer; the same rectangle in
            // the context tells the layout which part to draw.
            painter.setClipRect(clip);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = clip;
            // Sets the text colour explicitly, so it does not depend on the application's palette.
            context.palette.setColor(QPalette::Text, Qt::black);
            doc.documentLayout()->draw(&painter, context);
            // Undoes the shift and the clip, which would otherwise affect the next page's header.
            painter.restore();
        }
    }
    // The file still has its temporary name here, so the ending is removed to show the final one.
    std::printf("%s: %d pagina's\n", qPrintable(QFileInfo(out).fileName().remove(QStringLiteral(".tmp"))), pages);
    return 0;
}

} // namespace
