#pragma once
// A file name as Qt holds it and as std::filesystem does: on POSIX the bytes
// of the file system's encoding (QFile::encodeName), on Windows the UTF-16
// name, so that no name is changed on the way.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <filesystem>

inline std::filesystem::path ToFsPath(const QString &path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

inline QString FromFsPath(const std::filesystem::path &path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}
