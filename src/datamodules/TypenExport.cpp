#include "TypenExport.h"

#include "common/Errors.h"
#include "common/ExportFormats.h"
#include "common/TypenFunctions.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/ExportDbfMod.h"
#include "datamodules/ExportXlsMod.h"
#include "datamodules/PlantengemeenschappenData.h"
#include "datamodules/TypenCurvesData.h"
#include "formats/Windows1252.h"
#include "formats/Workbook.h"

#include <QMap>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Sets the progress to 0 when the export ends, however it ends.
struct ProgressReset
{
    const std::function<void(int)> &progress;
    ~ProgressReset()
    {
        if (progress)
            progress(0);
    }
};

// The same error with the type named in front of its message.
template <class E>
[[noreturn]] void MetType(const QString &type, const E &e)
{
    throw E(QStringLiteral("Type '%1': %2").arg(type, e.message()));
}

// Runs f; an error of the hierarchy comes out naming the type.
template <class F>
auto VoorType(const QString &type, F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const EDatabaseError &e) {
        MetType(type, e);
    } catch (const EConvertError &e) {
        MetType(type, e);
    } catch (const ERangeError &e) {
        MetType(type, e);
    } catch (const EFileError &e) {
        MetType(type, e);
    } catch (const EAssertionFailed &e) {
        MetType(type, e);
    }
}

void Controleer(const TypenExportInput &in)
{
    if (in.soort == tsBeheertypen)
        throw ERangeError(BeheertypenWeigering());
    if (!in.main)
        throw EDatabaseError(QStringLiteral("De vereistendatabase is niet geopend."));
    if (UitEigenGegevens(in.soort) && !in.own)
        throw EDatabaseError(QStringLiteral("Het bestand met eigen doeltypen is niet geopend; "
                                            "de eigen typen kunnen niet worden geëxporteerd."));
    if (!in.bodemId.isEmpty() && !IsWeerstation(in.weerstation))
        throw ERangeError(QStringLiteral("Onbekend weerstation '%1'; kies uit %2.")
                              .arg(in.weerstation, Weerstations().join(QStringLiteral(", "))));
}

TQuery &LijstQuery(const TypenExportInput &in)
{
    return UitEigenGegevens(in.soort) ? *in.own : *in.main;
}

// Code and description of a shown text: split at the first " - ". A text
// without it (an own type's name) is all code.
std::pair<QString, std::optional<QString>> Splits(const QString &tekst)
{
    const qsizetype i = tekst.indexOf(QStringLiteral(" - "));
    if (i < 0)
        return {tekst, std::nullopt};
    return {tekst.left(i), tekst.mid(i + 3)};
}

// At most a few names of a long list, for a message.
QString Opsomming(const QStringList &namen)
{
    constexpr int Max = 10;
    if (namen.size() <= Max)
        return namen.join(QStringLiteral(", "));
    return namen.mid(0, Max).join(QStringLiteral(", ")) + QStringLiteral(" en nog %1").arg(namen.size() - Max);
}

// The chosen soil unit with the functions of its station, read once.
struct BodemGegevens
{
    TReproFunctieList functies;
    TBodemList bodems;
    const TBodem *bodem = nullptr;
};

// A value that a field cannot take, as an error that names the field.
ERangeError MetVeld(const QString &naam, const Exception &e)
{
    if (e.message().contains(naam))
        return ERangeError(e.message());
    return ERangeError(QStringLiteral("veld %1: %2").arg(naam, e.message()));
}

// The four fields of a breakpoint group: PREFIX_A1, _B1, _B2 and _A2.
using Knikpuntvelden = std::array<QString, 4>;
Knikpuntvelden VeldenVan(const char *prefix)
{
    static const char *const punten[] = {"A1", "B1", "B2", "A2"};
    Knikpuntvelden velden;
    for (int k = 0; k < 4; ++k)
        velden[std::size_t(k)] = QStringLiteral("%1_%2").arg(QLatin1String(prefix), QLatin1String(punten[k]));
    return velden;
}

struct Knikpuntgroepen
{
    Knikpuntvelden gvg = VeldenVan("GVG");
    Knikpuntvelden glg = VeldenVan("GLG");
    Knikpuntvelden droogtestress = VeldenVan("DSTRESS");
    Knikpuntvelden glgDroogtestress = VeldenVan("GLG_DST");
};

// Made once: a list writes them for every type.
const Knikpuntgroepen &Groepen()
{
    static const Knikpuntgroepen groepen;
    return groepen;
}

// The fields of a breakpoint group in the open file, found once for all
// records; a field the layout lacks stays null (and is asked for by name, to
// raise the error of a missing field).
struct Knikpuntgroep
{
    const Knikpuntvelden &namen;
    std::array<TDbfField *, 4> velden{};

    Knikpuntgroep(TDbfFields &fields, const Knikpuntvelden &n) : namen(n)
    {
        for (int k = 0; k < 4; ++k)
            velden[std::size_t(k)] = fields.FindField(namen[std::size_t(k)]);
    }
};

// One breakpoint group into its four fields; none leaves them blank.
void ZetKnikpunten(TDbfFields &fields, const Knikpuntgroep &groep, const std::optional<std::array<int, 4>> &waarden)
{
    if (!waarden)
        return;
    for (int k = 0; k < 4; ++k) {
        const QString &naam = groep.namen[std::size_t(k)];
        try {
            TDbfField *veld = groep.velden[std::size_t(k)];
            (veld ? *veld : fields.FieldByName(naam)).setAsInteger((*waarden)[std::size_t(k)]);
        } catch (const Exception &e) {
            throw MetVeld(naam, e);
        }
    }
}

template <class Set>
void ZetVeld(TDbfFields &fields, const QString &naam, Set &&set)
{
    try {
        set(fields.FieldByName(naam));
    } catch (const Exception &e) {
        throw MetVeld(naam, e);
    }
}

constexpr const char *Kop = "De export is geschreven, maar niet volledig.";

// A text cut to its field's width (in the file's code page) is reported;
// returns the text as the field holds it.
QString MeldInkorting(const TDbfField &f, const QString &veld, const QString &type, const QString &waarde,
                      TypenExportVerslag &verslag)
{
    const QByteArray bytes = ToWindows1252(waarde);
    if (bytes.size() <= f.Size())
        return waarde;
    const QString kort = FromWindows1252(bytes.left(f.Size()));
    verslag.ingekort << QStringLiteral("%1: %2 '%3' is ingekort tot '%4' (%5 tekens)")
                            .arg(TextForMessage(type), veld, TextForMessage(waarde), kort)
                            .arg(f.Size());
    return kort;
}

// Reads the members of a type with lees; a stored weight that does not read
// (no whole number, or outside 0 to 255) leaves the type without members (the
// readers leave what they fill empty), so that it is written without values,
// and puts it in the report.
template <class Lees>
void LedenOfVerslag(const TypeItem &item, TypenExportVerslag &verslag, Lees &&lees)
{
    try {
        lees();
    } catch (const EConvertError &e) {
        verslag.nietBerekend << QStringLiteral("%1: %2").arg(item.tekst, e.message());
    }
}

} // namespace

QString TypenExportVerslag::Melding() const
{
    if (Volledig() && ingekort.isEmpty())
        return {};
    QStringList regels{Volledig() ? QStringLiteral("De export is geschreven.") : QString::fromUtf8(Kop)};
    if (!nietBerekend.isEmpty()) {
        regels << QStringLiteral("Deze typen konden niet worden berekend; hun knikpunten zijn leeg gelaten:");
        constexpr int Max = 20;
        for (int i = 0; i < nietBerekend.size() && i < Max; ++i)
            regels << QStringLiteral("- ") + nietBerekend[i];
        if (nietBerekend.size() > Max)
            regels << QStringLiteral("- en nog %1 typen").arg(nietBerekend.size() - Max);
    }
    if (!onleesbaar.isEmpty()) {
        regels << QStringLiteral("Niet leesbare beoordelingen; de cellen van die factor zijn leeg gelaten:");
        for (const QString &regel : onleesbaar)
            regels << QStringLiteral("- ") + regel;
    }
    if (!ingekort.isEmpty()) {
        regels << QStringLiteral("Ingekort om in hun veld te passen:");
        constexpr int Max = 20;
        for (int i = 0; i < ingekort.size() && i < Max; ++i)
            regels << QStringLiteral("- ") + ingekort[i];
        if (ingekort.size() > Max)
            regels << QStringLiteral("- en nog %1").arg(ingekort.size() - Max);
    }
    return regels.join(QLatin1Char('\n'));
}

QString BeheertypenWeigering()
{
    return QStringLiteral("Beheertypen te heterogeen voor gebruik in Korvelind;\n"
                          "graag beheertypen specificeren in termen van smaller gedefinieerde eigen doeltypen.");
}

// ---------------------------------------------------------------- choices

TypenKeuzes TypenExportInput::Getoond() const
{
    return TypenKeuzes{omgrenzing, kwel, overstroming, bodemId, weerstation};
}

TypenKeuzes TypenExportInput::KeuzesVoor(const QString &typeCode) const
{
    const auto it = opgeslagen.constFind(typeCode.toLower());
    return it != opgeslagen.constEnd() ? *it : Getoond();
}

// ---------------------------------------------------------------- dBase

namespace {

// What a writer writes: the types of a whole list with their members read at
// once (lijst), or one type with its members as given (enkel, their
// requirement fields in them).
struct TeSchrijven
{
    const std::vector<TypeItem> &items;
    const AlleTypeLeden *lijst = nullptr;
    const std::vector<TypeLid> *enkel = nullptr;
};
using KeuzesVan = std::function<TypenKeuzes(const TypeItem &)>;

// The soil units with the functions of each station asked for, read once.
class BodemCache
{
public:
    explicit BodemCache(TQuery &main) : FMain(main) {}
    Bodemkeuze Keuze(const TypenKeuzes &keuzes)
    {
        if (keuzes.bodemId.isEmpty())
            return {};
        if (!IsWeerstation(keuzes.weerstation))
            throw ERangeError(QStringLiteral("Onbekend weerstation '%1'; kies uit %2.")
                                  .arg(keuzes.weerstation, Weerstations().join(QStringLiteral(", "))));
        std::unique_ptr<BodemGegevens> &b = FPerStation[keuzes.weerstation];
        if (!b) {
            b = std::make_unique<BodemGegevens>();
            ReadReprofuncties(FMain, keuzes.weerstation, b->functies);
            ReadBodems(FMain, b->functies, b->bodems);
        }
        const TBodem *bodem = FindBodem(b->bodems, keuzes.bodemId);
        if (!bodem)
            throw EDatabaseError(
                QStringLiteral("Bodemeenheid '%1' komt niet voor in de vereistendatabase.").arg(keuzes.bodemId));
        return {bodem, keuzes.weerstation};
    }

private:
    TQuery &FMain;
    std::map<QString, std::unique_ptr<BodemGegevens>> FPerStation;
};

TypenExportVerslag SchrijfDbf(const TypenExportInput &in, const QString &fileName, const TeSchrijven &wat,
                              const KeuzesVan &keuzesVan, const std::function<void(int percent)> &progress)
{
    const std::vector<TypeItem> &items = wat.items;
    // The list's members come with their requirement fields beside them.
    std::vector<const LidVereisten *> vereisten;
    TQuery &main = *in.main;
    const bool eigen = in.soort == tsEigenTypen;
    BodemCache bodems(main);
    // The shown soil unit is checked before the file is made.
    if (eigen)
        (void)bodems.Keuze(in.Getoond());

    TypenExportVerslag verslag;
    QHash<QString, QString> typeVelden; // TYPE as written (lower case) -> the type that has it
    TmodExportDbf mod;
    mod.CreateAndOpen(fileName, DoeltypeVan(in.soort));
    try {
        TDbfFields &velden = *mod.Fields();
        const Knikpuntgroep gvg(velden, Groepen().gvg), glg(velden, Groepen().glg),
            droogtestress(velden, Groepen().droogtestress), glgDroogtestress(velden, Groepen().glgDroogtestress);
        const int count = int(items.size());
        for (int k = 0; k < count; ++k) {
            if (progress)
                progress((k + 1) * 100 / count);
            const TypeItem &item = items[std::size_t(k)];
            VoorType(item.tekst, [&] {
                const TypenKeuzes keuzes = keuzesVan(item);
                // The soil unit changes only the own-type fields; the predefined layout has none.
                const Bodemkeuze keuze = eigen ? bodems.Keuze(keuzes) : Bodemkeuze{};
                const int kwel = keuzes.kwel < 0 ? 0 : keuzes.kwel + 1;
                const int overstroming = keuzes.overstroming < 0 ? 0 : keuzes.overstroming + 1;
                std::vector<TypeLid> leden;
                LedenOfVerslag(item, verslag, [&] {
                    leden = wat.lijst ? wat.lijst->LedenVoorCurven(item.code, vereisten) : *wat.enkel;
                });
                const TypenCurven curven = wat.lijst ? BerekenGecombineerdeCurven(leden, vereisten, keuzes.omgrenzing, keuze)
                                                     : BerekenTypenCurven(leden, keuzes.omgrenzing, keuze);
                if (curven.status == TypenCurvenStatus::Mislukt)
                    verslag.nietBerekend << QStringLiteral("%1: %2").arg(item.tekst, curven.fout);

                mod.Insert();
                TDbfFields &fields = *mod.Fields();
                const auto [code, omschrijving] = Splits(item.tekst);
                ZetVeld(fields, QStringLiteral("TYPE"), [&](TDbfField &f) {
                    f.setAsString(code);
                    const QString kort = MeldInkorting(f, QStringLiteral("TYPE"), item.tekst, code, verslag);
                    // Two types alike in the field: a reader could not tell them apart.
                    const QString sleutel = kort.toLower();
                    if (const auto eerder = typeVelden.constFind(sleutel); eerder != typeVelden.constEnd())
                        verslag.ingekort << QStringLiteral("%1: TYPE '%2' is gelijk aan dat van %3")
                                                .arg(TextForMessage(item.tekst), kort, TextForMessage(*eerder));
                    else
                        typeVelden.insert(sleutel, item.tekst);
                });
                ZetVeld(fields, QStringLiteral("OMSCHRIJF"), [&](TDbfField &f) {
                    f.setAsString(omschrijving.value_or(item.tekst));
                    MeldInkorting(f, QStringLiteral("OMSCHRIJF"), item.tekst, omschrijving.value_or(item.tekst), verslag);
                });
                if (curven.status != TypenCurvenStatus::GeenLeden) {
                    const TypenExportWaarden w = ExportWaarden(curven);
                    ZetKnikpunten(fields, gvg, w.gvg);
                    ZetKnikpunten(fields, glg, w.glg);
                    ZetKnikpunten(fields, droogtestress, w.droogtestress);
                    ZetVeld(fields, QStringLiteral("KWELAFH"), [&](TDbfField &f) { f.setAsInteger(kwel); });
                    ZetVeld(fields, QStringLiteral("OVERSTRAFH"),
                            [&](TDbfField &f) { f.setAsInteger(overstroming); });
                    if (eigen) {
                        if (curven.metBodem) {
                            ZetKnikpunten(fields, glgDroogtestress, w.glgDroogtestress);
                            ZetVeld(fields, QStringLiteral("BODEMTYPE"),
                                    [&](TDbfField &f) { f.setAsString(curven.bodemNaam); });
                            ZetVeld(fields, QStringLiteral("WEERSTATION"),
                                    [&](TDbfField &f) { f.setAsString(curven.weerstation); });
                        }
                    } else {
                        ZetVeld(fields, QStringLiteral("BUITENGR"), [&](TDbfField &f) {
                            f.setAsBoolean(keuzes.omgrenzing == Omgrenzing::Buitengrenzen);
                        });
                    }
                }
                mod.Post();
            });
            ++verslag.aantalTypen;
        }
        mod.Close();
    } catch (...) {
        // A failed export leaves the file that was there.
        mod.Abandon();
        throw;
    }
    return verslag;
}

} // namespace

// The whole list: its types and all their members read at once, each type
// written with its own saved choices; schrijf is SchrijfDbf or SchrijfXls.
// With metVereisten the members come with their requirement fields (the
// curves of the dBase file need them, the workbook does not).
template <class Schrijver>
TypenExportVerslag ExportLijst(const TypenExportInput &in, const QString &fileName,
                               const std::function<void(int percent)> &progress, Schrijver schrijf,
                               bool metVereisten)
{
    Controleer(in);
    const ProgressReset reset{progress};
    TQuery &lijst = LijstQuery(in);
    const std::vector<TypeItem> items = ReadTypeItems(lijst, in.soort);
    AlleTypeLeden alleLeden = ReadAlleTypeLeden(lijst, *in.main, in.soort, in.naamGeving);
    if (metVereisten)
        alleLeden.KoppelVereisten(ReadAlleLidVereisten(*in.main));
    return schrijf(in, fileName, TeSchrijven{items, &alleLeden, nullptr},
                   [&](const TypeItem &item) { return in.KeuzesVoor(item.code); }, progress);
}

TypenExportVerslag ExportTypenDbf(const TypenExportInput &in, const QString &fileName,
                                  const std::function<void(int percent)> &progress)
{
    return ExportLijst(in, fileName, progress, SchrijfDbf, true);
}

TypenExportVerslag ExportTypeDbf(const TypenExportInput &in, const TypeItem &item, std::vector<TypeLid> leden,
                                 const QString &fileName)
{
    Controleer(in);
    KoppelVereisten(leden, ReadAlleLidVereisten(*in.main));
    const std::vector<TypeItem> items{item};
    return SchrijfDbf(in, fileName, TeSchrijven{items, nullptr, &leden}, [&](const TypeItem &) { return in.Getoond(); },
                      {});
}

// ---------------------------------------------------------------- Excel

namespace {

// The look of a "Randvoorwaarden" value in the workbook, by its number.
AbioticCellLook WaardeLook(const QString &tekst)
{
    AbioticCellLook look;
    look.klasse = true;
    bool ok = false;
    const double v = tekst.trimmed().toDouble(&ok);
    if (ok) {
        if (v >= 1.5)
            look.fill = AbioticFill::Optimaal;
        else if (v >= 0.5)
            look.fill = AbioticFill::SuboptimaalLicht;
    }
    return look;
}

} // namespace

namespace {

TypenExportVerslag SchrijfXls(const TypenExportInput &in, const QString &fileName, const TeSchrijven &wat,
                              const KeuzesVan &keuzesVan, const std::function<void(int percent)> &progress)
{
    const std::vector<TypeItem> &items = wat.items;
    // The list's codes in lower case (AlleTypeLeden::Sleutels), whose places
    // its reader gives.
    const std::vector<QString> *sleutels = wat.lijst ? &wat.lijst->Sleutels() : nullptr;
    TQuery &main = *in.main;
    constexpr int Factoren = TmodExportXls::SheetCount;

    // Every community's ratings, read as numbers once for all types.
    const AlleBeoordelingen beoordelingen(ReadAlleFactorBeoordelingen(main, Factoren, in.naamGeving));
    // The community of each of the list's codes, looked up once.
    std::vector<int> gemeenschapVan;
    if (sleutels) {
        gemeenschapVan.reserve(sleutels->size());
        for (const QString &sleutel : *sleutels)
            gemeenschapVan.push_back(beoordelingen.zoek(sleutel));
    }

    std::vector<AbioticSheet> sheets(Factoren);
    for (int j = 0; j < Factoren; ++j) {
        AbioticSheet &sheet = sheets[std::size_t(j)];
        sheet.name = FactorNamen.at(std::size_t(j));
        const QStringList koppen = TypenOverzichtKoppen(j);
        std::vector<AbioticCell> kop;
        AbioticCellLook links;
        links.bold = true;
        kop.push_back({QStringLiteral("type"), links});
        kop.push_back({QString(), links});
        AbioticCellLook midden = links;
        midden.gecentreerd = true;
        for (qsizetype i = 2; i < koppen.size(); ++i)
            kop.push_back({koppen[i], midden});
        sheet.rows.push_back(std::move(kop));
        sheet.rows.reserve(items.size() + 1);
    }

    // Unreadable ratings per factor and message: the types they met.
    std::array<QMap<QString, QStringList>, Factoren> onleesbaar;
    TypenExportVerslag verslag;
    QHash<QString, AbioticCell> cellen; // the cell of each value text
    std::vector<int> plaatsen, gemeenschappen;
    std::vector<GewogenCode> gewogen;
    const int total = Factoren * int(items.size());
    int done = 0;
    for (const TypeItem &item : items) {
        VoorType(item.tekst, [&] {
            const Omgrenzing regel = keuzesVan(item).omgrenzing;
            // Only the "Randvoorwaarden" rows are written, computed without the members' rows.
            std::vector<RandvoorwaardenRij> rijen;
            if (wat.lijst) {
                // The list's members are distinct, their communities known by
                // their places; only their codes and weights are needed.
                LedenOfVerslag(item, verslag, [&] { wat.lijst->Gewichten(item.code, gewogen, plaatsen); });
                gemeenschappen.clear();
                for (const int p : plaatsen)
                    gemeenschappen.push_back(gemeenschapVan[std::size_t(p)]);
                rijen = TypeRandvoorwaarden(beoordelingen, gewogen, gemeenschappen, regel);
            } else {
                rijen = TypeRandvoorwaarden(beoordelingen, *wat.enkel, regel);
            }
            const auto [code, omschrijving] = Splits(item.tekst);
            // Columns A and B are alike on every sheet: a cut is reported once.
            if (CutInACell(code))
                verslag.ingekort << CutCellReport(item.tekst, 0, code.size());
            if (omschrijving && CutInACell(*omschrijving))
                verslag.ingekort << CutCellReport(item.tekst, 1, omschrijving->size());
            for (int j = 0; j < Factoren; ++j) {
                ++done;
                if (progress)
                    progress(done * 100 / total);
                const RandvoorwaardenRij &rv = rijen[std::size_t(j)];
                AbioticSheet &sheet = sheets[std::size_t(j)];
                std::vector<AbioticCell> rij;
                const int n = AantalKlassen(j);
                rij.reserve(std::size_t(n) + 2);
                rij.push_back({code, {}});
                rij.push_back({omschrijving.value_or(QString()), {}});
                const bool geschreven = rv.bestaat && rv.fout.isEmpty();
                if (!rv.fout.isEmpty())
                    onleesbaar[std::size_t(j)][rv.fout] << item.tekst;
                for (int k = 0; k < n; ++k) {
                    const QString tekst = geschreven ? rv.klassen[std::size_t(k)] : QString();
                    if (tekst.isEmpty()) {
                        rij.push_back(AbioticCell{});
                        continue;
                    }
                    // A list has few different values: each one's cell is made once.
                    auto cel = cellen.constFind(tekst);
                    if (cel == cellen.constEnd())
                        cel = cellen.insert(tekst, AbioticCell{tekst, WaardeLook(tekst), true,
                                                               RandvoorwaardeDecimalen(in.omgrenzing)});
                    rij.push_back(*cel);
                }
                sheet.rows.push_back(std::move(rij));
            }
        });
        ++verslag.aantalTypen;
    }
    for (int j = 0; j < Factoren; ++j)
        for (auto it = onleesbaar[std::size_t(j)].cbegin(); it != onleesbaar[std::size_t(j)].cend(); ++it)
            verslag.onleesbaar << QStringLiteral("%1: %2 (%3)")
                                      .arg(FactorNamen.at(std::size_t(j)), it.key(), Opsomming(it.value()));

    TmodExportXls mod;
    mod.Export(fileName, sheets);
    return verslag;
}

} // namespace

TypenExportVerslag ExportTypenXls(const TypenExportInput &in, const QString &fileName,
                                  const std::function<void(int percent)> &progress)
{
    return ExportLijst(in, fileName, progress, SchrijfXls, false);
}

TypenExportVerslag ExportTypeXls(const TypenExportInput &in, const TypeItem &item, const std::vector<TypeLid> &leden,
                                 const QString &fileName)
{
    Controleer(in);
    const std::vector<TypeItem> items{item};
    return SchrijfXls(in, fileName, TeSchrijven{items, nullptr, &leden}, [&](const TypeItem &) { return in.Getoond(); },
                      {});
}
