#pragma once
// The header page of an Access (Jet) database file, read by our own code
// before the file is handed to libmdb: libmdb trusts what it reads, so a file
// that is not a Jet database, or is cut short, is turned away here with a
// message instead of reaching it.
//
// The header also holds the database password. Part of the page is
// scrambled with RC4 under a key that every Jet file shares; in Jet 4 the
// password's bytes are further masked with the file's creation date. libmdb
// does not check the password, so this unit decodes it and compares it with
// the one given, in constant time. The decoded password never leaves this
// unit and is wiped after use.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace JetHeader {

enum class Version { Jet3, Jet4 };

struct Info
{
    Version version = Version::Jet4;
    int pageSize = 4096;            // 2048 for Jet 3, 4096 for Jet 4
    std::uint16_t codePage = 0;     // the code page of Jet 3 text (e.g. 1252)
    bool hasPassword = false;       // a database password is set
};

// Bytes of the header that are needed: the first page of the smaller size.
inline constexpr int HeaderSize = 2048;

// Reads the header of a file of fileSize bytes whose first bytes are page
// (at least HeaderSize of them when the file has that many). Returns an empty
// text and fills info when the file looks like a Jet 3 or Jet 4 database
// that libmdb may read: the signature, a known version, a length that is a
// whole number of pages (at least the header and the system catalogue).
// Otherwise the Dutch reason, without the file's name.
QString Check(const QByteArray &page, qint64 fileSize, Info &info);

// The first bytes of page 2, where the system catalogue's table definition
// must begin; an empty text when it does, else the Dutch reason.
QString CheckCatalogPage(const QByteArray &catalogPageStart);

// Whether password is the database password stored in the header (an empty
// password matches a file without one). The header must have passed Check.
// The comparison takes the same time wherever the texts differ.
bool PasswordMatches(const QByteArray &page, const QString &password);

} // namespace JetHeader
