#pragma once
// Unpacking a verified update archive over the program folder (platforms
// without an installer). The archive is listed first and refused when an
// entry is anything but a plain file or folder with a relative name that stays
// inside; it is then unpacked into a staging folder beside the download and
// put from there into the program folder, all files or none.

#include <QString>
#include <QStringList>

namespace Update {

// ".tar.gz", ".tgz" or ".tar" (case-insensitive).
bool IsArchive(const QString &fileName);

// A relative entry name without "..", drive, backslash or control characters.
bool IsSafeArchiveEntry(const QString &name);

// True when a file can be created in the folder.
bool FolderIsWritable(const QString &folder);

// Lists, checks and unpacks archive into programFolder via stagingFolder
// (emptied first and removed afterwards). Returns the files written, relative
// to programFolder. Raises EUpdateError with a Dutch message on any fault;
// nothing is written into programFolder when the archive is refused.
QStringList InstallArchive(const QString &archive, const QString &programFolder, const QString &stagingFolder);

// Puts the files unpacked in stagingFolder into programFolder, all or
// nothing: each is first written under a temporary name beside its target
// and read back; only when all are there are they renamed over the old ones,
// which are kept until every new file is in place and put back when a rename
// fails. A failure leaves programFolder as it was (new folders removed again)
// and raises EUpdateError naming the file and the reason. Returns the files
// written, relative to programFolder, sorted.
QStringList InstallUnpacked(const QString &stagingFolder, const QString &programFolder);

} // namespace Update
