#include "XlsxWriter.h"

#include "common/AtomicFile.h"
#include "common/QuietLibrary.h"
#include "common/Errors.h"
#include "formats/WorkbookWriter.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <memory>
#include <vector>

namespace {

QString reasonFor(lxw_error error, int errnum)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("er is niet genoeg geheugen");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("de tijdelijke bestanden kunnen niet worden geschreven (%1)").arg(FileErrorReason(errnum));
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
        return QStringLiteral("een werkbladnaam is ongeldig");
    default:
        return errnum != 0 ? FileErrorReason(errnum) : QStringLiteral("schrijffout (%1)").arg(QString::fromUtf8(lxw_strerror(error)));
    }
}

// The lines libxlsxwriter prints: "[ERROR]..." and "[WARNING]: ...".
bool isLibraryLine(const QByteArray &line)
{
    return line.startsWith("[ERROR]") || line.startsWith("[WARNING]");
}

// What the library's lines add to a failure's Dutch reason. A line that
// repeats what the error code says (memory, temporary files, the file
// itself, a sheet name) is left out; any other line is quoted, without the
// library's prefix and source position.
QString LibraryDetail(const QByteArrayList &lines)
{
    static const char *const repeated[] = {"Memory allocation", "tmpfile", "tmp file", "Error creating",
                                           "ZIP", "zip", "worksheet name", "System error"};
    QStringList quoted;
    for (const QByteArray &line : lines) {
        if (std::any_of(std::begin(repeated), std::end(repeated),
                        [&](const char *known) { return line.contains(known); }))
            continue;
        QByteArray text = line;
        if (const qsizetype colon = text.indexOf("]: "); colon >= 0)
            text = text.mid(colon + 3);
        else if (const qsizetype bracket = text.indexOf("] "); bracket >= 0)
            text = text.mid(bracket + 2);
        quoted << QStringLiteral("\"%1\"").arg(QString::fromUtf8(text.trimmed()));
    }
    if (quoted.isEmpty())
        return {};
    return QStringLiteral(" (de bibliotheek voor Excel-werkmappen meldt: %1)").arg(quoted.join(QStringLiteral("; ")));
}

// Frees a workbook that is given up before it was written.
struct WorkbookFree
{
    void operator()(lxw_workbook *wb) const
    {
        if (wb)
            lxw_workbook_free(wb);
    }
};

lxw_color_t toLxw(Rgb c)
{
    return lxw_color_t(c & 0xFFFFFF);
}

uint8_t toLxw(HAlign a)
{
    switch (a) {
    case HAlign::Left:
        return LXW_ALIGN_LEFT;
    case HAlign::Center:
        return LXW_ALIGN_CENTER;
    case HAlign::Right:
        return LXW_ALIGN_RIGHT;
    case HAlign::General:
        break;
    }
    return LXW_ALIGN_NONE;
}

void applyFont(lxw_format *f)
{
    format_set_font_name(f, "Arial");
    format_set_font_size(f, 10);
    format_set_font_family(f, 2);
}

} // namespace

namespace {

// libxlsxwriter in its constant-memory mode: each row goes to the library's
// temporary file of its worksheet once the next row begins, and texts are
// stored in their cells (inline strings) rather than in a shared table.
// The library writes its result into the temporary file beside the target;
// the target is replaced only once that file is complete. Its temporary files
// go to the system's temporary folder (TMPDIR where it is set). What the
// library prints while the workbook is written stays off the terminal; on a
// failure the Dutch message says what went wrong.
class XlsxBackend : public WorkbookBackend
{
public:
    explicit XlsxBackend(const QString &fileName)
        : FQuiet(isLibraryLine), FFileName(fileName), FFile(fileName),
          FTempFolder(QFile::encodeName(QDir::toNativeSeparators(QDir::tempPath())))
    {
        // Without the capture the library's lines would reach the terminal;
        // it fails only where the library could not open its files either.
        if (FQuiet.failed())
            throw fail(FileErrorReason(FQuiet.error()));
        if (!FFile.open(QStringLiteral(".xlsx")) || !FFile.closeHandle())
            throw fail(FFile.errorReason());
        const QByteArray tempName = QFile::encodeName(QDir::toNativeSeparators(FFile.tempPath()));
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = FTempFolder.data();
        lxw_workbook *raw = workbook_new_opt(tempName.constData(), &options);
        if (!raw)
            throw fail(QStringLiteral("er is niet genoeg geheugen"));
        FBook.reset(raw);
        // The workbook's Normal style becomes Arial 10, the default of the
        // Excel 97-2003 generation (the library starts from Calibri 11).
        if (lxw_format *normal = STAILQ_FIRST(FBook->formats))
            applyFont(normal);
        FFormats.push_back(nullptr);
    }

    void addFormat(int index, const CellFormat &cf) override
    {
        Q_ASSERT(index == int(FFormats.size()));
        lxw_format *f = workbook_add_format(FBook.get());
        if (!f)
            throw fail(QStringLiteral("er is niet genoeg geheugen"));
        applyFont(f);
        if (cf.bold)
            format_set_bold(f);
        if (cf.align != HAlign::General)
            format_set_align(f, toLxw(cf.align));
        if (cf.fontColor)
            format_set_font_color(f, toLxw(*cf.fontColor));
        if (const auto fill = cf.shownFill()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, toLxw(*fill));
        }
        if (!cf.numberFormat.isEmpty())
            format_set_num_format(f, cf.numberFormat.toUtf8().constData());
        FFormats.push_back(f);
    }

    void beginSheet(const QString &name) override
    {
        const QByteArray utf8 = name.toUtf8();
        errno = 0;
        FSheet = workbook_add_worksheet(FBook.get(), utf8.constData());
        if (!FSheet)
            throw fail(errno != 0 ? QStringLiteral("de tijdelijke bestanden kunnen niet worden geschreven (%1)")
                                        .arg(FileErrorReason(errno))
                                  : QStringLiteral("het werkblad \"%1\" kan niet worden aangemaakt").arg(name));
        FSheets.push_back(FSheet);
    }

    void cell(int row, int col, const QString &text, int format) override
    {
        lxw_format *f = FFormats[size_t(format)];
        lxw_error e;
        if (text.isEmpty()) {
            e = worksheet_write_blank(FSheet, lxw_row_t(row), lxw_col_t(col), f);
        } else {
            const QByteArray utf8 = text.toUtf8();
            e = worksheet_write_string(FSheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(), f);
        }
        if (e != LXW_NO_ERROR)
            throw fail(reasonFor(e, errno));
    }

    void number(int row, int col, double value, int format) override
    {
        const lxw_error e = worksheet_write_number(FSheet, lxw_row_t(row), lxw_col_t(col), value, FFormats[size_t(format)]);
        if (e != LXW_NO_ERROR)
            throw fail(reasonFor(e, errno));
    }

    void endSheet(const std::vector<std::optional<double>> &widths) override
    {
        for (int c = 0; c < int(widths.size()); ++c) {
            if (widths[size_t(c)])
                worksheet_set_column(FSheet, lxw_col_t(c), lxw_col_t(c), *widths[size_t(c)], nullptr);
        }
    }

    void finish(int activeSheet) override
    {
        if (activeSheet >= 0 && activeSheet < int(FSheets.size()))
            worksheet_activate(FSheets[size_t(activeSheet)]);
        errno = 0;
        const lxw_error closed = workbook_close(FBook.release());
        const int errnum = errno;
        if (closed != LXW_NO_ERROR) {
            FFile.discard();
            throw fail(reasonFor(closed, errnum));
        }
        // Warnings of a workbook that was written are noise.
        FQuiet.text();
        if (!FFile.commit())
            throw fail(FFile.errorReason());
    }

private:
    EFileError fail(const QString &reason) const
    {
        return EFileError(QStringLiteral("Het bestand \"%1\" kan niet worden geschreven: %2.")
                              .arg(FFileName, reason + LibraryDetail(FQuiet.libraryLines())));
    }

    // Made first and gone last: it spans everything the library does.
    QuietLibrary FQuiet;
    QString FFileName;
    AtomicFile FFile;
    QByteArray FTempFolder;
    std::unique_ptr<lxw_workbook, WorkbookFree> FBook;
    std::vector<lxw_format *> FFormats;
    std::vector<lxw_worksheet *> FSheets;
    lxw_worksheet *FSheet = nullptr;
};

} // namespace

std::unique_ptr<WorkbookBackend> MakeXlsxBackend(const QString &fileName)
{
    return std::make_unique<XlsxBackend>(fileName);
}
