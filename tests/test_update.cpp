// The update check and install against a real HTTP server on loopback,
// started by the test, with manifests signed by throwaway keys.

#include "TestSupport.h"

#include "MainForm.h"
#include "common/UpdateManifest.h"
#include "ScratchDisk.h"
#include "datamodules/DbAccessmod.h"
#include "update/ArchiveInstall.h"
#include "update/WebUpdate.h"
#include "widgets/MessageBox.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <sodium.h>

#include <map>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Update;

namespace {

// A small HTTP/1.1 server: serves fixed bodies by path, or in silent mode
// accepts connections and never answers.
class LoopbackServer : public QObject
{
public:
    LoopbackServer()
    {
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = FServer.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
            }
        });
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost, 0));
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort()); }
    void serve(const QByteArray &path, const QByteArray &body) { FFiles[path] = body; }
    void setSilent(bool silent) { FSilent = silent; }
    QList<QByteArray> requests() const { return FRequests; }
    QList<QByteArray> agents() const { return FAgents; }

private:
    void onRead(QTcpSocket *socket)
    {
        QByteArray &buffer = FBuffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QByteArray head = buffer.left(buffer.indexOf("\r\n\r\n"));
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        buffer.clear();
        const QByteArray path = requestLine.size() > 1 ? requestLine.at(1) : QByteArray();
        FRequests << path;
        for (const QByteArray &header : head.split('\n'))
            if (header.toLower().startsWith("user-agent:"))
                FAgents << header.mid(11).trimmed();
        if (FSilent)
            return; // holds the connection open without a word
        const auto found = FFiles.find(path);
        QByteArray response;
        if (found == FFiles.end())
            response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        else
            response = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                       + QByteArray::number(found->second.size()) + "\r\nConnection: close\r\n\r\n" + found->second;
        socket->write(response);
        socket->disconnectFromHost();
    }

    QTcpServer FServer;
    std::map<QByteArray, QByteArray> FFiles;
    std::map<QTcpSocket *, QByteArray> FBuffers;
    QList<QByteArray> FRequests;
    QList<QByteArray> FAgents;
    bool FSilent = false;
};

struct KeyPair
{
    QByteArray publicKey;
    QByteArray secretKey;
    KeyPair()
    {
        EXPECT_GE(sodium_init(), 0);
        publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }
    QString publicText() const { return QString::fromLatin1(publicKey.toBase64()); }
    QByteArray sign(const QByteArray &body) const
    {
        QByteArray signature(crypto_sign_BYTES, 0);
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(body.constData()),
                             static_cast<unsigned long long>(body.size()),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return body + "handtekening=" + signature.toBase64() + "\n";
    }
};

QByteArray manifestBody(const QString &version, const QString &platform, const QString &file, const QByteArray &package,
                        const QString &url = {})
{
    QByteArray body = "KORVELIND-UPDATE 1\nversie=" + version.toUtf8() + "\ndatum=2026-05-01\n\n[" + platform.toUtf8()
                      + "]\nbestand=" + file.toUtf8() + "\n";
    if (!url.isEmpty())
        body += "url=" + url.toUtf8() + "\n";
    body += "grootte=" + QByteArray::number(package.size()) + "\nsha256="
            + QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex() + "\n";
    return body;
}

// A .tar.gz with the given files, made by Debian's tar.
QByteArray makeArchive(const QString &folder, const std::map<QString, QByteArray> &files)
{
    const QString content = QDir(folder).filePath(QStringLiteral("inhoud"));
    QDir(content).removeRecursively();
    QStringList names;
    for (const auto &[name, data] : files) {
        const QString path = QDir(content).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        names << name;
    }
    const QString archive = QDir(folder).filePath(QStringLiteral("pakket.tar.gz"));
    QProcess tar;
    tar.start(QStringLiteral("tar"), QStringList{QStringLiteral("-czf"), archive, QStringLiteral("-C"), content} + names);
    EXPECT_TRUE(tar.waitForFinished(30000));
    EXPECT_EQ(tar.exitCode(), 0);
    QFile f(archive);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

class UpdateTest : public KorvelindTest
{
protected:
    WebUpdate::Settings settings(const QString &server, const QString &platform = QStringLiteral("linux"))
    {
        WebUpdate::Settings s;
        s.server = server;
        s.publicKey = FKeys.publicText();
        s.timeoutMs = 1500;
        s.installedVersion = QStringLiteral("3.0.9");
        s.platform = platform;
        s.programFolder = tempPath(QStringLiteral("programma"));
        s.downloadFolder = tempPath(QStringLiteral("data/updates"));
        s.logPath = tempPath(QStringLiteral("data/WUPDATE.LOG"));
        QDir().mkpath(s.programFolder);
        return s;
    }

    // Runs a check to its end; returns the answer and the time it took.
    bool check(WebUpdate &update, qint64 *elapsed = nullptr)
    {
        QSignalSpy finished(&update, &WebUpdate::checkFinished);
        QElapsedTimer timer;
        timer.start();
        update.checkForUpdate();
        EXPECT_TRUE(finished.wait(10000));
        if (elapsed)
            *elapsed = timer.elapsed();
        return !finished.isEmpty() && finished.first().first().toBool();
    }

    WebUpdate::Result install(WebUpdate &update)
    {
        QSignalSpy finished(&update, &WebUpdate::updateFinished);
        update.performUpdate();
        EXPECT_TRUE(finished.wait(20000));
        return finished.isEmpty() ? WebUpdate::Result{} : finished.first().first().value<WebUpdate::Result>();
    }

    KeyPair FKeys;
};

} // namespace

// ---------------------------------------------------------------- pure parts

TEST(UpdateVersions, ComparePartByPart)
{
    struct Case
    {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"3.0.10", "3.0.9", 1}, {"3.0.9", "3.0.10", -1}, {"3.0", "3.0.0.0", 0}, {"3.0.4.0", "3.0.4", 0},
        {"3.1", "3.0.99.99", 1}, {"10.0", "9.9", 1},     {"3.0.0.1", "3.0.0.0", 1}, {"003.0", "3.0", 0},
    };
    for (const Case &c : cases) {
        const int got = CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a << " vs " << c.b;
    }
    for (const char *bad : {"", "3..0", "3.0a", "v3", "3.0.", "-1.0", "1.2.3.4.5.6.7.8.9"})
        EXPECT_FALSE(ParseVersion(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_THROW(CompareVersions(QStringLiteral("drie"), QStringLiteral("3.0")), EUpdateError);
}

TEST(UpdateFileNames, OnlyPlainNamesInsideTheFolder)
{
    for (const char *good : {"korvelind-3.0.10-linux.tar.gz", "Korvelind_Setup+3.exe", "a"})
        EXPECT_TRUE(IsSafeFileName(QString::fromLatin1(good))) << good;
    for (const char *bad : {"", "../evil.tar.gz", "..", ".", ".hidden", "map/bestand", "map\\bestand", "C:evil.exe",
                            "/etc/passwd", "naam met spatie", "con", "NUL.txt", "eind.", "a\nb"})
        EXPECT_FALSE(IsSafeFileName(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(IsSafeFileName(QString(200, QLatin1Char('a'))));
}

TEST(UpdateManifestUrl, ServerSettingGivesTheManifestPath)
{
    EXPECT_EQ(ManifestUrl(QStringLiteral("updates.voorbeeld.nl")).toString(),
              QStringLiteral("https://updates.voorbeeld.nl/korvelind/update/korvelind3.inf"));
    EXPECT_EQ(ManifestUrl(QStringLiteral("http://127.0.0.1:8080/")).toString(),
              QStringLiteral("http://127.0.0.1:8080/korvelind/update/korvelind3.inf"));
    EXPECT_EQ(ManifestUrl(QStringLiteral("https://host/spiegel")).toString(),
              QStringLiteral("https://host/spiegel/korvelind/update/korvelind3.inf"));
    EXPECT_TRUE(ManifestUrl(QString()).isEmpty());
    EXPECT_TRUE(ManifestUrl(QStringLiteral("   ")).isEmpty());
    EXPECT_TRUE(ManifestUrl(QStringLiteral("ftp://host")).isEmpty());
    EXPECT_TRUE(ManifestUrl(QStringLiteral("file:///etc")).isEmpty());
    EXPECT_EQ(LogUrl(QUrl(QStringLiteral("http://jan:geheim@host/pad?token=x"))), QStringLiteral("http://host/pad"));
}

TEST(UpdateManifestParse, SignedManifestIsReadAndEveryFaultRefused)
{
    KeyPair keys;
    const QUrl at(QStringLiteral("http://host:81/korvelind/update/korvelind3.inf"));
    const QByteArray package("inhoud van het pakket");
    const QByteArray body = manifestBody(QStringLiteral("3.0.10"), QStringLiteral("linux"),
                                         QStringLiteral("korvelind-3.0.10.tar.gz"), package);

    const Manifest m = ParseSignedManifest(keys.sign(body), keys.publicKey, at);
    EXPECT_EQ(m.version, QStringLiteral("3.0.10"));
    EXPECT_EQ(m.date, QStringLiteral("2026-05-01"));
    ASSERT_NE(m.package(QStringLiteral("linux")), nullptr);
    EXPECT_EQ(m.package(QStringLiteral("windows")), nullptr);
    const Package &p = *m.package(QStringLiteral("linux"));
    EXPECT_EQ(p.file, QStringLiteral("korvelind-3.0.10.tar.gz"));
    EXPECT_EQ(p.url.toString(), QStringLiteral("http://host:81/korvelind/update/korvelind-3.0.10.tar.gz"));
    EXPECT_EQ(p.size, package.size());
    EXPECT_EQ(p.sha256, QCryptographicHash::hash(package, QCryptographicHash::Sha256));

    KeyPair stranger;
    QByteArray tampered = keys.sign(body);
    tampered.replace("versie=3.0.10", "versie=9.0.10");
    QByteArray noHeader = keys.sign(body);
    noHeader.replace("KORVELIND-UPDATE 1", "KORVELIND-UPDATE 2");
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QByteArray key;
    } cases[] = {
        {"unsigned", body, keys.publicKey},
        {"wrong key", keys.sign(body), stranger.publicKey},
        {"tampered after signing", tampered, keys.publicKey},
        {"other header", noHeader, keys.publicKey},
        {"garbled signature", body + "handtekening=@@@\n", keys.publicKey},
        {"file name climbs out",
         keys.sign(manifestBody(QStringLiteral("3.1"), QStringLiteral("linux"), QStringLiteral("../../evil.tar.gz"), package)),
         keys.publicKey},
        {"address not http", keys.sign(manifestBody(QStringLiteral("3.1"), QStringLiteral("linux"), QStringLiteral("a.tar.gz"),
                                                    package, QStringLiteral("file:///etc/passwd"))),
         keys.publicKey},
        {"no version", keys.sign("KORVELIND-UPDATE 1\n[linux]\nbestand=a\ngrootte=1\nsha256=" + QByteArray(64, 'a') + "\n"),
         keys.publicKey},
        {"bad hash", keys.sign("KORVELIND-UPDATE 1\nversie=4\n[linux]\nbestand=a\ngrootte=1\nsha256=xyz\n"),
         keys.publicKey},
        {"size zero", keys.sign("KORVELIND-UPDATE 1\nversie=4\n[linux]\nbestand=a\ngrootte=0\nsha256=" + QByteArray(64, 'a') + "\n"),
         keys.publicKey},
        {"key twice", keys.sign("KORVELIND-UPDATE 1\nversie=4\nversie=5\n"), keys.publicKey},
        {"too large", keys.sign("KORVELIND-UPDATE 1\nversie=4\n#" + QByteArray(int(MaxManifestSize), 'x') + "\n"),
         keys.publicKey},
    };
    for (const Case &c : cases)
        EXPECT_THROW(ParseSignedManifest(c.bytes, c.key, at), EUpdateError) << c.what;
    EXPECT_THROW(DecodePublicKey(QStringLiteral("geen sleutel")), EUpdateError);
}

TEST(UpdateManifestParse, HeaderLineAndDownloadAddressesAreCheckedExactly)
{
    // Every manifest below carries a valid signature: only its contents decide.
    KeyPair keys;
    const QByteArray package("pakket");
    auto withUrl = [&](const QString &url) {
        return manifestBody(QStringLiteral("3.1"), QStringLiteral("linux"), QStringLiteral("p.tar.gz"), package, url);
    };
    QByteArray plain = withUrl({});
    const QUrl https(QStringLiteral("https://updates.example.nl/korvelind/update/korvelind3.inf"));
    const QUrl http(QStringLiteral("http://updates.example.nl/korvelind/update/korvelind3.inf"));
    struct Case
    {
        const char *what;
        QByteArray body;
        QUrl from;
        const char *refusal; // nullptr: accepted, with the address below
        const char *address;
    } cases[] = {
        {"relative address", plain, https, nullptr, "https://updates.example.nl/korvelind/update/p.tar.gz"},
        {"header line with CR LF", QByteArray(plain).replace("KORVELIND-UPDATE 1\n", "KORVELIND-UPDATE 1\r\n"), https,
         nullptr, "https://updates.example.nl/korvelind/update/p.tar.gz"},
        {"same host, other path", withUrl(QStringLiteral("https://UPDATES.example.nl/pakketten/p.tar.gz")), https,
         nullptr, "https://updates.example.nl/pakketten/p.tar.gz"},
        {"http manifest, https download", withUrl(QStringLiteral("https://updates.example.nl/p.tar.gz")), http,
         nullptr, "https://updates.example.nl/p.tar.gz"},
        {"header 12", QByteArray(plain).replace("KORVELIND-UPDATE 1\n", "KORVELIND-UPDATE 12\n"), https,
         "niet de verwachte opmaak", nullptr},
        {"more on the header line",
         QByteArray(plain).replace("KORVELIND-UPDATE 1\n", "KORVELIND-UPDATE 1 versie=9.9.9.9\n"), https,
         "niet de verwachte opmaak", nullptr},
        {"blank after the header", QByteArray(plain).replace("KORVELIND-UPDATE 1\n", "KORVELIND-UPDATE 1 \n"), https,
         "niet de verwachte opmaak", nullptr},
        {"http download from an https manifest", withUrl(QStringLiteral("http://updates.example.nl/p.tar.gz")), https,
         "geen https-adres", nullptr},
        {"another host", withUrl(QStringLiteral("https://elders.example.com/p.tar.gz")), https,
         "andere server (elders.example.com)", nullptr},
        {"another host by a network-path reference", withUrl(QStringLiteral("//elders.example.com/p.tar.gz")), https,
         "andere server", nullptr},
        {"a host that only starts alike", withUrl(QStringLiteral("https://updates.example.nl.elders.com/p.tar.gz")),
         https, "andere server", nullptr},
        {"user name and password", withUrl(QStringLiteral("https://jan:geheim@updates.example.nl/p.tar.gz")), https,
         "gebruikersnaam of wachtwoord", nullptr},
        {"user name only", withUrl(QStringLiteral("https://jan@updates.example.nl/p.tar.gz")), https,
         "gebruikersnaam of wachtwoord", nullptr},
    };
    for (const Case &c : cases) {
        try {
            const Manifest m = ParseSignedManifest(keys.sign(c.body), keys.publicKey, c.from);
            if (c.refusal)
                ADD_FAILURE() << c.what << ": accepted";
            else
                EXPECT_EQ(m.package(QStringLiteral("linux"))->url.toString(), QLatin1String(c.address)) << c.what;
        } catch (const EUpdateError &e) {
            if (!c.refusal)
                ADD_FAILURE() << c.what << ": refused with " << e.message().toStdString();
            else
                EXPECT_TRUE(e.message().contains(QLatin1String(c.refusal))) << c.what << ": " << e.message().toStdString();
        }
    }
}

TEST(UpdateSigningTool, ScriptSignsWhatTheProgramAccepts)
{
    // The publisher's tool (Debian's python3-cryptography) and the program
    // (libsodium) are two implementations; they must agree.
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("uitgever.key"));
    const QString package = dir.filePath(QStringLiteral("korvelind-3.0.10-linux.tar.gz"));
    const QString manifest = dir.filePath(QStringLiteral("korvelind3.inf"));
    {
        QFile f(package);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pakket");
    }
    auto tool = [](const QStringList &args, QString &out) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), QStringList{sourcePath(QStringLiteral("scripts/sign-manifest"))} + args);
        p.waitForFinished(60000);
        out = QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    QString publicKey, out;
    ASSERT_EQ(tool({QStringLiteral("genkey"), key}, publicKey), 0) << publicKey.toStdString();
    ASSERT_EQ(tool({QStringLiteral("make"), QStringLiteral("--key"), key, QStringLiteral("--version"), QStringLiteral("3.0.10"),
                    QStringLiteral("--package"), QStringLiteral("linux=") + package, QStringLiteral("--out"), manifest},
                   out),
              0)
        << out.toStdString();
    QFile f(manifest);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const Manifest m = ParseSignedManifest(bytes, DecodePublicKey(publicKey), QUrl(QStringLiteral("https://h/x/korvelind3.inf")));
    EXPECT_EQ(m.version, QStringLiteral("3.0.10"));
    ASSERT_NE(m.package(QStringLiteral("linux")), nullptr);
    EXPECT_EQ(m.package(QStringLiteral("linux"))->size, 6);
    // The key file is private to its owner, and the tool refuses keys inside a work tree.
    EXPECT_EQ(QFile::permissions(key) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_NE(tool({QStringLiteral("genkey"), sourcePath(QStringLiteral("proef.key"))}, out), 0);
    EXPECT_FALSE(QFile::exists(sourcePath(QStringLiteral("proef.key"))));
}

TEST(UpdateArchive, EntriesOutsideTheProgramFolderAreRefused)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("programma"));
    QDir().mkpath(program);
    // Archives a publisher's tools could make by mistake, built with Debian's Python.
    const QString script = QStringLiteral(
        "import io, sys, tarfile\n"
        "def add(t, name, data=b'x', kind=None, link=''):\n"
        "    info = tarfile.TarInfo(name); info.size = len(data)\n"
        "    if kind: info.type = kind; info.linkname = link; info.size = 0; t.addfile(info)\n"
        "    else: t.addfile(info, io.BytesIO(data))\n"
        "with tarfile.open(sys.argv[1] + '/klimt.tar.gz', 'w:gz') as t: add(t, 'goed.txt'); add(t, '../buiten.txt')\n"
        "with tarfile.open(sys.argv[1] + '/absoluut.tar.gz', 'w:gz') as t: add(t, '/tmp/korvelind-absoluut.txt')\n"
        "with tarfile.open(sys.argv[1] + '/link.tar.gz', 'w:gz') as t: add(t, 'uit', kind=tarfile.SYMTYPE, link='/tmp'); add(t, 'uit/x.txt')\n"
        "with tarfile.open(sys.argv[1] + '/goed.tar.gz', 'w:gz') as t: add(t, 'korvelind', b'nieuw'); add(t, 'docs/Handleiding.pdf', b'pdf')\n");
    QString output;
    ASSERT_EQ(runPython(script, {dir.path()}, output), 0) << output.toStdString();

    for (const char *name : {"klimt.tar.gz", "absoluut.tar.gz", "link.tar.gz"}) {
        EXPECT_THROW(InstallArchive(dir.filePath(QString::fromLatin1(name)), program, dir.filePath(QStringLiteral("staging"))),
                     EUpdateError)
            << name;
        EXPECT_TRUE(filesUnder(program).isEmpty()) << name;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("buiten.txt"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/korvelind-absoluut.txt")));

    const QStringList written =
        InstallArchive(dir.filePath(QStringLiteral("goed.tar.gz")), program, dir.filePath(QStringLiteral("staging")));
    EXPECT_EQ(written, (QStringList{QStringLiteral("docs/Handleiding.pdf"), QStringLiteral("korvelind")}));
    EXPECT_EQ(readText(QDir(program).filePath(QStringLiteral("korvelind"))), QStringLiteral("nieuw"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("staging"))));
}

// The files of an installation with their bytes and modes, for comparing.
std::map<QString, std::pair<QByteArray, QFileDevice::Permissions>> Installation(const QString &folder)
{
    std::map<QString, std::pair<QByteArray, QFileDevice::Permissions>> files;
    for (const QString &f : filesUnder(folder))
        files[f] = {readBytes(QDir(folder).filePath(f)), QFile::permissions(QDir(folder).filePath(f))};
    return files;
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

TEST(UpdateArchive, AFailedInstallLeavesTheInstallationAsItWas)
{
    QTemporaryDir dir;
    // The old installation: the requirements database and the store's template
    // as the program finds them, and the program.
    const std::unique_ptr<ScratchDisk> disk = ScratchDisk::create(dir.filePath(QStringLiteral("programma")), 4096);
    const QString program = disk->path() + QLatin1Char('/');
    for (const char *f : {"VereistenKorvelind3.sqlite", "MijnDoeltypen.sqlite"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORVELIND_TEST_BIN_DIR "/") + QLatin1String(f), program + QLatin1String(f)));
    WriteBytes(program + QStringLiteral("korvelind"), QByteArray(50 * 1024, 'o'));
    QFile::setPermissions(program + QStringLiteral("korvelind"), QFile::permissions(program + QStringLiteral("korvelind")) | QFile::ExeOwner);

    // The new package: the template (fits), a much larger database (does not
    // fit on the disk once it is nearly full), the program, a new folder.
    const QString staging = dir.filePath(QStringLiteral("uitgepakt")) + QLatin1Char('/');
    const qint64 oldSize = QFileInfo(program + QStringLiteral("VereistenKorvelind3.sqlite")).size();
    WriteBytes(staging + QStringLiteral("MijnDoeltypen.sqlite"), QByteArray(100 * 1024, 'm'));
    WriteBytes(staging + QStringLiteral("VereistenKorvelind3.sqlite"), QByteArray(oldSize + 600 * 1024, 'v'));
    WriteBytes(staging + QStringLiteral("korvelind"), QByteArray(100 * 1024, 'k'));
    WriteBytes(staging + QStringLiteral("zdocs/Handleiding.pdf"), QByteArray(1024, 'h'));

    auto install = [&] {
        try {
            const QStringList files = InstallUnpacked(staging, program);
            return QStringLiteral("installed: ") + files.join(QLatin1Char(' '));
        } catch (const EUpdateError &e) {
            return e.message();
        }
    };
    auto programStarts = [&] {
        TmodDbAcces db(DbConfig{program, dir.filePath(QStringLiteral("documenten/")), QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD)});
        db.DataModuleCreate();
        return db.MainOpen() && db.OwnOpen();
    };

    // 1. The disk fills half-way: the template is written, the database is not.
    {
        ASSERT_TRUE(disk->fill(250 * 1024));
        const auto before = Installation(program);
        const QString message = disk->run(install);
        SCOPED_TRACE(disk->describe().toStdString());
        EXPECT_TRUE(message.contains(QStringLiteral("niet genoeg ruimte"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("VereistenKorvelind3.sqlite"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("De installatie is niet gewijzigd"))) << message.toStdString();
        EXPECT_TRUE(Installation(program) == before) << filesUnder(program).join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("zdocs")));
    }
    QDir(program).removeRecursively(); // the filler, and the rest for the next case
    QDir().mkpath(program);
    for (const char *f : {"VereistenKorvelind3.sqlite", "MijnDoeltypen.sqlite"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORVELIND_TEST_BIN_DIR "/") + QLatin1String(f), program + QLatin1String(f)));
    WriteBytes(program + QStringLiteral("korvelind"), QByteArray(50 * 1024, 'o'));
    EXPECT_TRUE(programStarts());

    // 2. A file that cannot be renamed once the others are in place: the old
    // manual in a folder with the sticky bit, owned by another user than the
    // one installing (root installs as "nobody").
    if (::geteuid() == 0) {
        WriteBytes(program + QStringLiteral("zdocs/Handleiding.pdf"), "oud");
        ::chmod(QFile::encodeName(program + QStringLiteral("zdocs")).constData(), 01777);
        ::chmod(QFile::encodeName(program + QStringLiteral("zdocs/Handleiding.pdf")).constData(), 0666);
        const struct passwd *nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        for (const QString &f : {QString(), QStringLiteral("VereistenKorvelind3.sqlite"), QStringLiteral("MijnDoeltypen.sqlite"),
                                 QStringLiteral("korvelind")})
            ASSERT_EQ(::chown(QFile::encodeName(program + f).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        makeReachable(program);
        for (const QString &f : filesUnder(staging))
            makeReachable(staging + f);
        const auto before = Installation(program);
        const QString message = runUnprivileged(install);
        EXPECT_TRUE(message.contains(QStringLiteral("zdocs/Handleiding.pdf"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("De installatie is niet gewijzigd"))) << message.toStdString();
        EXPECT_TRUE(Installation(program) == before) << filesUnder(program).join(' ').toStdString();
        EXPECT_TRUE(programStarts());
        // Installed by its owner, the same package goes in whole.
        ::chown(QFile::encodeName(program + QStringLiteral("zdocs/Handleiding.pdf")).constData(), nobody->pw_uid, nobody->pw_gid);
        const QString installed = runUnprivileged(install);
        EXPECT_EQ(installed, QStringLiteral("installed: MijnDoeltypen.sqlite VereistenKorvelind3.sqlite korvelind zdocs/Handleiding.pdf"));
        EXPECT_EQ(readBytes(program + QStringLiteral("zdocs/Handleiding.pdf")), QByteArray(1024, 'h'));
        EXPECT_EQ(filesUnder(program), (QStringList{"MijnDoeltypen.sqlite", "VereistenKorvelind3.sqlite", "korvelind",
                                                    "zdocs/Handleiding.pdf"}));
    }
}

// ---------------------------------------------------------------- the check

TEST_F(UpdateTest, NewerVersionOnlyWhenSignedAndNewerWithAPackage)
{
    LoopbackServer server;
    const QByteArray pkg("pakket");
    struct Case
    {
        const char *what;
        QByteArray manifest;
        bool newer;
    } cases[] = {
        {"newer", FKeys.sign(manifestBody(QStringLiteral("3.0.10"), QStringLiteral("linux"), QStringLiteral("p.tar.gz"), pkg)), true},
        {"same", FKeys.sign(manifestBody(QStringLiteral("3.0.9.0"), QStringLiteral("linux"), QStringLiteral("p.tar.gz"), pkg)), false},
        {"older", FKeys.sign(manifestBody(QStringLiteral("3.0.8"), QStringLiteral("linux"), QStringLiteral("p.tar.gz"), pkg)), false},
        {"newer, other platform only",
         FKeys.sign(manifestBody(QStringLiteral("3.1"), QStringLiteral("windows"), QStringLiteral("p.exe"), pkg)), false},
        {"newer, bad signature",
         KeyPair().sign(manifestBody(QStringLiteral("3.1"), QStringLiteral("linux"), QStringLiteral("p.tar.gz"), pkg)), false},
    };
    for (const Case &c : cases) {
        server.serve(ManifestPath, c.manifest);
        WebUpdate update;
        update.setSettings(settings(server.base()));
        EXPECT_EQ(check(update), c.newer) << c.what;
    }
    const QString log = readText(tempPath(QStringLiteral("data/WUPDATE.LOG")));
    EXPECT_TRUE(log.contains(QStringLiteral("Nieuwere versie beschikbaar: 3.0.10"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("handtekening van het updatebestand klopt niet"))) << log.toStdString();
}

TEST_F(UpdateTest, UnreachableSilentAndRefusingServersEndWithinTheTimeout)
{
    LoopbackServer silent;
    silent.setSilent(true);
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const QString servers[] = {
        silent.base(),                                         // accepts and never answers
        QStringLiteral("http://127.0.0.1:%1").arg(closedPort), // refuses
        QStringLiteral("http://192.0.2.1:9"),                  // a documentation address nobody routes
        QStringLiteral("http://geen-server.invalid"),          // a name that never resolves
    };
    for (const QString &server : servers) {
        WebUpdate update;
        update.setSettings(settings(server));
        qint64 elapsed = 0;
        EXPECT_FALSE(check(update, &elapsed)) << server.toStdString();
        EXPECT_LT(elapsed, 1500 + 1500) << server.toStdString();
        if (server == silent.base()) {
            EXPECT_GE(elapsed, 1400) << "a silent server is waited for until the timeout";
        }
    }
    EXPECT_FALSE(silent.requests().isEmpty());
    EXPECT_TRUE(readText(tempPath(QStringLiteral("data/WUPDATE.LOG"))).contains(QStringLiteral("Geen nieuwere versie")));
}

TEST_F(UpdateTest, MainWindowShowsTheButtonOnlyForANewerVersion)
{
    LoopbackServer server;
    const QByteArray pkg("pakket");
    QSettings store(QStringLiteral("Dunsmar"), QStringLiteral("Korvelind 3"));
    // User name and password in the server setting never reach the log.
    store.setValue(QStringLiteral("Update/Server"), server.base().replace(QStringLiteral("http://"), QStringLiteral("http://jan:geheim@")));
    store.setValue(QStringLiteral("Update/PublicKey"), FKeys.publicText());
    store.setValue(QStringLiteral("Update/Timeout"), QStringLiteral("1500"));
    store.sync();
    for (const auto &[version, shown] : {std::pair{"99.0", true}, std::pair{"3.0.0.0", false}, std::pair{"2.9", false}}) {
        server.serve(ManifestPath, FKeys.sign(manifestBody(QString::fromLatin1(version), CurrentPlatform(),
                                                          QStringLiteral("p.tar.gz"), pkg)));
        MainOptions options;
        options.showSplash = false;
        options.applicationPath = binDir();
        QElapsedTimer timer;
        timer.start();
        TformMain window(options);
        EXPECT_LT(timer.elapsed(), 1500) << "the check must not hold up the start";
        auto *update = window.findChild<WebUpdate *>(QStringLiteral("WebUpdate"));
        ASSERT_NE(update, nullptr);
        TRY_TRUE(!update->isChecking());
        auto *panel = window.findChild<QWidget *>(QStringLiteral("panelUpdate"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(!panel->isHidden(), shown) << version;
    }
    const QString log = readText(UpdateLog::defaultPath());
    EXPECT_TRUE(log.contains(QStringLiteral("korvelind/update/korvelind3.inf"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("geheim")));
    EXPECT_TRUE(UpdateLog::defaultPath().startsWith(tempPath(QStringLiteral("data"))));

    // No server set: no check at all, and no log entry.
    store.remove(QStringLiteral("Update/Server"));
    store.sync();
    const qsizetype before = log.size();
    MainOptions options;
    options.showSplash = false;
    options.applicationPath = binDir();
    TformMain window(options);
    // Without a server the check ends at once, on the event loop: after
    // that the button could no longer appear.
    auto *update = window.findChild<WebUpdate *>(QStringLiteral("WebUpdate"));
    ASSERT_NE(update, nullptr);
    QSignalSpy finished(update, &WebUpdate::checkFinished);
    TRY_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().value(0).toBool(), false);
    EXPECT_TRUE(window.findChild<QWidget *>(QStringLiteral("panelUpdate"))->isHidden());
    EXPECT_EQ(readText(UpdateLog::defaultPath()).size(), before);
}

// ---------------------------------------------------------------- install

TEST_F(UpdateTest, VerifiedArchiveIsUnpackedOverTheProgramFolder)
{
    LoopbackServer server;
    const QByteArray archive = makeArchive(tempPath(), {{QStringLiteral("korvelind"), "nieuwe versie"},
                                                         {QStringLiteral("Verantwoording.pdf"), "pdf"}});
    server.serve(ManifestPath, FKeys.sign(manifestBody(QStringLiteral("3.0.10"), QStringLiteral("linux"),
                                                      QStringLiteral("korvelind-3.0.10.tar.gz"), archive)));
    server.serve("/korvelind/update/korvelind-3.0.10.tar.gz", archive);
    WebUpdate update;
    update.setSettings(settings(server.base()));
    const WebUpdate::Result result = install(update);
    EXPECT_EQ(result.outcome, WebUpdate::Outcome::Unpacked) << result.message.toStdString();
    EXPECT_EQ(readText(QDir(update.settings().programFolder).filePath(QStringLiteral("korvelind"))),
              QStringLiteral("nieuwe versie"));
    EXPECT_TRUE(filesUnder(update.settings().downloadFolder).isEmpty());
    // The manifest and the download are asked for under the update client's agent name.
    ASSERT_EQ(server.agents().size(), 2);
    for (const QByteArray &agent : server.agents())
        EXPECT_TRUE(agent.startsWith("Korvelind-update/")) << agent.constData();
    const QString log = readText(update.logPath());
    for (const char *step : {"Update gestart", "Updatebestand ontvangen en ondertekend", "Download gecontroleerd", "Uitgepakt in"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(step))) << step << "\n" << log.toStdString();
}

// An installed version the program cannot read is no reason to install: the
// update stops, and the log says why, as the check does.
TEST_F(UpdateTest, AnUnreadableInstalledVersionStopsTheUpdateWithTheReasonLogged)
{
    LoopbackServer server;
    const QByteArray archive = makeArchive(tempPath(), {{QStringLiteral("korvelind"), "nieuwe versie"}});
    server.serve(ManifestPath, FKeys.sign(manifestBody(QStringLiteral("3.0.10"), QStringLiteral("linux"),
                                                      QStringLiteral("korvelind-3.0.10.tar.gz"), archive)));
    server.serve("/korvelind/update/korvelind-3.0.10.tar.gz", archive);
    WebUpdate update;
    WebUpdate::Settings s = settings(server.base());
    s.installedVersion = QStringLiteral("3.0.x");
    update.setSettings(s);
    const WebUpdate::Result result = install(update);
    EXPECT_EQ(result.outcome, WebUpdate::Outcome::Failed) << result.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(s.programFolder).filePath(QStringLiteral("korvelind"))));
    const QString log = readText(update.logPath());
    EXPECT_TRUE(log.contains(QStringLiteral("Geen nieuwere versie: Het versienummer '3.0.x' is ongeldig.")))
        << log.toStdString();
}

TEST_F(UpdateTest, MismatchingDownloadsAreDiscardedAndLogged)
{
    LoopbackServer server;
    const QByteArray good = makeArchive(tempPath(), {{QStringLiteral("korvelind"), "nieuwe versie"}});
    QByteArray flipped = good;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    struct Case
    {
        const char *what;
        QByteArray served;
        const char *logged;
    } cases[] = {
        {"tampered", flipped, "SHA-256"},
        {"too long", good + QByteArray(4096, 'x'), "meer dan de aangekondigde"},
        {"too short", good.left(good.size() - 10), "in plaats van de aangekondigde"},
    };
    for (const Case &c : cases) {
        server.serve(ManifestPath, FKeys.sign(manifestBody(QStringLiteral("3.0.10"), QStringLiteral("linux"),
                                                          QStringLiteral("pakket.tar.gz"), good)));
        server.serve("/korvelind/update/pakket.tar.gz", c.served);
        WebUpdate update;
        update.setSettings(settings(server.base()));
        const WebUpdate::Result result = install(update);
        EXPECT_EQ(result.outcome, WebUpdate::Outcome::Failed) << c.what;
        EXPECT_TRUE(result.message.contains(QString::fromLatin1(c.logged))) << c.what << ": " << result.message.toStdString();
        EXPECT_TRUE(filesUnder(update.settings().downloadFolder).isEmpty()) << c.what;
        EXPECT_TRUE(filesUnder(update.settings().programFolder).isEmpty()) << c.what;
        EXPECT_TRUE(readText(update.logPath()).contains(QStringLiteral("Download verworpen en verwijderd"))) << c.what;
    }

    // A manifest whose file name climbs out is refused before anything is fetched.
    const QString marker = QStringLiteral("ontsnapt.tar.gz");
    server.serve(ManifestPath, FKeys.sign(manifestBody(QStringLiteral("3.0.10"), QStringLiteral("linux"),
                                                      QStringLiteral("../../") + marker, good,
                                                      QStringLiteral("pakket.tar.gz"))));
    WebUpdate update;
    update.setSettings(settings(server.base()));
    const int requestsBefore = int(server.requests().size());
    const WebUpdate::Result result = install(update);
    EXPECT_EQ(result.outcome, WebUpdate::Outcome::Failed);
    EXPECT_TRUE(result.message.contains(QStringLiteral("niet toegestaan"))) << result.message.toStdString();
    EXPECT_EQ(server.requests().size(), requestsBefore + 1) << "only the manifest was fetched";
    EXPECT_FALSE(filesUnder(tempPath()).join(QLatin1Char('\n')).contains(marker));
    EXPECT_TRUE(readText(update.logPath()).contains(QStringLiteral("niet toegestaan")));
}

TEST_F(UpdateTest, InstallerOrKeptPackageWhereUnpackingIsNoOption)
{
    LoopbackServer server;
    const QByteArray installer("MZ installatieprogramma");
    server.serve(ManifestPath, FKeys.sign(manifestBody(QStringLiteral("3.0.10"), QStringLiteral("windows"),
                                                      QStringLiteral("Korvelind-3.0.10-setup.exe"), installer)));
    server.serve("/korvelind/update/Korvelind-3.0.10-setup.exe", installer);
    WebUpdate update;
    update.setSettings(settings(server.base(), QStringLiteral("windows")));
    QString started;
    update.startInstaller = [&started](const QString &package) {
        started = package;
        return true;
    };
    WebUpdate::Result result = install(update);
    EXPECT_EQ(result.outcome, WebUpdate::Outcome::InstallerStarted) << result.message.toStdString();
    EXPECT_EQ(QFileInfo(started).fileName(), QStringLiteral("Korvelind-3.0.10-setup.exe"));
    EXPECT_EQ(readBytes(started), installer) << "only a verified package is handed on";

    // An archive, but the program folder cannot be written: the user learns where the package lies.
    const QByteArray archive = makeArchive(tempPath(), {{QStringLiteral("korvelind"), "nieuw"}});
    server.serve(ManifestPath, FKeys.sign(manifestBody(QStringLiteral("3.0.10"), QStringLiteral("linux"),
                                                      QStringLiteral("pakket.tar.gz"), archive)));
    server.serve("/korvelind/update/pakket.tar.gz", archive);
    WebUpdate kept;
    WebUpdate::Settings s = settings(server.base());
    s.programFolder = tempPath(QStringLiteral("bestaat-niet"));
    kept.setSettings(s);
    result = install(kept);
    EXPECT_EQ(result.outcome, WebUpdate::Outcome::PackageKept) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(result.packagePath)));
    EXPECT_EQ(readBytes(result.packagePath), archive);
}

TEST_F(UpdateTest, InstalledProgramOnlyAnnouncesTheNewerVersion)
{
    // A program installed by the package manager learns of a newer version,
    // also when the server has no package for this platform, and downloads
    // and replaces nothing.
    LoopbackServer server;
    const QByteArray archive = makeArchive(tempPath(), {{QStringLiteral("korvelind"), "nieuwe versie"}});
    for (const QString &platform : {QStringLiteral("linux"), QStringLiteral("windows")}) {
        SCOPED_TRACE(platform.toStdString());
        server.serve(ManifestPath, FKeys.sign(manifestBody(QStringLiteral("3.0.10"), platform,
                                                          QStringLiteral("korvelind-3.0.10.tar.gz"), archive)));
        server.serve("/korvelind/update/korvelind-3.0.10.tar.gz", archive);
        WebUpdate update;
        WebUpdate::Settings s = settings(server.base());
        s.installed = true;
        update.setSettings(s);
        EXPECT_TRUE(check(update));
        const qsizetype before = server.requests().size();
        const WebUpdate::Result result = install(update);
        EXPECT_EQ(result.outcome, WebUpdate::Outcome::Announced) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QStringLiteral("Versie 3.0.10"))) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QStringLiteral("pakketbeheer"))) << result.message.toStdString();
        EXPECT_EQ(server.requests().mid(before), QList<QByteArray>{ManifestPath}) << "nothing but the manifest is fetched";
        EXPECT_TRUE(filesUnder(s.programFolder).isEmpty());
        EXPECT_TRUE(filesUnder(s.downloadFolder).isEmpty());
    }
}

TEST_F(UpdateTest, InstallButtonReportsTheOutcome)
{
    // The whole path through the main window: check, button, install, message.
    LoopbackServer server;
    const QString program = tempPath(QStringLiteral("programma"));
    QDir().mkpath(program);
    for (const char *file : {"VereistenKorvelind3.sqlite", "MijnDoeltypen.sqlite"})
        ASSERT_TRUE(QFile::copy(binDir() + QLatin1String(file), QDir(program).filePath(QLatin1String(file))));
    const QByteArray archive = makeArchive(tempPath(), {{QStringLiteral("LEESMIJ.txt"), "versie 99"}});
    server.serve(ManifestPath, FKeys.sign(manifestBody(QStringLiteral("99.0"), CurrentPlatform(),
                                                      QStringLiteral("pakket.tar.gz"), archive)));
    server.serve("/korvelind/update/pakket.tar.gz", archive);
    QSettings store(QStringLiteral("Dunsmar"), QStringLiteral("Korvelind 3"));
    store.setValue(QStringLiteral("Update/Server"), server.base());
    store.setValue(QStringLiteral("Update/PublicKey"), FKeys.publicText());
    store.sync();

    MainOptions options;
    options.showSplash = false;
    options.applicationPath = program;
    TformMain window(options);
    auto *panel = window.findChild<QWidget *>(QStringLiteral("panelUpdate"));
    TRY_TRUE(!panel->isHidden());
    auto *button = window.findChild<QAbstractButton *>(QStringLiteral("btnUpdate"));
    ASSERT_NE(button, nullptr);
    MessageBox::clearRecord();
    button->click();
    TRY_TRUE_FOR(!MessageBox::shownTexts().isEmpty(), 10000);
    EXPECT_TRUE(MessageBox::lastText().contains(QStringLiteral("Versie 99.0 is geïnstalleerd"))) << MessageBox::lastText().toStdString();
    EXPECT_EQ(readText(QDir(program).filePath(QStringLiteral("LEESMIJ.txt"))), QStringLiteral("versie 99"));
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(UpdateTest, CredentialsInTheServerSettingNeverReachTheLog)
{
    // A server that answers with an error, or not at all: the network's own
    // messages name the address, but never with its user name and password.
    LoopbackServer server; // serves nothing: every path is 404
    LoopbackServer silent;
    silent.setSilent(true);
    for (LoopbackServer *s : {&server, &silent}) {
        WebUpdate update;
        update.setSettings(settings(s->base().replace(QStringLiteral("http://"), QStringLiteral("http://jan:geheim@"))));
        EXPECT_FALSE(check(update));
        const WebUpdate::Result result = install(update);
        EXPECT_EQ(result.outcome, WebUpdate::Outcome::Failed);
        EXPECT_FALSE(result.message.contains(QStringLiteral("geheim"))) << result.message.toStdString();
    }
    // A download address with a token in its query that the server refuses.
    const QByteArray pkg("pakket");
    server.serve(ManifestPath, FKeys.sign(manifestBody(QStringLiteral("3.0.10"), QStringLiteral("linux"),
                                                      QStringLiteral("p.tar.gz"), pkg,
                                                      QStringLiteral("http://127.0.0.1:%1/p.tar.gz?token=geheim")
                                                          .arg(server.base().section(QLatin1Char(':'), -1)))));
    WebUpdate update;
    update.setSettings(settings(server.base()));
    const WebUpdate::Result result = install(update);
    EXPECT_EQ(result.outcome, WebUpdate::Outcome::Failed);
    EXPECT_TRUE(result.message.contains(QStringLiteral("download is mislukt"))) << result.message.toStdString();
    EXPECT_FALSE(result.message.contains(QStringLiteral("geheim"))) << result.message.toStdString();

    const QString log = readText(tempPath(QStringLiteral("data/WUPDATE.LOG")));
    EXPECT_TRUE(log.contains(QStringLiteral("Geen nieuwere versie"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Download verworpen"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("geheim"))) << log.toStdString();
}
