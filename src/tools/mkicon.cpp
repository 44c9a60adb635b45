// Build tool: renders the program's SVG icon as PNG files in the sizes that
// desktops look for, in the layout of an icon theme.
//
//   korvelind-mkicon --svg ICON.svg --out FOLDER --name NAME SIZE...
//
// writes FOLDER/SIZExSIZE/apps/NAME.png for every size.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Parses the whole command line before touching any file, then loads the SVG once and draws it
// afresh for each size, so no PNG is scaled from another. Bad arguments end with 2, read or write
// failures with 1; a failed write leaves the sizes already written in place.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QString svg, out, name;
    QList<int> sizes;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        // An option given last has no value, so it falls through to the number branch and is
        // reported as unknown.
        if (args[i] == QLatin1String("--svg") && i + 1 < args.size())
            svg = args[++i];
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == QLatin1String("--name") && i + 1 < args.size())
            name = args[++i];
        else {
            bool ok = false;
            const int size = args[i].toInt(&ok);
            if (!ok || size < 8 || size > 1024) {
                std::fprintf(stderr, "korvelind-mkicon: unknown argument '%s'\n", qPrintable(args[i]));
                return 2;
            }
            sizes << size;
        }
    }
    if (svg.isEmpty() || out.isEmpty() || name.isEmpty() || sizes.isEmpty()) {
        std::fprintf(stderr, "usage: korvelind-mkicon --svg ICON.svg --out FOLDER --name NAME SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "korvelind-mkicon: cannot read %s\n", qPrintable(svg));
        return 1;
    }
    for (const int size : sizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // QImage starts with uninitialised pixels, which would show wherever the SVG paints
        // nothing.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
        // Both %2 markers take the same number: folder "icons" and size 48 give icons/48x48/apps.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "korvelind-mkicon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
