/*
 * Keeps the members in one list and answers a view from it, with the headings as row 0, so that
 * member i of the list sits in row i + 1. A new list replaces the old one within a model reset. An
 * edit goes through setData, which asks flags whether the cell may change and then writes into
 * that same list, so leden() returns the user's weights.
 */
#include "LedenGrid.h"

#include "common/KorvelindFunctions.h"

#include <QColor>

namespace {
const QStringList Koppen{QStringLiteral("legenda"), QStringLiteral("code"), QStringLiteral("plantengemeenschap"),
                         QStringLiteral("weegwaarde")};
}

LedenGridModel::LedenGridModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void LedenGridModel::setLeden(QList<LidCellen> leden)
{
    beginResetModel();
    FLeden = std::move(leden);
    endResetModel();
}

void LedenGridModel::setCentred(bool centred)
{
    if (centred == FCentred)
        return;
    FCentred = centred;
    // Names only the alignment role, since no text changes here.
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::TextAlignmentRole});
}

QStringList LedenGridModel::headings() const
{
    return Koppen;
}

// Three members give 4 rows, no members give 2. A valid parent gives 0 because the cells of a
// table have no children.
int LedenGridModel::rowCount(const QModelIndex &parent) const
{
    // The headings, the members, or one empty row.
    return parent.isValid() ? 0 : 1 + std::max<int>(1, FLeden.size());
}

int LedenGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant LedenGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int col = index.column();
    // In the empty row of a type without members, row 1 exceeds the size 0, so the text stays
    // empty and the list is not read.
    const QString text = row == 0 ? Koppen[col] : (row <= FLeden.size() ? FLeden[row - 1][std::size_t(col)] : QString());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text;
    case Qt::TextAlignmentRole:
        return int(FCentred && col != KolomNaam ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // The legend column shows a plain swatch: text and fill in the member's colour.
        if (row == 0 || col != KolomLegenda || text.isEmpty())
            return {};
        bool ok = false;
        // Text that is not an unsigned decimal number yields no colour, which leaves the cell to
        // the view's default look.
        const uint value = text.toUInt(&ok);
        return ok ? QVariant(toQColor(TColor(value))) : QVariant();
    }
    default:
        return {};
    }
}

QVariant LedenGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < Koppen.size())
        return Koppen[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags LedenGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the weight of a member is edited (the empty row of a type without
    // members has none).
    if (index.row() > 0 && index.row() <= FLeden.size() && index.column() == KolomWeegwaarde)
        f |= Qt::ItemIsEditable;
    return f;
}

bool LedenGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // This test also guards the index below: flags grants editing only for rows 1 to
    // FLeden.size(), so row - 1 lies within the list.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    QString &weight = FLeden[index.row() - 1][std::size_t(index.column())];
    const QString text = value.toString();
    // An unchanged weight counts as accepted but sends no dataChanged.
    if (text == weight)
        return true;
    weight = text;
    Q_EMIT dataChanged(index, index);
    return true;
}
