"""Draws text runs into a PDF with reportlab, one drawString (one BT ... Tj ET) per run.

Usage: /usr/bin/python3 runs_to_pdf.py DESCRIPTION.json OUT.pdf

DESCRIPTION: {"pagesize": [w, h], "pages": [PAGE, ...]} where PAGE is
  {"runs": [RUN, ...], "image": false, "rotate": 0, "cropbox": [x1, y1, x2, y2]}
and RUN is {"x": 116, "y": 500, "text": "12", "font": "Helvetica", "size": 8, "rgb": [0, 0, 0]}.
"y" defaults to a line below the previous run; "font", "size" and "rgb" default to the previous run's.
"image": true draws a small grey picture and nothing else (a scanned page).
"""
import json
import sys

from reportlab.pdfgen import canvas


def main():
    description_path, out_path = sys.argv[1], sys.argv[2]
    with open(description_path, encoding="utf-8") as f:
        description = json.load(f)
    width, height = description.get("pagesize", [842, 595])
    c = canvas.Canvas(out_path, pagesize=(width, height), pageCompression=0)
    for page in description["pages"]:
        # Both stick to the following pages in reportlab; set them for every page.
        c.setPageRotation(page.get("rotate", 0))
        c.setCropBox(page.get("cropbox"))
        if page.get("image"):
            from PIL import Image
            picture = Image.new("L", (40, 30), 128)
            c.drawInlineImage(picture, 50, 50, width - 100, height - 100)
        font, size, rgb, y = "Helvetica", 8, [0, 0, 0], height - 30
        for run in page.get("runs", []):
            font = run.get("font", font)
            size = run.get("size", size)
            rgb = run.get("rgb", rgb)
            y = run.get("y", y - 9 if y > 20 else y)
            c.setFont(font, size)
            c.setFillColorRGB(rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0)
            c.drawString(run["x"], y, run["text"])
        c.showPage()
    c.save()


if __name__ == "__main__":
    main()
