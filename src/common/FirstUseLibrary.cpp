#include "FirstUseLibrary.h"

#include <QLibrary>

FirstUseLibrary::FirstUseLibrary(const QString &fileName, const QString &task, const FirstUseLibraryTexts &texts)
    : FFileName(fileName), FTask(task), FTexts(texts)
{
}

QString FirstUseLibrary::LoadError(const QString &task, const QString &fileName, const QString &reason,
                                   const FirstUseLibraryTexts &texts)
{
    return QStringLiteral("%1: %2 '%3' kan niet worden geladen (%4). Installeer %5 en probeer het opnieuw.")
        .arg(task, texts.library, fileName, reason, texts.install);
}

bool FirstUseLibrary::loaded() const
{
    return QLibrary(FFileName).isLoaded();
}

QLibrary &FirstUseLibrary::library()
{
    const std::lock_guard<std::mutex> lock(FMutex);
    if (!FLibrary) {
        auto *lib = new QLibrary(FFileName);
        if (!lib->load()) {
            const QString fout = LoadError(FTask, FFileName, lib->errorString(), FTexts);
            delete lib;
            throw ELibraryError(fout);
        }
        FLibrary = lib;
    }
    return *FLibrary;
}

QFunctionPointer FirstUseLibrary::function(const char *name)
{
    const QFunctionPointer f = library().resolve(name);
    if (!f)
        throw ELibraryError(QStringLiteral("%1: %2 '%3' heeft geen functie %4; %5 is te oud.")
                                .arg(FTask, FTexts.library, FFileName, QLatin1String(name), FTexts.installed));
    return f;
}
