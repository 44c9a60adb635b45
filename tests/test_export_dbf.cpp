// The dBase file "Hydrologische randvoorwaarden": layouts, values and
// failures, read back with Debian's python3-dbfread.

#include "TestSupport.h"
#include "ScratchDisk.h"

#include "common/Errors.h"
#include "datamodules/ExportDbfMod.h"
#include "formats/DbfFormat.h"
#include "formats/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

#include <unistd.h>

namespace {

// The file as dbfread reads it, the whole file as hex in "raw", and each
// field as [name, type, length, decimals].
QJsonObject readDbf(const QString &path)
{
    // The reader gives each field as an object. The loop turns it into a positional array, so that
    // the layout test can look at f[0] to f[3] in the order name, type, length, decimals.
    QJsonObject dbf = readBack(path, {QStringLiteral("--raw")});
    QJsonArray fields;
    for (const QJsonValue f : dbf.value(QStringLiteral("fields")).toArray())
        fields.append(QJsonArray{f[QStringLiteral("name")], f[QStringLiteral("type")], f[QStringLiteral("length")],
                                 f[QStringLiteral("decimals")]});
    dbf.insert(QStringLiteral("fields"), fields);
    return dbf;
}

// Hidden files are listed as well, so a leftover whose name starts with a dot counts too.
// Subfolders are not listed.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

class ExportDbfTest : public KorvelindTest
{
};

} // namespace

// The message of the file error the record writer raises; empty when none.
static QString createErrorOfWriter(const QString &path)
{
    try {
        // The record list is empty, so no value can be the cause of the error.
        WriteDbfRecords(path, dtPlantengemeenschappen, {});
    } catch (const EFileError &e) {
        return e.message();
    }
    return {};
}

// The message of the file error CreateAndOpen raises; empty when it opens.
static QString createError(TmodExportDbf &mod, const QString &path, TDoeltype type)
{
    try {
        mod.CreateAndOpen(path, type);
    } catch (const EFileError &e) {
        return e.message();
    }
    return {};
}

TEST(DbfFormat, NumbersRoundHalvesToEvenAndRefuseWhatDoesNotFit)
{
    // Rounding comes before the test of the width: 9999.4 becomes 9999 and fits in four
    // characters, 9999.5 becomes 10000 and is refused. Exact halves go to the even neighbour: 37.5
    // to 38, 36.5 to 36 and -12.5 to -12. The minus sign takes a place of its own, so -999 just
    // fits in four, -1000 does not, and -1 does not fit in one. A zero that came from -0.4 has no
    // sign. NaN and infinity are refused.
    struct Case
    {
        double value;
        int width;
        const char *expected;  // nullptr: refused
    } cases[] = {
        {37.5, 4, "  38"},   {36.5, 4, "  36"},   {-999, 4, "-999"}, {999, 4, " 999"},
        {0, 4, "   0"},      {-0.4, 4, "   0"},   {12.49, 4, "  12"}, {-12.5, 4, " -12"},
        {9999.4, 4, "9999"}, {9999.5, 4, nullptr}, {10000, 4, nullptr}, {-1000, 4, nullptr},
        {3, 1, "3"},         {12, 1, nullptr},     {-1, 1, nullptr},
        {std::numeric_limits<double>::quiet_NaN(), 4, nullptr},
        {std::numeric_limits<double>::infinity(), 4, nullptr},
    };
    for (const Case &c : cases) {
        const auto got = FormatDbfNumber(c.value, c.width, 0);
        // The texts after << are evaluated only when a check fails, so got is dereferenced only
        // when it holds a value that should have been refused. In the other branch "<refused>"
        // takes the place of a missing value and shows up in the message.
        if (c.expected)
            EXPECT_EQ(got.value_or("<refused>"), QByteArray(c.expected)) << c.value;
        else
            EXPECT_FALSE(got.has_value()) << c.value << " gave " << got->constData();
    }
    // The double nearest to 2.345 lies slightly above it, so this is no tie and goes up to 2.35.
    // -0.05 times ten is exactly -0.5 in double arithmetic, a half that goes to the even zero, and
    // the zero must lose its sign. Both results are padded on the left to six characters.
    EXPECT_EQ(FormatDbfNumber(2.345, 6, 2).value_or(""), QByteArray("  2.35"));
    EXPECT_EQ(FormatDbfNumber(-0.05, 6, 1).value_or(""), QByteArray("   0.0"));
}

TEST(DbfFormat, Windows1252KeepsItsCharactersAndMarksTheOthers)
{
    // The hex escape ends before the "n" because that is no hex digit; a letter from a to f there
    // would be taken into the escape.
    EXPECT_EQ(ToWindows1252(QStringLiteral("Drëntse €")), QByteArray("Dr\xEBntse \x80"));
    // A combining diaeresis is composed first.
    EXPECT_EQ(ToWindows1252(QStringLiteral("e\u0308")), QByteArray("\xEB"));
    // Characters outside the code page: one "?" each, also beyond the BMP.
    EXPECT_EQ(ToWindows1252(QStringLiteral("\u0142\u4E2D") + QString::fromUcs4(U"\U0001F33F") + QStringLiteral("x")),
              QByteArray("???x"));
    // These characters have codes from 0x80 to 0x9F, where Latin-1 has control codes; a plain
    // Latin-1 conversion would lose them.
    EXPECT_EQ(ToWindows1252(QStringLiteral("\u201Cquote\u201D \u2013 \u0160\u017E")),
              QByteArray("\x93quote\x94 \x96 \x8A\x9E"));
    // The 224 bytes from 0x20 to 0xFF are decoded, encoded and decoded again. Whatever character
    // the decoder gives for the five bytes the code page leaves undefined has to survive this too.
    const QString all = FromWindows1252([] {
        QByteArray b;
        for (int i = 0x20; i < 0x100; ++i)
            b.append(char(i));
        return b;
    }());
    EXPECT_EQ(FromWindows1252(ToWindows1252(all)), all);
    // Text is padded with blanks on the right and cut at the end without an error, unlike a number
    // that is too wide.
    EXPECT_EQ(FormatDbfText(QStringLiteral("ab"), 4), QByteArray("ab  "));
    EXPECT_EQ(FormatDbfText(QStringLiteral("abcdef"), 4), QByteArray("abcd"));
}

TEST_F(ExportDbfTest, EachLayoutIsReadBackWithItsFieldsAndValues)
{
    struct Layout
    {
        TDoeltype type;
        QStringList names;
    };
    const QStringList common = {"TYPE",      "OMSCHRIJF",  "GVG_A1",     "GVG_B1",     "GVG_B2",     "GVG_A2",
                                "GLG_A1",    "GLG_B1",     "GLG_B2",     "GLG_A2",     "DSTRESS_A1", "DSTRESS_B1",
                                "DSTRESS_B2", "DSTRESS_A2"};
    const Layout layouts[] = {
        {dtPlantengemeenschappen, common + QStringList{"KWELAFH", "OVERSTRAFH"}},
        {dtVoorgedefinieerd, common + QStringList{"KWELAFH", "OVERSTRAFH", "BUITENGR"}},
        {dtZelfSamengesteld, common + QStringList{"GLG_DST_A1", "GLG_DST_B1", "GLG_DST_B2", "GLG_DST_A2",
                                                  "BODEMTYPE", "WEERSTATIO", "KWELAFH", "OVERSTRAFH", "BUITENGR"}},
    };
    // 101 characters for a column of 100: only the closing Y has to disappear.
    const QString longName = QString(100, u'x') + QStringLiteral("Y");
    for (const Layout &layout : layouts) {
        const QString path = tempPath(QStringLiteral("layout%1.dbf").arg(int(layout.type)));
        {
            TmodExportDbf mod;
            ASSERT_NO_THROW(mod.CreateAndOpen(path, layout.type));
            ASSERT_NE(mod.Fields(), nullptr);
            EXPECT_EQ(mod.Fields()->Count(), layout.names.size());

            mod.Insert();
            mod.Fields()->FieldByName("TYPE").setAsString(QStringLiteral("16AA01xyzQW"));  // 11 characters
            mod.Fields()->FieldByName("OMSCHRIJF").setAsString(longName);
            mod.Fields()->FieldByName("GVG_A1").setAsInteger(-999);
            mod.Fields()->FieldByName("GVG_B1").setAsFloat(-999);
            // 37.5 and, below, 36.5 together tell the rounding apart: halves upwards would give 38
            // and 37, halves to even give 38 and 36.
            mod.Fields()->FieldByName("GVG_B2").setAsFloat(37.5);
            mod.Fields()->FieldByName("GVG_A2").setAsInteger(999);
            mod.Fields()->FieldByName("GLG_A1").setAsFloat(36.5);
            // A zero that was set has to come back as 0, while GLG_B2, which is never set, has to
            // come back blank.
            mod.Fields()->FieldByName("GLG_B1").setAsInteger(0);
            mod.Fields()->FieldByName("KWELAFH").setAsInteger(3);
            mod.Fields()->FieldByName("OVERSTRAFH").setAsInteger(0);
            // FieldByName raises an error for a column the layout lacks, so the optional columns
            // are set only where they exist.
            if (layout.type != dtPlantengemeenschappen)
                mod.Fields()->FieldByName("BUITENGR").setAsBoolean(true);
            // The name has 11 characters and the column in the file is WEERSTATIO, cut to the ten
            // that a dBase field name can hold; the lookup has to work with the longer name.
            if (layout.type == dtZelfSamengesteld)
                mod.Fields()->FieldByName("WEERSTATION").setAsString(QStringLiteral("Eelde"));
            mod.Post();

            // This record sets no numeric field. They have to come back blank and not with the
            // values of the record before.
            mod.Insert();
            mod.Fields()->FieldByName("TYPE").setAsString(QStringLiteral("N06.01"));
            mod.Fields()->FieldByName("OMSCHRIJF").setAsString(QStringLiteral("Veenmosrietland – Drëntse € ø"));
            if (layout.type != dtPlantengemeenschappen)
                mod.Fields()->FieldByName("BUITENGR").setAsBoolean(false);
            mod.Post();
            mod.Close();
            EXPECT_EQ(mod.Fields(), nullptr);
        }
        const QJsonObject dbf = readDbf(path);
        // 0x03 is the language driver byte for Windows ANSI; dbfread derives cp1252 from it, so
        // the accented text below depends on it.
        EXPECT_EQ(dbf["ldid"].toInt(), 0x03);
        EXPECT_EQ(dbf["encoding"].toString(), "cp1252");

        const QJsonArray fields = dbf["fields"].toArray();
        ASSERT_EQ(fields.size(), layout.names.size()) << int(layout.type);
        for (int i = 0; i < fields.size(); ++i) {
            const QJsonArray f = fields[i].toArray();
            EXPECT_EQ(f[0].toString(), layout.names[i]);
            const QString n = layout.names[i];
            const QString type = n == "BUITENGR" ? "L" : (n == "TYPE" || n == "OMSCHRIJF" || n == "BODEMTYPE" || n == "WEERSTATIO") ? "C" : "N";
            const int width = n == "TYPE" ? 10 : n == "OMSCHRIJF" || n == "BODEMTYPE" ? 100 : n == "WEERSTATIO" ? 20
                              : n == "KWELAFH" || n == "OVERSTRAFH" || n == "BUITENGR" ? 1 : 4;
            EXPECT_EQ(f[1].toString(), type) << n.toStdString();
            EXPECT_EQ(f[2].toInt(), width) << n.toStdString();
            EXPECT_EQ(f[3].toInt(), 0) << n.toStdString();
        }

        const QJsonArray records = dbf["records"].toArray();
        ASSERT_EQ(records.size(), 2);
        const QJsonObject first = records[0].toObject();
        EXPECT_EQ(first["TYPE"].toString(), "16AA01xyzQ");
        EXPECT_EQ(first["OMSCHRIJF"].toString(), QString(100, u'x'));
        EXPECT_EQ(first["GVG_A1"].toInt(), -999);
        EXPECT_EQ(first["GVG_B1"].toInt(), -999);
        EXPECT_EQ(first["GVG_B2"].toInt(), 38);
        EXPECT_EQ(first["GVG_A2"].toInt(), 999);
        EXPECT_EQ(first["GLG_A1"].toInt(), 36);
        // toVariant tells 0 from null; toInt would give 0 for both.
        EXPECT_EQ(first["GLG_B1"].toVariant(), QVariant(0));
        EXPECT_TRUE(first["GLG_B2"].isNull());
        EXPECT_TRUE(first["DSTRESS_A2"].isNull());
        EXPECT_EQ(first["KWELAFH"].toInt(), 3);
        EXPECT_EQ(first["OVERSTRAFH"].toVariant(), QVariant(0));
        const QJsonObject second = records[1].toObject();
        EXPECT_EQ(second["TYPE"].toString(), "N06.01");
        EXPECT_EQ(second["OMSCHRIJF"].toString(), QStringLiteral("Veenmosrietland – Drëntse € ø"));
        EXPECT_TRUE(second["GVG_A1"].isNull());
        EXPECT_TRUE(second["KWELAFH"].isNull());
        if (layout.type != dtPlantengemeenschappen) {
            EXPECT_EQ(first["BUITENGR"].toVariant(), QVariant(true));
            EXPECT_EQ(second["BUITENGR"].toVariant(), QVariant(false));
        }
        if (layout.type == dtZelfSamengesteld) {
            EXPECT_EQ(first["WEERSTATIO"].toString(), "Eelde");
            EXPECT_TRUE(second["BODEMTYPE"].isNull() || second["BODEMTYPE"].toString().isEmpty());
        }
        // The bytes themselves: ë and € in Windows-1252, the en dash too.
        const QByteArray raw = QByteArray::fromHex(dbf["raw"].toString().toLatin1());
        // Checked on the bytes because the text above went through the reader's own decoding.
        EXPECT_TRUE(raw.contains("Veenmosrietland \x96 Dr\xEBntse \x80 \xF8")) << "Windows-1252 bytes";
        EXPECT_EQ(filesIn(tempPath()).filter(QStringLiteral(".tmp")), QStringList());
    }
}

TEST_F(ExportDbfTest, AFieldThatCannotTakeAValueStaysBlankAndTheRecordIsStillWritten)
{
    const QString path = tempPath(QStringLiteral("waarden.dbf"));
    {
        TmodExportDbf mod;
        ASSERT_NO_THROW(mod.CreateAndOpen(path, dtVoorgedefinieerd));
        mod.Insert();
        auto &fields = *mod.Fields();
        // 10000 and -1000 need five characters where four are available, 10 needs two where one
        // is, and NaN has no digits at all: each raises a range error at the setter, before Post.
        EXPECT_THROW(fields.FieldByName("GVG_A1").setAsFloat(10000), ERangeError);
        EXPECT_THROW(fields.FieldByName("GVG_B1").setAsInteger(-1000), ERangeError);
        EXPECT_THROW(fields.FieldByName("KWELAFH").setAsInteger(10), ERangeError);
        EXPECT_THROW(fields.FieldByName("GVG_B2").setAsFloat(std::nan("")), ERangeError);
        // A text that is no number and an integer for a logical field are conversion errors, a
        // different class from values that are only too wide.
        EXPECT_THROW(fields.FieldByName("GVG_A2").setAsString(QStringLiteral("veel")), EConvertError);
        EXPECT_THROW(fields.FieldByName("BUITENGR").setAsInteger(1), EConvertError);
        EXPECT_THROW(fields.FieldByName("GEENVELD"), EDatabaseError);
        // A leading blank is accepted, and 12.5 goes to the even 12. A text column takes an
        // integer as its digits.
        fields.FieldByName("GLG_A1").setAsString(QStringLiteral(" 12.5"));
        fields.FieldByName("TYPE").setAsInteger(42);
        // The failed setters left their fields blank and did not end the record, so Post still
        // writes it.
        mod.Post();
        // Freeing the module without Close completes the file.
    }
    const QJsonObject dbf = readDbf(path);
    const QJsonArray records = dbf["records"].toArray();
    ASSERT_EQ(records.size(), 1);
    const QJsonObject r = records[0].toObject();
    for (const char *blank : {"GVG_A1", "GVG_B1", "GVG_B2", "GVG_A2", "KWELAFH", "BUITENGR"})
        EXPECT_TRUE(r[blank].isNull()) << blank;
    EXPECT_EQ(r["GLG_A1"].toInt(), 12);
    EXPECT_EQ(r["TYPE"].toString(), "42");
}

TEST_F(ExportDbfTest, RecordsStandInPostingOrderAndAnExistingFileIsReplacedWhenComplete)
{
    const QString path = tempPath(QStringLiteral("bestaand.dbf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("oude inhoud");
    }
    TmodExportDbf mod;
    ASSERT_NO_THROW(mod.CreateAndOpen(path, dtPlantengemeenschappen));
    for (int i = 0; i < 250; ++i) {
        mod.Insert();
        mod.Fields()->FieldByName("TYPE").setAsString(QStringLiteral("T%1").arg(i));
        mod.Fields()->FieldByName("GVG_A1").setAsInteger(i);
        mod.Post();
    }
    // Until the file is complete the old one stays.
    QFile current(path);
    // All 250 records are posted but the module is not closed, so the path must still give the old
    // content.
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_EQ(current.readAll(), QByteArray("oude inhoud"));
    current.close();
    mod.Insert();  // started but never posted: dropped
    mod.Close();

    const QJsonArray records = readDbf(path)["records"].toArray();
    ASSERT_EQ(records.size(), 250);
    for (int i = 0; i < 250; ++i) {
        EXPECT_EQ(records[i].toObject()["TYPE"].toString(), QStringLiteral("T%1").arg(i));
        EXPECT_EQ(records[i].toObject()["GVG_A1"].toInt(), i);
    }
    // The exact list also shows that no temporary file stayed beside the target.
    EXPECT_EQ(filesIn(tempPath()), QStringList{QStringLiteral("bestaand.dbf")});
}

TEST_F(ExportDbfTest, AFileThatCannotBeCreatedShowsTheMessageOnceAndWritesNothing)
{
    QDir().mkpath(tempPath(QStringLiteral("map.dbf")));
    // The long name has 252 + 4 = 256 bytes, one more than the 255 that usual file systems allow.
    // An empty path is reported like a missing folder.
    struct Case
    {
        const char *what;
        QString path;
        const char *reason;
    } cases[] = {
        {"folder missing", tempPath(QStringLiteral("bestaat-niet/uit.dbf")), "de map bestaat niet"},
        {"a folder of that name", tempPath(QStringLiteral("map.dbf")), "er staat een map met deze naam"},
        {"empty name", QString(), "de map bestaat niet"},
        {"name too long", tempPath(QString(252, u'n') + QStringLiteral(".dbf")), "de bestandsnaam is te lang"},
    };
    for (const Case &c : cases) {
        TmodExportDbf mod;
        // The fixed first line, then the file and why it could not be made.
        EXPECT_EQ(createError(mod, c.path, dtVoorgedefinieerd),
                  QStringLiteral("Uitvoerbestand kan niet worden aangemaakt\nHet bestand \"%1\" kan niet worden "
                                 "geschreven: %2.")
                      .arg(QDir::toNativeSeparators(c.path), QLatin1String(c.reason)))
            << c.what;
        // After a failed CreateAndOpen the module behaves as if it was never opened: there are no
        // fields, and Insert and Post raise an error. Close may still be called; an exception from
        // it would fail the test.
        EXPECT_FALSE(mod.IsOpen());
        EXPECT_EQ(mod.Fields(), nullptr);
        EXPECT_THROW(mod.Insert(), EDatabaseError);
        EXPECT_THROW(mod.Post(), EDatabaseError);
        mod.Close();
    }
    EXPECT_EQ(filesIn(tempPath()), QStringList());
}

TEST_F(ExportDbfTest, AReadOnlyFileIsNotTouched)
{
    const std::unique_ptr<ScratchDisk> disk = ScratchDisk::create(tempPath(QStringLiteral("alleenlezen")), 256);
    const QString path = QDir(disk->path()).filePath(QStringLiteral("uit.dbf"));
    {
        // The old file has to be written before the disk becomes read-only.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("oud");
    }
    ASSERT_TRUE(disk->makeReadOnly());
    // The module is created and destroyed inside the lambda, so its destructor also runs within
    // disk->run.
    const QString message = disk->run([&] {
        TmodExportDbf mod;
        return createError(mod, path, dtPlantengemeenschappen);
    });
    SCOPED_TRACE(disk->describe().toStdString());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Uitvoerbestand kan niet worden aangemaakt\n"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("alleen-lezen"))) << message.toStdString();
    QFile current(path);
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_EQ(current.readAll(), QByteArray("oud"));
}

TEST_F(ExportDbfTest, AFullDiskEndsTheExportWithAnErrorAndLeavesNoFile)
{
    const std::unique_ptr<ScratchDisk> disk = ScratchDisk::create(tempPath(QStringLiteral("vol")), 64);
    const QString path = QDir(disk->path()).filePath(QStringLiteral("uit.dbf"));
    // Starts as true, so the check below fails if the lambda never sets it.
    bool open = true;
    const QString failure = disk->run([&] {
        TmodExportDbf mod;
        QString message = QStringLiteral("the export reported success");
        // The space may run out in a Post or only in Close, so both are inside the try.
        try {
            mod.CreateAndOpen(path, dtZelfSamengesteld);
            // A record takes 298 bytes: one for the deletion mark and 10 + 100 + 16 × 4 + 100 + 20
            // + 3 for the fields. 2000 of them make 596,000.
            for (int i = 0; i < 2000; ++i) {  // about 600 kB, far more than the disk holds
                mod.Insert();
                mod.Fields()->FieldByName("OMSCHRIJF").setAsString(QString(100, u'x'));
                mod.Post();
            }
            mod.Close();
        } catch (const EFileError &e) {
            message = e.message();
        }
        // Asked after the exception but before the module is destroyed: the failure itself has to
        // close it.
        open = mod.IsOpen();
        return message;
    });
    SCOPED_TRACE(disk->describe().toStdString());
    EXPECT_TRUE(failure.contains(QStringLiteral("niet genoeg ruimte"))) << failure.toStdString();
    EXPECT_FALSE(open);
    EXPECT_EQ(filesIn(disk->path()), QStringList());
}

TEST_F(ExportDbfTest, OneWriterFillsEveryLayoutFromTheSameRecord)
{
    // The four values stand in the order A1, B1, B2, A2. -9999 means no value and comes out as 0;
    // -999 is an ordinary value and is kept.
    DbfRecord record;
    record.code = QStringLiteral("N06.04");
    record.naam = QStringLiteral("Vochtige heide – Drëntse variant");
    record.gvg = {-25.5, -24.5, 10, -9999};
    record.glg = {-999, 0, 2.5, 999};
    record.droogtestress = {1, 2, 3, 4};
    record.kwel = 2;
    record.overstroming = 3;
    record.buitengrenzen = true;
    record.glgDroogtestress = {40, 60.5, 80, 120};
    record.bodemtype = QStringLiteral("Veengrond");
    record.weerstation = QStringLiteral("Eelde");

    // target tells whether the layout has BUITENGR, own whether it has the GLG_DST columns,
    // BODEMTYPE and WEERSTATIO.
    struct Case
    {
        TDoeltype type;
        const char *file;
        bool target, own;
    } cases[] = {
        {dtPlantengemeenschappen, "plant.dbf", false, false},
        {dtVoorgedefinieerd, "doel.dbf", true, false},
        {dtZelfSamengesteld, "eigen.dbf", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = tempPath(QLatin1String(c.file));
        int before = 0;
        // The callback runs once per record, so two records make two calls.
        WriteDbfRecords(path, c.type, {record, record}, [&](int) { ++before; });
        EXPECT_EQ(before, 2);
        const QJsonObject dump = readDbf(path);
        const QJsonArray records = dump["records"].toArray();
        ASSERT_EQ(records.size(), 2);
        const QJsonObject r = records[1].toObject();
        EXPECT_EQ(r["TYPE"].toString(), record.code);
        EXPECT_EQ(r["OMSCHRIJF"].toString(), record.naam);
        // Halves to the even neighbour, no value as 0.
        EXPECT_EQ(r["GVG_A1"].toInt(), -26);
        EXPECT_EQ(r["GVG_B1"].toInt(), -24);
        EXPECT_EQ(r["GVG_A2"].toInt(), 0);
        EXPECT_EQ(r["GLG_A1"].toInt(), -999);
        EXPECT_EQ(r["GLG_B2"].toInt(), 2);
        EXPECT_EQ(r["DSTRESS_A2"].toInt(), 4);
        EXPECT_EQ(r["KWELAFH"].toInt(), 2);
        EXPECT_EQ(r["OVERSTRAFH"].toInt(), 3);
        // The columns that a layout lacks have to be missing from the file, not blank.
        EXPECT_EQ(r.contains("BUITENGR"), c.target);
        if (c.target) {
            EXPECT_TRUE(r["BUITENGR"].toBool());
        }
        EXPECT_EQ(r.contains("GLG_DST_B1"), c.own);
        if (c.own) {
            EXPECT_EQ(r["GLG_DST_B1"].toInt(), 60);
            EXPECT_EQ(r["GLG_DST_A2"].toInt(), 120);
            EXPECT_EQ(r["BODEMTYPE"].toString(), record.bodemtype);
            EXPECT_EQ(r["WEERSTATIO"].toString(), record.weerstation);
        }
    }
    EXPECT_EQ(createErrorOfWriter(tempPath(QStringLiteral("geen/map/uit.dbf"))).section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Uitvoerbestand kan niet worden aangemaakt"));
}
