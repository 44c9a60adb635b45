#include "JetHeader.h"

#include <sodium.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace JetHeader {

namespace {

constexpr int VersionOffset = 0x14;
constexpr int ScrambledOffset = 0x18;
constexpr int CodePageOffset = 0x3c;
constexpr int PasswordOffset = 0x42;
constexpr int Jet3PasswordSize = 20;
constexpr int Jet4PasswordSize = 40;
constexpr int CreationDateOffset = 0x72;
// The system catalogue's table definition is page 2.
constexpr int CatalogPage = 2;
constexpr unsigned char TableDefinitionPage = 0x02;

const unsigned char Signature[] = {0x00, 0x01, 0x00, 0x00, 'S', 't', 'a', 'n', 'd', 'a', 'r',
                                   'd',  ' ',  'J',  'e',  't', ' ', 'D', 'B', 0x00};

// Unscrambles the part of the header that Jet scrambles with RC4 under its
// fixed key. Returns the whole header page with that part in the clear.
std::array<unsigned char, 256> Unscrambled(const QByteArray &page, Version version)
{
    std::array<unsigned char, 256> header{};
    std::memcpy(header.data(), page.constData(), header.size());
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xff;
        std::swap(s[i], s[j]);
    }
    const int length = version == Version::Jet3 ? 126 : 128;
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        header[ScrambledOffset + n] ^= s[(s[i] + s[j]) & 0xff];
    }
    sodium_memzero(s, sizeof s);
    return header;
}

// The stored password bytes, unmasked: Jet 3 holds them as they are, Jet 4
// (UTF-16) masks them with the whole days of the creation date.
void StoredPassword(const std::array<unsigned char, 256> &header, Version version, unsigned char *out, int size)
{
    std::memcpy(out, header.data() + PasswordOffset, size);
    if (version == Version::Jet3)
        return;
    double created = 0;
    std::memcpy(&created, header.data() + CreationDateOffset, sizeof created);
    std::int32_t days = 0;
    if (std::isfinite(created) && created > std::numeric_limits<std::int32_t>::min()
        && created < std::numeric_limits<std::int32_t>::max())
        days = static_cast<std::int32_t>(created);
    const auto bits = static_cast<std::uint32_t>(days);
    const unsigned char mask[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                   static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    for (int i = 0; i < size; ++i)
        out[i] ^= mask[i % 4];
}

} // namespace

QString Check(const QByteArray &page, qint64 fileSize, Info &info)
{
    if (fileSize == 0)
        return QStringLiteral("het bestand is leeg.");
    if (page.size() < 256 || std::memcmp(page.constData(), Signature, sizeof Signature) != 0) {
        if (page.size() >= 20 && std::memcmp(page.constData() + 4, "Standard ACE DB", 15) == 0)
            return QStringLiteral("het is een Access-bestand van een nieuwere soort (ACCDB); alleen "
                                  ".mdb-bestanden van Access 97 tot en met 2003 worden gelezen.");
        return QStringLiteral("het is geen Access-database (.mdb).");
    }
    const auto version = static_cast<unsigned char>(page[VersionOffset]);
    if (version == 0)
        info.version = Version::Jet3;
    else if (version == 1)
        info.version = Version::Jet4;
    else
        return QStringLiteral("het is een Access-database van een onbekende versie (%1).").arg(version);
    info.pageSize = info.version == Version::Jet3 ? 2048 : 4096;
    if (fileSize % info.pageSize != 0 || fileSize < qint64(CatalogPage + 1) * info.pageSize)
        return QStringLiteral("het bestand is onvolledig of beschadigd (de lengte is geen geheel aantal "
                              "pagina's).");

    const auto header = Unscrambled(page, info.version);
    info.codePage = static_cast<std::uint16_t>(header[CodePageOffset] | (header[CodePageOffset + 1] << 8));
    unsigned char stored[Jet4PasswordSize];
    const int size = info.version == Version::Jet3 ? Jet3PasswordSize : Jet4PasswordSize;
    StoredPassword(header, info.version, stored, size);
    info.hasPassword = !sodium_is_zero(stored, size);
    sodium_memzero(stored, sizeof stored);
    return {};
}

QString CheckCatalogPage(const QByteArray &catalogPageStart)
{
    if (catalogPageStart.isEmpty() || static_cast<unsigned char>(catalogPageStart[0]) != TableDefinitionPage)
        return QStringLiteral("het bestand is beschadigd (de lijst van tabellen ontbreekt).");
    return {};
}

bool PasswordMatches(const QByteArray &page, const QString &password)
{
    if (page.size() < 256)
        return false;
    const Version version = static_cast<unsigned char>(page[VersionOffset]) == 0 ? Version::Jet3 : Version::Jet4;
    const int size = version == Version::Jet3 ? Jet3PasswordSize : Jet4PasswordSize;
    auto header = Unscrambled(page, version);

    unsigned char stored[Jet4PasswordSize] = {};
    StoredPassword(header, version, stored, size);
    sodium_memzero(header.data(), header.size());

    // The given password in the stored form: Jet 3 one byte per character,
    // Jet 4 UTF-16LE, padded with zeros. One that does not fit never matches,
    // but is still compared over the full size.
    unsigned char given[Jet4PasswordSize] = {};
    bool fits = true;
    if (version == Version::Jet3) {
        QByteArray bytes = password.toLatin1();
        fits = bytes.size() <= size && QString::fromLatin1(bytes) == password;
        std::memcpy(given, bytes.constData(), std::min<qsizetype>(bytes.size(), size));
        sodium_memzero(bytes.data(), bytes.size());
    } else {
        fits = password.size() * 2 <= size;
        for (qsizetype i = 0; i < password.size() && 2 * i + 1 < size; ++i) {
            const char16_t c = password[i].unicode();
            given[2 * i] = static_cast<unsigned char>(c);
            given[2 * i + 1] = static_cast<unsigned char>(c >> 8);
        }
    }
    const bool equal = sodium_memcmp(stored, given, size) == 0;
    sodium_memzero(stored, sizeof stored);
    sodium_memzero(given, sizeof given);
    return equal && fits;
}

} // namespace JetHeader
