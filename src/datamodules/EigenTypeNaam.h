#pragma once

#include <QByteArray>
#include <QString>

// An own type's name as the own-data store holds it: the bytes of the stored
// text, and the text they show (TextFromStoredBytes). A name typed in the
// program is stored as UTF-8; a store carried over from elsewhere may hold
// Windows-1252 bytes, which stay as they are, so that the type is found,
// saved and deleted under them and its name is not rewritten.
struct EigenTypeNaam
{
    QString tekst;
    QByteArray opgeslagen;

    EigenTypeNaam() = default;
    // A name as typed: stored as its UTF-8 bytes.
    EigenTypeNaam(const QString &naam);
    EigenTypeNaam(const char *naam) : EigenTypeNaam(QString::fromUtf8(naam)) {}
    // A name as read from the store.
    static EigenTypeNaam UitOpslag(const QByteArray &bytes);

    bool isEmpty() const { return opgeslagen.isEmpty(); }
    bool operator==(const EigenTypeNaam &other) const { return opgeslagen == other.opgeslagen; }
};
