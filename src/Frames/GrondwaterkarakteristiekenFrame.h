#pragma once
// Reference view: for one soil unit, the distribution of its mean highest
// (GHG), mean spring (GVG) and mean lowest (GLG) groundwater level as three
// small area charts, and its seepage characteristic as text.

#include "Frames/ViewContext.h"

#include <QWidget>

class Chart;
class ChartSeries;
class QComboBox;
class QLabel;
class QLineEdit;
class TmodDbAcces;

class TframeGrondwaterkarakteristieken : public QWidget
{
    Q_OBJECT
public:
    // Loads the soil units and shows the first one. Database errors are
    // passed on (the view is then not shown).
    TframeGrondwaterkarakteristieken(QWidget *parent, const TViewContext &context);
    ~TframeGrondwaterkarakteristieken() override;

    // The heights of the three chart panels follow the height of RzPanel5.
    void FrameResize();

    QComboBox *Bodemtypen() const { return cmxBodemtypen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadBodemtypen();
    void ShowKarakteristiek();
    void cmxBodemtypenChange();
    Chart *MakeChart(QWidget *parent, const QString &name, const QString &title, const QString &bottomTitle);

    TmodDbAcces *FDB;

    QWidget *RzPanel1;
    QLabel *RzLabel1;
    QComboBox *cmxBodemtypen;
    QWidget *RzPanel2;
    QLabel *RzLabel2;
    QLineEdit *edtKwelkarakteristiek;
    QWidget *RzPanel5;
    QWidget *panel1;
    QWidget *panel2;
    Chart *ChartGHG;
    Chart *ChartGVG;
    Chart *ChartGLG;
};
