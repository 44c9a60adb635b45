"""Reads a file the program wrote with readers we did not write, and prints
what they read as JSON: one reader for every test that reads a file back.

    readback.py FILE [--encoding NAME] [--raw]

A dBase file (.dbf, read by dbfread):
    {"encoding", "ldid", "fields": [{"name", "type", "length", "decimals"}],
     "records": [{field: value}], "raw": hex of the whole file (with --raw)}
  --encoding reads the texts in that code page instead of the one the
  file's language driver names.
A workbook (.xls read by xlrd, .xlsx by openpyxl):
    {"sheets": [{"name", "active", "widths": {column: width in characters},
                 "rows": [[cell]]}]}
  every row as wide as the sheet, each cell
    {"r", "c", "v": value (null for an empty cell of an .xlsx), "shown": the
     text the cell shows (a number in its number format), "number", "kind",
     "empty": no value and no format of its own, "nf": the number format,
     "fill": RRGGBB or null,
     "bold", "align", "color": RRGGBB or null, "font": "name size"}
A raster (.tif, .asc, read by GDAL):
    {"size": [columns, rows], "geotransform": [six numbers], "projection": WKT,
     "bands": [{"type", "nodata"}]}
A compound file, with --streams NAME,NAME,... (read by xlrd's CompDoc):
    {"streams": {name: SHA-1 of the stream in hex}, "log": what the reader
     complained about}
The folder of a map, with --kaartmodel INPUT.json: its five maps compared
cell by cell with what numpy makes of the curves in INPUT.json; with
--kaartverschillen OTHER: where its maps and those of the folder OTHER
differ (kaartmodel.py beside this file describes both).
"""

import json
import sys


def hexrgb(t):
    return None if t is None else '%02X%02X%02X' % t


def shown(value, nf, number):
    """The text a cell shows: a number in its number format (General in its
    shortest form, 0.00 with two decimals), nothing for no value."""
    if value is None:
        return ''
    if not number:
        return str(value)
    if nf == 'General':
        return '%.15g' % value
    if nf == '0.00':
        return '%.2f' % value
    return '?' + nf


def read_dbf(path, encoding, raw):
    from dbfread import DBF
    data = open(path, 'rb').read()
    table = DBF(path, load=True, encoding=encoding) if encoding else DBF(path, load=True)
    out = {
        'encoding': table.encoding,
        'ldid': data[29],
        'fields': [{'name': f.name, 'type': f.type, 'length': f.length, 'decimals': f.decimal_count}
                   for f in table.fields],
        'records': [dict(r) for r in table.records],
    }
    if raw:
        out['raw'] = data.hex()
    return out


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    names = {0: 'general', 1: 'left', 2: 'center', 3: 'right'}
    kinds = {xlrd.XL_CELL_TEXT: 'text', xlrd.XL_CELL_BLANK: 'blank', xlrd.XL_CELL_EMPTY: 'empty',
             xlrd.XL_CELL_NUMBER: 'number'}
    sheets = []
    for sh in book.sheets():
        rows = []
        for r in range(sh.nrows):
            row = []
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                bg = xf.background
                nf = book.format_map[xf.format_key].format_str
                number = cell.ctype == xlrd.XL_CELL_NUMBER
                row.append({'r': r, 'c': c, 'v': cell.value, 'shown': shown(cell.value, nf, number), 'number': number,
                            'kind': kinds.get(cell.ctype, str(cell.ctype)),
                            'empty': cell.ctype == xlrd.XL_CELL_EMPTY,
                            'nf': nf,
                            'fill': hexrgb(book.colour_map.get(bg.pattern_colour_index)) if bg.fill_pattern == 1 else None,
                            'bold': font.weight >= 700, 'align': names.get(xf.alignment.hor_align, '?'),
                            'color': hexrgb(book.colour_map.get(font.colour_index)),
                            'font': '%s %d' % (font.name, font.height // 20)})
            rows.append(row)
        widths = {str(c): info.width / 256.0 for c, info in sh.colinfo_map.items()}
        sheets.append({'name': sh.name, 'rows': rows, 'widths': widths,
                       'active': bool(sh.sheet_selected and sh.sheet_visible)})
    return {'sheets': sheets}


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils import column_index_from_string
    wb = openpyxl.load_workbook(path)
    sheets = []
    for ws in wb.worksheets:
        rows = []
        for r in ws.iter_rows():
            row = []
            for cell in r:
                color = cell.font.color
                number = cell.data_type == 'n' and cell.value is not None
                row.append({'r': cell.row - 1, 'c': cell.column - 1, 'v': cell.value,
                            'shown': shown(cell.value, cell.number_format, number), 'number': number,
                            'kind': 'text' if cell.data_type == 's' else ('blank' if cell.value is None else
                                                                          ('number' if cell.data_type == 'n' else cell.data_type)),
                            'empty': cell.value is None and not cell.has_style,
                            'nf': cell.number_format,
                            'fill': cell.fill.fgColor.rgb[-6:] if cell.fill.fill_type == 'solid' else None,
                            'bold': bool(cell.font.b), 'align': cell.alignment.horizontal or 'general',
                            'color': color.rgb[-6:] if color is not None and isinstance(color.rgb, str) else None,
                            'font': '%s %d' % (cell.font.name, cell.font.sz)})
            rows.append(row)
        widths = {str(column_index_from_string(k) - 1): d.width for k, d in ws.column_dimensions.items() if d.customWidth}
        sheets.append({'name': ws.title, 'rows': rows, 'widths': widths, 'active': wb.active == ws})
    return {'sheets': sheets}


def read_streams(path, names):
    import hashlib
    import io
    from xlrd.compdoc import CompDoc
    log = io.StringIO()
    doc = CompDoc(open(path, 'rb').read(), logfile=log)
    streams = {name: hashlib.sha1(doc.get_named_stream(name)).hexdigest() for name in names}
    return {'streams': streams, 'log': log.getvalue()}


def read_raster(path):
    from osgeo import gdal
    gdal.UseExceptions()
    ds = gdal.Open(path)
    bands = []
    for i in range(1, ds.RasterCount + 1):
        b = ds.GetRasterBand(i)
        bands.append({'type': gdal.GetDataTypeName(b.DataType), 'nodata': b.GetNoDataValue()})
    return {'size': [ds.RasterXSize, ds.RasterYSize], 'geotransform': list(ds.GetGeoTransform()),
            'projection': ds.GetProjection(), 'bands': bands}


def main(argv):
    path = argv[1]
    if '--kaartmodel' in argv:
        import kaartmodel
        print(json.dumps(kaartmodel.compare(path, argv[argv.index('--kaartmodel') + 1])))
        return
    if '--kaartverschillen' in argv:
        import kaartmodel
        print(json.dumps(kaartmodel.differences(path, argv[argv.index('--kaartverschillen') + 1]), default=str))
        return
    if '--streams' in argv:
        names = argv[argv.index('--streams') + 1].split(',')
        print(json.dumps(read_streams(path, names)))
        return
    encoding = argv[argv.index('--encoding') + 1] if '--encoding' in argv else None
    lower = path.lower()
    if lower.endswith('.dbf'):
        out = read_dbf(path, encoding, '--raw' in argv)
    elif lower.endswith('.xls'):
        out = read_xls(path)
    elif lower.endswith('.xlsx'):
        out = read_xlsx(path)
    elif lower.endswith(('.tif', '.tiff', '.asc')):
        out = read_raster(path)
    else:
        sys.exit('readback.py: unknown kind of file: ' + path)
    print(json.dumps(out, default=str))


if __name__ == '__main__':
    main(sys.argv)
