#include "CliCommands.h"

#include "cli/CliKaart.h"

#include "common/Curves.h"
#include "common/DataFolder.h"
#include "common/Errors.h"
#include "common/GeneralFunctions.h"
#include "common/OutputTarget.h"
#include "common/ProgramSettings.h"
#include "cli/CliImport.h"
#include "datamodules/AccessImport.h"
#include "common/SignalCleanup.h"
#include "datamodules/DatabaseSnapshot.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/PlantengemeenschappenData.h"
#include "datamodules/PlantengemeenschappenExport.h"
#include "datamodules/TypenCurvesData.h"
#include "datamodules/TypenExport.h"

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

#include <algorithm>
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

// An output that would replace an input or something that is no regular file.
class RefusedOutput : public Exception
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

// The databases of one run. The command never changes the user's files: the
// requirements database, which nothing writes, is read in place on a
// read-only connection once SQLite has found it readable (not busy, not left
// unfinished by a killed writer); the own-data store is read from a private
// copy made through SQLite, so it holds what a reader of the file sees.
// The private folder of a run: in the system's temporary folder, named with
// the process id, so that the next run removes it should this one be killed.
QString PrivateFolderTemplate()
{
    const QString temp = QDir::tempPath();
    SignalCleanup::RemoveDebris(temp, QStringLiteral("korvelind-cli-"), true);
    return temp + QStringLiteral("/korvelind-cli-%1-XXXXXX").arg(SignalCleanup::ProcessId());
}

// A database named on the command line (or found) must be a regular file.
void EisGewoonBestand(const QString &path, const QString &wat)
{
    const QString kind = OutputTarget::SpecialKind(path);
    if (!kind.isEmpty())
        throw EFileError(QStringLiteral("%1 %2 is %3, geen gewoon bestand.")
                             .arg(wat, QDir::toNativeSeparators(path), kind));
}

class Databases
{
public:
    Databases() : FDir(PrivateFolderTemplate())
    {
        // A stopped run removes its private folder (what is in it first, see Open).
        if (FDir.isValid())
            FCleanup.push_back(SignalCleanup::Register(FDir.path(), true));
    }
    ~Databases()
    {
        FDb.reset();
        for (int id : FCleanup)
            SignalCleanup::Unregister(id);
    }

    // The files a run with these options reads: the requirements database and
    // the own-data store (named, or the user's when there is one).
    static std::vector<OutputTarget::Input> Inputs(const QString &requirements, const QString &own)
    {
        return {{RequirementsSource(requirements), QStringLiteral("de vereistendatabase")},
                {OwnSource(own), QStringLiteral("het bestand met eigen gegevens")}};
    }

    // requirements: the file, or empty for the one in the program folder;
    // own: the file, or empty for the user's store when there is one.
    void Open(const QString &requirements, const QString &own)
    {
        if (!FDir.isValid())
            throw EFileError(QStringLiteral("Er kan geen tijdelijke map worden aangemaakt."));
        const QString source = RequirementsSource(requirements);
        EisGewoonBestand(source, QStringLiteral("De vereistendatabase"));
        if (!QFileInfo(source).isFile())
            throw EFileError(QStringLiteral("De vereistendatabase is niet gevonden: %1")
                                 .arg(QDir::toNativeSeparators(source)));
        const QString folder = FDir.path() + QLatin1Char('/');
        CheckDatabaseReadable(source, QStringLiteral("De vereistendatabase"));

        if (!own.isEmpty()) {
            EisGewoonBestand(own, QStringLiteral("Het bestand met eigen gegevens"));
            if (!QFileInfo(own).isFile())
                throw EFileError(QStringLiteral("Het bestand met eigen gegevens is niet gevonden: %1")
                                     .arg(QDir::toNativeSeparators(own)));
        }
        const QString store = OwnSource(own);
        const QString documents = folder + QStringLiteral("documenten/");
        const QString storeCopy =
            documents + QLatin1String(TmodDbAcces::OwnDataFolder) + QLatin1String(TmodDbAcces::OwnDataFile);
        // A stopped run removes its private copy (and SQLite's files beside it).
        FCleanup.push_back(SignalCleanup::Register(documents, true));
        FCleanup.push_back(SignalCleanup::Register(documents + QLatin1String(TmodDbAcces::OwnDataFolder), true));
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            FCleanup.push_back(SignalCleanup::Register(storeCopy + QLatin1String(suffix)));
        if (!store.isEmpty()) {
            QDir().mkpath(documents + QLatin1String(TmodDbAcces::OwnDataFolder));
            SnapshotDatabase(store, storeCopy, QStringLiteral("Het bestand met eigen gegevens"));
        }

        DbConfig config = DbConfig::fromApplication(folder);
        config.documentsPath = documents;
        FDb = std::make_unique<TmodDbAcces>(config);
        FDb->SetRequirementsPath(QFileInfo(source).absoluteFilePath());
        try {
            FDb->DataModuleCreate();
        } catch (const Exception &e) {
            // Without a store there are no stored settings; every other
            // failure is the command's failure. Its message names the
            // user's files, not the private copies.
            if (!FDb->MainOpen() || !store.isEmpty())
                throw EDatabaseError(NameOriginal(e.message(), storeCopy, store));
        }
        FHaveOwn = FDb->OwnOpen();
    }

    TmodDbAcces &db() { return *FDb; }
    bool haveOwn() const { return FHaveOwn; }

private:
    static QString RequirementsSource(const QString &requirements)
    {
        // Without a file: the requirements taken over from an Access file, or the bundled ones.
        return requirements.isEmpty() ? RequirementsInUse() : requirements;
    }
    static QString OwnSource(const QString &own)
    {
        if (!own.isEmpty())
            return own;
        const QString user =
            GetDocumentsPath() + QLatin1String(TmodDbAcces::OwnDataFolder) + QLatin1String(TmodDbAcces::OwnDataFile);
        return QFileInfo(user).isFile() ? user : QString();
    }

    QTemporaryDir FDir;
    std::vector<int> FCleanup;
    std::unique_ptr<TmodDbAcces> FDb;
    bool FHaveOwn = false;
};

// A JSON document on out: its UTF-8 bytes straight to the device where the
// stream has one (a large type's document is not converted twice).
void WriteJson(QTextStream &out, const QJsonObject &result)
{
    const QByteArray json = QJsonDocument(result).toJson(QJsonDocument::Indented);
    out.flush();
    if (QIODevice *device = out.device()) {
        device->write(json);
        if (auto *file = qobject_cast<QFileDevice *>(device))
            file->flush();
    } else {
        out << QString::fromUtf8(json);
        out.flush();
    }
}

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
    WriteJson(out, result);
    return Ok;
}

// --format and --output of an export: the format word ("dbf", "xls" or "xlsx").
QString ExportFormat(const Parsed &p)
{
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
    return format;
}

// A dBase file under another extension is written, with a word about it.
void WaarschuwExtensie(const QString &format, const QString &output, QTextStream &err)
{
    const QString suffix = QFileInfo(output).suffix();
    if (format == QLatin1String("dbf") && suffix.toLower() != QLatin1String("dbf")) {
        err << "korvelind-cli: let op: " << QDir::toNativeSeparators(output)
            << (suffix.isEmpty() ? QStringLiteral(" heeft geen extensie") : QStringLiteral(" eindigt op .") + suffix)
            << ", maar wordt als dBase-bestand (.dbf) geschreven.\n";
        err.flush();
    }
}

// Before anything is read or written: the output of an export is no input of
// the run and no special file (a symbolic link is followed).
void EisUitvoerVrij(const Parsed &p)
{
    const QString output = p.value(QStringLiteral("--output"));
    const QString refusal = OutputTarget::Refusal(
        output, Databases::Inputs(p.value(QStringLiteral("--database")), p.value(QStringLiteral("--own-data"))));
    if (!refusal.isEmpty())
        throw RefusedOutput(refusal);
}

// --naming, by default the stored preference (as the program).
TNaamGeving NaamGevingOptie(const Parsed &p)
{
    if (!p.has(QStringLiteral("--naming")))
        return StoredNaamGeving();
    if (p.value(QStringLiteral("--naming")).toLower() == QLatin1String("wetenschappelijk"))
        return ngWetenschappelijk;
    if (p.value(QStringLiteral("--naming")).toLower() == QLatin1String("nederlands"))
        return ngNederlands;
    throw UsageError(QStringLiteral("Onbekende naamgeving '%1'; kies wetenschappelijk of nederlands.")
                         .arg(p.value(QStringLiteral("--naming"))));
}

// A whole number from lo to hi of an option, or fallback when it is absent.
int GetalOptie(const Parsed &p, const QString &name, int lo, int hi, int fallback)
{
    if (!p.has(name))
        return fallback;
    bool ok = false;
    const int n = p.value(name).toInt(&ok);
    if (!ok || n < lo || n > hi)
        throw UsageError(QStringLiteral("De optie %1 vraagt een geheel getal van %2 tot en met %3, niet '%4'.")
                             .arg(name)
                             .arg(lo)
                             .arg(hi)
                             .arg(p.value(name)));
    return n;
}

// The options shared by "export <typen>" and "type": the boundary rule, the
// soil unit and its weather station.
void TypenOpties(const Parsed &p, TypenExportInput &in)
{
    const QString omgrenzing = p.value(QStringLiteral("--omgrenzing")).toLower();
    if (!p.has(QStringLiteral("--omgrenzing")) || omgrenzing == QLatin1String("gemiddelden"))
        in.omgrenzing = Omgrenzing::Gemiddelden;
    else if (omgrenzing == QLatin1String("buitengrenzen"))
        in.omgrenzing = Omgrenzing::Buitengrenzen;
    else
        throw UsageError(QStringLiteral("Onbekende omgrenzing '%1'; kies buitengrenzen of gemiddelden.")
                             .arg(p.value(QStringLiteral("--omgrenzing"))));
    in.weerstation = p.has(QStringLiteral("--weerstation")) ? p.value(QStringLiteral("--weerstation"))
                                                           : Weerstations().first();
    if (!IsWeerstation(in.weerstation))
        throw UsageError(QStringLiteral("Onbekend weerstation '%1'; kies uit %2.")
                             .arg(in.weerstation, Weerstations().join(QStringLiteral(", "))));
    if (p.has(QStringLiteral("--weerstation")) && !p.has(QStringLiteral("--bodem")))
        throw UsageError(QStringLiteral("--weerstation hoort bij --bodem: het weerstation kiest de "
                                        "reproductiefuncties van de bodemeenheid."));
    in.bodemId = p.value(QStringLiteral("--bodem"));
}

// The kind of target type named by the first argument.
TTypenSoort TypenSoortArgument(const QString &woord, bool beheertypen)
{
    const std::optional<TTypenSoort> soort = TypenSoortVanWoord(woord);
    if (!soort || (*soort == tsBeheertypen && !beheertypen))
        throw UsageError(QStringLiteral("Onbekende lijst '%1'; kies %2.")
                             .arg(woord, beheertypen ? QStringLiteral("ndt2001, ndt1995, habitattypen, beheertypen of eigen")
                                                     : QStringLiteral("ndt2001, ndt1995, habitattypen of eigen")));
    return *soort;
}

// The own-data store a command on own types needs.
void EisEigenGegevens(const Databases &databases, TTypenSoort soort)
{
    if (soort == tsEigenTypen && !databases.haveOwn())
        throw EFileError(QStringLiteral("Er is geen bestand met eigen doeltypen: geef het op met --own-data."));
}

int ExportTypen(TTypenSoort soort, const QStringList &args, QTextStream &err)
{
    if (soort == tsBeheertypen) {
        err << BeheertypenWeigering() << '\n';
        err.flush();
        return Failed;
    }
    const Parsed p = Parse(args,
                           {QStringLiteral("--format"), QStringLiteral("--output"), QStringLiteral("--database"),
                            QStringLiteral("--own-data"), QStringLiteral("--omgrenzing"), QStringLiteral("--kwel"),
                            QStringLiteral("--overstroming"), QStringLiteral("--bodem"),
                            QStringLiteral("--weerstation")},
                           {});
    if (!p.positional.isEmpty())
        throw UsageError(QStringLiteral("Onverwacht argument '%1'.").arg(p.positional.first()));
    const QString format = ExportFormat(p);
    const QString output = p.value(QStringLiteral("--output"));
    WaarschuwExtensie(format, output, err);
    TypenExportInput in;
    in.soort = soort;
    in.naamGeving = StoredNaamGeving();
    TypenOpties(p, in);
    // 0 is nothing chosen; otherwise the 1-based position that the file holds.
    in.kwel = GetalOptie(p, QStringLiteral("--kwel"), 0, int(KwelKeuzes().size()), 0) - 1;
    in.overstroming = GetalOptie(p, QStringLiteral("--overstroming"), 0, int(OverstromingKeuzes().size()), 0) - 1;
    EisUitvoerVrij(p);
    Databases databases;
    databases.Open(p.value(QStringLiteral("--database")), p.value(QStringLiteral("--own-data")));
    EisEigenGegevens(databases, soort);
    in.main = &databases.db().QMain;
    in.own = databases.haveOwn() ? &databases.db().QOwn : nullptr;
    const TypenExportVerslag verslag =
        format == QLatin1String("dbf") ? ExportTypenDbf(in, output) : ExportTypenXls(in, output);
    if (const QString melding = verslag.Melding(); !melding.isEmpty()) {
        err << melding << '\n';
        err.flush();
    }
    return verslag.Volledig() ? Ok : Incomplete;
}

QString Kleur(TColor kleur)
{
    return toQColor(kleur).name();
}

QJsonValue CurveOfNull(const TDataArray &data, bool gebouwd)
{
    return gebouwd ? QJsonValue(CurveJson(data)) : QJsonValue(QJsonValue::Null);
}

QString StatusWoord(TypenCurvenStatus status)
{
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
    const bool waarde = t.status == TypenCurvenStatus::Berekend || t.status == TypenCurvenStatus::Mislukt;
    QJsonArray leden;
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
    if (!t.fout.isEmpty())
        curven.insert(QStringLiteral("fout"), t.fout);
    return curven;
}

QJsonObject StippellijnJson(const Stippellijn &lijn, const TypenCurven &t)
{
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
    const bool leden = t.Gebouwd(TypenStap::LedenGLGDroogtestress);
    QJsonArray omgerekend;
    for (std::size_t i = 0; leden && i < t.omgerekend.size() && i < t.leden.size(); ++i)
        omgerekend.append(QJsonObject{{QStringLiteral("code"), t.leden[i].code},
                                      {QStringLiteral("glg_droogtestress"), CurveJson(t.omgerekend[i])}});
    QJsonArray lijnen;
    for (const Stippellijn &lijn : t.stippellijnen)
        if (leden)
            lijnen.append(StippellijnJson(lijn, t));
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
    for (qsizetype i = 2; i < overzicht.koppen.size(); ++i)
        klassen.append(overzicht.koppen[i].trimmed());
    QJsonArray leden;
    for (const TypenOverzichtRij &rij : overzicht.rijen) {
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

int Type(const QStringList &arguments, QTextStream &out)
{
    // --gewicht may be given more than once: taken out before the other options.
    QStringList args;
    QStringList gewichten;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == QLatin1String("--gewicht")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--")))
                throw UsageError(QStringLiteral("Bij de optie --gewicht hoort een waarde CODE=W."));
            gewichten << arguments[++i];
        } else if (arg.startsWith(QLatin1String("--gewicht="))) {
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
    TQuery &lijst = UitEigenGegevens(soort) ? databases.db().QOwn : main;

    const std::vector<TypeItem> items = ReadTypeItems(lijst, soort);
    const TypeItem *item = nullptr;
    for (const TypeItem &i : items)
        if (i.code == code && !item)
            item = &i;
    for (const TypeItem &i : items)
        if (!item && i.code.compare(code, Qt::CaseInsensitive) == 0)
            item = &i;
    if (!item)
        throw EDatabaseError(QStringLiteral("Type '%1' komt niet voor in de lijst %2.").arg(code, TypenSoortWoord(soort)));

    std::vector<TypeLid> leden = ReadTypeLeden(lijst, main, soort, item->code, naamGeving);
    for (const auto &[lidCode, w] : nieuw) {
        auto it = std::find_if(leden.begin(), leden.end(), [&](const TypeLid &lid) {
            return lid.code.compare(lidCode, Qt::CaseInsensitive) == 0;
        });
        if (it == leden.end())
            throw UsageError(QStringLiteral("--gewicht: '%1' is geen plantengemeenschap van type '%2'.")
                                 .arg(lidCode, item->code));
        it->weegwaarde = w;
    }
    KoppelVereisten(leden, ReadLidVereisten(main, LedenCodes(leden)));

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
    if (bodem)
        result.insert(QStringLiteral("bodem"), BodemCurvenJson(curven, *bodem));
    WriteJson(out, result);
    return Ok;
}

int Export(const QStringList &args, QTextStream &err)
{
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        throw UsageError(QStringLiteral("Geef op wat er wordt geëxporteerd: export plantengemeenschappen ..."));
    if (args.first() != QLatin1String("plantengemeenschappen")) {
        const std::optional<TTypenSoort> soort = TypenSoortVanWoord(args.first());
        if (!soort)
            throw UsageError(QStringLiteral("Onbekend onderwerp '%1'; kies plantengemeenschappen, ndt2001, ndt1995, "
                                            "habitattypen of eigen.")
                                 .arg(args.first()));
        return ExportTypen(*soort, args.mid(1), err);
    }
    const Parsed p = Parse(args.mid(1),
                           {QStringLiteral("--format"), QStringLiteral("--output"), QStringLiteral("--database"),
                            QStringLiteral("--own-data"), QStringLiteral("--naming")},
                           {});
    if (!p.positional.isEmpty())
        throw UsageError(QStringLiteral("Onverwacht argument '%1'.").arg(p.positional.first()));
    const QString format = ExportFormat(p);
    const QString output = p.value(QStringLiteral("--output"));
    const TNaamGeving naamGeving = NaamGevingOptie(p);
    EisUitvoerVrij(p);
    WaarschuwExtensie(format, output, err);

    Databases databases;
    databases.Open(p.value(QStringLiteral("--database")), p.value(QStringLiteral("--own-data")));
    TmodDbAcces &db = databases.db();

    if (format == QLatin1String("dbf")) {
        for (const QString &melding : ExportHydrologischeRandvoorwaarden(db, naamGeving, output))
            err << "korvelind-cli: let op: " << melding << '\n';
        err.flush();
    } else
        ExportAbiotischeRandvoorwaarden(db, naamGeving, output);
    return Ok;
}

} // namespace

std::shared_ptr<TmodDbAcces> OpenDatabases(const QString &requirements, const QString &own, bool *haveOwn)
{
    auto databases = std::make_shared<Databases>();
    databases->Open(requirements, own);
    if (haveOwn)
        *haveOwn = databases->haveOwn();
    return std::shared_ptr<TmodDbAcces>(databases, &databases->db());
}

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
