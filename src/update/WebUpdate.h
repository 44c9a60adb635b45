#pragma once
// The program's web update on Qt Network. It asks the update server whether
// a newer version is offered, and installs it on request: the signed manifest
// "/korvelind/update/korvelind3.inf" is fetched and checked (format in
// common/UpdateManifest.h), the package it lists is downloaded into the
// download folder and checked against size, SHA-256 and signature, and only
// then handed to the platform's installer or unpacked over the program folder.
//
// Everything runs on the event loop: nothing here blocks the caller. A check
// ends (with "no newer version" on any fault) within the timeout setting.

#include "common/UpdateManifest.h"
#include "update/UpdateLog.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class WebUpdate : public QObject
{
    Q_OBJECT
public:
    // Where the update comes from and goes to. fromSettings reads the
    // program's settings "Update/Server" (empty: no check), "Update/PublicKey"
    // (base64; built-in default) and "Update/Timeout" (milliseconds).
    struct Settings
    {
        QString server;
        QString publicKey;
        int timeoutMs = DefaultTimeoutMs;
        QString installedVersion;
        QString platform;
        QString programFolder;
        QString downloadFolder;
        QString logPath;
        // The program runs from an installed tree that a package manager
        // owns: a newer version is only announced, nothing is downloaded or
        // replaced.
        bool installed = false;

        static Settings fromSettings(const QString &programFolder, const QString &installedVersion);
    };
    static constexpr int DefaultTimeoutMs = 5000;
    // The public key the program trusts when no other is set.
    static QString DefaultPublicKey();

    enum class Outcome {
        Failed,           // nothing installed; message says why
        InstallerStarted, // the platform's installer runs; the program should close
        Unpacked,         // the archive was unpacked over the program folder
        PackageKept,      // verified, but not installed: message names where it lies
        Announced,        // installed by a package manager: message names the newer version
    };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QString message;
        QString packagePath;
    };

    explicit WebUpdate(QObject *parent = nullptr);
    ~WebUpdate() override;

    void setSettings(const Settings &settings);
    const Settings &settings() const { return FSettings; }
    QUrl manifestUrl() const;
    QString logPath() const { return FLog.path(); }

    // Starts a check; checkFinished follows once, also when no server is set.
    void checkForUpdate();
    bool isChecking() const { return FChecking; }
    bool newVersionAvailable() const { return FNewVersion; }
    QString offeredVersion() const { return FOfferedVersion; }

    // Starts the update; updateFinished follows once.
    void performUpdate();
    bool isUpdating() const { return FUpdating; }
    // Stops a running download; the update ends as failed.
    void cancel();

    // Starts the platform's installer for a verified package (Windows). Tests
    // replace it; by default a detached process is started.
    std::function<bool(const QString &package)> startInstaller;

signals:
    void checkFinished(bool newVersion);
    void downloadProgress(qint64 received, qint64 total);
    void updateFinished(const WebUpdate::Result &result);

private:
    using ManifestHandler = std::function<void(const Update::Manifest *manifest, const QString &error)>;
    void fetchManifest(const ManifestHandler &handler);
    void download(const Update::Package &package);
    void downloadFinished();
    void install(const Update::Package &package, const QString &path);
    void finishUpdate(Result result);
    void log(const QString &line) const { FLog.write(line); }

    Settings FSettings;
    UpdateLog FLog;
    QNetworkAccessManager *FNetwork;
    bool FChecking = false;
    bool FNewVersion = false;
    QString FOfferedVersion;
    bool FUpdating = false;

    // The download in progress.
    QPointer<QNetworkReply> FDownload;
    std::unique_ptr<QFile> FPart;
    std::unique_ptr<Update::DownloadVerifier> FVerifier;
    Update::Package FPackage;
    QString FRefused;
};

Q_DECLARE_METATYPE(WebUpdate::Result)
