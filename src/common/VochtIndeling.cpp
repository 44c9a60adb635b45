#include "VochtIndeling.h"

#include <QSet>

namespace {

QStringList withPrefix(const QString &prefix, const QStringList &names)
{
    QStringList result;
    for (const QString &name : names)
        result << prefix + name;
    return result;
}

QStringList buildColumns()
{
    const QStringList breakpoints = {QStringLiteral("a1"), QStringLiteral("b1"), QStringLiteral("opt"),
                                     QStringLiteral("b2"), QStringLiteral("a2")};
    auto curve = [&](const QString &quantity) { return withPrefix(quantity + QLatin1Char('_'), breakpoints); };
    const QStringList classes = {QStringLiteral("diep water"),   QStringLiteral("ondiep permanent"),
                                 QStringLiteral("ondiep droogvallend"), QStringLiteral("inunderend"),
                                 QStringLiteral("zeer nat"),     QStringLiteral("nat"),
                                 QStringLiteral("zeer vochtig"), QStringLiteral("vochtig"),
                                 QStringLiteral("matig droog"),  QStringLiteral("droog")};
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
    c << withPrefix(cml, {QStringLiteral("GVGMinSd"), QStringLiteral("GVGPlusSD"), QStringLiteral("GVGMin"), // 132-137
                          QStringLiteral("GVGMax"), QStringLiteral("GVGgem"), QStringLiteral("GLGgem")});
    c << cml + QStringLiteral("GLGCount");                                                   // 138
    c << cml + QStringLiteral("GLGMin") << cml + QStringLiteral("GLGMax");                   // 139-140
    c << ind + QStringLiteral("1Aa Submers_>+50a") << QStringLiteral("1Ab Submers_<+50a")     // 141-152
      << QStringLiteral("1B ZeerNat_a") << withPrefix(ind, middle) << QStringLiteral("6  Droog");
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
    static const QStringList columns = buildColumns();
    return columns;
}

QStringList missingColumns(const QSqlRecord &record, const QStringList &expected)
{
    QSet<QString> present;
    for (int i = 0; i < record.count(); ++i)
        present.insert(record.fieldName(i).toLower());
    QStringList missing;
    for (const QString &name : expected)
        if (!present.contains(name.toLower()))
            missing << name;
    return missing;
}
