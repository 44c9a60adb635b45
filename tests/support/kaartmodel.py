"""The five maps of `korvelind-cli kaart` worked out cell by cell with numpy
from the curves the program prints, and the maps it wrote read back with GDAL
and compared with them. Called through readback.py:

    readback.py FOLDER --kaartmodel INPUT.json

INPUT.json: {"gvg", "glg": the input rasters; "teken": 1 or -1, the factor
that turns their values into depths below the surface in cm; "curves":
{"gvg", "glg": [[x, y], ...]}; either "bodem": the one soil unit of every
cell, or "bodemraster" with "bodemcodes": {raster value: soil unit};
"bodems": {soil unit: {"droogtestress": [[x, y], ...] or null,
"grondwateraanvoer", "veenafbraak": [b2, a2] or null}}}.

    readback.py FOLDER --kaartverschillen OTHER

prints {"verschillen": [one line per difference between the five maps of
FOLDER and OTHER, their values compared as stored, without tolerance: size, geotransform, coordinate system, data type,
nodata or categories, or the number of cells that differ and the first]},
an empty list when they are the same.

With --kaartmodel, prints per map ("realisatie_gvg", "realisatie_glg", "realisatie_droogtestress",
"realisatie", "beperkend"):
    {"verschil": {map: {"nan_anders": cells with a value in one and none in
                        the other, "max": largest difference, "met_waarde":
                        cells with a value in the map}},
     "size", "srs", "nodata", "type", "tiled", "compressie": {map: ...},
     "categorieen", "kleuren": of "beperkend", "cellen": cells of the grid}
"""

import json

import numpy as np

MAPS = ('realisatie_gvg', 'realisatie_glg', 'realisatie_droogtestress', 'realisatie', 'beperkend')


def read(path):
    """A raster's first band as float64 with NaN where it has no value, and
    its data set."""
    from osgeo import gdal
    gdal.UseExceptions()
    ds = gdal.Open(path)
    band = ds.GetRasterBand(1)
    values = band.ReadAsArray().astype('float64')
    nodata = band.GetNoDataValue()
    if nodata is not None:
        values[values.astype('float32') == np.float32(nodata)] = np.nan
    return ds, values


def curve(points, x):
    """A requirement curve through its points, 0 to 100 %."""
    xs = np.array([p[0] for p in points], dtype='float64')
    ys = np.array([p[1] for p in points], dtype='float64')
    return np.clip(np.interp(x, xs, ys), 0, 100)


def limit(b2_a2, x):
    """A soil's GLG limit: 100 % up to b2, 0 % from a2, linear between."""
    b2, a2 = b2_a2
    return np.where(x <= b2, 100.0, np.where(x >= a2, 0.0, 100.0 * (a2 - x) / (a2 - b2)))


def maps(gvg, glg, curves, soils):
    """The five maps of depths gvg and glg (cm below the surface, NaN without
    value). curves: {"gvg", "glg": points}; soils: (mask, soil) pairs (a
    generator keeps one mask at a time), soil as in INPUT.json's "bodems"; a
    cell in no mask has no drought stress and no GLG limit. The realisation
    is the lowest of the five factors; "beperkend" (uint8) the factor that
    gives it (1 GVG, 2 GLG, 3 drought stress, 4 groundwater supply, 5 peat
    decay), 0 where no factor has a value. Also the benchmark's Python
    anchor (bench/bench_kaart.cpp)."""
    r_gvg = curve(curves['gvg'], gvg)
    r_glg = curve(curves['glg'], glg)
    r_d, r_buf, r_min = (np.full(gvg.shape, np.nan) for _ in range(3))
    for mask, soil in soils:
        if soil['droogtestress'] is not None:
            r_d[mask] = curve(soil['droogtestress'], glg[mask])
        if soil['grondwateraanvoer'] is not None:
            r_buf[mask] = limit(soil['grondwateraanvoer'], glg[mask])
        if soil['veenafbraak'] is not None:
            r_min[mask] = limit(soil['veenafbraak'], glg[mask])
    r_d[np.isnan(glg)] = np.nan
    stack = np.stack([r_gvg, r_glg, r_d, r_buf, r_min])
    # A factor without value counts as +inf: the lowest of a cell is inf only
    # where no factor has a value (every value lies in 0..100).
    lowest = np.where(np.isnan(stack), np.inf, stack)
    r = lowest.min(axis=0)
    limiting = (lowest.argmin(axis=0) + 1).astype('uint8')
    empty = np.isinf(r)
    r[empty] = np.nan
    limiting[empty] = 0
    return {'realisatie_gvg': r_gvg, 'realisatie_glg': r_glg, 'realisatie_droogtestress': r_d,
            'realisatie': r, 'beperkend': limiting}


def compare(folder, input_path):
    """What INPUT.json's curves give against the maps in folder."""
    from osgeo import gdal, osr
    gdal.UseExceptions()
    given = json.load(open(input_path))
    gvg = read(given['gvg'])[1] * given['teken']
    glg = read(given['glg'])[1] * given['teken']
    if 'bodemraster' in given:
        soil_map = read(given['bodemraster'])[1]
        keys = np.full(gvg.shape, '', dtype=object)
        for value, key in given['bodemcodes'].items():
            keys[soil_map == float(value)] = key
    else:
        keys = np.full(gvg.shape, given['bodem'], dtype=object)
    expected = maps(gvg, glg, given['curves'], ((keys == key, soil) for key, soil in given['bodems'].items()))

    res = {'verschil': {}, 'nodata': {}, 'size': {}, 'srs': {}, 'type': {}, 'tiled': {}, 'compressie': {}}
    for name in MAPS:
        e = expected[name]
        ds, a = read(folder + '/' + name + '.tif')
        band = ds.GetRasterBand(1)
        res['size'][name] = [ds.RasterXSize, ds.RasterYSize]
        srs = osr.SpatialReference(wkt=ds.GetProjection()) if ds.GetProjection() else None
        res['srs'][name] = srs.GetName() if srs is not None else None
        res['nodata'][name] = band.GetNoDataValue()
        res['type'][name] = gdal.GetDataTypeName(band.DataType)
        res['tiled'][name] = band.GetBlockSize()
        res['compressie'][name] = ds.GetMetadata('IMAGE_STRUCTURE').get('COMPRESSION')
        if name == 'beperkend':
            a = np.where(np.isnan(a), 0, a)
            res['categorieen'] = band.GetCategoryNames()
            res['kleuren'] = [list(band.GetColorTable().GetColorEntry(i)) for i in range(6)]
        differs = (np.isnan(a) != np.isnan(e))
        d = np.where(np.isnan(a) | np.isnan(e), 0, np.abs(a - e))
        res['verschil'][name] = {'nan_anders': int(differs.sum()), 'max': float(d.max()),
                                 'met_waarde': int((~np.isnan(a)).sum())}
    res['cellen'] = int(gvg.size)
    return res


def differences(folder, other):
    """Where the five maps of two folders differ; see the top of this file."""
    from osgeo import gdal
    gdal.UseExceptions()
    lines = []
    for name in MAPS:
        x, y = gdal.Open(folder + '/' + name + '.tif'), gdal.Open(other + '/' + name + '.tif')
        bx, by = x.GetRasterBand(1), y.GetRasterBand(1)
        for what, of in (('grootte', lambda d, b: (d.RasterXSize, d.RasterYSize)),
                         ('geotransformatie', lambda d, b: d.GetGeoTransform()),
                         ('stelsel', lambda d, b: d.GetProjection()),
                         ('type', lambda d, b: b.DataType),
                         ('nodata', lambda d, b: b.GetNoDataValue()),
                         ('categorieen', lambda d, b: b.GetCategoryNames())):
            if of(x, bx) != of(y, by):
                lines.append('%s %s %s %s' % (name, what, of(x, bx), of(y, by)))
        ax, ay = bx.ReadAsArray(), by.ReadAsArray()
        if ax.shape != ay.shape:
            continue
        differ = np.argwhere(ax != ay)
        if len(differ):
            r, k = differ[0]
            lines.append('%s %d cellen anders, de eerste %s %s %s' % (name, len(differ), (int(k), int(r)),
                                                                      ax[r, k], ay[r, k]))
    return {'verschillen': lines}
