/*
 * Stands in for libxlsxwriter at link time: it defines functions with the library's own names and
 * signatures, so callers use the ordinary header while the real code is loaded at run time. One
 * macro list describes the functions and is expanded twice, into the list of names and into the
 * forwarder bodies, so the two cannot drift apart. A forwarder asks the shared library object for
 * its address by name on the first call, keeps the pointer and passes its arguments through it.
 * Adding a function therefore takes one entry in the list and nothing else here.
 */
#include "XlsxWriterLibrary.h"

#include <xlsxwriter.h>

#ifndef KORVELIND_XLSXWRITER_LIBRARY
#error "KORVELIND_XLSXWRITER_LIBRARY (the file name of libxlsxwriter) is set by CMake"
#endif

// Every libxlsxwriter function the program calls, as
//   F(return type, name, (parameters), (arguments)).
// The definitions below must match the declarations in the library's
// headers (the compiler rejects a C function declared twice with different
// types). A function called elsewhere but missing here fails to link, since
// no program links libxlsxwriter: add it here.
#define KORVELIND_XLSXWRITER_FUNCTIONS(F)                                                                            \
    F(void, format_set_align, (lxw_format * f, uint8_t a), (f, a))                                                   \
    F(void, format_set_bg_color, (lxw_format * f, lxw_color_t c), (f, c))                                            \
    F(void, format_set_bold, (lxw_format * f), (f))                                                                  \
    F(void, format_set_font_color, (lxw_format * f, lxw_color_t c), (f, c))                                          \
    F(void, format_set_font_family, (lxw_format * f, uint8_t n), (f, n))                                             \
    F(void, format_set_font_name, (lxw_format * f, const char *naam), (f, naam))                                     \
    F(void, format_set_font_size, (lxw_format * f, double grootte), (f, grootte))                                    \
    F(void, format_set_num_format, (lxw_format * f, const char *opmaak), (f, opmaak))                                \
    F(void, format_set_pattern, (lxw_format * f, uint8_t p), (f, p))                                                 \
    F(char *, lxw_strerror, (lxw_error e), (e))                                                                      \
    F(void, lxw_workbook_free, (lxw_workbook * wb), (wb))                                                            \
    F(lxw_format *, workbook_add_format, (lxw_workbook * wb), (wb))                                                  \
    F(lxw_worksheet *, workbook_add_worksheet, (lxw_workbook * wb, const char *naam), (wb, naam))                   \
    F(lxw_error, workbook_close, (lxw_workbook * wb), (wb))                                                          \
    F(lxw_workbook *, workbook_new_opt, (const char *bestand, lxw_workbook_options *opties), (bestand, opties))      \
    F(void, worksheet_activate, (lxw_worksheet * ws), (ws))                                                          \
    F(lxw_error, worksheet_set_column,                                                                               \
      (lxw_worksheet * ws, lxw_col_t eerste, lxw_col_t laatste, double breedte, lxw_format *f),                     \
      (ws, eerste, laatste, breedte, f))                                                                             \
    F(lxw_error, worksheet_write_blank, (lxw_worksheet * ws, lxw_row_t r, lxw_col_t k, lxw_format *f),              \
      (ws, r, k, f))                                                                                                 \
    F(lxw_error, worksheet_write_number,                                                                             \
      (lxw_worksheet * ws, lxw_row_t r, lxw_col_t k, double waarde, lxw_format *f), (ws, r, k, waarde, f))          \
    F(lxw_error, worksheet_write_string,                                                                             \
      (lxw_worksheet * ws, lxw_row_t r, lxw_col_t k, const char *tekst, lxw_format *f), (ws, r, k, tekst, f))

FirstUseLibrary &XlsxWriterLibrary()
{
    // A local static is built when first asked for, not at program start, and is ready even for a
    // caller that runs during static initialisation. The forwarders share this one object.
    static FirstUseLibrary library(QStringLiteral(KORVELIND_XLSXWRITER_LIBRARY),
                                   QStringLiteral("Het Excel-bestand kan niet worden geschreven"));
    return library;
}

const QStringList &XlsxWriterFunctions()
{
// The # operator turns the function name into text, so the entry for workbook_close becomes
// QStringLiteral("workbook_close"), with its comma. The comma after the last entry is allowed in a
// braced list.
#define KORVELIND_XLSXWRITER_NAME(terug, naam, parameters, argumenten) QStringLiteral(#naam),
    static const QStringList names{KORVELIND_XLSXWRITER_FUNCTIONS(KORVELIND_XLSXWRITER_NAME)};
#undef KORVELIND_XLSXWRITER_NAME
    return names;
}

// Each forwarder finds its function once (a thread-safe local static) and
// calls it. When the library cannot be loaded the first call raises
// ELibraryError.
#define KORVELIND_XLSXWRITER_FORWARD(terug, naam, parameters, argumenten)                                           \
    terug naam parameters                                                                                            \
    {                                                                                                                \
        static const auto echt = reinterpret_cast<decltype(&::naam)>(XlsxWriterLibrary().function(#naam));          \
        return echt argumenten;                                                                                      \
    }

extern "C" {
// The entry for lxw_strerror expands to a function taking (lxw_error e) that ends in "return echt
// (e);". For the void functions the same return is valid C++, because the returned call is itself
// void. The pointer type comes from the header's declaration through decltype, so the list does
// not repeat it. When a lookup throws, the static stays uninitialised and the next call tries
// again. C linkage keeps the plain names the callers link against.
KORVELIND_XLSXWRITER_FUNCTIONS(KORVELIND_XLSXWRITER_FORWARD)
}
