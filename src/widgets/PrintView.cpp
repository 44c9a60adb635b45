#include "PrintView.h"

#include "common/TableText.h"
#include "widgets/ChartPicture.h"
#include "widgets/GridActions.h"
#include "widgets/PictureExport.h"

#include <QAbstractItemView>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <optional>

namespace PrintView {

namespace {

std::optional<QString> &nextPdf()
{
    static std::optional<QString> file;
    return file;
}

// Widgets of type T under view that the user sees now.
template <typename T> QList<T *> shown(QWidget *view)
{
    QList<T *> out;
    for (T *w : view->findChildren<T *>())
        if (w->isVisibleTo(view) && w->width() > 0 && w->height() > 0)
            out << w;
    return out;
}

// The grids with actions (not the panes over their fixed cells, not the
// lists of combo boxes).
QList<QAbstractItemView *> shownGrids(QWidget *view)
{
    QList<QAbstractItemView *> out;
    for (QAbstractItemView *v : shown<QAbstractItemView>(view))
        if (GridActions::of(v))
            out << v;
    return out;
}

// Page painter state: where the next thing goes on the page.
class Pages
{
public:
    Pages(QPrinter *printer, const Header &header) : FPrinter(printer), FHeader(header)
    {
        FPainter.begin(printer);
        // The printer works at the screen's resolution (Print), so that the
        // views' widgets and fonts come out at the size they have on the screen.
        FPage = printer->pageLayout().paintRectPixels(printer->resolution());
        FPage.moveTo(0, 0);
        FWidth = FPage.width();
        FHeight = FPage.height();
        startPage();
    }
    ~Pages()
    {
        if (FPainter.isActive())
            FPainter.end();
    }

    QPainter &painter() { return FPainter; }
    double width() const { return FWidth; }
    double room() const { return FHeight - FY; }
    double pageHeight() const { return FHeight - FTop; }
    double y() const { return FY; }
    void advance(double dy) { FY += dy; }
    int count() const { return FCount; }

    void newPage()
    {
        FPrinter->newPage();
        startPage();
    }
    // Makes room for h points, on a new page when this one is too full.
    void need(double h)
    {
        if (room() < h && FY > FTop + 1)
            newPage();
    }

private:
    void startPage()
    {
        ++FCount;
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(9);
        FPainter.setFont(f);
        FPainter.setPen(Qt::black);
        const double h = QFontMetricsF(f).height() * 1.4;
        FPainter.drawText(QRectF(0, 0, FWidth, h), Qt::AlignLeft | Qt::AlignVCenter, FHeader.text());
        FPainter.drawText(QRectF(0, 0, FWidth, h), Qt::AlignRight | Qt::AlignVCenter,
                          QStringLiteral("blad %1").arg(FCount));
        FPainter.drawLine(QPointF(0, h), QPointF(FWidth, h));
        FTop = h + 8;
        FY = FTop;
    }

    QPrinter *FPrinter;
    Header FHeader;
    QPainter FPainter;
    QRect FPage;
    double FWidth = 0, FHeight = 0, FY = 0, FTop = 0;
    int FCount = 0;
};

// The left edges of a table's columns and the right edge of the last: the
// widths in proportion to their widest text, fitted to the page width; a
// narrow table grows up to one and a half times.
std::vector<double> ColumnEdges(const CellTable &table, const QFontMetricsF &fm, const QFontMetricsF &fmb,
                                double pageWidth)
{
    const size_t cols = table.front().size();
    std::vector<double> widths(cols, 30.0);
    for (const auto &row : table)
        for (size_t c = 0; c < cols && c < row.size(); ++c)
            if (!row[c].covered && row[c].colSpan == 1)
                widths[c] = std::max(widths[c], (row[c].heading ? fmb : fm).horizontalAdvance(row[c].text) + 6);
    double total = 0;
    for (double w : widths)
        total += w;
    const double scale = std::min(1.5, pageWidth / total);
    std::vector<double> left(cols + 1, 0.0);
    for (size_t c = 0; c < cols; ++c)
        left[c + 1] = left[c] + widths[c] * scale;
    return left;
}

// One printed cell in r: its fill (grey for a heading without a colour of
// its own), its border and its text.
void DrawCell(QPainter &p, const TableCell &cell, const QRectF &r, const QFont &f, const QFont &bold)
{
    if (cell.background.isValid())
        p.fillRect(r, cell.background);
    else if (cell.heading)
        p.fillRect(r, QColor(0xEE, 0xEE, 0xEE));
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawRect(r);
    p.setPen(cell.foreground.isValid() ? cell.foreground : QColor(Qt::black));
    p.setFont(cell.heading || cell.bold ? bold : f);
    int flags = Qt::AlignVCenter | Qt::TextWordWrap;
    flags |= cell.alignment & Qt::AlignHCenter  ? Qt::AlignHCenter
             : cell.alignment & Qt::AlignRight ? Qt::AlignRight
                                               : Qt::AlignLeft;
    p.drawText(r.adjusted(2, 0, -2, 0), flags, cell.text);
}

// A grid as a table of cells with their colours, split over pages by rows;
// the heading rows come again on every page.
void printGrid(Pages &pages, const QAbstractItemView *view)
{
    const CellTable table = GridActions::table(view, false);
    if (table.empty())
        return;
    QPainter &p = pages.painter();
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(7);
    QFont bold = f;
    bold.setBold(true);
    const QFontMetricsF fm(f), fmb(bold);
    const size_t cols = table.front().size();
    const std::vector<double> left = ColumnEdges(table, fm, fmb, pages.width());
    const double rowHeight = fm.height() + 4;
    size_t headingRows = 0;
    while (headingRows < table.size() && !table[headingRows].empty() && table[headingRows].front().heading)
        ++headingRows;
    // A heading row whose cells run over two lines is taller.
    auto heightOf = [&](const std::vector<TableCell> &row) {
        double h = rowHeight;
        for (size_t c = 0; c < row.size(); ++c) {
            if (row[c].covered)
                continue;
            const double w = left[std::min(cols, c + size_t(row[c].colSpan))] - left[c];
            const QRectF r = (row[c].heading ? fmb : fm).boundingRect(QRectF(0, 0, std::max(1.0, w - 4), 1000),
                                                                      Qt::TextWordWrap, row[c].text);
            h = std::max(h, r.height() + 4);
        }
        return h;
    };
    auto drawRow = [&](const std::vector<TableCell> &row) {
        const double h = heightOf(row);
        for (size_t c = 0; c < row.size() && c < cols; ++c) {
            const TableCell &cell = row[c];
            if (cell.covered)
                continue;
            DrawCell(p, cell, QRectF(left[c], pages.y(), left[std::min(cols, c + size_t(cell.colSpan))] - left[c], h),
                     f, bold);
        }
        pages.advance(h);
    };
    double headingHeight = 0;
    for (size_t r = 0; r < headingRows; ++r)
        headingHeight += heightOf(table[r]);
    pages.need(headingHeight + rowHeight);
    for (size_t r = 0; r < headingRows; ++r)
        drawRow(table[r]);
    for (size_t r = headingRows; r < table.size(); ++r) {
        const double h = heightOf(table[r]);
        if (pages.room() < h) {
            pages.newPage();
            for (size_t k = 0; k < headingRows; ++k)
                drawRow(table[k]);
        }
        drawRow(table[r]);
    }
    pages.advance(10);
}

// The legend panels of the rating colours, side by side as the view shows them.
void printLegend(Pages &pages, QWidget *view)
{
    QList<QWidget *> panels;
    for (const char *name : {"panelOptimaal", "panelSuboptimaal", "panelBovengrond", "panelOndergrond"})
        if (auto *w = view->findChild<QWidget *>(QLatin1String(name)); w && w->isVisibleTo(view))
            panels << w;
    if (panels.isEmpty())
        return;
    double h = 0;
    for (QWidget *w : panels)
        h = std::max(h, double(w->height()));
    pages.need(h + 6);
    double x = 0;
    QPainter &p = pages.painter();
    for (QWidget *w : panels) {
        p.save();
        p.translate(x, pages.y());
        w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
        p.restore();
        x += w->width() + 8;
    }
    pages.advance(h + 10);
}

} // namespace

QString Header::text() const
{
    QStringList parts;
    if (!subject.isEmpty())
        parts << subject;
    if (!source.isEmpty())
        parts << source;
    parts << QLocale(QLocale::Dutch).toString(date, QStringLiteral("d MMMM yyyy"));
    return parts.join(QStringLiteral("  \u2014  "));
}

int Render(QWidget *view, const Header &header, QPrinter *printer)
{
    Pages pages(printer, header);
    QList<QWidget *> charts;
    for (QWidget *w : shown<QWidget>(view))
        if (ChartPicture::of(w))
            charts << w;
    const QList<QAbstractItemView *> grids = shownGrids(view);
    if (!charts.isEmpty()) {
        // Each chart at the page's width, in the proportions it has on the screen.
        for (QWidget *chart : charts) {
            const double w = pages.width();
            const double pictureHeight = chart->height() + 40;
            const double h = std::min(w * pictureHeight / std::max(1, chart->width()), pages.pageHeight() * 0.45);
            pages.need(h);
            QPainter &p = pages.painter();
            p.save();
            p.translate(0, pages.y());
            const double s = w / std::max(1, chart->width());
            p.scale(s, s);
            Picture::paint(chart, p, QSizeF(chart->width(), h / s));
            p.restore();
            pages.advance(h + 10);
        }
    } else if (!grids.isEmpty()) {
        for (QAbstractItemView *grid : grids)
            printGrid(pages, grid);
        printLegend(pages, view);
    } else {
        pages.painter().drawText(QPointF(0, pages.y() + 12), QStringLiteral("Dit scherm heeft niets om af te drukken."));
    }
    return pages.count();
}

void setNextPdfFile(const QString &fileName)
{
    nextPdf() = fileName;
}

QString takeNextPdfFile()
{
    const QString file = nextPdf().value_or(QString());
    nextPdf().reset();
    return file;
}

void Print(QWidget *view, const Header &header, bool preview, QWidget *parent)
{
    // At the screen's resolution: the pages show the views' widgets at the
    // size they have on the screen; the print engine scales for the printer.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(header.subject.isEmpty() ? QStringLiteral("Korvelind") : header.subject);
    if (nextPdf()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*nextPdf());
        nextPdf().reset();
        Render(view, header, &printer);
        return;
    }
    if (qEnvironmentVariableIntValue("KORVELIND_NO_DIALOGS") == 1)
        return;
    if (preview) {
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Afdrukvoorbeeld"));
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [view, header](QPrinter *p) { Render(view, header, p); });
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Afdrukken"));
    if (dialog.exec() == QDialog::Accepted)
        Render(view, header, &printer);
}

} // namespace PrintView
