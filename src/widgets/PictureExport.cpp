/*
 * Draws a widget as a picture with a heading above it, and sends that picture to the clipboard, a
 * PNG or an SVG. One routine, paint(), does the layout for every output; image() and saveSvg()
 * only choose the size and the painter to hand it. A chart draws its own content there, while
 * another widget is rendered as it stands and scaled to fit. The menu actions lead to these
 * functions, through a file dialog when saving. The subject provider and the preset size live in
 * function-local statics, so they are shared by all widgets.
 */
#include "PictureExport.h"

#include "widgets/ChartPicture.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QWindow>

#include <cmath>
#include <optional>

// The one definition of this destructor, so code that derives from ChartPicture has to link with
// this file.
ChartPicture::~ChartPicture() = default;

namespace Picture {

namespace {

std::function<QString()> &provider()
{
    static std::function<QString()> p;
    return p;
}

// The optional keeps "nothing preset" apart from a preset empty size, which stands for Cancel.
std::optional<QSize> &nextSize()
{
    static std::optional<QSize> s;
    return s;
}

// Sized in pixels, not points, so the heading takes the same room whatever the resolution of the
// device painted on.
QFont headingFont(bool bold)
{
    QFont f = QApplication::font();
    f.setPixelSize(bold ? 13 : 12);
    f.setBold(bold);
    return f;
}

// The lines of the heading: the subject (bold) and the title.
QStringList headingLines(const QWidget *widget)
{
    QStringList lines;
    const QString s = subject();
    lines << s;
    lines << titleOf(widget);
    return lines;
}

double headingHeight(const QWidget *widget)
{
    double h = 0;
    const QStringList lines = headingLines(widget);
    for (int i = 0; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            h += QFontMetricsF(headingFont(i == 0)).height() + 2;
    return h > 0 ? h + 4 : 0;
}

} // namespace

void setSubjectProvider(std::function<QString()> p)
{
    provider() = std::move(p);
}

QString subject()
{
    // Without a provider the subject is empty, and the heading then skips that line.
    return provider() ? provider()() : QString();
}

QString titleOf(const QWidget *widget)
{
    if (const ChartPicture *chart = ChartPicture::of(widget)) {
        const QString title = chart->pictureTitle();
        if (!title.isEmpty())
            return title;
    }
    if (!widget->toolTip().isEmpty())
        return widget->toolTip();
    return widget->windowTitle();
}

void paint(QWidget *widget, QPainter &painter, const QSizeF &size)
{
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    painter.setPen(Qt::black);
    double y = 2;
    const QStringList lines = headingLines(widget);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QFont f = headingFont(i == 0);
        painter.setFont(f);
        const double h = QFontMetricsF(f).height();
        painter.drawText(QRectF(6, y, size.width() - 12, h), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(f).elidedText(lines[i], Qt::ElideRight, size.width() - 12));
        y += h + 2;
    }
    const double top = headingHeight(widget);
    // The lower bound of 1 keeps the content height positive when the heading fills the whole
    // picture.
    const QRectF content(0, top, size.width(), std::max(1.0, size.height() - top));
    if (ChartPicture *chart = ChartPicture::of(widget)) {
        chart->paintPicture(painter, content);
    } else {
        // Any other widget as it paints itself, fitted into the content.
        const QSizeF own = widget->size();
        // The smaller ratio makes both sides fit. A widget of 400 x 300 in a content area of 800 x
        // 450 gets min(2, 1.5) = 1.5, becomes 600 wide and starts 100 from the left; it stays
        // against the top.
        const double s = std::min(content.width() / std::max(1.0, own.width()),
                                  content.height() / std::max(1.0, own.height()));
        painter.translate(content.left() + (content.width() - own.width() * s) / 2, content.top());
        painter.scale(s, s);
        widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    }
    painter.restore();
}

QImage image(QWidget *widget, const QSize &size)
{
    // The heading is added to the widget's height, so the content keeps exactly the widget's own
    // size.
    const QSizeF screen(widget->width(), widget->height() + headingHeight(widget));
    if (size.isEmpty()) {
        const qreal ratio = widget->devicePixelRatioF();
        QImage img((screen * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        // Set before the painter starts, so that it works in logical units: at ratio 2, a 400 x
        // 339 layout fills 800 x 678 pixels.
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paint(widget, p, screen);
        return img;
    }
    // Laid out at the width of the screen, scaled to the chosen size: the
    // text keeps its size in proportion to the picture.
    const double s = size.width() / std::max(1.0, screen.width());
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(s, s);
    // Only the width sets the scale. For 1200 x 900 pixels and a widget 400 wide, s is 3 and the
    // layout is 400 x 300; another aspect ratio changes the height of the content area and does
    // not stretch the text.
    paint(widget, p, QSizeF(size) / s);
    return img;
}

bool savePng(QWidget *widget, const QString &fileName, const QSize &size)
{
    return image(widget, size).save(fileName, "PNG");
}

bool saveSvg(QWidget *widget, const QString &fileName)
{
    const QSizeF screen(widget->width(), widget->height() + headingHeight(widget));
    QSvgGenerator svg;
    svg.setFileName(fileName);
    svg.setSize(screen.toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), screen));
    svg.setTitle(titleOf(widget));
    svg.setDescription(subject());
    QPainter p;
    if (!p.begin(&svg))
        return false;
    paint(widget, p, screen);
    // The painter has to end first, as that completes the file whose size is then checked; an
    // empty file counts as failure.
    return p.end() && QFileInfo(fileName).size() > 0;
}

void setNextSize(const QSize &size)
{
    nextSize() = size;
}

QSize askSize(QWidget *parent, const QSize &initial)
{
    // A preset answer serves one call and is then cleared. It comes before the environment check,
    // so it also works with dialogs switched off.
    if (nextSize()) {
        const QSize s = *nextSize();
        nextSize().reset();
        return s;
    }
    if (qEnvironmentVariableIntValue("KORVELIND_NO_DIALOGS") == 1)
        return {};
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Afbeeldingsgrootte"));
    auto *form = new QFormLayout(&dialog);
    auto *width = new QSpinBox(&dialog);
    auto *height = new QSpinBox(&dialog);
    for (QSpinBox *box : {width, height}) {
        // Set before the values, because a spin box clamps to its range and by default stops at
        // 99.
        box->setRange(16, 20000);
        box->setSuffix(QStringLiteral(" pixels"));
    }
    width->setValue(initial.width());
    height->setValue(initial.height());
    form->addRow(QStringLiteral("&Breedte:"), width);
    form->addRow(QStringLiteral("&Hoogte:"), height);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuleren"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return QSize(width->value(), height->value());
}

namespace {

void saveAs(QWidget *widget)
{
    // Counts from 1 in the order of the filter list: PNG at screen size, PNG at a chosen size,
    // SVG.
    int filter = 1;
    // Keeps the part before the first slash, which would otherwise read as a folder in the
    // proposed name: "Neerslag / maand" gives "Neerslag".
    const QString base = titleOf(widget).section(QLatin1Char('/'), 0, 0).simplified();
    const QString file = FileDialog::getSaveFileName(
        widget, QStringLiteral("Opslaan als afbeelding"),
        QStringLiteral("PNG-afbeelding op schermresolutie (*.png)|*.png|PNG-afbeelding op gekozen grootte (*.png)|*.png|"
                       "SVG-tekening (*.svg)|*.svg"),
        QStringLiteral("png"), filter, base.isEmpty() ? QString() : base);
    if (file.isEmpty())
        return;
    bool ok = false;
    // A name typed with the extension svg gives an SVG, even under a PNG filter.
    if (filter == 3 || QFileInfo(file).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        ok = saveSvg(widget, file);
    } else {
        // Stays empty for the first filter, which savePng() takes as the screen size; after
        // askSize() an empty size means cancelled, so nothing is written.
        QSize size;
        if (filter == 2) {
            const qreal ratio = widget->devicePixelRatioF();
            size = askSize(widget, QSize(int(widget->width() * ratio * 2), int((widget->height() + headingHeight(widget)) * ratio * 2)));
            if (size.isEmpty())
                return;
        }
        ok = savePng(widget, file, size);
    }
    if (!ok)
        MessageBox::error(QStringLiteral("De afbeelding kan niet worden opgeslagen in \"%1\".").arg(file));
}

} // namespace

// The widget is parent of the actions and context of their connections, so both end with it. Each
// call makes a new set, so call it once per widget.
QList<QAction *> addActions(QWidget *widget)
{
    QList<QAction *> actions;
    auto *copy = new QAction(QStringLiteral("Afbeelding &kopiëren"), widget);
    copy->setObjectName(QStringLiteral("actAfbeeldingKopieren"));
    QObject::connect(copy, &QAction::triggered, widget, [widget] {
        QGuiApplication::clipboard()->setImage(image(widget));
    });
    actions << copy;
    auto *save = new QAction(QStringLiteral("&Opslaan als afbeelding…"), widget);
    save->setObjectName(QStringLiteral("actOpslaanAlsAfbeelding"));
    QObject::connect(save, &QAction::triggered, widget, [widget] { saveAs(widget); });
    actions << save;
    // Decided once, when the actions are added; the chart found here is the one whose data is
    // copied later.
    if (ChartPicture *chart = ChartPicture::of(widget)) {
        auto *data = new QAction(QStringLiteral("&Gegevens kopiëren"), widget);
        data->setObjectName(QStringLiteral("actGegevensKopieren"));
        QObject::connect(data, &QAction::triggered, widget, [chart] {
            QGuiApplication::clipboard()->setText(chart->pictureData());
        });
        actions << data;
    }
    for (QAction *a : actions)
        a->setShortcutContext(Qt::WidgetShortcut);
    widget->addActions(actions);
    // With this policy the menu shows every action of the widget, including those added elsewhere.
    widget->setContextMenuPolicy(Qt::ActionsContextMenu);
    return actions;
}

} // namespace Picture
