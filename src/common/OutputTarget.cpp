#include "OutputTarget.h"

#include "common/FsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace OutputTarget {

namespace {

struct Registry
{
    std::mutex mutex;
    int next = 1;
    std::vector<std::pair<int, Input>> inputs;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// The canonical form of a name, also of one that does not exist yet (its
// folder's canonical path and its name).
QString Canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

// The name as given, with the links among its folders resolved: a link
// named as an input is kept as a link.
QString AsNamed(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

// Whether path lies inside folder (both canonical), at any depth.
bool Inside(const QString &path, const QString &folder)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix,
#ifdef _WIN32
                           Qt::CaseInsensitive
#else
                           Qt::CaseSensitive
#endif
    );
}

} // namespace

InputRegistration::InputRegistration(const QString &path, const QString &naam)
{
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    FId = r.next++;
    r.inputs.emplace_back(FId, Input{path, naam});
}

InputRegistration::~InputRegistration()
{
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    std::erase_if(r.inputs, [this](const auto &entry) { return entry.first == FId; });
}

std::vector<Input> RegisteredInputs()
{
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    std::vector<Input> inputs;
    for (const auto &entry : r.inputs)
        inputs.push_back(entry.second);
    return inputs;
}

QString WrittenFile(const QString &path)
{
    std::filesystem::path p = ToFsPath(path);
    std::error_code ec;
    // As the system resolves a name, with its limit on the length of a chain.
    for (int hop = 0; hop < 40; ++hop) {
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec)))
            break;
        const std::filesystem::path link = std::filesystem::read_symlink(p, ec);
        if (ec)
            break;
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    return FromFsPath(p.lexically_normal());
}

bool SameFile(const QString &a, const QString &b)
{
#ifndef _WIN32
    struct stat sa{};
    struct stat sb{};
    const bool ea = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
    const bool eb = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
    if (ea && eb)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (ea != eb)
        return false;
#endif
    return Canonical(a).compare(Canonical(b),
#ifdef _WIN32
                                Qt::CaseInsensitive
#else
                                Qt::CaseSensitive
#endif
                                ) == 0;
}

QString SpecialKind(const QString &path)
{
#ifndef _WIN32
    struct stat s{};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        return {};
    if (S_ISREG(s.st_mode))
        return {};
    if (S_ISDIR(s.st_mode))
        return QStringLiteral("een map");
    if (S_ISCHR(s.st_mode) || S_ISBLK(s.st_mode))
        return QStringLiteral("een apparaat");
    if (S_ISFIFO(s.st_mode))
        return QStringLiteral("een FIFO (named pipe)");
    if (S_ISSOCK(s.st_mode))
        return QStringLiteral("een socket");
    return QStringLiteral("geen gewoon bestand");
#else
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return {};
    if (info.isDir())
        return QStringLiteral("een map");
    return QStringLiteral("geen gewoon bestand");
#endif
}

QString Refusal(const QString &path, const std::vector<Input> &inputs)
{
    const QString written = WrittenFile(path);
    const QString shown = QDir::toNativeSeparators(path);
    for (const Input &input : inputs) {
        if (!input.path.isEmpty() && SameFile(written, input.path))
            return QStringLiteral("Het uitvoerbestand %1 is %2 (%3); een export schrijft nooit over een bestand "
                                  "dat het programma leest. Kies een ander bestand.")
                .arg(shown, input.naam, QDir::toNativeSeparators(input.path));
    }
    const QString kind = SpecialKind(written);
    if (kind == QLatin1String("een map"))
        return QStringLiteral("Het uitvoerbestand %1 kan niet worden geschreven: er staat een map met deze naam.")
            .arg(shown);
    if (!kind.isEmpty())
        return QStringLiteral("Het uitvoerbestand %1 is %2, geen gewoon bestand; er wordt niets geschreven. "
                              "Kies een ander bestand.")
            .arg(shown, kind);
    return {};
}

QString Refusal(const QString &path)
{
    return Refusal(path, RegisteredInputs());
}

QString FolderRefusal(const QString &path, const std::vector<Input> &inputs)
{
    const QString written = WrittenFile(QDir::cleanPath(path));
    const QString folder = Canonical(written);
    const QString shown = QDir::toNativeSeparators(path);
    for (const Input &input : inputs) {
        if (input.path.isEmpty())
            continue;
        const QString which = QStringLiteral("%1 (%2)").arg(input.naam, QDir::toNativeSeparators(input.path));
        if (SameFile(written, input.path))
            return QStringLiteral("De uitvoermap %1 is %2; een uitvoermap vervangt nooit een bestand dat het "
                                  "programma leest. Kies een andere map.")
                .arg(shown, which);
        if (Inside(AsNamed(input.path), folder) || Inside(Canonical(input.path), folder))
            return QStringLiteral("De uitvoermap %1 bevat %2; een uitvoermap vervangt nooit een bestand dat het "
                                  "programma leest. Kies een andere map.")
                .arg(shown, which);
    }
    const QString kind = SpecialKind(written);
    if (kind.isEmpty() && QFileInfo::exists(written))
        return QStringLiteral("De uitvoermap %1 kan niet worden geschreven: er staat een bestand met deze naam. "
                              "Kies een andere map.")
            .arg(shown);
    if (!kind.isEmpty() && kind != QLatin1String("een map"))
        return QStringLiteral("De uitvoermap %1 is %2, geen map; er wordt niets geschreven. Kies een andere map.")
            .arg(shown, kind);
    return {};
}

} // namespace OutputTarget
