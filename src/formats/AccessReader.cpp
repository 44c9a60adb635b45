/*
 * Reads the user tables of a Jet 3 or Jet 4 database through libmdb and hands them on as Qt
 * values. OpenAccessFile checks the header, the catalogue page and the password before libmdb
 * opens the file; the AccessFile constructor then fills parallel lists of table names and
 * catalogue entries. Later reads look a table up by name, load a new definition for it and, for
 * rows, check its page map before the first fetch. Row bytes are decoded from the page buffer of
 * the one shared libmdb handle, so a value must be taken while its page is still loaded. Failures
 * are thrown as exceptions with a Dutch message.
 */
#include "AccessReader.h"

#include "common/Errors.h"
#include "formats/JetHeader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <mdbtools.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>
#include <cstring>
#include <iconv.h>

namespace {

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Returns the exception and leaves the throwing to the caller. The reason ends the message, so it
// must bring its own full stop.
EFileError Damaged(const QString &path, const QString &reason)
{
    return EFileError(QStringLiteral("Het Access-bestand %1 kan niet worden gelezen: %2").arg(Shown(path), reason));
}

// A code outside the list becomes Unknown; such a column still appears in columns(), while Value
// gives null for its fields.
JetType TypeOf(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL: return JetType::Boolean;
    case MDB_BYTE: return JetType::Byte;
    case MDB_INT: return JetType::Integer;
    case MDB_LONGINT: return JetType::Long;
    case MDB_MONEY: return JetType::Currency;
    case MDB_FLOAT: return JetType::Single;
    case MDB_DOUBLE: return JetType::Double;
    case MDB_DATETIME: return JetType::DateTime;
    case MDB_BINARY: return JetType::Binary;
    case MDB_TEXT: return JetType::Text;
    case MDB_OLE: return JetType::Ole;
    case MDB_MEMO: return JetType::Memo;
    case MDB_REPID: return JetType::ReplicationId;
    case MDB_NUMERIC: return JetType::Decimal;
    default: return JetType::Unknown;
    }
}

// The size a fixed-size value of the type takes in a row, or 0 for the
// variable-size types.
int FixedSize(int mdbType)
{
    // The 0 makes Value skip its exact size check. Booleans fall there too: Value answers them
    // before it looks at any size.
    switch (mdbType) {
    case MDB_BYTE: return 1;
    case MDB_INT: return 2;
    case MDB_LONGINT: return 4;
    case MDB_FLOAT: return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME: return 8;
    case MDB_REPID: return 16;
    case MDB_NUMERIC: return 17;
    default: return 0;
    }
}

// Copies the bytes because p can point at any offset in a page, where a direct cast could be
// misaligned. The caller must make sure that sizeof(T) bytes are there; Value does so by comparing
// the field size with FixedSize.
template<typename T>
T Little(const unsigned char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value); // Jet stores little-endian, as does every platform we build for
    return value;
}

// Currency: a 64-bit count of ten-thousandths, as exact decimal text.
QString CurrencyText(std::int64_t units)
{
    const bool negative = units < 0;
    // Negate in unsigned arithmetic, so that the smallest value works too.
    const std::uint64_t magnitude = negative ? ~static_cast<std::uint64_t>(units) + 1 : static_cast<std::uint64_t>(units);
    // The remainder is padded to four digits, or the decimals would shift: 12345 units give
    // "1.2345", and -5 units give "-0.0005".
    QString text = QString::number(magnitude / 10000) + QLatin1Char('.')
                   + QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

// Decimal: a sign byte (non-zero: negative) and a 96-bit magnitude in four
// 32-bit words, the most significant first, each little-endian; scale
// decimal places. Exact decimal text, or empty when the scale is impossible.
QString DecimalText(const unsigned char *p, int scale)
{
    // An impossible scale gives empty text, which Value turns into a damaged row; a valid number
    // has at least one digit.
    if (scale < 0 || scale > 28)
        return {};
    std::uint32_t words[4];
    for (int g = 0; g < 4; ++g)
        words[g] = Little<std::uint32_t>(p + 1 + 4 * g);
    // Repeated division by ten of the 128-bit number.
    QString digits;
    const auto zero = [&] { return (words[0] | words[1] | words[2] | words[3]) == 0; };
    while (!zero()) {
        // One pass is a long division from the most significant word down. The remainder stays
        // below 10, so each quotient fits in 32 bits again. The last remainder is the next digit
        // from the right: 1234 yields 4, 3, 2 and 1, each put in front.
        std::uint64_t remainder = 0;
        for (auto &word : words) {
            const std::uint64_t current = (remainder << 32) | word;
            word = static_cast<std::uint32_t>(current / 10);
            remainder = current % 10;
        }
        digits.prepend(QLatin1Char(char('0' + remainder)));
    }
    // Pads until one digit is left before the point: "5" with scale 3 becomes "0005" and then
    // "0.005". Zero leaves the loop without digits and becomes "0" here, or "0.00" with scale 2.
    if (digits.size() <= scale)
        digits = QString(scale + 1 - digits.size(), QLatin1Char('0')) + digits;
    if (scale > 0)
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    // A zero with its sign byte set is written without a minus, so "-0.00" does not occur.
    const bool negative = p[0] != 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? QLatin1Char('-') + digits : digits;
}

// Date/Time: days since 30 December 1899, the fraction the time of day
// (before 1899 the fraction still counts forward from midnight). Access keeps
// whole seconds.
QString DateTimeText(double value)
{
    // Must come before the casts below, as converting NaN or a number out of range to an integer
    // is undefined. The empty text makes Value report a damaged row.
    if (!std::isfinite(value) || std::fabs(value) > 3e6)
        return {};
    const double day = std::trunc(value);
    // The time is the distance from the whole day, whatever the sign: -1.25 has day -1 and 0.25 ×
    // 86400 = 21600 seconds, giving 1899-12-29T06:00:00.
    qint64 seconds = std::llround(std::fabs(value - day) * 86400.0);
    qint64 days = static_cast<qint64>(day);
    // Rounding can reach a full day, and QTime wraps at midnight without moving the date. For
    // 1.999999 the fraction gives 86399.91 seconds, rounded to 86400, so the result is day 2 at
    // 00:00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += value < 0 ? -1 : 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + time.toString(QStringLiteral("HH:mm:ss"));
}

// Takes ownership of a string allocated by glib: it is copied and then released with g_free, so
// the caller must not use the pointer again. Null gives a null QString, which the memo case in
// Value tests for.
QString TakeGString(char *text)
{
    if (!text)
        return {};
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// Jet 3 text is in the code page of the file; libmdb converts from the one
// named in MDB_JET3_CHARSET when it opens the file.
class Jet3Charset
{
public:
    // Code page 1252 becomes "CP1252". The variable is changed only if iconv knows that name; with
    // code page 0 or an unknown one the environment stays as it was, and so does the destructor's
    // work.
    explicit Jet3Charset(std::uint16_t codePage)
    {
        if (codePage == 0)
            return;
        const QByteArray name = "CP" + QByteArray::number(codePage);
        iconv_t probe = iconv_open("UTF-8", name.constData());
        if (probe == reinterpret_cast<iconv_t>(-1))
            return;
        iconv_close(probe);
        // Kept apart from the old value because qgetenv returns an empty array both for an unset
        // variable and for one set to nothing; the destructor has to tell these apart to restore
        // the right state.
        FHad = qEnvironmentVariableIsSet("MDB_JET3_CHARSET");
        FOld = qgetenv("MDB_JET3_CHARSET");
        qputenv("MDB_JET3_CHARSET", name);
        FSet = true;
    }
    ~Jet3Charset()
    {
        if (!FSet)
            return;
        if (FHad)
            qputenv("MDB_JET3_CHARSET", FOld);
        else
            qunsetenv("MDB_JET3_CHARSET");
    }

private:
    bool FSet = false;
    bool FHad = false;
    QByteArray FOld;
};

// Owns one table definition with its columns loaded. get() is null when either could not be read,
// so callers test it before use. The catalogue entry passed in must outlive the handle.
class MdbTableHandle
{
public:
    explicit MdbTableHandle(MdbCatalogEntry *entry) : FTable(mdb_read_table(entry))
    {
        if (FTable && !mdb_read_columns(FTable)) {
            // The pointer is cleared after the release, or the destructor would free the
            // definition a second time.
            mdb_free_tabledef(FTable);
            FTable = nullptr;
        }
    }
    ~MdbTableHandle()
    {
        if (FTable)
            mdb_free_tabledef(FTable);
    }
    // A copy would hold the same pointer and free it twice.
    MdbTableHandle(const MdbTableHandle &) = delete;
    MdbTableHandle &operator=(const MdbTableHandle &) = delete;
    MdbTableDef *get() const { return FTable; }

private:
    MdbTableDef *FTable;
};

// Keeps one libmdb handle open for its whole life. The catalogue entries point back to that
// handle, and the const read methods still change its page buffer, so const here does not mean
// that reads can overlap.
class AccessFile final : public AccessTableSource
{
public:
    AccessFile(const QString &path, const JetHeader::Info &info) : FPath(path), FInfo(info)
    {
        const QByteArray native = QFile::encodeName(path);
        {
            // The inner block ends the charset's life right after the open, so the process-wide
            // variable is changed for that call alone. Jet 4 passes 0 and leaves it untouched.
            Jet3Charset charset(info.version == JetHeader::Version::Jet3 ? info.codePage : 0);
            FMdb = mdb_open(native.constData(), MDB_NOFLAGS);
        }
        if (!FMdb)
            throw Damaged(path, QStringLiteral("het bestand kan niet als Access-database worden geopend."));
        // A memo holds up to 65535 characters through Access's own forms, and
        // up to 1 GB through code; libmdb cuts a text at the bind size.
        mdb_set_bind_size(FMdb, 1 << 20);
        mdb_set_date_fmt(FMdb, "%Y-%m-%dT%H:%M:%S");
        mdb_set_shortdate_fmt(FMdb, "%Y-%m-%dT%H:%M:%S");
        // The destructor does not run for an object whose constructor throws, so the handle has to
        // be closed here before the error goes on.
        try {
            ReadCatalog();
        } catch (...) {
            mdb_close(FMdb);
            throw;
        }
    }
    ~AccessFile() override { mdb_close(FMdb); }

    QString fileName() const override { return FPath; }
    QString versionText() const override
    {
        return FInfo.version == JetHeader::Version::Jet3 ? QStringLiteral("Jet 3") : QStringLiteral("Jet 4");
    }
    QStringList tables() const override { return FNames; }

    // The order is that of the table definition, and readRows places its values by the same index,
    // so position i in a row belongs to column i here.
    QList<JetColumn> columns(const QString &table) const override
    {
        MdbTableHandle def(Entry(table));
        if (!def.get())
            throw Damaged(FPath, QStringLiteral("de tabel %1 is beschadigd.").arg(table));
        QList<JetColumn> result;
        for (unsigned int i = 0; i < def.get()->num_cols; ++i) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(def.get()->columns, i));
            result.append({QString::fromUtf8(col->name), TypeOf(col->col_type)});
        }
        return result;
    }

    // Rows are delivered as they are read. An error on a later row therefore comes after earlier
    // ones have reached the callback, and the caller must be ready to drop a partial result. The
    // callback must not read from this same object, since the next fetch continues from the shared
    // page buffer.
    void readRows(const QString &table, const std::function<void(const QVariantList &)> &row) const override
    {
        MdbTableHandle def(Entry(table));
        MdbTableDef *tableDef = def.get();
        if (!tableDef)
            throw Damaged(FPath, QStringLiteral("de tabel %1 is beschadigd.").arg(table));
        const unsigned int count = tableDef->num_cols;
        // The upper bound protects the fixed array of fields below, which mdb_crack_row fills with
        // one entry per column.
        if (count == 0 || count > MDB_MAX_COLS)
            throw Damaged(FPath, QStringLiteral("de tabel %1 is beschadigd.").arg(table));
        // Built once with the table name and passed on to Value, so that a bad field raises the
        // same message as a bad row.
        const auto damaged = [&] {
            return Damaged(FPath, QStringLiteral("een rij van de tabel %1 is beschadigd.").arg(table));
        };
        const int pageSize = static_cast<int>(FMdb->fmt->pg_size);
        // libmdb passes over a page it cannot read as if the table ended
        // there: a table whose pages lie past the end of a cut-off file
        // would come back short without a word.
        if (!PagesInFile(tableDef))
            throw Damaged(FPath, QStringLiteral("het bestand is onvolledig (de tabel %1 loopt door voorbij het einde "
                                                "van het bestand).")
                                     .arg(table));
        MdbField fields[MDB_MAX_COLS];
        QVariantList values;
        mdb_rewind_table(tableDef);
        // A damaged page map could lead round in circles; no table has more
        // rows than the file has bytes.
        const qint64 limit = QFileInfo(FPath).size();
        qint64 rows = 0;
        while (mdb_fetch_row(tableDef)) {
            if (++rows > limit)
                throw damaged();
            int start = 0;
            size_t size = 0;
            // The fetch has already moved cur_row to the next row, so the row just read is one
            // lower; a 0 here would ask for row -1.
            if (tableDef->cur_row == 0 || mdb_find_row(FMdb, static_cast<int>(tableDef->cur_row) - 1, &start, &size) != 0)
                throw damaged();
            // The size is compared first, which keeps the cast and the sum in range. A row may end
            // exactly at the page end: on a 4096-byte page, start 4000 with size 96 passes and
            // size 97 does not.
            if (start < 0 || size > size_t(pageSize) || start + int(size) > pageSize)
                throw damaged();
            const int n = mdb_crack_row(tableDef, start, size, fields);
            if (n != static_cast<int>(count))
                throw damaged();
            values.clear();
            for (unsigned int i = 0; i < count; ++i)
                values.append(QVariant());
            // Fixed-size values first: the memo and OLE readers visit other
            // pages.
            for (int pass = 0; pass < 2; ++pass) {
                for (int i = 0; i < n; ++i) {
                    const MdbField &f = fields[i];
                    // The number is used as an index into both the columns and the values, so it
                    // is checked before either.
                    if (f.colnum < 0 || f.colnum >= static_cast<int>(count))
                        throw damaged();
                    auto *col = static_cast<MdbColumn *>(g_ptr_array_index(tableDef->columns, f.colnum));
                    const bool blob = col->col_type == MDB_MEMO || col->col_type == MDB_OLE;
                    // Pass 0 skips the memo and OLE columns, pass 1 everything else, so each field
                    // is converted once.
                    if (blob != (pass == 1))
                        continue;
                    values[f.colnum] = Value(col, f, pageSize, damaged);
                }
            }
            // The list is cleared and filled again for the next row, so a callback that wants to
            // keep it must copy it.
            row(values);
        }
    }

private:
    // The user tables from the system catalogue MSysObjects, whose table
    // definition is page 2. libmdb's own catalogue reader also decodes every
    // object's properties, and on a damaged property block it can go on
    // without end; the reader needs only the names, types and pages.
    void ReadCatalog()
    {
        // A hand-made entry for the catalogue table, which has no entry yet. It is declared before
        // the handle that refers to it and so outlives it.
        MdbCatalogEntry system{};
        system.mdb = FMdb;
        std::strcpy(system.object_name, "MSysObjects");
        system.object_type = MDB_TABLE;
        system.table_pg = 2;
        MdbTableHandle def(&system);
        MdbTableDef *t = def.get();
        if (!t)
            throw Damaged(FPath, QStringLiteral("de lijst van tabellen is beschadigd."));
        if (!PagesInFile(t))
            throw Damaged(FPath, QStringLiteral("het bestand is onvolledig (de lijst van tabellen loopt door voorbij "
                                                "het einde van het bestand)."));
        // libmdb writes bound values as text of up to the bind size, so each buffer needs that
        // much room, 1 MB here. The buffers must stay in place until the last fetch.
        const std::size_t size = FMdb->bind_size;
        std::vector<char> id(size), name(size), type(size), flags(size);
        int nameLength = 0;
        if (mdb_bind_column_by_name(t, const_cast<gchar *>("Id"), id.data(), nullptr) == -1
            || mdb_bind_column_by_name(t, const_cast<gchar *>("Name"), name.data(), &nameLength) == -1
            || mdb_bind_column_by_name(t, const_cast<gchar *>("Type"), type.data(), nullptr) == -1
            || mdb_bind_column_by_name(t, const_cast<gchar *>("Flags"), flags.data(), nullptr) == -1)
            throw Damaged(FPath, QStringLiteral("de lijst van tabellen is beschadigd."));
        mdb_rewind_table(t);
        const qint64 limit = QFileInfo(FPath).size();
        qint64 rows = 0;
        while (mdb_fetch_row(t)) {
            if (++rows > limit)
                throw Damaged(FPath, QStringLiteral("de lijst van tabellen is beschadigd."));
            const int objectType = std::atoi(type.data()) & 0x7f;
            // The page of the table definition is in the low 24 bits of Id. An Id of 67109000 is
            // 0x04000088, which gives page 136.
            const long long page = std::atoll(id.data()) & 0x00ffffff;
            // A flag value with its top bit set can arrive as a negative number. strtoull negates
            // it in unsigned arithmetic, so "-2147483648" still has bit 0x80000000 set and the
            // table is passed over.
            const unsigned long long flagBits = std::strtoull(flags.data(), nullptr, 10);
            // Tables only, without the system and hidden ones (flag bits
            // 0x80000000 and 0x2).
            if (objectType != MDB_TABLE || (flagBits & 0x80000002ull) != 0)
                continue;
            // Takes the reported length, but no more than the text up to its terminator, and
            // treats a negative length as 0.
            const QString objectName = QString::fromUtf8(name.data(), std::clamp(nameLength, 0, int(std::strlen(name.data()))));
            if (objectName.isEmpty() || objectName.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
                continue;
            // A user table must lie after the catalogue's page 2 and before the end: a file of
            // 40960 bytes with pages of 4096 has 10 pages, so 3 to 9 are accepted.
            if (page <= 2 || page >= limit / FInfo.pageSize)
                throw Damaged(FPath, QStringLiteral("het bestand is onvolledig of beschadigd (de tabel %1 ligt buiten "
                                                    "het bestand).")
                                         .arg(objectName));
            auto entry = std::make_unique<MdbCatalogEntry>();
            *entry = MdbCatalogEntry{};
            entry->mdb = FMdb;
            // The name is cut to the room in the entry, and the zeroed entry supplies the
            // terminator. Lookups use the full name in FNames, so the cut does not affect them.
            const QByteArray utf8 = objectName.toUtf8().left(MDB_MAX_OBJ_NAME);
            std::memcpy(entry->object_name, utf8.constData(), utf8.size());
            entry->object_type = MDB_TABLE;
            entry->table_pg = static_cast<unsigned long>(page);
            entry->flags = static_cast<int>(flagBits);
            // The plain pointer is stored before ownership moves to FOwned; the move leaves the
            // entry at the same address. FEntries and FNames must grow together, as Entry uses one
            // index for both.
            FEntries.append(entry.get());
            FOwned.push_back(std::move(entry));
            FNames.append(objectName);
        }
    }

    // Whether every page in the table's usage map lies inside the file. The
    // map is a bitmap of pages, either inline (type 0: the first page, then
    // the bits) or on map pages of its own (type 1: their page numbers; each
    // covers the bits of (page size - 4) * 8 pages in turn).
    bool PagesInFile(const MdbTableDef *t) const
    {
        // The division drops an incomplete last page, so a page that is only partly present counts
        // as outside the file.
        const qint64 pages = QFileInfo(FPath).size() / FInfo.pageSize;
        const unsigned char *map = t->usage_map;
        const std::size_t size = t->map_sz;
        if (!map || size < 1)
            return true;
        // Gives the index of the highest set bit, counting from the lowest bit of the first byte,
        // or -1 when none is set. The bytes 0x01 0x04 give 1 × 8 + 2 = 10.
        const auto maxSetBit = [](const unsigned char *bits, std::size_t bytes) -> qint64 {
            for (std::size_t i = bytes; i-- > 0;)
                if (bits[i])
                    for (int b = 7; b >= 0; --b)
                        if (bits[i] & (1 << b))
                            return qint64(i) * 8 + b;
            return -1;
        };
        if (map[0] == 0) {
            if (size < 5)
                return false;
            // With first page 100 and highest bit 10 the last page is 110, so the file needs at
            // least 111 pages. An empty bitmap passes whatever the first page is.
            const qint64 first = Little<std::uint32_t>(map + 1);
            const qint64 last = maxSetBit(map + 5, size - 5);
            return last < 0 || first + last < pages;
        }
        if (map[0] != 1)
            return false;
        // The map pages are read through a separate file object, which leaves libmdb's page buffer
        // alone.
        QFile file(FPath);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // For pages of 4096 bytes this is 4092 × 8 = 32736, so bit 10 on the second map page
        // stands for page 32746.
        const qint64 perPage = qint64(FInfo.pageSize - 4) * 8;
        for (std::size_t i = 0; 1 + 4 * i + 4 <= size; ++i) {
            const qint64 mapPage = Little<std::uint32_t>(map + 1 + 4 * i);
            // An unused slot is skipped but still counts in i, because the position of a slot
            // fixes the range of pages it covers.
            if (mapPage == 0)
                continue;
            if (mapPage >= pages || !file.seek(mapPage * FInfo.pageSize))
                return false;
            const QByteArray bits = file.read(FInfo.pageSize);
            if (bits.size() != FInfo.pageSize)
                return false;
            // The first four bytes of a map page are not part of the bitmap, which matches the 4
            // taken off in perPage.
            const qint64 last = maxSetBit(reinterpret_cast<const unsigned char *>(bits.constData()) + 4, bits.size() - 4);
            if (last >= 0 && qint64(i) * perPage + last >= pages)
                return false;
        }
        return true;
    }

    // Ignores case and returns the first match. A name that is not found raises an error, so the
    // result needs no null test.
    MdbCatalogEntry *Entry(const QString &table) const
    {
        for (int i = 0; i < FNames.size(); ++i)
            if (FNames[i].compare(table, Qt::CaseInsensitive) == 0)
                return FEntries[i];
        throw EFileError(QStringLiteral("Het Access-bestand %1 heeft geen tabel %2.").arg(Shown(FPath), table));
    }

    // Converts one field from the page now in the buffer. Whole numbers become qlonglong and both
    // floating types double, while currency, decimals and dates become text, the first two so that
    // no digit is lost.
    template<typename Damage>
    QVariant Value(MdbColumn *col, const MdbField &field, int pageSize, const Damage &damaged) const
    {
        const int type = col->col_type;
        // Must come before the null test: a boolean's value is held in the row's null mask, so
        // false would otherwise come out as null.
        if (type == MDB_BOOL)
            return QVariant(!field.is_null);
        if (field.is_null)
            return QVariant();
        // Offsets count from the start of the page, not of the row, so the field's end is compared
        // with the page size.
        if (field.start < 0 || field.siz < 0 || field.start + field.siz > pageSize)
            throw damaged();
        const unsigned char *p = FMdb->pg_buf + field.start;
        const int fixed = FixedSize(type);
        // The decoders below read a fixed number of bytes without looking at the field size; this
        // test keeps a short field from being read beyond its end.
        if (fixed != 0 && field.siz != fixed)
            throw damaged();
        switch (type) {
        case MDB_BYTE: return QVariant(qlonglong(p[0]));
        case MDB_INT: return QVariant(qlonglong(Little<std::int16_t>(p)));
        case MDB_LONGINT: return QVariant(qlonglong(Little<std::int32_t>(p)));
        case MDB_FLOAT: return QVariant(double(Little<float>(p)));
        case MDB_DOUBLE: return QVariant(Little<double>(p));
        case MDB_MONEY: return QVariant(CurrencyText(Little<std::int64_t>(p)));
        case MDB_DATETIME: {
            const QString text = DateTimeText(Little<double>(p));
            if (text.isEmpty())
                throw damaged();
            return QVariant(text);
        }
        case MDB_REPID: return QVariant(TakeGString(mdb_uuid_to_string(FMdb->pg_buf, field.start)));
        case MDB_NUMERIC: {
            // libmdb reads the scale of a Jet 4 column into col_prec (and the
            // precision into col_scale).
            const QString text = DecimalText(p, col->col_prec);
            if (text.isEmpty())
                throw damaged();
            return QVariant(text);
        }
        case MDB_TEXT:
            if (field.siz == 0)
                return QVariant(QString(QLatin1String("")));
            return QVariant(TakeGString(mdb_col_to_string(FMdb, FMdb->pg_buf, field.start, MDB_TEXT, field.siz)));
        case MDB_MEMO: {
            // The field itself holds a descriptor of at least this many bytes, from which libmdb
            // finds the text; a shorter one cannot be followed.
            if (field.siz < MDB_MEMO_OVERHEAD)
                throw damaged();
            const QString text = TakeGString(mdb_col_to_string(FMdb, FMdb->pg_buf, field.start, MDB_MEMO, field.siz));
            return QVariant(text.isNull() ? QString(QLatin1String("")) : text);
        }
        case MDB_BINARY:
            // Makes its own copy of the bytes, as the page buffer is overwritten when another page
            // is read.
            return QVariant(QByteArray(reinterpret_cast<const char *>(p), field.siz));
        case MDB_OLE: {
            if (field.siz < MDB_MEMO_OVERHEAD)
                throw damaged();
            col->cur_value_start = field.start;
            col->cur_value_len = field.siz;
            size_t length = 0;
            void *data = mdb_ole_read_full(FMdb, col, &length);
            // The bytes are copied before libmdb's buffer is released. Null data gives an empty
            // array here and is not reported as damage.
            QByteArray bytes(static_cast<const char *>(data), data ? qsizetype(length) : 0);
            g_free(data);
            return QVariant(bytes);
        }
        default:
            return QVariant();
        }
    }

    QString FPath;
    JetHeader::Info FInfo;
    MdbHandle *FMdb = nullptr;
    // Plain pointers into FOwned, at the same index as the name in FNames.
    QList<MdbCatalogEntry *> FEntries;
    std::vector<std::unique_ptr<MdbCatalogEntry>> FOwned;
    QStringList FNames;
};

} // namespace

// Gives the Dutch caption of a type. Unknown leaves the switch, as would a value without a case,
// and both end at "onbekend".
QString JetTypeName(JetType type)
{
    switch (type) {
    case JetType::Boolean: return QStringLiteral("Ja/nee");
    case JetType::Byte: return QStringLiteral("Getal (byte)");
    case JetType::Integer: return QStringLiteral("Getal (integer)");
    case JetType::Long: return QStringLiteral("Getal (lange integer)");
    case JetType::Currency: return QStringLiteral("Valuta");
    case JetType::Single: return QStringLiteral("Getal (enkele precisie)");
    case JetType::Double: return QStringLiteral("Getal (dubbele precisie)");
    case JetType::DateTime: return QStringLiteral("Datum/tijd");
    case JetType::Binary: return QStringLiteral("Binair");
    case JetType::Text: return QStringLiteral("Tekst");
    case JetType::Ole: return QStringLiteral("OLE-object");
    case JetType::Memo: return QStringLiteral("Memo");
    case JetType::ReplicationId: return QStringLiteral("Replicatie-id");
    case JetType::Decimal: return QStringLiteral("Getal (decimaal)");
    case JetType::Unknown: break;
    }
    return QStringLiteral("onbekend");
}

// Each step relies on the one before: the page size is known only after the header check, and it
// gives the place of the catalogue page. Both checks return an empty text when all is well and a
// Dutch reason otherwise.
std::unique_ptr<AccessTableSource> OpenAccessFile(const QString &path, const QString &password)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw EFileError(QStringLiteral("Het Access-bestand %1 is niet gevonden.").arg(Shown(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Het Access-bestand %1 kan niet worden geopend: %2")
                             .arg(Shown(path), file.errorString()));
    const qint64 size = file.size();
    QByteArray header = file.read(JetHeader::HeaderSize);
    JetHeader::Info info;
    const QString reason = JetHeader::Check(header, size, info);
    if (!reason.isEmpty())
        throw Damaged(path, reason);
    // The catalogue starts at page 2, counted from 0: byte 8192 with pages of 4096 bytes, byte
    // 4096 with pages of 2048.
    if (!file.seek(qint64(2) * info.pageSize))
        throw Damaged(path, QStringLiteral("het bestand is onvolledig."));
    const QString catalog = JetHeader::CheckCatalogPage(file.read(16));
    if (!catalog.isEmpty())
        throw Damaged(path, catalog);
    file.close();

    // A wrong password raises EDatabaseError where the other failures here raise EFileError, so a
    // caller can tell it apart and ask again. A file without a password ignores the one given.
    if (info.hasPassword && !JetHeader::PasswordMatches(header, password))
        throw EDatabaseError(QStringLiteral("Het wachtwoord van het Access-bestand %1 is onjuist; het bestand "
                                            "kan niet worden gelezen.")
                                 .arg(Shown(path)));
    // From here on the header bytes are gone, so a check that needs them belongs above this line;
    // AccessFile works from info alone.
    header.fill('\0');
    return std::make_unique<AccessFile>(path, info);
}
