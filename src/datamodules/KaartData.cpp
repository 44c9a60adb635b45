/*
 * Gathers what a map is computed from: a station's soil units with their reproduction functions,
 * and the curves of a community or the members of a target type. LeesKaartVereisten chooses the
 * route by subject; communities are handled in place, target types go on to
 * LeesKaartVereistenLeden, which views can also call with changed weights. Reproduction functions
 * have to be read before the soil units, since ReadBodems takes them as input.
 */
#include "KaartData.h"

#include "common/Curves.h"
#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/DoeltypenData.h"
#include "datamodules/PlantengemeenschappenData.h"
#include "datamodules/TypenCurvesData.h"

const QStringList &KaartOnderwerpen()
{
    static const QStringList onderwerpen = {QStringLiteral("plantengemeenschap"), QStringLiteral("ndt2001"),
                                            QStringLiteral("ndt1995"), QStringLiteral("habitattypen"),
                                            QStringLiteral("eigen")};
    return onderwerpen;
}

bool IsGemeenschapOnderwerp(const QString &onderwerp)
{
    // The plural is accepted too, although KaartOnderwerpen lists just the singular; the result
    // carries the singular either way.
    return onderwerp == QLatin1String("plantengemeenschap") || onderwerp == QLatin1String("plantengemeenschappen");
}

KaartVereisten LeesKaartVereistenLeden(TQuery &main, std::vector<TypeLid> leden, Omgrenzing regel,
                                       const QString &weerstation)
{
    TReproFunctieList functies;
    TBodemList bodems;
    ReadReprofuncties(main, weerstation, functies);
    ReadBodems(main, functies, bodems);
    // leden is this function's own copy, so coupling the requirement fields to it leaves the
    // caller's list as it was.
    KoppelVereisten(leden, ReadLidVereisten(main, LedenCodes(leden)));
    return KaartVereistenType(leden, regel, bodems, weerstation);
}

KaartVereisten LeesKaartVereisten(TQuery &main, TQuery *own, const QString &onderwerp, const QString &code,
                                  Omgrenzing regel, const QString &weerstation)
{
    if (IsGemeenschapOnderwerp(onderwerp)) {
        TReproFunctieList functies;
        TBodemList bodems;
        ReadReprofuncties(main, weerstation, functies);
        ReadBodems(main, functies, bodems);
        std::optional<OverzichtRij> gevonden;
        // The callback compares the code again, so a row of another community cannot be taken;
        // gevonden stays empty when no row matches, which is the error below.
        ReadOverzicht(main, 0, ngWetenschappelijk, &code, [&](const OverzichtRij &rij) {
            if (rij.code == code)
                gevonden = rij;
        });
        if (!gevonden)
            throw EDatabaseError(
                QStringLiteral("Plantengemeenschap '%1' komt niet voor in de vereistendatabase.").arg(code));
        KaartVereisten v = KaartVereistenGemeenschap(
            ReadBreakpoints(main, PrefixGVG, code), ReadBreakpoints(main, PrefixGLG, code),
            ReadBreakpoints(main, PrefixDroogtestress, code), gevonden->bepalingGLGBuf, gevonden->bepalingGLGMin,
            bodems);
        v.onderwerp = QStringLiteral("plantengemeenschap");
        v.code = code;
        v.tekst = gevonden->naam.isEmpty() ? code : code + QStringLiteral(" - ") + gevonden->naam;
        v.weerstation = weerstation;
        return v;
    }

    const std::optional<TTypenSoort> soort = TypenSoortVanWoord(onderwerp);
    // Beheertypen is a known list word but no map subject, so it gets the same message as an
    // unknown word.
    if (!soort || *soort == tsBeheertypen)
        throw ERangeError(QStringLiteral("Onbekend onderwerp '%1'; kies uit %2.")
                              .arg(onderwerp, KaartOnderwerpen().join(QStringLiteral(", "))));
    if (UitEigenGegevens(*soort) && !own)
        throw EDatabaseError(QStringLiteral("Er is geen bestand met eigen doeltypen; eigen typen kunnen niet "
                                            "op de kaart worden gezet."));
    TQuery &lijst = UitEigenGegevens(*soort) ? *own : main;
    const std::vector<TypeItem> items = ReadTypeItems(lijst, *soort);
    // Two passes, so that an exact match wins even when a code differing only in case stands
    // earlier in the list. In each pass the first hit is kept.
    const TypeItem *item = nullptr;
    for (const TypeItem &i : items)
        if (!item && i.code == code)
            item = &i;
    for (const TypeItem &i : items)
        if (!item && i.code.compare(code, Qt::CaseInsensitive) == 0)
            item = &i;
    if (!item)
        throw EDatabaseError(
            QStringLiteral("Type '%1' komt niet voor in de lijst %2.").arg(code, TypenSoortWoord(*soort)));
    // From here on the list's own spelling of the code is used, not the one typed, which may
    // differ in case.
    KaartVereisten v = LeesKaartVereistenLeden(
        main, ReadTypeLeden(lijst, main, *soort, item->code, ngWetenschappelijk), regel, weerstation);
    v.onderwerp = TypenSoortWoord(*soort);
    v.code = item->code;
    v.tekst = item->tekst;
    return v;
}
