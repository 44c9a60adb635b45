#pragma once
// Small routines shared by the data module and the views.

#include <QString>
#include <cstdint>

// The user's documents folder with a trailing '/'. The environment variable
// KORVELIND_DOCUMENTS_DIR, when set, takes its place (tests and portable
// installations use it). The folder is not created.
QString GetDocumentsPath();

// The last n characters of text; the whole text when n exceeds its length.
QString RightStr(const QString &text, std::uint16_t n);

// Puts text on the clipboard as plain text when force is true or a debugger
// is attached; otherwise does nothing. Views pass the statement they are about
// to run, so that a developer can read it.
void CopyToClipboard(const QString &text, bool force);

// Shell-style file operation codes and flags.
enum : unsigned { FO_MOVE = 1, FO_COPY = 2, FO_DELETE = 3, FO_RENAME = 4 };
enum : std::uint16_t { FOF_NOCONFIRMATION = 0x0010 };

// One file operation without asking (the operation code chooses copy, move,
// delete or rename). Nothing is reported: callers look for the target
// afterwards. A copy or move overwrites an existing target.
void FileOperation(const QString &source, const QString &target, unsigned operation, std::uint16_t flags);

// FileOperation with FO_COPY and FOF_NOCONFIRMATION.
void CopyFiles(const QString &source, const QString &target);

// True when the text reads as a decimal number ('.' as decimal point, optional
// sign and exponent, leading blanks allowed, nothing after it).
bool IsNumeric(const QString &text);

QString Iif(bool condition, const QString &whenTrue, const QString &whenFalse);
std::int32_t Iif(bool condition, std::int32_t whenTrue, std::int32_t whenFalse);
double Iif(bool condition, double whenTrue, double whenFalse);
// Keeps string literals from choosing the integer or float overload.
inline QString Iif(bool condition, const char *whenTrue, const char *whenFalse)
{
    return condition ? QString::fromUtf8(whenTrue) : QString::fromUtf8(whenFalse);
}

// True when a debugger is attached to this process (Linux: TracerPid in
// /proc/self/status; Windows: IsDebuggerPresent).
bool DebuggerAttached();

// Converts database text to a number with '.' as the decimal separator.
// Raises EConvertError with a Dutch message when the text is no number.
double StrToFloatDot(const QString &text);
