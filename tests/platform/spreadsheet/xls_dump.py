"""Prints an .XLS file as JSON, as xlrd reads it with its formatting: sheets, non-empty cells
with value, font, fill, alignment, borders and number format, merged ranges, column widths and
row heights. Usage: /usr/bin/python3 xls_dump.py FILE"""
import json
import sys

import xlrd


def rgb(book, index):
    colour = book.colour_map.get(index)
    return None if colour is None else "#%02x%02x%02x" % colour


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    sheets = []
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                fill = None
                if xf.background.fill_pattern == 1:
                    fill = rgb(book, xf.background.pattern_colour_index)
                kind = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
                        xlrd.XL_CELL_BLANK: "blank"}.get(cell.ctype, str(cell.ctype))
                cells.append({
                    "row": r, "col": c, "type": kind, "value": cell.value,
                    "font": {"name": font.name, "height": font.height, "bold": bool(font.bold),
                             "italic": bool(font.italic), "underline": font.underline_type,
                             "color": rgb(book, font.colour_index)},
                    "fill": fill,
                    "hAlign": xf.alignment.hor_align, "vAlign": xf.alignment.vert_align,
                    "wrap": bool(xf.alignment.text_wrapped),
                    "borders": [xf.border.top_line_style, xf.border.bottom_line_style,
                                xf.border.left_line_style, xf.border.right_line_style],
                    "format": book.format_map[xf.format_key].format_str,
                })
        sheets.append({
            "name": sheet.name,
            "cells": cells,
            "merged": [list(m) for m in sheet.merged_cells],
            "widths": {str(c): info.width for c, info in sheet.colinfo_map.items()},
            "heights": {str(r): info.height for r, info in sheet.rowinfo_map.items()},
        })
    json.dump({"sheets": sheets}, sys.stdout)


if __name__ == "__main__":
    main()
