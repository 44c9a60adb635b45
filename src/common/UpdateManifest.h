#pragma once
// The update manifest: what the update server offers, signed by the
// publisher. Parsing, the signature check, the version comparison and the
// checks on a download live here, free of widgets and network, so that they
// are tested directly.
//
// Format (UTF-8 text, one item per line):
//
//   KORVELIND-UPDATE 1
//   versie=3.0.10.0
//   datum=2026-05-01                (optional, only logged)
//
//   [linux]
//   bestand=korvelind-3.0.10-linux.tar.gz
//   url=korvelind-3.0.10-linux.tar.gz   (optional; relative to the manifest)
//   grootte=1234567
//   sha256=<64 hexadecimal digits>
//
//   [windows]
//   ...
//   handtekening=<base64 of the 64-byte Ed25519 signature>
//
// The last line carries the detached Ed25519 signature over every byte before
// it (the first line included). Lines starting with '#' and blank lines are
// ignored; a key occurs once per section; unknown keys are ignored.

#include "common/Errors.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Update {

// An update could not be checked, fetched or verified; the message is Dutch.
class EUpdateError : public Exception
{
public:
    using Exception::Exception;
};

inline constexpr const char *ManifestHeader = "KORVELIND-UPDATE 1";
inline constexpr const char *ManifestPath = "/korvelind/update/korvelind3.inf";
inline constexpr qint64 MaxManifestSize = 64 * 1024;
inline constexpr qint64 MaxPackageSize = qint64(2) * 1024 * 1024 * 1024;

struct Package
{
    QString platform; // section name: "windows", "linux", "macos", ...
    QString file;     // plain file name in the download folder
    QUrl url;         // absolute http or https address of the download
    qint64 size = 0;
    QByteArray sha256; // 32 raw bytes
};

struct Manifest
{
    QString version;
    QString date;
    QList<Package> packages;

    // The package for a platform, or none.
    const Package *package(const QString &platform) const;
};

// Splits version text ("3.0.10.0") into its numbers; none when the text is
// not one to four (up to eight) dot-separated decimal numbers.
std::optional<QList<quint32>> ParseVersion(const QString &version);

// Compares part by part; a missing part counts as 0 ("3.0" equals "3.0.0.0").
// Returns <0, 0 or >0. Both texts must be valid versions (EUpdateError otherwise).
int CompareVersions(const QString &a, const QString &b);
bool IsNewerVersion(const QString &offered, const QString &installed);

// True for a plain file name that stays inside the folder it is put in: no
// folder separators, no drive, not "." or "..", no leading dot, no control
// characters, only letters, digits and ". _ - +", at most 128 characters.
bool IsSafeFileName(const QString &name);

// The 32-byte public key from its base64 text; EUpdateError when it is not one.
QByteArray DecodePublicKey(const QString &base64);

// Checks the signature with the public key, then parses the manifest.
// Relative download addresses are resolved against manifestUrl. Every fault
// (a first line that is not exactly the header, no or bad signature, missing
// or malformed field, unsafe file name, address that is not http or https,
// http when the manifest came over https, another host than the manifest's,
// a user name or password in the address) raises EUpdateError.
Manifest ParseSignedManifest(const QByteArray &bytes, const QByteArray &publicKey, const QUrl &manifestUrl);

// The manifest address on a server given as "host", "host:port" or
// "http(s)://host[:port][/prefix]"; an empty or unusable server gives an
// empty address (no check). A server without a scheme is reached over https.
QUrl ManifestUrl(const QString &server);

// The platform name this build looks for in a manifest.
QString CurrentPlatform();

// An address as it may be written to the log: without user name, password,
// query or fragment.
QString LogUrl(const QUrl &url);

// Hex text of bytes (for the log and messages).
QString Hex(const QByteArray &bytes);

// Streaming check of a download against its package entry: feed the bytes as
// they arrive; refuses as soon as more arrives than announced.
class DownloadVerifier
{
public:
    explicit DownloadVerifier(const Package &package);

    // Returns false (and keeps the reason) once more bytes came than announced.
    bool add(const QByteArray &bytes);
    qint64 received() const { return FReceived; }
    // Final check of size and SHA-256; EUpdateError with the reason otherwise.
    void finish();

private:
    Package FPackage;
    qint64 FReceived = 0;
    QCryptographicHash FHash{QCryptographicHash::Sha256};
};

// Checks a file on disk against its package entry (size and SHA-256).
void VerifyFile(const QString &path, const Package &package);

} // namespace Update
