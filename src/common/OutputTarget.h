#pragma once
// What an output may replace. An export never writes over a file the program
// is reading (the requirements database, the own-data store), and never over
// something that is not a regular file (a device, a folder, a pipe, a
// socket); a folder of outputs never replaces a folder that holds such a
// file. The data module registers the databases it opens; korvelind-cli
// registers the files named on its command line; AtomicFile asks before it
// writes, so every export of the views and of korvelind-cli is covered.

#include <QString>

#include <vector>

namespace OutputTarget {

// A file that is read, with the words that name it in a message
// ("de vereistendatabase").
struct Input
{
    QString path;
    QString naam;
};

// Keeps a file registered as input for as long as it lives.
class InputRegistration
{
public:
    InputRegistration(const QString &path, const QString &naam);
    ~InputRegistration();
    InputRegistration(const InputRegistration &) = delete;
    InputRegistration &operator=(const InputRegistration &) = delete;

private:
    int FId;
};

// The inputs registered now, oldest first.
std::vector<Input> RegisteredInputs();

// The file that writing to path replaces: path itself, or, when path is a
// symbolic link (or a chain of them), the file it leads to, also when that
// file does not exist yet. Relative links are read from the link's folder.
QString WrittenFile(const QString &path);

// Whether two names are the same file: by device and inode where both exist,
// otherwise by their canonical paths (the folder's canonical path and the
// name, for a file that does not exist yet).
bool SameFile(const QString &a, const QString &b);

// What kind of thing path is when it exists and is not a regular file
// ("een map", "een apparaat", "een FIFO", "een socket", "geen gewoon
// bestand"); empty for a regular file or a name that does not exist.
QString SpecialKind(const QString &path);

// Why an output to path may not be written, as a Dutch message naming the
// output and what it is (an input named with its path); empty when it may.
// Follows symbolic links first (WrittenFile).
QString Refusal(const QString &path, const std::vector<Input> &inputs);
// The same against the registered inputs.
QString Refusal(const QString &path);

// Why a folder of outputs, written as a whole in place of path, may not be
// written there, as a Dutch message naming the folder and the input; empty
// when it may. It may not be one of the inputs, nor hold one at any depth
// (as named, or the file a symbolic link among them leads to), nor be a
// regular file or something that is not a folder. A symbolic link as path
// is followed first (WrittenFile): the folder it leads to is the output.
QString FolderRefusal(const QString &path, const std::vector<Input> &inputs);

} // namespace OutputTarget
