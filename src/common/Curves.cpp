#include "Curves.h"

#include "common/Errors.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

} // namespace

// ---------------------------------------------------------------- arrays

void ResetData(TDataArray &data)
{
    for (TDataRow &row : data)
        row = {GeenWaarde, GeenWaarde};
    data[4][0] = double(clMaroon);
}

TDataArray ResetDataArray()
{
    TDataArray data;
    ResetData(data);
    return data;
}

bool IsResetCurve(const TDataArray &data)
{
    for (int k = 0; k < 4; ++k)
        if (data[k][0] != GeenWaarde || data[k][1] != GeenWaarde)
            return false;
    return true;
}

const TDataArray DataNul = {{{OpenOnder, 0}, {OpenOnder, 0}, {OpenBoven, 0}, {OpenBoven, 0}, {Inf, Inf}}};
const TDataArray DataHonderd = {{{OpenOnder, 100}, {OpenOnder, 100}, {OpenBoven, 100}, {OpenBoven, 100}, {Inf, Inf}}};

// ---------------------------------------------------------------- database fields

void ApplyBreakpointFields(TDataArray &data, const BreakpointFields &f)
{
    if (!f.a1 && !f.a2)
        return; // the requirement has no value
    const double opt = f.opt.value_or(0.0);
    if (f.a1)
        data[0] = {*f.a1, 0};
    if (!f.a1 && !f.b1) {
        data[0] = {OpenOnder, 100};
        data[1] = {OpenOnder, 100};
    } else {
        data[1] = {f.b1 ? *f.b1 : (f.a1.value_or(0.0) + opt) / 2, 100};
    }
    if (!f.b2 && !f.a2) {
        data[2] = {OpenBoven, 100};
        data[3] = {OpenBoven, 100};
    } else {
        data[2] = {f.b2 ? *f.b2 : (opt + f.a2.value_or(0.0)) / 2, 100};
        if (f.a2)
            data[3] = {*f.a2, 0};
    }
}

TDataArray BreakpointsFromFields(const BreakpointFields &fields)
{
    TDataArray data = ResetDataArray();
    ApplyBreakpointFields(data, fields);
    return data;
}

// ---------------------------------------------------------------- chart order

TDataArray DrawnOrder(const TDataArray &data)
{
    TDataArray drawn = data;
    std::stable_sort(drawn.begin(), drawn.begin() + 4,
                     [](const TDataRow &a, const TDataRow &b) { return a[0] < b[0]; });
    return drawn;
}

QList<QPointF> CurvePoints(const TDataArray &data)
{
    QList<QPointF> points;
    points.reserve(4);
    for (int k = 0; k < 4; ++k)
        points << QPointF(data[k][0], data[k][1]);
    return points;
}

TDataArray ArrayFromPoints(const QList<QPointF> &points)
{
    TDataArray data = ResetDataArray();
    for (int k = 0; k < 4 && k < points.size(); ++k)
        data[k] = {points[k].x(), points[k].y()};
    return data;
}

// ---------------------------------------------------------------- reproduction function

double ReproValue(double m, double b, double c, double days)
{
    // The inverse of the Gompertz curve needs ln(ln c - ln D) with ln c > ln D,
    // so D and c must be positive and D below c; b divides.
    if (!(b != 0.0) || !(c > 0.0) || !(days > 0.0) || !(days < c) || !std::isfinite(m) || !std::isfinite(b)
        || !std::isfinite(c) || !std::isfinite(days))
        return -1.0;
    const long double inner = std::log(static_cast<long double>(c)) - std::log(static_cast<long double>(days));
    if (!(inner > 0.0L))
        return -1.0;
    const long double g = static_cast<long double>(m) - std::log(inner) / static_cast<long double>(b);
    const double result = static_cast<double>(g);
    return std::isfinite(result) ? result : -1.0;
}

TDataArray ConvertDroogtestress(const TDataArray &series, const TReproFunctie *functie)
{
    TDataArray data = ResetDataArray();
    const double x0 = series[0][0], x1 = series[1][0], x2 = series[2][0], x3 = series[3][0];
    if (x0 == GeenWaarde)
        return data; // the curve has no value

    const double b = functie ? functie->b : 0.0;
    const double m = functie ? functie->m : 0.0;
    const double c = functie ? functie->c : 0.0;
    const bool allZero = x0 == 0 && x1 == 0 && x2 == 0 && x3 == 0;

    if (b == 0) {
        // The function has no data for this soil and station.
        if (allZero)
            return data;
        if (x0 == 0)
            return DataNul;
        if (x0 < 0)
            return DataHonderd;
        return data;
    }
    if (allZero)
        return data;

    // The copy stores a breakpoint of 0 days as 1, but every case below
    // converts the breakpoints as read (G(0) gives -1, just above the
    // surface), so only the y values of the copy are used.
    for (int k = 0; k < 4; ++k)
        data[k] = {series[k][0] == 0 ? 1.0 : series[k][0], series[k][1]};
    const double y0 = data[0][1], y1 = data[1][1], y2 = data[2][1], y3 = data[3][1];

    auto G = [&](double days) { return ReproValue(m, b, c, days); };
    // The largest number of days minus 0.01, subtracted in extended precision.
    const double cEnd = static_cast<double>(static_cast<long double>(c) - 0.01L);
    // Keeps an open end where the case table keeps it.
    auto HLower = [&](double x) { return x == OpenOnder ? OpenOnder : G(x); };
    auto HUpper = [&](double x) { return x == OpenBoven ? OpenBoven : G(x); };

    if (c < x0) {
        ResetData(data);
    } else if (c < x1) {
        const double t = (c - x0) * 100.0 / (x1 - x0);
        data[0] = {G(x0), y0};
        data[1] = {G(cEnd), t};
        data[2] = {OpenBoven, t};
        data[3] = {OpenBoven, t};
    } else if (c < x2) {
        data[0] = {G(x0), y0};
        data[1] = {G(x1), y1};
        data[2] = {OpenBoven, 100};
        data[3] = {OpenBoven, 100};
    } else if (c < x3) {
        const double t = (x3 - c) * 100.0 / (x3 - x2);
        data[0] = {HLower(x0), y0};
        data[1] = {HLower(x1), y1};
        data[2] = {G(x2), 100};
        data[3] = {G(cEnd), t};
    } else {
        data[0] = {HLower(x0), y0};
        data[1] = {HLower(x1), y1};
        data[2] = {HUpper(x2), y2};
        data[3] = {HUpper(x3), y3};
    }
    return data;
}

TChartArray ComputeCurve(const TChartArray &series, int n, const TReproFunctie *functie)
{
    TChartArray result;
    n = std::clamp(n, 0, int(series.size()));
    result.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        result.push_back(ConvertDroogtestress(series[std::size_t(i)], functie));
    return result;
}

bool KanNietVoorkomen(const TDataArray &droogtestress, const TDataArray &converted)
{
    if (droogtestress[0][0] == GeenWaarde)
        return false;
    bool allZero = true;
    for (int k = 0; k < 4; ++k)
        allZero = allZero && droogtestress[k][0] == 0;
    if (allZero)
        return false;
    for (int k = 0; k < 4; ++k)
        if (converted[k][0] != GeenWaarde && converted[k][1] > 0)
            return false;
    return true;
}

TDataArray GrondwateraanvoerCurve(const TDataArray &base, int b2, int a2)
{
    TDataArray data = base;
    data[2] = {double(b2), 100};
    data[3] = {double(a2), 0};
    return data;
}

TDataArray VeenafbraakCurve(const TDataArray &base, int b2, int a2)
{
    TDataArray data = base;
    data[2] = {double(b2), 100};
    data[3] = {double(a2), 0};
    data[0] = data[2];
    data[1] = data[2];
    return data;
}

// ---------------------------------------------------------------- export values

double ExportValue(double x)
{
    return x == GeenWaarde ? 0.0 : x;
}

qint32 ExportInteger(double x)
{
    if (x == GeenWaarde || !std::isfinite(x))
        return 0;
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(x);
    std::fesetround(mode);
    if (rounded < double(std::numeric_limits<qint32>::min()) || rounded > double(std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(rounded);
}

std::array<double, 4> ExportBreakpoints(const TDataArray &data)
{
    return {ExportValue(data[0][0]), ExportValue(data[1][0]), ExportValue(data[2][0]), ExportValue(data[3][0])};
}

int SelectorPosition(int stored, int count)
{
    return stored >= 0 && stored < count ? stored : -1;
}

int ExportPosition(int position, int count)
{
    return SelectorPosition(position, count) + 1;
}

// ---------------------------------------------------------------- lists

TReproFunctie *FindReprofunctie(const TReproFunctieList &list, int id)
{
    for (const auto &functie : list)
        if (functie->ID == id)
            return functie.get();
    return nullptr;
}

TBodem *FindBodem(const TBodemList &list, const QString &id)
{
    for (const auto &bodem : list)
        if (bodem->ID == id)
            return bodem.get();
    return nullptr;
}

TSyntaxon *FindSyntaxon(const TSyntaxonList &list, const QString &code)
{
    for (const auto &syntaxon : list)
        if (syntaxon->Code == code)
            return syntaxon.get();
    throw EAssertionFailed::at(code + QStringLiteral(" komt niet voor in de lijst"), "Frames/FunctionsFrame", 155);
}

// ---------------------------------------------------------------- small texts

QString CapitaliseFirst(const QString &naam)
{
    if (naam.isEmpty())
        return naam;
    const QChar first = naam.at(0);
    if (first >= QLatin1Char('a') && first <= QLatin1Char('z'))
        return first.toUpper() + naam.mid(1);
    return naam;
}
