/*
 * Converts between Qt strings and Windows-1252 bytes, and reads stored bytes whose encoding isn't
 * recorded. High drives both directions: encoding searches it for a character, decoding indexes it
 * by byte, so one table keeps the two in step.
 */
#include "Windows1252.h"

#include <QList>
#include <QStringDecoder>

namespace {

// Characters of the bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr char16_t High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98-9F
};

} // namespace

int Windows1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    // The five undefined bytes stand for the C1 controls of their numbers.
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
        return int(c);
    // The position in the table gives the byte: U+2026 is found at i = 5 and returns 0x85. Zero
    // marks an undefined byte and is skipped.
    for (int i = 0; i < 32; ++i) {
        if (High[i] != 0 && High[i] == c)
            return 0x80 + i;
    }
    return -1;
}

QByteArray ToWindows1252(const QString &text)
{
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QByteArray out;
    out.reserve(composed.size());
    for (const char32_t c : composed.toUcs4()) {
        const int b = Windows1252Byte(c);
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString FromWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // Plain char may be signed, which would make 0x80 and up negative and miss the table.
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0 && High[b - 0x80] != 0)
            out.append(QChar(High[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

QString TextFromStoredBytes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    // One malformed sequence sends the whole text to Windows-1252: a lone byte 0xE9 becomes "é".
    // Stateless makes a sequence cut off at the end count as an error too.
    return utf8.hasError() ? FromWindows1252(bytes) : text;
}
