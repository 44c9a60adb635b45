/*
 * Puts a tool bar on a PDF viewer for paging, zooming, searching, selecting text, printing and
 * opening the file elsewhere, and draws hits and selection on a layer over the pages. The current
 * page is not stored: it is worked out from the scroll position, and going to a page or a hit
 * means moving the vertical scroll bar. pixelsPerPoint and pageRect are the base of this, turning
 * page points into viewport pixels for painting, scrolling and the mouse alike. Keys and mouse
 * come in through one event filter on the viewer, its viewport and the parent. The search model
 * reports hits by signals, so FHit can also be set after find has returned.
 */
#include "PdfTools.h"

#include "widgets/PrintView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSearchModel>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Zooming in multiplies by this and zooming out divides by it, so one step each way returns to the
// same factor unless setZoom's limits cut in.
constexpr double ZoomStep = 1.25;

// Draws the hits and the selection over the viewer's pages.
class MarkLayer : public QWidget
{
public:
    // The layer is a child of the viewport and goes with it. The function is called at each paint,
    // so whatever it captures must still exist then.
    MarkLayer(QWidget *viewport, std::function<void(QPainter &)> paint)
        : QWidget(viewport), FPaint(std::move(paint))
    {
        // The layer covers the whole viewport; the mouse has to pass through it for the viewport
        // to get the presses and moves that select text.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a background of its own the layer leaves the pages beneath visible.
        setAttribute(Qt::WA_NoSystemBackground);
        resize(viewport->size());
        viewport->installEventFilter(this);
        // A child made after its parent is already on screen stays hidden until it is shown.
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        FPaint(p);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The layer is in no layout, so it takes over each new size of the viewport itself.
        // Returning false lets the viewport and the other filters on it still have the event.
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            resize(parentWidget()->size());
        return false;
    }

private:
    std::function<void(QPainter &)> FPaint;
};

} // namespace

// The parent must not be null, as it is also the host whose keys are filtered. The tools are built
// before ConnectDocument and updatePageBox, which use the page box and the labels.
PdfTools::PdfTools(QPdfView *view, QPdfDocument *document, QWidget *parent)
    : QWidget(parent), FView(view), FDocument(document), FSearch(new QPdfSearchModel(this))
{
    setObjectName(QStringLiteral("PdfTools"));
    FSearch->setDocument(document);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    BuildPageTools(row);
    row->addSpacing(8);
    BuildZoomTools(row);
    row->addSpacing(8);
    BuildSearchTools(row);
    row->addSpacing(8);
    BuildFileTools(row);
    BuildViewerCommands();

    // The keys: on the viewer, and on the window or view that holds it
    // (where a key goes on when the control with the focus leaves it).
    FView->setFocusPolicy(Qt::StrongFocus);
    FView->installEventFilter(this);
    FView->viewport()->installEventFilter(this);
    FHost = parent;
    FHost->installEventFilter(this);

    ConnectDocument();
    // Made after ConnectDocument, which is why updatePageBox and the hitsChanged handler test
    // FOverlay before they use it.
    FOverlay = new MarkLayer(FView->viewport(), [this](QPainter &p) { paintMarks(p); });
    FOverlay->setObjectName(QStringLiteral("PdfMarks"));
    // The places of the marks are computed from scroll values and zoom while painting, so a change
    // of either has to repaint the layer or the marks would stay behind the text.
    connect(FView->verticalScrollBar(), &QScrollBar::valueChanged, FOverlay, qOverload<>(&QWidget::update));
    connect(FView->horizontalScrollBar(), &QScrollBar::valueChanged, FOverlay, qOverload<>(&QWidget::update));
    connect(FView, &QPdfView::zoomFactorChanged, FOverlay, qOverload<>(&QWidget::update));
    connect(FView, &QPdfView::zoomModeChanged, FOverlay, qOverload<>(&QWidget::update));
    updatePageBox();
}

// A tool button of the bar, with its action.
QToolButton *PdfTools::AddToolButton(QHBoxLayout *row, const char *name, const QString &text, const QString &tip,
                                     const std::function<void()> &action)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, action);
    row->addWidget(b);
    return b;
}

// The page before, the page box with the number of pages, the page after.
void PdfTools::BuildPageTools(QHBoxLayout *row)
{
    AddToolButton(row, "btnVorigePagina", QStringLiteral("\u25B2"), QStringLiteral("Vorige pagina (Page Up)"),
                  [this] { goToPage(currentPage() - 1); });
    edtPagina = new QSpinBox(this);
    edtPagina->setObjectName(QStringLiteral("edtPagina"));
    edtPagina->setToolTip(QStringLiteral("Pagina"));
    // A number counts only once it is finished with Return or by leaving the box; otherwise typing
    // 12 would go to page 1 first.
    edtPagina->setKeyboardTracking(false);
    row->addWidget(edtPagina);
    lblPaginas = new QLabel(this);
    lblPaginas->setObjectName(QStringLiteral("lblPaginas"));
    row->addWidget(lblPaginas);
    AddToolButton(row, "btnVolgendePagina", QStringLiteral("\u25BC"), QStringLiteral("Volgende pagina (Page Down)"),
                  [this] { goToPage(currentPage() + 1); });
    // The box counts from 1 and the pages from 0. A number that is already the current page is
    // left alone, so that the view does not jump back to the top of that page.
    connect(edtPagina, &QSpinBox::valueChanged, this, [this](int shown) {
        if (shown - 1 != currentPage())
            goToPage(shown - 1);
    });
}

// Zooming out, the zoom list, zooming in.
void PdfTools::BuildZoomTools(QHBoxLayout *row)
{
    AddToolButton(row, "btnUitzoomen", QStringLiteral("\u2212"), QStringLiteral("Uitzoomen (Ctrl+-)"),
                  [this] { zoomOut(); });
    cmxZoom = new QComboBox(this);
    cmxZoom->setObjectName(QStringLiteral("cmxZoom"));
    cmxZoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The item data tells the choices apart: 0 is the page width, a negative value the whole page,
    // a positive one a factor (150 % holds 1.5). These two must stay the first items, as fitWidth
    // and fitPage select them by index 0 and 1.
    cmxZoom->addItem(QStringLiteral("Paginabreedte"), 0.0);
    cmxZoom->addItem(QStringLiteral("Hele pagina"), -1.0);
    for (int percent : {50, 75, 100, 125, 150, 200, 300})
        cmxZoom->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    row->addWidget(cmxZoom);
    // The activated signal comes only from a choice by the user, so the setCurrentIndex calls in
    // fitWidth, fitPage and setZoom do not lead back here.
    connect(cmxZoom, &QComboBox::activated, this, [this](int index) {
        const double factor = cmxZoom->itemData(index).toDouble();
        if (factor == 0.0)
            fitWidth();
        else if (factor < 0)
            fitPage();
        else
            setZoom(factor);
    });
    AddToolButton(row, "btnInzoomen", QStringLiteral("+"), QStringLiteral("Inzoomen (Ctrl++)"), [this] { zoomIn(); });
}

// The search box, the hit before and after, and the count of hits.
void PdfTools::BuildSearchTools(QHBoxLayout *row)
{
    edtZoeken = new QLineEdit(this);
    edtZoeken->setObjectName(QStringLiteral("edtZoeken"));
    edtZoeken->setPlaceholderText(QStringLiteral("Zoeken (Ctrl+F)"));
    edtZoeken->setClearButtonEnabled(true);
    edtZoeken->setMinimumWidth(90);
    row->addWidget(edtZoeken, 1);
    // Return on an unchanged text that has hits steps to the next one; a changed text, or one
    // without hits, is searched for from the start.
    connect(edtZoeken, &QLineEdit::returnPressed, this, [this] {
        if (FSearch->searchString() == edtZoeken->text() && hitCount() > 0)
            findNext();
        else
            find(edtZoeken->text());
    });
    AddToolButton(row, "btnVorigeTreffer", QStringLiteral("Vorige"), QStringLiteral("Vorige treffer (Shift+F3)"),
                  [this] { findPrevious(); });
    AddToolButton(row, "btnVolgendeTreffer", QStringLiteral("Volgende"), QStringLiteral("Volgende treffer (F3)"),
                  [this] { findNext(); });
    lblTreffers = new QLabel(this);
    lblTreffers->setObjectName(QStringLiteral("lblTreffers"));
    row->addWidget(lblTreffers);
}

// Printing and opening in another application.
void PdfTools::BuildFileTools(QHBoxLayout *row)
{
    AddToolButton(row, "btnAfdrukken", QStringLiteral("Afdrukken…"), QStringLiteral("Het document afdrukken"),
                  [this] { print(); });
    AddToolButton(row, "btnOpenenElders", QStringLiteral("Openen…"), QStringLiteral("Openen in een andere toepassing"),
                  [this] { openElsewhere(); });
}

// The same commands, with copying the selected text, in the viewer's context
// menu.
void PdfTools::BuildViewerCommands()
{
    auto command = [this](const char *name, const QString &text, const QKeySequence &key, auto slot) {
        auto *a = new QAction(text, FView);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        // The keys themselves are handled below, wherever the focus is.
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, slot);
        FView->addAction(a);
    };
    command("actPdfKopieren", QStringLiteral("&Kopiëren"), QKeySequence::Copy, [this] { copy(); });
    command("actPdfAfdrukken", QStringLiteral("&Afdrukken…"), QKeySequence(), [this] { print(); });
    command("actPdfOpenenElders", QStringLiteral("&Openen in een andere toepassing"), QKeySequence(),
            [this] { openElsewhere(); });
    // With this policy a right click shows the actions added to the view as its menu.
    FView->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// The page box and the hits follow the viewer, the document and the search.
void PdfTools::ConnectDocument()
{
    // Scrolling alone can change the current page, since currentPage reads it from the scroll
    // position.
    connect(FView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updatePageBox(); });
    connect(FView->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this] { updatePageBox(); });
    // A search asked for before the document was ready is run again at a status change. find sets
    // FSearchPending anew each time, so this repeats until the status is Ready and then stops.
    connect(FDocument, &QPdfDocument::statusChanged, this, [this] {
        updatePageBox();
        if (FSearchPending)
            find(FSearch->searchString());
    });
    // Hits may come in after find has returned. The first of them becomes the current one and is
    // scrolled to; once FHit is set, later rows only raise the count and leave the view where it
    // is.
    connect(FSearch, &QAbstractItemModel::rowsInserted, this, [this] {
        if (FHit < 0 && hitCount() > 0) {
            FHit = 0;
            showHit();
        }
        emit hitsChanged();
    });
    connect(FSearch, &QAbstractItemModel::modelReset, this, &PdfTools::hitsChanged);
    // FHit counts from 0, so FHit 2 among 7 hits reads "3 van 7". An empty search text leaves the
    // label blank instead of "niet gevonden".
    connect(this, &PdfTools::hitsChanged, this, [this] {
        lblTreffers->setText(FSearch->searchString().isEmpty()
                                 ? QString()
                                 : hitCount() == 0 ? QStringLiteral("niet gevonden")
                                                   : QStringLiteral("%1 van %2").arg(FHit + 1).arg(hitCount()));
        if (FOverlay)
            FOverlay->update();
    });
}

// Hits in yellow, the current one in orange; the selection in blue.
void PdfTools::paintMarks(QPainter &p) const
{
    p.setPen(Qt::NoPen);
    const int pages = FDocument->pageCount();
    const QRect visible = FView->viewport()->rect();
    for (int page = 0; page < pages; ++page) {
        // Pages outside the viewport are skipped before their hits are looked up.
        const QRectF r = pageRect(page);
        if (!r.intersects(visible))
            continue;
        // Hits and selection are in points from the page's top left corner. With the page's left
        // edge at pixel 20 and 1.5 pixels per point, a hit at 72 points is drawn at 20 + 72 * 1.5
        // = 128.
        const double s = pixelsPerPoint(page);
        auto toView = [&](const QRectF &pt) {
            return QRectF(r.left() + pt.left() * s, r.top() + pt.top() * s, pt.width() * s, pt.height() * s);
        };
        if (!FSearch->searchString().isEmpty()) {
            const QPdfLink current = FHit >= 0 && FHit < hitCount() ? FSearch->resultAtIndex(FHit) : QPdfLink();
            for (const QPdfLink &hit : FSearch->resultsOnPage(page)) {
                // resultsOnPage gives no index into the whole list, so the current hit is
                // recognised by its page and its rectangles.
                const bool isCurrent = current.isValid() && current.page() == page &&
                                       current.rectangles() == hit.rectangles();
                p.setBrush(isCurrent ? QColor(255, 128, 0, 110) : QColor(255, 230, 0, 110));
                for (const QRectF &rect : hit.rectangles())
                    p.drawRect(toView(rect));
            }
        }
        // FSelectionPage is -1 when nothing is selected, which matches no page.
        if (page == FSelectionPage) {
            p.setBrush(QColor(0, 100, 255, 70));
            for (const QPolygonF &poly : FSelection) {
                QPolygonF shown;
                for (const QPointF &pt : poly)
                    shown << QPointF(r.left() + pt.x() * s, r.top() + pt.y() * s);
                p.drawPolygon(shown);
            }
        }
    }
}

// Only notes the name, for the print job's title and for openElsewhere; the document itself is not
// loaded here.
void PdfTools::setFileName(const QString &fileName)
{
    FFileName = fileName;
    updatePageBox();
}

// ---------------------------------------------------------------- geometry

double PdfTools::pixelsPerPoint(int page) const
{
    // A point is 1/72 inch, so a screen of 96 dots per inch has 96 / 72 = 1.33 pixels to a point
    // at 100 %.
    const double screen = (FView->screen() ? FView->screen() : QGuiApplication::primaryScreen())->logicalDotsPerInch() / 72.0;
    const QSizeF points = FDocument->pagePointSize(page);
    // A page without a size would make the divisions below divide by zero.
    if (points.isEmpty())
        return screen;
    const QMargins m = FView->documentMargins();
    const QSize viewport = FView->viewport()->size();
    // The result must match the scale at which the view draws the page, or marks and mouse
    // positions would drift from the text. In the two fit modes it depends on the page's own size,
    // so pages of different sizes have different scales.
    switch (FView->zoomMode()) {
    case QPdfView::ZoomMode::Custom:
        return screen * FView->zoomFactor();
    case QPdfView::ZoomMode::FitToWidth: {
        // The page size is rounded to whole pixels before dividing. A page of 595 points at 96
        // dots per inch is 793 pixels wide; with 800 pixels between the margins the scale is 1.333
        // * 800 / 793 = 1.345.
        const QSizeF px = QSizeF(points * screen).toSize();
        return screen * (viewport.width() - m.left() - m.right()) / px.width();
    }
    case QPdfView::ZoomMode::FitInView: {
        const QSizeF room(viewport.width() - m.left() - m.right(), viewport.height() - FView->pageSpacing());
        const QSizeF px = QSizeF(points * screen).toSize();
        // The smaller ratio wins, so that neither the width nor the height sticks out.
        return screen * std::min(room.width() / px.width(), room.height() / px.height());
    }
    }
    return screen;
}

// Gives the page's place in viewport pixels, so it changes with every scroll and top is negative
// for a page that begins above the view. With a top margin of 6, pages 1000 pixels high and a
// spacing of 3, page 2 begins at 6 + 2 * 1003 = 2012, less the scroll value. The loop goes on past
// the page asked for because the widest page decides the centring.
QRectF PdfTools::pageRect(int page) const
{
    const QMargins m = FView->documentMargins();
    double top = m.top();
    double widest = 0;
    const int pages = FDocument->pageCount();
    QSizeF size;
    for (int p = 0; p < pages; ++p) {
        const QSizeF px = FDocument->pagePointSize(p) * pixelsPerPoint(p);
        widest = std::max(widest, px.width());
        if (p == page)
            size = px;
        else if (p < page)
            top += px.height() + FView->pageSpacing();
    }
    // Each page is centred in the wider of the contents and the viewport: a page of 800 pixels in
    // 1000 has 100 at its left.
    const double content = widest + m.left() + m.right();
    const double room = std::max(content, double(FView->viewport()->width()));
    const double left = (room - size.width()) / 2.0;
    return QRectF(left - FView->horizontalScrollBar()->value(), top - FView->verticalScrollBar()->value(),
                  size.width(), size.height());
}

// ---------------------------------------------------------------- pages and zoom

int PdfTools::currentPage() const
{
    const int pages = FDocument->pageCount();
    // The page that holds the top of the view (its upper third).
    const double y = FView->viewport()->height() / 3.0;
    // The first page that ends below the line is the one. In a view 900 high the line is at 300: a
    // page ending at 290 with a spacing of 3 is passed over for the next.
    for (int p = 0; p < pages; ++p) {
        const QRectF r = pageRect(p);
        if (r.bottom() + FView->pageSpacing() > y)
            return p;
    }
    // Scrolled past everything this is the last page, and without pages it is 0, so callers must
    // not take 0 as proof that a page exists.
    return std::max(0, pages - 1);
}

void PdfTools::goToPage(int page)
{
    const int pages = FDocument->pageCount();
    if (pages <= 0)
        return;
    // Clamping lets the callers simply ask for the current page plus or minus one at either end of
    // the document.
    page = std::clamp(page, 0, pages - 1);
    const QRectF r = pageRect(page);
    QScrollBar *bar = FView->verticalScrollBar();
    // The page's top is relative to the viewport, so it is added to the scroll value. At 500, with
    // the page at 1506 and a margin of 6, the bar goes to 2000 and the page stands 6 pixels below
    // the top.
    bar->setValue(bar->value() + int(std::lround(r.top())) - FView->documentMargins().top());
    // The bar sends no signal when its value stays the same, and the box may still show a number
    // that was typed; this sets it right in that case too.
    updatePageBox();
}

void PdfTools::fitWidth()
{
    FView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    cmxZoom->setCurrentIndex(0);
}

void PdfTools::fitPage()
{
    FView->setZoomMode(QPdfView::ZoomMode::FitInView);
    cmxZoom->setCurrentIndex(1);
}

void PdfTools::setZoom(double factor)
{
    // Taken before the scale changes, because the same scroll value lies on another page
    // afterwards. The view ends at the top of this page, not at the spot that was shown in it.
    const int page = currentPage();
    factor = std::clamp(factor, 0.1, 8.0);
    FView->setZoomMode(QPdfView::ZoomMode::Custom);
    FView->setZoomFactor(factor);
    // A factor from the list selects its entry. For any other, no entry is selected and the
    // placeholder shows it instead: 1.25 zoomed in once is 1.5625 and reads "156 %".
    const int index = cmxZoom->findData(factor);
    if (index >= 0) {
        cmxZoom->setCurrentIndex(index);
    } else {
        cmxZoom->setCurrentIndex(-1);
        cmxZoom->setPlaceholderText(QStringLiteral("%1 %").arg(std::lround(factor * 100)));
    }
    goToPage(page);
}

void PdfTools::zoomIn()
{
    // Starts from the scale in effect rather than from zoomFactor, so it also works from a fit
    // mode. At 96 dots per inch, 1.6 pixels per point is a factor of 1.2, and the next step is
    // 1.5.
    setZoom(pixelsPerPoint(currentPage()) / (logicalDpiY() / 72.0) * ZoomStep);
}

void PdfTools::zoomOut()
{
    setZoom(pixelsPerPoint(currentPage()) / (logicalDpiY() / 72.0) / ZoomStep);
}

void PdfTools::updatePageBox()
{
    const int pages = FDocument->pageCount();
    // Setting range and value would otherwise send valueChanged and make the box scroll the view
    // while it is only following it.
    QSignalBlocker block(edtPagina);
    // Without pages the box shows 0 and is disabled.
    edtPagina->setRange(pages > 0 ? 1 : 0, std::max(1, pages));
    edtPagina->setValue(pages > 0 ? currentPage() + 1 : 0);
    edtPagina->setEnabled(pages > 0);
    lblPaginas->setText(QStringLiteral("van %1").arg(pages));
    if (FOverlay)
        FOverlay->update();
}

// ---------------------------------------------------------------- search

int PdfTools::pageOfHeading(const QString &heading) const
{
    // The search does not stop at the first match: the last page with the heading wins, so a
    // contents list further forward gives way to the heading itself. The result is -1 when there
    // is none.
    int found = -1;
    for (int p = 0; p < FDocument->pageCount(); ++p) {
        const QStringList lines = FDocument->getAllText(p).text().split(QRegularExpression(QStringLiteral("[\\r\\n]+")));
        for (const QString &line : lines)
            if (line.simplified() == heading)
                found = p;
    }
    return found;
}

int PdfTools::hitCount() const
{
    return FSearch->rowCount(QModelIndex());
}

int PdfTools::currentHitPage() const
{
    // FHit can be left beyond the list when the model changes, so it is checked before use; -1
    // means there is no current hit.
    return FHit >= 0 && FHit < hitCount() ? FSearch->resultAtIndex(FHit).page() : -1;
}

void PdfTools::find(const QString &text)
{
    // Cleared before the search text is set, so that rows coming in from then on find no current
    // hit and the rowsInserted handler can choose one.
    FHit = -1;
    FSearchPending = FDocument->status() != QPdfDocument::Status::Ready;
    if (edtZoeken->text() != text)
        edtZoeken->setText(text);
    FSearch->setSearchString(text);
    if (hitCount() > 0) {
        // The first hit from the page shown on.
        const int from = currentPage();
        // With hits on pages 0, 3 and 7 and page 3 in view, the second hit is chosen. From page 8
        // on none follows, so FHit stays 0 and the search begins again at the front.
        FHit = 0;
        for (int i = 0; i < hitCount(); ++i)
            if (FSearch->resultAtIndex(i).page() >= from) {
                FHit = i;
                break;
            }
        showHit();
    }
    emit hitsChanged();
}

void PdfTools::findNext()
{
    if (hitCount() == 0)
        return;
    // Wraps around: after the last of 5 hits, (4 + 1) % 5 is the first again.
    FHit = (FHit + 1) % hitCount();
    showHit();
    emit hitsChanged();
}

void PdfTools::findPrevious()
{
    if (hitCount() == 0)
        return;
    // The count is added so that the remainder cannot go negative at the first hit: (0 - 1 + 5) %
    // 5 is 4, the last.
    FHit = (FHit - 1 + hitCount()) % hitCount();
    showHit();
    emit hitsChanged();
}

void PdfTools::showHit()
{
    if (FHit < 0 || FHit >= hitCount())
        return;
    const QPdfLink hit = FSearch->resultAtIndex(FHit);
    const QRectF page = pageRect(hit.page());
    const double s = pixelsPerPoint(hit.page());
    // The hit a third down the view.
    const double y = page.top() + hit.location().y() * s;
    QScrollBar *bar = FView->verticalScrollBar();
    // In a view 900 high, a hit at 700 moves the bar by 400 and ends up at 300. The bar keeps to
    // its own range, so hits near either end of the document stand higher or lower.
    bar->setValue(bar->value() + int(std::lround(y - FView->viewport()->height() / 3.0)));
    updatePageBox();
}

// ---------------------------------------------------------------- selection

QString PdfTools::selectedText() const
{
    return FSelectionText;
}

// The two positions are in page points, as pageAt in eventFilter gives them. Page, shapes and text
// are replaced together, so that what is painted is also what copy takes.
void PdfTools::selectText(int page, const QPointF &from, const QPointF &to)
{
    const QPdfSelection selection = FDocument->getSelection(page, from, to);
    FSelectionPage = selection.isValid() ? page : -1;
    FSelection = selection.bounds();
    FSelectionText = selection.text();
    FOverlay->update();
}

void PdfTools::copy()
{
    // With nothing selected the clipboard keeps what it had.
    if (!FSelectionText.isEmpty())
        QGuiApplication::clipboard()->setText(FSelectionText);
}

bool PdfTools::handleKey(QObject *watched, QKeyEvent *key)
{
    const bool onViewer = watched == FView;
    // The keypad's own paging keys carry an extra modifier, which would fail the comparisons with
    // NoModifier.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const int k = key->key();
    // Space, plain Home and End and copying work on the viewer only; on the host they may come
    // from another control that did not use them. A key that is dealt with returns true and goes
    // no further, even when the view could not move.
    if ((k == Qt::Key_PageDown && mods == Qt::NoModifier) || (onViewer && k == Qt::Key_Space && mods == Qt::NoModifier))
        goToPage(currentPage() + 1);
    else if (k == Qt::Key_PageUp && mods == Qt::NoModifier)
        goToPage(currentPage() - 1);
    else if ((k == Qt::Key_Home && (mods == Qt::ControlModifier || (onViewer && mods == Qt::NoModifier))))
        goToPage(0);
    else if ((k == Qt::Key_End && (mods == Qt::ControlModifier || (onViewer && mods == Qt::NoModifier))))
        goToPage(FDocument->pageCount() - 1);
    else if (key->matches(QKeySequence::ZoomIn) || (k == Qt::Key_Equal && mods == Qt::ControlModifier))
        zoomIn();
    else if (key->matches(QKeySequence::ZoomOut))
        zoomOut();
    else if (k == Qt::Key_F3 && mods == Qt::NoModifier)
        findNext();
    else if (k == Qt::Key_F3 && mods == Qt::ShiftModifier)
        findPrevious();
    else if (key->matches(QKeySequence::Copy) && !FSelectionText.isEmpty() && onViewer)
        copy();
    else if (key->matches(QKeySequence::Find) && FHost->isWindow()) {
        // In a window of its own Ctrl+F searches here; in the main window its
        // "Zoeken" comes to this box.
        edtZoeken->setFocus(Qt::ShortcutFocusReason);
        edtZoeken->selectAll();
    } else
        return false;
    return true;
}

bool PdfTools::eventFilter(QObject *watched, QEvent *event)
{
    // A key the viewer does not use travels on to its parents, so the host sees those, and also
    // the ones from the bar's own controls.
    if ((watched == FView || watched == FHost) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::ShortcutOverride) {
            // The keys of the viewer before any shortcut of the window.
            const bool ours = watched == FView && (key->matches(QKeySequence::ZoomIn) ||
                                                   key->matches(QKeySequence::ZoomOut) ||
                                                   (key->matches(QKeySequence::Copy) && !FSelectionText.isEmpty()));
            // Accepting the override makes Qt deliver the key as an ordinary key press, which then
            // reaches handleKey, instead of triggering a shortcut.
            if (ours)
                event->accept();
            return false;
        }
        if (handleKey(watched, key))
            return true;
    }
    if (watched == FView->viewport()) {
        // Dragging with the left button selects text on one page.
        auto pageAt = [this](const QPointF &pos, QPointF &points) {
            // The reverse of toView in paintMarks: position 128 on a page whose left edge is at
            // 20, at 1.5 pixels per point, is 72 points. Beside or between the pages the result is
            // -1 and points is left as it was.
            for (int p = 0; p < FDocument->pageCount(); ++p) {
                const QRectF r = pageRect(p);
                if (r.contains(pos)) {
                    const double s = pixelsPerPoint(p);
                    points = QPointF((pos.x() - r.left()) / s, (pos.y() - r.top()) / s);
                    return p;
                }
            }
            return -1;
        };
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                // A press always drops the old selection, so a plain click clears it. A press
                // outside the pages sets FDragPage to -1, and the moves after it select nothing.
                FDragPage = pageAt(mouse->position(), FDragStart);
                FSelectionPage = -1;
                FSelection.clear();
                FSelectionText.clear();
                FOverlay->update();
            }
        } else if ((event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) &&
                   FDragPage >= 0) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            QPointF points;
            // While the pointer is off the page where the drag began, the last selection on that
            // page stays.
            if (pageAt(mouse->position(), points) == FDragPage)
                selectText(FDragPage, FDragStart, points);
            // The release still extends the selection above before the drag ends.
            if (event->type() == QEvent::MouseButtonRelease)
                FDragPage = -1;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- print and elsewhere

void PdfTools::print()
{
    if (FDocument->pageCount() <= 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(FFileName).completeBaseName());
    const QString pdf = PrintView::takeNextPdfFile();
    // A file name waiting here sends the print to that PDF without a dialog. Without one, and with
    // dialogs switched off, nothing is printed.
    if (!pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    } else {
        if (qEnvironmentVariableIntValue("KORVELIND_NO_DIALOGS") == 1)
            return;
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Afdrukken"));
        dialog.setMinMax(1, FDocument->pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // The printer counts pages from 1 and gives 0 when no range was chosen: pages 3 to 5 become 2
    // to 4, and 0 to 0 the whole document.
    int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    int last = printer.toPage() > 0 ? printer.toPage() - 1 : FDocument->pageCount() - 1;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    for (int page = first; page <= last; ++page) {
        // The printer starts on a fresh page, so a new one is asked for only from the second page
        // on.
        if (page > first)
            printer.newPage();
        // Each page fitted to the paper at the printer's resolution.
        const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
            -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
        const QSizeF points = FDocument->pagePointSize(page);
        // Points become pixels at the printer's resolution and are then scaled up or down until
        // the page just fits the printable area, keeping its proportions.
        const QSize size = (points * printer.resolution() / 72.0).toSize().scaled(paper.size(), Qt::KeepAspectRatio);
        const QImage image = FDocument->render(page, size);
        // Centred across the paper, but placed against the top of the printable area.
        painter.drawImage(QRect(QPoint((paper.width() - size.width()) / 2, 0), size), image);
    }
    painter.end();
}

void PdfTools::openElsewhere()
{
    if (!FFileName.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(FFileName));
}
