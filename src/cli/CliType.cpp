/*
 * Writes one target type as a JSON object: its members, the curves combined from them, the ratings
 * per factor and, with a soil unit, the curves converted for that soil. Control enters at Type,
 * which checks the command line, picks the type from its list, reads the members into one vector
 * and replaces weights in it. That same vector then feeds both the curve calculation and the
 * factor overviews, so weights and requirements must be in place before either runs. The helpers
 * before Type only turn finished results into JSON, with null for a curve that was not built.
 */
#include "CliType.h"

#include "cli/CliCommands.h"
#include "cli/CliDatabases.h"
#include "cli/CliJson.h"
#include "cli/CliOptions.h"

#include "datamodules/PlantengemeenschappenExport.h"
#include "datamodules/TypenCurvesData.h"

namespace cli {

namespace {

// QColor::name() gives the colour as "#rrggbb", so pure red comes out as "#ff0000".
QString Kleur(TColor kleur)
{
    return toQColor(kleur).name();
}

// The flag decides, not the data: null says the curve was never built, which a reader can tell
// apart from a curve that was built but holds no points.
QJsonValue CurveOfNull(const TDataArray &data, bool gebouwd)
{
    return gebouwd ? QJsonValue(CurveJson(data)) : QJsonValue(QJsonValue::Null);
}

QString StatusWoord(TypenCurvenStatus status)
{
    // There is no default, so a compiler can warn when a new status lacks a word. Mislukt leaves
    // the switch and shares the final return with any value outside the enumeration.
    switch (status) {
    case TypenCurvenStatus::GeenLeden:
        return QStringLiteral("geen leden");
    case TypenCurvenStatus::GeenGewogenLeden:
        return QStringLiteral("geen gewogen leden");
    case TypenCurvenStatus::Berekend:
        return QStringLiteral("berekend");
    case TypenCurvenStatus::Mislukt:
        break;
    }
    return QStringLiteral("mislukt");
}

// The curves of a type as the quantitative page shows them.
QJsonObject CurvenJson(const TypenCurven &t)
{
    // The combined curves count only when the calculation ran. Mislukt is included so that a
    // combination finished before the failure is still shown; Gebouwd then decides per step.
    const bool waarde = t.status == TypenCurvenStatus::Berekend || t.status == TypenCurvenStatus::Mislukt;
    QJsonArray leden;
    // The members' own curves depend on their build step alone, not on the status, so they can
    // appear even when no member has a weight and the combined curves are null.
    for (std::size_t i = 0; i < t.leden.size(); ++i) {
        const LidCurven &c = t.leden[i];
        leden.append(QJsonObject{{QStringLiteral("code"), c.code},
                                 {QStringLiteral("weegwaarde"), c.weegwaarde},
                                 {QStringLiteral("kleur"), Kleur(c.kleur)},
                                 {QStringLiteral("gvg"), CurveOfNull(c.gvg, t.Gebouwd(TypenStap::LedenGVG))},
                                 {QStringLiteral("glg"), CurveOfNull(c.glg, t.Gebouwd(TypenStap::LedenGLG))},
                                 {QStringLiteral("droogtestress"),
                                  CurveOfNull(c.droogtestress, t.Gebouwd(TypenStap::LedenDroogtestress))}});
    }
    QJsonObject curven{
        {QStringLiteral("status"), StatusWoord(t.status)},
        {QStringLiteral("leden"), leden},
        {QStringLiteral("gvg"), CurveOfNull(t.gvg, waarde && t.Gebouwd(TypenStap::CombinatieGVG))},
        {QStringLiteral("glg"), CurveOfNull(t.glg, waarde && t.Gebouwd(TypenStap::CombinatieGLGDroogtestress))},
        {QStringLiteral("droogtestress"),
         CurveOfNull(t.droogtestress, waarde && t.Gebouwd(TypenStap::CombinatieGLGDroogtestress))},
    };
    // The key is present only when there is a message; readers must not expect an empty "fout".
    if (!t.fout.isEmpty())
        curven.insert(QStringLiteral("fout"), t.fout);
    return curven;
}

QJsonObject StippellijnJson(const Stippellijn &lijn, const TypenCurven &t)
{
    // An index outside the members, such as -1, gives null for "lid". The test for a negative
    // value has to come before the cast to size_t, which would turn -1 into a huge index. The kind
    // is told by colour alone: clVeenafbraak is one kind, every other colour the other.
    return QJsonObject{
        {QStringLiteral("lid"), lijn.lid >= 0 && lijn.lid < int(t.leden.size())
                                    ? QJsonValue(t.leden[std::size_t(lijn.lid)].code)
                                    : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("soort"), lijn.kleur == clVeenafbraak ? QStringLiteral("veenafbraak")
                                                             : QStringLiteral("grondwateraanvoer")},
        {QStringLiteral("curve"), CurveJson(lijn.curve)}};
}

// The soil-dependent curves of a type with a soil unit.
QJsonObject BodemCurvenJson(const TypenCurven &t, const TBodem &bodem)
{
    const bool waarde = t.status == TypenCurvenStatus::Berekend || t.status == TypenCurvenStatus::Mislukt;
    // Guards both the converted member curves and the dotted lines: while this step is not built,
    // both arrays stay empty rather than null.
    const bool leden = t.Gebouwd(TypenStap::LedenGLGDroogtestress);
    QJsonArray omgerekend;
    // The entry omgerekend[i] belongs to leden[i], so the two are walked together and the loop
    // ends at the shorter one.
    for (std::size_t i = 0; leden && i < t.omgerekend.size() && i < t.leden.size(); ++i)
        omgerekend.append(QJsonObject{{QStringLiteral("code"), t.leden[i].code},
                                      {QStringLiteral("glg_droogtestress"), CurveJson(t.omgerekend[i])}});
    QJsonArray lijnen;
    for (const Stippellijn &lijn : t.stippellijnen)
        if (leden)
            lijnen.append(StippellijnJson(lijn, t));
    // Also guards the combined dotted line below, which is dereferenced only when this holds and
    // the line exists.
    const bool gecombineerd = waarde && t.Gebouwd(TypenStap::CombinatieGLGDroogtestressBodem);
    return QJsonObject{
        {QStringLiteral("id"), bodem.ID},
        {QStringLiteral("naam"), bodem.Naam},
        {QStringLiteral("weerstation"), t.weerstation},
        {QStringLiteral("leden"), omgerekend},
        {QStringLiteral("stippellijnen"), lijnen},
        {QStringLiteral("glg_droogtestress"), CurveOfNull(t.omgerekendGecombineerd, gecombineerd)},
        {QStringLiteral("stippellijn_gecombineerd"),
         gecombineerd && t.stippellijnGecombineerd ? QJsonValue(StippellijnJson(*t.stippellijnGecombineerd, t))
                                                   : QJsonValue(QJsonValue::Null)},
    };
}

// The qualitative overview of one factor: class captions, the weighted
// members' ratings and the "Randvoorwaarden" (none for "Herkomst water").
QJsonObject FactorJson(const TypenOverzicht &overzicht)
{
    QJsonArray klassen;
    // The first two captions are not classes and are skipped: with five captions, those at 2, 3
    // and 4 are written. With two or fewer the array stays empty.
    for (qsizetype i = 2; i < overzicht.koppen.size(); ++i)
        klassen.append(overzicht.koppen[i].trimmed());
    QJsonArray leden;
    for (const TypenOverzichtRij &rij : overzicht.rijen) {
        // The overview mixes kinds of rows; only member rows belong in "leden".
        if (rij.soort != TypenOverzichtRij::Lid)
            continue;
        QJsonArray teksten;
        for (const TypenOverzichtCel &cel : rij.klassen)
            teksten.append(cel.tekst);
        leden.append(QJsonObject{{QStringLiteral("code"), rij.code},
                                 {QStringLiteral("naam"), rij.naam},
                                 {QStringLiteral("beoordelingen"), teksten}});
    }
    QJsonObject factor{{QStringLiteral("factor"), FactorNamen.at(std::size_t(overzicht.factor))},
                       {QStringLiteral("klassen"), klassen},
                       {QStringLiteral("leden"), leden}};
    // The last factor gets no "randvoorwaarden" key at all. The other factors always have it, as
    // an empty array when the row is absent or the overview carries an error.
    if (overzicht.factor < AantalFactoren - 1) {
        QJsonArray randvoorwaarden;
        if (const TypenOverzichtRij *rv = overzicht.randvoorwaarden(); rv && overzicht.fout.isEmpty())
            for (const TypenOverzichtCel &cel : rv->klassen)
                randvoorwaarden.append(cel.tekst);
        factor.insert(QStringLiteral("randvoorwaarden"), randvoorwaarden);
    }
    if (!overzicht.fout.isEmpty())
        factor.insert(QStringLiteral("fout"), overzicht.fout);
    return factor;
}

} // namespace

// Faults in the form of the command line raise UsageError before a database is opened. Only a
// weight for a code that is no member has to wait until the members are read.
int Type(const QStringList &arguments, QTextStream &out)
{
    // --gewicht may be given more than once: taken out before the other options.
    QStringList args;
    QStringList gewichten;
    // Because the weights are lifted out first, they may even precede the list word: "--gewicht
    // A=3 ndt2001 3.12 --json" leaves "ndt2001 3.12 --json" in args.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == QLatin1String("--gewicht")) {
            // A following word that starts with "--" is taken as the next option, not as the
            // value.
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--")))
                throw UsageError(QStringLiteral("Bij de optie --gewicht hoort een waarde CODE=W."));
            gewichten << arguments[++i];
        } else if (arg.startsWith(QLatin1String("--gewicht="))) {
            // 10 is the length of "--gewicht=". An empty rest is kept here and refused below for
            // want of a "=".
            gewichten << arg.mid(10);
        } else {
            args << arg;
        }
    }
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        throw UsageError(QStringLiteral("Geef de lijst en de code van een type op, bijvoorbeeld: type ndt2001 3.12 --json"));
    const TTypenSoort soort = TypenSoortArgument(args.first(), true);
    const Parsed p = Parse(args.mid(1),
                           {QStringLiteral("--database"), QStringLiteral("--own-data"), QStringLiteral("--omgrenzing"),
                            QStringLiteral("--bodem"), QStringLiteral("--weerstation"), QStringLiteral("--naming")},
                           {QStringLiteral("--json")});
    if (p.positional.isEmpty())
        throw UsageError(QStringLiteral("Geef de code van het type op."));
    if (p.positional.size() > 1)
        throw UsageError(QStringLiteral("Geef één code op; '%1' is te veel.").arg(p.positional[1]));
    if (!p.has(QStringLiteral("--json")))
        throw UsageError(QStringLiteral("Geef --json op: het type wordt als JSON geschreven."));
    TypenExportInput in;
    in.soort = soort;
    TypenOpties(p, in);
    const TNaamGeving naamGeving = NaamGevingOptie(p);
    // CODE=W with W a whole number from 0 to 10, as the weight editor takes it.
    std::vector<std::pair<QString, int>> nieuw;
    for (const QString &g : gewichten) {
        // Splits at the last "=", so "A=B=3" means code "A=B" with weight 3. With no "=" or with
        // one in front ("=3"), ok stays false and the text is refused, as is an empty weight
        // ("A=").
        const qsizetype eq = g.lastIndexOf(QLatin1Char('='));
        bool ok = false;
        const int w = eq > 0 ? g.mid(eq + 1).toInt(&ok) : 0;
        if (!ok || w < 0 || w > 10)
            throw UsageError(QStringLiteral("--gewicht '%1': geef CODE=W met een weegwaarde van 0 tot en met 10.").arg(g));
        // Refused like any other repeated option (codes compare without regard to case).
        for (const auto &[eerder, _] : nieuw)
            if (eerder.compare(g.left(eq), Qt::CaseInsensitive) == 0)
                throw UsageError(QStringLiteral("De optie --gewicht is voor %1 meer dan eens opgegeven.").arg(g.left(eq)));
        nieuw.emplace_back(g.left(eq), w);
    }
    const QString code = p.positional.first();

    Databases databases;
    databases.Open(p.value(QStringLiteral("--database")), p.value(QStringLiteral("--own-data")));
    EisEigenGegevens(databases, soort);
    TQuery &main = databases.db().QMain;
    // Only the list and its members may come from the own data; requirements, soil units and
    // factor overviews are read from QMain in either case.
    TQuery &lijst = UitEigenGegevens(soort) ? databases.db().QOwn : main;

    const std::vector<TypeItem> items = ReadTypeItems(lijst, soort);
    const TypeItem *item = nullptr;
    // An exact match wins over one that differs in case: with "a1" before "A1" in the list, asking
    // for "A1" finds the second. The next loop acts only when this one found nothing. The pointer
    // refers into items, which must therefore outlive it.
    for (const TypeItem &i : items)
        if (i.code == code && !item)
            item = &i;
    for (const TypeItem &i : items)
        if (!item && i.code.compare(code, Qt::CaseInsensitive) == 0)
            item = &i;
    if (!item)
        throw EDatabaseError(QStringLiteral("Type '%1' komt niet voor in de lijst %2.").arg(code, TypenSoortWoord(soort)));

    // Uses the code as the list spells it, since the typed one may differ in case.
    std::vector<TypeLid> leden = ReadTypeLeden(lijst, main, soort, item->code, naamGeving);
    for (const auto &[lidCode, w] : nieuw) {
        auto it = std::find_if(leden.begin(), leden.end(), [&](const TypeLid &lid) {
            return lid.code.compare(lidCode, Qt::CaseInsensitive) == 0;
        });
        if (it == leden.end())
            throw UsageError(QStringLiteral("--gewicht: '%1' is geen plantengemeenschap van type '%2'.")
                                 .arg(lidCode, item->code));
        // Changes the weight in leden only, before the curves and overviews are derived from it.
        it->weegwaarde = w;
    }
    KoppelVereisten(leden, ReadLidVereisten(main, LedenCodes(leden)));

    // Declared outside the block because bodem is still used when the result is written. The
    // functions are read first, as ReadBodems takes them.
    TReproFunctieList functies;
    TBodemList bodems;
    const TBodem *bodem = nullptr;
    if (!in.bodemId.isEmpty()) {
        ReadReprofuncties(main, in.weerstation, functies);
        ReadBodems(main, functies, bodems);
        bodem = FindBodem(bodems, in.bodemId);
        if (!bodem)
            throw EDatabaseError(
                QStringLiteral("Bodemeenheid '%1' komt niet voor in de vereistendatabase.").arg(in.bodemId));
    }
    // Without --bodem the soil pointer passed here is null.
    const TypenCurven curven = BerekenTypenCurven(leden, in.omgrenzing, Bodemkeuze{bodem, in.weerstation});

    QJsonArray ledenJson;
    for (const TypeLid &lid : leden)
        ledenJson.append(QJsonObject{{QStringLiteral("code"), lid.code},
                                     {QStringLiteral("naam"), lid.naam},
                                     {QStringLiteral("weegwaarde"), lid.weegwaarde},
                                     {QStringLiteral("kleur"), Kleur(lid.kleur)}});
    QJsonArray factoren;
    for (int factor = 0; factor < AantalFactoren; ++factor)
        factoren.append(FactorJson(ReadTypenOverzicht(main, factor, leden, naamGeving, in.omgrenzing)));
    QJsonObject result{
        {QStringLiteral("lijst"), TypenSoortWoord(soort)},
        {QStringLiteral("code"), item->code},
        {QStringLiteral("tekst"), item->tekst},
        {QStringLiteral("omgrenzing"), in.omgrenzing == Omgrenzing::Buitengrenzen ? QStringLiteral("buitengrenzen")
                                                                                 : QStringLiteral("gemiddelden")},
        {QStringLiteral("leden"), ledenJson},
        {QStringLiteral("factoren"), factoren},
        {QStringLiteral("curves"), CurvenJson(curven)},
    };
    // Without a soil unit the key is left out, not set to null.
    if (bodem)
        result.insert(QStringLiteral("bodem"), BodemCurvenJson(curven, *bodem));
    // The first use of out: an exception thrown earlier leaves no partial JSON behind.
    WriteJson(out, result);
    return Ok;
}

} // namespace cli
