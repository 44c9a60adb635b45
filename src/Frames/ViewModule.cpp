/*
 * Hands out views through a factory pointer that stays null until one is registered. Create loads
 * the library on first need and calls its entry, which is expected to store a factory through
 * Register, then builds the view with it; later calls go straight to the factory.
 */
#include "ViewModule.h"

#include "common/FirstUseLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace {

// A function-local static is made at its first use, so a Register call during another source
// file's static initialisation finds it ready.
std::atomic<TViewFactory> &factory()
{
    static std::atomic<TViewFactory> f{nullptr};
    return f;
}

FirstUseLibrary &module()
{
    // The path is worked out once, at the first call, and kept for later ones.
    static FirstUseLibrary library(ViewModule::FileName(), QStringLiteral("De weergave kan niet worden geopend"),
                                   {QStringLiteral("het onderdeel met de weergaven"), QStringLiteral("het programma"),
                                    QStringLiteral("het geïnstalleerde onderdeel")});
    return library;
}

} // namespace

namespace ViewModule {

void Register(TViewFactory f)
{
    factory().store(f);
}

bool Registered()
{
    return factory().load() != nullptr;
}

QString FileName()
{
    const QString name = QStringLiteral(KORVELIND_VIEWS_MODULE);
    const QDir here(QCoreApplication::applicationDirPath());
    const QString beside = here.filePath(name);
    const QString installed = QDir::cleanPath(here.filePath(QStringLiteral(KORVELIND_VIEWS_MODULE_RELATIVE "/") + name));
    for (const QString &candidate : {beside, installed})
        if (QFileInfo::exists(candidate))
            return candidate;
    return beside;
}

QWidget *Create(TViewKind kind, const TViewContext &context)
{
    if (!Registered()) {
        using Entry = void (*)();
        // The entry returns nothing, so only a registered factory afterwards shows that it worked.
        reinterpret_cast<Entry>(module().function(EntryName))();
        if (!Registered())
            throw ELibraryError(QStringLiteral("De weergave kan niet worden geopend: het onderdeel met de weergaven "
                                               "'%1' geeft geen weergaven.")
                                    .arg(module().fileName()));
    }
    return factory().load()(kind, context);
}

} // namespace ViewModule
