/*
 * Generates small PDFs by running Python, so the tests need /usr/bin/python3 with reportlab and
 * Pillow. pdf() joins the common prelude with one body from fixtures(), runs the script once per
 * name and remembers the path; copyInto() gives a test a copy it may place and rename freely.
 */
#pragma once

// PDFs with and without pictures, drawn by reportlab (or written by hand) once per test run.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace picturepdfs {

// Each fixture is a Python body run with `out` (the PDF's path) and the helpers below.
inline const char* const kPrelude = R"PY(
import sys, io, zlib
from reportlab.pdfgen import canvas
from reportlab.lib.pagesizes import A4
from reportlab.lib.utils import ImageReader
from PIL import Image
out = sys.argv[1]
def jpeg(w, h, colour):
    b = io.BytesIO(); Image.new("RGB", (w, h), colour).save(b, "JPEG"); b.seek(0); return ImageReader(b)
def png(w, h, colour):
    b = io.BytesIO(); Image.new("RGB", (w, h), colour).save(b, "PNG"); b.seek(0); return ImageReader(b)
def raw_pdf(image_dict, stream):
    # One page drawing one image XObject, objects written by hand (offsets computed).
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>",
            b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>"]
    content = b"q 100 0 0 100 50 50 cm /Im1 Do Q"
    objs.append(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
    objs.append(image_dict + b" /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
    pdf = b"%PDF-1.4\n"; offsets = []
    for i, o in enumerate(objs):
        offsets.append(len(pdf)); pdf += b"%d 0 obj\n" % (i + 1) + o + b"\nendobj\n"
    xref = len(pdf)
    pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
    for off in offsets: pdf += b"%010d 00000 n \n" % off
    pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
    open(out, "wb").write(pdf)
)PY";

// Maps each name to a Python body. The raw literals keep escapes such as \0 as text for Python, so
// no NUL ends the C string early. A dictionary passed to raw_pdf is left open, because raw_pdf
// adds /Length and the closing brackets.
inline QHash<QString, const char*> fixtures()
{
    // The hand-written images set declared size against data: image_too_large claims 20000 x 20000
    // pixels over 1000 bytes, inflating_past_its_size needs 20 x 20 x 3 = 1200 bytes but expands
    // to 64 MiB, and gray_bitmap matches exactly with 20 x 12 = 240.
    return {
        { "text_only", R"PY(
c = canvas.Canvas(out, pagesize=A4); c.drawString(100, 700, "Planimetria"); c.save()
)PY" },
        { "one_jpeg", R"PY(
c = canvas.Canvas(out, pagesize=A4); c.drawImage(jpeg(40, 30, "blue"), 100, 500, 80, 60); c.save()
)PY" },
        { "two_pictures_and_a_small_one", R"PY(
c = canvas.Canvas(out, pagesize=A4)
c.drawImage(jpeg(8, 8, "red"), 50, 700, 16, 16)
c.drawImage(jpeg(40, 30, "blue"), 100, 500, 80, 60)
c.drawImage(png(30, 20, "green"), 100, 300, 60, 40)
c.save()
)PY" },
        { "two_pages", R"PY(
c = canvas.Canvas(out, pagesize=A4); c.drawString(100, 700, "Pagina uno"); c.showPage()
c.drawString(100, 700, "Pagina due"); c.save()
)PY" },
        { "image_too_large", R"PY(
raw_pdf(b"<< /Type /XObject /Subtype /Image /Width 20000 /Height 20000 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode", zlib.compress(b"\0" * 1000))
)PY" },
        { "inflating_past_its_size", R"PY(
raw_pdf(b"<< /Type /XObject /Subtype /Image /Width 20 /Height 20 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode", zlib.compress(b"\x80" * (64 * 1024 * 1024)))
)PY" },
        { "indexed_bitmap", R"PY(
raw_pdf(b"<< /Type /XObject /Subtype /Image /Width 20 /Height 20 /ColorSpace [/Indexed /DeviceRGB 1 <FF000000FF00>] /BitsPerComponent 8", b"\0" * 400)
)PY" },
        { "gray_bitmap", R"PY(
raw_pdf(b"<< /Type /XObject /Subtype /Image /Width 20 /Height 12 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode", zlib.compress(b"\x40" * 240))
)PY" },
    };
}

/// The path of the fixture PDF \a name, made on first use.
inline QString pdf(const char* name)
{
    // One folder and one cache for the whole program, removed at exit; callers must not alter the
    // files in it.
    static QTemporaryDir dir;
    static QHash<QString, QString> made;
    const QString key = QLatin1String(name);
    if (!made.contains(key)) {
        const QString path = dir.filePath(key + QStringLiteral(".pdf"));
        QProcess python;
        // After -c and the script, the path arrives as sys.argv[1], which the prelude calls out.
        // The name must be a key of fixtures().
        python.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-c"), QLatin1String(kPrelude) + QLatin1String(fixtures().value(key)), path });
        if (!python.waitForFinished(120000) || python.exitCode() != 0) {
            // Marks the test as failed but does not stop it. The path is returned without being
            // cached, so the next request runs Python again.
            ADD_FAILURE() << "python failed: " << python.readAllStandardError().toStdString();
            return path;
        }
        made.insert(key, path);
    }
    return made.value(key);
}

/// A copy of the fixture \a name in \a folder under \a fileName.
inline QString copyInto(const char* name, const QDir& folder, const QString& fileName)
{
    const QString target = folder.filePath(fileName);
    // QFile::copy refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(QFile::copy(pdf(name), target));
    return target;
}

} // namespace picturepdfs
