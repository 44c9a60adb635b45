#pragma once
// GDAL is loaded when the maps first need it, not when a program starts: the
// GDAL functions the code calls are defined in GdalLibrary.cpp, and each one
// forwards to the function of the same name in the GDAL library, which is
// loaded with its dependencies on the first call. The programs do not link
// libgdal; the GDAL headers only give the types.

#include "common/Errors.h"

#include <QString>
#include <QStringList>

// GDAL could not be loaded, or lacks a function the maps call.
class EGdalError : public Exception
{
public:
    using Exception::Exception;
};

// The file name the GDAL library is loaded by (for example "libgdal.so.32").
QString GdalBibliotheek();

// Loads the GDAL library unless it is loaded already. Raises EGdalError, with a
// message naming the library, when it cannot be loaded. Thread-safe.
void LaadGdal();

// The message of the error raised when the library 'bestand' cannot be loaded:
// loads it apart from the program's GDAL and returns an empty text when that
// works. For checking the message, without touching the loaded GDAL.
QString GdalLaadfout(const QString &bestand);

// The GDAL functions the forwarders stand in for, by name.
const QStringList &GdalFuncties();
