#include "CliCommands.h"

#include "common/Curves.h"
#include "common/DataFolder.h"
#include "common/Errors.h"
#include "common/GeneralFunctions.h"
#include "common/ProgramSettings.h"
#include "datamodules/DatabaseSnapshot.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/PlantengemeenschappenData.h"
#include "datamodules/PlantengemeenschappenExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <optional>

namespace cli {

namespace {

// A command line that is not understood.
class UsageError : public Exception
{
public:
    using Exception::Exception;
};

// The options of one command: name -> value ("" for a flag), and the
// positional arguments.
struct Parsed
{
    QHash<QString, QString> options;
    QStringList positional;

    bool has(const QString &name) const { return options.contains(name); }
    QString value(const QString &name) const { return options.value(name); }
};

// Reads "--name value", "--name=value" and flags; only the listed options.
Parsed Parse(const QStringList &args, const QStringList &withValue, const QStringList &flags)
{
    Parsed parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            parsed.positional << arg;
            continue;
        }
        QString name = arg;
        std::optional<QString> inlineValue;
        const int eq = arg.indexOf(QLatin1Char('='));
        if (eq > 0) {
            name = arg.left(eq);
            inlineValue = arg.mid(eq + 1);
        }
        if (parsed.options.contains(name))
            throw UsageError(QStringLiteral("De optie %1 is meer dan eens opgegeven.").arg(name));
        if (withValue.contains(name)) {
            if (inlineValue) {
                parsed.options.insert(name, *inlineValue);
            } else if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) {
                parsed.options.insert(name, args[++i]);
            } else {
                throw UsageError(QStringLiteral("Bij de optie %1 hoort een waarde.").arg(name));
            }
            if (parsed.options.value(name).isEmpty())
                throw UsageError(QStringLiteral("De optie %1 heeft een lege waarde.").arg(name));
        } else if (flags.contains(name)) {
            if (inlineValue)
                throw UsageError(QStringLiteral("Bij de optie %1 hoort geen waarde.").arg(name));
            parsed.options.insert(name, QString());
        } else {
            throw UsageError(QStringLiteral("Onbekende optie '%1'.").arg(arg));
        }
    }
    return parsed;
}

// The databases of one run. The requirements database is read from a
// private copy (so any file can be named), the own-data store likewise: the
// command never changes the user's files. The copies are made through SQLite,
// so they hold what a reader of the files sees.
class Databases
{
public:
    // requirements: the file, or empty for the one in the program folder;
    // own: the file, or empty for the user's store when there is one.
    void Open(const QString &requirements, const QString &own)
    {
        if (!FDir.isValid())
            throw EFileError(QStringLiteral("Er kan geen tijdelijke map worden aangemaakt."));
        const QString source = requirements.isEmpty()
                                   ? DataFolder::Find().path + QLatin1String(TmodDbAcces::RequirementsFile)
                                   : requirements;
        if (!QFileInfo(source).isFile())
            throw EFileError(QStringLiteral("De vereistendatabase is niet gevonden: %1")
                                 .arg(QDir::toNativeSeparators(source)));
        const QString folder = FDir.path() + QLatin1Char('/');
        const QString requirementsCopy = folder + QLatin1String(TmodDbAcces::RequirementsFile);
        SnapshotDatabase(source, requirementsCopy, QStringLiteral("De vereistendatabase"));

        QString store = own;
        if (!own.isEmpty() && !QFileInfo(own).isFile())
            throw EFileError(QStringLiteral("Het bestand met eigen gegevens is niet gevonden: %1")
                                 .arg(QDir::toNativeSeparators(own)));
        if (store.isEmpty()) {
            const QString user =
                GetDocumentsPath() + QLatin1String(TmodDbAcces::OwnDataFolder) + QLatin1String(TmodDbAcces::OwnDataFile);
            if (QFileInfo(user).isFile())
                store = user;
        }
        const QString documents = folder + QStringLiteral("documenten/");
        const QString storeCopy =
            documents + QLatin1String(TmodDbAcces::OwnDataFolder) + QLatin1String(TmodDbAcces::OwnDataFile);
        if (!store.isEmpty()) {
            QDir().mkpath(documents + QLatin1String(TmodDbAcces::OwnDataFolder));
            SnapshotDatabase(store, storeCopy, QStringLiteral("Het bestand met eigen gegevens"));
        }

        DbConfig config = DbConfig::fromApplication(folder);
        config.documentsPath = documents;
        FDb = std::make_unique<TmodDbAcces>(config);
        try {
            FDb->DataModuleCreate();
        } catch (const Exception &e) {
            // Without a store there are no stored settings; every other
            // failure is the command's failure. Its message names the
            // user's files, not the private copies.
            if (!FDb->MainOpen() || !store.isEmpty())
                throw EDatabaseError(NameOriginal(NameOriginal(e.message(), requirementsCopy, source), storeCopy,
                                                  store));
        }
        FHaveOwn = FDb->OwnOpen();
    }

    TmodDbAcces &db() { return *FDb; }
    bool haveOwn() const { return FHaveOwn; }

private:
    QTemporaryDir FDir;
    std::unique_ptr<TmodDbAcces> FDb;
    bool FHaveOwn = false;
};

QJsonValue Number(double value)
{
    return value == GeenWaarde ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
}

// The four breakpoints of a curve, rows a1, b1, b2, a2; "no value" as null.
QJsonObject CurveJson(const TDataArray &data)
{
    static const char *const names[] = {"a1", "b1", "b2", "a2"};
    QJsonObject curve;
    for (int k = 0; k < 4; ++k)
        curve.insert(QLatin1String(names[k]), QJsonObject{{QStringLiteral("x"), Number(data[k][0])},
                                                          {QStringLiteral("y"), Number(data[k][1])}});
    return curve;
}

QJsonObject LimitJson(int b2, int a2, bool applies)
{
    return QJsonObject{{QStringLiteral("b2"), b2}, {QStringLiteral("a2"), a2},
                       {QStringLiteral("van_toepassing"), applies}};
}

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
    out << QJsonDocument(result).toJson(QJsonDocument::Indented);
    out.flush();
    return Ok;
}

int Export(const QStringList &args)
{
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        throw UsageError(QStringLiteral("Geef op wat er wordt geëxporteerd: export plantengemeenschappen ..."));
    if (args.first() != QLatin1String("plantengemeenschappen"))
        throw UsageError(
            QStringLiteral("Onbekend onderwerp '%1'; alleen 'plantengemeenschappen' kan worden geëxporteerd.")
                .arg(args.first()));
    const Parsed p = Parse(args.mid(1),
                           {QStringLiteral("--format"), QStringLiteral("--output"), QStringLiteral("--database"),
                            QStringLiteral("--own-data"), QStringLiteral("--naming")},
                           {});
    if (!p.positional.isEmpty())
        throw UsageError(QStringLiteral("Onverwacht argument '%1'.").arg(p.positional.first()));
    const QString format = p.value(QStringLiteral("--format")).toLower();
    if (!p.has(QStringLiteral("--format")))
        throw UsageError(QStringLiteral("Geef --format op: dbf, xls of xlsx."));
    if (format != QLatin1String("dbf") && format != QLatin1String("xls") && format != QLatin1String("xlsx"))
        throw UsageError(QStringLiteral("Onbekend formaat '%1'; kies dbf, xls of xlsx.").arg(p.value(QStringLiteral("--format"))));
    if (!p.has(QStringLiteral("--output")))
        throw UsageError(QStringLiteral("Geef met --output het bestand op dat wordt geschreven."));
    const QString output = p.value(QStringLiteral("--output"));
    // The workbook writer takes its format from the extension.
    if (format != QLatin1String("dbf") && QFileInfo(output).suffix().toLower() != format)
        throw UsageError(QStringLiteral("Het bestand van --output moet eindigen op .%1 voor het formaat %1.").arg(format));

    TNaamGeving naamGeving;
    if (!p.has(QStringLiteral("--naming"))) {
        // As the program: the stored preference.
        naamGeving = StoredNaamGeving();
    } else if (p.value(QStringLiteral("--naming")).toLower() == QLatin1String("wetenschappelijk")) {
        naamGeving = ngWetenschappelijk;
    } else if (p.value(QStringLiteral("--naming")).toLower() == QLatin1String("nederlands")) {
        naamGeving = ngNederlands;
    } else {
        throw UsageError(QStringLiteral("Onbekende naamgeving '%1'; kies wetenschappelijk of nederlands.")
                             .arg(p.value(QStringLiteral("--naming"))));
    }

    Databases databases;
    databases.Open(p.value(QStringLiteral("--database")), p.value(QStringLiteral("--own-data")));
    TmodDbAcces &db = databases.db();

    if (format == QLatin1String("dbf"))
        ExportHydrologischeRandvoorwaarden(db, naamGeving, output);
    else
        ExportAbiotischeRandvoorwaarden(db, naamGeving, output);
    return Ok;
}

} // namespace

QString UsageText()
{
    return QStringLiteral(
        "Gebruik:\n"
        "  korvelind-cli export plantengemeenschappen --format dbf|xls|xlsx --output BESTAND\n"
        "                [--database BESTAND] [--own-data BESTAND] [--naming wetenschappelijk|nederlands]\n"
        "  korvelind-cli curves CODE [--bodem ID] [--weerstation Eelde|Eindhoven|Vlissingen]\n"
        "                [--database BESTAND] --json\n"
        "  korvelind-cli --help\n"
        "\n"
        "export plantengemeenschappen\n"
        "  Schrijft de randvoorwaarden van alle plantengemeenschappen zoals de export van het\n"
        "  programma: dbf de hydrologische randvoorwaarden (een record per plantengemeenschap,\n"
        "  kwel- en overstromingsafhankelijkheid uit de bewaarde instellingen), xls en xlsx de\n"
        "  abiotische randvoorwaarden (een werkblad per factor).\n"
        "  --database   de vereistendatabase (standaard die in de programmamap)\n"
        "  --own-data   het bestand met eigen gegevens en bewaarde instellingen (standaard dat\n"
        "               in de documentenmap, als het bestaat); het wordt niet gewijzigd\n"
        "  --naming     de namen van de plantengemeenschappen (standaard de voorkeur van het\n"
        "               programma)\n"
        "\n"
        "curves CODE\n"
        "  Schrijft als JSON de knikpunten a1, b1, b2 en a2 (x en y) van de GVG-, GLG- en\n"
        "  droogtestresscurve; met --bodem ook de omgerekende GLG-curve voor die bodemeenheid en\n"
        "  dat weerstation (standaard Eelde) en de twee GLG-grenzen van de bodem. Een knikpunt\n"
        "  zonder waarde is null; -999 en 999 staan voor een open onder- en bovenzijde.\n"
        "\n"
        "Alleen het resultaat komt op standaarduitvoer; meldingen gaan naar standaardfout.\n"
        "Afsluitcode 0 bij succes, 1 als de opdracht niet kan worden uitgevoerd, 2 bij onjuiste\n"
        "argumenten.\n");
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
            throw UsageError(QStringLiteral("Geef een opdracht op: export of curves."));
        const QString command = arguments.first();
        if (command == QLatin1String("curves"))
            return Curves(arguments.mid(1), out);
        if (command == QLatin1String("export"))
            return Export(arguments.mid(1));
        throw UsageError(QStringLiteral("Onbekende opdracht '%1'; kies export of curves.").arg(command));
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
