#pragma once
// The members grid of the target-type views as a model: row 0 the headings
// "legenda", "code", "plantengemeenschap", "weegwaarde", then one row per
// member (legend colour as the decimal text of a TColor, code, name, weight);
// a type without members shows one empty row. The legend column paints a
// plain swatch of the member's colour; the weight of a member is the one
// cell that can be edited. Code, legend and weight are centred while a factor
// other than "Herkomst water" is shown.

#include "common/TypenFunctions.h"

#include <QAbstractTableModel>
#include <QList>

class LedenGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int KolomLegenda = 0;
    static constexpr int KolomCode = 1;
    static constexpr int KolomNaam = 2;
    static constexpr int KolomWeegwaarde = 3;

    explicit LedenGridModel(QObject *parent = nullptr);

    // The members, in one reset.
    void setLeden(QList<LidCellen> leden);
    // The members as the grid shows them (the user's weights included).
    const QList<LidCellen> &leden() const { return FLeden; }
    // Whether code, legend and weight are centred.
    void setCentred(bool centred);
    bool centred() const { return FCentred; }
    QStringList headings() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QList<LidCellen> FLeden;
    // Left until the first members are read (the look of a view whose list is empty).
    bool FCentred = false;
};
