// Build tool: renders the program's SVG icons in the sizes the program shows
// them at, as the SVG icon engine draws them, so that the program can show
// them without parsing and rendering SVG at its start.
//
//   korvelind-mkiconset --out FOLDER --qrc FILE --sizes 16,24 ICON.svg...
//
// writes FOLDER/NAME-SIZE.png for every icon and size, and FILE, a resource
// collection listing them under the prefix /prerendered.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QString out, qrc;
    QList<int> sizes;
    QStringList svgs;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
            out = args[++i];
        } else if (args[i] == QLatin1String("--qrc") && i + 1 < args.size()) {
            qrc = args[++i];
        } else if (args[i] == QLatin1String("--sizes") && i + 1 < args.size()) {
            for (const QString &s : args[++i].split(QLatin1Char(','))) {
                bool ok = false;
                const int size = s.toInt(&ok);
                if (!ok || size < 8 || size > 1024) {
                    std::fprintf(stderr, "korvelind-mkiconset: bad size '%s'\n", qPrintable(s));
                    return 2;
                }
                sizes << size;
            }
        } else {
            svgs << args[i];
        }
    }
    if (out.isEmpty() || qrc.isEmpty() || sizes.isEmpty() || svgs.isEmpty()) {
        std::fprintf(stderr, "usage: korvelind-mkiconset --out FOLDER --qrc FILE --sizes 16,24 ICON.svg...\n");
        return 2;
    }
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "korvelind-mkiconset: cannot make %s\n", qPrintable(out));
        return 1;
    }
    QStringList files;
    for (const QString &svg : svgs) {
        // The program takes a prerendered picture for a square icon only; any
        // other it renders from the SVG.
        const QSvgRenderer renderer(svg);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "korvelind-mkiconset: cannot read %s\n", qPrintable(svg));
            return 1;
        }
        const QSize natural = renderer.defaultSize();
        if (natural.width() != natural.height()) {
            std::fprintf(stderr, "korvelind-mkiconset: %s is not square\n", qPrintable(svg));
            return 1;
        }
        // Drawn by the SVG icon engine itself: the same pixels as the icon
        // shown from the SVG.
        const QIcon icon(svg);
        const QString name = QFileInfo(svg).completeBaseName();
        for (const int size : sizes) {
            const QPixmap picture = icon.pixmap(QSize(size, size), 1.0);
            const QString file = QStringLiteral("%1-%2.png").arg(name).arg(size);
            if (picture.size() != QSize(size, size) || !picture.save(QDir(out).filePath(file), "PNG")) {
                std::fprintf(stderr, "korvelind-mkiconset: cannot write %s\n", qPrintable(file));
                return 1;
            }
            files << file;
        }
    }
    QFile list(qrc);
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "korvelind-mkiconset: cannot write %s\n", qPrintable(qrc));
        return 1;
    }
    QTextStream text(&list);
    text << "<RCC><qresource prefix=\"/prerendered\">\n";
    for (const QString &file : files)
        text << "  <file alias=\"" << file << "\">" << QDir(QFileInfo(qrc).absolutePath()).relativeFilePath(QDir(out).filePath(file)) << "</file>\n";
    text << "</qresource></RCC>\n";
    return 0;
}
