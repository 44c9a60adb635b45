#pragma once
// The page "Kaart" of the function views: the map of target realisation of
// the type or plant community the view shows, over the groundwater rasters
// the user chose (remembered in the settings). The map is computed in the
// background by the map code of the core (datamodules/KaartRaster.h), with a
// progress bar and a button to cancel; the page shows one of the five maps
// with its legend, pans and zooms with the mouse, shows the values of the
// cell under the mouse, and saves the files of the map with "Opslaan…".
// Besides the GVG and GLG rasters the user may choose a surface-elevation
// raster, for levels given against a datum; the depths are then the surface
// less the level.
//
// The view tells the page what to map through a function that it calls when
// it needs it, and calls OnderwerpGewijzigd when the view's subject may have
// changed; the page recomputes when it is shown and the subject, the rasters,
// the soil or the station differ from those of the map it shows.

#include "common/Realisatie.h"
#include "datamodules/DoeltypenData.h"
#include "datamodules/KaartRaster.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QToolButton;
class TmodDbAcces;

// What the page maps: a key that differs whenever the map would (code,
// weights, rule), and a function that reads the requirements for a weather
// station (called on the user-interface thread).
struct KaartOnderwerp
{
    QString sleutel;
    std::function<KaartVereisten(const QString &weerstation)> vereisten;
};

// A plant community of the requirements database.
KaartOnderwerp GemeenschapKaartOnderwerp(TmodDbAcces &db, const QString &code);
// A target type with the members and weights the view shows.
KaartOnderwerp TypeKaartOnderwerp(TmodDbAcces &db, TTypenSoort soort, const QString &code, const QString &tekst,
                                  const std::vector<TypeLid> &leden, Omgrenzing regel);

// The map itself: one pixel per cell of the reduced copy, scaled to fit;
// the wheel zooms around the mouse, dragging pans.
class KaartBeeldWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KaartBeeldWidget(QWidget *parent = nullptr);
    void setBeeld(const QImage &beeld);
    // Back to the whole map in the window.
    void Passend();
    // The cell of the reduced copy under a point of the widget; (-1, -1) outside.
    QPoint CelOp(const QPointF &punt) const;
    double Schaal() const { return FSchaal; }

signals:
    void celOnderMuis(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QImage FBeeld;
    double FSchaal = 1;
    QPointF FOffset;
    bool FPassend = true;
    bool FSlepen = false;
    QPointF FSleepVan;
};

// The legend of the map shown: the colour ramp or the categories.
class KaartLegenda : public QWidget
{
    Q_OBJECT
public:
    explicit KaartLegenda(QWidget *parent = nullptr);
    void setSoort(KaartSoort soort);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KaartSoort FSoort = KaartSoort::Gecombineerd;
};

class KaartPage : public QWidget
{
    Q_OBJECT
public:
    explicit KaartPage(std::function<KaartOnderwerp()> onderwerp, QWidget *parent = nullptr);
    ~KaartPage() override;

    // The view's subject may have changed.
    void OnderwerpGewijzigd();

    // For tests and callers.
    bool Bezig() const { return FThread != nullptr; }
    bool HeeftKaart() const { return FKlaar != nullptr; }
    const KaartBeeld *Beeld() const;
    QString Status() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Taak;

    void BouwBalk();
    void LeesInstellingen();
    void LeesVelden();
    void BewaarInstellingen() const;
    void Herbereken(bool ookAlsGelijk = false);
    void Klaar(const std::shared_ptr<Taak> &taak);
    void StopTaak();
    void KiesRaster(bool gvg);
    void KiesMaaiveld();
    void WisMaaiveld();
    void ToonMaaiveld();
    void BodemGekozen();
    void Afbreken();
    void Opslaan();
    void ToonKaart();
    void ToonWaarden(int x, int y);
    void ZetStatus(const QString &tekst);
    KaartInvoer Invoer() const;
    QString Sleutel(const KaartOnderwerp &o) const;

    std::function<KaartOnderwerp()> FOnderwerp;
    QString FGvg, FGlg, FBodemkaart, FBodemcodes;
    QString FMaaiveld; // optional: levels against a datum, turned into depths
    QString FLaatsteBodem;
    QString FBodemveld;           // the stored field of a vector soil map
    bool FVeldenGelezen = false;  // the vector soil map's fields are in cmxKaartBodemveld

    QPushButton *btnKaartGvg = nullptr;
    QPushButton *btnKaartGlg = nullptr;
    QPushButton *btnKaartMaaiveld = nullptr;
    QToolButton *btnKaartMaaiveldWissen = nullptr;
    QComboBox *cmxKaartBodem = nullptr;
    QComboBox *cmxKaartBodemveld = nullptr;
    QComboBox *cmxKaartWeerstation = nullptr;
    QComboBox *cmxKaartTeken = nullptr;
    QComboBox *cmxKaartEenheid = nullptr;
    QComboBox *cmxKaartSoort = nullptr;
    QProgressBar *pbKaart = nullptr;
    QPushButton *btnKaartAfbreken = nullptr;
    QPushButton *btnKaartOpslaan = nullptr;
    QLabel *lblKaartStatus = nullptr;
    QLabel *lblKaartWaarden = nullptr;
    QWidget *panelKaart = nullptr; // the map with its legend
    KaartBeeldWidget *Kaartbeeld = nullptr;
    KaartLegenda *panelKaartLegenda = nullptr;

    QThread *FThread = nullptr;
    std::shared_ptr<Taak> FTaak;  // the run in the background
    std::shared_ptr<Taak> FKlaar; // the map shown
    QString FGevraagd;            // the key of the run asked for last
    bool FVerouderd = true;       // the subject changed while the page was hidden
    bool FVullen = false;         // filling the boxes: no recomputation
};
