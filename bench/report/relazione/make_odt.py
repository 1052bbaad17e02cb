"""Writes the text of a printed report as an ODT: A4, 15 mm margins, Liberation Sans 11, a header
and a footer "Pagina n di m". The input is UTF-8, one item a line, kind TAB text: T a chapter
title (bold 12 on grey), P a justified paragraph, L a line, U an underlined line, B a blank line,
N a page break. Usage: /usr/bin/python3 make_odt.py IN.tsv OUT.odt"""
import os
import sys
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "reportcanvas"))
from make_odt import NS, write_odt  # noqa: E402  (the canvas benchmark's ODT package writer)

STYLES = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles {NS}>
<office:font-face-decls><style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'"/></office:font-face-decls>
<office:styles>
<style:default-style style:family="paragraph"><style:text-properties style:font-name="Liberation Sans" fo:font-size="11pt"/></style:default-style>
</office:styles>
<office:automatic-styles>
<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="210mm" fo:page-height="297mm"
 fo:margin-top="15mm" fo:margin-bottom="15mm" fo:margin-left="15mm" fo:margin-right="15mm"/></style:page-layout>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1">
<style:header><text:p>RELAZIONE DI DUE DILIGENCE</text:p></style:header>
<style:footer><text:p>Studio Tecnico - Pagina <text:page-number/> di <text:page-count/></text:p></style:footer>
</style:master-page></office:master-styles>
</office:document-styles>"""

CONTENT_HEAD = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-content {NS}>
<office:automatic-styles>
<style:style style:name="T" style:family="paragraph"><style:paragraph-properties fo:background-color="#e6e6e6"/>
 <style:text-properties fo:font-size="12pt" fo:font-weight="bold"/></style:style>
<style:style style:name="P" style:family="paragraph"><style:paragraph-properties fo:text-align="justify"/></style:style>
<style:style style:name="U" style:family="paragraph"><style:text-properties style:text-underline-style="solid"/></style:style>
<style:style style:name="N" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/></style:style>
</office:automatic-styles>
<office:body><office:text>
"""


def main():
    source, out = sys.argv[1], sys.argv[2]
    body = []
    with open(source, encoding="utf-8") as f:
        for line in f:
            kind, _, text = line.rstrip("\n").partition("\t")
            style = kind if kind in ("T", "P", "U", "N") else None
            attr = f' text:style-name="{style}"' if style else ""
            body.append(f"<text:p{attr}>{escape(text)}</text:p>")
    content = CONTENT_HEAD + "\n".join(body) + "\n</office:text></office:body></office:document-content>"
    write_odt(out, content, STYLES)

if __name__ == "__main__":
    main()
