#!/usr/bin/python3
"""Reads an Excel 97-2003 file with xlrd and prints what the tests check, as JSON.

Usage: xls_read.py FILE [--no-cells]
       xls_read.py FILE --streams NAME...   (the named streams of the compound file, base64)

Output: {"warnings": "<everything xlrd logged>", "fonts": [...], "xfs": [...],
         "sheets": [{"name", "nrows", "ncols", "cells": [[[type, value, xf], ...], ...],
                     "colwidth": {col: width}, "colhidden": [cols], "rowhidden": [rows],
                     "merged": [[r1, r2, c1, c2], ...]}]}
Cell types are xlrd's: 0 empty, 1 text, 2 number, 5 error, 6 blank.
"""
import base64
import io
import json
import sys

import xlrd
import xlrd.compdoc


def streams(path, names):
    log = io.StringIO()
    with open(path, "rb") as f:
        doc = xlrd.compdoc.CompDoc(f.read(), logfile=log)
    out = {}
    for n in names:
        data = doc.get_named_stream(n)
        out[n] = None if data is None else base64.b64encode(data).decode("ascii")
    json.dump({"streams": out, "warnings": log.getvalue()}, sys.stdout)


def main():
    path = sys.argv[1]
    if sys.argv[2:3] == ["--streams"]:
        return streams(path, sys.argv[3:])
    want_cells = "--no-cells" not in sys.argv[2:]
    log = io.StringIO()
    book = xlrd.open_workbook(path, formatting_info=True, logfile=log)
    out = {
        "biff": book.biff_version,
        "codepage": book.codepage,
        "fonts": [{"name": f.name, "bold": bool(f.bold), "weight": f.weight, "height": f.height} for f in book.font_list],
        "xfs": [],
        "sheets": [],
    }
    for xf in book.xf_list:
        fmt = book.format_map.get(xf.format_key)
        b = xf.border
        out["xfs"].append({
            "font": xf.font_index,
            "format": fmt.format_str if fmt is not None else None,
            "halign": xf.alignment.hor_align,
            "valign": xf.alignment.vert_align,
            "wrap": xf.alignment.text_wrapped,
            "border": [b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style],
            "style": bool(xf.is_style),
        })
    for sh in book.sheets():
        s = {
            "name": sh.name,
            "nrows": sh.nrows,
            "ncols": sh.ncols,
            "colwidth": {str(c): ci.width for c, ci in sh.colinfo_map.items()},
            "colhidden": sorted(c for c, ci in sh.colinfo_map.items() if ci.hidden),
            "rowhidden": sorted(r for r, ri in sh.rowinfo_map.items() if ri.hidden),
            "rowheight": {str(r): ri.height for r, ri in sh.rowinfo_map.items() if ri.height_mismatch},
            "merged": [list(m) for m in sh.merged_cells],
        }
        if want_cells:
            rows = []
            for r in range(sh.nrows):
                row = []
                for c in range(sh.row_len(r)):
                    cell = sh.cell(r, c)
                    row.append([cell.ctype, cell.value, cell.xf_index])
                rows.append(row)
            s["cells"] = rows
        out["sheets"].append(s)
    out["warnings"] = log.getvalue()
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
