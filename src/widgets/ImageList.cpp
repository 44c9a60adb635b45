#include "ImageList.h"

#include <QFile>
#include <QHash>

// The resources live in the static library; they must be registered once.
void InitResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    Q_UNUSED(done);
}

QIcon ImageList(int index)
{
    InitResources();
    static QHash<int, QIcon> cache;
    auto it = cache.find(index);
    if (it != cache.end())
        return *it;
    const QString path = QStringLiteral(":/icons/%1.svg").arg(index, 2, 10, QLatin1Char('0'));
    QIcon icon;
    if (QFile::exists(path))
        icon = QIcon(path);
    cache.insert(index, icon);
    return icon;
}
