/*
 * Draws a row of tabs that continues on further rows when the width runs out, and lets mouse and
 * keyboard choose one. Nothing of the layout is stored: painting, clicks and the height all work
 * it out anew from the captions, the font and the width through LayoutFor, so what is drawn and
 * what is clicked agree. Whatever changes the captions or the font must therefore call
 * updateGeometry, so that the parent layout asks for the size again. Each choice by the user
 * passes through setCurrentIndex, which checks the index and emits currentChanged.
 */
#include "WrapTabBar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int PaddingX = 10; // left and right of a caption
constexpr int PaddingY = 4;  // above and below it
constexpr int Bar = 3;       // the highlight bar above the chosen tab
constexpr int Gap = 1;       // between two tabs

} // namespace

WrapTabBar::WrapTabBar(QWidget *parent) : QWidget(parent), FFace(0x91, 0x9B, 0x9C), FHighlight(0xF0, 0x9B, 0x14)
{
    // Focus comes by the Tab key only; a click chooses a tab without taking the focus from another
    // control.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

int WrapTabBar::addTab(const QString &text)
{
    FTabs << text;
    // The first tab becomes the chosen one without currentChanged, so the caller has to show the
    // matching page itself.
    if (FCurrent < 0)
        FCurrent = 0;
    updateGeometry();
    update();
    return count() - 1;
}

void WrapTabBar::setCurrentIndex(int index)
{
    // The key handler relies on this check: it passes -1 or count() at the ends, and on an empty
    // bar any index falls outside the range.
    if (index < 0 || index >= count() || index == FCurrent)
        return;
    // Stored before the signal, so that a slot asking for the current tab gets the new one.
    FCurrent = index;
    update();
    Q_EMIT currentChanged(index);
}

void WrapTabBar::setColours(const QColor &face, const QColor &highlight)
{
    FFace = face;
    FHighlight = highlight;
    update();
}

std::vector<int> WrapTabBar::TabWidths() const
{
    std::vector<int> widths;
    widths.reserve(std::size_t(count()));
    const QFontMetrics metrics = fontMetrics();
    for (const QString &text : FTabs)
        widths.push_back(metrics.horizontalAdvance(text) + 2 * PaddingX);
    return widths;
}

int WrapTabBar::RowHeight() const
{
    // With a font 15 pixels high this gives 15 + 8 + 3 = 26.
    return fontMetrics().height() + 2 * PaddingY + Bar;
}

std::vector<QRect> WrapTabBar::Layout(const std::vector<int> &widths, int width, int rowHeight)
{
    std::vector<QRect> rects;
    rects.reserve(widths.size());
    int x = 0, y = 0;
    for (int w : widths) {
        // Widths 40, 50 and 30 in a width of 100 with rows of 20: the second tab starts at 41 and
        // ends within 100, the third would start at 92 and reach 122, so it goes to x 0, y 21. The
        // test x > 0 leaves a tab wider than the whole bar at the start of its row instead of
        // putting an empty row above it.
        if (x > 0 && x + w > width) {
            x = 0;
            y += rowHeight + Gap;
        }
        rects.emplace_back(x, y, w, rowHeight);
        x += w + Gap;
    }
    return rects;
}

std::vector<QRect> WrapTabBar::LayoutFor(int width) const
{
    return Layout(TabWidths(), width, RowHeight());
}

QRect WrapTabBar::tabRect(int index) const
{
    const std::vector<QRect> rects = LayoutFor(width());
    // An index outside the tabs gives a null rectangle.
    return index >= 0 && index < int(rects.size()) ? rects[std::size_t(index)] : QRect();
}

int WrapTabBar::rowCount() const
{
    const std::vector<QRect> rects = LayoutFor(width());
    // Rows lie RowHeight() + Gap apart, so the top of the last tab tells its row: y 21 with rows
    // of 20 gives 21 / 21 + 1 = 2.
    return rects.empty() ? 0 : (rects.back().y() / (RowHeight() + Gap)) + 1;
}

int WrapTabBar::heightForWidth(int width) const
{
    const std::vector<QRect> rects = LayoutFor(width);
    // QRect::bottom() is the last pixel inside, hence the + 1: two rows of 20 with the gap make
    // 41. Without tabs the bar keeps the height of one row.
    return rects.empty() ? RowHeight() : rects.back().bottom() + 1;
}

QSize WrapTabBar::sizeHint() const
{
    // The preferred size has all tabs on a single row.
    int total = 0;
    for (int w : TabWidths())
        total += w + Gap;
    return QSize(total, RowHeight());
}

QSize WrapTabBar::minimumSizeHint() const
{
    // As narrow as the widest tab: the others wrap beneath it.
    int widest = 0;
    for (int w : TabWidths())
        widest = std::max(widest, w);
    return QSize(widest, heightForWidth(widest));
}

void WrapTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout gives the height it asks for at the new width.
    if (height() != heightForWidth(width()))
        updateGeometry();
}

void WrapTabBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Caption widths and row height come from the font, which a new style can change as well.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
}

void WrapTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const std::vector<QRect> rects = LayoutFor(width());
    for (int i = 0; i < count(); ++i) {
        const QRect r = rects[std::size_t(i)];
        const bool chosen = i == FCurrent;
        painter.fillRect(r, chosen ? QColor(Qt::white) : FFace);
        // On the other tabs the bar takes the face colour and so disappears; the caption keeps
        // clear of it either way and does not shift when the choice changes.
        painter.fillRect(QRect(r.left(), r.top(), r.width(), Bar), chosen ? FHighlight : FFace);
        painter.setPen(chosen ? QColor(Qt::black) : QColor(Qt::white));
        painter.drawText(r.adjusted(PaddingX, Bar, -PaddingX, 0), Qt::AlignCenter, FTabs[i]);
        if (chosen && hasFocus()) {
            painter.setPen(QPen(FHighlight, 1, Qt::DotLine));
            // drawRect with a pen of 1 reaches one pixel beyond the rectangle at the right and the
            // bottom. The -3 against the 2 makes up for that: both sides end up 2 pixels inside
            // the tab.
            painter.drawRect(r.adjusted(2, Bar + 1, -3, -2));
        }
    }
}

void WrapTabBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const std::vector<QRect> rects = LayoutFor(width());
    for (int i = 0; i < int(rects.size()); ++i)
        if (rects[std::size_t(i)].contains(event->position().toPoint())) {
            setCurrentIndex(i);
            return;
        }
    // A click in a gap or beside the last tab of a row hits no rectangle and is left to the base
    // class.
    QWidget::mousePressEvent(event);
}

void WrapTabBar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrentIndex(FCurrent - 1);
        return;
    case Qt::Key_Right:
        setCurrentIndex(FCurrent + 1);
        return;
    case Qt::Key_Home:
        setCurrentIndex(0);
        return;
    case Qt::Key_End:
        setCurrentIndex(count() - 1);
        return;
    default:
        // Other keys go to the base class, which ignores them so that the parent can handle them.
        QWidget::keyPressEvent(event);
    }
}
