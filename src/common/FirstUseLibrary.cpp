#include "FirstUseLibrary.h"

#include <QLibrary>

FirstUseLibrary::FirstUseLibrary(const QString &fileName, const QString &task) : FFileName(fileName), FTask(task) {}

QString FirstUseLibrary::LoadError(const QString &task, const QString &fileName, const QString &reason)
{
    return QStringLiteral("%1: de bibliotheek '%2' kan niet worden geladen (%3). Installeer deze en probeer het "
                          "opnieuw.")
        .arg(task, fileName, reason);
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
            const QString fout = LoadError(FTask, FFileName, lib->errorString());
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
        throw ELibraryError(QStringLiteral("%1: de bibliotheek '%2' heeft geen functie %3; de geïnstalleerde versie is "
                                           "te oud.")
                                .arg(FTask, FFileName, QLatin1String(name)));
    return f;
}
