/*
 * Checks and forwards a stream of cells to the backend of one file format. The writer keeps only
 * the formats, the sheet names and the state of the current sheet: last position, widths and
 * widest texts. A sheet runs from beginSheet to the next beginSheet or finish, and its widths
 * reach the backend at that end. Fitting must be asked for before the cells, since their texts are
 * not kept.
 */
#include "WorkbookWriter.h"

#include "common/Errors.h"
#include "formats/TextWidths.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Runs before the delegated constructor makes a backend, so an unknown extension raises before
// there is any output.
Workbook::FileFormat formatFor(const QString &fileName)
{
    if (const auto format = Workbook::fileFormatFor(fileName))
        return *format;
    const QString suffix = QFileInfo(fileName).suffix();
    throw EFileError(QStringLiteral("Het bestandstype %1 is onbekend: kies een bestandsnaam die eindigt op .xls "
                                    "(Excel 97-2003) of .xlsx (Excel-werkmap).")
                         .arg(suffix.isEmpty() ? QStringLiteral("zonder extensie")
                                               : QStringLiteral("\".%1\"").arg(suffix)));
}

} // namespace

WorkbookWriter::WorkbookWriter(const QString &fileName) : WorkbookWriter(fileName, formatFor(fileName)) {}

WorkbookWriter::WorkbookWriter(const QString &fileName, Workbook::FileFormat format)
    : FFileName(fileName),
      FBackend(format == Workbook::FileFormat::Xls ? MakeXlsBackend(fileName) : MakeXlsxBackend(fileName))
{
    // The default format takes index 0 here without being sent on; backends receive formats from
    // 1.
    FFormats.push_back(CellFormat{});
}

// A backend freed before finish() drops its temporary files.
WorkbookWriter::~WorkbookWriter() = default;

int WorkbookWriter::addFormat(const CellFormat &format)
{
    const auto it = std::find(FFormats.begin(), FFormats.end(), format);
    if (it != FFormats.end())
        return int(it - FFormats.begin());
    // Only a format not seen before reaches the backend, so its indices arrive without gaps or
    // repeats.
    FFormats.push_back(format);
    const int index = int(FFormats.size()) - 1;
    FBackend->addFormat(index, format);
    return index;
}

const CellFormat &WorkbookWriter::format(int index) const
{
    if (index < 0 || index >= int(FFormats.size()))
        throw EAssertionFailed::at(QStringLiteral("Celopmaak %1 bestaat niet").arg(index), __FILE__, __LINE__);
    return FFormats[size_t(index)];
}

int WorkbookWriter::beginSheet(const QString &name)
{
    if (FFinished)
        throw EAssertionFailed::at(QStringLiteral("De werkmap is al voltooid"), __FILE__, __LINE__);
    if (FInSheet)
        endSheet();
    // Valid and unique as the workbook model makes its names.
    const int index = int(FNames.size());
    const QString base = ValidSheetName(name, index);
    QString candidate = base;
    for (int n = 2;; ++n) {
        const bool taken = std::any_of(FNames.begin(), FNames.end(), [&](const QString &other) {
            return other.compare(candidate, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            break;
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // Shortens base so that name and suffix fit in 31 characters, 27 of them for " (2)". A
        // half surrogate pair left by the cut is removed.
        QString left = base.left(31 - suffix.size());
        if (!left.isEmpty() && left.back().isHighSurrogate())
            left.chop(1);
        candidate = left + suffix;
    }
    FNames.push_back(candidate);
    FBackend->beginSheet(candidate);
    FInSheet = true;
    // Row -1 lets the first cell be at any position, and the range 0 to -1 is empty, so nothing is
    // fitted until fitColumns is called.
    FLastRow = -1;
    FLastCol = -1;
    FWidths.clear();
    FFitFirst = 0;
    FFitLast = -1;
    FWidest.clear();
    return index;
}

// Guards every cell before it is written. After (2, 3), both (2, 4) and (3, 0) are accepted, while
// (2, 3) again or (1, 9) raises. Once finish() has run there is no current sheet, so it raises
// then too.
void WorkbookWriter::checkNext(int row, int col)
{
    if (!FInSheet)
        throw EAssertionFailed::at(QStringLiteral("Er is geen werkblad begonnen"), __FILE__, __LINE__);
    if (row < 0 || col < 0 || row >= (1 << 20) || col >= (1 << 14))
        throw ERangeError(QStringLiteral("Cel (%1, %2) ligt buiten het werkblad").arg(row).arg(col));
    if (row < FLastRow || (row == FLastRow && col <= FLastCol))
        throw EAssertionFailed::at(QStringLiteral("Cel (%1, %2) komt na een latere cel").arg(row).arg(col), __FILE__,
                                   __LINE__);
}

void WorkbookWriter::fitted(int col, const QString &text, const CellFormat &f)
{
    // FWidest starts at the first fitted column: with a fit from column 2, column 3 uses slot 1.
    // The range test must therefore come before the index.
    if (col >= FFitFirst && col <= FFitLast && !text.isEmpty())
        FWidest[size_t(col - FFitFirst)] = std::max(FWidest[size_t(col - FFitFirst)], TextWidthPixels(text, f.bold));
}

void WorkbookWriter::setCell(int row, int col, const QString &text, int formatIndex)
{
    checkNext(row, col);
    const CellFormat &f = format(formatIndex);
    // Returns before the position is recorded, so the same cell can still be written afterwards.
    if (text.isEmpty() && formatIndex == 0)
        return;
    FLastRow = row;
    FLastCol = col;
    if (text.size() > Workbook::MaxTextLength) {
        int n = Workbook::MaxTextLength;
        // Keeps a surrogate pair whole at the cut. The fit below measures the cut text, which is
        // what the cell holds.
        if (text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
            --n;
        FBackend->cell(row, col, text.left(n), formatIndex);
        fitted(col, text.left(n), f);
        return;
    }
    FBackend->cell(row, col, text, formatIndex);
    fitted(col, text, f);
}

void WorkbookWriter::setNumber(int row, int col, double value, const QString &shownText, int formatIndex)
{
    checkNext(row, col);
    const CellFormat &f = format(formatIndex);
    if (!std::isfinite(value))
        throw ERangeError(QStringLiteral("Cel (%1, %2) krijgt geen getal").arg(row).arg(col));
    FLastRow = row;
    FLastCol = col;
    // The backend gets only the value and its format; shownText serves the column fit alone.
    FBackend->number(row, col, value, formatIndex);
    fitted(col, shownText, f);
}

void WorkbookWriter::setColumnWidth(int col, double width)
{
    if (!FInSheet)
        throw EAssertionFailed::at(QStringLiteral("Er is geen werkblad begonnen"), __FILE__, __LINE__);
    if (col < 0 || col >= (1 << 14))
        throw ERangeError(QStringLiteral("Kolom %1 ligt buiten het werkblad").arg(col));
    if (size_t(col) >= FWidths.size())
        FWidths.resize(size_t(col) + 1);
    // Widths are only collected here and go to the backend together in endSheet.
    FWidths[size_t(col)] = std::isfinite(width) ? std::clamp(width, 0.0, 255.0) : 0.0;
}

void WorkbookWriter::fitColumns(int firstCol, int lastCol, double factor)
{
    if (!FInSheet)
        throw EAssertionFailed::at(QStringLiteral("Er is geen werkblad begonnen"), __FILE__, __LINE__);
    FFitFirst = std::max(firstCol, 0);
    FFitLast = std::min(lastCol, (1 << 14) - 1);
    FFitFactor = factor;
    // Starts measuring afresh: a second call in the same sheet replaces the first range and its
    // results. A last column before the first gives an empty range.
    FWidest.assign(size_t(std::max(0, FFitLast - FFitFirst + 1)), 0.0);
}

// Turns the measured texts into widths and hands them over. A fitted column with text gets its
// fitted width even if setColumnWidth gave it another before. FInSheet is cleared last because
// setColumnWidth requires a current sheet.
void WorkbookWriter::endSheet()
{
    for (int col = FFitFirst; col <= FFitLast; ++col) {
        const double widest = FWidest[size_t(col - FFitFirst)];
        if (widest > 0)
            setColumnWidth(col, FittedColumnWidth(widest) * FFitFactor);
    }
    FBackend->endSheet(FWidths);
    FInSheet = false;
}

void WorkbookWriter::setActiveSheet(int sheet)
{
    // Sheet 0 is accepted even before the first beginSheet, as finish() adds a sheet when there is
    // none.
    if (sheet < 0 || sheet >= std::max(1, sheetCount()))
        throw EAssertionFailed::at(QStringLiteral("Werkblad %1 bestaat niet").arg(sheet), __FILE__, __LINE__);
    FActiveSheet = sheet;
}

void WorkbookWriter::finish()
{
    if (FFinished)
        return;
    // Must come before FFinished is set, since beginSheet refuses a finished workbook.
    if (FNames.empty())
        beginSheet();
    if (FInSheet)
        endSheet();
    // Set before the backend finishes, so a further call returns at once, even after an error
    // there.
    FFinished = true;
    FBackend->finish(FActiveSheet);
}
