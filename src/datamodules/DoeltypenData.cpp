#include "DoeltypenData.h"

#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/SqliteLezer.h"
#include "formats/Windows1252.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// A text of the own-data store as the bytes it holds (selected as a BLOB):
// UTF-8 where they are, otherwise Windows-1252, the code page of stores
// carried over from elsewhere.
QString StoredText(QByteArrayView bytes)
{
    return TextFromStoredBytes(bytes.toByteArray());
}

QString StoredText(const QVariant &value)
{
    if (value.isNull())
        return {};
    return TextFromStoredBytes(value.toByteArray());
}

// Codes as the database orders them (COLLATE NOCASE): ASCII letters folded
// to lower case, every other character by its code.
bool NocaseLess(const QString &a, const QString &b)
{
    const auto fold = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](QChar x, QChar y) { return fold(x) < fold(y); });
}

// A code as the database compares it (COLLATE NOCASE): ASCII letters in
// lower case, every other character as it is.
QString NocaseSleutel(const QString &code)
{
    QString sleutel = code;
    for (QChar &c : sleutel)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    return sleutel;
}

// The predefined member tables: table, column of the type code, column of the weight.
struct LedenTabel
{
    const char *tabel;
    const char *typeKolom;
    const char *weegwaarde;    // as it is selected
    const char *ordeGewicht;   // as it is ordered by
    bool vlaggen;              // the statement also selects the two GLG flags (not read)
};

LedenTabel LedenTabelVan(TTypenSoort soort)
{
    switch (soort) {
    case tsNatuurdoeltypen2001:
        return {"ndt_asso_2002_", "A.ndt", "A.[weegwaarde]", "A.weegwaarde", false};
    case tsNatuurdoeltypen1995:
        return {"ndt_asso_1995_", "A.ndt", "A.[weegwaarde]", "A.[weegwaarde]", true};
    case tsHabitattypen:
        return {"VegtypenDVNxHabtype", "A.habitatcode", "A.[weegwaardekorvelind] AS weegwaarde",
                "A.[weegwaardekorvelind]", true};
    case tsBeheertypen:
        return {"VegtypeDVNxBeheertype", "A.beheertypecode", "A.[weegwaardekorvelind] AS weegwaarde",
                "A.[weegwaardekorvelind]", true};
    case tsEigenTypen:
        break;
    }
    throw EAssertionFailed::at(QStringLiteral("Geen tabel met leden voor deze soort doeltypen"), __FILE__, __LINE__);
}

// A weight as the database holds it: a whole number; empty counts as 0.
int Weegwaarde(const QVariant &value, const QString &typeCode, const QString &code)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    double number = 0.0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        number = text.toDouble(&ok);
    } else {
        number = value.toDouble(&ok);
    }
    if (!ok || !std::isfinite(number) || number != std::floor(number))
        throw EConvertError(QStringLiteral("De weegwaarde '%1' van plantengemeenschap %2 in doeltype %3 is geen "
                                           "geheel getal")
                                .arg(value.toString(), code, typeCode));
    // The editor's range: one byte, as a stored member holds it.
    if (number < 0 || number > 255)
        throw EConvertError(QStringLiteral("De weegwaarde '%1' van plantengemeenschap %2 in doeltype %3 ligt buiten "
                                           "0 tot en met 255")
                                .arg(value.toString(), code, typeCode));
    return int(number);
}

QString Literal(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString();
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    return value.toString();
}

} // namespace

TDoeltype DoeltypeVan(TTypenSoort soort)
{
    return soort == tsEigenTypen ? dtZelfSamengesteld : dtVoorgedefinieerd;
}

bool UitEigenGegevens(TTypenSoort soort)
{
    return soort == tsEigenTypen;
}

QString TypenSoortWoord(TTypenSoort soort)
{
    switch (soort) {
    case tsNatuurdoeltypen2001: return QStringLiteral("ndt2001");
    case tsNatuurdoeltypen1995: return QStringLiteral("ndt1995");
    case tsHabitattypen: return QStringLiteral("habitattypen");
    case tsBeheertypen: return QStringLiteral("beheertypen");
    case tsEigenTypen: break;
    }
    return QStringLiteral("eigen");
}

std::optional<TTypenSoort> TypenSoortVanWoord(const QString &woord)
{
    for (int s = 0; s < AantalTypenSoorten; ++s)
        if (TypenSoortWoord(TTypenSoort(s)) == woord)
            return TTypenSoort(s);
    return std::nullopt;
}

QString BoundStatement::Printable() const
{
    QString text = sql;
    for (int i = 0; i < params.size(); ++i)
        text += QStringLiteral("\n-- ?%1 = %2").arg(i + 1).arg(Literal(params[i]));
    return text;
}

QString InPlaceholders(int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += i ? QStringLiteral(",?") : QStringLiteral("?");
    return text;
}

void OpenInBlokken(TQuery &q, const QString &head, const QString &tail, const QStringList &codes,
                   const std::function<void(const TQuery &q)> &row, const QVariantList &before)
{
    if (codes.isEmpty())
        return;
    const qsizetype n = codes.size();
    const qsizetype blok = n <= InBlokGrootte ? n : InBlokGrootte;
    // Blocks of neighbouring codes: the database's index is read from front
    // to back, and an ORDER BY of the codes in tail orders the whole.
    QStringList sorted;
    if (n > blok) {
        sorted = codes;
        std::stable_sort(sorted.begin(), sorted.end(), NocaseLess);
    }
    const QStringList &inOrder = n > blok ? sorted : codes;
    const QString sql = head + QStringLiteral("IN (") + InPlaceholders(int(blok)) + QLatin1Char(')') + tail;
    QVariantList params = before;
    params.reserve(before.size() + blok);
    for (qsizetype start = 0; start < n; start += blok) {
        params.resize(before.size());
        for (qsizetype i = start; i < start + blok; ++i)
            params << (i < n ? QVariant(inOrder[i]) : QVariant());
        q.Open(sql, params);
        QueryGuard closing(q);
        while (q.Next())
            row(q);
    }
}

// ---------------------------------------------------------------- type lists

BoundStatement TypeItemsStatement(TTypenSoort soort)
{
    switch (soort) {
    case tsNatuurdoeltypen2001:
        return {QStringLiteral("SELECT ndt, omschrijving FROM NDT_namen_2002 WHERE LEN(ndt) > 1 ORDER BY id"), {}};
    case tsNatuurdoeltypen1995:
        return {QStringLiteral("SELECT ndt, omschrijving FROM NDT_namen_1995 WHERE LEN(ndt) > 1 ORDER BY id"), {}};
    case tsHabitattypen:
        return {QStringLiteral("SELECT DISTINCT HabitatCode, HabitatNaamKort FROM habitattype WHERE selectie=True "
                               "ORDER BY 1"),
                {}};
    case tsBeheertypen:
        return {QStringLiteral("SELECT DISTINCT BeheertypeCode, BeheertypeNaam FROM beheertypen WHERE selectie=True "
                               "ORDER BY 1"),
                {}};
    case tsEigenTypen:
        break;
    }
    // By name, as the own-type editor lists them; each name also as the bytes
    // it is stored as.
    return {QStringLiteral("SELECT ndt, CAST(MIN(ndt) AS BLOB) FROM natuurdoeltypen GROUP BY ndt ORDER BY 1"), {}};
}

bool IsSubdoeltype(const QString &ndt)
{
    return !ndt.isEmpty() && !ndt.back().isDigit();
}

std::vector<TypeItem> ReadTypeItems(TQuery &q, TTypenSoort soort, TSubdoeltype subdoeltypen)
{
    const BoundStatement statement = TypeItemsStatement(soort);
    const bool ndt = soort == tsNatuurdoeltypen2001 || soort == tsNatuurdoeltypen1995;
    std::vector<TypeItem> items;
    q.Open(statement.sql, statement.params);
    QueryGuard closing(q);
    while (q.Next()) {
        if (soort == tsEigenTypen) {
            const QString naam = StoredText(q.Value(1));
            items.push_back({naam, naam});
            continue;
        }
        const QString code = q.Value(0).toString();
        if (ndt && subdoeltypen == sdExclusief && IsSubdoeltype(code))
            continue;
        items.push_back({code + QStringLiteral(" - ") + q.Value(1).toString(), code});
    }
    return items;
}

// ---------------------------------------------------------------- members

BoundStatement TypeLedenStatement(TTypenSoort soort, const QString &typeCode, TNaamGeving naamGeving)
{
    if (soort == tsEigenTypen)
        return {QStringLiteral("SELECT A.[CodeDVN], CAST(A.[Associatie naam] AS BLOB) AS plantengemeenschap, A.[weegwaarde], "
                               "B.bepalingglgbuf, B.bepalingglgmin FROM natuurdoeltypen AS A "
                               "INNER JOIN syntaxaDVN AS B ON A.[CodeDVN] = B.[CodeDVN] "
                               "WHERE A.[ndt]=? OR A.[ndt]=CAST(? AS TEXT) ORDER BY A.[weegwaarde] DESC, A.[CodeDVN]"),
                // The name as text, and as the Windows-1252 bytes a store from
                // elsewhere holds (where the name has such bytes).
                {typeCode, FromWindows1252(ToWindows1252(typeCode)) == typeCode ? ToWindows1252(typeCode)
                                                                               : typeCode.toUtf8()}};
    const LedenTabel t = LedenTabelVan(soort);
    QString sql = QStringLiteral("SELECT A.[CodeDVN], B.[") + NaamWoord(naamGeving)
                  + QStringLiteral(" naam] AS plantengemeenschap, ") + QLatin1String(t.weegwaarde);
    if (t.vlaggen)
        sql += QStringLiteral(", B.bepalingglgbuf, B.bepalingglgmin");
    sql += QStringLiteral(" FROM (") + QLatin1String(t.tabel) + QStringLiteral(" AS A ")
           + QStringLiteral("INNER JOIN syntaxaDVN AS B ON A.[CodeDVN] = B.[CodeDVN]) ")
           + QStringLiteral("INNER JOIN qBasisgegevens AS C ON A.[CodeDVN] = C.[CodeDVN] ")
           + QStringLiteral("WHERE ") + QLatin1String(t.typeKolom) + QStringLiteral("=? ORDER BY ")
           + QLatin1String(t.ordeGewicht) + QStringLiteral(" DESC, A.[CodeDVN]");
    return {sql, {typeCode}};
}

std::vector<TypeLid> ReadTypeLeden(TQuery &q, TQuery &main, TTypenSoort soort, const QString &typeCode,
                                   TNaamGeving naamGeving)
{
    std::vector<TypeLid> leden;
    {
        const BoundStatement statement = TypeLedenStatement(soort, typeCode, naamGeving);
        QSet<QString> seen;
        q.Open(statement.sql, statement.params);
        QueryGuard closing(q);
        while (q.Next()) {
            TypeLid lid;
            lid.code = q.Value(0).toString();
            // Codes compare without regard to case, as the database compares them.
            const QString key = lid.code.toLower();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            lid.naam = soort == tsEigenTypen ? StoredText(q.Value(1)) : q.Value(1).toString();
            lid.weegwaarde = Weegwaarde(q.Value(2), typeCode, lid.code);
            lid.kleur = LegendaKleur(int(leden.size()));
            leden.push_back(std::move(lid));
        }
    }
    if (leden.empty())
        return leden;

    // The GLG flags come from the requirements database, for every kind.
    QHash<QString, std::pair<bool, bool>> vlaggen;
    vlaggen.reserve(qsizetype(leden.size()));
    OpenInBlokken(main, QStringLiteral("SELECT CodeDVN, bepalingglgbuf, bepalingglgmin FROM syntaxaDVN WHERE CodeDVN "),
                  QString(), LedenCodes(leden), [&](const TQuery &r) {
                      vlaggen[r.Value(0).toString().toLower()] = {r.Value(1).toBool(), r.Value(2).toBool()};
                  });
    for (TypeLid &lid : leden) {
        const auto it = vlaggen.constFind(lid.code.toLower());
        if (it != vlaggen.constEnd()) {
            lid.bepalingGLGBuf = it->first;
            lid.bepalingGLGMin = it->second;
        }
    }
    return leden;
}

std::vector<TypeLid> AlleTypeLeden::Leden(const QString &typeCode) const
{
    std::vector<int> plaatsen;
    return LedenVan(typeCode, plaatsen, nullptr, true);
}

std::vector<TypeLid> AlleTypeLeden::Leden(const QString &typeCode, std::vector<int> &plaatsen) const
{
    return LedenVan(typeCode, plaatsen, nullptr, true);
}

std::vector<TypeLid> AlleTypeLeden::LedenVoorCurven(const QString &typeCode,
                                                    std::vector<const LidVereisten *> &vereisten) const
{
    std::vector<int> plaatsen;
    return LedenVan(typeCode, plaatsen, &vereisten, false);
}

template <class F>
void AlleTypeLeden::VoorElkLid(const QString &typeCode, F &&lid) const
{
    // Type codes as the member statement of one type selects them.
    const auto it = FTypen.constFind(NocaseSleutel(typeCode));
    if (it == FTypen.constEnd())
        return;
    const std::size_t begin = std::size_t(it->first), end = std::size_t(it->second), n = end - begin;
    // The codes taken, in lower case: by their places, looked through for a
    // type of a few members, marked for a larger one.
    constexpr std::size_t Weinig = 64;
    std::vector<int> gezien;
    std::vector<bool> gemerkt;
    if (n > Weinig)
        gemerkt.resize(FSleutels.size());
    else
        gezien.reserve(n);
    for (std::size_t r = begin; r < end; ++r) {
        const Rij &rij = FRijen[r];
        const Code &code = FCodes[std::size_t(rij.code)];
        // Codes compare without regard to case, as the database compares them.
        if (gemerkt.empty()) {
            if (std::find(gezien.begin(), gezien.end(), code.sleutel) != gezien.end())
                continue;
            gezien.push_back(code.sleutel);
        } else {
            if (gemerkt[std::size_t(code.sleutel)])
                continue;
            gemerkt[std::size_t(code.sleutel)] = true;
        }
        lid(rij, code,
            rij.anders < 0 ? rij.weegwaarde : Weegwaarde(FAnders[std::size_t(rij.anders)], typeCode, code.code));
    }
}

std::vector<TypeLid> AlleTypeLeden::LedenVan(const QString &typeCode, std::vector<int> &plaatsen,
                                             std::vector<const LidVereisten *> *vereisten, bool namen) const
{
    std::vector<TypeLid> leden;
    plaatsen.clear();
    if (vereisten)
        vereisten->clear();
    try {
        VoorElkLid(typeCode, [&](const Rij &rij, const Code &code, int weegwaarde) {
            TypeLid lid;
            lid.code = code.code;
            if (namen)
                lid.naam = rij.naam < 0 ? code.naam : FNamen[std::size_t(rij.naam)];
            lid.weegwaarde = weegwaarde;
            lid.kleur = LegendaKleur(int(leden.size()));
            lid.bepalingGLGBuf = code.bepalingGLGBuf;
            lid.bepalingGLGMin = code.bepalingGLGMin;
            const std::optional<LidVereisten> *velden =
                FVereisten.empty() ? nullptr : &FVereisten[std::size_t(code.sleutel)];
            if (vereisten)
                vereisten->push_back(velden && *velden ? &**velden : nullptr);
            else if (velden)
                lid.vereisten = *velden;
            leden.push_back(std::move(lid));
            plaatsen.push_back(code.sleutel);
        });
    } catch (...) {
        plaatsen.clear();
        if (vereisten)
            vereisten->clear();
        throw;
    }
    return leden;
}

void AlleTypeLeden::Gewichten(const QString &typeCode, std::vector<GewogenCode> &leden, std::vector<int> &plaatsen) const
{
    leden.clear();
    plaatsen.clear();
    try {
        VoorElkLid(typeCode, [&](const Rij &, const Code &code, int weegwaarde) {
            leden.push_back({&code.code, weegwaarde});
            plaatsen.push_back(code.sleutel);
        });
    } catch (...) {
        leden.clear();
        plaatsen.clear();
        throw;
    }
}

void AlleTypeLeden::KoppelVereisten(const QHash<QString, LidVereisten> &vereisten)
{
    FVereisten.assign(FSleutels.size(), std::nullopt);
    for (std::size_t i = 0; i < FSleutels.size(); ++i)
        if (const auto it = vereisten.constFind(FSleutels[i]); it != vereisten.constEnd())
            FVereisten[i] = *it;
}

namespace {

std::string_view ViewOf(QByteArrayView bytes)
{
    return {bytes.data(), std::size_t(bytes.size())};
}

// Numbers by the bytes of a text, looked up without a copy: a member table
// names a few thousand codes a few hundred thousand times. Texts of up to
// eight bytes (codes such as "16AA01") are their own key in an open table;
// longer ones go to a map.
class BytesMap
{
public:
    BytesMap() : FVakken(1024) {}

    // The number of bytes, or -1 when it has none yet.
    int Zoek(std::string_view bytes) const
    {
        if (bytes.size() > 8) {
            const auto it = FLang.find(bytes);
            return it == FLang.end() ? -1 : it->second;
        }
        const std::uint64_t sleutel = Sleutel(bytes);
        for (std::size_t i = Begin(sleutel);; i = (i + 1) & (FVakken.size() - 1)) {
            const Vak &vak = FVakken[i];
            if (vak.nummer < 0)
                return -1;
            if (vak.sleutel == sleutel && vak.lengte == bytes.size())
                return vak.nummer;
        }
    }
    void Zet(std::string_view bytes, int nummer)
    {
        if (bytes.size() > 8) {
            FLang.emplace(std::string(bytes), nummer);
            return;
        }
        if (2 * (FAantal + 1) > FVakken.size())
            Groei();
        Plaats({Sleutel(bytes), bytes.size(), nummer});
        ++FAantal;
    }

private:
    struct Vak
    {
        std::uint64_t sleutel = 0;
        std::size_t lengte = 0;
        int nummer = -1;
    };
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    static std::uint64_t Sleutel(std::string_view bytes)
    {
        std::uint64_t sleutel = 0;
        if (!bytes.empty())
            std::memcpy(&sleutel, bytes.data(), bytes.size());
        return sleutel;
    }
    std::size_t Begin(std::uint64_t sleutel) const
    {
        return std::size_t((sleutel * 0x9E3779B97F4A7C15ULL) >> 40) & (FVakken.size() - 1);
    }
    void Plaats(const Vak &nieuw)
    {
        std::size_t i = Begin(nieuw.sleutel);
        while (FVakken[i].nummer >= 0)
            i = (i + 1) & (FVakken.size() - 1);
        FVakken[i] = nieuw;
    }
    void Groei()
    {
        std::vector<Vak> oud(FVakken.size() * 2);
        oud.swap(FVakken);
        for (const Vak &vak : oud)
            if (vak.nummer >= 0)
                Plaats(vak);
    }

    std::vector<Vak> FVakken; // a power of two, at most half full
    std::size_t FAantal = 0;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> FLang;
};

} // namespace

AlleTypeLeden ReadAlleTypeLeden(TQuery &q, TQuery &main, TTypenSoort soort, TNaamGeving naamGeving)
{
    // The requirements database's syntaxaDVN: names in the naming (for the
    // predefined lists), the two GLG flags (for every kind) and whether the
    // code has a row in qBasisgegevens. Kept by code in lower case, and by
    // the code as written, which is how the member tables mostly write it
    // (one lookup per member row, no case folding).
    struct Syntaxon
    {
        QString sleutel; // the code in lower case
        QString naam;
        bool buf = false, min = false, basis = false;
    };
    QHash<QString, Syntaxon> syntaxa;
    QHash<QString, QString> geschreven; // code as written -> code in lower case
    {
        SqliteLezer rijen(main, QStringLiteral("SELECT CodeDVN, [") + NaamWoord(naamGeving)
                                    + QStringLiteral(" naam], bepalingglgbuf, bepalingglgmin FROM syntaxaDVN"));
        while (rijen.Next()) {
            const QString code = rijen.Text(0);
            const QString sleutel = code.toLower();
            syntaxa[sleutel] = {sleutel, rijen.Text(1), rijen.Value(2).toBool(), rijen.Value(3).toBool(), false};
            geschreven.insert(code, sleutel);
        }
    }
    auto zoek = [&](const QString &code) -> const Syntaxon * {
        const auto w = geschreven.constFind(code);
        const auto it = syntaxa.constFind(w != geschreven.constEnd() ? *w : code.toLower());
        return it == syntaxa.constEnd() ? nullptr : &*it;
    };

    AlleTypeLeden alle;
    // Each code in lower case gets a place in alle.FSleutels, in the order
    // the table first names it.
    QHash<QString, int> plaatsen;
    auto plaatsVan = [&](const QString &sleutel) {
        if (const auto it = plaatsen.constFind(sleutel); it != plaatsen.constEnd())
            return *it;
        const int plaats = int(alle.FSleutels.size());
        plaatsen.insert(sleutel, plaats);
        alle.FSleutels.push_back(sleutel);
        return plaats;
    };
    // The member tables hold each code many times: a code's bytes are turned
    // into its text and looked up once. Whether it may be a member (a
    // predefined type's member needs a row in syntaxaDVN and qBasisgegevens)
    // is kept beside it.
    std::vector<bool> codeTelt;
    auto maakCode = [&](const QString &code) {
        const Syntaxon *s = zoek(code);
        AlleTypeLeden::Code c{code, plaatsVan(s ? s->sleutel : code.toLower()), {}, false, false};
        if (s) {
            c.naam = s->naam;
            c.bepalingGLGBuf = s->buf;
            c.bepalingGLGMin = s->min;
        }
        alle.FCodes.push_back(std::move(c));
        codeTelt.push_back(s && s->basis);
        return int(alle.FCodes.size()) - 1;
    };
    BytesMap codes;
    auto codeVan = [&](const SqliteLezer &rij, int kolom) {
        if (!rij.IsText(kolom))
            return maakCode(rij.Text(kolom)); // a code that is no text, made anew each time
        const std::string_view bytes = ViewOf(rij.Bytes(kolom));
        if (const int c = codes.Zoek(bytes); c >= 0)
            return c;
        const int c = maakCode(rij.Text(kolom));
        codes.Zet(bytes, c);
        return c;
    };

    // Rows mostly come type by type: the type read last is kept at hand,
    // with the stored bytes of its type, and each row notes its type.
    QHash<QString, int> typeNummers; // type code as the database compares it -> its number
    QStringList typeSleutels;        // by number
    std::vector<int> rijType;        // per row of alle.FRijen
    bool bijElkaar = true;           // every type's rows follow each other
    int laatsteType = -1;
    QString laatsteTekst;
    QByteArray laatsteBytes;
    auto typeVan = [&](const SqliteLezer &rij, int kolom, const auto &tekst) {
        const bool bytes = rij.IsText(kolom);
        if (laatsteType >= 0 && bytes && !laatsteBytes.isNull() && rij.Bytes(kolom) == QByteArrayView(laatsteBytes))
            return laatsteType;
        const QString type = tekst();
        laatsteBytes = bytes ? rij.Bytes(kolom).toByteArray() : QByteArray();
        if (bytes && laatsteBytes.isNull())
            laatsteBytes = QByteArray(""); // an empty text or blob is bytes too
        if (laatsteType >= 0 && type == laatsteTekst)
            return laatsteType;
        laatsteTekst = type;
        const QString sleutel = NocaseSleutel(type);
        auto it = typeNummers.constFind(sleutel);
        if (it == typeNummers.constEnd()) {
            it = typeNummers.insert(sleutel, int(typeSleutels.size()));
            typeSleutels << sleutel;
        } else if (*it != laatsteType) {
            bijElkaar = false; // a type met again after others
        }
        laatsteType = *it;
        return laatsteType;
    };
    auto voegToe = [&](int type, int code, const SqliteLezer &rij, int kolom, int naam) {
        AlleTypeLeden::Rij r{code, 0, -1, naam};
        const std::optional<qint64> geheel = rij.Integer(kolom);
        if (geheel && *geheel >= 0 && *geheel <= 255) {
            r.weegwaarde = int(*geheel);
        } else {
            r.anders = int(alle.FAnders.size());
            alle.FAnders.push_back(rij.Value(kolom));
        }
        alle.FRijen.push_back(r);
        rijType.push_back(type);
    };

    // Each type's rows together, in the table's order, then as the statement
    // of one type orders them: heaviest first (an empty weight last), then by
    // code without regard to case; sorted here, type by type, rather than by
    // the database for the whole table at once. Rows of equal weight and code
    // keep the table's order.
    auto orden = [&] {
        const std::size_t typen = std::size_t(typeSleutels.size());
        std::vector<int> begin(typen + 1, 0);
        for (const int t : rijType)
            ++begin[std::size_t(t) + 1];
        for (std::size_t t = 0; t < typen; ++t)
            begin[t + 1] += begin[t];
        if (!bijElkaar) {
            std::vector<AlleTypeLeden::Rij> gegroepeerd(alle.FRijen.size());
            std::vector<int> volgende(begin.begin(), begin.end() - 1);
            for (std::size_t r = 0; r < alle.FRijen.size(); ++r)
                gegroepeerd[std::size_t(volgende[std::size_t(rijType[r])]++)] = alle.FRijen[r];
            alle.FRijen = std::move(gegroepeerd);
        }
        // (Met type by type, the rows stand as grouped: the types were
        // numbered in the table's order.)
        rijType = {};

        auto gewicht = [&](const AlleTypeLeden::Rij &r) {
            if (r.anders < 0)
                return double(r.weegwaarde);
            // As the database orders them: empty below every number, a text
            // that is no number above (it is refused when the type is read).
            const QVariant &w = alle.FAnders[std::size_t(r.anders)];
            if (w.isNull())
                return -std::numeric_limits<double>::infinity();
            bool ok = false;
            const double d = w.toDouble(&ok);
            return ok ? d : std::numeric_limits<double>::infinity();
        };
        // The codes' order (as QString orders their lower case), once for all types.
        std::vector<int> rang(alle.FCodes.size());
        {
            std::vector<int> op(alle.FSleutels.size());
            for (std::size_t i = 0; i < op.size(); ++i)
                op[i] = int(i);
            std::sort(op.begin(), op.end(),
                      [&](int a, int b) { return alle.FSleutels[std::size_t(a)] < alle.FSleutels[std::size_t(b)]; });
            std::vector<int> sleutelRang(op.size());
            for (std::size_t i = 0; i < op.size(); ++i)
                sleutelRang[std::size_t(op[i])] = int(i);
            for (std::size_t c = 0; c < rang.size(); ++c)
                rang[c] = sleutelRang[std::size_t(alle.FCodes[c].sleutel)];
        }
        struct Volgorde
        {
            double gewicht;
            int rang;
            int rij;
            bool operator<(const Volgorde &o) const
            {
                if (gewicht != o.gewicht)
                    return gewicht > o.gewicht;
                if (rang != o.rang)
                    return rang < o.rang;
                return rij < o.rij;
            }
        };
        std::vector<Volgorde> volgorde;
        std::vector<AlleTypeLeden::Rij> gesorteerd;
        alle.FTypen.reserve(qsizetype(typen));
        for (std::size_t t = 0; t < typen; ++t) {
            const int b = begin[t], e = begin[t + 1];
            alle.FTypen.insert(typeSleutels[qsizetype(t)], {b, e});
            volgorde.clear();
            for (int r = b; r < e; ++r) {
                const AlleTypeLeden::Rij &rij = alle.FRijen[std::size_t(r)];
                volgorde.push_back({gewicht(rij), rang[std::size_t(rij.code)], r});
            }
            if (std::is_sorted(volgorde.begin(), volgorde.end()))
                continue;
            std::sort(volgorde.begin(), volgorde.end());
            gesorteerd.clear();
            for (const Volgorde &v : volgorde)
                gesorteerd.push_back(alle.FRijen[std::size_t(v.rij)]);
            std::copy(gesorteerd.begin(), gesorteerd.end(), alle.FRijen.begin() + b);
        }
    };

    if (soort == tsEigenTypen) {
        // The store's own join, as the statement of one type has it.
        SqliteLezer rij(q, QStringLiteral("SELECT CAST(A.[ndt] AS BLOB), A.[CodeDVN], CAST(A.[Associatie naam] AS BLOB), "
                                          "A.[weegwaarde] FROM natuurdoeltypen "
                                          "AS A INNER JOIN syntaxaDVN AS B ON A.[CodeDVN] = B.[CodeDVN]"));
        while (rij.Next()) {
            const int type = typeVan(rij, 0, [&] { return rij.IsNull(0) ? QString() : StoredText(rij.Bytes(0)); });
            const int code = codeVan(rij, 1);
            alle.FNamen.push_back(rij.IsNull(2) ? QString() : StoredText(rij.Bytes(2)));
            voegToe(type, code, rij, 3, int(alle.FNamen.size()) - 1);
        }
        orden();
        return alle;
    }

    // The members of a predefined type need a row in syntaxaDVN (their name)
    // and in qBasisgegevens, as the joins of the statement of one type ask.
    {
        SqliteLezer rij(main, QStringLiteral("SELECT CodeDVN FROM qBasisgegevens"));
        while (rij.Next()) {
            const auto it = syntaxa.find(rij.Text(0).toLower());
            if (it != syntaxa.end())
                it->basis = true;
        }
    }
    const LedenTabel t = LedenTabelVan(soort);
    SqliteLezer rij(q, QStringLiteral("SELECT ") + QLatin1String(t.typeKolom) + QStringLiteral(", A.[CodeDVN], ")
                           + QLatin1String(t.weegwaarde) + QStringLiteral(" FROM ") + QLatin1String(t.tabel)
                           + QStringLiteral(" AS A"));
    while (rij.Next()) {
        const int code = codeVan(rij, 1);
        if (!codeTelt[std::size_t(code)])
            continue;
        voegToe(typeVan(rij, 0, [&] { return rij.Text(0); }), code, rij, 2, -1);
    }
    orden();
    return alle;
}

QStringList LedenCodes(const std::vector<TypeLid> &leden)
{
    QStringList codes;
    codes.reserve(qsizetype(leden.size()));
    for (const TypeLid &lid : leden)
        codes << lid.code;
    return codes;
}

void WeegwaardenVan(const std::vector<TypeLid> &leden, TSyntaxonWeegwaardeList &weegwaarden)
{
    weegwaarden.Clear();
    for (const TypeLid &lid : leden) {
        if (lid.weegwaarde <= 0)
            continue;
        auto *w = weegwaarden.Add();
        w->Syntaxon = lid.code;
        w->Weegwaarde = lid.weegwaarde;
        w->Kleur = lid.kleur;
    }
}

LidCellen LidCellenVan(const TypeLid &lid)
{
    return {QString::number(lid.kleur), lid.code, lid.naam, QString::number(lid.weegwaarde)};
}

// ---------------------------------------------------------------- class ratings

namespace {

// The columns of the class ratings of a factor, from qBasisgegevens.
QString BeoordelingenSelect(int factor, TNaamGeving naamGeving)
{
    if (factor < 0 || factor >= AantalFactoren)
        throw ERangeError(QStringLiteral("Onbekende factor %1.").arg(factor));
    QString sql = QStringLiteral("SELECT A.[codeDVN], A.[") + NaamWoord(naamGeving) + QStringLiteral(" naam]");
    for (const QString &kolom : ParameterKolommen[std::size_t(factor)])
        if (!kolom.isEmpty())
            sql += QStringLiteral(", A.[") + kolom + QLatin1Char(']');
    return sql + QStringLiteral(" FROM qBasisgegevens AS A ");
}

// The current row of a BeoordelingenSelect: code, name and the n class ratings.
LidBeoordelingen BeoordelingenRij(const TQuery &q, int n)
{
    LidBeoordelingen record;
    record.code = q.Value(0).toString();
    record.naam = q.Value(1).toString();
    for (int k = 0; k < n; ++k)
        record.klassen << q.Value(2 + k).toString();
    return record;
}

} // namespace

BoundStatement TypenBeoordelingenStatement(int factor, const QStringList &codes, TNaamGeving naamGeving)
{
    QString sql = BeoordelingenSelect(factor, naamGeving);
    if (codes.isEmpty())
        return {};
    sql += QStringLiteral(" WHERE A.[codeDVN] IN (")
           + InPlaceholders(int(codes.size())) + QStringLiteral(") ORDER BY A.[codeDVN]");
    QVariantList params;
    params.reserve(codes.size());
    for (const QString &code : codes)
        params << code;
    return {sql, params};
}

std::vector<LidBeoordelingen> ReadTypenBeoordelingen(TQuery &main, int factor, const QStringList &codes,
                                                     TNaamGeving naamGeving)
{
    const QString select = BeoordelingenSelect(factor, naamGeving);
    std::vector<LidBeoordelingen> records;
    const int n = AantalKlassen(factor);
    records.reserve(std::size_t(codes.size()));
    OpenInBlokken(main, select + QStringLiteral(" WHERE A.[codeDVN] "), QStringLiteral(" ORDER BY A.[codeDVN]"), codes,
                  [&](const TQuery &r) { records.push_back(BeoordelingenRij(r, n)); });
    return records;
}

QHash<QString, LidBeoordelingen> ReadAlleTypenBeoordelingen(TQuery &main, int factor, TNaamGeving naamGeving)
{
    const QString sql = BeoordelingenSelect(factor, naamGeving) + QStringLiteral(" ORDER BY A.[codeDVN]");
    QHash<QString, LidBeoordelingen> records;
    const int n = AantalKlassen(factor);
    SqliteLezer rijen(main, sql);
    while (rijen.Next()) {
        LidBeoordelingen record;
        record.code = rijen.Text(0);
        record.naam = rijen.Text(1);
        for (int k = 0; k < n; ++k)
            record.klassen << rijen.Text(2 + k);
        const QString key = record.code.toLower();
        if (!records.contains(key)) // the first row of a code
            records.insert(key, std::move(record));
    }
    return records;
}

std::vector<QHash<QString, LidBeoordelingen>> ReadAlleFactorBeoordelingen(TQuery &main, int aantal,
                                                                          TNaamGeving naamGeving)
{
    if (aantal < 0 || aantal > AantalFactoren)
        throw ERangeError(QStringLiteral("Onbekende factor %1.").arg(aantal - 1));
    QString sql = QStringLiteral("SELECT A.[codeDVN], A.[") + NaamWoord(naamGeving) + QStringLiteral(" naam]");
    for (int f = 0; f < aantal; ++f)
        for (const QString &kolom : ParameterKolommen[std::size_t(f)])
            if (!kolom.isEmpty())
                sql += QStringLiteral(", A.[") + kolom + QLatin1Char(']');
    sql += QStringLiteral(" FROM qBasisgegevens AS A  ORDER BY A.[codeDVN]");
    std::vector<QHash<QString, LidBeoordelingen>> perFactor(static_cast<std::size_t>(aantal));
    SqliteLezer rijen(main, sql);
    while (rijen.Next()) {
        const QString code = rijen.Text(0);
        const QString key = code.toLower();
        if (aantal > 0 && perFactor[0].contains(key)) // the first row of a code
            continue;
        const QString naam = rijen.Text(1);
        int kolom = 2;
        for (int f = 0; f < aantal; ++f) {
            LidBeoordelingen record{code, naam, {}};
            const int n = AantalKlassen(f);
            for (int k = 0; k < n; ++k)
                record.klassen << rijen.Text(kolom++);
            perFactor[std::size_t(f)].insert(key, std::move(record));
        }
    }
    return perFactor;
}

TypenOverzicht ReadTypenOverzicht(TQuery &main, int factor, const std::vector<TypeLid> &leden,
                                  TNaamGeving naamGeving, Omgrenzing omgrenzing)
{
    const QStringList codes = LedenCodes(leden);
    TSyntaxonWeegwaardeList weegwaarden;
    WeegwaardenVan(leden, weegwaarden);
    return BuildTypenOverzicht(factor, codes, ReadTypenBeoordelingen(main, factor, codes, naamGeving), weegwaarden,
                               omgrenzing);
}
