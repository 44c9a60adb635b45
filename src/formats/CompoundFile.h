#pragma once
// The compound file container of the Excel 97-2003 format: a version 3
// compound file (512-byte sectors) whose root storage holds named streams.
// Streams under the 4096-byte cutoff live in the mini stream, larger ones in
// regular sectors; the allocation table grows into extra DIFAT sectors when
// it needs more than the 109 sectors the header can list.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

struct CompoundStream
{
    QString name;  // at most 31 UTF-16 characters
    QByteArray data;
};

// The bytes of a compound file holding the streams in its root storage.
QByteArray BuildCompoundFile(const std::vector<CompoundStream> &streams);

// The bytes before and after the data of the only stream of a compound file,
// for writing a stream of size bytes (at least 4096) without holding it:
// head, the stream, then tail (which begins with the padding of the
// stream's last sector) give the bytes of BuildCompoundFile.
struct CompoundFrame
{
    QByteArray head;
    QByteArray tail;
};
CompoundFrame SingleStreamFrame(const QString &name, std::uint64_t size);
