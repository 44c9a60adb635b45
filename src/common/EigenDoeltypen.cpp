#include "EigenDoeltypen.h"

#include "common/Errors.h"

#include <algorithm>
#include <limits>

CodeNaam SplitCodeNaam(const QString &text)
{
    const qsizetype at = text.indexOf(CodeNaamScheiding);
    if (at < 0)
        return {text, QString()};
    return {text.left(at), text.mid(at + CodeNaamScheiding.size())};
}

QString JoinCodeNaam(const QString &code, const QString &naam)
{
    return code + CodeNaamScheiding + naam;
}

QStringList WeegwaardeKeuzes()
{
    QStringList keuzes;
    for (int weight = 1; weight <= 10; ++weight)
        keuzes << QString::number(weight);
    return keuzes;
}

int EersteOnvolledigeRij(const QList<LidRij> &rijen)
{
    for (int i = 0; i < rijen.size(); ++i)
        if (!rijen[i].isLeeg() && !rijen[i].isCompleet())
            return i;
    return -1;
}

QString OnvolledigeRijenMelding(const QList<LidRij> &rijen)
{
    QStringList regels;
    for (int i = 0; i < rijen.size(); ++i) {
        const LidRij &rij = rijen[i];
        if (rij.isLeeg() || rij.isCompleet())
            continue;
        regels << (rij.Plantengemeenschap.isEmpty()
                       ? QStringLiteral("rij %1: weegwaarde %2 zonder plantengemeenschap").arg(i + 1).arg(rij.Weegwaarde)
                       : QStringLiteral("rij %1: %2 zonder weegwaarde").arg(i + 1).arg(rij.Plantengemeenschap));
    }
    if (regels.isEmpty())
        return {};
    regels.prepend(QStringLiteral("Gegevens niet compleet"));
    return regels.join(QLatin1Char('\n'));
}

void LedenUitRijen(const QList<LidRij> &rijen, TNDTPlantengemeenschapList &leden)
{
    for (int i = 0; i < rijen.size(); ++i) {
        const LidRij &rij = rijen[i];
        if (rij.Plantengemeenschap.isEmpty())
            continue;
        bool ok = false;
        const qlonglong weight = rij.Weegwaarde.trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is geen geldige weegwaarde (rij %2).")
                                    .arg(rij.Weegwaarde)
                                    .arg(i + 1));
        if (weight < 0 || weight > std::numeric_limits<std::uint8_t>::max())
            throw ERangeError(QStringLiteral("De weegwaarde %1 in rij %2 valt buiten het bereik 0 tot en met 255.")
                                  .arg(weight)
                                  .arg(i + 1));
        const CodeNaam delen = SplitCodeNaam(rij.Plantengemeenschap);
        TNDTPlantengemeenschap *lid = leden.Add();
        lid->SyntaxonCode = delen.Code;
        lid->SyntaxonNaam = delen.Naam;
        lid->Weegwaarde = std::uint8_t(weight);
    }
}

LidRij RijVanLid(const TNDTPlantengemeenschap &lid)
{
    return {JoinCodeNaam(lid.SyntaxonCode, lid.SyntaxonNaam), QString::number(lid.Weegwaarde)};
}

int LedenRijenVoor(int aantalLeden)
{
    // A type that fills the usual rows gets one empty row after its members,
    // so that another member can be added at once.
    return aantalLeden < MinimumLedenRijen ? MinimumLedenRijen : aantalLeden + 1;
}

bool DoeltypeIngevuld(const QString &code, const QString &naam, const QString &eersteGemeenschap)
{
    return !code.isEmpty() && !naam.isEmpty() && !eersteGemeenschap.isEmpty();
}
