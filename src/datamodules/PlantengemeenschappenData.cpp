/*
 * Turns rows of the plant-community, soil, reproduction-function and settings tables into plain
 * structures for views and exports. The readers share one pattern: open a statement on the
 * caller's query, let a QueryCloser close it on the way out, and read columns by position, so a
 * column list and the indexes that read it must change together. Reproduction functions have to be
 * read before the soil units that look them up. For an export, ReadAllInstellingen supplies the
 * settings, ReadPlantCurves streams the communities, and MakePlantRecord joins the two by
 * lower-case code.
 */
#include "PlantengemeenschappenData.h"

#include "common/Errors.h"
#include "common/FiniteNumbers.h"
#include "common/GeneralFunctions.h"
#include "datamodules/DbAccessmod.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Closes the query when the reader leaves, also by an error.
class QueryCloser
{
public:
    explicit QueryCloser(TQuery &q) : FQuery(q) {}
    ~QueryCloser() { FQuery.Close(); }
    QueryCloser(const QueryCloser &) = delete;
    QueryCloser &operator=(const QueryCloser &) = delete;

private:
    TQuery &FQuery;
};

// A number field that may be empty: NULL or an empty text has no value; a
// text is read with '.' as the decimal separator; NaN and infinities are refused.
std::optional<double> NumberOrEmpty(const QVariant &value, const QString &field, const QString &code)
{
    return FiniteFieldNumber(value, QStringLiteral("Het veld %1 van plantengemeenschap %2").arg(field, code));
}

// Reads five adjacent columns by position. The suffixes serve only the error text, so their order
// has to stay equal to that of BreakpointColumns; otherwise values land in the wrong breakpoint
// without any error.
BreakpointFields FieldsAt(const TQuery &q, int first, const QString &prefix, const QString &code)
{
    static const char *const names[] = {"_a1", "_b1", "_opt", "_b2", "_a2"};
    std::optional<double> v[5];
    for (int i = 0; i < 5; ++i)
        v[i] = NumberOrEmpty(q.Value(first + i), prefix + QLatin1String(names[i]), code);
    return BreakpointFields{v[0], v[1], v[2], v[3], v[4]};
}

// The order a1, b1, opt, b2, a2 is what FieldsAt expects. p may carry a table alias: "A.X" gives
// A.X_a1, A.X_b1 and so on.
QString BreakpointColumns(const QString &p)
{
    return p + QStringLiteral("_a1,") + p + QStringLiteral("_b1,") + p + QStringLiteral("_opt,") + p
           + QStringLiteral("_b2,") + p + QStringLiteral("_a2");
}

double Coefficient(const TQuery &q, int column, const QString &name, int id)
{
    return RequiredFiniteNumber(q.Value(column),
                                QStringLiteral("De coëfficiënt %1 van reproductiefunctie %2").arg(name).arg(id));
}

} // namespace

// ---------------------------------------------------------------- reference lists

const QStringList &KwelKeuzes()
{
    // Settings store a position in this list, so reordering entries changes the meaning of stored
    // values. LeesInstelling takes its upper limit from the size: three entries allow 0 to 2,
    // besides -1 for no choice.
    static const QStringList keuzes{QStringLiteral("infiltratie"), QStringLiteral("intermediair"),
                                    QStringLiteral("kwel")};
    return keuzes;
}

const QStringList &OverstromingKeuzes()
{
    // Positions in this list are stored as well; four entries allow 0 to 3, besides -1.
    static const QStringList keuzes{QStringLiteral("overstromingsafhankelijk via oppervlaktewater"),
                                    QStringLiteral("overstromingsafhankelijk via kragge"),
                                    QStringLiteral("niet afhankelijk"), QStringLiteral("overstromingsgevoelig")};
    return keuzes;
}

const QStringList &Weerstations()
{
    // Each name is used twice: its position is the stored locatie, and its text forms column names
    // in ReadReprofuncties. A new station therefore needs its own b, m and c columns in the table.
    static const QStringList stations{QStringLiteral("Eelde"), QStringLiteral("Eindhoven"),
                                      QStringLiteral("Vlissingen")};
    return stations;
}

bool IsWeerstation(const QString &station)
{
    return Weerstations().contains(station);
}

void ReadReprofuncties(TQuery &q, const QString &station, TReproFunctieList &list)
{
    // Emptied before the station is checked, so after an unknown station the caller holds an empty
    // list and not the functions of the previous station.
    list.Clear();
    if (!IsWeerstation(station))
        throw ERangeError(QStringLiteral("Onbekend weerstation '%1'; kies uit %2.")
                              .arg(station, Weerstations().join(QStringLiteral(", "))));
    // Column names cannot be bound as parameters, so the station is pasted into the text; for
    // Eelde the columns are [Eelde b], [Eelde m] and [Eelde c]. This is why the check against
    // Weerstations() has to come first.
    q.Open(QStringLiteral("SELECT reprofuncties AS reprofunctie, [") + station + QStringLiteral(" b], [") + station
           + QStringLiteral(" m], [") + station + QStringLiteral(" c] FROM ")
           + QStringLiteral("reprofuncties_droogtestress ORDER BY reprofuncties"));
    QueryCloser closer(q);
    while (q.Next()) {
        auto functie = std::make_unique<TReproFunctie>();
        functie->ID = q.Value(0).toInt();
        // Column 2, m, alone decides whether the coefficients are read. A row without it is still
        // added with its ID, so that soil units can refer to it.
        if (!q.IsNull(2)) {
            functie->b = Coefficient(q, 1, station + QStringLiteral(" b"), functie->ID);
            functie->m = Coefficient(q, 2, station + QStringLiteral(" m"), functie->ID);
            functie->c = Coefficient(q, 3, station + QStringLiteral(" c"), functie->ID);
        }
        list.Add(std::move(functie));
    }
}

void ReadBodems(TQuery &q, const TReproFunctieList &functies, TBodemList &list)
{
    list.Clear();
    // The inner join leaves out soil units whose FuncBodGLG has no row in GLGgrenzenBodem. ORDER
    // BY 2 sorts on the name as stored, before CapitaliseFirst changes it.
    q.Open(QStringLiteral(
        "SELECT Bodemtypen.CodeBodemeenheidKorvelind AS id, Bodemtypen.NaamBodemeenheidKorvelind AS naam, "
        "Bodemtypen.reprofuncties AS reprofunctie, GLGgrenzenBodem.GLGbuf_b2, GLGgrenzenBodem.GLGbuf_a2, "
        "GLGgrenzenBodem.GLGmin_b2, GLGgrenzenBodem.GLGmin_a2 FROM Bodemtypen INNER JOIN GLGgrenzenBodem ON "
        "Bodemtypen.FuncBodGLG = GLGgrenzenBodem.NrFuncBodGLG ORDER BY 2"));
    QueryCloser closer(q);
    while (q.Next()) {
        auto bodem = std::make_unique<TBodem>();
        bodem->ID = q.Value(0).toString();
        bodem->Naam = CapitaliseFirst(q.Value(1).toString());
        // The lookup goes by number in the list passed in, so that list must be filled beforehand.
        // An empty number reads as 0 and is looked up as 0.
        bodem->Reprofunctie = FindReprofunctie(functies, q.Value(2).toInt());
        auto limit = [&](int column, const char *field) {
            return FiniteWholeNumber(q.Value(column), QStringLiteral("De GLG-grens %1 van bodemeenheid %2")
                                                          .arg(QLatin1String(field), bodem->ID));
        };
        bodem->GLGbuf_b2 = limit(3, "GLGbuf_b2");
        bodem->GLGbuf_a2 = limit(4, "GLGbuf_a2");
        bodem->GLGmin_b2 = limit(5, "GLGmin_b2");
        bodem->GLGmin_a2 = limit(6, "GLGmin_a2");
        list.Add(std::move(bodem));
    }
}

// ---------------------------------------------------------------- class ratings

QString OverzichtSql(int factor, TNaamGeving naamGeving, bool detail)
{
    // The column order is a contract with ReadOverzicht and ReadPlantCurves: code, name, the class
    // columns that have a name, then the two flags. Empty names are skipped, so
    // AantalKlassen(factor) must equal the number of names that remain.
    QString sql = QStringLiteral("SELECT A.[CodeDVN], A.[")
                  + NaamWoord(naamGeving)
                  + QStringLiteral(" naam]");
    for (const QString &kolom : ParameterKolommen.at(std::size_t(factor)))
        if (!kolom.isEmpty())
            sql += QStringLiteral(", A.[") + kolom + QLatin1Char(']');
    sql += QStringLiteral(", A.bepalingglgbuf, A.bepalingglgmin ") + QStringLiteral(" FROM qBasisgegevens AS A");
    if (detail)
        sql += QStringLiteral(" WHERE A.[CodeDVN]=?");
    return sql;
}

void ReadOverzicht(TQuery &q, int factor, TNaamGeving naamGeving, const QString *code,
                   const std::function<void(const OverzichtRij &)> &fn)
{
    if (factor < 0 || factor >= AantalFactoren)
        throw ERangeError(QStringLiteral("Onbekende factor %1.").arg(factor));
    const int n = AantalKlassen(factor);
    // The statement gets its placeholder under the same condition as its bound value: both depend
    // on code being non-null.
    q.Open(OverzichtSql(factor, naamGeving, code != nullptr), code ? QVariantList{*code} : QVariantList{});
    QueryCloser closer(q);
    // One row object is reused for the whole result, so fn must copy what it wants to keep. The
    // query stays open while fn runs, so fn must not open another statement on q.
    OverzichtRij rij;
    while (q.Next()) {
        rij.code = q.Value(0).toString();
        rij.naam = q.Value(1).toString();
        rij.klassen.clear();
        for (int k = 0; k < n; ++k)
            rij.klassen << q.Value(2 + k).toString();
        // The flags follow the class columns: with three classes these take columns 2 to 4 and the
        // flags columns 5 and 6.
        rij.bepalingGLGBuf = q.Value(2 + n).toBool();
        rij.bepalingGLGMin = q.Value(3 + n).toBool();
        fn(rij);
    }
}

std::vector<OverzichtRij> ReadOverzicht(TQuery &q, int factor, TNaamGeving naamGeving)
{
    std::vector<OverzichtRij> rows;
    ReadOverzicht(q, factor, naamGeving, nullptr, [&rows](const OverzichtRij &rij) { rows.push_back(rij); });
    return rows;
}

// ---------------------------------------------------------------- breakpoints

QString BreakpointsSql(const QString &prefix)
{
    return QStringLiteral("SELECT ") + BreakpointColumns(prefix) + QStringLiteral(" FROM qBasisgegevens ")
           + QStringLiteral("WHERE [CodeDVN]=?");
}

TDataArray ReadBreakpoints(TQuery &q, const QString &prefix, const QString &code)
{
    TDataArray data = ResetDataArray();
    q.Open(BreakpointsSql(prefix), {code});
    QueryCloser closer(q);
    // Starting from a reset array gives a defined result when the code matches no row.
    while (q.Next())
        ApplyBreakpointFields(data, FieldsAt(q, 0, prefix, code));
    return data;
}

// Lets a caller that already has a row open use the same reading and error text; it neither moves
// nor closes q.
BreakpointFields ReadBreakpointFields(const TQuery &q, int first, const QString &prefix, const QString &code)
{
    return FieldsAt(q, first, prefix, code);
}

int CountCommunities(TQuery &q)
{
    q.Open(QStringLiteral("SELECT COUNT(*) FROM qBasisgegevens"));
    QueryCloser closer(q);
    return q.Next() ? q.Value(0).toInt() : 0;
}

// ---------------------------------------------------------------- water situation

WaterSituatie ReadWaterSituatie(TQuery &q, const QString &code)
{
    // A code without a row leaves every flag false, which makes both remark texts empty.
    WaterSituatie situatie;
    q.Open(QStringLiteral("SELECT kragge, drijftil, wisselvallig, zoutwater, zoetwater FROM qBasisgegevens "
                          "WHERE [CodeDVN]=?"),
           {code});
    QueryCloser closer(q);
    while (q.Next()) {
        situatie.kragge = q.Value(QStringLiteral("kragge")).toBool();
        situatie.drijftil = q.Value(QStringLiteral("drijftil")).toBool();
        situatie.zoutwater = q.Value(QStringLiteral("zoutwater")).toBool();
        situatie.zoetwater = q.Value(QStringLiteral("zoetwater")).toBool();
    }
    return situatie;
}

QString VochtAddiText(const WaterSituatie &situatie)
{
    QString text;
    if (situatie.kragge)
        text = QStringLiteral("(kragge: grondwaterstand t.o.v. bovenkant kragge)");
    if (situatie.drijftil)
        text = QStringLiteral("(drijftil: waterstand t.o.v. onderwaterbodem)");
    return text;
}

QString OverstromingAddiText(const WaterSituatie &situatie)
{
    QString text;
    if (situatie.zoutwater)
        text = QStringLiteral("voor brak of zilt water");
    if (situatie.zoetwater)
        text = QStringLiteral("voor beek- of rivierwater");
    return text;
}

QString ReadHerkomstWater(TQuery &q, const QString &code)
{
    QString text;
    q.Open(QStringLiteral("SELECT A.[herkomst water], A.[toelichting] FROM qBasisgegevens AS A WHERE A.[CodeDVN]=?"),
           {code});
    QueryCloser closer(q);
    while (q.Next()) {
        // Each row replaces the text, so the last row counts. The water-origin class is added only
        // behind a non-empty explanation and is not shown by itself.
        text = q.Value(1).toString();
        if (!text.isEmpty())
            text += QStringLiteral(";\r\n") + q.Value(0).toString();
    }
    return text;
}

// ---------------------------------------------------------------- settings

namespace {

// A stored whole number from lo to hi, or none.
std::optional<int> StoredWholeNumber(const QVariant &value, int lo, int hi)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    qlonglong n = 0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        // Surrounding blanks are accepted, a fraction is not: " 2 " gives 2, while "2.5" and an
        // empty text give none.
        n = value.toString().trimmed().toLongLong(&ok);
    } else if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // A real number passes only when it is whole: 2.0 gives 2 and 2.5 gives none. Below 1e15 a
        // double still holds every whole number exactly.
        ok = std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15;
        n = qlonglong(d);
    } else {
        n = value.toLongLong(&ok);
    }
    // The range is checked on the 64-bit value, before the narrowing to int. Otherwise 4294967296
    // could wrap to 0 and pass as a valid position.
    if (!ok || n < lo || n > hi)
        return std::nullopt;
    return int(n);
}

} // namespace

Instelling LeesInstelling(const TQuery &q, int first, const QString &code, QStringList *meldingen)
{
    struct Veld
    {
        const char *naam;
        int lo, hi, geen;
        int Instelling::*doel;
    };
    // The rows stand in the order of the columns from first on, since row k reads column first +
    // k. Each gives the name for the message, the lowest and highest value, the value for nothing
    // chosen, and the member to fill. With three stations, locatie accepts -1 to 2.
    const Veld velden[] = {
        {"textuurklasse", -1, std::numeric_limits<int>::max(), -1, &Instelling::textuur},
        {"locatie", -1, int(Weerstations().size()) - 1, -1, &Instelling::locatie},
        {"omgrenzing", 0, 1, 0, &Instelling::omgrenzing},
        {"kwelafhankelijkheid", -1, int(KwelKeuzes().size()) - 1, -1, &Instelling::kwel},
        {"overstromingsafhankelijkheid", -1, int(OverstromingKeuzes().size()) - 1, -1, &Instelling::overstroming},
    };
    Instelling instelling;
    for (int k = 0; k < 5; ++k) {
        const Veld &v = velden[k];
        const QVariant value = q.Value(first + k);
        // A stored -1 lies within the range of every field but omgrenzing, so it counts as a valid
        // "not chosen" and adds no message.
        if (const std::optional<int> n = StoredWholeNumber(value, v.lo, v.hi)) {
            instelling.*v.doel = *n;
            continue;
        }
        // Set even when no messages are wanted. For locatie this gives -1, which differs from the
        // 0 that an Instelling starts with.
        instelling.*v.doel = v.geen;
        if (meldingen)
            *meldingen << QStringLiteral("De bewaarde instelling %1 van %2 is %3, geen geheel getal van %4 tot en met "
                                         "%5; ze geldt als niet gekozen.")
                              .arg(QLatin1String(v.naam), code,
                                   value.isNull() ? QStringLiteral("leeg") : QLatin1Char('\'') + value.toString() + QLatin1Char('\''))
                              .arg(v.lo)
                              .arg(v.hi == std::numeric_limits<int>::max() ? QStringLiteral("…") : QString::number(v.hi));
    }
    return instelling;
}

QHash<QString, Instelling> ReadAllInstellingen(TQuery &own, QStringList *meldingen)
{
    QHash<QString, Instelling> result;
    own.Open(QStringLiteral("SELECT code, textuurklasse, locatie, omgrenzing, kwelafhankelijkheid, "
                            "overstromingsafhankelijkheid FROM instellingen"));
    QueryCloser closer(own);
    while (own.Next()) {
        // Codes compare without regard to case, as the store's key does.
        const QString code = own.Value(0).toString();
        // The key must be lowered exactly as MakePlantRecord lowers its lookup. If two rows differ
        // only in case, the later one replaces the earlier; the message still shows the code as
        // stored.
        result[code.toLower()] = LeesInstelling(own, 1, code, meldingen);
    }
    return result;
}

// ---------------------------------------------------------------- export records

void ReadPlantCurves(TQuery &q, TNaamGeving naamGeving,
                     const std::function<void(const ItemEntry &, const Hydrologie &)> &fn)
{
    // The overview's statement of the first factor, with the breakpoints
    // after its columns: the same rows in the same order.
    QString sql = OverzichtSql(0, naamGeving, false);
    // The breakpoints start after code, name, the classes and two flags. With five classes first
    // is 9, so GVG takes columns 9 to 13, GLG 14 to 18 and droogtestress 19 to 23.
    const int first = 4 + AantalKlassen(0);
    // The search text must match the FROM clause of OverzichtSql to the letter, including its
    // leading space. If they differ, nothing is replaced and the statement has no breakpoint
    // columns.
    sql.replace(QStringLiteral(" FROM qBasisgegevens AS A"),
                QStringLiteral(", ") + BreakpointColumns(QStringLiteral("A.") + PrefixGVG) + QLatin1Char(',')
                    + BreakpointColumns(QStringLiteral("A.") + PrefixGLG) + QLatin1Char(',')
                    + BreakpointColumns(QStringLiteral("A.") + PrefixDroogtestress)
                    + QStringLiteral(" FROM qBasisgegevens AS A"));
    q.Open(sql);
    QueryCloser closer(q);
    ItemEntry entry;
    while (q.Next()) {
        entry.code = q.Value(0).toString();
        entry.naam = q.Value(1).toString();
        // Made anew for each row, so that no breakpoint of the previous community remains. The
        // entry can be reused because both its fields are overwritten.
        Hydrologie h;
        ApplyBreakpointFields(h.gvg, FieldsAt(q, first, PrefixGVG, entry.code));
        ApplyBreakpointFields(h.glg, FieldsAt(q, first + 5, PrefixGLG, entry.code));
        ApplyBreakpointFields(h.droogtestress, FieldsAt(q, first + 10, PrefixDroogtestress, entry.code));
        fn(entry, h);
    }
}

PlantRecord MakePlantRecord(const ItemEntry &entry, const Hydrologie &h,
                            const QHash<QString, Instelling> &instellingen, int kwelCount, int overstromingCount)
{
    // Static, so that the reference below stays valid when a community has no stored settings. Its
    // kwel and overstroming are both -1, nothing chosen.
    static const Instelling defaults;
    const auto s = instellingen.constFind(entry.code.toLower());
    const Instelling &instelling = s == instellingen.constEnd() ? defaults : *s;
    PlantRecord record;
    record.code = entry.code;
    record.naam = entry.naam;
    record.gvg = ExportBreakpoints(h.gvg);
    record.glg = ExportBreakpoints(h.glg);
    record.droogtestress = ExportBreakpoints(h.droogtestress);
    // The counts come from the caller and should be the sizes of KwelKeuzes() and
    // OverstromingKeuzes(), the lists the stored positions refer to.
    record.kwel = ExportPosition(instelling.kwel, kwelCount);
    record.overstroming = ExportPosition(instelling.overstroming, overstromingCount);
    return record;
}
