#include "CliDatabases.h"

#include "cli/CliCommands.h"

namespace cli {

QString PrivateFolderTemplate()
{
    const QString temp = QDir::tempPath();
    SignalCleanup::RemoveDebris(temp, QStringLiteral("korvelind-cli-"), true);
    return temp + QStringLiteral("/korvelind-cli-%1-XXXXXX").arg(SignalCleanup::ProcessId());
}

void EisGewoonBestand(const QString &path, const QString &wat)
{
    const QString kind = OutputTarget::SpecialKind(path);
    if (!kind.isEmpty())
        throw EFileError(QStringLiteral("%1 %2 is %3, geen gewoon bestand.")
                             .arg(wat, QDir::toNativeSeparators(path), kind));
}

void EisEigenGegevens(const Databases &databases, TTypenSoort soort)
{
    if (soort == tsEigenTypen && !databases.haveOwn())
        throw EFileError(QStringLiteral("Er is geen bestand met eigen doeltypen: geef het op met --own-data."));
}

std::shared_ptr<TmodDbAcces> OpenDatabases(const QString &requirements, const QString &own, bool *haveOwn)
{
    auto databases = std::make_shared<Databases>();
    databases->Open(requirements, own);
    if (haveOwn)
        *haveOwn = databases->haveOwn();
    return std::shared_ptr<TmodDbAcces>(databases, &databases->db());
}

} // namespace cli
