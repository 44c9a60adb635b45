#pragma once
// A small requirements database for the tests of the plant-community view,
// the curve code and korvelind-cli, built from SQL text. It follows the schema
// the program reads (qBasisgegevens, the reproduction functions, the soil
// units with their GLG limits) and carries the shipped password's hash, so the
// data module opens it as it opens the installed one. Built with the build's
// database tool (buildDatabase of the test support).

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>


#include <ostream>

// Readable values in the tests' failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QPointF &p, std::ostream *os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}

namespace plantsfixture {

// The columns of qBasisgegevens that the views read.
inline QString BasisgegevensSchema()
{
    return QStringLiteral(R"(
CREATE TABLE qBasisgegevens (
  CodeDVN TEXT COLLATE NOCASE, [wetenschappelijke naam] TEXT, [nederlandse naam] TEXT,
  [1   Basisch] TEXT, [2a Neutraal_a] TEXT, [2b Neutraal_b] TEXT, [3a ZwakZuur_a] TEXT, [3b ZwakZuur_b] TEXT,
  [4a MatigZuur_a] TEXT, [4b MatigZuur_b] TEXT, [5a Zuur_a] TEXT, [5b Zuur_b] TEXT,
  [zeer voedselarm] TEXT, [matig voedselarm] TEXT, [licht voedselrijk] TEXT, [Matig voedselrijk a] TEXT,
  [Matig voedselrijk b] TEXT, [zeer voedselrijk] TEXT, [uiterst voedselrijk] TEXT,
  [diep water] TEXT, [ondiep permanent] TEXT, [ondiep droogvallend] TEXT, [inunderend] TEXT, [zeer nat] TEXT,
  [nat] TEXT, [zeer vochtig] TEXT, [vochtig] TEXT, [matig droog] TEXT, [droog] TEXT,
  [zeer zoet] TEXT, [zoet] TEXT, [zwak brak] TEXT, [licht brak] TEXT, [matig brak] TEXT, [zout] TEXT,
  [dagelijks langdurig] TEXT, [dagelijks kort] TEXT, [regelmatig] TEXT, [incidenteel] TEXT, [nooit] TEXT,
  [herkomst water] TEXT, [toelichting] TEXT,
  gvg_a1, gvg_b1, gvg_opt, gvg_b2, gvg_a2,
  glg_a1, glg_b1, glg_opt, glg_b2, glg_a2,
  drstress_a1, drstress_b1, drstress_opt, drstress_b2, drstress_a2,
  kragge INTEGER DEFAULT 0, drijftil INTEGER DEFAULT 0, wisselvallig INTEGER DEFAULT 0,
  zoutwater INTEGER DEFAULT 0, zoetwater INTEGER DEFAULT 0,
  bepalingglgbuf INTEGER DEFAULT 0, bepalingglgmin INTEGER DEFAULT 0);
CREATE TABLE syntaxaDVN (CodeDVN TEXT COLLATE NOCASE PRIMARY KEY, [wetenschappelijke naam] TEXT,
  [nederlandse naam] TEXT, bepalingglgbuf INTEGER, bepalingglgmin INTEGER);
CREATE TABLE reprofuncties_droogtestress (reprofuncties INTEGER,
  [Eelde b] TEXT, [Eelde m] TEXT, [Eelde c] TEXT,
  [Eindhoven b] TEXT, [Eindhoven m] TEXT, [Eindhoven c] TEXT,
  [Vlissingen b] TEXT, [Vlissingen m] TEXT, [Vlissingen c] TEXT);
CREATE TABLE Bodemtypen (CodeBodemeenheidKorvelind TEXT, NaamBodemeenheidKorvelind TEXT,
  reprofuncties INTEGER, FuncBodGLG INTEGER);
CREATE TABLE GLGgrenzenBodem (NrFuncBodGLG INTEGER, GLGbuf_b2 INTEGER, GLGbuf_a2 INTEGER,
  GLGmin_b2 INTEGER, GLGmin_a2 INTEGER);
)");
}

// The sample rows. Curves (x values):
//  16AA01  gvg a1 20, opt 40, a2 80 (no b1, b2); glg open lower side, b2 40, a2 60;
//          drought stress open lower side, b2 10, a2 30; both GLG flags; kragge and drijftil,
//          zoutwater; an explanation of its water origin.
//  16AA02  no gvg; glg a1 10, b1 20, b2 30 (no a2); drought stress 5, 10, 20, 30.
//  16AB01X8  a code longer than seven characters.
inline QString SampleContent()
{
    return QStringLiteral(R"(
INSERT INTO qBasisgegevens (CodeDVN, [wetenschappelijke naam], [nederlandse naam],
  [1   Basisch], [2a Neutraal_a], [2b Neutraal_b], [3a ZwakZuur_a], [3b ZwakZuur_b], [4a MatigZuur_a],
  [zeer voedselarm], [matig voedselarm], [Matig voedselrijk a], [Matig voedselrijk b],
  [zeer nat], [nat], [dagelijks kort], [nooit], [zoet],
  [herkomst water], [toelichting],
  gvg_a1, gvg_b1, gvg_opt, gvg_b2, gvg_a2, glg_a1, glg_b1, glg_opt, glg_b2, glg_a2,
  drstress_a1, drstress_b1, drstress_opt, drstress_b2, drstress_a2,
  kragge, drijftil, zoutwater, zoetwater, bepalingglgbuf, bepalingglgmin) VALUES
 ('16AA01', 'Testietum primum', 'Eerste testgemeenschap', '2', '2a', '2b', '1', '0', '1a',
  '2', '1', '2a', '2b', '2', '1', '2', '1', '2',
  'regenwater', 'Gevoed door regen en lokaal grondwater',
  20, NULL, 40, NULL, 80, NULL, NULL, 30, 40, 60,
  NULL, NULL, 5, 10, 30,
  1, 1, 1, 0, 1, 1),
 ('16AA02', 'Testietum secundum', 'Tweede testgemeenschap', '1', NULL, '', '2', '2', NULL,
  NULL, '2', NULL, NULL, NULL, '2', NULL, '2', NULL,
  'grondwater', NULL,
  NULL, NULL, NULL, NULL, NULL, 10, 20, 25, 30, NULL,
  5, 10, 15, 20, 30,
  0, 0, 0, 1, 0, 0),
 ('16AB01X8', 'Testietum longum', 'Lange code', '2', NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, '',
  -20, 0, 10, 20, 40, NULL, NULL, NULL, NULL, NULL,
  0, 2, 5, 8, 12,
  0, 0, 0, 0, 0, 0);
INSERT INTO syntaxaDVN SELECT CodeDVN, [wetenschappelijke naam], [nederlandse naam], bepalingglgbuf, bepalingglgmin
  FROM qBasisgegevens;
INSERT INTO reprofuncties_droogtestress VALUES
 (1, '0.05', '100', '40', '0.04', '90', '50', '0.06', NULL, '30'),
 (2, '0.05', '80', '3', '0.05', '80', '4', '0.05', '80', '3'),
 (3, '0.1', NULL, '10', '0.1', NULL, '10', '0.1', NULL, '10');
INSERT INTO Bodemtypen VALUES
 ('Z1', 'zandgrond', 1, 1),
 ('V1', 'veengrond', 2, 2),
 ('K1', '1 klei op veen', 1, 2),
 ('E1', 'éénmalig bemest', 3, 1),
 ('X9', 'zonder functie', 99, 1);
INSERT INTO GLGgrenzenBodem VALUES (1, 40, 80, 0, 0), (2, 0, 70, 50, 90);
)");
}

// A program folder in dir with the fixture requirements database (schema,
// the sample rows and extraSql) and the shipped own-data template.
inline QString MakeProgramFolder(const QString &dir, const QString &extraSql = {},
                                 bool withSample = true)
{
    QDir().mkpath(dir);
    const QString folder = QDir(dir).absolutePath() + QLatin1Char('/');
    const QString error =
        buildProgramFolder(folder, BasisgegevensSchema() + (withSample ? SampleContent() : QString()) + extraSql);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    QFile::setPermissions(folder + QStringLiteral("MijnDoeltypen.sqlite"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    return folder;
}

// The captions of the overview's class columns for each factor tab (and the
// target types' water origin), as the
// user reads them (a caption of two words on two lines); equal neighbours
// share one merged header cell.
inline const QList<QStringList> &OverzichtKoppen()
{
    static const QList<QStringList> koppen = {
        {"basisch", "neutraal", "neutraal", "zwak\nzuur", "zwak\nzuur", "matig\nzuur", "matig\nzuur", "zuur", "zuur"},
        {"zeer\nvoedselarm", "matig\nvoedselarm", "licht\nvoedselrijk", "matig\nvoedselrijk", "matig\nvoedselrijk",
         "zeer\nvoedselrijk", "uiterst\nvoedselrijk"},
        {"diep\nwater", "ondiep\npermanent", "ondiep\ndroogvallend", "inunderend", "zeer nat", "nat", "zeer\nvochtig",
         "vochtig", "matig\ndroog", "droog"},
        {"zeer zoet", "zoet", "zwak\nbrak", "licht\nbrak", "matig\nbrak", "zout"},
        {"dagelijks\nlangdurig", "dagelijks\nkort", "regelmatig", "incidenteel", "nooit"},
        {"herkomst water", "toelichting"},
    };
    return koppen;
}

} // namespace plantsfixture
