#include "XlsxWriter.h"

#include "common/AtomicFile.h"
#include "common/Errors.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>

#include <cerrno>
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

void WriteXlsxFile(const Workbook &book, const QString &fileName)
{
    auto fail = [&fileName](const QString &reason) {
        return EFileError(QStringLiteral("Het bestand \"%1\" kan niet worden geschreven: %2.").arg(fileName, reason));
    };

    // libxlsxwriter writes its result into the temporary file beside the
    // target; the target is replaced only once that file is complete.
    AtomicFile file(fileName);
    if (!file.open(QStringLiteral(".xlsx")) || !file.closeHandle())
        throw fail(file.errorReason());

    const QByteArray tempName = QFile::encodeName(QDir::toNativeSeparators(file.tempPath()));
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    lxw_workbook *raw = workbook_new_opt(tempName.constData(), &options);
    if (!raw)
        throw fail(QStringLiteral("er is niet genoeg geheugen"));
    std::unique_ptr<lxw_workbook, WorkbookFree> wb(raw);

    // The workbook's Normal style becomes Arial 10, the default of the Excel
    // 97-2003 generation (the library starts from Calibri 11).
    if (lxw_format *normal = STAILQ_FIRST(wb->formats))
        applyFont(normal);

    std::vector<lxw_format *> formats(size_t(book.formatCount()), nullptr);
    for (int i = 1; i < book.formatCount(); ++i) {
        const CellFormat &cf = book.format(i);
        lxw_format *f = workbook_add_format(wb.get());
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
        formats[size_t(i)] = f;
    }

    for (int s = 0; s < book.sheetCount(); ++s) {
        const Workbook::Sheet &sheet = book.sheet(s);
        const QByteArray name = sheet.name.toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(wb.get(), name.constData());
        if (!ws)
            throw fail(QStringLiteral("het werkblad \"%1\" kan niet worden aangemaakt").arg(sheet.name));
        for (int c = 0; c < int(sheet.widths.size()); ++c) {
            if (sheet.widths[size_t(c)])
                worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), *sheet.widths[size_t(c)], nullptr);
        }
        for (int r = 0; r < int(sheet.rows.size()); ++r) {
            const auto &cells = sheet.rows[size_t(r)];
            for (int c = 0; c < int(cells.size()); ++c) {
                const Workbook::Cell &cell = cells[size_t(c)];
                if (!cell.used)
                    continue;
                lxw_format *f = formats[size_t(cell.format)];
                lxw_error e;
                if (cell.text.isEmpty()) {
                    e = f ? worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), f) : LXW_NO_ERROR;
                } else {
                    const QByteArray text = cell.text.toUtf8();
                    e = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text.constData(), f);
                }
                if (e != LXW_NO_ERROR)
                    throw fail(reasonFor(e, 0));
            }
        }
        if (s == book.activeSheet())
            worksheet_activate(ws);
    }

    errno = 0;
    const lxw_error closed = workbook_close(wb.release());
    const int errnum = errno;
    if (closed != LXW_NO_ERROR) {
        file.discard();
        throw fail(reasonFor(closed, errnum));
    }
    if (!file.commit())
        throw fail(file.errorReason());
}
