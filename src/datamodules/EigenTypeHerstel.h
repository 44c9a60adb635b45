#pragma once
// What "Ongedaan maken" needs after an own target type is deleted: the
// type's rows in the own-data store as they were (its members in their
// stored order with every column, and the settings stored under its name),
// taken before the delete and put back exactly.
//
//   const EigenTypeMomentopname voor = LeesEigenType(db.ConOwn(), naam);
//   db.DeleteMijnDoeltype(naam);
//   ...
//   HerstelEigenType(db.ConOwn(), voor);   // EDatabaseError; all or nothing

#include "datamodules/EigenTypeNaam.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

// The texts are held as their stored bytes, so that they come back byte for
// byte (a name that is not valid UTF-8 included).
struct EigenTypeMomentopname
{
    EigenTypeNaam naam;
    std::vector<QVariantList> leden;          // ndt, CodeDVN, [Associatie Naam], Weegwaarde, by rowid
    std::optional<QVariantList> instellingen; // the whole row of table instellingen, if any
};

// Reads the type's rows; raises EDatabaseError when the store cannot be read.
EigenTypeMomentopname LeesEigenType(const QSqlDatabase &own, const EigenTypeNaam &naam);

// Puts the rows back in one transaction: the type's members as they were
// (rows of that name written since are replaced) and its settings row.
void HerstelEigenType(const QSqlDatabase &own, const EigenTypeMomentopname &momentopname);
