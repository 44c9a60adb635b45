#pragma once
// Keeps a library's own (English) error lines off the terminal: while an
// object of this class lives, what is written to standard error goes to a
// scratch file instead; the caller reports the failure in Dutch. text() gives
// what was caught (for a log). POSIX only; elsewhere it does nothing.

#include <QByteArray>

class QuietLibrary
{
public:
    QuietLibrary();
    ~QuietLibrary();
    QuietLibrary(const QuietLibrary &) = delete;
    QuietLibrary &operator=(const QuietLibrary &) = delete;

    // Ends the capture (also done by the destructor) and returns its text.
    QByteArray text();

private:
    int FSaved = -1;
    int FScratch = -1;
    QByteArray FText;
};
