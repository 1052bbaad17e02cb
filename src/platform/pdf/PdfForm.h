#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <memory>

/// How a text field places its value inside its width.
enum class PdfFieldAlignment {
    Default, ///< no /Q entry: the viewer's default, which is left
    Left,
    Centre,
    Right,
};

/// One editable text field to add to a page.
struct PdfTextField
{
    QString name; ///< the field's name (/T); used as it is, so it should be unique in the form
    int page = 0; ///< the page, 0-based
    /// Bounds in millimetres from the top-left corner of the page's visible area (its crop box),
    /// x to the right and y downwards. Values that are not finite count as 0.
    QRectF boundsMm;
    PdfFieldAlignment alignment = PdfFieldAlignment::Default;
    QString value;
    bool readOnly = false; ///< the viewer shows the value but does not let it be changed
};

/// Why a form could not be opened.
enum class PdfFormFailure {
    None,
    NotFound, ///< no such file
    Password, ///< encrypted with a user password that is not empty
    Damaged, ///< not a PDF, or a PDF that qpdf had to repair to read
};

/**
 * A PDF form to which single-line text fields are added, on qpdf.
 *
 * Each field is one merged field and widget annotation of type /Tx, printable, without border or
 * background, in Courier Bold (a standard font, not embedded) with automatic text size ("0 Tf"
 * in its /DA). Each gets an appearance stream of its own, so that every viewer and printer shows
 * the value as it stands; a viewer that edits the field draws it again itself. The appearance
 * text size is the one that fills the height (about 10.6 pt in a 5 mm field), made smaller when
 * the value does not fit the width; the text is centred vertically.
 *
 * The appearances write the value in WinAnsi encoding (Latin letters with their accents, the
 * euro sign, typographic quotes). A character outside it is drawn as "?" in the appearance and
 * kept as it is in the value, and the form then asks viewers to draw the fields again
 * (/NeedAppearances true); otherwise the form's own setting is left as it was.
 *
 * The fields, pages and other contents of the form are kept. Nothing throws; every failing call
 * returns false with an Italian reason: a phrase to follow a colon when a form cannot be opened
 * ("il documento PDF è protetto da password"), a sentence when it cannot be written.
 */
class PdfForm
{
public:
    PdfForm();
    ~PdfForm();
    PdfForm(const PdfForm&) = delete;
    PdfForm& operator=(const PdfForm&) = delete;

    /// Opens the PDF file \a path. A file that is missing, needs a password, is not a PDF or
    /// had to be repaired to be read is refused with its reason (and \a failure when given).
    bool openFile(const QString& path, QString* error = nullptr, PdfFormFailure* failure = nullptr);
    /// Opens the PDF held in \a data (copied), as openFile().
    bool openData(const QByteArray& data, QString* error = nullptr, PdfFormFailure* failure = nullptr);
    /// Number of pages of the open form; 0 when none is open.
    int pageCount() const;

    /// Adds \a field; false when no form is open or its page does not exist.
    bool addTextField(const PdfTextField& field);
    /// Sets an entry of the document information ("Title", "Author", ...); an empty value is
    /// written as an empty text.
    void setInfo(const QString& key, const QString& value);

    /// The form as PDF bytes; empty on failure (also when qpdf finds the form damaged while it
    /// writes it).
    QByteArray toPdf(QString* error = nullptr) const;
    /// Writes the form to \a path through a temporary file renamed over it: on failure an
    /// earlier file of that name is left as it was and nothing else is written.
    bool save(const QString& path, QString* error = nullptr) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
