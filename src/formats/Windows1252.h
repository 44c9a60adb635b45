#pragma once
// Text in the Windows ANSI code page for Western Europe (Windows-1252), the
// code page of the dBase files that the program writes.

#include <QByteArray>
#include <QString>

// Converts text to Windows-1252. The text is first composed (Unicode NFC), so
// that a letter followed by a combining accent becomes the accented letter.
// A character that the code page lacks becomes one "?" (also a character
// outside the Basic Multilingual Plane, which takes two UTF-16 units).
QByteArray ToWindows1252(const QString &text);

// Converts Windows-1252 bytes to text. The five bytes that the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) are read as the C1 control
// characters with those numbers.
QString FromWindows1252(const QByteArray &bytes);

// The Windows-1252 byte of one character, or -1 when the code page lacks it.
int Windows1252Byte(char32_t character);

// Text a database holds as these bytes: UTF-8 where they are, otherwise
// Windows-1252, the code page of stores carried over from elsewhere.
QString TextFromStoredBytes(const QByteArray &bytes);
