// The Excel workbook "Abiotische randvoorwaarden" in both formats, read back
// with Debian's python3-xlrd (.xls, with formatting) and python3-openpyxl
// (.xlsx); the compound file container read back with xlrd's reader.

#include "TestSupport.h"
#include "ScratchDisk.h"

#include "common/Errors.h"
#include "common/ExportFormats.h"
#include "datamodules/ExportDbfMod.h"
#include "datamodules/ExportXlsMod.h"
#include "formats/CompoundFile.h"
#include "formats/TextWidths.h"
#include "formats/Workbook.h"
#include "formats/WorkbookWriter.h"
#include "formats/XlsWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A workbook as xlrd (.xls) or openpyxl (.xlsx) reads it, per sheet its
// name, widths, whether it is the active sheet, and the cells that have a
// value or a format: row, column, value (empty text for none), kind, bold,
// alignment, fill, font colour and font.
QJsonObject readWorkbook(const QString &path)
{
    // The reader gives rows of cells; this makes one flat list per sheet of the cells that matter,
    // so that cellAt can search it and two workbooks can be compared as plain JSON.
    QJsonObject book = readBack(path);
    QJsonArray sheets;
    for (const QJsonValue sheetValue : book.value(QStringLiteral("sheets")).toArray()) {
        QJsonObject sheet = sheetValue.toObject();
        QJsonArray cells;
        for (const QJsonValue row : sheet.value(QStringLiteral("rows")).toArray())
            for (const QJsonValue cellValue : row.toArray()) {
                QJsonObject cell = cellValue.toObject();
                // A cell with a format but no value is not "empty" and stays in the list; the
                // checks on blank rating cells depend on that.
                if (cell.value(QStringLiteral("empty")).toBool())
                    continue;
                const QJsonValue value = cell.take(QStringLiteral("v"));
                cell.insert(QStringLiteral("value"), value.isNull() ? QJsonValue(QString()) : value);
                cells.append(cell);
            }
        sheet.remove(QStringLiteral("rows"));
        sheet.insert(QStringLiteral("cells"), cells);
        sheets.append(sheet);
    }
    book.insert(QStringLiteral("sheets"), sheets);
    return book;
}

// Row and column count from zero. For a cell that is not in the list the result is an empty
// object: its lookups give undefined, which toString turns into empty text but for which isNull()
// is false. A check that a fill is null therefore also shows that the cell is there.
QJsonObject cellAt(const QJsonObject &sheet, int row, int col)
{
    for (const QJsonValue v : sheet["cells"].toArray()) {
        const QJsonObject c = v.toObject();
        if (c["r"].toInt() == row && c["c"].toInt() == col)
            return c;
    }
    return {};
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

const QStringList Factors = {"Zuurgraad", "Voedselrijkdom", "Vocht", "Zoutgehalte", "Overstromingstolerantie",
                             "Herkomst water"};

// Five factor sheets as the core computes them from the database: a header
// row with the class captions (leading blank), rows with code, name and the
// ratings, extraRows more rows of generated communities.
std::vector<AbioticSheet> factorSheets(int extraRows = 0)
{
    const QStringList ratings = {"2", "1", "2a", "2b", "1a", "", "x", "12", "0.95"};
    std::vector<AbioticSheet> sheets;
    for (int k = 0; k < 5; ++k) {
        std::vector<QStringList> texts(std::size_t(4 + extraRows), QStringList(8, QString()));
        texts[0][0] = QStringLiteral("Code");
        texts[0][1] = QStringLiteral("Plantengemeenschap");
        // Column 2 holds class 1, hence c - 1: the first caption of sheet 0 is " Zuur klasse 1".
        for (int c = 2; c < 8; ++c)
            texts[0][c] = QStringLiteral(" %1 klasse %2").arg(Factors[k].left(4)).arg(c - 1);
        texts[1][0] = QStringLiteral("16AA01");
        texts[1][1] = QStringLiteral("Kalkmoerasvarens-associatie (%1)").arg(Factors[k]);
        // Ten digits of seven pixels: the widest text of column A, on which the check of the
        // column width rests.
        texts[2][0] = QStringLiteral("1234567890");
        texts[2][1] = QStringLiteral("Wolfspoot–ë€");
        texts[3][0] = QStringLiteral("2");
        // The sheet number shifts the ratings, so that no two sheets hold the same grid and a
        // mixed-up sheet shows. In column 2, row 1 has "2" in sheet 0, "1" in sheet 1 and "2a" in
        // sheet 2. Row 2 is four places further in the list.
        for (int c = 2; c < 8; ++c) {
            texts[1][c] = ratings[(c - 2 + k) % ratings.size()];
            texts[2][c] = ratings[(c + 2 + k) % ratings.size()];
        }
        // Row 3 has the same ratings in every sheet, so that the colours can be checked at fixed
        // places. Column 7 stays empty, to give a cell with a format and no text.
        texts[3][2] = QStringLiteral("2");
        texts[3][3] = QStringLiteral("1");
        texts[3][4] = QStringLiteral("1a");
        texts[3][5] = QStringLiteral("2a");
        texts[3][6] = QStringLiteral("2b");
        // The row number at the end keeps the codes apart: row 4 gets 14AB4 and row 94 gets
        // 14AB94.
        for (int r = 4; r < 4 + extraRows; ++r) {
            texts[std::size_t(r)][0] = QStringLiteral("%1AB%2").arg(r % 90 + 10).arg(r);
            texts[std::size_t(r)][1] = QStringLiteral("Gemeenschap nummer %1 met een lange naam").arg(r);
            for (int c = 2; c < 8; ++c)
                texts[std::size_t(r)][c] = ratings[(r + c) % ratings.size()];
        }
        AbioticSheet sheet;
        sheet.name = Factors[k];
        for (int r = 0; r < int(texts.size()); ++r) {
            std::vector<AbioticCell> row;
            for (int c = 0; c < 8; ++c)
                row.push_back({texts[std::size_t(r)][c], AbioticCellStyle(c, r, texts[std::size_t(r)][c])});
            sheet.rows.push_back(std::move(row));
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

// The message of the file error an export raises; empty when it raises none.
QString exportError(const QString &path, const std::vector<AbioticSheet> &sheets)
{
    try {
        TmodExportXls mod;
        mod.Export(path, sheets);
    } catch (const EFileError &e) {
        return e.message();
    }
    return {};
}

class ExportXlsTest : public KorvelindTest
{
};

} // namespace

TEST(WorkbookFormats, TintAndTheAbioticCellFormats)
{
    // A positive tint moves each channel that part of the way to white: with 0.5, B5 (181) becomes
    // 218 (DA), 91 (145) becomes 200 (C8), and FF stays. A negative tint goes towards black: -0.5
    // halves 40, 80 and C0 to 20, 40 and 60.
    EXPECT_EQ(ApplyTint(0xFFB591, 0.5), Rgb(0xFFDAC8));
    EXPECT_EQ(ApplyTint(0xFFB591, 0), Rgb(0xFFB591));
    EXPECT_EQ(ApplyTint(0x808080, 1.0), Rgb(0xFFFFFF));
    EXPECT_EQ(ApplyTint(0x808080, -1.0), Rgb(0x000000));
    EXPECT_EQ(ApplyTint(0x4080C0, -0.5), Rgb(0x204060));

    // Row 0 is the header: bold, with no fill even for the text "2". From column 2 on, the other
    // rows are centred and have a font colour; columns 0 and 1 have neither but do take a fill, as
    // "2a" in column 1 shows. "12" gets the colour of "1" and "16AA01" gets none, so the first
    // character alone does not decide.
    struct Case
    {
        int col, row;
        const char *text;
        bool bold, grey;
        std::optional<Rgb> fill;
    } cases[] = {
        {0, 0, " type", true, false, std::nullopt},    {3, 0, "2", true, false, std::nullopt},
        {0, 1, "16AA01", false, false, std::nullopt},  {1, 1, "Naam", false, false, std::nullopt},
        {2, 1, "2", false, true, 0xFF8040},            {2, 1, "1", false, true, 0xFFDAC8},
        {5, 4, "1a", false, true, 0xFFDAC8},           {5, 4, "12", false, true, 0xFFDAC8},
        {5, 4, "2a", false, true, 0xFFB591},           {5, 4, "2b", false, true, 0xFFB591},
        {5, 4, "", false, true, std::nullopt},         {5, 4, "x", false, true, std::nullopt},
        {5, 4, "0.95", false, true, std::nullopt},     {1, 2, "2a", false, false, 0xFFB591},
    };
    for (const Case &c : cases) {
        const CellFormat f = AbioticCellFormat(c.col, c.row, QString::fromUtf8(c.text));
        EXPECT_EQ(f.bold, c.bold) << c.text;
        EXPECT_EQ(f.fontColor.has_value(), c.grey) << c.text;
        EXPECT_EQ(f.align, c.grey ? HAlign::Center : HAlign::General) << c.text;
        EXPECT_EQ(f.shownFill(), c.fill) << c.text;
    }
}

// Which texts a number cell can show alike, and with which number format.
TEST(WorkbookFormats, TextsThatANumberShowsAlike)
{
    // fixed is the number of decimals to show, when given. "0.40" needs the format 0.00 because a
    // general number would show 0.4; "1.5" needs none. With two decimals given, "0.95" gets 0.00,
    // but "2", which has no point, stays general. Texts that a number would not give back are
    // refused: "007" would lose its zeros, " 2" its blank, "1e5" its notation. 12345678901234567
    // is odd and above 2^53, so a double cannot hold it.
    struct Case
    {
        const char *text;
        std::optional<int> fixed;
        bool number;
        double value;
        const char *format;
    } cases[] = {
        {"2", {}, true, 2, ""},           {"1.5", {}, true, 1.5, ""},      {"0.5", {}, true, 0.5, ""},
        {"0.40", {}, true, 0.4, "0.00"},  {"-3", {}, true, -3, ""},        {"10", {}, true, 10, ""},
        {"0.95", 2, true, 0.95, "0.00"},  {"1.50", 2, true, 1.5, "0.00"},  {"2", 2, true, 2, ""},
        {"0.123456789012", {}, true, 0.123456789012, "0.000000000000"},
        {"2a", {}, false, 0, ""},         {"1a", 2, false, 0, ""},         {"007", {}, false, 0, ""},
        {" 2", {}, false, 0, ""},         {"2 ", {}, false, 0, ""},        {"", {}, false, 0, ""},
        {"1e5", {}, false, 0, ""},        {"1.", {}, false, 0, ""},        {".5", {}, false, 0, ""},
        {"-0", {}, false, 0, ""},         {"1,5", {}, false, 0, ""},       {"12345678901234567", {}, false, 0, ""},
        {"nan", {}, false, 0, ""},        {"inf", {}, false, 0, ""},       {"+2", {}, false, 0, ""},
    };
    for (const Case &c : cases) {
        const std::optional<ShownNumber> n = NumberForText(QString::fromUtf8(c.text), c.fixed);
        ASSERT_EQ(n.has_value(), c.number) << c.text;
        if (n) {
            EXPECT_EQ(n->value, c.value) << c.text;
            EXPECT_EQ(n->numberFormat, QString::fromUtf8(c.format)) << c.text;
        }
    }
}

// Number cells are numbers in both formats, with the number format that
// shows their text: read back by xlrd and openpyxl, and shown by LibreOffice
// Calc as the text they were made from; codes stay text.
TEST_F(ExportXlsTest, NumbersAreNumbersThatShowTheirText)
{
    // The first five texts are stored as numbers. The "1" further on could be a number too but is
    // stored as text, and has to stay text like "2a" and the code "007".
    const QStringList texts = {"2", "1.5", "0.40", "1.50", "0.95", "2a", "1", "007"};
    for (const char *extension : {"xls", "xlsx"}) {
        SCOPED_TRACE(extension);
        Workbook book(1);
        CellFormat klasse;
        klasse.align = HAlign::Center;
        klasse.fillColor = 0xFF8040;
        for (int c = 0; c < int(texts.size()); ++c) {
            const QString &t = texts[c];
            // Row 0: each in its shortest form; row 1: two decimals where it has them.
            for (int r = 0; r < 2; ++r) {
                const std::optional<ShownNumber> n = NumberForText(t, r == 1 ? std::optional<int>(2) : std::nullopt);
                CellFormat f = klasse;
                if (n && c < 5) {
                    f.numberFormat = n->numberFormat;
                    book.setNumber(0, r, c, n->value, t, book.addFormat(f));
                } else {
                    book.setCell(0, r, c, t, book.addFormat(f));
                }
            }
        }
        const QString path = tempPath(QStringLiteral("getallen.%1").arg(QLatin1String(extension)));
        book.save(path);

        const QJsonObject sheet = readWorkbook(path)["sheets"].toArray()[0].toObject();
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < int(texts.size()); ++c) {
                SCOPED_TRACE(texts[c].toStdString() + " row " + std::to_string(r));
                const QJsonObject cell = cellAt(sheet, r, c);
                const bool number = c < 5;
                EXPECT_EQ(cell["kind"].toString(), number ? "number" : "text");
                EXPECT_EQ(cell["fill"].toString(), "FF8040") << "the cell keeps its format";
                if (number) {
                    EXPECT_DOUBLE_EQ(cell["value"].toDouble(), texts[c].toDouble());
                    // 0.00 is expected for a text with two decimals, if they were asked for (row
                    // 1) or if the last is a zero that would otherwise be lost. So "0.95" is
                    // General in row 0 and 0.00 in row 1, "0.40" and "1.50" are 0.00 in both, and
                    // "1.5" in neither.
                    const bool twoDecimals = texts[c].contains(u'.') && texts[c].section(u'.', 1).size() == 2 &&
                                             (r == 1 || texts[c].endsWith(u'0'));
                    EXPECT_EQ(cell["nf"].toString(), twoDecimals ? "0.00" : "General");
                } else {
                    EXPECT_EQ(cell["value"].toString(), texts[c]);
                }
            }
        }

        const std::vector<std::vector<QStringList>> shown = shownByLibreOffice(path);
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(shown[0].size(), 2u);
        EXPECT_EQ(shown[0][0], texts) << "what Calc shows is the text";
        EXPECT_EQ(shown[0][1], texts);
    }
}

TEST(WorkbookFormats, TextWidthsInDigitUnits)
{
    EXPECT_EQ(TextWidthPixels(QStringLiteral("0123456789"), false), 70.0);
    EXPECT_GT(TextWidthPixels(QStringLiteral("Zuurgraad"), true), TextWidthPixels(QStringLiteral("Zuurgraad"), false));
    EXPECT_GT(TextWidthPixels(QStringLiteral("WWW"), false), TextWidthPixels(QStringLiteral("iii"), false) * 3);
    EXPECT_EQ(TextWidthPixels(QStringLiteral("kort\nlangere regel"), false),
              TextWidthPixels(QStringLiteral("langere regel"), false));
    // The width in digits is turned into whole pixels, five are added for the padding, and the
    // result is given in 1/256 of a digit, cut down: 8.43 × 7 gives 59, plus 5 is 64, and 64 / 7 ×
    // 256 = 2340.6 gives 2340. Zero stays zero without padding, and widths above 255 count as 255.
    EXPECT_EQ(ColumnWidth256(8.43), 2340);  // the default column: 64 pixels
    EXPECT_EQ(ColumnWidth256(12.0), 3254);  // 84 + 5 pixels
    EXPECT_EQ(ColumnWidth256(0), 0);
    EXPECT_EQ(ColumnWidth256(1000), ColumnWidth256(255));
}

TEST(WorkbookFormats, SheetNamesAreMadeValidAndUnique)
{
    Workbook book(3);
    // The characters that Excel forbids in sheet names each become an underscore; blanks stay. The
    // second name differs from the first only in case, and since Excel ignores case there it gets
    // " (2)". A lone apostrophe gives no usable name, so the sheet's number is used: index 4 gives
    // Blad5.
    book.setSheetName(0, QStringLiteral("Vocht: [a/b]?*"));
    book.setSheetName(1, QStringLiteral("vocht: [a/b]?*"));
    book.setSheetName(2, QString(40, u'x'));
    EXPECT_EQ(book.sheetName(0), QStringLiteral("Vocht_ _a_b___"));
    EXPECT_EQ(book.sheetName(1), QStringLiteral("vocht_ _a_b___ (2)"));
    EXPECT_EQ(book.sheetName(2), QString(31, u'x'));
    EXPECT_EQ(ValidSheetName(QStringLiteral("'"), 4), QStringLiteral("Blad5"));
}

TEST_F(ExportXlsTest, LongSheetNamesWithCharactersOfTwoUnitsStayWholeAndReadable)
{
    // Cut to 31 units, and cut again for the suffix that makes a name unique:
    // neither cut may leave half of a two-unit character behind.
    const QString face = QString::fromUcs4(U"\U0001F600");
    // 26 + 2 + 3 = 31 units, so the name fits as it is. Its second use needs four units for "
    // (2)"; a cut at 27 would split the face, so it has to go back to 26. The third name has 32
    // units, and a cut at 31 would split its face, so 30 remain.
    const QString name = QString(26, u'n') + face + QStringLiteral("abc");
    Workbook book(3);
    book.setSheetName(0, name);
    book.setSheetName(1, name);
    book.setSheetName(2, QString(30, u'm') + face);
    const QStringList expected = {QString(26, u'n') + face + QStringLiteral("abc"),
                                  QString(26, u'n') + QStringLiteral(" (2)"), QString(30, u'm')};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(book.sheetName(i), expected[i]) << i;
    for (const char *extension : {"xls", "xlsx"}) {
        SCOPED_TRACE(extension);
        const QString path = tempPath(QStringLiteral("bladnamen.%1").arg(QLatin1String(extension)));
        ASSERT_NO_THROW(book.save(path));
        const QJsonArray sheets = readWorkbook(path)["sheets"].toArray();
        ASSERT_EQ(sheets.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sheets[i].toObject()["name"].toString(), expected[i]) << i;
    }
}

TEST(XlsPaletteTest, ExactColoursTakeEntriesFromTheEndAndDefaultsKeepTheirIndex)
{
    XlsPalette palette;
    // Pure red is one of the default colours and keeps its index, and the palette stays the
    // default one. New colours take the entries from 63 downwards, and asking again gives the same
    // entry.
    EXPECT_EQ(palette.indexFor(0xFF0000), 10);
    EXPECT_TRUE(palette.isDefault());
    EXPECT_EQ(palette.indexFor(0xFF8040), 63);
    EXPECT_EQ(palette.indexFor(0xFFDAC8), 62);
    EXPECT_EQ(palette.indexFor(0xFF8040), 63);
    EXPECT_EQ(palette.colors()[55], Rgb(0xFF8040));
    // 59 greys, more than the 56 entries can take.
    for (Rgb c = 0x010101; c < 0x010101 * 60; c += 0x010101)
        palette.indexFor(c);
    // Full: the nearest colour stands in.
    const int index = palette.indexFor(0xFE8141);
    EXPECT_EQ(palette.colors()[size_t(index - 8)], Rgb(0xFF8040));
}

TEST_F(ExportXlsTest, CompoundFileStreamsAreReadBackByAnIndependentReader)
{
    // With sectors of 512 bytes the 8,389,842 bytes fill 16,387 sectors. A FAT sector lists 128 of
    // them, so at least 129 FAT sectors are needed, and the header has room for 109.
    QByteArray big(8 * 1024 * 1024 + 1234, '\0');  // needs more FAT sectors than the header lists
    // The product reaches about 66 thousand million and would overflow a 32-bit int, hence qint64.
    // The pattern makes neighbouring sectors differ, so that two of them swapped would change the
    // checksum.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((qint64(i) * 7919) >> 3);
    // 14 × 20 = 280 bytes, below the 4096 from which a stream gets sectors of its own, so it goes
    // to the mini stream.
    const QByteArray small = QByteArray("kleine stroom ").repeated(20);
    const QByteArray file = BuildCompoundFile({{QStringLiteral("Workbook"), big},
                                               {QStringLiteral("Klein"), small},
                                               {QStringLiteral("\x05SummaryInformation"), QByteArray(300, 'S')},
                                               {QStringLiteral("Leeg"), QByteArray()}});
    const QString path = tempPath(QStringLiteral("container.bin"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    const QJsonObject read =
        readBack(path, {QStringLiteral("--streams"), QStringLiteral("Workbook,Klein,\x05SummaryInformation")});
    // The reader gives SHA-1 sums, so the eight megabytes do not have to travel through JSON.
    auto sha = [](const QByteArray &b) {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex());
    };
    const QJsonObject streams = read[QStringLiteral("streams")].toObject();
    EXPECT_EQ(streams[QStringLiteral("Workbook")].toString(), sha(big));
    EXPECT_EQ(streams[QStringLiteral("Klein")].toString(), sha(small));
    EXPECT_EQ(streams[QStringLiteral("\x05SummaryInformation")].toString(), sha(QByteArray(300, 'S')));
    EXPECT_EQ(read[QStringLiteral("log")].toString(), QString()) << "the reader complained";
}

TEST(CompoundFileTest, AStreamWrittenBetweenItsFrameGivesTheSameFile)
{
    // From the smallest stream with sectors of its own to one whose FAT needs
    // DIFAT sectors (more than 109 FAT sectors).
    for (const int size : {4096, 4097, 512 * 300 + 1, 8 * 1024 * 1024 + 1234}) {
        // 4096 bytes fill eight sectors of 512 exactly, and 4097 need a ninth for one byte. 512 ×
        // 300 + 1 again leaves one byte in the last sector, but needs more than one FAT sector.
        SCOPED_TRACE(size);
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = char((qint64(i) * 7919) >> 3);
        // The frame is made from the name and the size alone, without a byte of the stream. Head,
        // stream and tail in this order have to give the file that is built in one piece.
        const CompoundFrame frame = SingleStreamFrame(QStringLiteral("Workbook"), std::uint64_t(size));
        const QByteArray whole = BuildCompoundFile({{QStringLiteral("Workbook"), data}});
        // The lengths come first: a difference there is easy to read. The contents are compared
        // inside EXPECT_TRUE so that a failure does not print megabytes.
        EXPECT_EQ(frame.head.size() + size + frame.tail.size(), whole.size());
        EXPECT_TRUE(frame.head + data + frame.tail == whole);
    }
}

TEST_F(ExportXlsTest, RowsWrittenAsTheyComeGiveTheFileOfTheWholeWorkbook)
{
    // More rows than one block of 32, and a workbook of one small sheet whose
    // stream lives in the compound file's mini stream.
    for (const int extraRows : {0, 150}) {
        std::vector<AbioticSheet> sheets = factorSheets(extraRows);
        if (extraRows == 0) {
            sheets.resize(1);
            sheets[0].rows.resize(2);
        }
        // The same sheets built up in memory. Names, cells, formats, column widths and active
        // sheet have to match what the export sets, because the .xls files are compared down to
        // the byte.
        Workbook book(int(sheets.size()));
        for (int k = 0; k < int(sheets.size()); ++k) {
            book.setSheetName(k, sheets[size_t(k)].name);
            for (int r = 0; r < int(sheets[size_t(k)].rows.size()); ++r) {
                const auto &row = sheets[size_t(k)].rows[size_t(r)];
                for (int c = 0; c < int(row.size()); ++c)
                    book.setCell(k, r, c, row[size_t(c)].text, book.addFormat(AbioticCellFormat(row[size_t(c)].look)));
            }
            // Columns 0 to 4 with the export's own factor; another factor would give other widths
            // and the comparison would fail.
            book.autofitColumns(k, 0, 4, TmodExportXls::WidthFactor);
        }
        book.setActiveSheet(0);
        for (const char *extension : {"xls", "xlsx"}) {
            SCOPED_TRACE(QStringLiteral("%1 extra rows, %2").arg(extraRows).arg(QLatin1String(extension)).toStdString());
            const QString streamed = tempPath(QStringLiteral("stroom%1.%2").arg(extraRows).arg(QLatin1String(extension)));
            const QString whole = tempPath(QStringLiteral("geheel%1.%2").arg(extraRows).arg(QLatin1String(extension)));
            ASSERT_EQ(exportError(streamed, sheets), QString());
            book.save(whole);
            const QJsonObject read = readWorkbook(streamed);
            EXPECT_EQ(read, readWorkbook(whole));
            EXPECT_EQ(read["sheets"].toArray().size(), int(sheets.size()));
            // For .xls the bytes have to be equal as well; for .xlsx only what the reader sees is
            // compared.
            if (QLatin1String(extension) == QLatin1String("xls")) {
                QFile a(streamed), b(whole);
                ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
                const QByteArray bytes = a.readAll();
                EXPECT_TRUE(bytes == b.readAll());
                // The small workbook's stream is in the mini stream (the
                // header names a mini FAT), the large one's is not.
                const bool mini = bytes.mid(0x3C, 4) != QByteArray("\xFE\xFF\xFF\xFF", 4);
                // The four bytes at 0x3C give the first mini FAT sector, low byte first;
                // 0xFFFFFFFE, the end-of-chain mark, means there is none.
                EXPECT_EQ(mini, extraRows == 0);
            }
        }
    }
}

TEST_F(ExportXlsTest, AWriterLeftUnfinishedOrFedOutOfOrderKeepsThePreviousFile)
{
    for (const char *extension : {"xls", "xlsx"}) {
        SCOPED_TRACE(extension);
        const QString folder = tempPath(QStringLiteral("uit-%1").arg(QLatin1String(extension)));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("werkmap.%1").arg(QLatin1String(extension)));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("oud");
        }
        // Each fill ends in an exception, so finish is never called and the writer goes away
        // unfinished.
        struct Case
        {
            const char *what;
            std::function<void(WorkbookWriter &)> fill; // raises, or returns without finishing
        } cases[] = {
            {"an error after many rows (a database that fails while it is read)",
             [](WorkbookWriter &out) {
                 // The error comes from the code that feeds the writer, after 2000 rows, so part
                 // of the new file may already be on disk. The writer is not told of it and can
                 // only clean up in its destructor.
                 out.beginSheet(QStringLiteral("Zuurgraad"));
                 for (int r = 0; r < 2000; ++r)
                     out.setCell(r, 0, QStringLiteral("rij %1").arg(r));
                 throw EDatabaseError(QStringLiteral("De database kan niet worden gelezen"));
             }},
            {"a row before the row written last",
             [](WorkbookWriter &out) {
                 out.beginSheet();
                 out.setCell(5, 0, QStringLiteral("a"));
                 out.setCell(4, 0, QStringLiteral("b"));
             }},
            {"a cell left of the cell written last",
             [](WorkbookWriter &out) {
                 // The second call names the same column as the first: columns within a row have
                 // to rise strictly, and a cell cannot be written twice.
                 out.beginSheet();
                 out.setCell(0, 3, QStringLiteral("a"));
                 out.setCell(0, 3, QStringLiteral("b"));
             }},
            {"an unknown format",
             [](WorkbookWriter &out) {
                 out.beginSheet();
                 out.setCell(0, 0, QStringLiteral("a"), 7);
             }},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            bool raised = false;
            try {
                // The writer is destroyed while the exception leaves the block, before the catch
                // runs, so the file checks below see the result of its cleaning up.
                WorkbookWriter out(path);
                c.fill(out);
            } catch (const Exception &) {
                raised = true;
            }
            EXPECT_TRUE(raised);
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("oud"));
            EXPECT_EQ(filesIn(folder), QStringList{QFileInfo(path).fileName()});
        }
    }
}

TEST_F(ExportXlsTest, ARowBeyondTheOldFormatIsRefusedWhileItIsWritten)
{
    const QString path = tempPath(QStringLiteral("groot.xls"));
    try {
        WorkbookWriter out(path);
        out.beginSheet(QStringLiteral("Vocht"));
        // Rows count from zero, so XlsMaxRows - 1 is the last one allowed and has to pass. The
        // next one is refused in setCell itself, not in finish, which this test does not call.
        out.setCell(Workbook::XlsMaxRows - 1, 0, QStringLiteral("laatste rij"));
        out.setCell(Workbook::XlsMaxRows, 0, QStringLiteral("een rij te veel"));
        FAIL() << "no error";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("te groot voor het Excel 97-2003-formaat"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Vocht\""))) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(filesIn(tempPath()), QStringList());
}

TEST_F(ExportXlsTest, LongAndManyStringsSurviveTheSharedStringTable)
{
    // Strings across record boundaries, 8-bit and 16-bit, and enough of them
    // to fill several Continue records.
    Workbook book(1);
    QStringList texts;
    // A fixed seed gives the same lengths in each run, so a failure can be repeated.
    QRandomGenerator random(42);
    for (int i = 0; i < 3000; ++i) {
        QString s = QStringLiteral("tekst %1 ").arg(i) + QString(int(random.bounded(60)), QChar(u'a' + i % 26));
        // Every seventh text has characters outside Latin-1 and has to be stored with 16 bits per
        // character, so both kinds are mixed in the table.
        if (i % 7 == 0)
            s += QStringLiteral(" €ł中");
        texts << s;
    }
    // A record holds at most 8224 bytes, so the 9000 letters cross a boundary even at 8 bits each.
    // One euro sign makes the second text 16-bit: 8501 characters, 17,002 bytes, at least three
    // records. The leading blank of the last one must not be lost.
    texts << QString(9000, u'L') << (QString(8500, u'x') + QStringLiteral("€")) << QStringLiteral(" spatie vooraan");
    for (int i = 0; i < texts.size(); ++i)
        book.setCell(0, i, i % 3, texts[i]);
    const QString path = tempPath(QStringLiteral("strings.xls"));
    book.save(path);
    const QJsonArray rows = readBack(path)[QStringLiteral("sheets")][0][QStringLiteral("rows")].toArray();
    QJsonArray read;
    for (int r = 0; r < rows.size(); ++r)
        read.append(rows[r][r % 3][QStringLiteral("v")]);
    ASSERT_EQ(read.size(), texts.size());
    // ASSERT stops at the first wrong text; one shift in the table could otherwise give thousands
    // of failures.
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_EQ(read[i].toString(), texts[i]) << "row " << i;
}

TEST_F(ExportXlsTest, CharactersOfTwoUtf16UnitsAreNeverSplitAcrossRecords)
{
    // Long texts of characters outside the Basic Multilingual Plane, shifted
    // by 0, 1 and 2 units so that a record boundary of the shared string
    // table falls at every place of a pair; and a text of exactly the length
    // limit whose last character is such a pair.
    Workbook book(1);
    QStringList texts;
    QString faces;
    // 5000 characters are 10,000 units or 20,000 bytes, so each text crosses more than one record
    // boundary.
    for (int i = 0; i < 5000; ++i)
        faces += QString::fromUcs4(U"\U0001F600");
    for (int shift = 0; shift < 3; ++shift)
        texts << QString(shift, u'b') + faces;
    for (int i = 0; i < texts.size(); ++i)
        book.setCell(0, i, 0, texts[i]);
    // MaxTextLength - 1 letters and a pair are one unit over the limit. A cut at the limit would
    // keep the first half of the pair, so the whole pair has to go and the letters remain.
    book.setCell(0, int(texts.size()), 0,
                 QString(Workbook::MaxTextLength - 1, u'a') + QString::fromUcs4(U"\U0001F600"));
    // Added only after the call above, which uses texts.size() as the row: 3, right below the
    // three shifted texts.
    texts << QString(Workbook::MaxTextLength - 1, u'a');
    EXPECT_EQ(book.cellText(0, int(texts.size()) - 1, 0), texts.back()) << "the cut leaves no half character";

    for (const char *extension : {"xls", "xlsx"}) {
        SCOPED_TRACE(extension);
        const QString path = tempPath(QStringLiteral("astraal.%1").arg(QLatin1String(extension)));
        book.save(path);
        const QJsonArray rows = readBack(path)[QStringLiteral("sheets")][0][QStringLiteral("rows")].toArray();
        QJsonArray read;
        for (const QJsonValue row : rows)
            read.append(row[0][QStringLiteral("v")]);
        ASSERT_EQ(read.size(), texts.size());
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_EQ(read[i].toString(), texts[i]) << "row " << i;
    }
}

TEST_F(ExportXlsTest, BothFormatsHoldTheFiveFactorSheetsWithTheirFormats)
{
    // The third extension shows that capitals count as the same format: "XLS" has to give a
    // compound file.
    for (const char *extension : {"xls", "xlsx", "XLS"}) {
        SCOPED_TRACE(extension);
        const QString path = tempPath(QStringLiteral("abiotisch.%1").arg(QLatin1String(extension)));
        EXPECT_EQ(exportError(path, factorSheets()), QString());

        // The right container: a compound file or a zip archive.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // A zip archive begins with PK, a compound file with D0 CF 11 E0, so four bytes tell them
        // apart whatever the name says.
        const QByteArray magic = f.read(4);
        EXPECT_EQ(magic, QLatin1String(extension).compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0
                             ? QByteArray("PK\x03\x04")
                             : QByteArray("\xD0\xCF\x11\xE0"));

        const QJsonArray sheets = readWorkbook(path)["sheets"].toArray();
        ASSERT_EQ(sheets.size(), 5);
        for (int k = 0; k < 5; ++k) {
            const QJsonObject sheet = sheets[k].toObject();
            EXPECT_EQ(sheet["name"].toString(), Factors[k]);
            EXPECT_EQ(sheet["active"].toBool(), k == 0) << k;

            // Texts as text, each sheet with its own factor's grid.
            const QJsonObject header = cellAt(sheet, 0, 2);
            EXPECT_EQ(header["value"].toString(), QStringLiteral(" %1 klasse 1").arg(Factors[k].left(4)));
            EXPECT_EQ(header["kind"].toString(), "text");
            EXPECT_TRUE(header["bold"].toBool());
            EXPECT_EQ(header["align"].toString(), "general");
            EXPECT_TRUE(header["fill"].isNull());
            EXPECT_EQ(header["font"].toString(), "Arial 10");
            EXPECT_EQ(cellAt(sheet, 1, 1)["value"].toString(),
                      QStringLiteral("Kalkmoerasvarens-associatie (%1)").arg(Factors[k]));
            EXPECT_EQ(cellAt(sheet, 2, 1)["value"].toString(), QStringLiteral("Wolfspoot–ë€"));

            const QJsonObject code = cellAt(sheet, 3, 0);  // "2" in column A: filled, not grey
            EXPECT_EQ(code["value"].toString(), "2");
            // The export stores codes and ratings as text, also those that look like numbers.
            EXPECT_EQ(code["kind"].toString(), "text");
            EXPECT_FALSE(code["bold"].toBool());
            EXPECT_TRUE(code["color"].isNull());
            EXPECT_EQ(code["fill"].toString(), "FF8040");

            // A null fill means that the cell must have none. Column 7 has no text but is a
            // formatted cell, so the reader has to report it as blank instead of leaving it out.
            struct Expect
            {
                int col;
                const char *text;
                const char *fill;
            } row3[] = {{2, "2", "FF8040"}, {3, "1", "FFDAC8"}, {4, "1a", "FFDAC8"},
                        {5, "2a", "FFB591"}, {6, "2b", "FFB591"}, {7, "", nullptr}};
            for (const Expect &e : row3) {
                const QJsonObject c = cellAt(sheet, 3, e.col);
                EXPECT_EQ(c["value"].toString(), QString::fromUtf8(e.text)) << e.col;
                EXPECT_EQ(c["kind"].toString(), *e.text ? "text" : "blank") << e.col;
                // Black (the readers report it as black or as the automatic colour): readable on every fill.
                EXPECT_TRUE(c["color"].isNull() || c["color"].toString() == "000000") << e.col;
                EXPECT_EQ(c["align"].toString(), "center") << e.col;
                EXPECT_FALSE(c["bold"].toBool());
                if (e.fill)
                    EXPECT_EQ(c["fill"].toString(), e.fill) << e.col;
                else
                    EXPECT_TRUE(c["fill"].isNull()) << e.col;
            }
            // Other texts of other lengths have no fill.
            for (int c = 2; c < 8; ++c) {
                // The ratings shift by one place per sheet, so not every text occurs in each: "x"
                // first appears in sheet 1, "12" in sheet 2 and "0.95" in sheet 3, all in column
                // 7.
                const QJsonObject cell = cellAt(sheet, 1, c);
                const QString v = cell["value"].toString();
                if (v == "x" || v == "0.95" || v.isEmpty()) {
                    EXPECT_TRUE(cell["fill"].isNull()) << v.toStdString();
                }
                if (v == "12") {
                    EXPECT_EQ(cell["fill"].toString(), "FFDAC8");
                }
            }

            // Columns A to E fitted and widened by 1.2; the others keep the default.
            const QJsonObject widths = sheet["widths"].toObject();
            // JSON keys come out sorted, and exactly these five columns may have a width of their
            // own.
            EXPECT_EQ(QStringList(widths.keys()), QStringList({"0", "1", "2", "3", "4"}));
            // Column A: "1234567890" is its widest text, 70 pixels; 84 after
            // widening, plus the padding of 5: 89 / 7 digit widths.
            EXPECT_NEAR(widths["0"].toDouble(), 3254 / 256.0, 1 / 256.0);
            EXPECT_GT(widths["1"].toDouble(), 30);  // the long names
            EXPECT_GT(widths["2"].toDouble(), widths["0"].toDouble() - 2);
        }
    }
}

TEST_F(ExportXlsTest, AFailedSaveRaisesTheMessageAndLeavesNoFile)
{
    // mkpath makes uit as well, so the cases with a wrong extension fail on the extension and not
    // on a missing folder.
    QDir().mkpath(tempPath(QStringLiteral("uit/map.xls")));
    struct Case
    {
        const char *what;
        QString path;
        const char *reason;
    } cases[] = {
        {"folder missing (xls)", tempPath(QStringLiteral("bestaat-niet/uit.xls")), "de map bestaat niet"},
        {"folder missing (xlsx)", tempPath(QStringLiteral("bestaat-niet/uit.xlsx")), "de map bestaat niet"},
        {"another extension", tempPath(QStringLiteral("uit/uit.csv")), "\".csv\" is onbekend"},
        {"no extension", tempPath(QStringLiteral("uit/uit")), "zonder extensie"},
        {"a folder of that name", tempPath(QStringLiteral("uit/map.xls")), "map met deze naam"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString shown = exportError(c.path, factorSheets());
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Fout opgetreden tijdens export naar Excelbestand.\n")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.reason))) << shown.toStdString();
    }
    EXPECT_EQ(filesIn(tempPath(QStringLiteral("uit"))), QStringList());
    EXPECT_EQ(filesIn(tempPath()), QStringList());
}

TEST_F(ExportXlsTest, AReadOnlyFileAndAFullDiskAreReportedAndLeaveNoNewFile)
{
    for (const char *extension : {"xls", "xlsx"}) {
        SCOPED_TRACE(extension);
        const QString name = QStringLiteral("uit.%1").arg(QLatin1String(extension));
        const std::unique_ptr<ScratchDisk> readOnly =
            ScratchDisk::create(tempPath(QStringLiteral("ro-%1").arg(QLatin1String(extension))), 256);
        const std::unique_ptr<ScratchDisk> full =
            ScratchDisk::create(tempPath(QStringLiteral("vol-%1").arg(QLatin1String(extension))), 8);
        const QString existing = QDir(readOnly->path()).filePath(name);
        {
            QFile old(existing);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("oud");
        }
        ASSERT_TRUE(readOnly->makeReadOnly());

        struct Case
        {
            ScratchDisk *disk;
            QString path;
            const char *reason;
        } cases[] = {
            {readOnly.get(), existing, "alleen-lezen"},
            {full.get(), QDir(full->path()).filePath(name), "niet genoeg ruimte"},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.disk->describe().toStdString());
            // 404 rows of 8 cells on five sheets make 16,160 cells, so that the export outgrows
            // the small disk.
            const QString shown = c.disk->run([&] { return exportError(c.path, factorSheets(400)); });
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Fout opgetreden tijdens export naar Excelbestand.\n")))
                << shown.toStdString();
            EXPECT_TRUE(shown.contains(QString::fromUtf8(c.reason))) << shown.toStdString();
        }
        QFile old(existing);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("oud"));
        EXPECT_EQ(filesIn(full->path()), QStringList());
    }
}

TEST_F(ExportXlsTest, AnExistingWorkbookIsReplacedAndEverySheetKeepsItsOwnRows)
{
    const QString path = tempPath(QStringLiteral("abiotisch.xls"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("geen werkmap");
    }
    EXPECT_EQ(exportError(path, factorSheets()), QString());
    const QJsonArray sheets = readWorkbook(path)["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 5);
    EXPECT_EQ(cellAt(sheets[4].toObject(), 1, 1)["value"].toString(),
              QStringLiteral("Kalkmoerasvarens-associatie (Overstromingstolerantie)"));
    EXPECT_EQ(filesIn(tempPath()), QStringList{QStringLiteral("abiotisch.xls")});
}

TEST_F(ExportXlsTest, EveryNameTheFileSystemAllowsCanBeWritten)
{
    // File systems count a name in bytes (255 on the usual ones): the
    // temporary file beside the target must not make a legal name too long.
    const QString folder = tempPath(QStringLiteral("namen"));
    QDir().mkpath(folder);
    struct Case
    {
        int baseLength;      // characters before the extension
        QChar character;
        bool fits;
    } cases[] = {
        {236, u'a', true},  // 240 bytes with ".dbf" or ".xls"
        {251, u'a', true},  // 255 bytes with ".xls": the longest name allowed
        {250, u'a', true},  // 255 bytes with ".xlsx"
        {125, u'é', true},  // 254 bytes: two bytes per character
        {252, u'a', false}, // 256 bytes with ".xls"
        {127, u'é', false}, // 258 bytes
    };
    for (const Case &c : cases) {
        for (const char *extension : {"dbf", "xls", "xlsx"}) {
            const QString name = QString(c.baseLength, c.character) + QLatin1Char('.') + QLatin1String(extension);
            // fits in the table is only half of the answer, since the extension counts too: 251
            // letters with ".xls" are 255 bytes and fit, with ".xlsx" they are 256 and do not. An
            // é counts as two bytes in UTF-8.
            const bool fits = c.fits && QFile::encodeName(name).size() <= 255;
            SCOPED_TRACE(QStringLiteral("%1 bytes, .%2").arg(QFile::encodeName(name).size()).arg(QLatin1String(extension))
                             .toStdString());
            const QString path = QDir(folder).filePath(name);
            QString error;
            if (QLatin1String(extension) == QLatin1String("dbf")) {
                try {
                    TmodExportDbf mod;
                    mod.CreateAndOpen(path, dtPlantengemeenschappen);
                    mod.Insert();
                    mod.Fields()->FieldByName(QStringLiteral("TYPE")).setAsString(QStringLiteral("16AA01"));
                    mod.Post();
                    mod.Close();
                } catch (const EFileError &e) {
                    error = e.message();
                }
            } else {
                Workbook book(1);
                book.setCell(0, 0, 0, QStringLiteral("lange naam"), 0);
                try {
                    book.save(path);
                } catch (const EFileError &e) {
                    error = e.message();
                }
            }
            if (fits) {
                EXPECT_TRUE(error.isEmpty()) << error.toStdString();
                EXPECT_TRUE(QFileInfo(path).isFile());
                if (QLatin1String(extension) != QLatin1String("dbf")) {
                    EXPECT_EQ(readWorkbook(path)["sheets"].toArray().size(), 1);
                }
            } else {
                EXPECT_TRUE(error.contains(QStringLiteral("de bestandsnaam is te lang"))) << error.toStdString();
            }
            EXPECT_EQ(filesIn(folder).filter(QStringLiteral(".tmp")), QStringList()) << "no temporary file is left";
            // The folder starts empty for each name, so that a leftover cannot be mistaken for one
            // of the next round.
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
    }
}

// What the workbook library prints while the sheets are written stays off
// the terminal. The process may open only a few more files, so that the
// library cannot make the temporary file of some worksheet in the middle of
// the workbook (or fails earlier or later, as the budget falls): each time
// the failure is the Dutch message alone. A line of our own printed while the
// workbook is being written still reaches standard error.
TEST_F(ExportXlsTest, TheLibrarysLinesWhileSheetsAreWrittenStayOffTheTerminal)
{
    const QString out = tempPath(QStringLiteral("uit.xlsx"));
    const QString terminal = tempPath(QStringLiteral("terminal.txt"));
    // What is buffered so far belongs to the real terminal, so it has to go out before descriptor
    // 2 is moved.
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = ::open(QFile::encodeName(terminal).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    // From here on everything written to descriptor 2 goes to the file, from library code as well
    // as from fprintf. Descriptor 2 keeps the file open, so the other number can be closed.
    dup2(file, 2);
    close(file);

    QStringList failures;
    QString expected; // our own lines, from the writers that were made
    for (int budget = 0; budget <= 12; ++budget) {
        // Every number below the highest open descriptor taken, then room for budget more.
        int highest = 0;
        // /proc/self/fd has one entry per open descriptor, named by its number. System is needed
        // because entries for pipes and sockets are no ordinary files.
        for (const QString &fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
            highest = std::max(highest, fd.toInt());
        std::vector<int> fillers;
        for (;;) {
            // open gives the lowest free number. As long as that is below highest it fills a gap
            // and is kept; the first number above highest shows that no gaps are left, and it is
            // closed again. If open fails the loop ends too.
            const int fd = ::open("/dev/null", O_RDONLY);
            if (fd < 0)
                break;
            if (fd > highest) {
                close(fd);
                break;
            }
            fillers.push_back(fd);
        }
        rlimit before{};
        getrlimit(RLIMIT_NOFILE, &before);
        rlimit limited = before;
        // The limit is one above the highest number allowed. With highest 7 and budget 2 it is 10,
        // so only 8 and 9 are free. Only the soft limit changes, so it can be raised again below
        // without special rights.
        limited.rlim_cur = rlim_t(highest + 1 + budget);
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &limited), 0);
        try {
            WorkbookWriter book(out);
            // Printed after the constructor, which may already throw: then neither the line nor
            // its expected copy exists. The two statements have to stay together.
            std::fprintf(stderr, "eigen regel %d\n", budget);
            expected += QStringLiteral("eigen regel %1\n").arg(budget);
            for (const char *sheet : {"Zuurgraad", "Vochttoestand", "Voedselrijkdom", "Zoutgehalte", "Overstroming"}) {
                book.beginSheet(QString::fromLatin1(sheet));
                book.setCell(0, 0, QStringLiteral("16AA01"));
            }
            book.finish();
        } catch (const EFileError &e) {
            failures << e.message();
        }
        setrlimit(RLIMIT_NOFILE, &before);
        for (int fd : fillers)
            close(fd);
    }
    // Whatever is still buffered has to go to the file, so the flush comes before standard error
    // is put back.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);

    QFile read(terminal);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QString printed = QString::fromUtf8(read.readAll());
    // The whole output is compared: one line of the library's would be too much, and one of ours
    // missing would show that too much was suppressed.
    EXPECT_EQ(printed.toStdString(), expected.toStdString());
    // At least one budget has to fail in the middle of the sheets; without that the test would
    // pass without having reached the case it is about.
    const bool inTheSheets = std::any_of(failures.begin(), failures.end(), [](const QString &m) {
        return m.contains(QStringLiteral("de tijdelijke bestanden kunnen niet worden geschreven"));
    });
    EXPECT_TRUE(inTheSheets) << failures.join(QLatin1Char('\n')).toStdString();
    for (const QString &m : failures) {
        // Running out of descriptors has to be told with the file's name and a reason in words, so
        // the message may not fall back on "systeemfout".
        EXPECT_TRUE(m.startsWith(QStringLiteral("Het bestand \"%1\" kan niet worden geschreven: ").arg(out)))
            << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("systeemfout"))) << m.toStdString();
    }
    EXPECT_EQ(filesIn(tempPath()).filter(QStringLiteral(".tmp")), QStringList());
}
