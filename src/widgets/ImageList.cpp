#include "ImageList.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <memory>

// The resources live in the static library; they must be registered once.
void InitResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(assets);
        Q_INIT_RESOURCE(prerendered);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// An icon of the program: in the sizes the build drew it at, the picture
// the build made from its SVG (the same pixels the SVG icon engine draws);
// in any other size the SVG itself, loaded the first time one is asked.
class PrerenderedIconEngine : public QIconEngine
{
public:
    PrerenderedIconEngine(const QString &svg, const QString &name) : FSvg(svg), FName(name) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (!Prerendered(size))
            return Svg().pixmap(size, mode, state);
        // Looked up before the resource: icons are asked for at every paint.
        const QString key =
            QStringLiteral("korvelind-icon:%1:%2:%3:%4").arg(FName).arg(size.width()).arg(int(mode)).arg(int(state));
        QPixmap shown;
        if (QPixmapCache::find(key, &shown))
            return shown;
        const QString file = PrerenderedFile(size);
        if (!QFile::exists(file))
            return Svg().pixmap(size, mode, state);
        shown = QPixmap(file, "PNG");
        if (mode != QIcon::Normal && qApp) {
            // Disabled and selected as the SVG icon engine makes them.
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, shown, &option);
            if (!generated.isNull())
                shown = generated;
        }
        QPixmapCache::insert(key, shown);
        return shown;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // A square icon, fitted into size.
        const int side = std::min(size.width(), size.height());
        return side > 0 ? QSize(side, side) : QSize();
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        QSize size = rect.size();
        if (painter->device())
            size *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : Sides)
            sizes << QSize(side, side);
        return sizes;
    }

    QIconEngine *clone() const override { return new PrerenderedIconEngine(FSvg, FName); }
    QString key() const override { return QStringLiteral("KorvelindPrerendered"); }

private:
    // The sizes the build draws (CMakeLists.txt, KORVELIND_ICON_PRERENDERED_SIZES).
    static constexpr int Sides[] = {16, 24, 32, 48};

    // Whether the build draws this size.
    static bool Prerendered(const QSize &size)
    {
        return size.width() == size.height() && std::find(std::begin(Sides), std::end(Sides), size.width()) != std::end(Sides);
    }
    QString PrerenderedFile(const QSize &size) const
    {
        return QStringLiteral(":/prerendered/%1-%2.png").arg(FName).arg(size.width());
    }

    const QIcon &Svg()
    {
        if (!FSvgIcon)
            FSvgIcon = std::make_unique<QIcon>(FSvg);
        return *FSvgIcon;
    }

    QString FSvg, FName;
    std::unique_ptr<QIcon> FSvgIcon;
};

QIcon ProgramIconFrom(const QString &svg, const QString &name)
{
    InitResources();
    if (!QFile::exists(svg))
        return {};
    return QIcon(new PrerenderedIconEngine(svg, name));
}

} // namespace

QIcon ImageList(int index)
{
    static QHash<int, QIcon> cache;
    auto it = cache.find(index);
    if (it != cache.end())
        return *it;
    const QString name = QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
    const QIcon icon = ProgramIconFrom(QStringLiteral(":/icons/%1.svg").arg(name), name);
    cache.insert(index, icon);
    return icon;
}

QIcon ProgramIcon()
{
    return ProgramIconFrom(QStringLiteral(":/korvelind.svg"), QStringLiteral("korvelind"));
}
