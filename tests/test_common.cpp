// The shared vocabulary and the general routines.

#include "TestSupport.h"

#include "common/GeneralFunctions.h"
#include "common/HSVLibrary.h"
#include "common/IEEE754.h"
#include "common/KorvelindFunctions.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

TEST(RightStr, Cases)
{
    struct Case { QString text; std::uint16_t n; QString expected; };
    const Case cases[] = {
        {"16AA01", 1, "1"}, {"16AA01", 2, "01"}, {"16AA01", 6, "16AA01"},
        {"16AA01", 7, "16AA01"}, {"16AA01", 65535, "16AA01"}, {"16AA01", 0, ""}, {"", 3, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RightStr(c.text, c.n), c.expected) << c.text.toStdString() << " " << c.n;
}

TEST(IsNumeric, Cases)
{
    struct Case { const char *text; bool expected; };
    const Case cases[] = {
        {"7", true}, {"-12.5", true}, {"1.5E3", true}, {"2e-4", true}, {"+3", true}, {" 42", true},
        {".", true}, {"1.", true}, {".5", true},
        {"", false}, {" ", false}, {"+", false}, {"-", false}, {"a", false}, {"12 ", false},
        {"1,5", false}, {"1e", false}, {"1e+", false}, {"1.2.3", false}, {"12a", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsNumeric(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(Iif, ChoosesByCondition)
{
    EXPECT_EQ(Iif(true, QStringLiteral("a"), QStringLiteral("b")), "a");
    EXPECT_EQ(Iif(false, "wetenschappelijke", "nederlandse"), "nederlandse");
    EXPECT_EQ(Iif(true, std::int32_t(1), std::int32_t(2)), 1);
    EXPECT_EQ(Iif(false, 1.5, 2.5), 2.5);
}

TEST(IsNaN, OnTheBits)
{
    const double quietHighBit = std::bit_cast<double>(std::uint64_t(0x7FF8000000000000ull));
    const double signalling = std::bit_cast<double>(std::uint64_t(0x7FF0000000000001ull));
    const double negativeNaN = std::bit_cast<double>(std::uint64_t(0xFFF8000000000000ull));
    EXPECT_TRUE(IsNaN(quietHighBit));
    EXPECT_TRUE(IsNaN(signalling));
    EXPECT_TRUE(IsNaN(negativeNaN));
    EXPECT_TRUE(IsNaN(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(IsNaN(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(IsNaN(-std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(IsNaN(0.0));
    EXPECT_FALSE(IsNaN(std::numeric_limits<double>::max()));
}

TEST(HSVtoRGB, Sectors)
{
    struct Case { double h, s, v, r, g, b; };
    const Case cases[] = {
        {0, 1, 1, 1, 0, 0},    {120, 1, 1, 0, 1, 0},     {360, 1, 1, 1, 0, 0},   {60, 0.5, 1, 1, 1, 0.5},
        {240, 1, 1, 0, 0, 1},  {300, 1, 0.5, 0.5, 0, 0.5}, {180, 1, 1, 0, 1, 1}, {30, 1, 1, 1, 0.5, 0},
        // A hue just below 0 falls in the first sector with a negative fraction.
        {-30, 1, 1, 1, -0.5, 0},
    };
    for (const auto &c : cases) {
        double r = -1, g = -1, b = -1;
        HSVtoRGB(c.h, c.s, c.v, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-12) << "H=" << c.h;
        EXPECT_NEAR(g, c.g, 1e-12) << "H=" << c.h;
        EXPECT_NEAR(b, c.b, 1e-12) << "H=" << c.h;
    }
}

TEST(HSVtoRGB, OutOfRangeHueLeavesOutputs)
{
    for (double h : {400.0, -60.0, -200.0, std::numeric_limits<double>::infinity()}) {
        double r = 0.25, g = 0.5, b = 0.75;
        HSVtoRGB(h, 1, 1, r, g, b);
        EXPECT_EQ(r, 0.25) << h;
        EXPECT_EQ(g, 0.5) << h;
        EXPECT_EQ(b, 0.75) << h;
    }
}

TEST(HSVtoRGB, NoSaturation)
{
    const double quietHighBit = std::bit_cast<double>(std::uint64_t(0x7FF8000000000000ull));
    double r = 0, g = 0, b = 0;
    HSVtoRGB(quietHighBit, 0, 0.4, r, g, b);
    EXPECT_EQ(r, 0.4);
    EXPECT_EQ(g, 0.4);
    EXPECT_EQ(b, 0.4);

    for (double h : {0.0, std::numeric_limits<double>::infinity()}) {
        r = g = b = 0.9;
        try {
            HSVtoRGB(h, 0, 1, r, g, b);
            FAIL() << "no EColorError for hue " << h;
        } catch (const EColorError &e) {
            EXPECT_EQ(e.message(), "HSVtoRGB:  S = 0 and H has a value");
        }
        EXPECT_EQ(r, 0.9);
        EXPECT_EQ(g, 0.9);
        EXPECT_EQ(b, 0.9);
    }
}

TEST(ClassTables, CountsAndSpelling)
{
    const int expectedCounts[AantalFactoren] = {9, 7, 10, 6, 5, 2};
    for (int f = 0; f < AantalFactoren; ++f) {
        EXPECT_EQ(AantalKlassen(f), expectedCounts[f]) << f;
        for (int k = 0; k < MaxKlassen; ++k)
            EXPECT_EQ(ParameterKolommen[f][k].isEmpty(), ParameterKoppen[f][k].isEmpty()) << f << "," << k;
    }
    EXPECT_EQ(ParameterKolommen[0][0], "1   Basisch");
    EXPECT_EQ(ParameterKolommen[1][3], "Matig voedselrijk a");
    EXPECT_EQ(ParameterKolommen[2][5], "nat");
    EXPECT_EQ(ParameterKoppen[2][5], "nat");
    EXPECT_EQ(ParameterKoppen[0][3], "zwak\nzuur");
    EXPECT_EQ(ParameterKoppen[2][4], "zeer nat");
    EXPECT_EQ(ParameterKoppen[4][0], "dagelijks\nlangdurig");
    EXPECT_FALSE(ParameterKoppen[1][0].contains(QLatin1Char('\r')));
    EXPECT_EQ(ParameterKolommen[5][1], "toelichting");
    EXPECT_EQ(FactorNamen[5], "Herkomst water");
}

TEST(DomainClasses, SyntaxonCodeAndDefaults)
{
    EXPECT_EQ(TSyntaxon(QStringLiteral("16AA01")).Code, "16AA01");
    EXPECT_EQ(TSyntaxon(QStringLiteral("16AA01AB")).Code, "16AA01A");
    TSyntaxon s;
    s.SetCode(QStringLiteral("123456789"));
    EXPECT_EQ(s.Code, "1234567");
    EXPECT_FALSE(s.BepalingGLGBuf);

    const TReproFunctie r;
    EXPECT_EQ(r.b + r.m + r.c, 0.0);
    const TBodem bodem;
    EXPECT_EQ(bodem.Reprofunctie, nullptr);
    EXPECT_FALSE(bodem.HasGLGbuf());

    TBodemList list;
    list.Add()->ID = QStringLiteral("a");
    list.Add()->ID = QStringLiteral("b");
    list.Delete(0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->ID, "b");
    EXPECT_EQ(toQColor(clOptimaal), QColor(255, 128, 64));
    EXPECT_EQ(fromQColor(QColor(255, 181, 145)), clSuboptimaal);
    EXPECT_EQ(NaamWoord(ngNederlands), "nederlandse");
}

class FileRoutines : public KorvelindTest {};

TEST_F(FileRoutines, CopyFilesOverwritesAndDocumentsPathEndsInSlash)
{
    const QString source = tempPath("bron.txt");
    const QString target = tempPath("doel.txt");
    QFile s(source);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("nieuw");
    s.close();
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("oud en langer");
    t.close();
    CopyFiles(source, target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), "nieuw");
    t.close();

    // A missing source reports nothing and leaves no target.
    CopyFiles(tempPath("bestaat-niet.txt"), tempPath("ook-niet.txt"));
    EXPECT_FALSE(QFile::exists(tempPath("ook-niet.txt")));

    EXPECT_TRUE(GetDocumentsPath().endsWith('/'));
    EXPECT_EQ(QDir(GetDocumentsPath()).absolutePath(), QDir(documentsPath()).absolutePath());
}

TEST(CopyToClipboard, OnlyWhenForcedWithoutDebugger)
{
    if (DebuggerAttached())
        GTEST_SKIP() << "running under a debugger";
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("vooraf"));
    CopyToClipboard(QStringLiteral("SELECT 1"), false);
    EXPECT_EQ(clipboard->text(), "vooraf");
    CopyToClipboard(QStringLiteral("SELECT 2"), true);
    EXPECT_EQ(clipboard->text(), "SELECT 2");
}

TEST(StrToFloatDot, DotDecimalsOnly)
{
    EXPECT_DOUBLE_EQ(StrToFloatDot(QStringLiteral("0.035")), 0.035);
    EXPECT_DOUBLE_EQ(StrToFloatDot(QStringLiteral("-12")), -12.0);
    EXPECT_THROW(StrToFloatDot(QStringLiteral("1,5")), EConvertError);
    EXPECT_THROW(StrToFloatDot(QString()), EConvertError);
}
