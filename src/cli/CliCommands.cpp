#include "CliCommands.h"

#include "cli/CliCurves.h"
#include "cli/CliExport.h"
#include "cli/CliImport.h"
#include "cli/CliKaart.h"
#include "cli/CliOptions.h"
#include "cli/CliType.h"

namespace cli {

QString UsageText()
{
    return QStringLiteral(
        "Gebruik:\n"
        "  korvelind-cli export plantengemeenschappen --format dbf|xls|xlsx --output BESTAND\n"
        "                [--database BESTAND] [--own-data BESTAND] [--naming wetenschappelijk|nederlands]\n"
        "  korvelind-cli export ndt2001|ndt1995|habitattypen|eigen --format dbf|xls|xlsx --output BESTAND\n"
        "                [--database BESTAND] [--own-data BESTAND] [--omgrenzing buitengrenzen|gemiddelden]\n"
        "                [--kwel 0-3] [--overstroming 0-4] [--bodem ID]\n"
        "                [--weerstation Eelde|Eindhoven|Vlissingen]\n"
        "  korvelind-cli curves CODE [--bodem ID] [--weerstation Eelde|Eindhoven|Vlissingen]\n"
        "                [--database BESTAND] --json\n"
        "  korvelind-cli type ndt2001|ndt1995|habitattypen|beheertypen|eigen CODE --json\n"
        "                [--omgrenzing buitengrenzen|gemiddelden] [--gewicht CODE=W]... [--bodem ID]\n"
        "                [--weerstation Eelde|Eindhoven|Vlissingen] [--naming wetenschappelijk|nederlands]\n"
        "                [--database BESTAND] [--own-data BESTAND]\n")
        + KaartUsage() + QStringLiteral(
        "  korvelind-cli import vereisten BESTAND.mdb --output BESTAND.sqlite [--wachtwoord WACHTWOORD]\n"
        "  korvelind-cli import eigen BESTAND.mdb [--own-data BESTAND] [--vervang]\n"
        "  korvelind-cli --help\n"
        "\n"
        "De vereistendatabase is standaard die welke uit een Access-bestand is overgenomen (in de\n"
        "gegevensmap van de gebruiker), als die er is, en anders de meegeleverde database met\n"
        "voorbeeldgegevens in de programmamap.\n"
        "\n"
        "export plantengemeenschappen\n"
        "  Schrijft de randvoorwaarden van alle plantengemeenschappen zoals de export van het\n"
        "  programma: dbf de hydrologische randvoorwaarden (een record per plantengemeenschap,\n"
        "  kwel- en overstromingsafhankelijkheid uit de bewaarde instellingen), xls en xlsx de\n"
        "  abiotische randvoorwaarden (een werkblad per factor).\n"
        "  --database   de vereistendatabase (standaard de overgenomen of de meegeleverde, zie boven)\n"
        "  --own-data   het bestand met eigen gegevens en bewaarde instellingen (standaard dat\n"
        "               in de documentenmap, als het bestaat); het wordt niet gewijzigd\n"
        "  --naming     de namen van de plantengemeenschappen (standaard de voorkeur van het\n"
        "               programma)\n"
        "\n"
        "export ndt2001|ndt1995|habitattypen|eigen\n"
        "  Schrijft alle typen van de lijst zoals Export in het scherm van die lijst: dbf de\n"
        "  hydrologische randvoorwaarden (een record per type uit de gecombineerde curves),\n"
        "  xls en xlsx de abiotische randvoorwaarden (een werkblad per factor, een rij per type).\n"
        "  Bewaarde instellingen worden niet gebruikt; de opties staan voor de keuzes van het scherm.\n"
        "  --omgrenzing    buitengrenzen of gemiddelden (standaard gemiddelden)\n"
        "  --kwel          0 tot en met 3: de positie in de keuzelijst kwel, 0 is niets gekozen\n"
        "                  (standaard 0)\n"
        "  --overstroming  0 tot en met 4: de positie in de keuzelijst overstromings-\n"
        "                  afhankelijkheid, 0 is niets gekozen (standaard 0)\n"
        "  --bodem         een bodemeenheid (standaard geen); vult bij eigen typen GLG_DST_A1 tot\n"
        "                  en met GLG_DST_A2, BODEMTYPE en WEERSTATIO\n"
        "  --weerstation   het weerstation van de bodemeenheid (standaard Eelde); alleen met --bodem\n"
        "  --own-data      het bestand met eigen doeltypen (standaard dat in de documentenmap);\n"
        "                  export eigen zonder zo'n bestand mislukt\n"
        "  Beheertypen worden niet geëxporteerd.\n"
        "\n"
        "curves CODE\n"
        "  Schrijft als JSON de knikpunten a1, b1, b2 en a2 (x en y) van de GVG-, GLG- en\n"
        "  droogtestresscurve; met --bodem ook de omgerekende GLG-curve voor die bodemeenheid en\n"
        "  dat weerstation (standaard Eelde) en de twee GLG-grenzen van de bodem. Een knikpunt\n"
        "  zonder waarde is null; -999 en 999 staan voor een open onder- en bovenzijde.\n"
        "\n"
        "type LIJST CODE\n"
        "  Schrijft als JSON wat het scherm van een type toont: de plantengemeenschappen (code,\n"
        "  naam, weegwaarde, legendakleur), per factor de klassen, de beoordelingen van de\n"
        "  gewogen plantengemeenschappen en de Randvoorwaarden (bij Herkomst water alleen de\n"
        "  teksten), de GVG-, GLG- en droogtestresscurves van de plantengemeenschappen en van het\n"
        "  type, en met --bodem de omgerekende curves en de stippellijnen. Een knikpunt zonder\n"
        "  waarde is null, net als de curves van een type zonder gewogen plantengemeenschappen.\n"
        "  Bewaarde instellingen worden niet gebruikt.\n"
        "  --omgrenzing  buitengrenzen of gemiddelden (standaard gemiddelden)\n"
        "  --gewicht     CODE=W: de weegwaarde W (0 tot en met 10) van plantengemeenschap CODE,\n"
        "                zoals in het scherm ingevuld; mag vaker worden opgegeven\n"
        "  --bodem       een bodemeenheid (standaard geen)\n"
        "  --weerstation het weerstation van de bodemeenheid (standaard Eelde); alleen met --bodem\n"
        "  --naming      de namen van de plantengemeenschappen (standaard de voorkeur van het\n"
        "                programma)\n"
        "\n")
        + KaartHelp() + QStringLiteral("\n") + ImportUsageText() + QStringLiteral(
        "\n"
        "Alleen het resultaat komt op standaarduitvoer; meldingen gaan naar standaardfout.\n"
        "Een export schrijft nooit over de vereistendatabase of het bestand met eigen gegevens\n"
        "(ook niet via een symbolische koppeling) en niet over iets dat geen gewoon bestand is;\n"
        "een bestaand uitvoerbestand houdt zijn rechten, een koppeling blijft staan.\n"
        "\n"
        "Afsluitcodes:\n"
        "  0    de opdracht is volledig uitgevoerd\n"
        "  1    de opdracht kan niet worden uitgevoerd (database, onbekende code, bestand)\n"
        "  2    onjuiste argumenten, of een uitvoerbestand dat invoer of geen gewoon bestand is\n"
        "  3    het resultaat is geschreven maar niet volledig (typen of cellen die niet konden\n"
        "       worden berekend); het verslag staat op standaardfout\n"
        "  130  onderbroken (SIGINT), 143 beëindigd (SIGTERM); tijdelijke bestanden zijn opgeruimd\n");
}

int Run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        out << UsageText();
        out.flush();
        return Ok;
    }
    try {
        if (arguments.isEmpty())
            throw UsageError(QStringLiteral("Geef een opdracht op: export, curves, type, kaart of import."));
        const QString command = arguments.first();
        if (command == QLatin1String("curves"))
            return Curves(arguments.mid(1), out);
        if (command == QLatin1String("export"))
            return Export(arguments.mid(1), err);
        if (command == QLatin1String("type"))
            return Type(arguments.mid(1), out);
        if (command == QLatin1String("kaart"))
            return Kaart(arguments.mid(1), out, err);
        if (command == QLatin1String("import"))
            return Import(arguments.mid(1), out, err);
        throw UsageError(QStringLiteral("Onbekende opdracht '%1'; kies export, curves, type, kaart of import.").arg(command));
    } catch (const RefusedOutput &e) {
        err << "korvelind-cli: " << e.message() << '\n';
        err.flush();
        return BadArguments;
    } catch (const UsageError &e) {
        err << "korvelind-cli: " << e.message() << '\n'
            << "Zie korvelind-cli --help.\n";
        err.flush();
        return BadArguments;
    } catch (const Exception &e) {
        err << "korvelind-cli: " << e.message() << '\n';
        err.flush();
        return Failed;
    } catch (const std::exception &e) {
        err << "korvelind-cli: " << QString::fromUtf8(e.what()) << '\n';
        err.flush();
        return Failed;
    }
}

} // namespace cli
