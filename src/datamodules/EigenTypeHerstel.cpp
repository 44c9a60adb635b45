/*
 * Copies an own type's member rows and settings row out of the SQLite store with their texts as
 * raw bytes, and later writes that copy back in one transaction. Each row read becomes a list in
 * column order, which the restore binds straight to its insert, so a select and its insert must
 * name their columns in the same order.
 */
#include "EigenTypeHerstel.h"

#include "common/Errors.h"
#include "datamodules/OwnStoreTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

std::vector<QVariantList> Rows(const QSqlDatabase &own, const QString &sql, const QByteArray &naam)
{
    QSqlQuery q(own);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw EDatabaseError(QStringLiteral("De eigen doeltypen kunnen niet worden gelezen: %1").arg(q.lastError().text()));
    // Bound as a blob, which SQLite never finds equal to a text, so sql must cast the placeholder
    // to TEXT.
    q.addBindValue(naam);
    if (!q.exec())
        throw EDatabaseError(QStringLiteral("De eigen doeltypen kunnen niet worden gelezen: %1").arg(q.lastError().text()));
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

EigenTypeMomentopname LeesEigenType(const QSqlDatabase &own, const EigenTypeNaam &naam)
{
    EigenTypeMomentopname m;
    m.naam = naam;
    // The casts to BLOB keep Qt from decoding the texts, which would lose bytes that are not valid
    // UTF-8.
    m.leden = Rows(own,
                   QStringLiteral("SELECT CAST(ndt AS BLOB), CAST(CodeDVN AS BLOB), CAST([Associatie Naam] AS BLOB), "
                                  "Weegwaarde FROM natuurdoeltypen WHERE ndt = CAST(? AS TEXT) ORDER BY rowid"),
                   naam.opgeslagen);
    std::vector<QVariantList> instellingen = Rows(
        own,
        QStringLiteral("SELECT CAST(code AS BLOB), textuurklasse, locatie, omgrenzing, kwelafhankelijkheid, "
                       "overstromingsafhankelijkheid FROM instellingen WHERE code = CAST(? AS TEXT)"),
        naam.opgeslagen);
    // Without a settings row the field stays empty, and a restore then leaves none under the name.
    if (!instellingen.empty())
        m.instellingen = instellingen.front();
    return m;
}

void HerstelEigenType(const QSqlDatabase &own, const EigenTypeMomentopname &m)
{
    TOwnTransaction t(own, QStringLiteral("Het doeltype '%1' kan niet worden teruggezet.").arg(m.naam.tekst));
    // Clearing the name first makes this a replacement: with two rows saved and three written
    // since, two remain, not five.
    t.Exec(QStringLiteral("DELETE FROM natuurdoeltypen WHERE ndt = CAST(? AS TEXT)"), {m.naam.opgeslagen});
    for (const QVariantList &row : m.leden)
        t.Exec(QStringLiteral("INSERT INTO natuurdoeltypen (ndt, CodeDVN, [Associatie Naam], Weegwaarde) "
                              "VALUES (CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), ?)"),
               row);
    t.Exec(QStringLiteral("DELETE FROM instellingen WHERE code = CAST(? AS TEXT)"), {m.naam.opgeslagen});
    if (m.instellingen)
        t.Exec(QStringLiteral("INSERT INTO instellingen (code, textuurklasse, locatie, omgrenzing, "
                              "kwelafhankelijkheid, overstromingsafhankelijkheid) "
                              "VALUES (CAST(? AS TEXT), ?, ?, ?, ?, ?)"),
               *m.instellingen);
    t.Commit();
}
