/*
 * Carries out the export command. Export looks at the first argument, writes the plant communities
 * itself and hands a list of target types to ExportTypen. Both paths parse the options and check
 * the output against the database inputs before they open the databases, so a refusal on those
 * points comes before any database work. Wrong use leaves as an exception, while messages about
 * the written file go to err and, for types, an incomplete result shows in the exit status.
 */
#include "CliExport.h"

#include "cli/CliCommands.h"
#include "cli/CliDatabases.h"
#include "cli/CliOptions.h"

#include "common/ProgramSettings.h"
#include "datamodules/PlantengemeenschappenExport.h"

namespace cli {

namespace {

// A dBase file under another extension is written, with a word about it.
void WaarschuwExtensie(const QString &format, const QString &output, QTextStream &err)
{
    const QString suffix = QFileInfo(output).suffix();
    // The workbook formats need no warning, because ExportFormat has already rejected an extension
    // that differs from them. Case is ignored: UIT.DBF passes silently, while uit.xls is reported
    // as ending in .xls.
    if (format == QLatin1String("dbf") && suffix.toLower() != QLatin1String("dbf")) {
        err << "korvelind-cli: let op: " << QDir::toNativeSeparators(output)
            << (suffix.isEmpty() ? QStringLiteral(" heeft geen extensie") : QStringLiteral(" eindigt op .") + suffix)
            << ", maar wordt als dBase-bestand (.dbf) geschreven.\n";
        err.flush();
    }
}

int ExportTypen(TTypenSoort soort, const QStringList &args, QTextStream &err)
{
    // This kind is turned down before the options are parsed, so its refusal appears even when the
    // rest of the command line is wrong.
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
    // Without the option the fallback 0 becomes -1, and --overstroming 2 becomes index 1. The
    // upper bound is the number of choices, so the highest index is one below it.
    in.overstroming = GetalOptie(p, QStringLiteral("--overstroming"), 0, int(OverstromingKeuzes().size()), 0) - 1;
    EisUitvoerVrij(p);
    Databases databases;
    databases.Open(p.value(QStringLiteral("--database")), p.value(QStringLiteral("--own-data")));
    EisEigenGegevens(databases, soort);
    // These pointers lead into databases, which must stay alive until the export has returned. own
    // stays null when there is no own-data store.
    in.main = &databases.db().QMain;
    in.own = databases.haveOwn() ? &databases.db().QOwn : nullptr;
    const TypenExportVerslag verslag =
        format == QLatin1String("dbf") ? ExportTypenDbf(in, output) : ExportTypenXls(in, output);
    // The message and the exit status are separate: a message alone does not make the result
    // Incomplete, Volledig decides that.
    if (const QString melding = verslag.Melding(); !melding.isEmpty()) {
        err << melding << '\n';
        err.flush();
    }
    return verslag.Volledig() ? Ok : Incomplete;
}

} // namespace

int Export(const QStringList &args, QTextStream &err)
{
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        throw UsageError(QStringLiteral("Geef op wat er wordt geëxporteerd: export plantengemeenschappen ..."));
    // Another first word has to name a kind of type. mid(1) drops it, or Parse would return it as
    // a stray positional argument.
    if (args.first() != QLatin1String("plantengemeenschappen")) {
        const std::optional<TTypenSoort> soort = TypenSoortVanWoord(args.first());
        if (!soort)
            throw UsageError(QStringLiteral("Onbekend onderwerp '%1'; kies plantengemeenschappen, ndt2001, ndt1995, "
                                            "habitattypen of eigen.")
                                 .arg(args.first()));
        return ExportTypen(*soort, args.mid(1), err);
    }
    // --naming is accepted here but not for the types, which take the stored naming.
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

    // The format also selects which export runs, since xls and xlsx share one function. The
    // messages it returns are warnings and leave the status at Ok.
    const QStringList meldingen = format == QLatin1String("dbf")
                                      ? ExportHydrologischeRandvoorwaarden(db, naamGeving, output)
                                      : ExportAbiotischeRandvoorwaarden(db, naamGeving, output);
    for (const QString &melding : meldingen)
        err << "korvelind-cli: let op: " << melding << '\n';
    err.flush();
    return Ok;
}

} // namespace cli
