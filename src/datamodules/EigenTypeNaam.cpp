#include "EigenTypeNaam.h"

#include "formats/Windows1252.h"

EigenTypeNaam::EigenTypeNaam(const QString &naam) : tekst(naam), opgeslagen(naam.toUtf8())
{
    // An empty name is still a text (never bound as NULL).
    if (opgeslagen.isNull())
        opgeslagen = QByteArray("");
}

EigenTypeNaam EigenTypeNaam::UitOpslag(const QByteArray &bytes)
{
    EigenTypeNaam naam;
    naam.tekst = TextFromStoredBytes(bytes);
    naam.opgeslagen = bytes.isNull() ? QByteArray("") : bytes;
    return naam;
}
