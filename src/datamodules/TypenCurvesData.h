#pragma once
// Reads the requirement fields that the curves of a target type are built
// from: the GVG, GLG and drought-stress fields of the members' plant
// communities, by code. The statements run on a query object passed in (the
// data module's QMain) and close it before returning; codes are bound values.

#include "common/TypenCurves.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class TQuery;

// The statement of the fields of n codes (one placeholder per code).
QString LidVereistenSql(int n);

// The requirement fields of the given codes, keyed by code in lower case (the
// database compares codes without regard to case). A code without a row in
// qBasisgegevens is missing. A field that holds text that is no number does
// not stop the reading: its requirement carries the message instead.
QHash<QString, LidVereisten> ReadLidVereisten(TQuery &q, const QStringList &codes);
// The same for every community at once (for the exports of a whole list).
QHash<QString, LidVereisten> ReadAlleLidVereisten(TQuery &q);

// Gives every member the requirements of its code; none when its code has no
// row.
void KoppelVereisten(std::vector<TypeLid> &leden, const QHash<QString, LidVereisten> &vereisten);
