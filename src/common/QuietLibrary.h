#pragma once
// Keeps a library's own (English) lines off the terminal: while an object of
// this class lives, what is written to standard error goes to a scratch file
// instead; the caller reports a failure in Dutch. POSIX only; elsewhere it
// does nothing.
//
// A capture may span a whole piece of work in which our own code runs too
// (a workbook written cell by cell): given a test for the library's lines,
// the other lines caught are written to standard error when the capture
// ends, so that nothing of ours is lost. Only one capture is active at a
// time; an object made while another one lives catches nothing itself (its
// lines go to the capture that is active).

#include <QByteArray>
#include <QByteArrayList>

class QuietLibrary
{
public:
    // Whether a line (without its line break) is one of the library's.
    using LineTest = bool (*)(const QByteArray &line);

    // Without a test every line caught is the library's.
    explicit QuietLibrary(LineTest isLibraryLine = nullptr);
    ~QuietLibrary();
    QuietLibrary(const QuietLibrary &) = delete;
    QuietLibrary &operator=(const QuietLibrary &) = delete;

    // Whether the capture could not begin (no scratch file, no descriptor
    // left), and the system's error number for it. A caller that cannot run
    // the library without the capture gives up with that reason.
    bool failed() const { return FError != 0; }
    int error() const { return FError; }

    // The library's lines caught so far; the capture goes on.
    QByteArrayList libraryLines() const;

    // Ends the capture (also done by the destructor), passes the other lines
    // on to standard error and returns the library's lines as one text.
    QByteArray text();

private:
    QByteArray caught() const;
    QByteArrayList split(const QByteArray &text, QByteArray *others) const;

    LineTest FIsLibraryLine = nullptr;
    bool FActive = false;
    int FError = 0;
    int FSaved = -1;
    int FScratch = -1;
    QByteArray FText;
};
