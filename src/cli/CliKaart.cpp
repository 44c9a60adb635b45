/*
 * Runs the kaart command, which turns groundwater rasters and the requirements of one community or
 * type into maps. Lees splits the arguments, and Voer checks their combinations while filling a
 * KaartInvoer, refuses an output folder that clashes with an input, reads the requirements from
 * the databases and has the maps made. The checks come first, so wrong use ends the run before a
 * database is opened. Messages go to err and the summary to out; errors leave as exceptions.
 */
#include "CliKaart.h"

#include "cli/CliCommands.h"
#include "cli/CliDatabases.h"
#include "cli/CliOptions.h"
#include "common/Errors.h"
#include "common/TypenCurves.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/KaartData.h"
#include "datamodules/KaartRaster.h"
#include "datamodules/PlantengemeenschappenData.h"

#include <QHash>
#include <QTextStream>

namespace cli {

namespace {

// Wrong use of the command: reported by the dispatcher with exit status 2.
using KaartGebruik = UsageError;

// The options that kaart knows, all of which take a value; there are no bare flags. An option
// added here is accepted by Lees but has no effect until Voer reads it.
const QStringList &MetWaarde()
{
    static const QStringList opties = {
        QStringLiteral("--gvg"),        QStringLiteral("--glg"),         QStringLiteral("--bodem"),
        QStringLiteral("--bodemkaart"), QStringLiteral("--bodemcodes"),  QStringLiteral("--bodemveld"),
        QStringLiteral("--weerstation"), QStringLiteral("--omgrenzing"), QStringLiteral("--teken"),
        QStringLiteral("--eenheid"),    QStringLiteral("--maaiveld"),    QStringLiteral("--output"),
        QStringLiteral("--database"),   QStringLiteral("--own-data")};
    return opties;
}

// The parsed command line. value gives an empty string for an option that was not given, and since
// Lees refuses empty values, an empty string can stand for absent.
struct Opties
{
    QHash<QString, QString> waarden;
    QStringList positioneel;
    bool has(const QString &n) const { return waarden.contains(n); }
    QString value(const QString &n) const { return waarden.value(n); }
};

// Splits the arguments into options and positional ones, and throws KaartGebruik at the first that
// is unknown, repeated or without a value. Whether the options fit together is left to Voer.
Opties Lees(const QStringList &args)
{
    Opties o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            o.positioneel << arg;
            continue;
        }
        QString naam = arg, waarde;
        bool inline_ = false;
        // The split is at the first equals sign, so a path that contains one survives:
        // --output=a=b gives a=b.
        if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); eq > 0) {
            naam = arg.left(eq);
            waarde = arg.mid(eq + 1);
            inline_ = true;
        }
        if (!MetWaarde().contains(naam))
            throw KaartGebruik(QStringLiteral("Onbekende optie '%1'.").arg(arg));
        // Tested on the name without its value, so both ways of writing an option count as the
        // same one.
        if (o.waarden.contains(naam))
            throw KaartGebruik(QStringLiteral("De optie %1 is meer dan eens opgegeven.").arg(naam));
        if (!inline_) {
            // An argument with two leading dashes is read as the next option. A value that begins
            // that way has to be attached with an equals sign.
            if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--")))
                throw KaartGebruik(QStringLiteral("Bij de optie %1 hoort een waarde.").arg(naam));
            // The value is consumed here, or the next round would add it to the positional
            // arguments.
            waarde = args[++i];
        }
        if (waarde.isEmpty())
            throw KaartGebruik(QStringLiteral("De optie %1 heeft een lege waarde.").arg(naam));
        o.waarden.insert(naam, waarde);
    }
    return o;
}

// Goes from the arguments to the written maps in a fixed order: subject and code, option
// combinations, output folder, databases, maps, report. The subject must come first, because its
// kind decides whether --omgrenzing is allowed.
int Voer(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        throw KaartGebruik(QStringLiteral("Geef het onderwerp en de code op, bijvoorbeeld: kaart ndt2001 3.12 ..."));
    const QString onderwerp = args.first();
    // A plant community is tested for separately, as it has one curve per requirement and so no
    // choice of boundary.
    const bool gemeenschap = IsGemeenschapOnderwerp(onderwerp);
    if (!gemeenschap && !KaartOnderwerpen().contains(onderwerp))
        throw KaartGebruik(QStringLiteral("Onbekend onderwerp '%1'; kies %2.")
                               .arg(onderwerp, KaartOnderwerpen().join(QStringLiteral(", "))));
    const Opties o = Lees(args.mid(1));
    if (o.positioneel.isEmpty())
        throw KaartGebruik(QStringLiteral("Geef de code van de plantengemeenschap of het type op."));
    if (o.positioneel.size() > 1)
        throw KaartGebruik(QStringLiteral("Geef één code op; '%1' is te veel.").arg(o.positioneel[1]));
    // The soil is not in this list, because it can be given in two ways; the test on --bodem and
    // --bodemkaart below covers it.
    for (const char *nodig : {"--gvg", "--glg", "--weerstation", "--output"})
        if (!o.has(QLatin1String(nodig)))
            throw KaartGebruik(QStringLiteral("De optie %1 ontbreekt.").arg(QLatin1String(nodig)));

    KaartInvoer in;
    in.gvg = o.value(QStringLiteral("--gvg"));
    in.glg = o.value(QStringLiteral("--glg"));
    const bool bodem = o.has(QStringLiteral("--bodem")), kaart = o.has(QStringLiteral("--bodemkaart"));
    // Equal means both given or neither given, and both are wrong: exactly one source for the soil
    // is needed.
    if (bodem == kaart)
        throw KaartGebruik(QStringLiteral("Geef óf --bodem ID óf --bodemkaart BESTAND met --bodemcodes CSV op."));
    if (kaart && !o.has(QStringLiteral("--bodemcodes")))
        throw KaartGebruik(QStringLiteral("Bij --bodemkaart hoort --bodemcodes: een CSV met de waarden van de "
                                          "bodemkaart en de bodemeenheden."));
    // Refused rather than ignored, so that nobody takes a single soil unit for a result based on
    // the soil map.
    if (bodem && (o.has(QStringLiteral("--bodemcodes")) || o.has(QStringLiteral("--bodemveld"))))
        throw KaartGebruik(QStringLiteral("--bodemcodes en --bodemveld horen bij --bodemkaart, niet bij --bodem."));
    // Options that were not given arrive here as empty strings; after the tests above, either
    // bodem or bodemkaart is filled.
    in.bodem = o.value(QStringLiteral("--bodem"));
    in.bodemkaart = o.value(QStringLiteral("--bodemkaart"));
    in.bodemcodes = o.value(QStringLiteral("--bodemcodes"));
    in.bodemveld = o.value(QStringLiteral("--bodemveld"));

    // The default holds when the option is absent and also when gemiddelden is given, which is why
    // that word needs no assignment below.
    Omgrenzing regel = Omgrenzing::Gemiddelden;
    if (o.has(QStringLiteral("--omgrenzing"))) {
        if (gemeenschap)
            throw KaartGebruik(QStringLiteral("--omgrenzing hoort bij een type; een plantengemeenschap heeft één "
                                              "curve per vereiste."));
        // Case is ignored for this word, while --teken and --eenheid are compared exactly. The
        // message quotes the value as it was typed.
        const QString w = o.value(QStringLiteral("--omgrenzing")).toLower();
        if (w == QLatin1String("buitengrenzen"))
            regel = Omgrenzing::Buitengrenzen;
        else if (w != QLatin1String("gemiddelden"))
            throw KaartGebruik(QStringLiteral("Onbekende omgrenzing '%1'; kies buitengrenzen of gemiddelden.")
                                   .arg(o.value(QStringLiteral("--omgrenzing"))));
    }
    // Without the option, or with onder-positief, in.teken keeps the initial value from
    // KaartInvoer; the other word is the one that changes it.
    if (o.has(QStringLiteral("--teken"))) {
        if (o.has(QStringLiteral("--maaiveld")))
            throw KaartGebruik(QStringLiteral("--teken hoort niet bij --maaiveld: met een maaiveldraster zijn de "
                                              "grondwaterstanden hoogten en wordt de diepte maaiveld min stand."));
        const QString w = o.value(QStringLiteral("--teken"));
        if (w == QLatin1String("boven-positief"))
            in.teken = Teken::BovenPositief;
        else if (w != QLatin1String("onder-positief"))
            throw KaartGebruik(QStringLiteral("Onbekend teken '%1'; kies onder-positief of boven-positief.").arg(w));
    }
    // Works like --teken: cm leaves the initial unit of KaartInvoer in place and m replaces it.
    if (o.has(QStringLiteral("--eenheid"))) {
        const QString w = o.value(QStringLiteral("--eenheid"));
        if (w == QLatin1String("m"))
            in.eenheid = Eenheid::Meter;
        else if (w != QLatin1String("cm"))
            throw KaartGebruik(QStringLiteral("Onbekende eenheid '%1'; kies cm of m.").arg(w));
    }
    in.maaiveld = o.value(QStringLiteral("--maaiveld"));
    const QString station = o.value(QStringLiteral("--weerstation"));
    // Checked before the databases are opened, because the station is handed on to
    // LeesKaartVereisten.
    if (!IsWeerstation(station))
        throw EDatabaseError(QStringLiteral("Onbekend weerstation '%1'; kies uit %2.")
                                 .arg(station, Weerstations().join(QStringLiteral(", "))));

    // The maps never replace one of their inputs: the rasters, the soil
    // files, the requirements database or the store (named or the user's).
    in.andereInvoer = Databases::Inputs(o.value(QStringLiteral("--database")), o.value(QStringLiteral("--own-data")));
    // This has to follow the filling of in, since KaartInvoerBestanden takes the list of inputs
    // from it. It also comes before the databases are opened and the maps are made, so a refused
    // folder costs no work.
    if (const QString weigering = OutputTarget::FolderRefusal(o.value(QStringLiteral("--output")),
                                                              KaartInvoerBestanden(in));
        !weigering.isEmpty())
        throw RefusedOutput(weigering);

    // OpenDatabases reports through this whether there is an own-data store. Without one, a null
    // pointer is passed on in place of QOwn.
    bool eigen = false;
    std::shared_ptr<TmodDbAcces> db =
        OpenDatabases(o.value(QStringLiteral("--database")), o.value(QStringLiteral("--own-data")), &eigen);
    // The single positional argument is the code, and regel is passed for a community too, where
    // it is still the default.
    const KaartVereisten v = LeesKaartVereisten(db->QMain, eigen ? &db->QOwn : nullptr, onderwerp,
                                                o.positioneel.first(), regel, station);
    const KaartVerslag verslag = MaakKaarten(in, v, o.value(QStringLiteral("--output")));
    // Messages go to err and the summary to out, so the CSV can be redirected to a file without
    // the messages mixed in.
    for (const QString &m : verslag.meldingen)
        err << "korvelind-cli: " << m << '\n';
    err.flush();
    out << SamenvattingCsv(verslag);
    out.flush();
    // Values of the soil map without a soil unit leave cells without the
    // drought stress they could have had: the maps are written, but not complete.
    return verslag.ongekoppeld.isEmpty() ? int(Ok) : int(Incomplete);
}

} // namespace

int Kaart(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // Errors are reported by the dispatcher, as for every command.
    return Voer(args, out, err);
}

// The short form for the general usage text. Option names are written out by hand here and in
// KaartHelp, so a change in MetWaarde or in the words that Voer accepts has to be made in both.
QString KaartUsage()
{
    return QStringLiteral(
        "  korvelind-cli kaart plantengemeenschap|ndt2001|ndt1995|habitattypen|eigen CODE\n"
        "                --gvg BESTAND --glg BESTAND\n"
        "                (--bodem ID | --bodemkaart BESTAND --bodemcodes CSV [--bodemveld NAAM])\n"
        "                --weerstation Eelde|Eindhoven|Vlissingen [--omgrenzing buitengrenzen|gemiddelden]\n"
        "                [--teken onder-positief|boven-positief] [--eenheid cm|m] [--maaiveld BESTAND]\n"
        "                --output MAP [--database BESTAND] [--own-data BESTAND]\n");
}

// The defaults named in this text come from Voer and KaartInvoer and have to change along with
// them.
QString KaartHelp()
{
    return QStringLiteral(
        "kaart ONDERWERP CODE\n"
        "  Berekent per cel van de GVG- en GLG-rasters (elk formaat dat GDAL leest) de\n"
        "  doelrealisatie in % van een plantengemeenschap of type en schrijft in MAP de GeoTIFFs\n"
        "  realisatie_gvg.tif, realisatie_glg.tif, realisatie_droogtestress.tif, realisatie.tif\n"
        "  (de laagste) en beperkend.tif (welke vereiste beperkt), elk met een QGIS-stijl (.qml)\n"
        "  en een voorbeeld (.png), en samenvatting.csv en .json (hectaren per klasse). De\n"
        "  samenvatting komt ook op standaarduitvoer. De map verschijnt in zijn geheel of niet; een\n"
        "  bestaande map wordt alleen vervangen als er niets anders in staat dan een eerdere kaart.\n"
        "  Een map die een invoerbestand of database is of bevat, of een bestand of apparaat op\n"
        "  die plaats, wordt geweigerd (afsluitcode 2); een koppeling naar een map wordt gevolgd.\n"
        "  Rasters op een ander grid worden op het grid van de GVG gelegd.\n"
        "  --bodem        een bodemeenheid voor alle cellen, of\n"
        "  --bodemkaart   een bodemkaart (raster of vector, zoals GeoPackage of Shapefile) met\n"
        "  --bodemcodes   een CSV met per regel een waarde van de bodemkaart en een bodemeenheid\n"
        "  --bodemveld    het veld van een vectorbodemkaart met de bodemcode\n"
        "  --weerstation  het weerstation van de reproductiefuncties\n"
        "  --omgrenzing   buitengrenzen of gemiddelden (standaard gemiddelden; niet bij een\n"
        "                 plantengemeenschap)\n"
        "  --teken        onder-positief (standaard: diepte onder maaiveld positief, zoals de\n"
        "                 curves) of boven-positief (onder maaiveld negatief)\n"
        "  --eenheid      cm (standaard) of m\n"
        "  --maaiveld     een maaiveldraster, voor standen ten opzichte van NAP (niet met --teken)\n");
}

} // namespace cli
