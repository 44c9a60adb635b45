/*
 * Turns a signed text manifest into a version, a date and one download package per section, and
 * checks downloaded bytes against such a package. ParseSignedManifest verifies the signature over
 * the raw bytes before it reads any entry, then validates the entries and resolves their addresses
 * against the manifest's own. A caller picks its package by platform name and compares versions
 * part by part. The package then drives a DownloadVerifier, which takes the chunks through add and
 * gives its verdict in finish; VerifyFile runs the same pair over a file on disk. Bad manifests
 * and mismatched downloads raise EUpdateError, whereas ParseVersion and ManifestUrl report
 * unusable text through an empty result.
 */
#include "UpdateManifest.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <sodium.h>

namespace Update {

namespace {

// sodium_init returns 1 when the library is already initialised, so repeated calls do no harm; a
// negative result alone means failure.
void ensureSodium()
{
    if (sodium_init() < 0)
        throw EUpdateError(QStringLiteral("De controle van de handtekening is niet beschikbaar."));
}

// One to 32 characters, starting with a letter or digit. The parser lower-cases a name before
// asking, so "[Windows]" passes as "windows".
bool validSectionName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[a-z0-9][a-z0-9_-]{0,31}$"));
    return re.match(name).hasMatch();
}

// Resolves first and judges afterwards: the scheme and host tests must see the final address,
// because a relative text can still name a host of its own ("//other/x").
QUrl downloadUrl(const QString &text, const QUrl &manifestUrl, const QString &section)
{
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        throw EUpdateError(QStringLiteral("Het downloadadres van [%1] in het updatebestand is ongeldig.").arg(section));
    // Credentials in a published address would be sent to whoever serves it.
    if (!url.userInfo().isEmpty())
        throw EUpdateError(
            QStringLiteral("Het downloadadres van [%1] in het updatebestand bevat een gebruikersnaam of wachtwoord.")
                .arg(section));
    // A bare file name replaces the last segment of the manifest's path, so the package is looked
    // for beside the manifest.
    if (url.isRelative())
        url = manifestUrl.resolved(url);
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        throw EUpdateError(
            QStringLiteral("Het downloadadres van [%1] in het updatebestand is geen http- of https-adres.").arg(section));
    // Downloads come from the server that published the manifest, and no
    // less safely than the manifest came.
    if (manifestUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && scheme != QLatin1String("https"))
        throw EUpdateError(
            QStringLiteral("Het downloadadres van [%1] in het updatebestand is geen https-adres, terwijl het "
                           "updatebestand zelf over https kwam.")
                .arg(section));
    if (url.host().compare(manifestUrl.host(), Qt::CaseInsensitive) != 0)
        throw EUpdateError(
            QStringLiteral("Het downloadadres van [%1] in het updatebestand ligt op een andere server (%2) dan het "
                           "updatebestand.")
                .arg(section, url.host()));
    return url;
}

} // namespace

// The pointer refers into packages and holds as long as that list is not changed or destroyed. The
// match is exact, and parsed section names are in lower case.
const Package *Manifest::package(const QString &platform) const
{
    for (const Package &p : packages)
        if (p.platform == platform)
            return &p;
    return nullptr;
}

// Accepts one to eight parts of one to nine digits: " 1.10.2 " gives 1, 10, 2, while "1..2" and
// "v1.2" give nothing.
std::optional<QList<quint32>> ParseVersion(const QString &version)
{
    const QStringList parts = version.trimmed().split(QLatin1Char('.'));
    if (version.trimmed().isEmpty() || parts.size() > 8)
        return std::nullopt;
    QList<quint32> numbers;
    for (const QString &part : parts) {
        // Nine digits reach at most 999999999, which fits in 32 bits, so toUInt below cannot
        // overflow.
        if (part.isEmpty() || part.size() > 9)
            return std::nullopt;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        numbers << part.toUInt();
    }
    return numbers;
}

// Compares as numbers from the left, so 1.10 is above 1.9. Gives -1, 0 or 1, and raises
// EUpdateError when either text does not parse.
int CompareVersions(const QString &a, const QString &b)
{
    const auto va = ParseVersion(a);
    const auto vb = ParseVersion(b);
    if (!va)
        throw EUpdateError(QStringLiteral("Het versienummer '%1' is ongeldig.").arg(a));
    if (!vb)
        throw EUpdateError(QStringLiteral("Het versienummer '%1' is ongeldig.").arg(b));
    const qsizetype n = std::max(va->size(), vb->size());
    for (qsizetype i = 0; i < n; ++i) {
        // A missing part counts as 0, which makes 1.2 equal to 1.2.0.
        const quint32 x = i < va->size() ? va->at(i) : 0;
        const quint32 y = i < vb->size() ? vb->at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// An equal version is not newer, so the installed release is not offered again.
bool IsNewerVersion(const QString &offered, const QString &installed)
{
    return CompareVersions(offered, installed) > 0;
}

// The character list has no slash, backslash, colon or percent sign, so a name cannot carry a
// path, and it can double as a relative address when a section gives no url.
bool IsSafeFileName(const QString &name)
{
    // Refusing a leading dot also rules out "." and "..".
    if (name.isEmpty() || name.size() > 128 || name.startsWith(QLatin1Char('.')))
        return false;
    for (QChar c : name) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
                        || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('+');
        if (!ok)
            return false;
    }
    // Names Windows reserves for devices, with or without an extension.
    static const QRegularExpression reserved(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // "con.txt" and "COM1" are refused; "console.zip" passes, since the reserved word must be the
    // whole name or be followed by a dot.
    if (reserved.match(name).hasMatch())
        return false;
    // Windows drops a trailing dot, so "setup.exe." would end up as "setup.exe".
    return !name.endsWith(QLatin1Char('.'));
}

QByteArray DecodePublicKey(const QString &base64)
{
    // The abort option makes a stray character an error instead of being skipped, so a mistyped
    // key is not silently read as another one.
    const auto decoded = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        throw EUpdateError(QStringLiteral("De ingestelde publieke sleutel voor updates is ongeldig."));
    return decoded.decoded;
}

Manifest ParseSignedManifest(const QByteArray &bytes, const QByteArray &publicKey, const QUrl &manifestUrl)
{
    ensureSodium();
    if (bytes.size() > MaxManifestSize)
        throw EUpdateError(QStringLiteral("Het updatebestand is te groot."));
    // The verify call takes no key length and reads a fixed number of bytes, so a shorter key
    // would be read past its end. The signature's length is checked below for the same reason.
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        throw EUpdateError(QStringLiteral("De ingestelde publieke sleutel voor updates is ongeldig."));
    // The first line is the header and nothing else (another format version
    // or anything after it is not this format).
    const qsizetype firstEnd = bytes.indexOf('\n');
    QByteArray firstLine = bytes.left(firstEnd < 0 ? bytes.size() : firstEnd);
    if (firstLine.endsWith('\r'))
        firstLine.chop(1);
    if (firstLine != ManifestHeader)
        throw EUpdateError(QStringLiteral("Het updatebestand heeft niet de verwachte opmaak."));

    // The signature is the last line; trailing line ends after it are allowed.
    qsizetype end = bytes.size();
    while (end > 0 && (bytes.at(end - 1) == '\n' || bytes.at(end - 1) == '\r'))
        --end;
    // Without any line end lastIndexOf gives -1, so lineStart becomes 0: the text is a single line
    // and has no body that could be signed.
    const qsizetype lineStart = bytes.lastIndexOf('\n', end - 1) + 1;
    const QByteArray lastLine = bytes.mid(lineStart, end - lineStart);
    static const QByteArray key("handtekening=");
    if (lineStart == 0 || !lastLine.startsWith(key))
        throw EUpdateError(QStringLiteral("Het updatebestand is niet ondertekend."));
    const auto signature = QByteArray::fromBase64Encoding(lastLine.mid(key.size()).trimmed(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
    if (!signature || signature.decoded.size() != crypto_sign_BYTES)
        throw EUpdateError(QStringLiteral("De handtekening van het updatebestand is onleesbaar."));
    // The body keeps the line end before the signature line. The signature covers these exact
    // bytes, so converting the line ends of a published manifest invalidates it.
    const QByteArray body = bytes.left(lineStart);
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.decoded.constData()),
                                    reinterpret_cast<const unsigned char *>(body.constData()),
                                    static_cast<unsigned long long>(body.size()),
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()))
        != 0)
        throw EUpdateError(QStringLiteral("De handtekening van het updatebestand klopt niet."));

    // Only signed text is read from here on.
    const QString text = QString::fromUtf8(body);
    const QStringList lines = text.split(QLatin1Char('\n'));
    Manifest manifest;
    QString section;
    QSet<QString> seenKeys;
    QSet<QString> seenSections;
    // Values stay as text until all lines are read, so the keys of a section may come in any
    // order.
    struct Raw
    {
        QString file, url, size, sha256;
    };
    QList<QPair<QString, Raw>> raw;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            if (!validSectionName(section) || seenSections.contains(section))
                throw EUpdateError(QStringLiteral("Het updatebestand heeft een ongeldige of dubbele sectie [%1].").arg(section));
            seenSections.insert(section);
            // Added even if no key follows; such a section then fails on its empty file name.
            raw.append({section, Raw{}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Refuses a line without '=' and one with nothing before it. The split is at the first
        // '=', so a value may contain more of them.
        if (eq <= 0)
            throw EUpdateError(QStringLiteral("Regel %1 van het updatebestand is onleesbaar.").arg(i + 1));
        const QString name = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        // Keys are unique per section: "windows/url" and "linux/url" can coexist, and keys above
        // the first section get "/versie".
        const QString qualified = section + QLatin1Char('/') + name;
        if (seenKeys.contains(qualified) || name == QLatin1String("handtekening"))
            throw EUpdateError(QStringLiteral("Het updatebestand noemt '%1' meer dan eens.").arg(name));
        seenKeys.insert(qualified);
        // Unknown names are ignored here and in the sections, but they are already in seenKeys, so
        // repeating one is still an error.
        if (section.isEmpty()) {
            if (name == QLatin1String("versie"))
                manifest.version = value;
            else if (name == QLatin1String("datum"))
                manifest.date = value;
        } else {
            // section and raw are filled together at a section line, so a non-empty section
            // guarantees that last() has an entry.
            Raw &r = raw.last().second;
            if (name == QLatin1String("bestand"))
                r.file = value;
            else if (name == QLatin1String("url"))
                r.url = value;
            else if (name == QLatin1String("grootte"))
                r.size = value;
            else if (name == QLatin1String("sha256"))
                r.sha256 = value;
        }
    }

    // The version is mandatory; the date is passed on as written, without a check.
    if (!ParseVersion(manifest.version))
        throw EUpdateError(QStringLiteral("Het updatebestand noemt geen geldig versienummer."));
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
    for (const auto &[name, r] : raw) {
        Package p;
        p.platform = name;
        if (!IsSafeFileName(r.file))
            throw EUpdateError(
                QStringLiteral("De bestandsnaam '%1' in [%2] van het updatebestand is niet toegestaan.").arg(r.file, name));
        p.file = r.file;
        // Twelve digits fit in 64 bits, so the conversion cannot overflow before the limit is
        // tested.
        if (!digits.match(r.size).hasMatch() || r.size.toLongLong() <= 0 || r.size.toLongLong() > MaxPackageSize)
            throw EUpdateError(QStringLiteral("De grootte in [%1] van het updatebestand is ongeldig.").arg(name));
        p.size = r.size.toLongLong();
        if (!hex64.match(r.sha256).hasMatch())
            throw EUpdateError(QStringLiteral("De SHA-256-waarde in [%1] van het updatebestand is ongeldig.").arg(name));
        // Stored as raw bytes, so upper and lower case hex in the manifest compare alike with the
        // digest in finish.
        p.sha256 = QByteArray::fromHex(r.sha256.toLatin1());
        p.url = downloadUrl(r.url.isEmpty() ? p.file : r.url, manifestUrl, name);
        manifest.packages << p;
    }
    return manifest;
}

// An empty or unusable server setting gives an empty QUrl instead of an exception, so callers must
// test for it.
QUrl ManifestUrl(const QString &server)
{
    QString text = server.trimmed();
    if (text.isEmpty())
        return {};
    // Looks for "://" rather than a parsed scheme, because in "host:8080" the host would be taken
    // for the scheme.
    if (!text.contains(QStringLiteral("://")))
        text = QStringLiteral("https://") + text;
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    // Makes "host/app" and "host/app/" lead to the same address.
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1String(ManifestPath));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

// The result is compared exactly with the manifest's section names, so these words are part of the
// format. Any system other than Windows and macOS counts as linux.
QString CurrentPlatform()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

// Drops the parts that may carry credentials or tokens; the result is for display, not for
// fetching.
QString LogUrl(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

DownloadVerifier::DownloadVerifier(const Package &package) : FPackage(package) {}

// False means more bytes came than announced, and the caller can stop. With a size of 100 and two
// chunks of 60, the second makes 120 and is not hashed; the count stays too high, so finish fails
// as well.
bool DownloadVerifier::add(const QByteArray &bytes)
{
    FReceived += bytes.size();
    if (FReceived > FPackage.size)
        return false;
    FHash.addData(bytes);
    return true;
}

// Call after the last chunk. The size goes first, so a broken-off download is reported as such and
// not as a wrong hash.
void DownloadVerifier::finish()
{
    if (FReceived != FPackage.size)
        throw EUpdateError(QStringLiteral("De download is %1 bytes groot in plaats van de aangekondigde %2 bytes.")
                               .arg(FReceived)
                               .arg(FPackage.size));
    const QByteArray digest = FHash.result();
    if (digest != FPackage.sha256)
        throw EUpdateError(QStringLiteral("De SHA-256-waarde van de download (%1) wijkt af van de aangekondigde (%2).")
                               .arg(Hex(digest), Hex(FPackage.sha256)));
}

void VerifyFile(const QString &path, const Package &package)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EUpdateError(QStringLiteral("Het bestand %1 kan niet worden gelezen.").arg(path));
    DownloadVerifier verifier(package);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        // After a read error atEnd may stay false, so without this test the loop could go on
        // forever on empty chunks.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            throw EUpdateError(QStringLiteral("Het bestand %1 kan niet worden gelezen.").arg(path));
        // No exception is needed here: the count already exceeds the size, so finish raises it.
        if (!verifier.add(chunk))
            break;
    }
    verifier.finish();
}

} // namespace Update
