#include "QuietLibrary.h"

#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

QuietLibrary::QuietLibrary()
{
#ifndef _WIN32
    std::fflush(stderr);
    std::FILE *scratch = std::tmpfile();
    if (!scratch)
        return;
    FScratch = dup(fileno(scratch));
    std::fclose(scratch);
    FSaved = dup(2);
    if (FScratch < 0 || FSaved < 0 || dup2(FScratch, 2) < 0) {
        if (FSaved >= 0)
            close(FSaved);
        if (FScratch >= 0)
            close(FScratch);
        FSaved = FScratch = -1;
    }
#endif
}

QuietLibrary::~QuietLibrary()
{
    text();
}

QByteArray QuietLibrary::text()
{
#ifndef _WIN32
    if (FSaved >= 0) {
        std::fflush(stderr);
        dup2(FSaved, 2);
        close(FSaved);
        FSaved = -1;
        if (lseek(FScratch, 0, SEEK_SET) == 0) {
            char buffer[4096];
            ssize_t n;
            while ((n = read(FScratch, buffer, sizeof buffer)) > 0 && FText.size() < 65536)
                FText.append(buffer, qsizetype(n));
        }
        close(FScratch);
        FScratch = -1;
    }
#endif
    return FText;
}
