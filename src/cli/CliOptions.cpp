/*
 * Parses and checks the options that commands have in common. Parse turns the arguments into a
 * Parsed, and the other functions each read their own options from it, fill in defaults and throw
 * UsageError for a wrong value. Parse knows just names and the presence of values; ranges, words
 * and combinations are judged by the later functions, which a command has to call itself. An
 * output that clashes with an input is refused with RefusedOutput instead.
 */
#include "CliOptions.h"

#include "cli/CliCommands.h"
#include "cli/CliDatabases.h"

#include "common/ProgramSettings.h"
#include "datamodules/PlantengemeenschappenExport.h"

namespace cli {

// Sorts the arguments by the two lists of names that the command allows. Flags and options with a
// value share one map, so a single lookup finds a repeat of either kind.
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
        // Splits at the first equals sign, so --output=a=b gives a=b. The optional keeps an
        // attached empty value, as in --output=, apart from no attached value at all.
        if (eq > 0) {
            name = arg.left(eq);
            inlineValue = arg.mid(eq + 1);
        }
        if (parsed.options.contains(name))
            throw UsageError(QStringLiteral("De optie %1 is meer dan eens opgegeven.").arg(name));
        if (withValue.contains(name)) {
            if (inlineValue) {
                // An attached value may begin with two dashes; a separate one may not, since it
                // would be taken for the next option.
                parsed.options.insert(name, *inlineValue);
            } else if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) {
                parsed.options.insert(name, args[++i]);
            } else {
                throw UsageError(QStringLiteral("Bij de optie %1 hoort een waarde.").arg(name));
            }
            // Placed after both ways of giving a value, so --output= and a separate empty argument
            // are refused alike.
            if (parsed.options.value(name).isEmpty())
                throw UsageError(QStringLiteral("De optie %1 heeft een lege waarde.").arg(name));
        } else if (flags.contains(name)) {
            if (inlineValue)
                throw UsageError(QStringLiteral("Bij de optie %1 hoort geen waarde.").arg(name));
            // A flag is stored with an empty string, so its presence has to be tested with has and
            // not by its value.
            parsed.options.insert(name, QString());
        } else {
            throw UsageError(QStringLiteral("Onbekende optie '%1'.").arg(arg));
        }
    }
    return parsed;
}

// Checks --format and --output together and returns the format in lower case, so callers can
// compare it directly. For xls and xlsx the extension has to match: --format xlsx with uit.xls is
// refused. For dbf any extension passes.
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

// Throws when the output clashes with a database that the command reads, whether named by an
// option or found by Databases::Inputs. It has to run before the export starts writing.
void EisUitvoerVrij(const Parsed &p)
{
    const QString output = p.value(QStringLiteral("--output"));
    const QString refusal = OutputTarget::Refusal(
        output, Databases::Inputs(p.value(QStringLiteral("--database")), p.value(QStringLiteral("--own-data"))));
    if (!refusal.isEmpty())
        throw RefusedOutput(refusal);
}

// An absent option falls back to the stored naming, but an unknown word is an error and does not.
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

// Reads a whole number from lo up to and including hi. The fallback is returned without a range
// check, so a caller may choose one outside the range.
int GetalOptie(const Parsed &p, const QString &name, int lo, int hi, int fallback)
{
    if (!p.has(name))
        return fallback;
    bool ok = false;
    const int n = p.value(name).toInt(&ok);
    // toInt gives 0 for text that is no number, which could lie within the range, so ok has to be
    // tested too. With lo 0 and hi 3, both 4 and x are refused.
    if (!ok || n < lo || n > hi)
        throw UsageError(QStringLiteral("De optie %1 vraagt een geheel getal van %2 tot en met %3, niet '%4'.")
                             .arg(name)
                             .arg(lo)
                             .arg(hi)
                             .arg(p.value(name)));
    return n;
}

// Fills the boundary rule, weather station and soil unit of in, and leaves its other fields alone.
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
    // The first station is the default, so the field is filled even when no soil unit is chosen.
    in.weerstation = p.has(QStringLiteral("--weerstation")) ? p.value(QStringLiteral("--weerstation"))
                                                           : Weerstations().first();
    if (!IsWeerstation(in.weerstation))
        throw UsageError(QStringLiteral("Onbekend weerstation '%1'; kies uit %2.")
                             .arg(in.weerstation, Weerstations().join(QStringLiteral(", "))));
    // Tests whether the option was given and not the field, which by now holds a station in any
    // case.
    if (p.has(QStringLiteral("--weerstation")) && !p.has(QStringLiteral("--bodem")))
        throw UsageError(QStringLiteral("--weerstation hoort bij --bodem: het weerstation kiest de "
                                        "reproductiefuncties van de bodemeenheid."));
    in.bodemId = p.value(QStringLiteral("--bodem"));
}

// Translates a word to a kind of type for commands that need one. With beheertypen false, that
// kind is treated like an unknown word, and the message then leaves it out of the choices.
TTypenSoort TypenSoortArgument(const QString &woord, bool beheertypen)
{
    const std::optional<TTypenSoort> soort = TypenSoortVanWoord(woord);
    if (!soort || (*soort == tsBeheertypen && !beheertypen))
        throw UsageError(QStringLiteral("Onbekende lijst '%1'; kies %2.")
                             .arg(woord, beheertypen ? QStringLiteral("ndt2001, ndt1995, habitattypen, beheertypen of eigen")
                                                     : QStringLiteral("ndt2001, ndt1995, habitattypen of eigen")));
    return *soort;
}

} // namespace cli
