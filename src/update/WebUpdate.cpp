#include "WebUpdate.h"

#include "common/DataFolder.h"
#include "update/ArchiveInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

using namespace Update;

namespace {

// The agent name the update server sees: the program's own, with its version.
QString userAgent(const QString &version)
{
    return QStringLiteral("Korvelind-update/%1").arg(version);
}

QNetworkRequest makeRequest(const QUrl &url, const WebUpdate::Settings &settings)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent(settings.installedVersion));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(settings.timeoutMs);
    return request;
}

QString describeNetworkError(QNetworkReply *reply, bool timedOut, int timeoutMs)
{
    if (timedOut || reply->error() == QNetworkReply::OperationCanceledError
        || reply->error() == QNetworkReply::TimeoutError)
        return QStringLiteral("geen antwoord van de server binnen %1 ms").arg(timeoutMs);
    // The network's message names the address as requested, user name,
    // password and query included; those never go into the log or onto the
    // screen.
    QString text = reply->errorString();
    for (const QUrl &url : {reply->url(), reply->request().url()}) {
        if (url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment())
            continue;
        for (const QUrl::ComponentFormattingOption format : {QUrl::PrettyDecoded, QUrl::FullyEncoded, QUrl::FullyDecoded})
            text.replace(url.toString(format), LogUrl(url));
        for (const QUrl::ComponentFormattingOption format : {QUrl::FullyEncoded, QUrl::FullyDecoded}) {
            const QString password = url.password(format);
            if (!password.isEmpty())
                text.replace(password, QStringLiteral("***"));
        }
    }
    return text;
}

} // namespace

QString WebUpdate::DefaultPublicKey()
{
    // The private key of this pair was discarded when the pair was made: this
    // build accepts no update until the setting "Update/PublicKey" names the
    // publisher's own key.
    return QStringLiteral("d06I7UNeref+7W5E/xnVxIxuwEElCGfjafQYPoQeH74=");
}

WebUpdate::Settings WebUpdate::Settings::fromSettings(const QString &programFolder, const QString &installedVersion)
{
    QSettings store(QStringLiteral("Dunsmar"), QStringLiteral("Korvelind 3"));
    Settings s;
    s.server = store.value(QStringLiteral("Update/Server")).toString().trimmed();
    s.publicKey = store.value(QStringLiteral("Update/PublicKey")).toString().trimmed();
    if (s.publicKey.isEmpty())
        s.publicKey = DefaultPublicKey();
    bool ok = false;
    const int timeout = store.value(QStringLiteral("Update/Timeout")).toString().trimmed().toInt(&ok);
    s.timeoutMs = ok && timeout > 0 ? std::min(timeout, 120000) : DefaultTimeoutMs;
    s.installedVersion = installedVersion;
    s.platform = CurrentPlatform();
    s.programFolder = programFolder;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    s.downloadFolder = QDir(data).filePath(QStringLiteral("updates"));
    s.logPath = UpdateLog::defaultPath();
    s.installed = DataFolder::IsInstalled(programFolder);
    return s;
}

WebUpdate::WebUpdate(QObject *parent) : QObject(parent), FNetwork(new QNetworkAccessManager(this))
{
    qRegisterMetaType<WebUpdate::Result>();
    FNetwork->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    startInstaller = [](const QString &package) {
        if (package.endsWith(QLatin1String(".msi"), Qt::CaseInsensitive))
            return QProcess::startDetached(QStringLiteral("msiexec"),
                                           {QStringLiteral("/i"), QDir::toNativeSeparators(package)});
        return QProcess::startDetached(QDir::toNativeSeparators(package), {});
    };
}

WebUpdate::~WebUpdate()
{
    if (FDownload) {
        FDownload->disconnect(this);
        FDownload->abort();
    }
    if (FPart) {
        FPart->close();
        FPart->remove();
    }
}

void WebUpdate::setSettings(const Settings &settings)
{
    FSettings = settings;
    FLog.setPath(settings.logPath);
}

QUrl WebUpdate::manifestUrl() const
{
    return ManifestUrl(FSettings.server);
}

void WebUpdate::fetchManifest(const ManifestHandler &handler)
{
    const QUrl url = manifestUrl();
    QByteArray key;
    try {
        key = DecodePublicKey(FSettings.publicKey);
    } catch (const EUpdateError &e) {
        QTimer::singleShot(0, this, [handler, message = e.message()] { handler(nullptr, message); });
        return;
    }
    log(QStringLiteral("Updatebestand ophalen: %1").arg(LogUrl(url)));
    QNetworkReply *reply = FNetwork->get(makeRequest(url, FSettings));
    struct State
    {
        bool timedOut = false;
        bool tooLarge = false;
    };
    auto state = std::make_shared<State>();
    // The transfer timeout covers a stalled transfer; this one the whole fetch.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    deadline->start(FSettings.timeoutMs);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, state](qint64 received, qint64 total) {
        if (received > MaxManifestSize || total > MaxManifestSize) {
            state->tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, state, handler, key, url] {
        reply->deleteLater();
        if (state->tooLarge) {
            handler(nullptr, QStringLiteral("het updatebestand is groter dan %1 bytes").arg(MaxManifestSize));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            handler(nullptr, describeNetworkError(reply, state->timedOut, FSettings.timeoutMs));
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            handler(nullptr, QStringLiteral("de server antwoordt met status %1").arg(status));
            return;
        }
        try {
            const Manifest manifest = ParseSignedManifest(reply->readAll(), key, url);
            log(QStringLiteral("Updatebestand ontvangen en ondertekend: versie %1%2")
                    .arg(manifest.version,
                         manifest.date.isEmpty() ? QString() : QStringLiteral(" van ") + manifest.date));
            handler(&manifest, QString());
        } catch (const EUpdateError &e) {
            handler(nullptr, e.message());
        }
    });
}

void WebUpdate::checkForUpdate()
{
    if (FChecking)
        return;
    FNewVersion = false;
    FOfferedVersion.clear();
    if (manifestUrl().isEmpty()) {
        // No server set: there is nothing to ask.
        QTimer::singleShot(0, this, [this] { emit checkFinished(false); });
        return;
    }
    FChecking = true;
    log(QStringLiteral("Controle op een nieuwere versie (geïnstalleerd: %1, platform: %2, wachttijd: %3 ms)")
            .arg(FSettings.installedVersion, FSettings.platform)
            .arg(FSettings.timeoutMs));
    fetchManifest([this](const Manifest *manifest, const QString &error) {
        FChecking = false;
        if (!manifest) {
            log(QStringLiteral("Geen nieuwere versie: %1").arg(error));
            emit checkFinished(false);
            return;
        }
        bool newer = false;
        try {
            newer = IsNewerVersion(manifest->version, FSettings.installedVersion);
        } catch (const EUpdateError &e) {
            log(QStringLiteral("Geen nieuwere versie: %1").arg(e.message()));
        }
        // An installed program gets its update from the package manager, so
        // whether the server offers a package for this platform does not matter.
        if (newer && !FSettings.installed && !manifest->package(FSettings.platform)) {
            log(QStringLiteral("Versie %1 wordt aangeboden, maar zonder pakket voor %2")
                    .arg(manifest->version, FSettings.platform));
            newer = false;
        }
        FNewVersion = newer;
        FOfferedVersion = manifest->version;
        log(newer ? QStringLiteral("Nieuwere versie beschikbaar: %1").arg(manifest->version)
                  : QStringLiteral("Geen nieuwere versie (aangeboden: %1)").arg(manifest->version));
        emit checkFinished(newer);
    });
}

void WebUpdate::performUpdate()
{
    if (FUpdating)
        return;
    FUpdating = true;
    FRefused.clear();
    log(QStringLiteral("Update gestart"));
    if (manifestUrl().isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            finishUpdate({Outcome::Failed, QStringLiteral("Er is geen updateserver ingesteld."), {}});
        });
        return;
    }
    fetchManifest([this](const Manifest *manifest, const QString &error) {
        if (!manifest) {
            finishUpdate({Outcome::Failed, QStringLiteral("Het updatebestand is niet bruikbaar: %1").arg(error), {}});
            return;
        }
        bool newer = false;
        try {
            newer = IsNewerVersion(manifest->version, FSettings.installedVersion);
        } catch (const EUpdateError &e) {
            log(QStringLiteral("Geen nieuwere versie: %1").arg(e.message()));
        }
        if (!newer) {
            finishUpdate({Outcome::Failed,
                          QStringLiteral("De server biedt geen nieuwere versie aan dan %1.").arg(FSettings.installedVersion),
                          {}});
            return;
        }
        if (FSettings.installed) {
            finishUpdate({Outcome::Announced,
                          QStringLiteral("Versie %1 van Korvelind is beschikbaar (geïnstalleerd: %2). Korvelind is "
                                         "geïnstalleerd met het pakketbeheer van dit systeem; installeer de nieuwe "
                                         "versie op dezelfde manier.")
                              .arg(manifest->version, FSettings.installedVersion),
                          {}});
            return;
        }
        const Package *package = manifest->package(FSettings.platform);
        if (!package) {
            finishUpdate({Outcome::Failed,
                          QStringLiteral("Versie %1 heeft geen pakket voor dit systeem (%2).")
                              .arg(manifest->version, FSettings.platform),
                          {}});
            return;
        }
        FOfferedVersion = manifest->version;
        download(*package);
    });
}

void WebUpdate::download(const Package &package)
{
    const QDir folder(FSettings.downloadFolder);
    if (!QDir().mkpath(folder.absolutePath())) {
        finishUpdate({Outcome::Failed,
                      QStringLiteral("De downloadmap %1 kan niet worden aangemaakt.").arg(folder.absolutePath()), {}});
        return;
    }
    // The manifest's file name was checked when it was read; check the path
    // it gives once more before anything is written.
    const QString target = folder.absoluteFilePath(package.file);
    if (!IsSafeFileName(package.file) || QFileInfo(target).absolutePath() != folder.absolutePath()) {
        finishUpdate({Outcome::Failed,
                      QStringLiteral("De bestandsnaam '%1' valt buiten de downloadmap.").arg(package.file), {}});
        return;
    }
    FPackage = package;
    FPart = std::make_unique<QFile>(target + QStringLiteral(".part"));
    if (!FPart->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        finishUpdate({Outcome::Failed, QStringLiteral("Het bestand %1 kan niet worden geschreven.").arg(FPart->fileName()),
                      {}});
        FPart.reset();
        return;
    }
    FVerifier = std::make_unique<DownloadVerifier>(package);
    log(QStringLiteral("Download %1 (%2 bytes, SHA-256 %3) naar %4")
            .arg(LogUrl(package.url))
            .arg(package.size)
            .arg(Hex(package.sha256), target));
    FDownload = FNetwork->get(makeRequest(package.url, FSettings));
    QNetworkReply *reply = FDownload;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (!FPart || !FRefused.isEmpty())
            return;
        const QByteArray chunk = reply->readAll();
        if (!FVerifier->add(chunk)) {
            FRefused = QStringLiteral("de server levert meer dan de aangekondigde %1 bytes").arg(FPackage.size);
            reply->abort();
            return;
        }
        if (FPart->write(chunk) != chunk.size()) {
            FRefused = QStringLiteral("het bestand %1 kan niet worden geschreven").arg(FPart->fileName());
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64) { emit downloadProgress(received, FPackage.size); });
    connect(reply, &QNetworkReply::finished, this, &WebUpdate::downloadFinished);
}

void WebUpdate::cancel()
{
    if (FDownload && FRefused.isEmpty()) {
        FRefused = QStringLiteral("de download is afgebroken");
        FDownload->abort();
    }
}

void WebUpdate::downloadFinished()
{
    QNetworkReply *reply = FDownload;
    if (!reply)
        return;
    reply->deleteLater();
    FDownload = nullptr;
    if (FRefused.isEmpty() && reply->error() == QNetworkReply::NoError) {
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty()) {
            if (!FVerifier->add(rest))
                FRefused = QStringLiteral("de server levert meer dan de aangekondigde %1 bytes").arg(FPackage.size);
            else if (FPart->write(rest) != rest.size())
                FRefused = QStringLiteral("het bestand %1 kan niet worden geschreven").arg(FPart->fileName());
        }
    }
    const QString partPath = FPart->fileName();
    FPart->close();
    FPart.reset();
    const QString target = partPath.left(partPath.size() - 5);

    auto refuse = [&](const QString &reason) {
        QFile::remove(partPath);
        log(QStringLiteral("Download verworpen en verwijderd: %1").arg(reason));
        finishUpdate({Outcome::Failed, QStringLiteral("De update is niet geïnstalleerd: %1.").arg(reason), {}});
    };
    if (!FRefused.isEmpty())
        return refuse(FRefused);
    if (reply->error() != QNetworkReply::NoError)
        return refuse(QStringLiteral("de download is mislukt (%1)")
                          .arg(describeNetworkError(reply, false, FSettings.timeoutMs)));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return refuse(QStringLiteral("de server antwoordt op de download met status %1").arg(status));
    try {
        FVerifier->finish();
        // Read back what was written, so that the file on disk is what was checked.
        VerifyFile(partPath, FPackage);
    } catch (const EUpdateError &e) {
        QString reason = e.message();
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        return refuse(reason);
    }
    QFile::remove(target);
    if (!QFile::rename(partPath, target)) {
        QFile::remove(partPath);
        finishUpdate({Outcome::Failed, QStringLiteral("Het bestand %1 kan niet worden geschreven.").arg(target), {}});
        return;
    }
    log(QStringLiteral("Download gecontroleerd (grootte, SHA-256 en handtekening): %1").arg(target));
    install(FPackage, target);
}

void WebUpdate::install(const Package &package, const QString &path)
{
    if (FSettings.platform == QLatin1String("windows")) {
        const QString lower = package.file.toLower();
        if (lower.endsWith(QLatin1String(".exe")) || lower.endsWith(QLatin1String(".msi"))) {
            log(QStringLiteral("Installatieprogramma starten: %1").arg(path));
            if (startInstaller && startInstaller(path)) {
                finishUpdate({Outcome::InstallerStarted,
                              QStringLiteral("Het installatieprogramma van versie %1 wordt gestart; Korvelind wordt nu "
                                             "gesloten.")
                                  .arg(FOfferedVersion),
                              path});
                return;
            }
            finishUpdate({Outcome::Failed,
                          QStringLiteral("Het installatieprogramma %1 kan niet worden gestart.").arg(path), path});
            return;
        }
    } else if (IsArchive(package.file)) {
        if (FolderIsWritable(FSettings.programFolder)) {
            try {
                const QString staging = QDir(FSettings.downloadFolder).filePath(QStringLiteral("uitgepakt"));
                const QStringList files = InstallArchive(path, FSettings.programFolder, staging);
                log(QStringLiteral("Uitgepakt in %1: %2 bestanden").arg(FSettings.programFolder).arg(files.size()));
                QFile::remove(path);
                finishUpdate({Outcome::Unpacked,
                              QStringLiteral("Versie %1 is geïnstalleerd in %2. Start Korvelind opnieuw om de nieuwe "
                                             "versie te gebruiken.")
                                  .arg(FOfferedVersion, QDir::toNativeSeparators(FSettings.programFolder)),
                              {}});
            } catch (const EUpdateError &e) {
                finishUpdate({Outcome::Failed, e.message(), path});
            }
            return;
        }
        finishUpdate({Outcome::PackageKept,
                      QStringLiteral("De programmamap %1 is niet schrijfbaar. Het gecontroleerde updatepakket van versie "
                                     "%2 staat in %3.")
                          .arg(QDir::toNativeSeparators(FSettings.programFolder), FOfferedVersion,
                               QDir::toNativeSeparators(path)),
                      path});
        return;
    }
    finishUpdate({Outcome::PackageKept,
                  QStringLiteral("Het gecontroleerde updatepakket van versie %1 staat in %2.")
                      .arg(FOfferedVersion, QDir::toNativeSeparators(path)),
                  path});
}

void WebUpdate::finishUpdate(Result result)
{
    FUpdating = false;
    FVerifier.reset();
    static const char *names[] = {"mislukt", "installatieprogramma gestart", "uitgepakt", "pakket bewaard",
                                  "aangekondigd"};
    log(QStringLiteral("Update %1: %2").arg(QLatin1String(names[int(result.outcome)]), result.message));
    emit updateFinished(result);
}
