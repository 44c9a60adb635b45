// The page "Kaart" of the target-type and plant-community views, driven as a
// user does: the tab clicked, the map computed in the background over the
// valley's rasters (tests/fixtures/rasters), the values under the mouse, the
// five maps, zooming and panning, saving, and cancelling a long run.

#include "ContextMenuSupport.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"

#include "Frames/KaartPage.h"
#include "Frames/PlantengemeenschappenFrame.h"
#include "Frames/TypenBasisFrame.h"
#include "common/ProgramSettings.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>

namespace {

template <class T>
T *Child(QWidget *parent, const char *name)
{
    T *child = parent->findChild<T *>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

QString Fixture(const QString &naam)
{
    return sourcePath(QStringLiteral("tests/fixtures/rasters/") + naam);
}

// A picture of a widget for a person to look at, outside the build tree.
void Kiekje(QWidget *w, const char *naam)
{
    if (qEnvironmentVariableIsSet("KORVELIND_KAART_KIEKJES"))
        w->window()->grab().save(QDir::tempPath() + QStringLiteral("/kaartpage-%1.png").arg(QLatin1String(naam)));
}

} // namespace

class KaartPagina : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        ZetRasters(Fixture("dijle_gvg_0_cm.asc"), Fixture("dijle_glg_0_cm.asc"));
        FMain = ShowMainWindow(binDir());
    }
    void TearDown() override
    {
        FMain.reset();
        KorvelindTest::TearDown();
    }
    // The rasters as the page remembers them from an earlier session.
    static void ZetRasters(const QString &gvg, const QString &glg)
    {
        QSettings s = ProgramSettings();
        s.setValue(QStringLiteral("Kaart/GVG"), gvg);
        s.setValue(QStringLiteral("Kaart/GLG"), glg);
        s.setValue(QStringLiteral("Kaart/Teken"), QStringLiteral("boven-positief"));
        s.setValue(QStringLiteral("Kaart/Bodem"), QStringLiteral("Hn21"));
        s.setValue(QStringLiteral("Kaart/Weerstation"), QStringLiteral("Eelde"));
    }
    // Clicks the tab "Kaart" of a view's page control.
    static KaartPage *OpenKaart(QWidget *frame)
    {
        auto *pages = Child<QTabWidget>(frame, "PageControl");
        QTabBar *bar = pages->tabBar();
        int tab = -1;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == QLatin1String("Kaart"))
                tab = i;
        EXPECT_GE(tab, 0);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        auto *page = Child<KaartPage>(frame, "TabSheetKaart");
        EXPECT_TRUE(page->isVisible());
        return page;
    }
    // The point of the map widget over a cell of the reduced copy.
    static QPoint Punt(KaartBeeldWidget *w, int x, int y)
    {
        for (int py = 0; py < w->height(); ++py)
            for (int px = 0; px < w->width(); ++px)
                if (w->CelOp(QPointF(px, py)) == QPoint(x, y))
                    return {px + int(w->Schaal() / 2), py + int(w->Schaal() / 2)};
        ADD_FAILURE() << "cell " << x << ", " << y << " is not on the map";
        return {};
    }
    static void Wiel(QWidget *w, QPoint at, int delta)
    {
        QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    }

    std::unique_ptr<TformMain> FMain;
};

// Target type 3.32 on Hn21, Eelde: the map of the manual's worked example.
TEST_F(KaartPagina, DeKaartVanEenType)
{
    FMain->actNatuurdoeltypen2001->trigger();
    auto *frame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    ClickComboEntry(items, items->findData(QStringLiteral("3.32")));
    KaartPage *page = OpenKaart(frame);
    TRY_TRUE(page->HeeftKaart() && !page->Bezig());
    EXPECT_TRUE(page->Status().startsWith(QStringLiteral("3.32 - Nat schraalland: 125 × 200 cellen.")))
        << page->Status().toStdString();
    EXPECT_EQ(Child<QComboBox>(page, "cmxKaartBodem")->currentData().toString(), QStringLiteral("Hn21"));
    EXPECT_EQ(Child<QPushButton>(page, "btnKaartGvg")->text(), QStringLiteral("GVG: dijle_gvg_0_cm.asc"));
    auto *soort = Child<QComboBox>(page, "cmxKaartSoort");
    EXPECT_EQ(soort->currentText(), QStringLiteral("Doelrealisatie"));
    Kiekje(page, "type");

    // The map and its legend as drawn: the combined map at the worked cell is
    // 30.8 % (between red and yellow), the top of the legend's ramp green.
    auto *beeld = Child<KaartBeeldWidget>(page, "Kaartbeeld");
    const QPoint cel = Punt(beeld, 87, 41);
    const QImage map = beeld->grab().toImage();
    EXPECT_EQ(map.pixelColor(cel), toQColor(RealisatieKleur(30.76923))) << map.pixelColor(cel).name().toStdString();
    auto *legenda = Child<KaartLegenda>(page, "panelKaartLegenda");
    EXPECT_TRUE(legenda->isVisible());
    const QImage legend = legenda->grab().toImage();
    // Row 1 of the 150 rows of the ramp, just below 100 %.
    EXPECT_EQ(legend.pixelColor(16, 9), toQColor(RealisatieKleur(100.0 * 148 / 149)));

    // Under the mouse: the cell's levels, soil and realisations.
    QTest::mouseMove(beeld, cel);
    auto *waarden = Child<QLabel>(page, "lblKaartWaarden");
    TRY_TRUE(waarden->text().contains(QStringLiteral("Cel 88, 42")));
    EXPECT_EQ(waarden->text(), QStringLiteral("Cel 88, 42 (x 169750, y 169670): GVG 21 cm, GLG 27 cm, bodem Hn21 — "
                                              "realisatie GVG 71.8 %, GLG 30.8 %, droogtestress 100.0 %, samen 30.8 % "
                                              "(beperkend: GLG (aeratie))"));

    // The limiting factor: its own colours and its categories in the legend.
    ClickComboEntry(soort, 4);
    EXPECT_EQ(beeld->grab().toImage().pixelColor(cel), toQColor(BeperkendKleur(Beperkend::GLG)));
    EXPECT_EQ(legenda->grab().toImage().pixelColor(16, 15), toQColor(BeperkendKleur(Beperkend::GVG)));
    Kiekje(page, "beperkend");

    // The map's context menu hands over a picture of the map with its legend.
    QStringList entries;
    QGuiApplication::clipboard()->clear();
    ChooseFromContextMenu(beeld, cel, QStringLiteral("Afbeelding kopiëren"), &entries);
    EXPECT_EQ(entries, (QStringList{"Afbeelding kopiëren", "Opslaan als afbeelding…"}));
    TRY_TRUE(!QGuiApplication::clipboard()->image().isNull());
    const QImage picture = QGuiApplication::clipboard()->image();
    EXPECT_GT(picture.width(), beeld->width()) << "the legend is beside the map";
    auto hasColour = [&picture](const QColor &c) {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y) == c)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasColour(toQColor(BeperkendKleur(Beperkend::GLG))));
    EXPECT_TRUE(hasColour(toQColor(BeperkendKleur(Beperkend::GVG))));

    // The wheel zooms around the mouse: the cell stays under it; dragging pans.
    const double schaal = beeld->Schaal();
    Wiel(beeld, cel, 240);
    EXPECT_GT(beeld->Schaal(), schaal * 1.5);
    EXPECT_EQ(beeld->CelOp(cel), QPoint(87, 41));
    QTest::mousePress(beeld, Qt::LeftButton, {}, cel);
    QTest::mouseMove(beeld, cel + QPoint(40, 0));
    QTest::mouseRelease(beeld, Qt::LeftButton, {}, cel + QPoint(40, 0));
    EXPECT_EQ(beeld->CelOp(cel + QPoint(40, 0)), QPoint(87, 41));
    QTest::mouseDClick(beeld, Qt::LeftButton, {}, cel);
    EXPECT_DOUBLE_EQ(beeld->Schaal(), schaal);

    // "Opslaan…" writes the files of the command line into the chosen folder.
    const QString doel = tempPath(QStringLiteral("opgeslagen"));
    FileDialog::setNextSaveFileName(doel);
    QTest::mouseClick(Child<QPushButton>(page, "btnKaartOpslaan"), Qt::LeftButton);
    for (const char *f : {"realisatie.tif", "beperkend.tif", "realisatie_gvg.qml", "realisatie.png", "samenvatting.csv"})
        EXPECT_TRUE(QFileInfo::exists(doel + QLatin1Char('/') + QLatin1String(f))) << f;
    EXPECT_TRUE(page->Status().contains(QStringLiteral("opgeslagen"))) << page->Status().toStdString();

    // Another type, and another station, recompute.
    ClickComboEntry(items, items->findData(QStringLiteral("3.40")));
    TRY_TRUE(page->HeeftKaart() && !page->Bezig() && page->Status().startsWith(QStringLiteral("3.40")));
    ClickComboEntry(Child<QComboBox>(page, "cmxKaartWeerstation"), 2);
    TRY_TRUE(page->Beeld() && page->Beeld()->vereisten.weerstation == QLatin1String("Vlissingen") && !page->Bezig());

    // In a larger window the map takes the room.
    const int breedte = beeld->width();
    FMain->resize(1900, 1060);
    TRY_TRUE(beeld->width() > breedte);
    Kiekje(page, "groot");
}

// Levels against the datum with a surface-elevation raster: chosen and
// cleared on the page, remembered, turned into depths as the command line's
// --maaiveld does (the valley's levels put under a surface rising 1 cm per
// column from 1000 cm give the depths of the first test back), and shown
// under the mouse. "Opslaan…" never into a folder that holds an input.
TEST_F(KaartPagina, MaaiveldEnOpslaanNaastDeInvoer)
{
    const QString gvg = tempPath(QStringLiteral("nap/gvg.tif")), glg = tempPath(QStringLiteral("nap/glg.tif"));
    const QString maaiveld = tempPath(QStringLiteral("maaiveld.tif"));
    QDir().mkpath(tempPath(QStringLiteral("nap")));
    QString uit;
    ASSERT_EQ(runPython(QStringLiteral("import sys\nimport numpy as np\nfrom osgeo import gdal\n"
                                       "gdal.UseExceptions()\n"
                                       "def schrijf(pad, bron, a):\n"
                                       "    d = gdal.GetDriverByName('GTiff').Create(pad, bron.RasterXSize, "
                                       "bron.RasterYSize, 1, gdal.GDT_Float32)\n"
                                       "    d.SetGeoTransform(bron.GetGeoTransform())\n"
                                       "    d.SetProjection(bron.GetProjection())\n"
                                       "    d.GetRasterBand(1).SetNoDataValue(-9999)\n"
                                       "    d.GetRasterBand(1).WriteArray(a)\n"
                                       "bron = gdal.Open(sys.argv[1])\n"
                                       "mv = 1000.0 + np.arange(bron.RasterXSize)[None, :].repeat(bron.RasterYSize, 0)\n"
                                       "schrijf(sys.argv[5], bron, mv)\n"
                                       "for van, naar in ((sys.argv[1], sys.argv[3]), (sys.argv[2], sys.argv[4])):\n"
                                       "    ds = gdal.Open(van)\n"
                                       "    b = ds.GetRasterBand(1)\n"
                                       "    a = b.ReadAsArray().astype('float64')\n"
                                       "    schrijf(naar, bron, np.where(a == b.GetNoDataValue(), -9999, mv + a))\n"),
                        {Fixture("dijle_gvg_0_cm.asc"), Fixture("dijle_glg_0_cm.asc"), gvg, glg, maaiveld}, uit),
              0)
        << uit.toStdString();
    FMain.reset();
    ZetRasters(gvg, glg);
    FMain = ShowMainWindow(binDir());
    FMain->actNatuurdoeltypen2001->trigger();
    auto *frame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    auto *items = Child<QComboBox>(frame, "cmxItems");
    ClickComboEntry(items, items->findData(QStringLiteral("3.32")));
    KaartPage *page = OpenKaart(frame);
    TRY_TRUE(page->HeeftKaart() && !page->Bezig());
    auto *knop = Child<QPushButton>(page, "btnKaartMaaiveld");
    auto *wissen = Child<QToolButton>(page, "btnKaartMaaiveldWissen");
    auto *teken = Child<QComboBox>(page, "cmxKaartTeken");
    EXPECT_EQ(knop->text(), QStringLiteral("Maaiveld: geen"));
    EXPECT_FALSE(wissen->isVisible());
    EXPECT_TRUE(teken->isEnabled());

    // Chosen: the map is computed again, the depths are the surface less the level.
    FileDialog::setNextOpenFileName(maaiveld);
    QTest::mouseClick(knop, Qt::LeftButton);
    EXPECT_EQ(FileDialog::lastTitle(), QStringLiteral("Maaiveldraster kiezen"));
    TRY_TRUE(page->HeeftKaart() && !page->Bezig() && page->Beeld() && !page->Beeld()->maaiveld.empty());
    EXPECT_EQ(knop->text(), QStringLiteral("Maaiveld: maaiveld.tif"));
    EXPECT_TRUE(wissen->isVisible());
    EXPECT_FALSE(teken->isEnabled()) << "the sign has no meaning beside a surface";
    EXPECT_FALSE(page->Status().contains(QStringLiteral("Let op"))) << page->Status().toStdString();
    EXPECT_EQ(ProgramSettings().value(QStringLiteral("Kaart/Maaiveld")).toString(), maaiveld);
    auto *beeld = Child<KaartBeeldWidget>(page, "Kaartbeeld");
    // From the corner, so that the mouse moves on a real display as well.
    QTest::mouseMove(beeld, QPoint(1, 1));
    QTest::mouseMove(beeld, Punt(beeld, 87, 41));
    auto *waarden = Child<QLabel>(page, "lblKaartWaarden");
    TRY_TRUE(waarden->text().contains(QStringLiteral("Cel 88, 42")));
    EXPECT_EQ(waarden->text(), QStringLiteral("Cel 88, 42 (x 169750, y 169670): maaiveld 1087 cm, GVG 21 cm, GLG 27 cm, "
                                              "bodem Hn21 — realisatie GVG 71.8 %, GLG 30.8 %, droogtestress 100.0 %, "
                                              "samen 30.8 % (beperkend: GLG (aeratie))"));
    Kiekje(page, "maaiveld");
    // The choices of the rasters still fit the window at the size it first
    // opens at on a screen of 1920 × 1080.
    const QSize chrome(0, FMain->menuBar()->sizeHint().height() + FMain->statusBar()->sizeHint().height());
    const QSize standaard = TformMain::FirstStartSize(QSize(1920 - 8, 1080 - 32), chrome);
    FMain->resize(standaard);
    TRY_EQ(FMain->size(), standaard);
    EXPECT_LE(page->minimumSizeHint().width(), page->width());
    for (QWidget *w : {static_cast<QWidget *>(knop), static_cast<QWidget *>(wissen),
                       static_cast<QWidget *>(Child<QComboBox>(page, "cmxKaartEenheid"))})
        EXPECT_LE(w->mapTo(page, QPoint(w->width(), 0)).x(), page->width());
    Kiekje(page, "maaiveld-standaard");
    FMain->resize(1280, 860);

    // "Opslaan…" into a folder that holds one of the map's rasters, or the
    // requirements database the program reads: refused, naming both, nothing
    // written there and every input as it was.
    const auto hash = [](const QString &f) {
        QFile file(f);
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray();
    };
    const QString database = binDir() + QStringLiteral("VereistenKorvelind3.sqlite");
    const QByteArray voor[] = {hash(gvg), hash(glg), hash(maaiveld), hash(database)};
    const struct
    {
        QString doel;
        const char *melding;
        QString invoer;
    } weigeringen[] = {
        {tempPath(QStringLiteral("nap")), "bevat het GVG-raster", gvg},
        {tempPath(QString()), "bevat het GVG-raster", gvg},
        {maaiveld, "is het maaiveldraster", maaiveld},
        {binDir(), "bevat de vereistendatabase", database},
    };
    for (const auto &w : weigeringen) {
        SCOPED_TRACE(w.doel.toStdString());
        // What the page would make beside the folder: the folder and its work
        // folder (".NAME-XXXXXX"); the rest of a shared parent is not the
        // page's.
        const auto eigen = [&] {
            const QString naam = QFileInfo(w.doel).fileName();
            QStringList namen;
            for (const QString &e : QDir(QFileInfo(w.doel).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden))
                if (e == naam || e.startsWith(QLatin1Char('.') + naam + QLatin1Char('-')))
                    namen << e;
            return namen;
        };
        const QStringList voorheen = eigen();
        MessageBox::clearRecord();
        FileDialog::setNextSaveFileName(w.doel);
        QTest::mouseClick(Child<QPushButton>(page, "btnKaartOpslaan"), Qt::LeftButton);
        ASSERT_EQ(MessageBox::shownTexts().size(), 1);
        EXPECT_TRUE(MessageBox::lastText().contains(QString::fromUtf8(w.melding))) << MessageBox::lastText().toStdString();
        EXPECT_TRUE(MessageBox::lastText().contains(QDir::toNativeSeparators(w.invoer)));
        EXPECT_TRUE(MessageBox::lastText().contains(QStringLiteral("De uitvoermap ") + QDir::toNativeSeparators(w.doel)));
        EXPECT_EQ(eigen(), voorheen);
    }
    EXPECT_EQ(hash(gvg), voor[0]);
    EXPECT_EQ(hash(glg), voor[1]);
    EXPECT_EQ(hash(maaiveld), voor[2]);
    EXPECT_EQ(hash(database), voor[3]);

    // Remembered for the next session, and cleared as easily as chosen.
    FMain.reset();
    FMain = ShowMainWindow(binDir());
    FMain->actNatuurdoeltypen2001->trigger();
    frame = qobject_cast<TframeTypenBasis *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    page = OpenKaart(frame);
    knop = Child<QPushButton>(page, "btnKaartMaaiveld");
    wissen = Child<QToolButton>(page, "btnKaartMaaiveldWissen");
    EXPECT_EQ(knop->text(), QStringLiteral("Maaiveld: maaiveld.tif"));
    TRY_TRUE(page->HeeftKaart() && !page->Bezig());
    ASSERT_TRUE(wissen->isVisible());
    QTest::mouseClick(wissen, Qt::LeftButton);
    EXPECT_EQ(knop->text(), QStringLiteral("Maaiveld: geen"));
    EXPECT_FALSE(wissen->isVisible());
    EXPECT_TRUE(Child<QComboBox>(page, "cmxKaartTeken")->isEnabled());
    EXPECT_EQ(ProgramSettings().value(QStringLiteral("Kaart/Maaiveld")).toString(), QString());
    TRY_TRUE(page->HeeftKaart() && !page->Bezig() && page->Beeld()->maaiveld.empty());
}

// A plant community over rasters large enough to take a while: the progress
// bar runs, "Afbreken" stops it, and no map is shown.
TEST_F(KaartPagina, AfbrekenBijEenPlantengemeenschap)
{
    const QString gvg = tempPath(QStringLiteral("gvg.tif")), glg = tempPath(QStringLiteral("glg.tif"));
    QString uit;
    ASSERT_EQ(runPython(QStringLiteral("import sys\nimport numpy as np\nfrom osgeo import gdal\n"
                                       "for pad, v in ((sys.argv[1], 20), (sys.argv[2], 60)):\n"
                                       "    d = gdal.GetDriverByName('GTiff').Create(pad, 4000, 3000, 1, gdal.GDT_Float32)\n"
                                       "    d.SetGeoTransform((0, 10, 0, 30000, 0, -10))\n"
                                       "    d.GetRasterBand(1).Fill(v)\n"
                                       "    d = None\n"),
                        {gvg, glg}, uit),
              0)
        << uit.toStdString();
    FMain.reset();
    ZetRasters(gvg, glg);
    {
        QSettings s = ProgramSettings();
        s.setValue(QStringLiteral("Kaart/Teken"), QStringLiteral("onder-positief"));
    }
    FMain = ShowMainWindow(binDir());
    FMain->actFunctionsPlantengemeenschappen->trigger();
    auto *frame = qobject_cast<TframePlantengemeenschappen *>(FMain->ActiveFrame());
    ASSERT_NE(frame, nullptr);
    KaartPage *page = OpenKaart(frame);
    // The view fills its list of communities just after it is shown.
    TRY_TRUE(page->Bezig());
    auto *voortgang = Child<QProgressBar>(page, "pbKaart");
    EXPECT_TRUE(voortgang->isVisible());
    TRY_TRUE(voortgang->value() > 0);
    Kiekje(page, "bezig");
    QTest::mouseClick(Child<QPushButton>(page, "btnKaartAfbreken"), Qt::LeftButton);
    TRY_TRUE(!page->Bezig());
    EXPECT_EQ(page->Status(), QStringLiteral("De berekening van de kaart is afgebroken."));
    EXPECT_FALSE(page->HeeftKaart());
    EXPECT_FALSE(voortgang->isVisible());
    EXPECT_FALSE(Child<QPushButton>(page, "btnKaartOpslaan")->isEnabled());
}
