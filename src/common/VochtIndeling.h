#pragma once
// The result columns of the saved query qVochtIndelingKorvelindNieuw, the
// moisture classification of a plant community, in the order the query
// returns them. The background view binds its cells to these names.

#include <QSqlRecord>
#include <QStringList>

// All 181 column names, in order.
const QStringList &vochtIndelingColumns();

// The names of `expected` that `record` does not hold (compared without
// regard to case, whole names: a dot is part of the name).
QStringList missingColumns(const QSqlRecord &record, const QStringList &expected);

// What a column of the classification means, in words, for the hint of its
// cell: the source or block it belongs to and the class or value it holds
// ("Ecologische vereisten Natura 2000: zeer nat", "Indicatoren: klasse 2a",
// "Metingen SBB: GVG min"). A column the table does not know keeps its name.
QString vochtIndelingOmschrijving(const QString &column);
