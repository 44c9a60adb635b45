#include "KorvelindFunctions.h"

QString NaamWoord(TNaamGeving naamGeving)
{
    return naamGeving == ngWetenschappelijk ? QStringLiteral("wetenschappelijke") : QStringLiteral("nederlandse");
}

const std::array<QString, AantalFactoren> FactorNamen = {
    QStringLiteral("Zuurgraad"), QStringLiteral("Voedselrijkdom"), QStringLiteral("Vocht"),
    QStringLiteral("Zoutgehalte"), QStringLiteral("Overstromingstolerantie"), QStringLiteral("Herkomst water")};

const std::array<std::array<QString, MaxKlassen>, AantalFactoren> ParameterKolommen = {{
    {QStringLiteral("1   Basisch"), QStringLiteral("2a Neutraal_a"), QStringLiteral("2b Neutraal_b"),
     QStringLiteral("3a ZwakZuur_a"), QStringLiteral("3b ZwakZuur_b"), QStringLiteral("4a MatigZuur_a"),
     QStringLiteral("4b MatigZuur_b"), QStringLiteral("5a Zuur_a"), QStringLiteral("5b Zuur_b"), QString()},
    {QStringLiteral("zeer voedselarm"), QStringLiteral("matig voedselarm"), QStringLiteral("licht voedselrijk"),
     QStringLiteral("Matig voedselrijk a"), QStringLiteral("Matig voedselrijk b"), QStringLiteral("zeer voedselrijk"),
     QStringLiteral("uiterst voedselrijk"), QString(), QString(), QString()},
    {QStringLiteral("diep water"), QStringLiteral("ondiep permanent"), QStringLiteral("ondiep droogvallend"),
     QStringLiteral("inunderend"), QStringLiteral("zeer nat"), QStringLiteral("nat"), QStringLiteral("zeer vochtig"),
     QStringLiteral("vochtig"), QStringLiteral("matig droog"), QStringLiteral("droog")},
    {QStringLiteral("zeer zoet"), QStringLiteral("zoet"), QStringLiteral("zwak brak"), QStringLiteral("licht brak"),
     QStringLiteral("matig brak"), QStringLiteral("zout"), QString(), QString(), QString(), QString()},
    {QStringLiteral("dagelijks langdurig"), QStringLiteral("dagelijks kort"), QStringLiteral("regelmatig"),
     QStringLiteral("incidenteel"), QStringLiteral("nooit"), QString(), QString(), QString(), QString(), QString()},
    {QStringLiteral("herkomst water"), QStringLiteral("toelichting"), QString(), QString(), QString(), QString(),
     QString(), QString(), QString(), QString()},
}};

const std::array<std::array<QString, MaxKlassen>, AantalFactoren> ParameterKoppen = {{
    {QStringLiteral("basisch"), QStringLiteral("neutraal"), QStringLiteral("neutraal"), QStringLiteral("zwak\nzuur"),
     QStringLiteral("zwak\nzuur"), QStringLiteral("matig\nzuur"), QStringLiteral("matig\nzuur"), QStringLiteral("zuur"),
     QStringLiteral("zuur"), QString()},
    {QStringLiteral("zeer\nvoedselarm"), QStringLiteral("matig\nvoedselarm"), QStringLiteral("licht\nvoedselrijk"),
     QStringLiteral("matig\nvoedselrijk"), QStringLiteral("matig\nvoedselrijk"), QStringLiteral("zeer\nvoedselrijk"),
     QStringLiteral("uiterst\nvoedselrijk"), QString(), QString(), QString()},
    {QStringLiteral("diep\nwater"), QStringLiteral("ondiep\npermanent"), QStringLiteral("ondiep\ndroogvallend"),
     QStringLiteral("inunderend"), QStringLiteral("zeer nat"), QStringLiteral("nat"), QStringLiteral("zeer\nvochtig"),
     QStringLiteral("vochtig"), QStringLiteral("matig\ndroog"), QStringLiteral("droog")},
    {QStringLiteral("zeer zoet"), QStringLiteral("zoet"), QStringLiteral("zwak\nbrak"), QStringLiteral("licht\nbrak"),
     QStringLiteral("matig\nbrak"), QStringLiteral("zout"), QString(), QString(), QString(), QString()},
    {QStringLiteral("dagelijks\nlangdurig"), QStringLiteral("dagelijks\nkort"), QStringLiteral("regelmatig"),
     QStringLiteral("incidenteel"), QStringLiteral("nooit"), QString(), QString(), QString(), QString(), QString()},
    {QStringLiteral("herkomst water"), QStringLiteral("toelichting"), QString(), QString(), QString(), QString(),
     QString(), QString(), QString(), QString()},
}};

int AantalKlassen(int factor)
{
    int n = 0;
    for (const QString &kolom : ParameterKolommen.at(std::size_t(factor)))
        if (!kolom.isEmpty())
            ++n;
    return n;
}
