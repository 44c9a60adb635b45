#pragma once
// Reference view: the background of a plant community's moisture
// requirements. The moisture classes of several sources, the breakpoints of
// its requirement curves, the presence of wet- and dry-indicating plants, the
// groundwater measurements, comments and literature, all read-only from one
// row of qVochtIndelingKorvelindNieuw; below them the measured groundwater
// regimes at sites of the community with its GVG and GLG requirements.

#include "Frames/ViewContext.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class Chart;
class FilterComboBox;
class QColor;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class TmodDbAcces;
class TQuery;

class TframeAchtergromdInformatie : public QWidget
{
    Q_OBJECT
public:
    // Fills the list, selects the first community, shows its row and draws
    // its regimes. Database errors are passed on (the view is then not shown).
    TframeAchtergromdInformatie(QWidget *parent, const TViewContext &context);
    ~TframeAchtergromdInformatie() override;

    // The kinds of read-only cells bound to a field of the moisture row.
    enum class CellKind { Class, Number, Text, Check, Memo };

    // The widget bound to a field (nullptr when none is), and all bound fields
    // in the order they were laid out.
    QWidget *FieldWidget(const QString &field) const;
    QStringList BoundFields() const;
    QList<QLineEdit *> ClassCells() const;

    // Shows the community with this code (as a choice in the list would).
    bool SelectCode(const QString &code);

private:
    void FillList();
    void OpenVochtindeling();
    void DrawRegimeCurves();
    void ClearCells();
    void cmxPlantengemeenschappenChange();
    void chkVariabelClick();
    void RzDBEdit3Change();
    void RzDBEditChange(QLineEdit *cell);
    QString ChartRegimesGetAxisLabel(double value) const;

    // The three bands of the view, and the wiring of its handlers.
    void BuildTopBand();
    void BuildCellBand();
    void BuildChartBand();
    void ConnectHandlers();
    // Layout of RzPanel5, one function per block of cells.
    void BuildCells();
    void BuildNatura2000Cells();
    void BuildMoistureSourceCells();
    void BuildTargetFunctionCells();
    void BuildPresenceCells();
    void BuildRightColumn();
    // A centred column header and a class limit centred on a boundary, in RzPanel5.
    QLabel *AddHeader(const QString &text, int x, int y, int w, int h = 14);
    void AddLimit(const QString &text, int boundary, int y, const QColor &color);
    void BuildLegend(QWidget *panel);
    QLabel *AddLabel(QWidget *parent, const QString &text, int x, int y, int w, int h, const QColor &color,
                     bool bold = false, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    QLineEdit *AddCell(const QString &field, CellKind kind, int x, int y, int w);
    void Bind(const QString &field, CellKind kind, QWidget *widget);

    struct Binding
    {
        QString field;
        CellKind kind;
        QWidget *widget;
    };

    TmodDbAcces *FDB;
    TNaamGeving FNaamGeving;
    std::unique_ptr<TQuery> ADOQuery;
    QList<Binding> FBindings;
    QHash<QString, int> FBindingIndex; // lower-case field name -> index in FBindings

    QWidget *RzPanel1;
    QLabel *RzLabel1;
    FilterComboBox *cmxPlantengemeenschappen;
    QLabel *RzLabel2;
    QLabel *lblStatus;
    QLineEdit *RzDBEdit3;
    QScrollArea *ScrollBox;
    QWidget *RzPanel5;
    QWidget *RzPanel3;
    QLabel *lblRegimecurves;
    Chart *ChartRegimes;
    QWidget *RzPanel4;
    QCheckBox *chkVariabel;
};
