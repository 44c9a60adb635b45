/*
 * Takes over Access files into the program's own databases. Import chooses between Vereisten,
 * which converts a requirements database into a new file, and ImportEigen, which merges own target
 * types and settings into a store. Both parse their arguments with the local Parse, open the
 * source through OpenAccessFile, leave the copying to the import functions and finish with a
 * report on out. Errors travel as exceptions to the dispatcher, so a normal return means Ok.
 */
#include "CliImport.h"

#include "CliCommands.h"
#include "CliOptions.h"

#include "common/DataFolder.h"
#include "common/Errors.h"
#include "common/GeneralFunctions.h"
#include "datamodules/AccessImport.h"
#include "datamodules/DbAccessmod.h"
#include "formats/AccessReader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QTextStream>

namespace cli {

namespace {

// Wrong use of the command: reported by the dispatcher with exit status 2.
using ImportUsage = UsageError;

// A parsed command line. Options with a value and bare flags are kept apart, so the test for a
// repeated option has to look in both. An option that was not given reads as an empty string from
// values.
struct Options
{
    QStringList positional;
    QHash<QString, QString> values;
    QStringList flags;
};

// Sorts the arguments into positional ones, options with a value and flags, using the two lists of
// names that the subcommand allows. A value may follow its option or be attached with an equals
// sign. Throws ImportUsage at the first mistake, so a returned result has no unknown or repeated
// options.
Options Parse(const QStringList &args, const QStringList &withValue, const QStringList &flags)
{
    Options options;
    for (int i = 0; i < args.size(); ++i) {
        const QString arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            options.positional << arg;
            continue;
        }
        QString name = arg, value;
        bool inlineValue = false;
        // The split is at the first equals sign, so --wachtwoord=a=b gives the value a=b. Without
        // one, indexOf returns -1 and the name is the whole argument.
        const int eq = arg.indexOf(QLatin1Char('='));
        if (eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
            inlineValue = true;
        }
        // Tested on the bare name, so that --own-data=a followed by --own-data b is caught as a
        // repeat.
        if (options.values.contains(name) || options.flags.contains(name))
            throw ImportUsage(QStringLiteral("De optie %1 is meer dan eens opgegeven.").arg(name));
        if (withValue.contains(name)) {
            if (!inlineValue) {
                // A following argument that begins with two dashes is taken for the next option,
                // not for the value. Such a value can still be given in the attached form, as in
                // --wachtwoord=--x.
                if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--")))
                    throw ImportUsage(QStringLiteral("Bij de optie %1 hoort een waarde.").arg(name));
                // Moving i forward keeps the value from being read again as a positional argument.
                value = args[++i];
            }
            // An empty password is a password too (that of a file without one).
            if (value.isEmpty() && name != QLatin1String("--wachtwoord"))
                throw ImportUsage(QStringLiteral("De optie %1 heeft een lege waarde.").arg(name));
            options.values.insert(name, value);
        } else if (flags.contains(name) && !inlineValue) {
            options.flags << name;
        } else {
            throw ImportUsage(QStringLiteral("Onbekende optie '%1'.").arg(arg));
        }
    }
    return options;
}

// Gives the password from the program's settings, or the built-in default when the key is absent.
// A stored empty password is returned as it is, because the default replaces a missing key and not
// an empty value.
QString PasswordSetting()
{
    QSettings settings(QStringLiteral("Dunsmar"), QStringLiteral("Korvelind 3"));
    return settings.value(QStringLiteral("Database/Wachtwoord"), QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD)).toString();
}

// Tells whether two paths lead to the same file. Canonical paths see through symbolic links but
// are empty for a file that does not exist, which is usual for an output. Two missing files would
// then look equal, hence the test for empty; the absolute paths decide instead.
bool SameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && ca == cb)
        return true;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Converts one requirements database from Access to the file named by --output. The data folder's
// requirements file serves as the schema for the result, so it counts as an input just like the
// Access file.
int Vereisten(const QStringList &args, QTextStream &out)
{
    const Options o = Parse(args, {QStringLiteral("--output"), QStringLiteral("--wachtwoord")}, {});
    if (o.positional.size() != 1)
        throw ImportUsage(QStringLiteral("Geef precies een Access-bestand op: import vereisten BESTAND.mdb "
                                         "--output BESTAND.sqlite."));
    // Parse refuses an empty value, so an empty string here means that --output was not given.
    const QString output = o.values.value(QStringLiteral("--output"));
    if (output.isEmpty())
        throw ImportUsage(QStringLiteral("Geef met --output op waar de vereistendatabase komt."));
    const QString file = o.positional.first();
    // The two parts are joined without a separator, so one of them has to supply it.
    const QString schema = DataFolder::Find().path + QLatin1String(TmodDbAcces::RequirementsFile);
    // An output never replaces one of the program's inputs.
    if (SameFile(output, file) || SameFile(output, schema))
        throw EFileError(QStringLiteral("Het uitvoerbestand %1 is een van de invoerbestanden; kies een ander bestand.")
                             .arg(QDir::toNativeSeparators(output)));
    // The setting has two uses: it opens the source when --wachtwoord is absent, and it goes to
    // ImportRequirements in either case. --wachtwoord therefore affects the reading of the source
    // and not the password passed for the output. The test is on presence, since an empty password
    // is a valid choice.
    const QString setting = PasswordSetting();
    const QString password = o.values.contains(QStringLiteral("--wachtwoord")) ? o.values.value(QStringLiteral("--wachtwoord"))
                                                                              : setting;
    const auto source = OpenAccessFile(file, password);
    const RequirementsImportResult result = ImportRequirements(*source, schema, output, setting);
    out << QStringLiteral("Overgenomen uit %1 (%2): %3 tabellen, %4 rijen.\nGeschreven: %5\n")
               .arg(QDir::toNativeSeparators(file), source->versionText())
               .arg(result.tables)
               .arg(result.rows)
               .arg(QDir::toNativeSeparators(output));
    out.flush();
    return Ok;
}

// Merges the own target types and settings of one Access file into the own-data store. The source
// is opened and recognised first, so a file of the wrong kind is refused before the store is
// touched.
int ImportEigen(const QStringList &args, QTextStream &out)
{
    const Options o = Parse(args, {QStringLiteral("--own-data")}, {QStringLiteral("--vervang")});
    if (o.positional.size() != 1)
        throw ImportUsage(QStringLiteral("Geef precies een Access-bestand op: import eigen BESTAND.mdb."));
    const QString file = o.positional.first();
    const bool replace = o.flags.contains(QStringLiteral("--vervang"));
    // An own-data store has no password; one that has is opened with the
    // program's password setting, as Access would ask for one.
    const auto source = OpenAccessFile(file, PasswordSetting());
    if (RecognizeAccessFile(*source) == AccessFileKind::Requirements)
        throw EDatabaseError(QStringLiteral("Het Access-bestand %1 is een vereistendatabase, geen bestand met eigen "
                                            "gegevens; gebruik import vereisten.")
                                 .arg(QDir::toNativeSeparators(file)));

    const QString program = DataFolder::Find().path;
    DbConfig config = DbConfig::fromApplication(program);
    TmodDbAcces db(config);
    // Both paths have to be set before DataModuleCreate. Without --own-data the module keeps its
    // own default path for the store.
    db.SetRequirementsPath(RequirementsInUse(program));
    const QString store = o.values.value(QStringLiteral("--own-data"));
    if (!store.isEmpty())
        db.SetOwnDataPath(QFileInfo(store).absoluteFilePath());
    db.DataModuleCreate();

    // The callback ignores the names it receives and gives the same answer for the whole run, so
    // --vervang applies to types and settings alike.
    const OwnDataImportResult result =
        ImportOwnData(*source, db, [&](const QString &, const QString &) { return replace; });
    // Read while the data module is still up, because the report is written after
    // DataModuleDestroy.
    const QString storePath = QDir::toNativeSeparators(db.OwnDataPath());
    db.DataModuleDestroy();

    out << QStringLiteral("Overgenomen uit %1 in %2:\n").arg(QDir::toNativeSeparators(file), storePath);
    out << QStringLiteral("  %1 doeltypen met %2 plantengemeenschappen").arg(result.typesTaken.size()).arg(result.members);
    // The names follow after a colon; with nothing taken over, the line ends after the counts.
    out << (result.typesTaken.isEmpty() ? QStringLiteral("\n") : QStringLiteral(": %1\n").arg(result.typesTaken.join(QStringLiteral(", "))));
    out << QStringLiteral("  %1 instellingen").arg(result.settingsTaken.size());
    out << (result.settingsTaken.isEmpty() ? QStringLiteral("\n") : QStringLiteral(": %1\n").arg(result.settingsTaken.join(QStringLiteral(", "))));
    // Skipped items are reported but do not change the exit status, which stays Ok.
    if (!result.typesSkipped.isEmpty())
        out << QStringLiteral("Overgeslagen doeltypen (die naam bestaat al; gebruik --vervang om te vervangen): %1\n")
                   .arg(result.typesSkipped.join(QStringLiteral(", ")));
    if (!result.settingsSkipped.isEmpty())
        out << QStringLiteral("Overgeslagen instellingen (die code bestaat al; gebruik --vervang om te vervangen): %1\n")
                   .arg(result.settingsSkipped.join(QStringLiteral(", ")));
    out.flush();
    return Ok;
}

} // namespace

// The option names in this text are written out by hand and have to stay in step with the lists
// that Vereisten and ImportEigen pass to Parse.
QString ImportUsageText()
{
    return QStringLiteral(
        "import vereisten BESTAND.mdb --output BESTAND.sqlite [--wachtwoord WACHTWOORD]\n"
        "  Zet een vereistendatabase van Access (Jet 3 of Jet 4) om in de vereistendatabase van\n"
        "  het programma. Elke tabel en kolom die het programma nodig heeft, moet in het bestand\n"
        "  staan; ontbreekt er een of heeft een kolom het verkeerde type, dan stopt de omzetting\n"
        "  met een melding en ontstaat er geen uitvoerbestand. Het Access-bestand wordt niet\n"
        "  gewijzigd.\n"
        "  --wachtwoord  het databasewachtwoord van het Access-bestand (standaard de instelling\n"
        "                Database/Wachtwoord van het programma); het uitvoerbestand krijgt het\n"
        "                wachtwoord van die instelling\n"
        "\n"
        "import eigen BESTAND.mdb [--own-data BESTAND] [--vervang]\n"
        "  Neemt de eigen doeltypen en bewaarde instellingen van een Access-bestand met eigen\n"
        "  gegevens (MijnDoeltypen.mdb) over in het bestand met eigen gegevens, in een keer: lukt\n"
        "  een deel niet, dan blijft alles zoals het was. Een doeltype of instelling die er al is,\n"
        "  wordt overgeslagen en gemeld, tenzij --vervang is opgegeven.\n"
        "  --own-data  het bestand met eigen gegevens (standaard dat in de documentenmap; het\n"
        "              wordt zo nodig aangemaakt)\n");
}

int Import(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Q_UNUSED(err); // errors are reported by the dispatcher
    if (arguments.isEmpty())
        throw ImportUsage(QStringLiteral("Geef op wat er moet worden overgenomen: import vereisten of import eigen."));
    // The word is compared exactly, including case, and is removed before the rest goes on, since
    // both subcommands expect the file as their single positional argument.
    const QString what = arguments.first();
    if (what == QLatin1String("vereisten"))
        return Vereisten(arguments.mid(1), out);
    if (what == QLatin1String("eigen"))
        return ImportEigen(arguments.mid(1), out);
    throw ImportUsage(QStringLiteral("Onbekend soort import '%1'; kies vereisten of eigen.").arg(what));
}

} // namespace cli
