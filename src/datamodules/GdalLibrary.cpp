/*
 * Defines GDAL's C functions under their own names; each definition looks up the real function in
 * a library loaded at run time and passes its arguments on. One macro table is expanded twice,
 * into the list of names and into the forwarders, so a row added there reaches both. A forwarder's
 * first call goes through Functie to the one FirstUseLibrary object in Gdal, and the address found
 * then stays in the forwarder. LaadGdal asks the same object to load ahead of any call, while
 * GdalLaadfout tries a file name on a QLibrary of its own. The loader's ELibraryError leaves this
 * unit as EGdalError.
 */
#include "GdalLibrary.h"

#include "common/FirstUseLibrary.h"

#include <QLibrary>
#include <QStringList>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <gdal_utils.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>


#ifndef KORVELIND_GDAL_LIBRARY
#error "KORVELIND_GDAL_LIBRARY (the file name of the GDAL library) is set by CMake"
#endif

// Every GDAL function the program calls, as
//   F(return type, calling convention, name, (parameters), (arguments)).
// The definitions below must match the declarations in GDAL's headers (the
// compiler rejects a C function declared twice with different types). A GDAL
// function called elsewhere but missing here fails to link, since no program
// links libgdal.
#define KORVELIND_GDAL_FUNCTIES(F)                                                                                  \
    F(void, CPL_STDCALL, CPLErrorReset, (void), ())                                                                 \
    F(const char *, CPL_STDCALL, CPLGetLastErrorMsg, (void), ())                                                    \
    F(CPLErr, CPL_STDCALL, CPLGetLastErrorType, (void), ())                                                         \
    F(void, CPL_STDCALL, CPLPopErrorHandler, (void), ())                                                            \
    F(void, CPL_STDCALL, CPLPushErrorHandler, (CPLErrorHandler h), (h))                                             \
    F(void, CPL_STDCALL, CPLQuietErrorHandler, (CPLErr e, CPLErrorNum n, const char *m), (e, n, m))                \
    F(char **, , CSLAddString, (char **lijst, const char *tekst), (lijst, tekst))                                   \
    F(void, CPL_STDCALL, CSLDestroy, (char **lijst), (lijst))                                                       \
    F(void, , VSIFree, (void *p), (p))                                                                              \
    F(void, CPL_STDCALL, GDALAllRegister, (void), ())                                                               \
    F(void, CPL_STDCALL, GDALClose, (GDALDatasetH ds), (ds))                                                        \
    F(GDALDatasetH, CPL_STDCALL, GDALCreate,                                                                        \
      (GDALDriverH d, const char *pad, int x, int y, int banden, GDALDataType t, CSLConstList opties),              \
      (d, pad, x, y, banden, t, opties))                                                                            \
    F(GDALColorTableH, CPL_STDCALL, GDALCreateColorTable, (GDALPaletteInterp p), (p))                               \
    F(void *, , GDALCreateGenImgProjTransformer3,                                                                   \
      (const char *bronWkt, const double *bronGt, const char *doelWkt, const double *doelGt),                      \
      (bronWkt, bronGt, doelWkt, doelGt))                                                                           \
    F(OGRLayerH, , GDALDatasetGetLayer, (GDALDatasetH ds, int i), (ds, i))                                          \
    F(int, , GDALDatasetGetLayerCount, (GDALDatasetH ds), (ds))                                                     \
    F(void, CPL_STDCALL, GDALDestroyColorTable, (GDALColorTableH t), (t))                                           \
    F(void, , GDALDestroyTransformer, (void *omzetter), (omzetter))                                                 \
    F(void, CPL_STDCALL, GDALFlushCache, (GDALDatasetH ds), (ds))                                                   \
    F(int, , GDALGenImgProjTransform,                                                                               \
      (void *omzetter, int terug, int n, double *x, double *y, double *z, int *gelukt),                           \
      (omzetter, terug, n, x, y, z, gelukt))                                                                        \
    F(GDALDriverH, CPL_STDCALL, GDALGetDriverByName, (const char *naam), (naam))                                    \
    F(CPLErr, CPL_STDCALL, GDALGetGeoTransform, (GDALDatasetH ds, double *gt), (ds, gt))                            \
    F(const char *, CPL_STDCALL, GDALGetProjectionRef, (GDALDatasetH ds), (ds))                                     \
    F(GDALRasterBandH, CPL_STDCALL, GDALGetRasterBand, (GDALDatasetH ds, int i), (ds, i))                           \
    F(int, CPL_STDCALL, GDALGetRasterCount, (GDALDatasetH ds), (ds))                                                \
    F(double, CPL_STDCALL, GDALGetRasterNoDataValue, (GDALRasterBandH b, int *heeft), (b, heeft))                   \
    F(int, CPL_STDCALL, GDALGetRasterXSize, (GDALDatasetH ds), (ds))                                                \
    F(int, CPL_STDCALL, GDALGetRasterYSize, (GDALDatasetH ds), (ds))                                                \
    F(GDALDatasetH, CPL_STDCALL, GDALOpenEx,                                                                        \
      (const char *pad, unsigned int vlaggen, const char *const *drivers, const char *const *opties,               \
       const char *const *naastBestanden),                                                                          \
      (pad, vlaggen, drivers, opties, naastBestanden))                                                              \
    F(CPLErr, CPL_STDCALL, GDALRasterIO,                                                                            \
      (GDALRasterBandH b, GDALRWFlag rw, int x, int y, int bx, int by, void *buffer, int bufX, int bufY,           \
       GDALDataType t, int pixelStap, int regelStap),                                                               \
      (b, rw, x, y, bx, by, buffer, bufX, bufY, t, pixelStap, regelStap))                                           \
    F(CPLErr, , GDALRasterizeGeometries,                                                                            \
      (GDALDatasetH ds, int banden, const int *bandlijst, int n, const OGRGeometryH *vormen,                      \
       GDALTransformerFunc omzetter, void *omzetterArg, const double *waarden, CSLConstList opties,                \
       GDALProgressFunc voortgang, void *voortgangArg),                                                            \
      (ds, banden, bandlijst, n, vormen, omzetter, omzetterArg, waarden, opties, voortgang, voortgangArg))         \
    F(int, CPL_STDCALL, GDALReferenceDataset, (GDALDatasetH ds), (ds))                                              \
    F(int, CPL_STDCALL, GDALReleaseDataset, (GDALDatasetH ds), (ds))                                                \
    F(void, CPL_STDCALL, GDALSetCacheMax64, (GIntBig n), (n))                                                       \
    F(void, CPL_STDCALL, GDALSetColorEntry, (GDALColorTableH t, int i, const GDALColorEntry *e), (t, i, e))         \
    F(CPLErr, CPL_STDCALL, GDALSetGeoTransform, (GDALDatasetH ds, double *gt), (ds, gt))                            \
    F(CPLErr, CPL_STDCALL, GDALSetProjection, (GDALDatasetH ds, const char *wkt), (ds, wkt))                        \
    F(CPLErr, CPL_STDCALL, GDALSetRasterCategoryNames, (GDALRasterBandH b, CSLConstList namen), (b, namen))         \
    F(CPLErr, CPL_STDCALL, GDALSetRasterColorTable, (GDALRasterBandH b, GDALColorTableH t), (b, t))                 \
    F(CPLErr, CPL_STDCALL, GDALSetRasterNoDataValue, (GDALRasterBandH b, double w), (b, w))                         \
    F(GDALDatasetH, , GDALWarp,                                                                                     \
      (const char *doel, GDALDatasetH doelDs, int n, GDALDatasetH *bronnen, const GDALWarpAppOptions *opties,      \
       int *fout),                                                                                                  \
      (doel, doelDs, n, bronnen, opties, fout))                                                                     \
    F(void, , GDALWarpAppOptionsFree, (GDALWarpAppOptions *opties), (opties))                                       \
    F(GDALWarpAppOptions *, , GDALWarpAppOptionsNew, (char **argumenten, GDALWarpAppOptionsForBinary *binair),      \
      (argumenten, binair))                                                                                         \
    F(CPLErr, CPL_STDCALL, GDALWriteBlock, (GDALRasterBandH b, int x, int y, void *data), (b, x, y, data))         \
    F(int, , OGR_FD_GetFieldCount, (OGRFeatureDefnH d), (d))                                                        \
    F(OGRFieldDefnH, , OGR_FD_GetFieldDefn, (OGRFeatureDefnH d, int i), (d, i))                                     \
    F(int, , OGR_FD_GetFieldIndex, (OGRFeatureDefnH d, const char *naam), (d, naam))                                \
    F(void, , OGR_F_Destroy, (OGRFeatureH f), (f))                                                                  \
    F(double, , OGR_F_GetFieldAsDouble, (OGRFeatureH f, int i), (f, i))                                             \
    F(const char *, , OGR_F_GetFieldAsString, (OGRFeatureH f, int i), (f, i))                                      \
    F(OGRGeometryH, , OGR_F_GetGeometryRef, (OGRFeatureH f), (f))                                                   \
    F(int, , OGR_F_IsFieldSetAndNotNull, (OGRFeatureH f, int i), (f, i))                                            \
    F(OGRGeometryH, , OGR_G_Clone, (OGRGeometryH g), (g))                                                           \
    F(void, , OGR_G_DestroyGeometry, (OGRGeometryH g), (g))                                                         \
    F(void, , OGR_G_GetEnvelope, (OGRGeometryH g, OGREnvelope *e), (g, e))                                          \
    F(OGRErr, , OGR_G_Transform, (OGRGeometryH g, OGRCoordinateTransformationH ct), (g, ct))                        \
    F(const char *, , OGR_Fld_GetNameRef, (OGRFieldDefnH d), (d))                                                   \
    F(OGRFieldType, , OGR_Fld_GetType, (OGRFieldDefnH d), (d))                                                      \
    F(OGRFeatureDefnH, , OGR_L_GetLayerDefn, (OGRLayerH l), (l))                                                    \
    F(OGRFeatureH, , OGR_L_GetNextFeature, (OGRLayerH l), (l))                                                      \
    F(OGRSpatialReferenceH, , OGR_L_GetSpatialRef, (OGRLayerH l), (l))                                              \
    F(void, , OGR_L_ResetReading, (OGRLayerH l), (l))                                                               \
    F(void, CPL_STDCALL, OCTDestroyCoordinateTransformation, (OGRCoordinateTransformationH ct), (ct))               \
    F(OGRCoordinateTransformationH, CPL_STDCALL, OCTNewCoordinateTransformation,                                    \
      (OGRSpatialReferenceH bron, OGRSpatialReferenceH doel), (bron, doel))                                         \
    F(void, CPL_STDCALL, OSRDestroySpatialReference, (OGRSpatialReferenceH s), (s))                                 \
    F(OGRErr, CPL_STDCALL, OSRExportToWkt, (OGRSpatialReferenceH s, char **wkt), (s, wkt))                          \
    F(double, , OSRGetLinearUnits, (OGRSpatialReferenceH s, char **naam), (s, naam))                                \
    F(int, , OSRIsGeographic, (OGRSpatialReferenceH s), (s))                                                        \
    F(int, , OSRIsProjected, (OGRSpatialReferenceH s), (s))                                                         \
    F(int, , OSRIsSame, (OGRSpatialReferenceH a, OGRSpatialReferenceH b), (a, b))                                   \
    F(OGRSpatialReferenceH, CPL_STDCALL, OSRNewSpatialReference, (const char *wkt), (wkt))                          \
    F(void, , OSRSetAxisMappingStrategy, (OGRSpatialReferenceH s, OSRAxisMappingStrategy m), (s, m))                \
    F(OGRErr, CPL_STDCALL, OSRSetFromUserInput, (OGRSpatialReferenceH s, const char *invoer), (s, invoer))

namespace {

// The wording both error paths share: Gdal() gives it to the loader and GdalLaadfout gives it to
// LoadError. A message checked through GdalLaadfout is therefore built from the same texts the
// loader has, and a change here reaches both.
const FirstUseLibraryTexts GdalTeksten{QStringLiteral("de GDAL-bibliotheek"), QStringLiteral("GDAL"),
                                       QStringLiteral("de geïnstalleerde GDAL")};
// What the user cannot do without GDAL, as the sentence an error is built around. It goes with
// GdalTeksten to the loader and to LoadError, so the two must be changed with both uses in mind.
const QString GdalTaak = QStringLiteral("De kaarten kunnen niet worden gemaakt");

// Loaded on the first call; a failed load is tried again on the next one
// (after GDAL has been installed, say).
FirstUseLibrary &Gdal()
{
    // The one loader that Functie and LaadGdal share, so a library loaded through either serves
    // the other. As a local static it is built when first asked for, and C++ makes threads that
    // arrive together wait for a single construction. It lives until the program ends, which the
    // addresses kept in the forwarders rely on.
    static FirstUseLibrary gdal(GdalBibliotheek(), GdalTaak, GdalTeksten);
    return gdal;
}

// The function 'naam' of the GDAL library; loads the library first.
QFunctionPointer Functie(const char *naam)
{
    // This runs inside the initialiser of a forwarder's static pointer. An exception leaving it
    // keeps that static uninitialised, so the next call of the same GDAL function comes here
    // again; that is what lets a later attempt succeed within the same run.
    try {
        return Gdal().function(naam);
    } catch (const ELibraryError &e) {
        // The text is passed on unchanged and just the type differs, because GdalLibrary.h
        // promises EGdalError to whoever calls a GDAL function.
        throw EGdalError(e.message());
    }
}

} // namespace

// The name is fixed when the program is built. KORVELIND_GDAL_LIBRARY has to expand to a quoted
// string, since QStringLiteral joins a prefix to it and takes nothing but a literal; the check
// near the top stops a build in which it is not set.
QString GdalBibliotheek()
{
    return QStringLiteral(KORVELIND_GDAL_LIBRARY);
}

// Uses the same loader object as the forwarders, so their lookups afterwards find the library in
// place. Calling it before a job starts brings a load failure out at one known point, instead of
// from whichever GDAL call happens to come first in the middle of the work.
void LaadGdal()
{
    try {
        Gdal().load();
    } catch (const ELibraryError &e) {
        // The same translation as in Functie: ELibraryError becomes EGdalError with its message
        // kept.
        throw EGdalError(e.message());
    }
}

// Goes round Gdal() on purpose: the shared loader keeps its state whatever file name is tried
// here. The text comes from LoadError with the program's own GdalTaak and GdalTeksten, so it can
// be compared with what a user would read for that file name.
QString GdalLaadfout(const QString &bestand)
{
    // Destroying a QLibrary does not unload what it loaded; that takes an explicit unload(). A
    // file that loads here therefore stays in the process after the function returns.
    QLibrary lib(bestand);
    // The conditional runs load() first and evaluates errorString() just when it returned false,
    // so the reason in the message is that of this attempt. An empty text is the sign of success.
    return lib.load() ? QString() : FirstUseLibrary::LoadError(GdalTaak, bestand, lib.errorString(), GdalTeksten);
}

// Gives the names in the order of the macro table. Because the list and the forwarders come from
// the same rows, a check that looks up each name in the library covers exactly the functions that
// are forwarded.
const QStringList &GdalFuncties()
{
// A row macro that keeps the third field and drops the rest: the row of CPLErrorReset becomes
// QStringLiteral("CPLErrorReset") and a comma. The comma after the last name is allowed in a
// braced list. The macro is undefined again after its one use, so the short parameter names cannot
// get in the way further down.
#define KORVELIND_GDAL_NAAM(terug, conventie, naam, parameters, argumenten) QStringLiteral(#naam),
    // Built on the first call and then handed out by reference, so callers share one list that
    // stays valid until the program ends.
    static const QStringList namen{KORVELIND_GDAL_FUNCTIES(KORVELIND_GDAL_NAAM)};
#undef KORVELIND_GDAL_NAAM
    return namen;
}

// Each forwarder finds its function once (a thread-safe local static) and
// calls it. When GDAL cannot be loaded the first call raises EGdalError.
#define KORVELIND_GDAL_DOORGEEF(terug, conventie, naam, parameters, argumenten)                                     \
    terug conventie naam parameters                                                                                 \
    {                                                                                                               \
        static const auto echt = reinterpret_cast<decltype(&::naam)>(Functie(#naam));                              \
        return echt argumenten;                                                                                     \
    }

extern "C" {
// One definition per table row, inside extern "C" so that each has the linkage of GDAL's own
// declaration and calls compiled against the headers bind to it. For GDALClose the row gives a
// function taking ds, a static pointer echt of GDALClose's own type, and the call echt(ds). The
// type comes from decltype, so the cast follows the header. C++ accepts the return in rows with a
// void result. An empty second field means no calling convention is named. Taking the address of
// such a function, as KaartRaster.cpp does with CPLQuietErrorHandler, gives the forwarder.
KORVELIND_GDAL_FUNCTIES(KORVELIND_GDAL_DOORGEEF)
}
