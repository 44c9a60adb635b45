#pragma once
// Reads what a map of target realisation is computed from: the curves of a
// plant community or target type and the soil units with the reproduction
// functions of a weather station, through the same readers as the views.
// Statements run on the query objects passed in (the data module's QMain and,
// for own target types, QOwn).

#include "common/Realisatie.h"
#include "common/TypenCurves.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TQuery;

// The subjects of a map, by their command-line word: "plantengemeenschap"
// and the target-type lists "ndt2001", "ndt1995", "habitattypen", "eigen".
const QStringList &KaartOnderwerpen();
bool IsGemeenschapOnderwerp(const QString &onderwerp);

// The requirements of the community or type with that code (a type's code as
// its list shows it, matched exactly first and then without regard to case)
// for the given weather station. regel is used for target types only. own is
// the own-data store's query, needed for "eigen". An unknown subject, code or
// station raises EDatabaseError or ERangeError with a Dutch message.
KaartVereisten LeesKaartVereisten(TQuery &main, TQuery *own, const QString &onderwerp, const QString &code,
                                  Omgrenzing regel, const QString &weerstation);

// The requirements of a target type with the given members and weights (as a
// view shows them, weights changed or not): the members' requirement fields
// and the soil units with the functions of the station are read with main.
KaartVereisten LeesKaartVereistenLeden(TQuery &main, std::vector<TypeLid> leden, Omgrenzing regel,
                                       const QString &weerstation);
