#pragma once
// korvelind-cli: the databases of a command, opened as every command opens
// them (the requirements file read in place, the own-data store from a
// private copy that a stopped run removes).

#include "datamodules/AccessImport.h"
#include "common/DataFolder.h"
#include "datamodules/DoeltypenData.h"
#include "common/Errors.h"
#include "common/GeneralFunctions.h"
#include "common/KorvelindFunctions.h"
#include "common/OutputTarget.h"
#include "common/SignalCleanup.h"
#include "datamodules/DatabaseSnapshot.h"
#include "datamodules/DbAccessmod.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <optional>

#include <memory>
#include <vector>

namespace cli {

// The databases of one run. The command never changes the user's files: the
// requirements database, which nothing writes, is read in place on a
// read-only connection once SQLite has found it readable (not busy, not left
// unfinished by a killed writer); the own-data store is read from a private
// copy made through SQLite, so it holds what a reader of the file sees.
// The private folder of a run: in the system's temporary folder, named with
// the process id, so that the next run removes it should this one be killed.
QString PrivateFolderTemplate();

// A database named on the command line (or found) must be a regular file.
void EisGewoonBestand(const QString &path, const QString &wat);

class Databases
{
public:
    Databases() : FDir(PrivateFolderTemplate())
    {
        // A stopped run removes its private folder (what is in it first, see Open).
        if (FDir.isValid())
            FCleanup.push_back(SignalCleanup::Register(FDir.path(), true));
        FMaking.reset();
    }
    ~Databases()
    {
        FDb.reset();
        for (int id : FCleanup)
            SignalCleanup::Unregister(id);
    }

    // The files a run with these options reads: the requirements database and
    // the own-data store (named, or the user's when there is one).
    static std::vector<OutputTarget::Input> Inputs(const QString &requirements, const QString &own)
    {
        return {{RequirementsSource(requirements), QStringLiteral("de vereistendatabase")},
                {OwnSource(own), QStringLiteral("het bestand met eigen gegevens")}};
    }

    // requirements: the file, or empty for the one in the program folder;
    // own: the file, or empty for the user's store when there is one.
    void Open(const QString &requirements, const QString &own)
    {
        if (!FDir.isValid())
            throw EFileError(QStringLiteral("Er kan geen tijdelijke map worden aangemaakt."));
        const QString source = RequirementsSource(requirements);
        EisGewoonBestand(source, QStringLiteral("De vereistendatabase"));
        if (!QFileInfo(source).isFile())
            throw EFileError(QStringLiteral("De vereistendatabase is niet gevonden: %1")
                                 .arg(QDir::toNativeSeparators(source)));
        const QString folder = FDir.path() + QLatin1Char('/');
        CheckDatabaseReadable(source, QStringLiteral("De vereistendatabase"));

        if (!own.isEmpty()) {
            EisGewoonBestand(own, QStringLiteral("Het bestand met eigen gegevens"));
            if (!QFileInfo(own).isFile())
                throw EFileError(QStringLiteral("Het bestand met eigen gegevens is niet gevonden: %1")
                                     .arg(QDir::toNativeSeparators(own)));
        }
        const QString store = OwnSource(own);
        const QString documents = folder + QStringLiteral("documenten/");
        const QString storeCopy =
            documents + QLatin1String(TmodDbAcces::OwnDataFolder) + QLatin1String(TmodDbAcces::OwnDataFile);
        // A stopped run removes its private copy (and SQLite's files beside it).
        FCleanup.push_back(SignalCleanup::Register(documents, true));
        FCleanup.push_back(SignalCleanup::Register(documents + QLatin1String(TmodDbAcces::OwnDataFolder), true));
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            FCleanup.push_back(SignalCleanup::Register(storeCopy + QLatin1String(suffix)));
        if (!store.isEmpty()) {
            QDir().mkpath(documents + QLatin1String(TmodDbAcces::OwnDataFolder));
            SnapshotDatabase(store, storeCopy, QStringLiteral("Het bestand met eigen gegevens"));
        }

        DbConfig config = DbConfig::fromApplication(folder);
        config.documentsPath = documents;
        FDb = std::make_unique<TmodDbAcces>(config);
        FDb->SetRequirementsPath(QFileInfo(source).absoluteFilePath());
        try {
            FDb->DataModuleCreate();
        } catch (const Exception &e) {
            // Without a store there are no stored settings; every other
            // failure is the command's failure. Its message names the
            // user's files, not the private copies.
            if (!FDb->MainOpen() || !store.isEmpty())
                throw EDatabaseError(NameOriginal(e.message(), storeCopy, store));
        }
        FHaveOwn = FDb->OwnOpen();
    }

    TmodDbAcces &db() { return *FDb; }
    bool haveOwn() const { return FHaveOwn; }

private:
    static QString RequirementsSource(const QString &requirements)
    {
        // Without a file: the requirements taken over from an Access file, or the bundled ones.
        return requirements.isEmpty() ? RequirementsInUse() : requirements;
    }
    static QString OwnSource(const QString &own)
    {
        if (!own.isEmpty())
            return own;
        const QString user =
            GetDocumentsPath() + QLatin1String(TmodDbAcces::OwnDataFolder) + QLatin1String(TmodDbAcces::OwnDataFile);
        return QFileInfo(user).isFile() ? user : QString();
    }

    // Stops are held back from before the private folder is made until it is
    // registered (members are made in this order).
    std::optional<SignalCleanup::Blocker> FMaking{std::in_place};
    QTemporaryDir FDir;
    std::vector<int> FCleanup;
    std::unique_ptr<TmodDbAcces> FDb;
    bool FHaveOwn = false;
};

// The own-data store a command on own types needs.
void EisEigenGegevens(const Databases &databases, TTypenSoort soort);

} // namespace cli
