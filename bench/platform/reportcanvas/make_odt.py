"""Writes the benchmark's document as an ODT: CHAPTERS chapters, each a shaded title, three
justified paragraphs and a ruled table of 20 rows, on A4 with 15 mm margins, Liberation Sans 11,
a header and a footer "Pagina n di m". Usage: /usr/bin/python3 make_odt.py OUT.odt CHAPTERS"""
import sys
import zipfile
from xml.sax.saxutils import escape

PARAGRAPH = ("Il sottoscritto tecnico incaricato ha svolto gli accertamenti presso gli uffici presposti "
             "in merito alla conformita' catastale, urbanistica ed edilizia dell'immobile; le risultanze "
             "sono riassunte di seguito, con i costi e i tempi previsti per la regolarizzazione delle "
             "difformita' rilevate durante il sopralluogo e nella documentazione acquisita.")

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2"')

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
<style:header><text:p>RELAZIONE TECNICA DI DUE DILIGENCE</text:p></style:header>
<style:footer><text:p>Pagina <text:page-number/> di <text:page-count/></text:p></style:footer>
</style:master-page></office:master-styles>
</office:document-styles>"""

CONTENT_HEAD = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-content {NS}>
<office:automatic-styles>
<style:style style:name="Title" style:family="paragraph"><style:paragraph-properties fo:background-color="#e6e6e6"/>
 <style:text-properties fo:font-size="12pt" fo:font-weight="bold"/></style:style>
<style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:text-align="justify"/></style:style>
<style:style style:name="Tab" style:family="table"><style:table-properties style:width="180mm"/></style:style>
<style:style style:name="TabA" style:family="table-column"><style:table-column-properties style:column-width="120mm"/></style:style>
<style:style style:name="TabB" style:family="table-column"><style:table-column-properties style:column-width="35mm"/></style:style>
<style:style style:name="TabC" style:family="table-column"><style:table-column-properties style:column-width="25mm"/></style:style>
<style:style style:name="Cell" style:family="table-cell"><style:table-cell-properties fo:border="0.05pt solid #000000" fo:padding="0.5mm"/></style:style>
<style:style style:name="Right" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/></style:style>
</office:automatic-styles>
<office:body><office:text>
"""


MANIFEST = """<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>
<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>
</manifest:manifest>"""


def write_odt(out, content, styles):
    """Writes the ODT package: the mimetype first and stored, then content, styles and manifest."""
    with zipfile.ZipFile(out, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.text")
        z.writestr("content.xml", content, zipfile.ZIP_DEFLATED)
        z.writestr("styles.xml", styles, zipfile.ZIP_DEFLATED)
        z.writestr("META-INF/manifest.xml", MANIFEST, zipfile.ZIP_DEFLATED)


def cell(text, style=None):
    attr = f' text:style-name="{style}"' if style else ""
    return f'<table:table-cell table:style-name="Cell"><text:p{attr}>{escape(text)}</text:p></table:table-cell>'


def main():
    out, chapters = sys.argv[1], int(sys.argv[2])
    body = []
    for n in range(1, chapters + 1):
        body.append(f'<text:p text:style-name="Title">{n}. CAPITOLO DI PROVA NUMERO {n}</text:p>')
        for _ in range(3):
            body.append(f'<text:p text:style-name="Body">{escape(PARAGRAPH)}</text:p>')
        body.append('<table:table table:name="T%d" table:style-name="Tab">' % n)
        body.append('<table:table-column table:style-name="TabA"/><table:table-column table:style-name="TabB"/>'
                    '<table:table-column table:style-name="TabC"/>')
        for r in range(1, 21):
            body.append("<table:table-row>" + cell(f"Intervento di regolarizzazione numero {r}")
                        + cell(f"{10 * r} giorni") + cell(f"€ {150 * r},00", "Right") + "</table:table-row>")
        body.append("</table:table><text:p/>")
    content = CONTENT_HEAD + "\n".join(body) + "\n</office:text></office:body></office:document-content>"
    write_odt(out, content, STYLES)

if __name__ == "__main__":
    main()
