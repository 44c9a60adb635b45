/*
 * Holds the fixed list of 181 result column names of the moisture classification, tells which
 * expected names a record lacks, and puts a column name into Dutch words. The list is built once,
 * on first use, and handed out by reference. The check for missing columns does not consult that
 * list itself: its caller passes the names it expects. The descriptions depend on the exact
 * spelling in the list, down to prefixes, underscores and double spaces, so a name changed in the
 * list must be changed in the lookup tables of the description as well, or the cell may end up
 * showing the bare column name.
 */
#include "VochtIndeling.h"

#include <QSet>

namespace {

// Keeps the order of the names, so a block of columns can be written once and reused under several
// prefixes. With prefix "gvg_" and the names a1 and b1 the result is gvg_a1, gvg_b1; an empty list
// gives an empty list.
QStringList withPrefix(const QString &prefix, const QStringList &names)
{
    QStringList result;
    for (const QString &name : names)
        result << prefix + name;
    return result;
}

// Appends the names block by block, so the order of the statements is the order of the columns.
// The numbers at the line ends count from 1, which puts column 1 at index 0 of the list. A name
// added, dropped or moved shifts the columns after it; those numbers are the check on such an
// edit.
QStringList buildColumns()
{
    const QStringList breakpoints = {QStringLiteral("a1"), QStringLiteral("b1"), QStringLiteral("opt"),
                                     QStringLiteral("b2"), QStringLiteral("a2")};
    // One quantity gives five names: curve("glg") yields glg_a1, glg_b1, glg_opt, glg_b2, glg_a2.
    // The underscore added here is what the description later splits on.
    auto curve = [&](const QString &quantity) { return withPrefix(quantity + QLatin1Char('_'), breakpoints); };
    // These ten names serve two blocks, columns 26-35 and 41-50, told apart by their prefix alone.
    const QStringList classes = {QStringLiteral("diep water"),   QStringLiteral("ondiep permanent"),
                                 QStringLiteral("ondiep droogvallend"), QStringLiteral("inunderend"),
                                 QStringLiteral("zeer nat"),     QStringLiteral("nat"),
                                 QStringLiteral("zeer vochtig"), QStringLiteral("vochtig"),
                                 QStringLiteral("matig droog"),  QStringLiteral("droog")};
    // Shared by three blocks: a change here alters columns 109-116, 144-151 and 173-180 together.
    // The first two of those blocks put their own wet and dry classes around these eight.
    const QStringList middle = {QStringLiteral("2a Nat_a"),        QStringLiteral("2b Nat_b"),
                                QStringLiteral("3a MatigNat_a"),   QStringLiteral("3b MatigNat_b"),
                                QStringLiteral("4a Vochtig_a"),    QStringLiteral("4b Vochtig_b"),
                                QStringLiteral("5a MatigDroog_a"), QStringLiteral("5b MatigDroog_b")};
    const QString nov = QStringLiteral("Vochtklasse_(NOV-rapport).");
    const QString ind = QStringLiteral("Vochtklasse_(Indicatorserie).");
    const QString sbb = QStringLiteral("MeetwaardenSBB.");
    const QString cml = QStringLiteral("MeetwaardenGwCML.");

    QStringList c;
    c << QStringLiteral("CodeDVN");                                                          // 1
    c << QStringLiteral("SelectieKorvelind3") << QStringLiteral("Nieuw")                     // 2-5
      << QStringLiteral("Selectie Vereisten N2000") << QStringLiteral("SelectieKorvelind2");
    c << QStringLiteral("VochtklasseEcoverDVN.status");                                      // 6
    c << QStringLiteral("Wetenschappelijke naam");                                           // 7
    c << QStringLiteral("Indelingsniveau");                                                  // 8
    c << QStringLiteral("AssociatieIndeling");                                               // 9
    c << QStringLiteral("VochtklasseEcoverDVN.Bespreekgeval");                               // 10
    // Three quantities times five breakpoints make 15 names in the order gvg, glg, drstress:
    // column 11 is gvg_a1, 16 is glg_a1 and 21 is drstress_a1.
    c << withPrefix(QStringLiteral("VochtgrenzenKorvelind2."),                               // 11-25
                    curve(QStringLiteral("gvg")) + curve(QStringLiteral("glg")) + curve(QStringLiteral("drstress")));
    c << withPrefix(QStringLiteral("VochtklasseKorvelind3."), classes);                      // 26-35
    c << QStringLiteral("VochtklasseKorvelind3.kragge") << QStringLiteral("VochtklasseKorvelind3.drijftil"); // 36-37
    c << QStringLiteral("VochtklasseKorvelind3.status");                                     // 38
    c << QStringLiteral("VochtklasseKorvelind3.Bespreekgeval") << QStringLiteral("AfwijkingNatura2000"); // 39-40
    c << withPrefix(QStringLiteral("VochtklasseEcoverDVN."), classes);                       // 41-50
    c << QStringLiteral("VochtklasseEcoverDVN.kragge") << QStringLiteral("VochtklasseEcoverDVN.drijftil"); // 51-52
    c << QStringLiteral("0 zelden droogvallend") << QStringLiteral("1 nauwelijks wegzakkend")  // 53-61
      << QStringLiteral("2a zeer ondiep a") << QStringLiteral("2b zeer ondiep b") << QStringLiteral("3a ondiep a")
      << QStringLiteral("3b ondiep b") << QStringLiteral("4a matig diep a") << QStringLiteral("4b matig diep b")
      << QStringLiteral("5 diep");
    c << QStringLiteral("Commentaar_gvg_glg") << QStringLiteral("vocht");                    // 62-63
    c << QStringLiteral("HygroP10") << QStringLiteral("HygroP90") << QStringLiteral("XeroP10")  // 64-67
      << QStringLiteral("XeroP90");
    c << QStringLiteral("VochtIndicatiewaardenDVN.gvg_p10") << QStringLiteral("VochtIndicatiewaardenDVN.gvg_p90") // 68-71
      << QStringLiteral("Stress_p10") << QStringLiteral("Stress_p90");
    c << QStringLiteral("hygrofyten_p10") << QStringLiteral("xerofyten_p10")                 // 72-75
      << QStringLiteral("hygrofyten_p90") << QStringLiteral("xerofyten_p90");
    c << QStringLiteral("hygro_xerofytenOud.gvg_p10") << QStringLiteral("hygro_xerofytenOud.gvg_p90") // 76-79
      << QStringLiteral("droogtestress_p10") << QStringLiteral("droogtestress_p90");
    // Written out instead of taken from the shared class list, because the set differs: it has no
    // "inunderend" and no "matig droog", and "matig vochtig" stands without a table prefix.
    c << QStringLiteral("VochtklasseKorvelind2.diep water") << QStringLiteral("VochtklasseKorvelind2.ondiep permanent") // 80-88
      << QStringLiteral("VochtklasseKorvelind2.ondiep droogvallend") << QStringLiteral("VochtklasseKorvelind2.zeer nat")
      << QStringLiteral("VochtklasseKorvelind2.nat") << QStringLiteral("VochtklasseKorvelind2.zeer vochtig")
      << QStringLiteral("VochtklasseKorvelind2.vochtig") << QStringLiteral("matig vochtig")
      << QStringLiteral("VochtklasseKorvelind2.droog");
    c << QStringLiteral("GHG") << QStringLiteral("MeetwaardenNOV pleistoceen.glg") << QStringLiteral("N_GxG"); // 89-91
    c << QStringLiteral("MeetwaardenKennatOud.gvg") << QStringLiteral("gvg_p5") << QStringLiteral("gvg_p95") // 92-105
      << QStringLiteral("MeetwaardenKennatOud.gvg_n") << QStringLiteral("MeetwaardenKennatNieuw.gvg")
      << QStringLiteral("gvg_MinSd") << QStringLiteral("gvg_PlusSd") << QStringLiteral("MeetwaardenKennatNieuw.gvg_n")
      << QStringLiteral("MeetwaardenKennatNieuw.glg") << QStringLiteral("glg_Min") << QStringLiteral("glg_Max")
      << QStringLiteral("glg_n") << QStringLiteral("glg_MinSd") << QStringLiteral("glg_PlusSd");
    // The + binds tighter than <<, so nov goes before 1Aa but not before 1Ab, 1B, 6a and 6b. Those
    // four stay bare names, the form in which the description looks up the three it lists one by
    // one: 1Ab, 1B and 6a.
    c << nov + QStringLiteral("1Aa Submers_>+50a") << QStringLiteral("1Ab Submers_<+50b")     // 106-118
      << QStringLiteral("1B ZeerNat") << withPrefix(nov, middle) << QStringLiteral("6a Droog_a")
      << QStringLiteral("6b Droog_b");
    c << QStringLiteral("Expr1118") << sbb + QStringLiteral("GVGCount") << sbb + QStringLiteral("GVGMinSd") // 119-125
      << sbb + QStringLiteral("GVGPlusSD") << sbb + QStringLiteral("GVGMin") << sbb + QStringLiteral("GVGMax")
      << sbb + QStringLiteral("GVGgem");
    c << sbb + QStringLiteral("GLGgem");                                                     // 126
    c << sbb + QStringLiteral("GLGCount");                                                   // 127
    c << sbb + QStringLiteral("GLGMin") << sbb + QStringLiteral("GLGMax") << QStringLiteral("Expr1129"); // 128-130
    c << cml + QStringLiteral("GVGCount");                                                   // 131
    // With the count before it and the GLG values after it, this block runs in the same order as
    // the SBB columns 120-129.
    c << withPrefix(cml, {QStringLiteral("GVGMinSd"), QStringLiteral("GVGPlusSD"), QStringLiteral("GVGMin"), // 132-137
                          QStringLiteral("GVGMax"), QStringLiteral("GVGgem"), QStringLiteral("GLGgem")});
    c << cml + QStringLiteral("GLGCount");                                                   // 138
    c << cml + QStringLiteral("GLGMin") << cml + QStringLiteral("GLGMax");                   // 139-140
    // Small details keep these bare names apart from other blocks: "+50a" against "+50b" in 1Ab,
    // and "1B ZeerNat_a" against "1B ZeerNat". "6  Droog" has two spaces where column 181 has one;
    // tidying the space would make two columns share a name.
    c << ind + QStringLiteral("1Aa Submers_>+50a") << QStringLiteral("1Ab Submers_<+50a")     // 141-152
      << QStringLiteral("1B ZeerNat_a") << withPrefix(ind, middle) << QStringLiteral("6  Droog");
    // The order here is gvg, drstress, glg, unlike the Korvelind2 block: column 158 is drstress_a1
    // and 163 is glg_a1. Swapping the two calls would put the names out of step with the query.
    c << withPrefix(QStringLiteral("VochtgrenzenKorvelind3."),                               // 153-167
                    curve(QStringLiteral("gvg")) + curve(QStringLiteral("drstress")) + curve(QStringLiteral("glg")));
    c << QStringLiteral("CodeSBB") << QStringLiteral("Aq-d") << QStringLiteral("Aq-o")       // 168-172
      << QStringLiteral("Am") << QStringLiteral("1Bb ZeerNat");
    c << withPrefix(QStringLiteral("Vochtklasse_(CatalogusSBB)."), middle);                  // 173-180
    c << QStringLiteral("6 Droog");                                                          // 181
    return c;
}

} // namespace

const QStringList &vochtIndelingColumns()
{
    // A local static is initialised at the first call, and by the language's rules just once even
    // when several threads arrive together. Callers may therefore keep the reference instead of
    // copying 181 strings.
    static const QStringList columns = buildColumns();
    return columns;
}

// Returns the missing names in the order and spelling of expected, so they can be shown as they
// are. An empty record gives back the whole list, and a record with extra fields still passes,
// since those are not looked at.
QStringList missingColumns(const QSqlRecord &record, const QStringList &expected)
{
    // Lower-casing on both sides makes the comparison blind to case. The set keeps it to one pass
    // over the record instead of one pass per expected name.
    QSet<QString> present;
    for (int i = 0; i < record.count(); ++i)
        present.insert(record.fieldName(i).toLower());
    QStringList missing;
    for (const QString &name : expected)
        if (!present.contains(name.toLower()))
            missing << name;
    return missing;
}

namespace {

// The class of a moisture column: "2a Nat_a" -> "klasse 2a (nat)".
QString Klasse(const QString &rest)
{
    // The code is the part before the first space: "3b MatigNat_b" gives "3b".
    const QString code = rest.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    // Skipping empty parts makes a double space count as one separator, so the word is found
    // either way.
    QString naam = rest.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty);
    // Cuts the suffix off the word: "MatigNat_b" becomes "MatigNat" and "Submers_>+50a" becomes
    // "Submers".
    naam = naam.section(QLatin1Char('_'), 0, 0);
    static const std::pair<const char *, const char *> woorden[] = {
        {"Submers", "onder water"}, {"ZeerNat", "zeer nat"}, {"MatigNat", "matig nat"}, {"Nat", "nat"},
        {"Vochtig", "vochtig"},     {"MatigDroog", "matig droog"}, {"Droog", "droog"}};
    // The whole word is compared, not its start or end, so "MatigNat" cannot be taken for "Nat"
    // and the order of the table does not matter.
    for (const auto &[van, naar] : woorden)
        if (naam == QLatin1String(van))
            return QStringLiteral("klasse %1 (%2)").arg(code, QLatin1String(naar));
    // A word outside the table is left out and the code alone is shown, so a new class still gets
    // a usable text.
    return QStringLiteral("klasse %1").arg(code);
}

} // namespace

// Tries the bare names first, by exact match, and then the table prefixes. Both comparisons are
// case-sensitive, unlike missingColumns(), so the name must be spelled as in
// vochtIndelingColumns().
QString vochtIndelingOmschrijving(const QString &column)
{
    // Columns named after their table: the table says the source.
    static const std::pair<const char *, const char *> tabellen[] = {
        {"VochtklasseEcoverDVN.", "Ecologische vereisten Natura 2000"},
        {"Vochtklasse_(NOV-rapport).", "NOV-pleistoceen"},
        {"Vochtklasse_(Indicatorserie).", "Indicatoren"},
        {"Vochtklasse_(CatalogusSBB).", "Catalogus SBB"},
        {"VochtgrenzenKorvelind3.", "Doelrealisatiefuncties Korvelind"},
        {"VochtIndicatiewaardenDVN.", "Presentieaandeel hygrofyten"},
        {"MeetwaardenKennatNieuw.", "Metingen Kennat"},
        {"MeetwaardenSBB.", "Metingen SBB"},
        {"MeetwaardenGwCML.", "Metingen CML"},
        {"MeetwaardenNOV pleistoceen.", "Metingen NOV-Pleistoceen"}};
    // Columns without their table's name, one by one.
    static const std::pair<const char *, const char *> losse[] = {
        {"1Ab Submers_<+50b", "NOV-pleistoceen: klasse 1Ab (ondiep water)"},
        {"1B ZeerNat", "NOV-pleistoceen: klasse 1B (zeer nat)"},
        {"6a Droog_a", "NOV-pleistoceen: klasse 6 (droog)"},
        {"1Ab Submers_<+50a", "Indicatoren: klasse 1Ab (ondiep water)"},
        {"1B ZeerNat_a", "Indicatoren: klasse 1B (zeer nat)"},
        {"6  Droog", "Indicatoren: klasse 6 (droog)"},
        {"Aq-d", "Catalogus SBB: diep water (Aq-d)"},
        {"Aq-o", "Catalogus SBB: ondiep water (Aq-o)"},
        {"Am", "Catalogus SBB: water (Am)"},
        {"1Bb ZeerNat", "Catalogus SBB: klasse 1B (zeer nat)"},
        {"6 Droog", "Catalogus SBB: klasse 6 (droog)"},
        {"HygroP90", "Presentieaandeel hygrofyten: p90"},
        {"HygroP10", "Presentieaandeel hygrofyten: p10"},
        {"XeroP10", "Presentieaandeel xerofyten: p10"},
        {"XeroP90", "Presentieaandeel xerofyten: p90"},
        {"Stress_p10", "Presentieaandeel xerofyten, dagen droogtestress: p10"},
        {"Stress_p90", "Presentieaandeel xerofyten, dagen droogtestress: p90"},
        {"gvg_MinSd", "Metingen Kennat: GVG gemiddelde min sd"},
        {"gvg_PlusSd", "Metingen Kennat: GVG gemiddelde plus sd"},
        {"glg_MinSd", "Metingen Kennat: GLG gemiddelde min sd"},
        {"glg_PlusSd", "Metingen Kennat: GLG gemiddelde plus sd"},
        {"glg_n", "Metingen Kennat: GLG aantal"},
        {"GHG", "Metingen NOV-Pleistoceen: HG gemiddelde (min/max)"},
        {"N_GxG", "Metingen NOV-Pleistoceen: aantal"},
        {"Commentaar_gvg_glg", "Commentaren"},
        {"vocht", "Literatuur"}};
    for (const auto &[naam, omschrijving] : losse)
        if (column == QLatin1String(naam))
            return QString::fromUtf8(omschrijving);
    // Each prefix ends in its dot, so a table name that merely begins alike does not match:
    // "VochtgrenzenKorvelind2.gvg_a1" is not caught by the Korvelind3 entry and keeps its own
    // name.
    for (const auto &[tabel, bron] : tabellen) {
        const QLatin1String prefix(tabel);
        if (!column.startsWith(prefix))
            continue;
        const QString rest = column.mid(prefix.size());
        const QString source = QString::fromUtf8(bron);
        // The underscore matters: it selects the NOV, Indicatorserie and CatalogusSBB tables,
        // whose columns hold a class code, and passes over "VochtklasseEcoverDVN.", whose columns
        // are already plain words.
        if (prefix.startsWith(QLatin1String("Vochtklasse_")))
            return source + QStringLiteral(": ") + Klasse(rest);
        if (prefix == QLatin1String("VochtgrenzenKorvelind3.")) {
            // "gvg_opt" becomes "GVG opt". "drstress_a1" first becomes "DRSTRESS", which is then
            // replaced, giving "dagen droogtestress a1".
            QString grootheid = rest.section(QLatin1Char('_'), 0, 0).toUpper();
            if (grootheid == QLatin1String("DRSTRESS"))
                grootheid = QStringLiteral("dagen droogtestress");
            return source + QStringLiteral(": ") + grootheid + QLatin1Char(' ') + rest.section(QLatin1Char('_'), 1);
        }
        // Drops the quantity from the name because the fixed text already mentions it: "gvg_p10"
        // leaves "p10".
        if (prefix == QLatin1String("VochtIndicatiewaardenDVN."))
            return source + QStringLiteral(", GVG (cm -mv): ") + rest.section(QLatin1Char('_'), 1);
        if (prefix.startsWith(QLatin1String("Meetwaarden"))) {
            // The replacements put a space before the word they insert, splitting the run-together
            // names: "GVGCount" becomes "GVG aantal" and "gvg_n" becomes "gvg aantal". They are
            // case-sensitive, and the lower-case quantity is put in capitals at the end.
            QString r = rest;
            r.replace(QLatin1String("Count"), QLatin1String(" aantal"))
                .replace(QLatin1String("gem"), QLatin1String(" gemiddelde"))
                .replace(QLatin1String("Min"), QLatin1String(" min"))
                .replace(QLatin1String("Max"), QLatin1String(" max"))
                .replace(QLatin1String("_n"), QLatin1String(" aantal"));
            return source + QStringLiteral(": ") + r.simplified().replace(QLatin1String("gvg"), QLatin1String("GVG"))
                       .replace(QLatin1String("glg"), QLatin1String("GLG"));
        }
        // Reached by the Natura 2000 columns, whose remainder is readable as it stands: "zeer nat"
        // follows the source unchanged.
        return source + QStringLiteral(": ") + rest;
    }
    // Neither table knows the column, as with "CodeDVN" or the VochtklasseKorvelind3 columns; the
    // hint then shows the name itself.
    return column;
}
