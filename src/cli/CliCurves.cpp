#include "CliCurves.h"

#include "cli/CliCommands.h"
#include "cli/CliDatabases.h"
#include "cli/CliJson.h"
#include "cli/CliOptions.h"

#include "datamodules/PlantengemeenschappenExport.h"

namespace cli {

int Curves(const QStringList &args, QTextStream &out)
{
    const Parsed p = Parse(args, {QStringLiteral("--bodem"), QStringLiteral("--weerstation"), QStringLiteral("--database")},
                           {QStringLiteral("--json")});
    if (p.positional.isEmpty())
        throw UsageError(QStringLiteral("Geef de code van een plantengemeenschap op, bijvoorbeeld: curves 16AA01 --json"));
    if (p.positional.size() > 1)
        throw UsageError(QStringLiteral("Geef één code op; '%1' is te veel.").arg(p.positional[1]));
    if (!p.has(QStringLiteral("--json")))
        throw UsageError(QStringLiteral("Geef --json op: de curves worden als JSON geschreven."));
    const QString station = p.has(QStringLiteral("--weerstation")) ? p.value(QStringLiteral("--weerstation"))
                                                                  : Weerstations().first();
    if (!IsWeerstation(station))
        throw UsageError(QStringLiteral("Onbekend weerstation '%1'; kies uit %2.")
                             .arg(station, Weerstations().join(QStringLiteral(", "))));
    if (p.has(QStringLiteral("--weerstation")) && !p.has(QStringLiteral("--bodem")))
        throw UsageError(QStringLiteral("--weerstation hoort bij --bodem: het weerstation kiest de "
                                        "reproductiefuncties van de bodemeenheid."));
    const QString code = p.positional.first();

    Databases databases;
    databases.Open(p.value(QStringLiteral("--database")), QString());
    TQuery &q = databases.db().QMain;

    // The plant communities as the view lists them.
    TSyntaxonList syntaxons;
    bool known = false;
    ReadOverzicht(q, 0, ngWetenschappelijk, nullptr, [&](const OverzichtRij &rij) {
        syntaxons.Add(std::make_unique<TSyntaxon>(rij.code, rij.bepalingGLGBuf, rij.bepalingGLGMin));
        known = known || rij.code == code;
    });
    if (!known)
        throw EDatabaseError(QStringLiteral("Plantengemeenschap '%1' komt niet voor in de vereistendatabase.").arg(code));

    const TDataArray gvg = ReadBreakpoints(q, PrefixGVG, code);
    const TDataArray glg = ReadBreakpoints(q, PrefixGLG, code);
    const TDataArray droogtestress = ReadBreakpoints(q, PrefixDroogtestress, code);
    QJsonObject result{{QStringLiteral("code"), code},
                       {QStringLiteral("gvg"), CurveJson(gvg)},
                       {QStringLiteral("glg"), CurveJson(glg)},
                       {QStringLiteral("droogtestress"), CurveJson(droogtestress)}};

    if (p.has(QStringLiteral("--bodem"))) {
        const QString id = p.value(QStringLiteral("--bodem"));
        TReproFunctieList functies;
        TBodemList bodems;
        ReadReprofuncties(q, station, functies);
        ReadBodems(q, functies, bodems);
        const TBodem *bodem = FindBodem(bodems, id);
        if (!bodem)
            throw EDatabaseError(QStringLiteral("Bodemeenheid '%1' komt niet voor in de vereistendatabase.").arg(id));
        const TSyntaxon *syntaxon = FindSyntaxon(syntaxons, code);
        // As the soil-dependent chart converts the drought-stress curve it draws.
        const TDataArray drawn = DrawnOrder(droogtestress);
        const TDataArray converted = ConvertDroogtestress(drawn, bodem->Reprofunctie);
        QJsonValue functie(QJsonValue::Null);
        if (bodem->Reprofunctie)
            functie = QJsonObject{{QStringLiteral("id"), bodem->Reprofunctie->ID},
                                  {QStringLiteral("b"), bodem->Reprofunctie->b},
                                  {QStringLiteral("m"), bodem->Reprofunctie->m},
                                  {QStringLiteral("c"), bodem->Reprofunctie->c}};
        result.insert(QStringLiteral("bodem"),
                      QJsonObject{
                          {QStringLiteral("id"), bodem->ID},
                          {QStringLiteral("naam"), bodem->Naam},
                          {QStringLiteral("weerstation"), station},
                          {QStringLiteral("reprofunctie"), functie},
                          {QStringLiteral("glg_droogtestress"), CurveJson(converted)},
                          {QStringLiteral("kan_niet_voorkomen"), KanNietVoorkomen(drawn, converted)},
                          {QStringLiteral("grondwateraanvoer"),
                           LimitJson(bodem->GLGbuf_b2, bodem->GLGbuf_a2,
                                     syntaxon->BepalingGLGBuf && bodem->HasGLGbuf())},
                          {QStringLiteral("veenafbraak"),
                           LimitJson(bodem->GLGmin_b2, bodem->GLGmin_a2,
                                     syntaxon->BepalingGLGMin && bodem->HasGLGmin())},
                      });
    }
    WriteJson(out, result);
    return Ok;
}

} // namespace cli
