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

// Fields and records of a dBase file; a blank field reads as null.
const char *ReadDbf = R"(
import dbfread, json, sys
t = dbfread.DBF(sys.argv[1], encoding='cp1252')
print(json.dumps({'fields': [f.name for f in t.fields], 'records': [dict(r) for r in t]}))
)";

// Per sheet of a workbook (.xls through xlrd, .xlsx through openpyxl) its
// name and rows of cells: value, fill (RRGGBB or null), bold, alignment.
const char *ReadWorkbook = R"(
import json, sys
path = sys.argv[1]
out = []
def hexrgb(t):
    return None if t is None else '%02X%02X%02X' % t
if path.lower().endswith('.xls'):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    names = {0: 'general', 1: 'left', 2: 'center', 3: 'right'}
    for sh in book.sheets():
        rows = []
        for r in range(sh.nrows):
            row = []
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                xf = book.xf_list[cell.xf_index]
                bg = xf.background
                row.append({'v': cell.value,
                            'f': hexrgb(book.colour_map.get(bg.pattern_colour_index)) if bg.fill_pattern == 1 else None,
                            'b': book.font_list[xf.font_index].weight >= 700,
                            'a': names.get(xf.alignment.hor_align, '?')})
            rows.append(row)
        out.append({'name': sh.name, 'rows': rows})
else:
    import openpyxl
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        rows = []
        for r in ws.iter_rows():
            rows.append([{'v': '' if c.value is None else c.value,
                          'f': c.fill.fgColor.rgb[-6:] if c.fill.fill_type == 'solid' else None,
                          'b': bool(c.font.b), 'a': c.alignment.horizontal or 'general'} for c in r])
        out.append({'name': ws.title, 'rows': rows})
print(json.dumps(out))
)";

QJsonValue ReadBack(const char *script, const QString &file)
{
    QString output;
    EXPECT_EQ(runPython(QString::fromUtf8(script), {file}, output), 0) << output.toStdString();
    return QJsonDocument::fromJson(output.toUtf8()).isObject()
               ? QJsonValue(QJsonDocument::fromJson(output.toUtf8()).object())
               : QJsonValue(QJsonDocument::fromJson(output.toUtf8()).array());
}

QByteArray Hash(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

const char *const Punten[] = {"A1", "B1", "B2", "A2"};

// The dBase value of a breakpoint of a curve that korvelind-cli printed.
QJsonValue VeldWaarde(const QJsonValue &curve, int k)
{
    const QJsonValue x = curve.toObject().value(QString::fromLatin1(Punten[k]).toLower()).toObject().value("x");
    if (x.isNull())
        return 0;
    return int(std::nearbyint(x.toDouble()));
}

// Own types of the test's store: name, then members (code, weight).
struct EigenType
{
    const char *naam;
    std::vector<std::pair<const char *, int>> leden;
};

const std::vector<EigenType> &EigenTypen()
{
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

class TypenExport : public KorvelindTest
{
protected:
    void SetUp() override
    {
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
        FDB.reset();
        FDB = std::make_unique<TmodDbAcces>(
            DbConfig{program, documentsPath() + QLatin1Char('/'), QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD)});
        FDB->DataModuleCreate();
        ASSERT_TRUE(FDB->OwnOpen());
        if (!vullen)
            return;
        FDB->ExecOwn(QStringLiteral("INSERT INTO syntaxaDVN (CodeDVN) VALUES ('99ZZ99')"));
        for (const EigenType &t : EigenTypen())
            for (const auto &[code, w] : t.leden)
                FDB->ExecOwn(QStringLiteral("INSERT INTO natuurdoeltypen VALUES (?, ?, ?, ?)"),
                             {QString::fromUtf8(t.naam), QString::fromUtf8(code), QStringLiteral("naam"), w});
    }

    TypenExportInput Input(TTypenSoort soort) const
    {
        TypenExportInput in;
        in.main = &FDB->QMain;
        in.own = &FDB->QOwn;
        in.soort = soort;
        return in;
    }

    QString OwnStore() const
    {
        return documentsPath() + QStringLiteral("/Korvelind/MijnDoeltypen.sqlite");
    }

    using Result = ProgramResult;
    // Runs korvelind-cli with this test's settings and documents folder (or
    // another documents folder).
    Result Cli(const QStringList &arguments, const QString &documents = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsPath());
        env.insert(QStringLiteral("KORVELIND_DOCUMENTS_DIR"), documents.isEmpty() ? documentsPath() : documents);
        return runCli(arguments, env);
    }
    QJsonObject CliType(const QString &lijst, const QString &code, const QStringList &extra = {})
    {
        const Result r = Cli(QStringList{"type", lijst, code, "--json", "--database",
                                         binDir() + QStringLiteral("VereistenKorvelind3.sqlite"), "--own-data",
                                         OwnStore()}
                             + extra);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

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
    QStringList seen;
    for (TTypenSoort soort : {tsNatuurdoeltypen2001, tsNatuurdoeltypen1995, tsHabitattypen, tsEigenTypen}) {
        const QString lijst = TypenSoortWoord(soort);
        SCOPED_TRACE(lijst.toStdString());
        const bool eigen = soort == tsEigenTypen;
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
        EXPECT_TRUE(std::is_sorted(voortgang.begin(), voortgang.end() - 1));

        const QString xlsx = tempPath(lijst + QStringLiteral(".xlsx"));
        const QString xls = tempPath(lijst + QStringLiteral(".xls"));
        EXPECT_TRUE(ExportTypenXls(Input(soort), xlsx).Volledig());
        EXPECT_TRUE(ExportTypenXls(Input(soort), xls).Volledig());

        const QJsonObject file = ReadBack(ReadDbf, dbf).toObject();
        EXPECT_EQ(file["fields"].toArray().size(), eigen ? 23 : 17);
        const QJsonArray records = file["records"].toArray();
        ASSERT_EQ(records.size(), qsizetype(items.size())) << "one record for every type";
        const QJsonArray boekX = ReadBack(ReadWorkbook, xlsx).toArray();
        const QJsonArray boekXls = ReadBack(ReadWorkbook, xls).toArray();
        ASSERT_EQ(boekX.size(), 5);
        ASSERT_EQ(boekXls.size(), 5);

        for (int i = 0; i < int(items.size()); ++i) {
            const TypeItem &item = items[std::size_t(i)];
            SCOPED_TRACE(item.tekst.toStdString());
            const QJsonObject rec = records[i].toObject();
            const QJsonObject type = CliType(lijst, item.code);
            const QJsonObject curves = type["curves"].toObject();
            const QString status = curves["status"].toString();
            // An entry written out above, or else one of a code and a
            // description that the list shows joined by " - ".
            const auto naming = written.constFind(item.tekst);
            const bool known = naming != written.constEnd();
            if (known)
                seen << item.tekst;
            const QString typeVeld = known ? QString::fromUtf8(naming->type) : rec["TYPE"].toString();
            const QString omschrijf = known ? QString::fromUtf8(naming->omschrijf) : rec["OMSCHRIJF"].toString();
            EXPECT_EQ(rec["TYPE"].toString(), typeVeld);
            EXPECT_EQ(rec["OMSCHRIJF"].toString(), omschrijf);
            if (!known) {
                EXPECT_FALSE(eigen);
                EXPECT_EQ(typeVeld + QStringLiteral(" - ") + omschrijf, item.tekst);
            }

            // The breakpoints: the combined curves; 0 without weighted
            // members (curves null); blank without members.
            for (const char *curve : {"gvg", "glg", "droogtestress"}) {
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
                EXPECT_TRUE(curves["gvg"].isNull());
            }
            const bool leden = status != QLatin1String("geen leden");
            EXPECT_EQ(rec["KWELAFH"], leden ? QJsonValue(0) : QJsonValue()) << "nothing chosen";
            EXPECT_EQ(rec["OVERSTRAFH"], leden ? QJsonValue(0) : QJsonValue());
            if (eigen) {
                EXPECT_TRUE(rec["BUITENGR"].isNull()) << "blank for own types";
                EXPECT_TRUE(rec["GLG_DST_A1"].isNull()) << "no soil unit chosen";
                EXPECT_EQ(rec["BODEMTYPE"], QJsonValue(QString()));
                EXPECT_EQ(rec["WEERSTATIO"], QJsonValue(QString()));
            } else {
                EXPECT_EQ(rec["BUITENGR"], leden ? QJsonValue(false) : QJsonValue()) << "Gemiddelden";
            }

            // The workbook rows: code, description, the "Randvoorwaarden".
            const QJsonArray factoren = type["factoren"].toArray();
            for (int j = 0; j < 5; ++j) {
                const QJsonArray rv = factoren[j].toObject()["randvoorwaarden"].toArray();
                for (const QJsonArray &boek : {boekX, boekXls}) {
                    const QJsonObject sheet = boek[j].toObject();
                    EXPECT_EQ(sheet["name"].toString(), factoren[j].toObject()["factor"].toString());
                    const QJsonArray row = sheet["rows"].toArray()[i + 1].toArray();
                    EXPECT_EQ(row[0].toObject()["v"].toString(), known ? QString::fromUtf8(naming->code) : typeVeld);
                    EXPECT_EQ(row[1].toObject()["v"].toString(), known ? QString::fromUtf8(naming->naam) : omschrijf);
                    for (int k = 0; k < rv.size(); ++k)
                        EXPECT_EQ(row[k + 2].toObject()["v"].toString(), rv[k].toString()) << j << ' ' << k;
                    for (int k = int(rv.size()) + 2; k < row.size(); ++k)
                        EXPECT_EQ(row[k].toObject()["v"].toString(), QString()) << j << ' ' << k;
                }
            }
        }
    }
    seen.sort();
    QStringList all = written.keys();
    all.sort();
    EXPECT_EQ(seen, all) << "every entry written out above is in its list";
}

// The look of the workbook: header row, the 0.95 on "Vocht" lightened, in
// both formats.
TEST_F(TypenExport, WorkbookHeaderAndFills)
{
    for (const char *ext : {".xlsx", ".xls"}) {
        SCOPED_TRACE(ext);
        const QString file = tempPath(QStringLiteral("eigen") + QLatin1String(ext));
        ExportTypenXls(Input(tsEigenTypen), file);
        const QJsonArray boek = ReadBack(ReadWorkbook, file).toArray();
        ASSERT_EQ(boek.size(), 5);
        QStringList namen;
        for (const QJsonValue &sheet : boek)
            namen << sheet.toObject()["name"].toString();
        EXPECT_EQ(namen, (QStringList{"Zuurgraad", "Voedselrijkdom", "Vocht", "Zoutgehalte", "Overstromingstolerantie"}));

        const QJsonArray rows = boek[2].toObject()["rows"].toArray();
        const QJsonArray kop = rows[0].toArray();
        EXPECT_EQ(kop[0].toObject()["v"].toString(), "type");
        EXPECT_TRUE(kop[0].toObject()["b"].toBool());
        EXPECT_NE(kop[0].toObject()["a"].toString(), "center");
        int zeerVochtig = -1;
        for (int c = 2; c < kop.size(); ++c) {
            EXPECT_TRUE(kop[c].toObject()["b"].toBool());
            EXPECT_EQ(kop[c].toObject()["a"].toString(), "center");
            EXPECT_TRUE(kop[c].toObject()["v"].toString().startsWith(QLatin1Char(' ')));
            if (kop[c].toObject()["v"].toString().simplified() == QLatin1String("zeer vochtig"))
                zeerVochtig = c;
        }
        ASSERT_GT(zeerVochtig, 0);
        // Own types by name: "Alles nul", "Onbekend - lid", "Vochtig - met 0.95", ...
        const QJsonArray vochtig = rows[3].toArray();
        EXPECT_EQ(vochtig[0].toObject()["v"].toString(), "Vochtig");
        const QJsonObject cel = vochtig[zeerVochtig].toObject();
        EXPECT_EQ(cel["v"].toString(), "0.95");
        EXPECT_EQ(cel["f"].toString(), "FFDAC8") << "the suboptimal colour lightened by 0.5";
        EXPECT_EQ(cel["a"].toString(), "center");
        for (const QJsonValue &c : vochtig) {
            const QJsonObject o = c.toObject();
            const bool ok = !o["v"].toString().isEmpty() && o["v"].toString().toDouble() >= 1.5;
            if (ok) {
                EXPECT_EQ(o["f"].toString(), "FF8040") << o["v"].toString().toStdString();
            }
        }
        // "Alles nul" has its row with no class values.
        const QJsonArray nul = rows[1].toArray();
        EXPECT_EQ(nul[0].toObject()["v"].toString(), "Alles nul");
        for (int c = 2; c < nul.size(); ++c)
            EXPECT_EQ(nul[c].toObject()["v"].toString(), QString());
    }
}

// The records per case, with choices made: weighted members, all weights 0,
// a member without requirements, and a soil unit for the own-type fields.
TEST_F(TypenExport, RecordsCarryTheChoicesAndTheSoilUnit)
{
    TypenExportInput in = Input(tsEigenTypen);
    in.kwel = 2;
    in.overstroming = 3;
    in.omgrenzing = Omgrenzing::Buitengrenzen;
    in.bodemId = QStringLiteral("Hn21");
    in.weerstation = QStringLiteral("Vlissingen");
    const QString dbf = tempPath(QStringLiteral("keuzes.dbf"));
    ExportTypenDbf(in, dbf);
    const QJsonArray records = ReadBack(ReadDbf, dbf).toObject()["records"].toArray();
    ASSERT_EQ(records.size(), 4);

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
        EXPECT_TRUE(rec["BUITENGR"].isNull());
        EXPECT_EQ(rec["BODEMTYPE"].toString(), bodem["naam"].toString());
        EXPECT_EQ(rec["WEERSTATIO"].toString(), "Vlissingen");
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
    ndt.kwel = 0;
    const QString ndtDbf = tempPath(QStringLiteral("ndt.dbf"));
    ExportTypenDbf(ndt, ndtDbf);
    const QJsonObject first = ReadBack(ReadDbf, ndtDbf).toObject()["records"].toArray()[0].toObject();
    EXPECT_EQ(first["BUITENGR"], QJsonValue(true));
    EXPECT_EQ(first["KWELAFH"], QJsonValue(1));
    EXPECT_EQ(first["OVERSTRAFH"], QJsonValue(0));
}

TEST_F(TypenExport, ManagementTypesAreRefused)
{
    const QString file = tempPath(QStringLiteral("beheer.dbf"));
    for (bool dbf : {true, false}) {
        try {
            dbf ? ExportTypenDbf(Input(tsBeheertypen), file) : ExportTypenXls(Input(tsBeheertypen), file);
            ADD_FAILURE() << "no refusal";
        } catch (const ERangeError &e) {
            EXPECT_EQ(e.message(), BeheertypenWeigering());
        }
    }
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
        KorvelindTest::SetUp();
        FProgram = tempPath(QStringLiteral("program")) + QLatin1Char('/');
        QDir().mkpath(FProgram);
        for (const char *f : {"VereistenKorvelind3.sqlite", "MijnDoeltypen.sqlite"}) {
            ASSERT_TRUE(QFile::copy(binDir() + QLatin1String(f), FProgram + QLatin1String(f)));
            QFile::setPermissions(FProgram + QLatin1String(f), QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    void Change(const QString &sql)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fouten"));
            db.setDatabaseName(FProgram + QStringLiteral("VereistenKorvelind3.sqlite"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fouten"));
    }
    QString FProgram;
};

TEST_F(TypenExportFouten, AValueTooWideKeepsThePreviousFile)
{
    OpenDatabases(FProgram);
    const QString file = tempPath(QStringLiteral("eigen.dbf"));
    ExportTypenDbf(Input(tsEigenTypen), file);
    const QByteArray before = Hash(file);
    ASSERT_FALSE(before.isEmpty());
    FDB.reset();

    // 16AB03 is only in the last own type.
    Change(QStringLiteral("UPDATE VochtgrenzenKorvelind3 SET gvg_a1 = 30000, gvg_b1 = 30001, gvg_opt = 30002, "
                          "gvg_b2 = 30003, gvg_a2 = 30004 WHERE CodeDVN = '16AB03'"));
    OpenDatabases(FProgram, false);
    std::vector<int> voortgang;
    try {
        ExportTypenDbf(Input(tsEigenTypen), file, [&](int p) { voortgang.push_back(p); });
        ADD_FAILURE() << "the export did not fail";
    } catch (const ERangeError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Zonder scheidingsteken maar lang"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("GVG_"))) << e.what();
    }
    EXPECT_EQ(Hash(file), before) << "the previous file is kept byte for byte";
    ASSERT_FALSE(voortgang.empty());
    EXPECT_EQ(voortgang.back(), 0);
    EXPECT_EQ(QDir(tempPath()).entryList({QStringLiteral("eigen.dbf*")}, QDir::Files), QStringList{"eigen.dbf"})
        << "no temporary file left";
}

TEST_F(TypenExportFouten, TypesThatCannotBeComputedAreSaidAtTheEnd)
{
    // 16AB01 is in two own types ("Alles nul" with weight 0, and the last).
    Change(QStringLiteral("UPDATE VochtgrenzenKorvelind3 SET glg_b1 = 'veel' WHERE CodeDVN = '16AB01'"));
    Change(QStringLiteral("UPDATE VochtklasseKorvelind3 SET [zeer nat] = '1b' WHERE CodeDVN IN ('16AB01', '16AA01')"));
    OpenDatabases(FProgram);
    FDB->ExecOwn(QStringLiteral("INSERT INTO natuurdoeltypen VALUES ('Tweede - met 16AB01', '16AB01', 'x', 3)"));

    const QString dbf = tempPath(QStringLiteral("eigen.dbf"));
    const TypenExportVerslag verslag = ExportTypenDbf(Input(tsEigenTypen), dbf);
    EXPECT_EQ(verslag.aantalTypen, 5);
    ASSERT_EQ(verslag.nietBerekend.size(), 2) << verslag.Melding().toStdString();
    EXPECT_TRUE(verslag.nietBerekend[0].startsWith(QStringLiteral("Tweede - met 16AB01: ")));
    EXPECT_TRUE(verslag.nietBerekend[1].startsWith(QStringLiteral("Zonder scheidingsteken maar lang: ")));
    EXPECT_TRUE(verslag.Melding().contains(QStringLiteral("veel"))) << verslag.Melding().toStdString();
    const QJsonArray records = ReadBack(ReadDbf, dbf).toObject()["records"].toArray();
    ASSERT_EQ(records.size(), 5);
    const QJsonObject failed = records[2].toObject();
    EXPECT_EQ(failed["TYPE"].toString(), "Tweede");
    for (const char *veld : {"GVG_A1", "GLG_B1", "DSTRESS_A2"})
        EXPECT_TRUE(failed[veld].isNull()) << veld;
    EXPECT_EQ(failed["KWELAFH"], QJsonValue(0));
    EXPECT_NE(records[3].toObject()["GVG_A1"], QJsonValue()) << "the other types keep their values";

    // The unreadable rating: once for "Vocht", naming both types that met it.
    const QString xlsx = tempPath(QStringLiteral("eigen.xlsx"));
    const TypenExportVerslag xls = ExportTypenXls(Input(tsEigenTypen), xlsx);
    ASSERT_EQ(xls.onleesbaar.size(), 1) << xls.Melding().toStdString();
    EXPECT_TRUE(xls.onleesbaar[0].startsWith(QStringLiteral("Vocht: "))) << xls.onleesbaar[0].toStdString();
    for (const char *type : {"Tweede - met 16AB01", "Zonder scheidingsteken maar lang", "Vochtig - met 0.95"})
        EXPECT_TRUE(xls.onleesbaar[0].contains(QLatin1String(type))) << type;
    const QJsonArray boek = ReadBack(ReadWorkbook, xlsx).toArray();
    const QJsonArray vocht = boek[2].toObject()["rows"].toArray();
    for (int c = 2; c < vocht[3].toArray().size(); ++c)
        EXPECT_EQ(vocht[3].toArray()[c].toObject()["v"].toString(), QString()) << c;
    bool andere = false;
    for (int j : {0, 1, 3, 4}) {
        const QJsonArray rij = boek[j].toObject()["rows"].toArray()[3].toArray();
        for (int c = 2; c < rij.size(); ++c)
            andere = andere || !rij[c].toObject()["v"].toString().isEmpty();
    }
    EXPECT_TRUE(andere) << "the other factors of that type are written";
}

// korvelind-cli: the commands' options and their errors.
TEST_F(TypenExport, CommandLine)
{
    const QString db = binDir() + QStringLiteral("VereistenKorvelind3.sqlite");
    // --gewicht sets one member's weight; all weights 0 give null curves.
    const QJsonObject gewogen = CliType("eigen", "Vochtig - met 0.95", {"--gewicht", "11AA02=0", "--gewicht=16aa01=0",
                                                                        "--gewicht", "04AC01=0"});
    EXPECT_EQ(gewogen["curves"].toObject()["status"].toString(), "geen gewogen leden");
    EXPECT_TRUE(gewogen["curves"].toObject()["glg"].isNull());
    EXPECT_EQ(gewogen["leden"].toArray()[0].toObject()["weegwaarde"].toInt(), 0);
    const QJsonObject een = CliType("eigen", "Vochtig - met 0.95", {"--gewicht", "16AA01=0", "--gewicht", "04AC01=0"});
    EXPECT_EQ(een["curves"].toObject()["leden"].toArray().size(), 1);
    EXPECT_EQ(een["factoren"].toArray()[5].toObject()["randvoorwaarden"], QJsonValue())
        << "Herkomst water has no Randvoorwaarden";
    EXPECT_EQ(een["factoren"].toArray()[5].toObject()["leden"].toArray().size(), 1);

    const QString out = tempPath(QStringLiteral("cli.dbf"));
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
        const Result r = Cli(c.args, leeg);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << '\n' << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));

    // export with the options gives the file of the export function with those choices.
    const Result r = Cli({"export", "eigen", "--format", "dbf", "--output", out, "--database", db, "--own-data",
                          OwnStore(), "--kwel", "3", "--overstroming", "2", "--bodem", "Hn21"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    TypenExportInput in = Input(tsEigenTypen);
    in.kwel = 2;
    in.overstroming = 1;
    in.bodemId = QStringLiteral("Hn21");
    const QString own = tempPath(QStringLiteral("own.dbf"));
    ExportTypenDbf(in, own);
    EXPECT_EQ(ReadBack(ReadDbf, out), ReadBack(ReadDbf, own));
}

// A weight that is no whole number ends either export with the type named;
// the files written before stay as they were.
TEST_F(TypenExport, AFailedExportKeepsThePreviousFile)
{
    for (const char *ext : {".dbf", ".xlsx", ".xls"}) {
        SCOPED_TRACE(ext);
        const QString file = tempPath(QStringLiteral("vorige") + QLatin1String(ext));
        const bool dbf = QLatin1String(ext) == QLatin1String(".dbf");
        dbf ? ExportTypenDbf(Input(tsEigenTypen), file) : ExportTypenXls(Input(tsEigenTypen), file);
        const QByteArray before = Hash(file);
        ASSERT_FALSE(before.isEmpty());
        FDB->ExecOwn(QStringLiteral("INSERT INTO natuurdoeltypen VALUES ('Kapot - gewicht', '16AA01', 'x', '2.5')"));
        try {
            dbf ? ExportTypenDbf(Input(tsEigenTypen), file) : ExportTypenXls(Input(tsEigenTypen), file);
            ADD_FAILURE() << "the export did not fail";
        } catch (const EConvertError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Type 'Kapot - gewicht': "))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("2.5"))) << e.what();
        }
        EXPECT_EQ(Hash(file), before);
        FDB->ExecOwn(QStringLiteral("DELETE FROM natuurdoeltypen WHERE ndt = 'Kapot - gewicht'"));
    }
}
