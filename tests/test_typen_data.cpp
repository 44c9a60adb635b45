// Target types without widgets: the rating rule, the "Randvoorwaarden" row,
// the painting of the overview, the legend colours, and the reader of the type
// lists, members and class ratings (on the sample database and on small
// fixtures built from SQL text).

#include "PlantsFixture.h"
#include "TestSupport.h"

#include "common/Errors.h"
#include "common/Ratings.h"
#include "common/TypenFunctions.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/DoeltypenData.h"
#include "datamodules/SqliteLezer.h"
#include "datamodules/TypenCurvesData.h"

#include <QDir>
#include <QProcess>
#include <QSet>

#include <cmath>
#include <iomanip>
#include <optional>
#include <random>

namespace {

// ---------------------------------------------------------------- helpers

std::vector<GewogenBeoordeling> Kolom(std::initializer_list<std::pair<const char *, int>> cells)
{
    std::vector<GewogenBeoordeling> kolom;
    for (const auto &[tekst, weegwaarde] : cells)
        kolom.push_back({QString::fromUtf8(tekst), weegwaarde});
    return kolom;
}

std::unique_ptr<TSyntaxonWeegwaardeList> Weegwaarden(std::initializer_list<std::pair<const char *, int>> list)
{
    auto result = std::make_unique<TSyntaxonWeegwaardeList>();
    int n = 0;
    for (const auto &[code, weegwaarde] : list) {
        auto *w = result->Add();
        w->Syntaxon = QString::fromUtf8(code);
        w->Weegwaarde = weegwaarde;
        w->Kleur = LegendaKleur(n++);
    }
    return result;
}

// A member's ratings in the seven classes of "Voedselrijkdom" from a text of
// seven words, "." for an empty cell.
LidBeoordelingen Voedsel(const char *code, const char *marks)
{
    LidBeoordelingen record{QString::fromUtf8(code), QStringLiteral("naam van ") + QString::fromUtf8(code), {}};
    for (const QString &word : QString::fromUtf8(marks).split(QLatin1Char(' ')))
        record.klassen << (word == QLatin1String(".") ? QString() : word);
    return record;
}

QStringList Texts(const TypenOverzichtRij &rij)
{
    QStringList texts;
    for (const TypenOverzichtCel &cel : rij.klassen)
        texts << cel.tekst;
    return texts;
}

// The members of a type read at once for the list (got) as ReadTypeLeden reads them (want).
void ExpectSameLeden(const std::vector<TypeLid> &got, const std::vector<TypeLid> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].code, want[i].code) << i;
        EXPECT_EQ(got[i].naam, want[i].naam) << i;
        EXPECT_EQ(got[i].weegwaarde, want[i].weegwaarde) << i;
        EXPECT_EQ(got[i].kleur, want[i].kleur) << i;
        EXPECT_EQ(got[i].bepalingGLGBuf, want[i].bepalingGLGBuf) << i;
        EXPECT_EQ(got[i].bepalingGLGMin, want[i].bepalingGLGMin) << i;
    }
}

// The "Randvoorwaarden" rows computed alone (TypeRandvoorwaarden) are those
// of the overviews built from the same members and records, in every factor
// and under both rules. perFactor holds each factor's records by code in
// lower case, as ReadAlleTypenBeoordelingen keys them.
void ExpectSameRandvoorwaarden(const AlleBeoordelingen &alle,
                               const std::vector<QHash<QString, LidBeoordelingen>> &perFactor,
                               const std::vector<TypeLid> &leden, const std::string &wat)
{
    TSyntaxonWeegwaardeList weegwaarden;
    WeegwaardenVan(leden, weegwaarden);
    // Members distinct without regard to case also go the way of a list's
    // members, their communities looked up beforehand.
    QSet<QString> sleutels;
    std::vector<int> gemeenschappen;
    for (const TypeLid &lid : leden) {
        sleutels.insert(lid.code.toLower());
        gemeenschappen.push_back(alle.zoek(lid.code.toLower()));
    }
    const bool verschillend = sleutels.size() == qsizetype(leden.size());
    const std::pair<Omgrenzing, bool> wegen[] = {{Omgrenzing::Gemiddelden, false},
                                                 {Omgrenzing::Gemiddelden, true},
                                                 {Omgrenzing::Buitengrenzen, false},
                                                 {Omgrenzing::Buitengrenzen, true}};
    for (const auto &[regel, metGemeenschappen] : wegen) {
        if (metGemeenschappen && !verschillend)
            continue;
        const std::vector<RandvoorwaardenRij> rijen = metGemeenschappen
                                                          ? TypeRandvoorwaarden(alle, leden, gemeenschappen, regel)
                                                          : TypeRandvoorwaarden(alle, leden, regel);
        ASSERT_EQ(rijen.size(), perFactor.size()) << wat;
        for (std::size_t f = 0; f < perFactor.size(); ++f) {
            std::vector<LidBeoordelingen> records;
            for (const TypeLid &lid : leden)
                if (const auto it = perFactor[f].constFind(lid.code.toLower()); it != perFactor[f].constEnd())
                    records.push_back(*it);
            const TypenOverzicht overzicht = BuildTypenOverzicht(int(f), LedenCodes(leden), records, weegwaarden, regel);
            const TypenOverzichtRij *rv = overzicht.randvoorwaarden();
            const RandvoorwaardenRij &rij = rijen[f];
            SCOPED_TRACE(wat + ", factor " + std::to_string(f) +
                         (regel == Omgrenzing::Gemiddelden ? ", gemiddelden" : ", buitengrenzen") +
                         (metGemeenschappen ? ", as a list's members" : ""));
            ASSERT_EQ(rij.bestaat, rv != nullptr);
            EXPECT_EQ(rij.fout, overzicht.fout);
            if (!rv)
                continue;
            ASSERT_EQ(rij.klassen.size(), rv->klassen.size());
            for (std::size_t k = 0; k < rij.klassen.size(); ++k)
                EXPECT_EQ(rij.klassen[k], rv->klassen[k].tekst) << "class " << k;
        }
    }
}

TypeLid Lid(const char *code, int weegwaarde)
{
    TypeLid lid;
    lid.code = QString::fromUtf8(code);
    lid.weegwaarde = weegwaarde;
    return lid;
}

QStringList Codes(const std::vector<TypeItem> &items)
{
    QStringList codes;
    for (const TypeItem &item : items)
        codes << item.code;
    return codes;
}

} // namespace

// ---------------------------------------------------------------- the rating rule

TEST(TypenRatings, RatingTextsReadAsNumbers)
{
    const struct
    {
        const char *text;
        std::optional<double> number;
    } cases[] = {
        {"2", 2.0}, {"1", 1.0}, {"2a", 1.5}, {"2b", 1.5}, {"1a", 0.5}, {"0", 0.0},
        {"0.75", 0.75}, {" 1.5", 1.5}, {"-1", -1.0}, {"", std::nullopt}, // empty: no rating, not 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(RatingNumber(QString::fromUtf8(c.text)), c.number) << c.text;

    for (const char *bad : {"1b", "2A", "1,5", "nan", "inf", " ", "x"}) {
        try {
            RatingNumber(QString::fromUtf8(bad));
            ADD_FAILURE() << "no error for '" << bad << "'";
        } catch (const EConvertError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("'%1'").arg(QString::fromUtf8(bad)))) << e.what();
        }
    }
}

TEST(TypenRatings, PaintingByNumberWithTheLayerGradients)
{
    EXPECT_EQ(GeschiktheidVan(1.5), Geschiktheid::Optimaal);
    EXPECT_EQ(GeschiktheidVan(1.4999), Geschiktheid::Suboptimaal);
    EXPECT_EQ(GeschiktheidVan(0.5), Geschiktheid::Suboptimaal);
    EXPECT_EQ(GeschiktheidVan(0.4999), Geschiktheid::Geen);

    const struct
    {
        const char *text;
        TColor brush;
        TColor font;
        bool gradient;
        TColor from;
        TColor to;
    } cases[] = {
        {"2", clOptimaal, clZwart, false, clWhite, clWhite},
        {"1", clSuboptimaal, clZwart, false, clWhite, clWhite},
        {"2a", clOptimaal, clZwart, true, clOptimaal, clWhite},     // top soil
        {"1a", clSuboptimaal, clZwart, true, clOptimaal, clWhite},  // top soil, as "2a"
        {"2b", clOptimaal, clZwart, true, clWhite, clOptimaal},     // sub-soil
        {"1.50", clOptimaal, clZwart, false, clWhite, clWhite},     // a "Randvoorwaarden" value
        {"0.95", clSuboptimaal, clZwart, false, clWhite, clWhite},
        {"0.40", clWhite, clZwart, false, clWhite, clWhite},
        {"1b", clWhite, 0x000000, false, clWhite, clWhite},          // unreadable: white, black text
    };
    for (const auto &c : cases) {
        const std::optional<RatingLook> look = TypenRatingLook(QString::fromUtf8(c.text));
        ASSERT_TRUE(look.has_value()) << c.text;
        EXPECT_EQ(look->brush, c.brush) << c.text;
        EXPECT_EQ(look->font, c.font) << c.text;
        EXPECT_EQ(look->gradient, c.gradient) << c.text;
        if (c.gradient) {
            EXPECT_EQ(look->gradientFrom, c.from) << c.text;
            EXPECT_EQ(look->gradientTo, c.to) << c.text;
        }
    }
    EXPECT_FALSE(TypenRatingLook(QString()).has_value());
}

// ---------------------------------------------------------------- "Randvoorwaarden"

TEST(TypenRandvoorwaarden, BothRulesOverOneClassColumn)
{
    const struct
    {
        const char *what;
        std::vector<GewogenBeoordeling> kolom;
        const char *buitengrenzen;
        const char *gemiddelden;
    } cases[] = {
        // (1 × 5 + 1.5 × 3 + nothing × 2) / (5 + 3 + 2) = 0.95; the largest is 1.5.
        {"1, 2a, empty", Kolom({{"1", 5}, {"2a", 3}, {"", 2}}), "1.5", "0.95"},
        {"all empty", Kolom({{"", 5}, {"", 3}}), "", ""},
        {"2b counts 1.5", Kolom({{"2b", 4}}), "1.5", "1.50"},
        {"2 and 1", Kolom({{"2", 1}, {"1", 1}}), "2", "1.50"},
        {"1 alone", Kolom({{"1", 7}}), "1", "1.00"},
        // 0.5 / 4 = 0.125: the tie is written 0.13, as the grid has always shown it.
        {"1a and three empty", Kolom({{"1a", 1}, {"", 1}, {"", 1}, {"", 1}}), "0.5", "0.13"},
        {"a number", Kolom({{"0.333", 3}}), "0.333", "0.33"},
        {"not above 0", Kolom({{"0", 3}, {"-1", 2}}), "", ""},
        {"no rows", {}, "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Randvoorwaarde(c.kolom, Omgrenzing::Buitengrenzen), QString::fromUtf8(c.buitengrenzen)) << c.what;
        EXPECT_EQ(Randvoorwaarde(c.kolom, Omgrenzing::Gemiddelden), QString::fromUtf8(c.gemiddelden)) << c.what;
    }
    EXPECT_EQ(OmgrenzingVanIndex(0), Omgrenzing::Buitengrenzen);
    EXPECT_EQ(OmgrenzingVanIndex(1), Omgrenzing::Gemiddelden);
    EXPECT_EQ(OmgrenzingVanIndex(-1), Omgrenzing::Gemiddelden); // nothing chosen: any index but 0
}

TEST(TypenRandvoorwaarden, TwoDecimalsAsQtWritesThem)
{
    // Ties of the binary value (k / 8) away from zero, values just beside a
    // tie, the smallest and the largest, and every mean of halves over up
    // to 300 weights.
    std::vector<double> waarden{0.125, 0.375, 0.625, 0.875, 1.005, 2.675, 1.125, 0.004999, 0.005, 1e-9,
                                0.994999999, 0.995, 9.995, 10.0, 999999.994, 999999.995, 1e7, 123456.785, 1.5, 2.0};
    for (int w = 1; w <= 300; ++w)
        for (int k = 1; k <= 4 * w; ++k)
            waarden.push_back(k * 0.5 / w);
    for (const double v : waarden)
        ASSERT_EQ(TweeDecimalen(v), QStringLiteral("%1").arg(v, 4, 'f', 2)) << std::setprecision(17) << v;
}

TEST(TypenRandvoorwaarden, AnUnreadableRatingIsAConversionErrorNamingIt)
{
    for (Omgrenzing rule : {Omgrenzing::Buitengrenzen, Omgrenzing::Gemiddelden}) {
        try {
            Randvoorwaarde(Kolom({{"2", 1}, {"1b", 1}}), rule);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("'1b'"))) << e.what();
        }
    }
}

// ---------------------------------------------------------------- members and weights

TEST(TypenLeden, LegendColoursRepeatAfterEight)
{
    const int rgb[8][3] = {{255, 55, 188}, {188, 55, 255}, {55, 55, 255},  {55, 188, 255},
                           {55, 255, 188}, {55, 255, 55},  {188, 255, 55}, {255, 188, 55}};
    for (int n = 0; n < 8; ++n) {
        const TColor expected = TColor(rgb[n][0]) | TColor(rgb[n][1]) << 8 | TColor(rgb[n][2]) << 16;
        EXPECT_EQ(LegendaKleur(n), expected) << n;
        EXPECT_EQ(LegendaKleur(n + 8), expected) << n + 8;
    }
    EXPECT_EQ(LegendaKleur(8), LegendaKleur(0));
    EXPECT_EQ(LegendaKleur(0), 255u + 55u * 256u + 188u * 65536u);
}

TEST(TypenLeden, WeightsCollectedFromTheGridRows)
{
    TSyntaxonWeegwaardeList weegwaarden;
    weegwaarden.Add()->Syntaxon = QStringLiteral("oud"); // emptied first
    CollectWeegwaarden({{"16731327", "16AA01", "een", "3"},
                        {"16725948", "16AA02", "twee", "0"},  // weight 0: kept in the grid, not weighed
                        {"", "", "", ""},                     // the empty row of a type without members
                        {"12341555", "16AA03", "drie", "10"}},
                       weegwaarden);
    ASSERT_EQ(weegwaarden.Count(), 2);
    EXPECT_EQ(FindWeegwaarde(weegwaarden, QStringLiteral("16AA01")), 3);
    EXPECT_EQ(FindKleur(weegwaarden, QStringLiteral("16AA03")), 12341555);
    EXPECT_EQ(FindWeegwaarde(weegwaarden, QStringLiteral("16AA02")), -1);
    EXPECT_EQ(FindWeegwaarde(weegwaarden, QStringLiteral("16aa01")), -1); // codes compare exactly
    EXPECT_EQ(FindKleur(weegwaarden, QStringLiteral("16AA02")), -1);

    // The index of a type's weights answers as the search does: the first
    // entry of a code, compared exactly.
    weegwaarden.Add()->Syntaxon = QStringLiteral("16AA01"); // a second entry of a code
    weegwaarden[2]->Weegwaarde = 7;
    const WeegwaardenIndex index(weegwaarden);
    for (const char *code : {"16AA01", "16AA02", "16AA03", "16aa01", ""}) {
        EXPECT_EQ(index.Weegwaarde(QString::fromLatin1(code)), FindWeegwaarde(weegwaarden, QString::fromLatin1(code))) << code;
        EXPECT_EQ(index.Kleur(QString::fromLatin1(code)), FindKleur(weegwaarden, QString::fromLatin1(code))) << code;
    }
    EXPECT_EQ(index.Weegwaarde(QStringLiteral("16AA01")), 3);

    EXPECT_THROW(CollectWeegwaarden({{"1", "16AA01", "een", "drie"}}, weegwaarden), EConvertError);
    EXPECT_THROW(CollectWeegwaarden({{"rood", "16AA01", "een", "3"}}, weegwaarden), EConvertError);
}

// ---------------------------------------------------------------- the overview

TEST(TypenOverzichtBouw, MembersByCodeThenTheEmptyRowAndRandvoorwaarden)
{
    // "licht voedselrijk" (class 2): 1, 2a and empty with weights 5, 3 and 2;
    // 16BA01 has weight 0 and rates "2" where the others rate nothing.
    const std::vector<LidBeoordelingen> records{
        Voedsel("16AB05", ". 1 . 2 2 1 ."), Voedsel("16BA01", "2 . . . . . ."),
        Voedsel("16ab03", ". . 2a 2 2 1a ."), // the database orders codes without regard to case
        Voedsel("16AB01", ". 2 1 1 . . ."),
    };
    const QStringList syntaxa{"16AB01", "16ab03", "16AB05", "16BA01"};
    const auto weegwaarden = Weegwaarden({{"16AB01", 5}, {"16ab03", 3}, {"16AB05", 2}});

    const TypenOverzicht gem = BuildTypenOverzicht(1, syntaxa, records, *weegwaarden, Omgrenzing::Gemiddelden);
    EXPECT_TRUE(gem.fout.isEmpty());
    EXPECT_EQ(gem.koppen, (QStringList{" code", " plantengemeenschap", " zeer\nvoedselarm", " matig\nvoedselarm",
                                       " licht\nvoedselrijk", " matig\nvoedselrijk", " matig\nvoedselrijk",
                                       " zeer\nvoedselrijk", " uiterst\nvoedselrijk"}));
    EXPECT_EQ(gem.gewogenSyntaxa, (QStringList{"16AB01", "16ab03", "16AB05"}));
    ASSERT_EQ(gem.rijen.size(), 5u);
    EXPECT_EQ(gem.rijen[1].naam, "naam van 16ab03");
    EXPECT_EQ(Texts(gem.rijen[1]), (QStringList{"", "", "2a", "2", "2", "1a", ""}));
    EXPECT_EQ(gem.rijen[3].soort, TypenOverzichtRij::Leeg);
    EXPECT_EQ(Texts(gem.rijen[3]), QStringList(7, QString()));
    ASSERT_NE(gem.randvoorwaarden(), nullptr);
    EXPECT_EQ(gem.randvoorwaarden()->naam, "Randvoorwaarden");
    // 16BA01's "2" counts nowhere: class 0 stays empty under both rules.
    // zeer voedselrijk: (0.5 × 3 + 1 × 2) / 10 = 0.35; matig voedselrijk a: (1 × 5 + 2 × 3 + 2 × 2) / 10.
    EXPECT_EQ(Texts(*gem.randvoorwaarden()), (QStringList{"", "1.20", "0.95", "1.50", "1.00", "0.35", ""}));
    const TypenOverzichtCel &mean = gem.randvoorwaarden()->klassen[2];
    ASSERT_TRUE(mean.look.has_value());
    EXPECT_EQ(mean.look->brush, clSuboptimaal);
    EXPECT_EQ(gem.randvoorwaarden()->klassen[3].look->brush, clOptimaal);
    EXPECT_EQ(gem.randvoorwaarden()->klassen[5].look->brush, clWhite);
    EXPECT_FALSE(gem.randvoorwaarden()->klassen[0].look.has_value());
    EXPECT_TRUE(gem.rijen[1].klassen[5].look->gradient); // "1a": the top-soil gradient

    const TypenOverzicht buiten = BuildTypenOverzicht(1, syntaxa, records, *weegwaarden, Omgrenzing::Buitengrenzen);
    EXPECT_EQ(Texts(*buiten.randvoorwaarden()), (QStringList{"", "2", "1.5", "2", "2", "1", ""}));
}

TEST(TypenOverzichtBouw, NoMembersNoWeightsAndHerkomstWater)
{
    const std::vector<LidBeoordelingen> records{Voedsel("16AB01", "2 . . . . . .")};
    const auto geen = Weegwaarden({});

    // No members: the header alone, no "Randvoorwaarden".
    const TypenOverzicht leeg = BuildTypenOverzicht(1, {}, {}, *geen, Omgrenzing::Gemiddelden);
    EXPECT_TRUE(leeg.rijen.empty());
    EXPECT_EQ(leeg.randvoorwaarden(), nullptr);
    EXPECT_EQ(leeg.koppen.size(), 9);

    // Members all of weight 0: no member row, the empty row and an empty "Randvoorwaarden".
    const TypenOverzicht nul = BuildTypenOverzicht(1, {"16AB01"}, records, *geen, Omgrenzing::Buitengrenzen);
    ASSERT_EQ(nul.rijen.size(), 2u);
    EXPECT_TRUE(nul.gewogenSyntaxa.isEmpty());
    ASSERT_NE(nul.randvoorwaarden(), nullptr);
    EXPECT_EQ(Texts(*nul.randvoorwaarden()), QStringList(7, QString()));

    // "Herkomst water": two text columns, no colours, the explanation as a hint, no "Randvoorwaarden".
    const std::vector<LidBeoordelingen> herkomst{
        {"16AA02", "tweede", {"grondwater", ""}},
        {"16AA01", "eerste", {"regenwater", "Gevoed door regen"}},
    };
    const auto w = Weegwaarden({{"16AA01", 2}, {"16AA02", 1}});
    const TypenOverzicht water = BuildTypenOverzicht(5, {"16AA01", "16AA02"}, herkomst, *w, Omgrenzing::Gemiddelden);
    EXPECT_EQ(water.koppen, (QStringList{" code", " plantengemeenschap", " herkomst water", " toelichting"}));
    ASSERT_EQ(water.rijen.size(), 2u);
    EXPECT_EQ(water.randvoorwaarden(), nullptr);
    EXPECT_EQ(water.rijen[0].code, "16AA01");
    EXPECT_EQ(water.rijen[0].hint, "Gevoed door regen");
    EXPECT_TRUE(water.rijen[1].hint.isEmpty());
    EXPECT_FALSE(water.rijen[0].klassen[0].look.has_value());

    EXPECT_THROW(BuildTypenOverzicht(6, {"16AA01"}, herkomst, *w, Omgrenzing::Gemiddelden), ERangeError);
}

TEST(TypenOverzichtBouw, PaintingFollowsTheWrittenValueAndBadRatingsAreReported)
{
    // A mean of 1.499 is written 1.50 and painted as 1.50 reads (optimal),
    // as the Excel sheet colours it; the member's own 1.499 is suboptimal.
    const auto een = Weegwaarden({{"16AB01", 4}});
    const TypenOverzicht t =
        BuildTypenOverzicht(1, {"16AB01"}, {Voedsel("16AB01", "1.499 . . . . . .")}, *een, Omgrenzing::Gemiddelden);
    EXPECT_EQ(t.randvoorwaarden()->klassen[0].tekst, "1.50");
    EXPECT_EQ(t.randvoorwaarden()->klassen[0].look->brush, clOptimaal);
    EXPECT_EQ(t.rijen[0].klassen[0].look->brush, clSuboptimaal);

    // "1b" in class 3: the member rows stand, the cell is white with black
    // text, the row holds the classes before it, and the error names the text.
    const auto twee = Weegwaarden({{"16AB01", 1}, {"16AB03", 1}});
    const TypenOverzicht bad = BuildTypenOverzicht(
        1, {"16AB01", "16AB03"}, {Voedsel("16AB01", "2 1 . 1b . . ."), Voedsel("16AB03", "1 . 2 . . . .")}, *twee,
        Omgrenzing::Buitengrenzen);
    EXPECT_TRUE(bad.fout.contains(QStringLiteral("'1b'"))) << bad.fout.toStdString();
    ASSERT_EQ(bad.rijen.size(), 4u);
    EXPECT_EQ(bad.rijen[0].klassen[3].look->brush, clWhite);
    EXPECT_EQ(bad.rijen[0].klassen[3].look->font, 0x000000u);
    EXPECT_EQ(Texts(*bad.randvoorwaarden()), (QStringList{"2", "1", "2", "", "", "", ""}));
}

TEST(TypenRandvoorwaardenAlleen, TheOverviewsRowsWithoutTheOverview)
{
    // Records of "Voedselrijkdom" (factor 1) and "Zuurgraad" (factor 0): a
    // code written in lower case in the database, one rated "1b" (no
    // rating), one that only the first factor has.
    std::vector<QHash<QString, LidBeoordelingen>> perFactor(2);
    for (const LidBeoordelingen &r : {Voedsel("16AB05", ". 1 . 2 2 1 ."), Voedsel("16BA01", "2 . . . . . ."),
                                      Voedsel("16ab03", ". . 2a 2 2 1a ."), Voedsel("16AB01", ". 2 1 1 . . ."),
                                      Voedsel("16CC01", "1 1 1b 2 . . .")})
        perFactor[1].insert(r.code.toLower(), r);
    for (const LidBeoordelingen &r : {Voedsel("16AB01", "1 2 . . . . ."), Voedsel("16AB05", "2a . 1 . . . ."),
                                      Voedsel("16ZZ01", "2 2 2 . . . .")})
        perFactor[0].insert(r.code.toLower(), LidBeoordelingen{r.code, r.naam, r.klassen.mid(0, AantalKlassen(0))});
    const AlleBeoordelingen alle(perFactor);
    EXPECT_EQ(alle.aantalFactoren(), 2);
    EXPECT_EQ(alle.zoek(QStringLiteral("16AB01")), -1); // looked up by the code in lower case
    ASSERT_NE(alle.record(0, alle.zoek(QStringLiteral("16ab01"))), nullptr);
    EXPECT_EQ(alle.record(0, alle.zoek(QStringLiteral("16ab01")))->code, "16AB01");
    EXPECT_EQ(alle.record(1, alle.zoek(QStringLiteral("16zz01"))), nullptr);

    const struct
    {
        const char *wat;
        std::vector<TypeLid> leden;
    } cases[] = {
        {"the overview's example", {Lid("16AB01", 5), Lid("16ab03", 3), Lid("16AB05", 2), Lid("16BA01", 0)}},
        // A member written otherwise than its record weighs nothing there, as in the overview.
        {"a code in another case", {Lid("16AB01", 5), Lid("16AB03", 3), Lid("16ab05", 2)}},
        {"the same member twice", {Lid("16AB05", 1), Lid("16AB01", 4), Lid("16AB05", 7)}},
        {"no weights", {Lid("16AB01", 0), Lid("16AB05", 0)}},
        {"no records", {Lid("99XX01", 3)}},
        {"no members", {}},
        {"a rating that does not read", {Lid("16AB01", 2), Lid("16CC01", 1)}},
        {"in one factor only", {Lid("16ZZ01", 2), Lid("16AB05", 1)}},
    };
    for (const auto &c : cases)
        ExpectSameRandvoorwaarden(alle, perFactor, c.leden, c.wat);

    // The values themselves, and the error that stops a row.
    const std::vector<RandvoorwaardenRij> rijen = TypeRandvoorwaarden(alle, cases[0].leden, Omgrenzing::Gemiddelden);
    EXPECT_EQ(rijen[1].klassen, (std::vector<QString>{"", "1.20", "0.95", "1.50", "1.00", "0.35", ""}));
    const RandvoorwaardenRij fout = TypeRandvoorwaarden(alle, cases[6].leden, Omgrenzing::Buitengrenzen)[1];
    EXPECT_TRUE(fout.bestaat);
    EXPECT_TRUE(fout.fout.contains("'1b'")) << fout.fout.toStdString();
    EXPECT_EQ(fout.klassen, (std::vector<QString>{"1", "2", "", "", "", "", ""}));
    EXPECT_THROW(AlleBeoordelingen(std::vector<QHash<QString, LidBeoordelingen>>(7)), ERangeError);
}

TEST(TypenRandvoorwaardenAlleen, ManyRandomTypesRoundAsTheirOverviews)
{
    // Ratings whose means round differently when summed in another order,
    // codes in both cases, repeated members and weights of 0.
    const QStringList ratings{"", "", "1", "2", "2a", "2b", "1a", "0.1", "0.2", "0.7", "0.33", "1.499", "0.125", "0.3"};
    std::mt19937 random(22);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<QHash<QString, LidBeoordelingen>> perFactor(AantalFactoren);
    QStringList codes;
    for (int i = 0; i < 60; ++i) {
        QString code = QStringLiteral("%1AB%2").arg(10 + i % 7).arg(i, 2, 10, QLatin1Char('0'));
        if (i % 5 == 0)
            code = code.toLower();
        codes << code;
        for (int f = 0; f < AantalFactoren; ++f) {
            if (pick(10) == 0) // not every community in every factor
                continue;
            LidBeoordelingen r{code, QStringLiteral("naam"), {}};
            for (int k = 0; k < AantalKlassen(f); ++k)
                r.klassen << ratings[pick(int(ratings.size()))];
            perFactor[std::size_t(f)].insert(code.toLower(), r);
        }
    }
    const AlleBeoordelingen alle(perFactor);
    for (int t = 0; t < 400; ++t) {
        std::vector<TypeLid> leden;
        const int n = 1 + pick(25);
        for (int m = 0; m < n; ++m) {
            QString code = codes[pick(int(codes.size()))];
            if (pick(8) == 0)
                code = code.toUpper();
            TypeLid lid;
            lid.code = code;
            lid.weegwaarde = pick(4) == 0 ? 0 : 1 + pick(9);
            leden.push_back(lid);
        }
        ExpectSameRandvoorwaarden(alle, perFactor, leden, "random type " + std::to_string(t));
        if (HasFatalFailure() || HasFailure())
            break;
    }
}

// ---------------------------------------------------------------- the reader on the sample database

class TypenSample : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        FDB = std::make_unique<TmodDbAcces>(
            DbConfig{binDir(), documentsPath() + QLatin1Char('/'), QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD)});
        FDB->DataModuleCreate();
        ASSERT_TRUE(FDB->OwnOpen());
    }
    void TearDown() override
    {
        FDB.reset();
        KorvelindTest::TearDown();
    }

    std::vector<TypeLid> leden(TTypenSoort soort, const char *code, TNaamGeving naam = ngNederlands)
    {
        TQuery &q = UitEigenGegevens(soort) ? FDB->QOwn : FDB->QMain;
        return ReadTypeLeden(q, FDB->QMain, soort, QString::fromUtf8(code), naam);
    }

    std::unique_ptr<TmodDbAcces> FDB;
};

TEST_F(TypenSample, TheFourPredefinedLists)
{
    const std::vector<TypeItem> ndt2001 = ReadTypeItems(FDB->QMain, tsNatuurdoeltypen2001);
    ASSERT_FALSE(ndt2001.empty());
    EXPECT_EQ(ndt2001.front().tekst, "3.23 - Veenmosrietland en moerasheide");
    EXPECT_EQ(ndt2001.front().code, "3.23");
    const QStringList codes2001 = Codes(ndt2001);
    EXPECT_TRUE(codes2001.contains("3.23a"));  // a sub-type
    EXPECT_TRUE(codes2001.contains("3.27"));   // a type without members
    for (const QString &code : codes2001)
        EXPECT_GT(code.size(), 1) << code.toStdString();
    EXPECT_FALSE(FDB->QMain.Active());
    // The sub-types go only when asked.
    EXPECT_FALSE(Codes(ReadTypeItems(FDB->QMain, tsNatuurdoeltypen2001, sdExclusief)).contains("3.23a"));

    const QStringList codes1995 = Codes(ReadTypeItems(FDB->QMain, tsNatuurdoeltypen1995));
    EXPECT_EQ(codes1995.first(), "hz-3.4");
    EXPECT_TRUE(codes1995.contains("hz-3.6a"));
    EXPECT_FALSE(codes1995.contains("h"));

    // Habitat types: selectie true only, a code of several landscapes once, by code.
    const std::vector<TypeItem> habitat = ReadTypeItems(FDB->QMain, tsHabitattypen);
    const QStringList habitatCodes = Codes(habitat);
    EXPECT_FALSE(habitatCodes.contains("H2310"));
    EXPECT_EQ(habitatCodes.count("H3150"), 1);
    EXPECT_EQ(habitat.front().tekst, "H1310A - Zilte pionierbegroeiingen (zeekraal)");
    QStringList sorted = habitatCodes;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(habitatCodes, sorted);

    const QStringList beheer = Codes(ReadTypeItems(FDB->QMain, tsBeheertypen));
    EXPECT_FALSE(beheer.contains("N05.01"));
    EXPECT_EQ(beheer.first(), "N04.02");
}

TEST_F(TypenSample, MembersByWeightThenCodeEachOnce)
{
    // 3.23: 09AA02 5, 11BA02 3, 09AA01 2 and 09AA02 again with 1.
    const std::vector<TypeLid> t = leden(tsNatuurdoeltypen2001, "3.23");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(LedenCodes(t), (QStringList{"09AA02", "11BA02", "09AA01"}));
    EXPECT_EQ(t[0].weegwaarde, 5);
    EXPECT_EQ(t[2].weegwaarde, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t[std::size_t(i)].kleur, LegendaKleur(i));
    EXPECT_TRUE(t[0].bepalingGLGMin);
    EXPECT_FALSE(t[0].bepalingGLGBuf);
    EXPECT_EQ(LidCellenVan(t[0]), (LidCellen{QString::number(LegendaKleur(0)), "09AA02", t[0].naam, "5"}));
    // The members carry on to the curves: each finds its requirement fields.
    std::vector<TypeLid> metVereisten = t;
    KoppelVereisten(metVereisten, ReadLidVereisten(FDB->QMain, LedenCodes(t)));
    for (const TypeLid &lid : metVereisten)
        EXPECT_TRUE(lid.vereisten.has_value()) << lid.code.toStdString();

    // Nine members: the ninth has the first one's colour.
    const std::vector<TypeLid> rijk = leden(tsNatuurdoeltypen2001, "3.70");
    ASSERT_EQ(rijk.size(), 9u);
    EXPECT_EQ(rijk.front().code, "16AA01");
    EXPECT_EQ(rijk.back().code, "19AA01");
    EXPECT_EQ(rijk[8].kleur, rijk[0].kleur);

    // Ties in weight go by code (habitat type H6230: three members of weight 5).
    EXPECT_EQ(LedenCodes(leden(tsHabitattypen, "H6230")), (QStringList{"19AA01", "19AA02", "19AA03"}));
    // 1995 lists 16AA01 twice (5 and 2): once, with 5.
    const std::vector<TypeLid> hz = leden(tsNatuurdoeltypen1995, "hz-3.4");
    EXPECT_EQ(LedenCodes(hz), (QStringList{"16AA01", "16AB01", "09AA01"}));
    EXPECT_EQ(hz[0].weegwaarde, 5);
    EXPECT_TRUE(hz[0].bepalingGLGBuf);
    EXPECT_EQ(LedenCodes(leden(tsBeheertypen, "N06.04")), (QStringList{"11AA02", "11AA01", "19AA02"}));

    // No members at all, and members without a row in qBasisgegevens.
    EXPECT_TRUE(leden(tsNatuurdoeltypen2001, "3.27").empty());
    EXPECT_TRUE(leden(tsNatuurdoeltypen2001, "3.24").empty());
    EXPECT_FALSE(FDB->QMain.Active());

    // The names follow the naming.
    EXPECT_EQ(leden(tsHabitattypen, "H6410", ngNederlands).front().naam, "Blauwgrasland");
    EXPECT_EQ(leden(tsHabitattypen, "H6410", ngWetenschappelijk).front().naam, "Cirsio dissecti-Molinietum");
}

TEST_F(TypenSample, OverviewOfATypeFromTheDatabase)
{
    // 3.29: licht voedselrijk rated 1, 2a and empty with weights 5, 3 and 2.
    const std::vector<TypeLid> t = leden(tsNatuurdoeltypen2001, "3.29");
    const TypenOverzicht gem = ReadTypenOverzicht(FDB->QMain, 1, t, ngNederlands, Omgrenzing::Gemiddelden);
    EXPECT_TRUE(gem.fout.isEmpty()) << gem.fout.toStdString();
    EXPECT_EQ(gem.gewogenSyntaxa, (QStringList{"16AB01", "16AB03", "16AB05"}));
    ASSERT_NE(gem.randvoorwaarden(), nullptr);
    EXPECT_EQ(gem.randvoorwaarden()->klassen[2].tekst, "0.95");
    EXPECT_EQ(gem.randvoorwaarden()->klassen[2].look->brush, clSuboptimaal);
    EXPECT_EQ(gem.randvoorwaarden()->klassen[5].tekst, "0.35"); // "1a" 0.5 × 3 and "1" × 2 over 10
    EXPECT_EQ(ReadTypenOverzicht(FDB->QMain, 1, t, ngNederlands, Omgrenzing::Buitengrenzen).randvoorwaarden()->klassen[2].tekst,
              "1.5");
    EXPECT_FALSE(FDB->QMain.Active());

    // 3.32a: 19AA02 has weight 0; it is a member, but not in the overview.
    const std::vector<TypeLid> blauw = leden(tsNatuurdoeltypen2001, "3.32a");
    EXPECT_EQ(LedenCodes(blauw), (QStringList{"16AA01", "19AA02"}));
    const TypenOverzicht zuur = ReadTypenOverzicht(FDB->QMain, 0, blauw, ngWetenschappelijk, Omgrenzing::Gemiddelden);
    EXPECT_EQ(zuur.gewogenSyntaxa, QStringList{"16AA01"});
    EXPECT_EQ(zuur.rijen.front().naam, "Cirsio dissecti-Molinietum");
    EXPECT_EQ(zuur.rijen.size(), 3u);

    // "Herkomst water" with its explanation.
    const TypenOverzicht water = ReadTypenOverzicht(FDB->QMain, 5, blauw, ngNederlands, Omgrenzing::Gemiddelden);
    ASSERT_EQ(water.rijen.size(), 1u);
    EXPECT_EQ(water.rijen[0].klassen[0].tekst, "grondwater");
    EXPECT_TRUE(water.rijen[0].hint.startsWith("Afhankelijk van basenrijk grondwater"));

    // A type without members runs no query and shows the header alone.
    const TypenOverzicht geen = ReadTypenOverzicht(FDB->QMain, 0, {}, ngNederlands, Omgrenzing::Gemiddelden);
    EXPECT_TRUE(geen.rijen.empty());
    EXPECT_TRUE(TypenBeoordelingenStatement(0, {}, ngNederlands).sql.isEmpty());
}

TEST_F(TypenSample, RandvoorwaardenAloneForEveryTypeOfEveryList)
{
    for (const TNaamGeving naam : {ngNederlands, ngWetenschappelijk}) {
        std::vector<QHash<QString, LidBeoordelingen>> perFactor;
        for (int f = 0; f < AantalFactoren; ++f)
            perFactor.push_back(ReadAlleTypenBeoordelingen(FDB->QMain, f, naam));
        // Read in one statement, the factors' records are the same.
        const std::vector<QHash<QString, LidBeoordelingen>> ineens =
            ReadAlleFactorBeoordelingen(FDB->QMain, AantalFactoren, naam);
        ASSERT_EQ(ineens.size(), perFactor.size());
        for (std::size_t f = 0; f < perFactor.size(); ++f) {
            ASSERT_EQ(ineens[f].keys().size(), perFactor[f].keys().size()) << f;
            for (auto it = perFactor[f].cbegin(); it != perFactor[f].cend(); ++it) {
                const LidBeoordelingen r = ineens[f].value(it.key());
                EXPECT_EQ(r.code, it->code);
                EXPECT_EQ(r.naam, it->naam);
                EXPECT_EQ(r.klassen, it->klassen) << it.key().toStdString() << ", factor " << f;
            }
        }
        const AlleBeoordelingen alle(perFactor);
        int typen = 0;
        for (int s = 0; s < AantalTypenSoorten; ++s) {
            const auto soort = TTypenSoort(s);
            TQuery &q = UitEigenGegevens(soort) ? FDB->QOwn : FDB->QMain;
            for (const TypeItem &item : ReadTypeItems(q, soort)) {
                ExpectSameRandvoorwaarden(alle, perFactor, ReadTypeLeden(q, FDB->QMain, soort, item.code, naam),
                                          item.tekst.toStdString());
                ++typen;
            }
        }
        EXPECT_GT(typen, 20);
    }
}

// ---------------------------------------------------------------- the reader of whole tables

namespace {

// Every row of a statement read by SqliteLezer gives what TQuery gives.
void ExpectSameRows(TQuery &q, const QString &sql)
{
    SCOPED_TRACE(sql.toStdString());
    SqliteLezer rijen(q, sql);
    q.Open(sql);
    QueryGuard closing(q);
    int n = 0;
    while (q.Next()) {
        ASSERT_TRUE(rijen.Next()) << "row " << n;
        ASSERT_EQ(rijen.FieldCount(), q.FieldCount());
        for (int c = 0; c < q.FieldCount(); ++c) {
            const QVariant want = q.Value(c);
            const QVariant got = rijen.Value(c);
            EXPECT_EQ(got.typeId(), want.typeId()) << "row " << n << ", column " << c;
            EXPECT_EQ(got.isNull(), want.isNull()) << "row " << n << ", column " << c;
            EXPECT_EQ(got, want) << "row " << n << ", column " << c;
            EXPECT_EQ(rijen.IsNull(c), q.IsNull(c)) << "row " << n << ", column " << c;
            const QString tekst = rijen.Text(c);
            EXPECT_EQ(tekst, want.toString()) << "row " << n << ", column " << c;
            EXPECT_EQ(tekst.isNull(), want.toString().isNull()) << "row " << n << ", column " << c;
            if (want.typeId() == QMetaType::QByteArray) {
                EXPECT_EQ(rijen.Bytes(c).toByteArray(), want.toByteArray()) << "row " << n << ", column " << c;
            }
            // A whole number as stored, and nothing else.
            EXPECT_EQ(rijen.Integer(c), want.typeId() == QMetaType::LongLong ? std::optional<qint64>(want.toLongLong())
                                                                             : std::nullopt)
                << "row " << n << ", column " << c;
        }
        ++n;
    }
    EXPECT_FALSE(rijen.Next());
}

QStringList TablesAndViews(TQuery &q)
{
    QStringList namen;
    q.Open(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name"));
    QueryGuard closing(q);
    while (q.Next())
        namen << q.Value(0).toString();
    return namen;
}

} // namespace

TEST_F(TypenSample, WholeTablesReadStraightFromSqliteAsQtReadsThem)
{
    for (TQuery *q : {&FDB->QMain, &FDB->QOwn}) {
        const QStringList namen = TablesAndViews(*q);
        EXPECT_GE(namen.size(), 3);
        for (const QString &naam : namen)
            ExpectSameRows(*q, QStringLiteral("SELECT * FROM [%1]").arg(naam));
    }

    // Values of every kind: NULL apart from the empty text and the empty
    // blob, bytes that are no UTF-8 (as a store from elsewhere holds them),
    // texts beyond Latin-1, numbers of both kinds.
    FDB->ExecOwn(QStringLiteral("CREATE TABLE allerlei (a, b TEXT, c INTEGER, d REAL)"));
    FDB->ExecOwn(QStringLiteral(
        "INSERT INTO allerlei VALUES (NULL, '', 0, 0.0), ('', NULL, -7, 0.1), (X'', 'Ééń 𝄞', 9007199254740993, 1e300), "
        "(CAST(X'4DE96C6B' AS TEXT), CAST(X'E9' AS TEXT), '12', '2.5'), (X'00FF10', 'tekst met '' erin', 3.0, -0.0), "
        "(42, 4.25, 'geen getal', 'x')"));
    ExpectSameRows(FDB->QOwn, QStringLiteral("SELECT * FROM allerlei"));
    ExpectSameRows(FDB->QOwn, QStringLiteral("SELECT CAST(a AS BLOB), CAST(b AS BLOB), c + 1, d * 2 FROM allerlei"));

    // The stored bytes, as they are.
    SqliteLezer rijen(FDB->QOwn, QStringLiteral("SELECT b FROM allerlei WHERE c = 12"));
    ASSERT_TRUE(rijen.Next());
    EXPECT_TRUE(rijen.IsText(0));
    EXPECT_EQ(rijen.Bytes(0).toByteArray(), QByteArray("\xE9"));
    EXPECT_FALSE(rijen.Next());

    // A statement that does not run: a Dutch message naming it.
    try {
        SqliteLezer fout(FDB->QMain, QStringLiteral("SELECT * FROM bestaatniet"));
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith("Databasefout: ")) << e.what();
        EXPECT_TRUE(e.message().contains("bestaatniet")) << e.what();
    }
}

// ---------------------------------------------------------------- the reader on fixtures

namespace {

// Plant communities (one with a quote in its code, one without a row in
// qBasisgegevens) and a 2001 type whose code holds a quote.
const char *const TypenFixtureSql = R"SQL(
INSERT INTO qBasisgegevens (CodeDVN, [wetenschappelijke naam], [nederlandse naam], [zeer zoet], [zoet])
  VALUES ('16''AA01', 'Quotietum', 'Aanhalingsgemeenschap', '2', '1'),
         ('16AA02', 'Secundietum', 'Tweede gemeenschap', NULL, '2a');
INSERT INTO syntaxaDVN VALUES ('16''AA01', 'Quotietum', 'Aanhalingsgemeenschap', 1, 0),
                              ('16AA02', 'Secundietum', 'Tweede gemeenschap', 0, 1),
                              ('16ZZ99', 'Rompietum', 'Rompgemeenschap', 0, 1);
CREATE TABLE NDT_namen_2002 (id INTEGER, ndt TEXT COLLATE NOCASE, omschrijving TEXT);
CREATE TABLE ndt_asso_2002_ (ndt TEXT COLLATE NOCASE, CodeDVN TEXT COLLATE NOCASE, weegwaarde INTEGER);
INSERT INTO NDT_namen_2002 VALUES (10, '3', 'Kop'), (20, '3.9''1', 'Met een aanhalingsteken'),
  (30, '3.9a', 'Subtype'), (40, '3.10', NULL);
INSERT INTO ndt_asso_2002_ VALUES ('3.9''1', '16AA02', 4), ('3.9''1', '16''AA01', 2), ('3.9''1', '16AA02', 6),
  ('3.9''1', '16ZZ99', 9), ('3.9''1', '99XX01', 9), ('3.9a', '16AA02', 1), ('3.9a', '16AA02', 'vijf');
)SQL";

class TypenFixture : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        const QString program =
            plantsfixture::MakeProgramFolder(tempPath(QStringLiteral("program")), TypenFixtureSql, false);
        FDB = std::make_unique<TmodDbAcces>(
            DbConfig{program, documentsPath() + QLatin1Char('/'), QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD)});
        FDB->DataModuleCreate();
        ASSERT_TRUE(FDB->OwnOpen());
    }
    void TearDown() override
    {
        FDB.reset();
        KorvelindTest::TearDown();
    }

    std::unique_ptr<TmodDbAcces> FDB;
};

} // namespace

TEST_F(TypenFixture, CodesAreBoundValuesNeverStatementText)
{
    const std::vector<TypeItem> items = ReadTypeItems(FDB->QMain, tsNatuurdoeltypen2001);
    EXPECT_EQ(Codes(items), (QStringList{"3.9'1", "3.9a", "3.10"}));
    EXPECT_EQ(items[2].tekst, "3.10 - "); // no description

    const QString code = QStringLiteral("3.9'1");
    const BoundStatement statement = TypeLedenStatement(tsNatuurdoeltypen2001, code, ngNederlands);
    EXPECT_FALSE(statement.sql.contains(code));
    EXPECT_EQ(statement.sql,
              "SELECT A.[CodeDVN], B.[nederlandse naam] AS plantengemeenschap, A.[weegwaarde] FROM "
              "(ndt_asso_2002_ AS A INNER JOIN syntaxaDVN AS B ON A.[CodeDVN] = B.[CodeDVN]) INNER JOIN "
              "qBasisgegevens AS C ON A.[CodeDVN] = C.[CodeDVN] WHERE A.ndt=? ORDER BY A.weegwaarde DESC, "
              "A.[CodeDVN]");
    EXPECT_EQ(statement.Printable(), statement.sql + "\n-- ?1 = '3.9''1'");

    // 16AA02 twice (6 and 4): once, with 6. 16ZZ99 has no row in
    // qBasisgegevens and 99XX01 none anywhere: both left out.
    const std::vector<TypeLid> leden = ReadTypeLeden(FDB->QMain, FDB->QMain, tsNatuurdoeltypen2001, code, ngNederlands);
    ASSERT_EQ(LedenCodes(leden), (QStringList{"16AA02", "16'AA01"}));
    EXPECT_EQ(leden[0].weegwaarde, 6);
    EXPECT_EQ(leden[1].naam, "Aanhalingsgemeenschap");
    EXPECT_TRUE(leden[1].bepalingGLGBuf);
    EXPECT_TRUE(leden[0].bepalingGLGMin);

    // The ratings statement: one placeholder per code, the quote inside a value.
    const BoundStatement ratings = TypenBeoordelingenStatement(3, LedenCodes(leden), ngNederlands);
    EXPECT_EQ(ratings.sql,
              "SELECT A.[codeDVN], A.[nederlandse naam], A.[zeer zoet], A.[zoet], A.[zwak brak], A.[licht brak], "
              "A.[matig brak], A.[zout] FROM qBasisgegevens AS A  WHERE A.[codeDVN] IN (?,?) ORDER BY A.[codeDVN]");
    EXPECT_EQ(ratings.Printable(), ratings.sql + "\n-- ?1 = '16AA02'\n-- ?2 = '16''AA01'");
    const TypenOverzicht zout = ReadTypenOverzicht(FDB->QMain, 3, leden, ngNederlands, Omgrenzing::Gemiddelden);
    EXPECT_EQ(zout.gewogenSyntaxa, (QStringList{"16'AA01", "16AA02"}));
    // zeer zoet: 2 × 2 / (6 + 2) = 0.5; zoet: (1 × 2 + 1.5 × 6) / 8 = 1.375.
    EXPECT_EQ(Texts(*zout.randvoorwaarden()), (QStringList{"0.50", "1.38", "", "", "", ""}));

    // A code that would change a spliced statement finds nothing.
    EXPECT_TRUE(ReadTypeLeden(FDB->QMain, FDB->QMain, tsNatuurdoeltypen2001, "x' OR '1'='1", ngNederlands).empty());
    EXPECT_TRUE(ReadTypeLeden(FDB->QMain, FDB->QMain, tsNatuurdoeltypen2001, "3.10", ngNederlands).empty());

    // Read at once for the whole list: the same members, the same joins.
    const AlleTypeLeden alle = ReadAlleTypeLeden(FDB->QMain, FDB->QMain, tsNatuurdoeltypen2001, ngNederlands);
    EXPECT_FALSE(FDB->QMain.Active());
    ExpectSameLeden(alle.Leden(code), leden);
    EXPECT_TRUE(alle.Leden(QStringLiteral("3.10")).empty());
    EXPECT_TRUE(alle.Leden(QStringLiteral("x' OR '1'='1")).empty());
}

TEST_F(TypenFixture, AWeightThatIsNoWholeNumberIsAConversionError)
{
    try {
        ReadTypeLeden(FDB->QMain, FDB->QMain, tsNatuurdoeltypen2001, "3.9a", ngNederlands);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_TRUE(e.message().contains("vijf")) << e.what();
        EXPECT_TRUE(e.message().contains("3.9a")) << e.what();
    }
    EXPECT_FALSE(FDB->QMain.Active());
    // Read at once, the list reads; the type's members raise the same error.
    const AlleTypeLeden alle = ReadAlleTypeLeden(FDB->QMain, FDB->QMain, tsNatuurdoeltypen2001, ngNederlands);
    try {
        alle.Leden(QStringLiteral("3.9A")); // type codes compare without regard to case
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_TRUE(e.message().contains("vijf")) << e.what();
    }
}

// The members of a type read with the whole list are those its own statement
// reads, whatever order the table holds its rows in: a type met again after
// others, its code in another case, a member repeated in another case, weights
// held as NULL, as text or beyond a byte, a type without rows.
TEST_F(TypenFixture, TheListReadAtOnceInAnyTableOrder)
{
    // The outcome of reading one type: its members, or the message it raises.
    struct Uitkomst
    {
        std::vector<TypeLid> leden;
        QString fout;
    };
    auto lees = [](const auto &f) {
        Uitkomst u;
        try {
            u.leden = f();
        } catch (const EConvertError &e) {
            u.fout = e.message();
        }
        return u;
    };
    auto vergelijk = [&](const AlleTypeLeden &alle, TQuery &q, TTypenSoort soort, const QStringList &typen) {
        const QHash<QString, LidVereisten> velden = ReadAlleLidVereisten(FDB->QMain);
        AlleTypeLeden gekoppeld = alle;
        gekoppeld.KoppelVereisten(velden);
        for (const QString &type : typen) {
            SCOPED_TRACE(type.toStdString());
            const Uitkomst los = lees([&] { return ReadTypeLeden(q, FDB->QMain, soort, type, ngNederlands); });
            const Uitkomst samen = lees([&] { return alle.Leden(type); });
            EXPECT_EQ(samen.fout, los.fout);
            ExpectSameLeden(samen.leden, los.leden);
            // The requirement fields beside the members are those a copy in each member holds.
            // (For the curves, without the names.)
            std::vector<int> plaatsen;
            std::vector<const LidVereisten *> vereisten;
            const Uitkomst naast = lees([&] { return gekoppeld.LedenVoorCurven(type, vereisten); });
            const Uitkomst erin = lees([&] { return gekoppeld.Leden(type, plaatsen); });
            EXPECT_EQ(naast.fout, los.fout);
            std::vector<TypeLid> genoemd = naast.leden;
            for (std::size_t i = 0; i < genoemd.size() && i < los.leden.size(); ++i) {
                EXPECT_TRUE(genoemd[i].naam.isEmpty()) << i;
                genoemd[i].naam = los.leden[i].naam;
            }
            ExpectSameLeden(genoemd, los.leden);
            if (!naast.fout.isEmpty())
                continue;
            ASSERT_EQ(vereisten.size(), naast.leden.size());
            ASSERT_EQ(plaatsen.size(), naast.leden.size());
            for (std::size_t i = 0; i < vereisten.size(); ++i) {
                EXPECT_FALSE(naast.leden[i].vereisten) << i;
                EXPECT_EQ(alle.Sleutels().at(std::size_t(plaatsen[i])), naast.leden[i].code.toLower()) << i;
                ASSERT_EQ(vereisten[i] != nullptr, erin.leden[i].vereisten.has_value()) << i;
                ASSERT_EQ(vereisten[i] != nullptr, velden.contains(naast.leden[i].code.toLower())) << i;
                if (vereisten[i]) {
                    EXPECT_EQ(vereisten[i]->gvg.velden.b2, erin.leden[i].vereisten->gvg.velden.b2) << i;
                }
            }
        }
    };

    // The requirements database with these rows in its member table.
    FDB.reset();
    const QString program = plantsfixture::MakeProgramFolder(
        tempPath(QStringLiteral("door-elkaar")),
        QString::fromUtf8(TypenFixtureSql)
            + QStringLiteral(
                "DELETE FROM ndt_asso_2002_;"
                "INSERT INTO ndt_asso_2002_ VALUES ('A1', '16AA02', 3), ('b2', '16''AA01', 5), ('a1', '16aa02', 7), "
                "('B2', '16AA02', NULL), ('A1', '16''AA01', 3.0), ('c3', '16AA02', 2), ('b2', '16aa02', '4'), "
                "('A1', '16ZZ99', 1), ('d4', '16''AA01', 2.5), ('c3', '16''aa01', 2), ('e5', '16AA02', 300), "
                "('A1', '16AA02', 3), ('e5', '16''AA01', 1), ('c3', '16AA02', 0), ('b2', '16''AA01', ' ');"),
        false);
    FDB = std::make_unique<TmodDbAcces>(
        DbConfig{program, documentsPath() + QLatin1Char('/'), QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD)});
    FDB->DataModuleCreate();
    ASSERT_TRUE(FDB->OwnOpen());
    vergelijk(ReadAlleTypeLeden(FDB->QMain, FDB->QMain, tsNatuurdoeltypen2001, ngNederlands), FDB->QMain,
              tsNatuurdoeltypen2001, {"A1", "a1", "b2", "B2", "c3", "d4", "e5", "f6", "16AA02"});

    // The own-data store's rows, types met again and named in another case.
    FDB->ExecOwn("INSERT OR REPLACE INTO syntaxaDVN (CodeDVN, bepalingglgbuf, bepalingglgmin) VALUES "
                 "('16''AA01', 0, 1), ('16AA02', 0, 0), ('16ZZ99', 0, 0)");
    FDB->ExecOwn(QStringLiteral(
        "INSERT INTO natuurdoeltypen (ndt, CodeDVN, [Associatie naam], weegwaarde) VALUES "
        "('Één', '16AA02', 'naam één', 2), ('twee', '16ZZ99', NULL, 4), ('één', '16''AA01', 'ander', 2), "
        "('Twee', '16aa02', 'tweede', NULL), ('Één', '16aa02', 'nog eens', 9), ('drie', '99XX01', 'geen', 1), "
        "('twee', '16''AA01', 'x', 'zes')"));
    vergelijk(ReadAlleTypeLeden(FDB->QOwn, FDB->QMain, tsEigenTypen, ngNederlands), FDB->QOwn, tsEigenTypen,
              {"Één", "één", "twee", "drie", "vier"});
}

TEST_F(TypenFixture, OwnTypesFromTheStore)
{
    // An empty store: an empty list.
    EXPECT_TRUE(ReadTypeItems(FDB->QOwn, tsEigenTypen).empty());

    FDB->ExecOwn("INSERT OR REPLACE INTO syntaxaDVN (CodeDVN, bepalingglgbuf, bepalingglgmin) VALUES "
                 "('16''AA01', 0, 1), ('16AA02', 0, 0), ('16ZZ99', 0, 0), ('77AA01', 1, 1)");
    auto store = [&](const QString &type, std::initializer_list<std::pair<const char *, int>> members) {
        TNDTPlantengemeenschapList list;
        for (const auto &[code, weight] : members) {
            auto *m = list.Add();
            m->SyntaxonCode = QString::fromUtf8(code);
            m->SyntaxonNaam = QStringLiteral("eigen naam van ") + m->SyntaxonCode;
            m->Weegwaarde = std::uint8_t(weight);
        }
        FDB->SaveAsMijnDoeltype(list, type);
    };
    const QString quoted = QStringLiteral("Mijn 'eigen' type");
    store("beta", {{"16AA02", 1}});
    store(quoted, {{"16'AA01", 3}, {"16AA02", 0}, {"16ZZ99", 3}, {"77AA01", 5}, {"99XX01", 8}});
    store("alfa", {{"16AA02", 2}});

    // By name, as the own-type editor sorts them; the name is the code.
    const std::vector<TypeItem> items = ReadTypeItems(FDB->QOwn, tsEigenTypen);
    EXPECT_EQ(Codes(items), (QStringList{"alfa", "beta", quoted}));
    EXPECT_EQ(items[2].tekst, quoted);
    EXPECT_FALSE(FDB->QOwn.Active());

    // The stored names; no qBasisgegevens join (16ZZ99 stays); 99XX01 has no
    // row in the store's syntaxaDVN. The flags come from the requirements
    // database: 77AA01 has no row there, so both are false.
    const BoundStatement statement = TypeLedenStatement(tsEigenTypen, quoted, ngWetenschappelijk);
    EXPECT_FALSE(statement.sql.contains(quoted));
    EXPECT_EQ(statement.params.first(), QVariant(quoted));
    const std::vector<TypeLid> leden = ReadTypeLeden(FDB->QOwn, FDB->QMain, tsEigenTypen, quoted, ngWetenschappelijk);
    ASSERT_EQ(LedenCodes(leden), (QStringList{"77AA01", "16'AA01", "16ZZ99", "16AA02"}));
    EXPECT_EQ(leden[1].naam, "eigen naam van 16'AA01");
    EXPECT_FALSE(leden[0].bepalingGLGBuf || leden[0].bepalingGLGMin);
    EXPECT_TRUE(leden[1].bepalingGLGBuf); // the requirements database's flags, not the store's
    EXPECT_FALSE(leden[1].bepalingGLGMin);
    EXPECT_TRUE(leden[2].bepalingGLGMin);
    EXPECT_EQ(leden[3].weegwaarde, 0);
    EXPECT_EQ(leden[3].kleur, LegendaKleur(3));
    const AlleTypeLeden alle = ReadAlleTypeLeden(FDB->QOwn, FDB->QMain, tsEigenTypen, ngWetenschappelijk);
    for (const TypeItem &item : items) {
        std::vector<int> plaatsen;
        const std::vector<TypeLid> gelezen = alle.Leden(item.code, plaatsen);
        ExpectSameLeden(gelezen, ReadTypeLeden(FDB->QOwn, FDB->QMain, tsEigenTypen, item.code, ngWetenschappelijk));
        // Each member's place holds its code in lower case.
        ASSERT_EQ(plaatsen.size(), gelezen.size());
        for (std::size_t i = 0; i < gelezen.size(); ++i)
            EXPECT_EQ(alle.Sleutels().at(std::size_t(plaatsen[i])), gelezen[i].code.toLower());
    }

    TSyntaxonWeegwaardeList weegwaarden;
    WeegwaardenVan(leden, weegwaarden);
    EXPECT_EQ(weegwaarden.Count(), 3);
    EXPECT_EQ(FindWeegwaarde(weegwaarden, QStringLiteral("16AA02")), -1);
    EXPECT_EQ(FindKleur(weegwaarden, QStringLiteral("16ZZ99")), int(LegendaKleur(2)));
}

TEST(TypenSoorten, WordsAndKinds)
{
    for (int s = 0; s < AantalTypenSoorten; ++s)
        EXPECT_EQ(TypenSoortVanWoord(TypenSoortWoord(TTypenSoort(s))), TTypenSoort(s));
    EXPECT_FALSE(TypenSoortVanWoord(QStringLiteral("plantengemeenschappen")).has_value());
    EXPECT_EQ(DoeltypeVan(tsEigenTypen), dtZelfSamengesteld);
    EXPECT_EQ(DoeltypeVan(tsBeheertypen), dtVoorgedefinieerd);
    EXPECT_TRUE(IsSubdoeltype(QStringLiteral("3.23a")));
    EXPECT_FALSE(IsSubdoeltype(QStringLiteral("3.23")));
    EXPECT_EQ(InPlaceholders(3), "?,?,?");
    EXPECT_EQ(InPlaceholders(0), "");
}

// ---------------------------------------------------------------- the synthetic database

class TypenSynthetisch : public KorvelindTest
{
};

TEST_F(TypenSynthetisch, LargeTypesReadWhole)
{
    // The generator's large types: 20 and 1,203 different members in every list
    // and in the own-data store, the larger more than two blocks of the readers'
    // IN lists.
    const QString program = tempPath(QStringLiteral("program")) + QLatin1Char('/');
    QDir().mkpath(program);
    QProcess gen;
    gen.setProcessChannelMode(QProcess::MergedChannels);
    gen.start(QStringLiteral(KORVELIND_TEST_BIN_DIR "/../bench/korvelind-gensynth"),
              {"--out", program + "VereistenKorvelind3.sqlite", "--own-out", program + "MijnDoeltypen.sqlite",
               "--communities", "1300", "--types", "3", "--regime-rows", "0", "--big-type", "20,1203", "--own-types", "4"});
    ASSERT_TRUE(gen.waitForFinished(120000));
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAll().toStdString();

    TmodDbAcces db(DbConfig{program, documentsPath() + QLatin1Char('/'), QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD)});
    db.DataModuleCreate();
    ASSERT_TRUE(db.OwnOpen());
    const struct
    {
        TTypenSoort soort;
        const char *code;
    } cases[] = {{tsNatuurdoeltypen2001, "9.1203"},
                 {tsNatuurdoeltypen1995, "hz-9.1203"},
                 {tsHabitattypen, "HG1203"},
                 {tsBeheertypen, "NG.1203"},
                 {tsEigenTypen, "EG1203 - Groot eigen doeltype"}};
    for (const auto &c : cases) {
        TQuery &q = UitEigenGegevens(c.soort) ? db.QOwn : db.QMain;
        const std::vector<TypeItem> items = ReadTypeItems(q, c.soort);
        EXPECT_TRUE(Codes(items).contains(c.code)) << c.code;
        EXPECT_EQ(items.size(), c.soort == tsEigenTypen ? 6u : 5u) << c.code;
        const std::vector<TypeLid> leden = ReadTypeLeden(q, db.QMain, c.soort, c.code, ngNederlands);
        ASSERT_EQ(leden.size(), 1203u) << c.code;
        // Every member has its GLG flags, requirements and ratings, as the
        // readers of the whole database give them, the ratings in code order.
        const QHash<QString, LidVereisten> alleVereisten = ReadAlleLidVereisten(db.QMain);
        const QHash<QString, LidVereisten> vereisten = ReadLidVereisten(db.QMain, LedenCodes(leden));
        EXPECT_EQ(vereisten.size(), 1203) << c.code;
        const QHash<QString, LidBeoordelingen> alle = ReadAlleTypenBeoordelingen(db.QMain, 2, ngNederlands);
        const std::vector<LidBeoordelingen> records = ReadTypenBeoordelingen(db.QMain, 2, LedenCodes(leden), ngNederlands);
        ASSERT_EQ(records.size(), 1203u) << c.code;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].klassen, alle.value(records[i].code.toLower()).klassen) << records[i].code.toStdString();
            if (i > 0) {
                EXPECT_LT(records[i - 1].code.compare(records[i].code, Qt::CaseInsensitive), 0) << c.code;
            }
        }
        int vlaggen = 0;
        for (const TypeLid &lid : leden) {
            vlaggen += lid.bepalingGLGBuf + lid.bepalingGLGMin;
            EXPECT_EQ(vereisten.value(lid.code.toLower()).gvg.velden.a1,
                      alleVereisten.value(lid.code.toLower()).gvg.velden.a1);
        }
        EXPECT_GT(vlaggen, 0) << c.code;
        const TypenOverzicht overzicht = ReadTypenOverzicht(db.QMain, 2, leden, ngNederlands, Omgrenzing::Gemiddelden);
        EXPECT_EQ(overzicht.gewogenSyntaxa.size(), 1203) << c.code;
        EXPECT_EQ(overzicht.rijen.size(), 1205u) << c.code;
        EXPECT_TRUE(overzicht.fout.isEmpty()) << overzicht.fout.toStdString();
    }

    // Every type's "Randvoorwaarden" computed alone are its overviews' rows.
    std::vector<QHash<QString, LidBeoordelingen>> perFactor;
    for (int f = 0; f < AantalFactoren; ++f)
        perFactor.push_back(ReadAlleTypenBeoordelingen(db.QMain, f, ngNederlands));
    const AlleBeoordelingen beoordelingen(ReadAlleFactorBeoordelingen(db.QMain, AantalFactoren, ngNederlands));
    for (int s = 0; s < AantalTypenSoorten; ++s) {
        const auto soort = TTypenSoort(s);
        TQuery &q = UitEigenGegevens(soort) ? db.QOwn : db.QMain;
        for (const TypeItem &item : ReadTypeItems(q, soort))
            ExpectSameRandvoorwaarden(beoordelingen, perFactor, ReadTypeLeden(q, db.QMain, soort, item.code, ngNederlands),
                                      item.tekst.toStdString());
    }
    // And the reader of whole tables reads the synthetic tables as Qt does.
    ExpectSameRows(db.QMain, QStringLiteral("SELECT * FROM ndt_asso_2002_"));
    ExpectSameRows(db.QOwn, QStringLiteral("SELECT * FROM natuurdoeltypen"));
    // An own type named without " - " is listed as it is stored.
    EXPECT_TRUE(Codes(ReadTypeItems(db.QOwn, tsEigenTypen)).contains("Eigen0003"));

    // Every list read at once gives every type the members read one by one.
    for (int s = 0; s < AantalTypenSoorten; ++s) {
        const auto soort = TTypenSoort(s);
        TQuery &q = UitEigenGegevens(soort) ? db.QOwn : db.QMain;
        const AlleTypeLeden alle = ReadAlleTypeLeden(q, db.QMain, soort, ngWetenschappelijk);
        for (const TypeItem &item : ReadTypeItems(q, soort)) {
            SCOPED_TRACE(item.code.toStdString());
            ExpectSameLeden(alle.Leden(item.code), ReadTypeLeden(q, db.QMain, soort, item.code, ngWetenschappelijk));
        }
    }
}

TEST(RatingTexts, EveryRatingFillHasItsTextAtLeastFourAndAHalfToOne)
{
    // The guidelines' own reference points.
    EXPECT_NEAR(ContrastRatio(clZwart, clWhite), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(clWhite, clWhite), 1.0, 1e-9);
    // The old light-grey text on the optimal fill: not readable.
    EXPECT_LT(ContrastRatio(clSilver, clOptimaal), 2.0);

    // Every look the grids paint: the plant communities' ratings and the
    // target types' ratings and "Randvoorwaarden" values.
    std::vector<std::pair<QString, RatingLook>> looks;
    for (const char *text : {"2", "1", "2a", "2b"})
        looks.emplace_back(QStringLiteral("plant %1").arg(QLatin1String(text)), *RatingLookOf(QLatin1String(text)));
    for (const char *text : {"2", "1", "2a", "1a", "2b", "2.00", "1.50", "1.2", "0.95", "0.60", "0.5", "0.40"})
        looks.emplace_back(QStringLiteral("type %1").arg(QLatin1String(text)), *TypenRatingLook(QLatin1String(text)));
    for (const auto &[name, look] : looks) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<TColor> fills =
            look.gradient ? std::vector<TColor>{look.gradientFrom, look.gradientTo} : std::vector<TColor>{look.brush};
        for (TColor fill : fills) {
            const double ratio = ContrastRatio(look.font, fill);
            std::printf("%-12s fill RGB %3u,%3u,%3u  text RGB %3u,%3u,%3u  contrast %5.2f : 1\n", qPrintable(name),
                        unsigned(fill & 0xFF), unsigned((fill >> 8) & 0xFF), unsigned((fill >> 16) & 0xFF),
                        unsigned(look.font & 0xFF), unsigned((look.font >> 8) & 0xFF),
                        unsigned((look.font >> 16) & 0xFF), ratio);
            EXPECT_GE(ratio, MinimumContrast);
        }
    }
}
