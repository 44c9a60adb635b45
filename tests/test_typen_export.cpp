// The exports of whole target-type lists: every list of the sample database
// and own types written to dBase and Excel files, read back with dbfread,
// openpyxl and xlrd, and compared with what korvelind-cli type prints; the
// records of types with and without weighted members; and the errors.

#include "PlantsFixture.h"
#include "TestSupport.h"

#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/DoeltypenData.h"
#include "datamodules/TypenExport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cmath>
#include <memory>

namespace {

// Field names and records of a dBase file; a blank field reads as null.
QJsonObject DbfTable(const QString &file)
{
    // Text fields are decoded as cp1252. Because the result holds the field names next to the
    // records, two tables compare equal only if layout and contents both match, which CommandLine
    // relies on at its end.
    const QJsonObject dbf = readBack(file, {QStringLiteral("--encoding"), QStringLiteral("cp1252")});
    return QJsonObject{{QStringLiteral("fields"), QJsonArray::fromStringList(dbfFieldNames(dbf))},
                       {QStringLiteral("records"), dbf.value(QStringLiteral("records"))}};
}

// Per sheet of a workbook its name and rows of cells: the text each shows
// ("shown", a number in its number format), whether it is a number, its
// number format, fill (RRGGBB or null), bold, alignment.
QJsonArray Sheets(const QString &file)
{
    // A missing "sheets" key reads as an empty array, so a workbook that could not be read shows
    // up as a wrong sheet count where a test asserts five sheets.
    return readBack(file).value(QStringLiteral("sheets")).toArray();
}

QByteArray Hash(const QString &file)
{
    QFile f(file);
    // An unreadable file gives an empty array, while even a file of zero bytes hashes to 32 bytes.
    // An empty result therefore means the file could not be opened.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Indexed by the k of the loops below, from the start of a curve to its end. The upper case is
// that of the dBase field names; VeldWaarde lowers it for the JSON keys.
const char *const Punten[] = {"A1", "B1", "B2", "A2"};

// The dBase value of a breakpoint of a curve that korvelind-cli printed.
QJsonValue VeldWaarde(const QJsonValue &curve, int k)
{
    // Each step down the JSON falls back to an empty object, so a curve that is null as a whole
    // ends up as 0 here without an error. The tests check the curve's status separately for that
    // reason.
    const QJsonValue x = curve.toObject().value(QString::fromLatin1(Punten[k]).toLower()).toObject().value("x");
    // A breakpoint printed without an x is stored as 0 in the dBase file, not as a blank.
    if (x.isNull())
        return 0;
    // Under the default rounding mode nearbyint takes halves to the even neighbour: 2.5 gives 2
    // and 3.5 gives 4. Rounding with std::round would differ on such values.
    return int(std::nearbyint(x.toDouble()));
}

// Own types of the test's store: name, then members (code, weight).
struct EigenType
{
    // The full text of the list entry. The exports derive the code and the description from it by
    // looking for " - ".
    const char *naam;
    // The weight goes into the store as it is. A member with weight 0 still belongs to the type
    // but does not count in its curves or ratings.
    std::vector<std::pair<const char *, int>> leden;
};

const std::vector<EigenType> &EigenTypen()
{
    // The order here is not that of the export, which goes by name: "Alles nul", "Onbekend - lid",
    // "Vochtig - met 0.95", "Zonder scheidingsteken maar lang". Tests that use fixed record
    // numbers depend on that, so a new type or another name shifts them.
    static const std::vector<EigenType> typen = {
        // Two members rated "1" in "zeer vochtig" and one without a rating
        // there: (10 + 10) / 21 gives 0.95 on the "Vocht" sheet.
        {"Vochtig - met 0.95", {{"11AA02", 10}, {"16AA01", 10}, {"04AC01", 1}}},
        {"Alles nul", {{"16AA01", 0}, {"16AB01", 0}}},
        // A member the store knows but the requirements database does not.
        {"Onbekend - lid", {{"99ZZ99", 5}}},
        {"Zonder scheidingsteken maar lang", {{"16AB01", 4}, {"16AB03", 6}}},
    };
    return typen;
}

} // namespace

// Keeps one set of open databases in FDB for the exports that run inside the test process, and
// starts korvelind-cli as a separate process on the same own-data store to get the expected
// values. Inputs made by Input() point into FDB, so they are valid only until the next
// OpenDatabases call or FDB.reset().
class TypenExport : public KorvelindTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the databases are open only
        // within its lifetime.
        KorvelindTest::SetUp();
        OpenDatabases(binDir());
    }
    void TearDown() override
    {
        FDB.reset();
        KorvelindTest::TearDown();
    }

    // Opens the databases of program; the first time the own types are added
    // to the store.
    void OpenDatabases(const QString &program, bool vullen = true)
    {
        // Closing first matters: assigning the new object directly would construct it while the
        // old one was still alive with its databases open.
        FDB.reset();
        // The names of the database files are appended straight to these folders, so program must
        // end in a slash, just as one is added to the documents path here.
        FDB = std::make_unique<TmodDbAcces>(
            DbConfig{program, documentsPath() + QLatin1Char('/'), QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD)});
        FDB->DataModuleCreate();
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(FDB->OwnOpen());
        // On a second opening of the same documents folder the store already holds the own types;
        // running the inserts again would repeat their member rows.
        if (!vullen)
            return;
        FDB->ExecOwn(QStringLiteral("INSERT INTO syntaxaDVN (CodeDVN) VALUES ('99ZZ99')"));
        // A type exists only through its member rows. The four types take 3 + 2 + 1 + 2 = 8 rows.
        for (const EigenType &t : EigenTypen())
            for (const auto &[code, w] : t.leden)
                FDB->ExecOwn(QStringLiteral("INSERT INTO natuurdoeltypen VALUES (?, ?, ?, ?)"),
                             {QString::fromUtf8(t.naam), QString::fromUtf8(code), QStringLiteral("naam"), w});
    }

    TypenExportInput Input(TTypenSoort soort) const
    {
        // The fields not set here keep their defaults: no seepage or flooding choice, no soil
        // unit, and the "Gemiddelden" rule. EveryTypeOfEveryListAsTypePrintsIt checks the records
        // that follow from these defaults.
        TypenExportInput in;
        in.main = &FDB->QMain;
        in.own = &FDB->QOwn;
        in.soort = soort;
        return in;
    }

    QString OwnStore() const
    {
        // Passed to korvelind-cli as --own-data, so that its process reads the own types inserted
        // through FDB.
        return documentsPath() + QStringLiteral("/Korvelind/MijnDoeltypen.sqlite");
    }

    using Result = ProgramResult;
    // Runs korvelind-cli with this test's settings and documents folder (or
    // another documents folder).
    Result Cli(const QStringList &arguments, const QString &documents = {})
    {
        // The rest of the system environment is kept; only the settings and documents folders are
        // replaced, which keeps a user's own settings and store out of the run.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsPath());
        env.insert(QStringLiteral("KORVELIND_DOCUMENTS_DIR"), documents.isEmpty() ? documentsPath() : documents);
        return runCli(arguments, env);
    }
    QJsonObject CliType(const QString &lijst, const QString &code, const QStringList &extra = {})
    {
        // The requirements always come from the database in binDir(), so the expected values do
        // not follow changes made to a copy elsewhere.
        const Result r = Cli(QStringList{"type", lijst, code, "--json", "--database",
                                         binDir() + QStringLiteral("VereistenKorvelind3.sqlite"), "--own-data",
                                         OwnStore()}
                             + extra);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // Output that is no JSON object gives an empty object. The expectation on the status does
        // not stop the test, so later comparisons can fail as a result of the same error.
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

    // Owns the database module; Input() hands out plain pointers to its QMain and QOwn.
    std::unique_ptr<TmodDbAcces> FDB;
};

// Every list of the sample database and the own types: both files hold, for
// every type, what korvelind-cli type prints for it.
TEST_F(TypenExport, EveryTypeOfEveryListAsTypePrintsIt)
{
    // How the code and the description of a list entry land in the files,
    // written out from the sample database's text and the own types above:
    // the dBase file takes the code before " - " (or the first ten
    // characters of a name without one) and the description after it (or the
    // whole name); the workbook the code before " - " (or the whole name) and
    // the description after it (or nothing).
    struct Naming
    {
        const char *type, *omschrijf;  // the dBase fields
        const char *code, *naam;       // the workbook's first two columns
    };
    // The key is the full list text. "Zonder scheidingsteken maar lang" has no " - ", so its dBase
    // code is cut after ten characters to "Zonder sch", while "Alles nul" has nine and fits whole.
    const QMap<QString, Naming> written = {
        {"3.29 - Dotterbloemgrasland van veen en klei",
         {"3.29", "Dotterbloemgrasland van veen en klei", "3.29", "Dotterbloemgrasland van veen en klei"}},
        {"3.40 - Natte heide", {"3.40", "Natte heide", "3.40", "Natte heide"}},
        {"hz-3.6 - Natte heide en hoogveen", {"hz-3.6", "Natte heide en hoogveen", "hz-3.6", "Natte heide en hoogveen"}},
        {"H1330A - Schorren en zilte graslanden (buitendijks)",
         {"H1330A", "Schorren en zilte graslanden (buitendijks)", "H1330A", "Schorren en zilte graslanden (buitendijks)"}},
        {"Vochtig - met 0.95", {"Vochtig", "met 0.95", "Vochtig", "met 0.95"}},
        {"Alles nul", {"Alles nul", "Alles nul", "Alles nul", ""}},
        {"Onbekend - lid", {"Onbekend", "lid", "Onbekend", "lid"}},
        {"Zonder scheidingsteken maar lang",
         {"Zonder sch", "Zonder scheidingsteken maar lang", "Zonder scheidingsteken maar lang", ""}},
    };
    // Collects the entries of the table that were met, so that one that has disappeared from its
    // list fails at the end instead of going unchecked.
    QStringList seen;
    // The management types are left out because both exports refuse them;
    // ManagementTypesAreRefused covers that.
    for (TTypenSoort soort : {tsNatuurdoeltypen2001, tsNatuurdoeltypen1995, tsHabitattypen, tsEigenTypen}) {
        // The word serves as the list argument of korvelind-cli as well as the stem of the file
        // names.
        const QString lijst = TypenSoortWoord(soort);
        SCOPED_TRACE(lijst.toStdString());
        const bool eigen = soort == tsEigenTypen;
        // The order of these items is the order expected in the files: item i belongs to record i
        // and to row i + 1 of each sheet.
        const std::vector<TypeItem> items = ReadTypeItems(eigen ? FDB->QOwn : FDB->QMain, soort);
        ASSERT_FALSE(items.empty());

        const QString dbf = tempPath(lijst + QStringLiteral(".dbf"));
        std::vector<int> voortgang;
        const TypenExportVerslag verslag = ExportTypenDbf(Input(soort), dbf, [&](int p) { voortgang.push_back(p); });
        EXPECT_TRUE(verslag.Volledig()) << verslag.Melding().toStdString();
        EXPECT_EQ(verslag.aantalTypen, int(items.size()));
        ASSERT_FALSE(voortgang.empty());
        EXPECT_EQ(voortgang.back(), 0) << "the progress goes back to 0";
        EXPECT_EQ(voortgang[voortgang.size() - 2], 100);
        // The closing 0 is kept out of the comparison because it would break the rising order. A
        // run of 10, 55, 100, 0 passes; equal neighbours are allowed too.
        EXPECT_TRUE(std::is_sorted(voortgang.begin(), voortgang.end() - 1));

        // Both workbooks come from the same function and input; just the extension of the file
        // name asks for the other format.
        const QString xlsx = tempPath(lijst + QStringLiteral(".xlsx"));
        const QString xls = tempPath(lijst + QStringLiteral(".xls"));
        EXPECT_TRUE(ExportTypenXls(Input(soort), xlsx).Volledig());
        EXPECT_TRUE(ExportTypenXls(Input(soort), xls).Volledig());

        const QJsonObject file = DbfTable(dbf);
        // The common 17 fields are TYPE, OMSCHRIJF, three curves of four breakpoints, KWELAFH,
        // OVERSTRAFH and BUITENGR: 2 + 12 + 3. Own types add four GLG_DST_ breakpoints, BODEMTYPE
        // and WEERSTATIO, which makes 23.
        EXPECT_EQ(file["fields"].toArray().size(), eigen ? 23 : 17);
        const QJsonArray records = file["records"].toArray();
        // This has to stop the test on a mismatch, because the loop below uses the index of the
        // item for the records as well.
        ASSERT_EQ(records.size(), qsizetype(items.size())) << "one record for every type";
        const QJsonArray boekX = Sheets(xlsx);
        const QJsonArray boekXls = Sheets(xls);
        ASSERT_EQ(boekX.size(), 5);
        ASSERT_EQ(boekXls.size(), 5);

        for (int i = 0; i < int(items.size()); ++i) {
            const TypeItem &item = items[std::size_t(i)];
            SCOPED_TRACE(item.tekst.toStdString());
            const QJsonObject rec = records[i].toObject();
            // The expected values come from a separate run of the program for this one type, which
            // never reads the exported files.
            const QJsonObject type = CliType(lijst, item.code);
            const QJsonObject curves = type["curves"].toObject();
            const QString status = curves["status"].toString();
            // An entry written out above, or else one of a code and a
            // description that the list shows joined by " - ".
            const auto naming = written.constFind(item.tekst);
            const bool known = naming != written.constEnd();
            if (known)
                seen << item.tekst;
            // For an entry that is not in the table the expected texts are the record's own. What
            // tests such an entry is the join below: TYPE, " - " and OMSCHRIJF together must give
            // back the list text.
            const QString typeVeld = known ? QString::fromUtf8(naming->type) : rec["TYPE"].toString();
            const QString omschrijf = known ? QString::fromUtf8(naming->omschrijf) : rec["OMSCHRIJF"].toString();
            EXPECT_EQ(rec["TYPE"].toString(), typeVeld);
            EXPECT_EQ(rec["OMSCHRIJF"].toString(), omschrijf);
            if (!known) {
                // Own types must all be in the table, because they include names without " - "
                // that the join below could not rebuild.
                EXPECT_FALSE(eigen);
                EXPECT_EQ(typeVeld + QStringLiteral(" - ") + omschrijf, item.tekst);
            }

            // The breakpoints: the combined curves; 0 without weighted
            // members (curves null); blank without members.
            for (const char *curve : {"gvg", "glg", "droogtestress"}) {
                // A dBase field name holds at most ten characters. "DSTRESS_A1" is exactly ten,
                // whereas "DROOGTESTRESS_A1" would be sixteen.
                const QString prefix = QString::fromUtf8(curve).toUpper().replace("DROOGTESTRESS", "DSTRESS");
                for (int k = 0; k < 4; ++k) {
                    const QJsonValue veld = rec[prefix + QLatin1Char('_') + QLatin1String(Punten[k])];
                    if (status == QLatin1String("geen leden"))
                        EXPECT_TRUE(veld.isNull()) << curve << k;
                    else if (status == QLatin1String("geen gewogen leden"))
                        EXPECT_EQ(veld, QJsonValue(0)) << curve << k;
                    else
                        EXPECT_EQ(veld, VeldWaarde(curves[curve], k)) << curve << k;
                }
            }
            if (status == QLatin1String("geen gewogen leden")) {
                // Checked here because VeldWaarde would turn a null curve into 0 without notice;
                // this ties the zeros in the record to a curve that is really absent.
                EXPECT_TRUE(curves["gvg"].isNull());
            }
            const bool leden = status != QLatin1String("geen leden");
            // 0 stands for no choice and a made choice is stored one higher, so kwel = 2 becomes
            // 3. Blank is kept for types without members.
            EXPECT_EQ(rec["KWELAFH"], leden ? QJsonValue(0) : QJsonValue()) << "nothing chosen";
            EXPECT_EQ(rec["OVERSTRAFH"], leden ? QJsonValue(0) : QJsonValue());
            if (eigen) {
                EXPECT_TRUE(rec["BUITENGR"].isNull()) << "blank for own types";
                EXPECT_TRUE(rec["GLG_DST_A1"].isNull()) << "no soil unit chosen";
                // An unfilled text field reads back as an empty string, unlike the numeric and
                // logical fields above, which read as null.
                EXPECT_EQ(rec["BODEMTYPE"], QJsonValue(QString()));
                EXPECT_EQ(rec["WEERSTATIO"], QJsonValue(QString()));
            } else {
                // The field is false under "Gemiddelden" and true under "Buitengrenzen". It is
                // blank when the type has no members, even though the rule itself is always set.
                EXPECT_EQ(rec["BUITENGR"], leden ? QJsonValue(false) : QJsonValue()) << "Gemiddelden";
            }

            // The workbook rows: code, description, the "Randvoorwaarden".
            const QJsonArray factoren = type["factoren"].toArray();
            // Index j selects both the factor printed by the program and the sheet, so the two
            // must be in the same order; comparing the names below proves it. The sixth factor has
            // no "Randvoorwaarden" and no sheet.
            for (int j = 0; j < 5; ++j) {
                const QJsonArray rv = factoren[j].toObject()["randvoorwaarden"].toArray();
                for (const QJsonArray &boek : {boekX, boekXls}) {
                    const QJsonObject sheet = boek[j].toObject();
                    EXPECT_EQ(sheet["name"].toString(), factoren[j].toObject()["factor"].toString());
                    // Row 0 is the header, so type i is found in row i + 1.
                    const QJsonArray row = sheet["rows"].toArray()[i + 1].toArray();
                    // For entries outside the table the dBase code can stand in for the workbook
                    // code, since with a " - " both are the part before it.
                    EXPECT_EQ(row[0].toObject()["shown"].toString(), known ? QString::fromUtf8(naming->code) : typeVeld);
                    EXPECT_EQ(row[1].toObject()["shown"].toString(), known ? QString::fromUtf8(naming->naam) : omschrijf);
                    // As a number "3.40" would lose its last zero and no longer match the code in
                    // the list.
                    EXPECT_FALSE(row[0].toObject()["number"].toBool()) << "the code stays text";
                    // The first two columns hold the code and the description, so value k is in
                    // column k + 2.
                    for (int k = 0; k < rv.size(); ++k) {
                        const QJsonObject cel = row[k + 2].toObject();
                        EXPECT_EQ(cel["shown"].toString(), rv[k].toString()) << j << ' ' << k;
                        // An empty value has an empty cell, which has no number or number format
                        // to check.
                        if (!rv[k].toString().isEmpty()) {
                            EXPECT_TRUE(cel["number"].toBool()) << "a number " << j << ' ' << k;
                            EXPECT_EQ(cel["nf"].toString(), "0.00") << "Gemiddelden: two decimals";
                        }
                    }
                    // The rest of the row must be empty. With five values, columns 2 to 6 are
                    // filled and this starts at column 7.
                    for (int k = int(rv.size()) + 2; k < row.size(); ++k)
                        EXPECT_EQ(row[k].toObject()["shown"].toString(), QString()) << j << ' ' << k;
                }
            }
        }
    }
    // The entries were met in list order and the keys come in map order, so both are sorted before
    // comparing. An entry met twice would also make the lists differ.
    seen.sort();
    QStringList all = written.keys();
    all.sort();
    EXPECT_EQ(seen, all) << "every entry written out above is in its list";
}

// The "Randvoorwaarden" values are numbers that show today's text, under
// both rules and in both formats, as LibreOffice Calc shows them: the
// shortest form for "Buitengrenzen", two decimals for "Gemiddelden"; the
// codes and descriptions stay text.
TEST_F(TypenExport, WorkbookValuesAreNumbersThatShowTheirText)
{
    const std::vector<TypeItem> items = ReadTypeItems(FDB->QMain, tsNatuurdoeltypen2001);
    ASSERT_FALSE(items.empty());
    for (const Omgrenzing omgrenzing : {Omgrenzing::Buitengrenzen, Omgrenzing::Gemiddelden}) {
        const bool buiten = omgrenzing == Omgrenzing::Buitengrenzen;
        TypenExportInput in = Input(tsNatuurdoeltypen2001);
        in.omgrenzing = omgrenzing;
        // What korvelind-cli prints for every type under this rule.
        std::vector<QJsonArray> factoren;
        // The program runs once per type and rule, and both formats are compared with the same
        // output.
        for (const TypeItem &item : items)
            factoren.push_back(CliType(QStringLiteral("ndt2001"), item.code,
                                       {"--omgrenzing", buiten ? "buitengrenzen" : "gemiddelden"})["factoren"]
                                   .toArray());
        for (const char *ext : {".xls", ".xlsx"}) {
            SCOPED_TRACE(std::string(ext) + (buiten ? " Buitengrenzen" : " Gemiddelden"));
            const QString file = tempPath(QStringLiteral("ndt2001") + QLatin1String(ext));
            ASSERT_TRUE(ExportTypenXls(in, file).Volledig());
            const QJsonArray boek = Sheets(file);
            // Indexed by sheet, then row, then column, with the header as row 0, like the cells
            // that Sheets gives.
            const std::vector<std::vector<QStringList>> calc = shownByLibreOffice(file);
            ASSERT_EQ(calc.size(), 5u);
            // Counts the values actually compared. Without it the test would also pass if each
            // expected text were empty and the checks below were skipped.
            int getallen = 0;
            for (int j = 0; j < 5; ++j) {
                const QJsonArray rows = boek[j].toObject()["rows"].toArray();
                ASSERT_EQ(calc[std::size_t(j)].size(), items.size() + 1);
                for (int i = 0; i < int(items.size()); ++i) {
                    const QJsonArray row = rows[i + 1].toArray();
                    const QStringList &shown = calc[std::size_t(j)][std::size_t(i + 1)];
                    EXPECT_FALSE(row[0].toObject()["number"].toBool());
                    EXPECT_EQ(shown.value(0), items[std::size_t(i)].code);
                    const QJsonArray rv = factoren[std::size_t(i)][j].toObject()["randvoorwaarden"].toArray();
                    for (int k = 0; k < rv.size(); ++k) {
                        const QString tekst = rv[k].toString();
                        // QStringList::value gives an empty string past the end of the row, so
                        // trailing cells that Calc leaves out match an empty expected text.
                        EXPECT_EQ(shown.value(k + 2), tekst) << "Calc shows today's text " << j << ' ' << k;
                        if (tekst.isEmpty())
                            continue;
                        ++getallen;
                        const QJsonObject cel = row[k + 2].toObject();
                        EXPECT_TRUE(cel["number"].toBool()) << j << ' ' << k;
                        // "General" shows a value in its shortest form, such as 5.5, where "0.00"
                        // shows 5.50. The format therefore has to follow the rule for the shown
                        // text to stay the same.
                        EXPECT_EQ(cel["nf"].toString(), buiten ? "General" : "0.00") << j << ' ' << k;
                    }
                }
            }
            EXPECT_GT(getallen, 10) << "the sample types have values";
        }
    }
}

// The look of the workbook: header row, the 0.95 on "Vocht" lightened, in
// both formats.
TEST_F(TypenExport, WorkbookHeaderAndFills)
{
    for (const char *ext : {".xlsx", ".xls"}) {
        SCOPED_TRACE(ext);
        const QString file = tempPath(QStringLiteral("eigen") + QLatin1String(ext));
        ExportTypenXls(Input(tsEigenTypen), file);
        const QJsonArray boek = Sheets(file);
        ASSERT_EQ(boek.size(), 5);
        QStringList namen;
        for (const QJsonValue &sheet : boek)
            namen << sheet.toObject()["name"].toString();
        // The order matters beyond the names: "Vocht" being at index 2 is what the checks below
        // build on.
        EXPECT_EQ(namen, (QStringList{"Zuurgraad", "Voedselrijkdom", "Vocht", "Zoutgehalte", "Overstromingstolerantie"}));

        const QJsonArray rows = boek[2].toObject()["rows"].toArray();
        const QJsonArray kop = rows[0].toArray();
        EXPECT_EQ(kop[0].toObject()["shown"].toString(), "type");
        EXPECT_TRUE(kop[0].toObject()["bold"].toBool());
        EXPECT_NE(kop[0].toObject()["align"].toString(), "center");
        // The column is found by its caption, so another order of the classes does not break the
        // test; -1 means it was not found.
        int zeerVochtig = -1;
        for (int c = 2; c < kop.size(); ++c) {
            EXPECT_TRUE(kop[c].toObject()["bold"].toBool());
            EXPECT_EQ(kop[c].toObject()["align"].toString(), "center");
            // The captions start with a space, which is why simplified() is applied before the
            // comparison below.
            EXPECT_TRUE(kop[c].toObject()["shown"].toString().startsWith(QLatin1Char(' ')));
            if (kop[c].toObject()["shown"].toString().simplified() == QLatin1String("zeer vochtig"))
                zeerVochtig = c;
        }
        ASSERT_GT(zeerVochtig, 0);
        // Own types by name: "Alles nul", "Onbekend - lid", "Vochtig - met 0.95", ...
        const QJsonArray vochtig = rows[3].toArray();
        EXPECT_EQ(vochtig[0].toObject()["shown"].toString(), "Vochtig");
        const QJsonObject cel = vochtig[zeerVochtig].toObject();
        EXPECT_EQ(cel["shown"].toString(), "0.95");
        // Compare the full colour FF8040 that is required for values of 1.5 and higher in the same
        // row.
        EXPECT_EQ(cel["fill"].toString(), "FFDAC8") << "the suboptimal colour lightened by 0.5";
        EXPECT_EQ(cel["align"].toString(), "center");
        for (const QJsonValue &c : vochtig) {
            const QJsonObject o = c.toObject();
            const bool ok = !o["shown"].toString().isEmpty() && o["shown"].toString().toDouble() >= 1.5;
            if (ok) {
                EXPECT_EQ(o["fill"].toString(), "FF8040") << o["shown"].toString().toStdString();
            }
        }
        // "Alles nul" has its row with no class values.
        const QJsonArray nul = rows[1].toArray();
        EXPECT_EQ(nul[0].toObject()["shown"].toString(), "Alles nul");
        for (int c = 2; c < nul.size(); ++c)
            EXPECT_EQ(nul[c].toObject()["shown"].toString(), QString());
    }
}

// The records per case, with choices made: weighted members, all weights 0,
// a member without requirements, and a soil unit for the own-type fields.
TEST_F(TypenExport, RecordsCarryTheChoicesAndTheSoilUnit)
{
    TypenExportInput in = Input(tsEigenTypen);
    // The choices count from 0 and the record stores them one higher, so 2 and 3 must come back as
    // 3 and 4 in KWELAFH and OVERSTRAFH.
    in.kwel = 2;
    in.overstroming = 3;
    in.omgrenzing = Omgrenzing::Buitengrenzen;
    in.bodemId = QStringLiteral("Hn21");
    in.weerstation = QStringLiteral("Vlissingen");
    const QString dbf = tempPath(QStringLiteral("keuzes.dbf"));
    ExportTypenDbf(in, dbf);
    const QJsonArray records = DbfTable(dbf)["records"].toArray();
    // The cases below address the records by fixed number, which holds only for these four types
    // in order of name.
    ASSERT_EQ(records.size(), 4);

    // One run is enough: the name of the soil unit is compared with every record, the curve only
    // with record 2, the type asked for here.
    const QJsonObject bodem = CliType("eigen", "Vochtig - met 0.95",
                                      {"--omgrenzing", "buitengrenzen", "--bodem", "Hn21", "--weerstation", "Vlissingen"})
                                  ["bodem"]
                                      .toObject();
    const struct
    {
        int record;
        const char *type;
        const char *omschrijf;
        bool waarden; // the combined curves; otherwise breakpoints 0
    } cases[] = {
        {0, "Alles nul", "Alles nul", false},
        {1, "Onbekend", "lid", false},
        {2, "Vochtig", "met 0.95", true},
        {3, "Zonder sch", "Zonder scheidingsteken maar lang", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const QJsonObject rec = records[c.record].toObject();
        EXPECT_EQ(rec["TYPE"].toString(), c.type);
        EXPECT_EQ(rec["OMSCHRIJF"].toString(), c.omschrijf);
        EXPECT_EQ(rec["KWELAFH"], QJsonValue(3));
        EXPECT_EQ(rec["OVERSTRAFH"], QJsonValue(4));
        // For own types the field stays blank even though "Buitengrenzen" was chosen above.
        EXPECT_TRUE(rec["BUITENGR"].isNull());
        EXPECT_EQ(rec["BODEMTYPE"].toString(), bodem["naam"].toString());
        EXPECT_EQ(rec["WEERSTATIO"].toString(), "Vlissingen");
        // Two different causes give zeros: the members of "Alles nul" have weight 0, while the
        // member of "Onbekend" has weight 5 but no requirements. One breakpoint of each curve is
        // sampled.
        if (!c.waarden) {
            for (const char *veld : {"GVG_A1", "GLG_B2", "DSTRESS_A2"})
                EXPECT_EQ(rec[veld], QJsonValue(0)) << veld;
        }
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(records[2].toObject()[QStringLiteral("GLG_DST_") + QLatin1String(Punten[k])],
                  VeldWaarde(bodem["glg_droogtestress"], k))
            << k;

    // The predefined layout: BUITENGR true under "Buitengrenzen".
    TypenExportInput ndt = Input(tsNatuurdoeltypen2001);
    ndt.omgrenzing = Omgrenzing::Buitengrenzen;
    // 0 is a real choice and must be stored as 1. The flooding choice is left alone and must be
    // stored as 0, so the two fields show the difference between the first option and none.
    ndt.kwel = 0;
    const QString ndtDbf = tempPath(QStringLiteral("ndt.dbf"));
    ExportTypenDbf(ndt, ndtDbf);
    const QJsonObject first = DbfTable(ndtDbf)["records"].toArray()[0].toObject();
    EXPECT_EQ(first["BUITENGR"], QJsonValue(true));
    EXPECT_EQ(first["KWELAFH"], QJsonValue(1));
    EXPECT_EQ(first["OVERSTRAFH"], QJsonValue(0));
}

TEST_F(TypenExport, ManagementTypesAreRefused)
{
    const QString file = tempPath(QStringLiteral("beheer.dbf"));
    for (bool dbf : {true, false}) {
        try {
            // Both functions return the same report type, so they can share one conditional
            // expression. The result is dropped because each call is expected to throw.
            dbf ? ExportTypenDbf(Input(tsBeheertypen), file) : ExportTypenXls(Input(tsBeheertypen), file);
            ADD_FAILURE() << "no refusal";
        } catch (const ERangeError &e) {
            EXPECT_EQ(e.message(), BeheertypenWeigering());
        }
    }
    // The refusal has to come before the file is created.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(BeheertypenWeigering().split(QLatin1Char('\n')),
              (QStringList{"Beheertypen te heterogeen voor gebruik in Korvelind;",
                           "graag beheertypen specificeren in termen van smaller gedefinieerde eigen doeltypen."}));
}

// A requirements database with faults in it: a value too wide for its field
// ends the export and keeps the previous file; a field that is no number and
// a rating that does not read leave their type's values blank and are said.
class TypenExportFouten : public TypenExport
{
protected:
    void SetUp() override
    {
        // Calls the base fixture directly and passes over TypenExport::SetUp, which would open the
        // databases in binDir(). Each test first changes the copy where needed and then calls
        // OpenDatabases(FProgram) itself.
        KorvelindTest::SetUp();
        FProgram = tempPath(QStringLiteral("program")) + QLatin1Char('/');
        QDir().mkpath(FProgram);
        for (const char *f : {"VereistenKorvelind3.sqlite", "MijnDoeltypen.sqlite"}) {
            ASSERT_TRUE(QFile::copy(binDir() + QLatin1String(f), FProgram + QLatin1String(f)));
            // QFile::copy takes over the permissions of the source. If that is read-only, the
            // updates in Change would fail without this.
            QFile::setPermissions(FProgram + QLatin1String(f), QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    void Change(const QString &sql)
    {
        {
            // Uses a named connection of its own. The inner block destroys the query and the
            // database object before removeDatabase, which requires that nothing uses the
            // connection any more.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fouten"));
            db.setDatabaseName(FProgram + QStringLiteral("VereistenKorvelind3.sqlite"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fouten"));
    }
    // The folder with the writable copies, with a closing slash because file names are appended
    // directly.
    QString FProgram;
};

TEST_F(TypenExportFouten, AValueTooWideKeepsThePreviousFile)
{
    OpenDatabases(FProgram);
    const QString file = tempPath(QStringLiteral("eigen.dbf"));
    // Writes a good file first, so that there is something the failing export must leave alone.
    ExportTypenDbf(Input(tsEigenTypen), file);
    const QByteArray before = Hash(file);
    ASSERT_FALSE(before.isEmpty());
    // Closes the databases before another connection changes the file.
    FDB.reset();

    // 16AB03 is only in the last own type.
    Change(QStringLiteral("UPDATE VochtgrenzenKorvelind3 SET gvg_a1 = 30000, gvg_b1 = 30001, gvg_opt = 30002, "
                          "gvg_b2 = 30003, gvg_a2 = 30004 WHERE CodeDVN = '16AB03'"));
    // The store in the documents folder already has the own types from the first opening, so they
    // are not added again.
    OpenDatabases(FProgram, false);
    std::vector<int> voortgang;
    try {
        ExportTypenDbf(Input(tsEigenTypen), file, [&](int p) { voortgang.push_back(p); });
        ADD_FAILURE() << "the export did not fail";
    } catch (const ERangeError &e) {
        // The message must let a user find the cause, so it names both the type and the dBase
        // field.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Zonder scheidingsteken maar lang"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("GVG_"))) << e.what();
    }
    EXPECT_EQ(Hash(file), before) << "the previous file is kept byte for byte";
    ASSERT_FALSE(voortgang.empty());
    // The progress is also set back when the export ends with an exception.
    EXPECT_EQ(voortgang.back(), 0);
    // The pattern also matches names with something added after "eigen.dbf", so a temporary file
    // left next to the target would be listed.
    EXPECT_EQ(QDir(tempPath()).entryList({QStringLiteral("eigen.dbf*")}, QDir::Files), QStringList{"eigen.dbf"})
        << "no temporary file left";
}

TEST_F(TypenExportFouten, TypesThatCannotBeComputedAreSaidAtTheEnd)
{
    // 16AB01 is in two own types ("Alles nul" with weight 0, and the last).
    Change(QStringLiteral("UPDATE VochtgrenzenKorvelind3 SET glg_b1 = 'veel' WHERE CodeDVN = '16AB01'"));
    // SQLite keeps text that does not convert even in a numeric column, so the bad rating is
    // really stored. It touches three types with weighted members and "Alles nul", whose weights
    // are 0.
    Change(QStringLiteral("UPDATE VochtklasseKorvelind3 SET [zeer nat] = '1b' WHERE CodeDVN IN ('16AB01', '16AA01')"));
    OpenDatabases(FProgram);
    // By name this type comes between "Onbekend - lid" and "Vochtig - met 0.95", which makes it
    // record 2 and sheet row 3 and moves the two after it down by one.
    FDB->ExecOwn(QStringLiteral("INSERT INTO natuurdoeltypen VALUES ('Tweede - met 16AB01', '16AB01', 'x', 3)"));

    const QString dbf = tempPath(QStringLiteral("eigen.dbf"));
    const TypenExportVerslag verslag = ExportTypenDbf(Input(tsEigenTypen), dbf);
    EXPECT_EQ(verslag.aantalTypen, 5);
    // "Alles nul" also has 16AB01, but with weight 0, so the faulty field does not keep it from
    // being computed.
    ASSERT_EQ(verslag.nietBerekend.size(), 2) << verslag.Melding().toStdString();
    EXPECT_TRUE(verslag.nietBerekend[0].startsWith(QStringLiteral("Tweede - met 16AB01: ")));
    EXPECT_TRUE(verslag.nietBerekend[1].startsWith(QStringLiteral("Zonder scheidingsteken maar lang: ")));
    EXPECT_TRUE(verslag.Melding().contains(QStringLiteral("veel"))) << verslag.Melding().toStdString();
    const QJsonArray records = DbfTable(dbf)["records"].toArray();
    ASSERT_EQ(records.size(), 5);
    const QJsonObject failed = records[2].toObject();
    EXPECT_EQ(failed["TYPE"].toString(), "Tweede");
    for (const char *veld : {"GVG_A1", "GLG_B1", "DSTRESS_A2"})
        EXPECT_TRUE(failed[veld].isNull()) << veld;
    // Only the computed values are blank. The choice fields are still filled, with 0 for nothing
    // chosen, because the type does have members.
    EXPECT_EQ(failed["KWELAFH"], QJsonValue(0));
    EXPECT_NE(records[3].toObject()["GVG_A1"], QJsonValue()) << "the other types keep their values";

    // The unreadable rating: once for "Vocht", naming both types that met it.
    const QString xlsx = tempPath(QStringLiteral("eigen.xlsx"));
    const TypenExportVerslag xls = ExportTypenXls(Input(tsEigenTypen), xlsx);
    // The unreadable ratings are gathered per factor, so two members and three types give a single
    // entry. "Alles nul" is not expected in it.
    ASSERT_EQ(xls.onleesbaar.size(), 1) << xls.Melding().toStdString();
    EXPECT_TRUE(xls.onleesbaar[0].startsWith(QStringLiteral("Vocht: "))) << xls.onleesbaar[0].toStdString();
    for (const char *type : {"Tweede - met 16AB01", "Zonder scheidingsteken maar lang", "Vochtig - met 0.95"})
        EXPECT_TRUE(xls.onleesbaar[0].contains(QLatin1String(type))) << type;
    const QJsonArray boek = Sheets(xlsx);
    const QJsonArray vocht = boek[2].toObject()["rows"].toArray();
    // One bad rating empties the whole "Vocht" row of the type, not just the "zeer nat" column.
    for (int c = 2; c < vocht[3].toArray().size(); ++c)
        EXPECT_EQ(vocht[3].toArray()[c].toObject()["shown"].toString(), QString()) << c;
    bool andere = false;
    // Index 2, the "Vocht" sheet, is left out; one filled cell on the other four is enough.
    for (int j : {0, 1, 3, 4}) {
        const QJsonArray rij = boek[j].toObject()["rows"].toArray()[3].toArray();
        for (int c = 2; c < rij.size(); ++c)
            andere = andere || !rij[c].toObject()["shown"].toString().isEmpty();
    }
    EXPECT_TRUE(andere) << "the other factors of that type are written";

    // korvelind-cli: the same export exits 3 with the report; a complete one 0.
    const QString store = documentsPath() + QStringLiteral("/Korvelind/MijnDoeltypen.sqlite");
    const Result onvolledig = Cli({"export", "eigen", "--format", "xlsx", "--output", tempPath(QStringLiteral("cli.xlsx")),
                                   "--database", FProgram + QStringLiteral("VereistenKorvelind3.sqlite"), "--own-data",
                                   store});
    // Status 3 means that the file was written but is incomplete, which is why the file itself is
    // checked to exist below.
    EXPECT_EQ(onvolledig.status, 3) << onvolledig.err.toStdString();
    EXPECT_TRUE(onvolledig.err.contains(QStringLiteral("De export is geschreven, maar niet volledig."))) << onvolledig.err.toStdString();
    EXPECT_TRUE(onvolledig.err.contains(QStringLiteral("Vocht: "))) << onvolledig.err.toStdString();
    EXPECT_TRUE(QFileInfo(tempPath(QStringLiteral("cli.xlsx"))).isFile());
    const Result volledig = Cli({"export", "ndt2001", "--format", "xlsx", "--output", tempPath(QStringLiteral("ndt.xlsx")),
                                 "--database", binDir() + QStringLiteral("VereistenKorvelind3.sqlite")});
    EXPECT_EQ(volledig.status, 0) << volledig.err.toStdString();
    // A complete export must leave the error output empty, not just return 0.
    EXPECT_TRUE(volledig.err.isEmpty()) << volledig.err.toStdString();
}

// korvelind-cli: the commands' options and their errors.
TEST_F(TypenExport, CommandLine)
{
    const QString db = binDir() + QStringLiteral("VereistenKorvelind3.sqlite");
    // --gewicht sets one member's weight; all weights 0 give null curves.
    const QJsonObject gewogen = CliType("eigen", "Vochtig - met 0.95", {"--gewicht", "11AA02=0", "--gewicht=16aa01=0",
                                                                        "--gewicht", "04AC01=0"});
    // This status is reached only if all three options took effect, so it also proves that
    // "--gewicht=..." in one argument and a code in lower case are accepted.
    EXPECT_EQ(gewogen["curves"].toObject()["status"].toString(), "geen gewogen leden");
    EXPECT_TRUE(gewogen["curves"].toObject()["glg"].isNull());
    // The printed weight is the one from the option, not the 10 in the store.
    EXPECT_EQ(gewogen["leden"].toArray()[0].toObject()["weegwaarde"].toInt(), 0);
    // 11AA02 keeps its stored weight of 10 and is the one member left to count.
    const QJsonObject een = CliType("eigen", "Vochtig - met 0.95", {"--gewicht", "16AA01=0", "--gewicht", "04AC01=0"});
    EXPECT_EQ(een["curves"].toObject()["leden"].toArray().size(), 1);
    EXPECT_EQ(een["factoren"].toArray()[5].toObject()["randvoorwaarden"], QJsonValue())
        << "Herkomst water has no Randvoorwaarden";
    EXPECT_EQ(een["factoren"].toArray()[5].toObject()["leden"].toArray().size(), 1);

    const QString out = tempPath(QStringLiteral("cli.dbf"));
    // In these cases status 1 goes with something that does not exist or cannot be exported, and
    // status 2 with a wrong option value or combination. The message is a fragment that the error
    // output must contain.
    const struct
    {
        QStringList args;
        int status;
        const char *message;
    } cases[] = {
        {{"type", "ndt2001", "0.00", "--json", "--database", db}, 1, "komt niet voor"},
        {{"type", "ndt2001", "3.29", "--json", "--database", db, "--bodem", "XX99"}, 1, "Bodemeenheid 'XX99'"},
        {{"type", "ndt2001", "3.29", "--json", "--database", db, "--gewicht", "04AC01=3"}, 2, "geen plantengemeenschap"},
        {{"type", "ndt2001", "3.29", "--json", "--database", db, "--gewicht", "16AB01=11"}, 2, "0 tot en met 10"},
        {{"type", "ndt2001", "3.29", "--json", "--database", db, "--gewicht", "16AB01=3", "--gewicht=16ab01=2"}, 2,
         "--gewicht is voor 16ab01 meer dan eens opgegeven"},
        {{"type", "ndt2001", "3.29", "--json", "--database", db, "--weerstation", "Eelde"}, 2, "hoort bij --bodem"},
        {{"export", "ndt2001", "--format", "dbf", "--output", out, "--kwel", "4"}, 2, "--kwel"},
        {{"export", "ndt2001", "--format", "dbf", "--output", out, "--omgrenzing", "ruim"}, 2, "omgrenzing"},
        {{"export", "eigen", "--format", "dbf", "--output", out, "--database", db}, 1, "eigen doeltypen"},
        {{"export", "beheertypen", "--format", "dbf", "--output", out}, 1,
         "Beheertypen te heterogeen voor gebruik in Korvelind;\ngraag beheertypen specificeren"},
    };
    // A documents folder without an own-data store.
    const QString leeg = tempPath(QStringLiteral("leeg"));
    QDir().mkpath(leeg);
    for (const auto &c : cases) {
        // With the empty documents folder the "eigen" case, which has no --own-data, finds no
        // store to read.
        const Result r = Cli(c.args, leeg);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << '\n' << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // None of the refused exports may have left a file. This has to be checked before the next
    // run, which writes to the same path.
    EXPECT_FALSE(QFile::exists(out));

    // export with the options gives the file of the export function with those choices.
    const Result r = Cli({"export", "eigen", "--format", "dbf", "--output", out, "--database", db, "--own-data",
                          OwnStore(), "--kwel", "3", "--overstroming", "2", "--bodem", "Hn21"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    TypenExportInput in = Input(tsEigenTypen);
    // The options of the program count from 1 and the fields of the input from 0: --kwel 3 is kwel
    // = 2 and --overstroming 2 is overstroming = 1.
    in.kwel = 2;
    in.overstroming = 1;
    in.bodemId = QStringLiteral("Hn21");
    const QString own = tempPath(QStringLiteral("own.dbf"));
    ExportTypenDbf(in, own);
    // Compares the field names and records as read back, not the bytes of the files.
    EXPECT_EQ(DbfTable(out), DbfTable(own));
}

// A weight that is no whole number does not end either export: its type is
// written without values and named in the report.
TEST_F(TypenExport, AWeightThatDoesNotReadLeavesItsTypeWithoutValues)
{
    FDB->ExecOwn(QStringLiteral("INSERT INTO natuurdoeltypen VALUES ('Kapot - gewicht', '16AA01', 'x', '2.5')"));
    for (const char *ext : {".dbf", ".xlsx", ".xls"}) {
        SCOPED_TRACE(ext);
        const QString file = tempPath(QStringLiteral("vorige") + QLatin1String(ext));
        // Chooses the export function; the two workbook formats share one.
        const bool dbf = QLatin1String(ext) == QLatin1String(".dbf");
        const TypenExportVerslag verslag =
            dbf ? ExportTypenDbf(Input(tsEigenTypen), file) : ExportTypenXls(Input(tsEigenTypen), file);
        EXPECT_FALSE(verslag.Volledig());
        // The other four own types must not be drawn into the failure of this one.
        ASSERT_EQ(verslag.nietBerekend.size(), 1) << verslag.Melding().toStdString();
        EXPECT_TRUE(verslag.nietBerekend[0].startsWith(QStringLiteral("Kapot - gewicht: "))) << verslag.nietBerekend[0].toStdString();
        // The report quotes the weight as it was entered, so that it can be found in the store.
        EXPECT_TRUE(verslag.nietBerekend[0].contains(QStringLiteral("'2.5'"))) << verslag.nietBerekend[0].toStdString();
        // A hash that is not empty shows that the file was written and can be opened in spite of
        // the bad weight.
        EXPECT_FALSE(Hash(file).isEmpty());
    }
}
