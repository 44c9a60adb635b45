#pragma once
// The vocabulary that the views, the data module and the exports share.

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Colours are held as 0x00BBGGRR values.
using TColor = std::uint32_t;

inline QColor toQColor(TColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline TColor fromQColor(const QColor &c)
{
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

constexpr TColor clOptimaal = 0x004080FF;    // red 255, green 128, blue 64
constexpr TColor clSuboptimaal = 0x0091B5FF; // red 255, green 181, blue 145
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clSilver = 0x00C0C0C0;
constexpr TColor clMaroon = 0x00000080;      // the colour of a reset breakpoint array

enum TNaamGeving : std::uint8_t { ngNederlands, ngWetenschappelijk };
enum TDoeltype : std::uint8_t { dtPlantengemeenschappen, dtVoorgedefinieerd, dtZelfSamengesteld };
enum TSubdoeltype : std::uint8_t { sdExclusief, sdInclusief };

// The column word of a name in the requirements database: "wetenschappelijke"
// or "nederlandse" (followed by " naam" in the column names).
QString NaamWoord(TNaamGeving naamGeving);

// Special x values of a breakpoint.
constexpr double GeenWaarde = -9999.0;  // no value
constexpr double OpenOnder = -999.0;    // open lower side
constexpr double OpenBoven = 999.0;     // open upper side

// The breakpoints of one requirement curve: rows a1, b1, b2, a2 as (x, y%),
// row 4 as (colour, weight). Indexed [row][column]; copied as a block.
using TDataRow = std::array<double, 2>;
using TDataArray = std::array<TDataRow, 5>;
static_assert(sizeof(TDataArray) == 80, "a breakpoint array is ten doubles");

// One breakpoint array per curve of a chart.
using TChartArray = std::vector<TDataArray>;

// A list that owns and destroys its items.
template <class T>
class TObjectList
{
public:
    T *Add(std::unique_ptr<T> item)
    {
        FItems.push_back(std::move(item));
        return FItems.back().get();
    }
    T *Add()
    {
        return Add(std::make_unique<T>());
    }
    int Count() const { return int(FItems.size()); }
    T *operator[](int i) const { return FItems.at(std::size_t(i)).get(); }
    T *Items(int i) const { return (*this)[i]; }
    void Delete(int i) { FItems.erase(FItems.begin() + i); }
    void Clear() { FItems.clear(); }
    bool isEmpty() const { return FItems.empty(); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

// One reproduction (drought-stress) function of a soil group and station.
class TReproFunctie
{
public:
    std::int32_t ID = 0;
    double b = 0.0;
    double m = 0.0;
    double c = 0.0;
};

// One soil unit with its soil-dependent GLG limits (cm below the surface).
// A limit counts only when both of its values are greater than 0.
class TBodem
{
public:
    QString ID;
    QString Naam;
    TReproFunctie *Reprofunctie = nullptr; // owned by the frame's list of functions
    std::int32_t GLGbuf_b2 = 0;
    std::int32_t GLGbuf_a2 = 0;
    std::int32_t GLGmin_b2 = 0;
    std::int32_t GLGmin_a2 = 0;

    bool HasGLGbuf() const { return GLGbuf_b2 > 0 && GLGbuf_a2 > 0; }
    bool HasGLGmin() const { return GLGmin_b2 > 0 && GLGmin_a2 > 0; }
};

// A plant community as the curve logic needs it. The code holds at most
// seven characters; a longer one is cut when stored.
class TSyntaxon
{
public:
    static constexpr int MaxCodeLength = 7;

    TSyntaxon() = default;
    explicit TSyntaxon(const QString &code, bool glgBuf = false, bool glgMin = false)
        : Code(code.left(MaxCodeLength)), BepalingGLGBuf(glgBuf), BepalingGLGMin(glgMin)
    {
    }
    void SetCode(const QString &code) { Code = code.left(MaxCodeLength); }

    QString Code;
    bool BepalingGLGBuf = false;
    bool BepalingGLGMin = false;
};

// One member of an own target type as stored in the own-data store.
class TNDTPlantengemeenschap
{
public:
    QString SyntaxonCode;
    QString SyntaxonNaam;
    std::uint8_t Weegwaarde = 0;
};

// One weighted member of the target type shown in a target-type view.
class TSyntaxonWeegwaarde
{
public:
    QString Syntaxon;
    std::int32_t Weegwaarde = 0;
    TColor Kleur = 0;
};

using TReproFunctieList = TObjectList<TReproFunctie>;
using TBodemList = TObjectList<TBodem>;
using TSyntaxonList = TObjectList<TSyntaxon>;
using TNDTPlantengemeenschapList = TObjectList<TNDTPlantengemeenschap>;
using TSyntaxonWeegwaardeList = TObjectList<TSyntaxonWeegwaarde>;

// The six qualitative factors, in the order of their tabs.
constexpr int AantalFactoren = 6;
constexpr int MaxKlassen = 10;
extern const std::array<QString, AantalFactoren> FactorNamen;

// Column names of the requirement classes in qBasisgegevens, per factor.
extern const std::array<std::array<QString, MaxKlassen>, AantalFactoren> ParameterKolommen;
// Header captions of the same class columns; '\n' where a caption takes two lines.
extern const std::array<std::array<QString, MaxKlassen>, AantalFactoren> ParameterKoppen;

// The number of non-empty entries of a factor's row of ParameterKolommen.
int AantalKlassen(int factor);
