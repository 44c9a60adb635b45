#pragma once
// Where the program finds its data files: the requirements database, the
// own-data template and the two documents.
//
// Beside the executable first: that is the build folder and an unpacked
// archive, where everything lies together. Otherwise the installed data
// folder, found relative to the executable (by default ../share/korvelind
// beside the binary folder), so that an installed tree still works when it is
// moved or unpacked under another root.

#include <QString>

namespace DataFolder {

// The file whose presence marks a data folder.
inline constexpr const char *MarkerFile = "VereistenKorvelind3.sqlite";

// The installed data folder relative to the binary folder.
QString InstalledRelativePath();

struct Location
{
    QString path;           // the folder, absolute, ends in '/'
    bool installed = false; // true: the installed data folder, not the executable's own
};

// Looks for the data of the executable in executableFolder (empty: the
// running program's folder). When neither place holds the requirements
// database, an installed data folder that exists is still chosen (so that the
// message about the missing database names it), else the executable's folder.
Location Find(const QString &executableFolder = QString());

// True when programFolder is the installed data folder of the executable in
// executableFolder (empty: the running program's folder).
bool IsInstalled(const QString &programFolder, const QString &executableFolder = QString());

} // namespace DataFolder
