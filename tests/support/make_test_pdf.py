"""Writes one small PDF for the tests with reportlab.

usage: make_test_pdf.py OUT KIND PAGES TITLE
KIND: plain (one line of text per page: TITLE and the page number), outlined (the same with
an outline of its own and an open action), form (the same with a text field "campo"),
locked (encrypted with the user password "segreto"), owner (encrypted with an empty user
password and an owner password).
"""
import sys

from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas
from reportlab.lib import pdfencrypt

out, kind, pages, title = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
encrypt = None
if kind == "locked":
    encrypt = pdfencrypt.StandardEncryption("segreto", ownerPassword="padrone", strength=128)
elif kind == "owner":
    encrypt = pdfencrypt.StandardEncryption("", ownerPassword="padrone", strength=128)
c = canvas.Canvas(out, pagesize=A4, encrypt=encrypt)
for page in range(1, pages + 1):
    c.drawString(72, 760, "%s pagina %d" % (title, page))
    if kind == "outlined":
        c.bookmarkPage("p%d" % page)
        c.addOutlineEntry("Segnalibro proprio %d" % page, "p%d" % page)
    if kind == "form" and page == 1:
        c.acroForm.textfield(name="campo", x=72, y=600, width=200, height=20, value="valore")
    c.showPage()
if kind == "outlined":
    c.showOutline()
c.save()
