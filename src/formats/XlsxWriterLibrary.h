#pragma once
// libxlsxwriter, which writes the .xlsx workbooks, is loaded when a workbook
// is first written (common/FirstUseLibrary.h): the start of the programs
// does not wait for it, nor for the libraries it brings (libcrypto,
// minizip).

#include "common/FirstUseLibrary.h"

#include <QStringList>

// The library the forwarders load (KORVELIND_XLSXWRITER_LIBRARY, found by
// CMake).
FirstUseLibrary &XlsxWriterLibrary();

// The functions of libxlsxwriter that the forwarders stand in for, by name.
const QStringList &XlsxWriterFunctions();
