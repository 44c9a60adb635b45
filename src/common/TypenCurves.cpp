#include "TypenCurves.h"

#include "common/Regimes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

bool IsUnset(double x)
{
    return x == GeenWaarde;
}

// A curve without any value: all four breakpoints unset.
bool HeeftGeenWaarde(const TDataArray &curve)
{
    for (int k = 0; k < 4; ++k)
        if (!IsUnset(curve[k][0]))
            return false;
    return true;
}

// The pair decision of one side of the combined GLG and drought-stress curves.
void PaarZijde(GLGDroogtestress &paar, bool onder, const ZijdeGewichten &g, const ZijdeGewichten &d,
               Omgrenzing regel)
{
    const double openG = onder ? g.openOnder : g.openBoven;
    const double openD = onder ? d.openOnder : d.openBoven;
    const double geslotenG = onder ? g.geslotenOnder : g.geslotenBoven;
    const double geslotenD = onder ? d.geslotenOnder : d.geslotenBoven;
    const Zijde zijde = ZijdeBeslissing(openG + openD, geslotenG + geslotenD);
    if (zijde != Zijde::Gesloten) {
        PasZijdeToe(paar.glg, onder, zijde, geslotenG, regel);
        PasZijdeToe(paar.droogtestress, onder, zijde, geslotenD, regel);
    } else if (geslotenG > geslotenD) {
        PasZijdeToe(paar.glg, onder, Zijde::Gesloten, geslotenG, regel);
        PasZijdeToe(paar.droogtestress, onder, Zijde::Open, geslotenD, regel);
    } else { // equal weights go to drought stress
        PasZijdeToe(paar.droogtestress, onder, Zijde::Gesloten, geslotenD, regel);
        PasZijdeToe(paar.glg, onder, Zijde::Open, geslotenG, regel);
    }
}

// Unset breakpoints at 0 %; no curve at all when the curve had no member or
// is open on both sides.
void RondAf(TDataArray &c, bool allesLeeg)
{
    for (int k = 0; k < 4; ++k)
        if (IsUnset(c[k][0]))
            c[k][1] = 0;
    if (allesLeeg || (c[1][0] == OpenOnder && c[2][0] == OpenBoven))
        ResetData(c);
}

const VereisteVelden &Vereiste(const LidVereisten &v, TypenStap stap)
{
    switch (stap) {
    case TypenStap::LedenGVG:
        return v.gvg;
    case TypenStap::LedenGLG:
        return v.glg;
    default:
        return v.droogtestress;
    }
}

} // namespace

// ---------------------------------------------------------------- member curves

TDataArray LidCurve(const BreakpointFields &velden, TColor kleur, int weegwaarde)
{
    TDataArray curve = ResetDataArray();
    curve[4] = {double(kleur), double(weegwaarde)};
    ApplyBreakpointFields(curve, velden);
    return curve;
}

int LedenLijndikte(int aantalLeden)
{
    return aantalLeden == 1 ? 3 : 2;
}

// ---------------------------------------------------------------- combination

bool AccumulateBreakpoints(const TDataArray &curve, double w, TDataArray &c, ZijdeGewichten &gewichten,
                           Omgrenzing regel)
{
    if ((curve[1][1] == 0 && curve[2][1] == 0) || HeeftGeenWaarde(curve))
        return true;
    const bool gemiddelden = regel == Omgrenzing::Gemiddelden;
    const double x0 = curve[0][0], x1 = curve[1][0], x2 = curve[2][0], x3 = curve[3][0];

    if (curve[1][1] > 0) {
        if (x0 == OpenOnder)
            gewichten.openOnder += w;
        else
            gewichten.geslotenOnder += w;
        if (x0 > OpenOnder)
            c[0][0] = IsUnset(c[0][0]) ? x0 : std::min(c[0][0], x0);
        if (x1 > OpenOnder) {
            if (IsUnset(c[1][0]))
                c[1][0] = gemiddelden ? w * x1 : x1;
            else
                c[1][0] = gemiddelden ? c[1][0] + w * x1 : std::min(c[1][0], x1);
        }
    }
    if (curve[2][1] > 0) {
        if (x3 == OpenBoven)
            gewichten.openBoven += w;
        else
            gewichten.geslotenBoven += w;
        if (x2 < OpenBoven) {
            if (IsUnset(c[2][0]))
                c[2][0] = gemiddelden ? w * x2 : x2;
            else
                c[2][0] = gemiddelden ? c[2][0] + w * x2 : std::max(c[2][0], x2);
        }
        if (x3 < OpenBoven)
            c[3][0] = IsUnset(c[3][0]) ? x3 : std::max(c[3][0], x3);
    }
    return false;
}

Zijde ZijdeBeslissing(double open, double gesloten)
{
    if (open == 0 && gesloten == 0)
        return Zijde::GeenWaarde;
    if (open != 0 && gesloten / (open + gesloten) <= DrempelGesloten)
        return Zijde::Open;
    return Zijde::Gesloten;
}

void PasZijdeToe(TDataArray &c, bool onder, Zijde zijde, double geslotenGewicht, Omgrenzing regel)
{
    const int buiten = onder ? 0 : 3; // a1 or a2
    const int binnen = onder ? 1 : 2; // b1 or b2
    const double open = onder ? OpenOnder : OpenBoven;
    switch (zijde) {
    case Zijde::Open:
        c[buiten] = {open, 100};
        c[binnen] = {open, 100};
        break;
    case Zijde::GeenWaarde:
        c[buiten] = {GeenWaarde, GeenWaarde};
        c[binnen] = {GeenWaarde, GeenWaarde};
        break;
    case Zijde::Gesloten:
        c[buiten][1] = 0;
        c[binnen][1] = 100;
        if (regel == Omgrenzing::Gemiddelden && !IsUnset(c[binnen][0]))
            c[binnen][0] /= geslotenGewicht;
        break;
    }
}

namespace {

// The combined GVG curve, member by member.
struct GVGOptelling
{
    TDataArray c = ResetDataArray();
    ZijdeGewichten z;

    void Voeg(const TDataArray &lid, double w, Omgrenzing regel)
    {
        if (lid[1][1] <= 0)
            return; // no curve
        AccumulateBreakpoints(lid, w, c, z, regel);
    }
    TDataArray Klaar(Omgrenzing regel)
    {
        PasZijdeToe(c, true, ZijdeBeslissing(z.openOnder, z.geslotenOnder), z.geslotenOnder, regel);
        PasZijdeToe(c, false, ZijdeBeslissing(z.openBoven, z.geslotenBoven), z.geslotenBoven, regel);
        return c;
    }
};

// The combined GLG and drought-stress curves, member by member.
struct PaarOptelling
{
    GLGDroogtestress paar;
    ZijdeGewichten g, d;
    bool allesLeegG = true, allesLeegD = true;

    void Voeg(const TDataArray &glg, const TDataArray &droogtestress, double w, Omgrenzing regel)
    {
        // Each side goes to one curve of the member, on copies: the member
        // curves stay as they are drawn.
        TDataArray m = glg;
        TDataArray s = droogtestress;
        if (m[1][1] > 0 && s[1][1] > 0) {
            if (m[0][0] > OpenOnder)
                s[0] = s[1] = {0, 0};
            else if (s[0][0] > OpenOnder)
                m[0] = m[1] = {0, 0};
            if (m[3][0] < OpenBoven)
                s[2] = s[3] = {0, 0};
            else if (s[3][0] < OpenBoven)
                m[2] = m[3] = {0, 0};
        }
        if (!AccumulateBreakpoints(m, w, paar.glg, g, regel))
            allesLeegG = false;
        if (!AccumulateBreakpoints(s, w, paar.droogtestress, d, regel))
            allesLeegD = false;
    }
    GLGDroogtestress Klaar(Omgrenzing regel)
    {
        PaarZijde(paar, true, g, d, regel);
        PaarZijde(paar, false, g, d, regel);
        RondAf(paar.glg, allesLeegG);
        RondAf(paar.droogtestress, allesLeegD);
        return paar;
    }
};

} // namespace

TDataArray CombineGVG(const std::vector<TDataArray> &leden, const std::vector<double> &gewichten, Omgrenzing regel)
{
    GVGOptelling optelling;
    for (std::size_t i = 0; i < leden.size(); ++i)
        optelling.Voeg(leden[i], gewichten.at(i), regel);
    return optelling.Klaar(regel);
}

GLGDroogtestress CombineGLGDroogtestress(const std::vector<TDataArray> &glg,
                                         const std::vector<TDataArray> &droogtestress,
                                         const std::vector<double> &gewichten, Omgrenzing regel)
{
    PaarOptelling optelling;
    for (std::size_t i = 0; i < glg.size(); ++i)
        optelling.Voeg(glg[i], droogtestress.at(i), gewichten.at(i), regel);
    return optelling.Klaar(regel);
}

// ---------------------------------------------------------------- soil-dependent curves

std::vector<Stippellijn> Stippellijnen(const TDataArray &omgerekend, bool glgBuf, bool glgMin, const TBodem &bodem,
                                       int lid)
{
    std::vector<Stippellijn> lijnen;
    if (glgBuf && bodem.GLGbuf_b2 > 0 && bodem.GLGbuf_a2 > 0)
        lijnen.push_back({GrondwateraanvoerCurve(omgerekend, bodem.GLGbuf_b2, bodem.GLGbuf_a2),
                          clGrondwateraanvoer, lid});
    if (glgMin && bodem.GLGmin_b2 > 0 && bodem.GLGmin_a2 > 0)
        lijnen.push_back({GrondwateraanvoerCurve(omgerekend, bodem.GLGmin_b2, bodem.GLGmin_a2), clVeenafbraak, lid});
    return lijnen;
}

// ---------------------------------------------------------------- the whole type

namespace {

// A type's curves before any member is read: the rule, and the soil unit and
// weather station when one is chosen.
TypenCurven NieuweTypenCurven(Omgrenzing regel, const Bodemkeuze &bodem)
{
    TypenCurven result;
    result.omgrenzing = regel;
    result.metBodem = bodem.bodem != nullptr;
    if (result.metBodem) {
        result.bodemID = bodem.bodem->ID;
        result.bodemNaam = bodem.bodem->Naam;
        result.weerstation = bodem.weerstation;
    }
    return result;
}

} // namespace

TypenCurven BerekenTypenCurven(const std::vector<TypeLid> &leden, Omgrenzing regel, const Bodemkeuze &bodem)
{
    std::vector<const LidVereisten *> vereisten;
    vereisten.reserve(leden.size());
    for (const TypeLid &lid : leden)
        vereisten.push_back(lid.vereisten ? &*lid.vereisten : nullptr);
    return BerekenTypenCurven(leden, vereisten, regel, bodem);
}

TypenCurven BerekenTypenCurven(const std::vector<TypeLid> &leden, const std::vector<const LidVereisten *> &vereisten,
                               Omgrenzing regel, const Bodemkeuze &bodem)
{
    TypenCurven result = NieuweTypenCurven(regel, bodem);
    if (leden.empty())
        return result; // GeenLeden: nothing is built

    std::vector<const TypeLid *> gewogen;
    std::vector<const LidVereisten *> gewogenVereisten;
    for (std::size_t i = 0; i < leden.size(); ++i)
        if (leden[i].weegwaarde > 0 && i < vereisten.size() && vereisten[i]) {
            gewogen.push_back(&leden[i]);
            gewogenVereisten.push_back(vereisten[i]);
        }
    result.status = gewogen.empty() ? TypenCurvenStatus::GeenGewogenLeden : TypenCurvenStatus::Berekend;

    // The three member charts, each from its own fields of the same member.
    result.leden.resize(gewogen.size());
    for (std::size_t i = 0; i < gewogen.size(); ++i) {
        LidCurven &c = result.leden[i];
        c.code = gewogen[i]->code;
        c.naam = gewogen[i]->naam;
        c.weegwaarde = gewogen[i]->weegwaarde;
        c.kleur = gewogen[i]->kleur;
        c.bepalingGLGBuf = gewogen[i]->bepalingGLGBuf;
        c.bepalingGLGMin = gewogen[i]->bepalingGLGMin;
    }
    for (TypenStap stap : {TypenStap::LedenGVG, TypenStap::LedenGLG, TypenStap::LedenDroogtestress}) {
        result.stap = stap;
        std::vector<TDataArray> curven;
        for (std::size_t i = 0; i < gewogen.size(); ++i) {
            const VereisteVelden &v = Vereiste(*gewogenVereisten[i], stap);
            if (!v.fout.isEmpty()) {
                result.status = TypenCurvenStatus::Mislukt;
                result.fout = v.fout;
                return result;
            }
            curven.push_back(LidCurve(v.velden, gewogen[i]->kleur, gewogen[i]->weegwaarde));
        }
        for (std::size_t i = 0; i < curven.size(); ++i) {
            LidCurven &c = result.leden[i];
            (stap == TypenStap::LedenGVG ? c.gvg : stap == TypenStap::LedenGLG ? c.glg : c.droogtestress) = curven[i];
        }
    }

    // Each member's drought-stress curve over the GLG with its dashed limits.
    result.stap = TypenStap::LedenGLGDroogtestress;
    if (result.metBodem) {
        const TReproFunctie *functie = bodem.bodem->Reprofunctie;
        for (std::size_t i = 0; i < result.leden.size(); ++i) {
            const LidCurven &c = result.leden[i];
            result.omgerekend.push_back(ConvertDroogtestress(c.droogtestress, functie));
            for (Stippellijn &lijn :
                 Stippellijnen(result.omgerekend.back(), c.bepalingGLGBuf, c.bepalingGLGMin, *bodem.bodem, int(i)))
                result.stippellijnen.push_back(lijn);
        }
    }

    std::vector<TDataArray> gvg, glg, droogtestress;
    std::vector<double> gewichten;
    for (const LidCurven &c : result.leden) {
        gvg.push_back(c.gvg);
        glg.push_back(c.glg);
        droogtestress.push_back(c.droogtestress);
        gewichten.push_back(c.weegwaarde);
    }
    result.stap = TypenStap::CombinatieGVG;
    result.gvg = CombineGVG(gvg, gewichten, regel);

    result.stap = TypenStap::CombinatieGLGDroogtestress;
    const GLGDroogtestress paar = CombineGLGDroogtestress(glg, droogtestress, gewichten, regel);
    result.glg = paar.glg;
    result.droogtestress = paar.droogtestress;

    result.stap = TypenStap::CombinatieGLGDroogtestressBodem;
    if (result.metBodem) {
        result.omgerekendGecombineerd = ConvertDroogtestress(result.droogtestress, bodem.bodem->Reprofunctie);
        if (!result.stippellijnen.empty())
            result.stippellijnGecombineerd = result.stippellijnen.front();
    }
    result.stap = TypenStap::Klaar;
    return result;
}

TypenCurven BerekenGecombineerdeCurven(const std::vector<TypeLid> &leden,
                                       const std::vector<const LidVereisten *> &vereisten, Omgrenzing regel,
                                       const Bodemkeuze &bodem)
{
    TypenCurven result = NieuweTypenCurven(regel, bodem);
    if (leden.empty())
        return result;

    std::vector<std::size_t> gewogen;
    gewogen.reserve(leden.size());
    for (std::size_t i = 0; i < leden.size(); ++i)
        if (leden[i].weegwaarde > 0 && i < vereisten.size() && vereisten[i])
            gewogen.push_back(i);
    result.status = gewogen.empty() ? TypenCurvenStatus::GeenGewogenLeden : TypenCurvenStatus::Berekend;

    // A field that cannot be read fails its step, in the order the steps are built.
    for (TypenStap stap : {TypenStap::LedenGVG, TypenStap::LedenGLG, TypenStap::LedenDroogtestress})
        for (std::size_t i : gewogen) {
            const VereisteVelden &v = Vereiste(*vereisten[i], stap);
            if (!v.fout.isEmpty()) {
                result.stap = stap;
                result.status = TypenCurvenStatus::Mislukt;
                result.fout = v.fout;
                return result;
            }
        }

    GVGOptelling gvg;
    PaarOptelling paar;
    for (std::size_t i : gewogen) {
        const TypeLid &lid = leden[i];
        const LidVereisten &v = *vereisten[i];
        const double w = lid.weegwaarde;
        gvg.Voeg(LidCurve(v.gvg.velden, lid.kleur, lid.weegwaarde), w, regel);
        paar.Voeg(LidCurve(v.glg.velden, lid.kleur, lid.weegwaarde),
                  LidCurve(v.droogtestress.velden, lid.kleur, lid.weegwaarde), w, regel);
    }
    result.gvg = gvg.Klaar(regel);
    const GLGDroogtestress gecombineerd = paar.Klaar(regel);
    result.glg = gecombineerd.glg;
    result.droogtestress = gecombineerd.droogtestress;
    if (result.metBodem)
        result.omgerekendGecombineerd = ConvertDroogtestress(result.droogtestress, bodem.bodem->Reprofunctie);
    result.stap = TypenStap::Klaar;
    return result;
}

// ---------------------------------------------------------------- export

std::array<int, 4> ExportBreakpointIntegers(const TDataArray &curve)
{
    return {ExportInteger(curve[0][0]), ExportInteger(curve[1][0]), ExportInteger(curve[2][0]),
            ExportInteger(curve[3][0])};
}

TypenExportWaarden ExportWaarden(const TypenCurven &curven)
{
    TypenExportWaarden w;
    if (curven.status == TypenCurvenStatus::GeenLeden || curven.status == TypenCurvenStatus::Mislukt)
        return w;
    w.gvg = ExportBreakpointIntegers(curven.gvg);
    w.glg = ExportBreakpointIntegers(curven.glg);
    w.droogtestress = ExportBreakpointIntegers(curven.droogtestress);
    if (curven.metBodem)
        w.glgDroogtestress = ExportBreakpointIntegers(curven.omgerekendGecombineerd);
    return w;
}
