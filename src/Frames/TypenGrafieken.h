#pragma once
// The quantitative page of the target-type views: the member curves of GVG,
// GLG (aeration) and drought stress in the members' colours at the left, the
// type's combined curves in dark red at the right, and the strip
// "Bodemafhankelijke GLG-grenzen" below them with the drought-stress curves
// converted to the GLG for the chosen soil unit and weather station and the
// soil's GLG limits as dashed lines. The page shows what BerekenTypenCurven
// computed; it computes nothing itself.
//
// What the charts show: a breakpoint without value (-9999) is not drawn, so a
// side that no weighted member carries (all weights 0, or every member curve
// empty on that side) shows no line, and a curve without any value shows
// nothing. A chart whose step could not be computed shows no curve and says
// why in its title; it never keeps the curves of the type shown before.

#include "common/KorvelindFunctions.h"
#include "common/TypenCurves.h"

#include <QSize>
#include <QWidget>

class Chart;
class QComboBox;
class QGroupBox;
class QLabel;

// What the strip takes besides its charts: its margins, the box's title and
// the line of the soil and station boxes.
constexpr int StrookRand = 61;

// The sizes the page's layout gives its panels for a page of the given size:
// the strip a third of the page's height, its charts StrookRand less; the left column
// and the strip's left chart half the width; the top and middle chart of each
// column a third of the height above the strip (less what stands above the
// charts), the bottom chart the rest.
struct TypenGrafiekenIndeling
{
    int panelDroogtestress = 0; // height of the strip
    int RzPanel99 = 0;          // height of the strip's charts
    int panelLeft = 0;          // width of the left column
    int panelBottomLeft = 0;    // width of the strip's left chart
    int panelTop = 0;           // height of the top and the middle chart of each column
};
// boven: the height above the charts (the columns' headings).
TypenGrafiekenIndeling BerekenIndeling(const QSize &pagina, int boven = 0);
// The lowest page on which every chart gets the height grafiek.
int MinimumHoogte(int grafiek, int boven);

class TypenGrafieken : public QWidget
{
    Q_OBJECT
public:
    explicit TypenGrafieken(QWidget *parent = nullptr);

    // Puts the view's soil and station boxes into the strip, each behind its
    // label.
    void PlaatsKeuzes(QComboBox *bodem, QComboBox *weerstation);

    // Shows one type: every chart is emptied first, then each chart whose
    // step was computed gets its curves.
    void Toon(const TypenCurven &curven);
    // Redraws only the two charts of the strip (a new soil unit or station).
    void ToonBodem(const TypenCurven &curven);
    // Removes every curve.
    void Wis();
    // Says over the charts why they are empty; an empty text hides it.
    void ZegLeeg(const QString &tekst);

    // Lays the page out for its present size.
    void FrameResize();

    Chart *ChartGVG = nullptr;
    Chart *ChartGLG = nullptr;
    Chart *ChartDroogtestress = nullptr;
    Chart *ChartGVG_s = nullptr;
    Chart *ChartGLG_s = nullptr;
    Chart *ChartDroogtestress_s = nullptr;
    Chart *ChartGLGDroogtestress = nullptr;
    Chart *ChartGLGDroogtestress_s = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Chart *MaakGrafiek(QWidget *panel, const char *naam, const QString &titel, double min, double max,
                       double tickInterval);
    QList<Chart *> Grafieken() const;
    void ToonLedenBodem(const TypenCurven &curven);
    void ToonGecombineerdBodem(const TypenCurven &curven);
    void ZegWaarom(Chart *chart, const TypenCurven &curven, TypenStap stap);
    void PlaatsLeeg();
    void ZetHints();
    QString LidHint(int lid) const;

    TypenCurven FGetoond; // what the charts show

    QLabel *lblLeeg = nullptr;
    QWidget *panelUpper = nullptr;
    QWidget *panelLeft = nullptr;
    QWidget *panelLeftTop = nullptr;
    QWidget *panelLeftMiddle = nullptr;
    QWidget *RzPanel8 = nullptr;
    QWidget *panelRight = nullptr;
    QWidget *panelRightTop = nullptr;
    QWidget *panelRightMiddle = nullptr;
    QWidget *RzPanel11 = nullptr;
    QWidget *panelDroogtestress = nullptr;
    QGroupBox *RzGroupBox1 = nullptr;
    QWidget *panelKeuzes = nullptr;
    QLabel *RzLabel8 = nullptr;
    QLabel *RzLabel7 = nullptr;
    QWidget *RzPanel99 = nullptr;
    QWidget *panelBottomLeft = nullptr;
    QWidget *panelBottomRight = nullptr;
    bool FInResize = false;
};
