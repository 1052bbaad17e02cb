/*
 * Copies files into the case folder as attachments, photographs or register files, deletes them
 * again, and keeps the related database fields in step. The page table ties each page to a list
 * and a file name prefix; prefix and record id together tie a file to its record, and the register
 * shows only files without such a prefix. Menu commands and drop() end in the same two copy
 * methods, which work on the current record of the page's dataset, so that record must be the
 * intended one before the call. An Outcome tells the caller whether the folder changed and which
 * files to show as added.
 */
#include "case/core/CaseAttachments.h"

#include "case/core/AttachmentFiles.h"
#include "frame/core/CaseFolder.h"
#include "frame/core/PhotoFitting.h"
#include "frame/core/RoutineImmagini.h"
#include "frame/core/RoutineMessaggi.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/picture/Picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

using namespace Qt::StringLiterals;
using recordediting::CaseList;

namespace caseattachments {

namespace {

    // The kinds a page takes as attachments or photographs.
    bool isTakenKind(const QString& path)
    {
        // The suffix is upper-cased before the lookup, so "a.jpg" and "a.JPG" both match. The set
        // is built once.
        static const QSet<QString> kinds { u"PDF"_s, u"JPG"_s, u"JPEG"_s, u"BMP"_s, u"PNG"_s };
        return kinds.contains(QFileInfo(path).suffix().toUpper());
    }

    bool isPdf(const QString& path)
    {
        return QFileInfo(path).suffix().compare(u"PDF"_s, Qt::CaseInsensitive) == 0;
    }

    bool nameTaken(const QString& folder, const QString& name)
    {
        // Letter case is ignored even where the file system tells it apart: "pianta.pdf" makes
        // "PIANTA.PDF" taken.
        return !casefolder::findFileIgnoringCase(folder, name).isEmpty();
    }

    // Only the last suffix is replaced: "Pianta.v2.jpg" gives "Pianta.v2.PDF".
    QString pdfNameOf(const QString& name) { return QFileInfo(name).completeBaseName() + u".PDF"_s; }

    // Returns -1 when there is no open dataset, no record, no IDUNICO field or no value in it;
    // callers test for a negative id.
    qint64 currentId(const dataset::DataSet* set)
    {
        if (!set || !set->isActive() || set->isEmpty())
            return -1;
        const dataset::Field* id = set->findField(u"IDUNICO"_s);
        return id && !id->isNull() ? id->asLargeInt() : -1;
    }

    void merge(Outcome& into, const Outcome& from)
    {
        // Once set, the flag stays set, so one file that fails in a batch does not hide the change
        // made by another.
        into.folderChanged = into.folderChanged || from.folderChanged;
        into.added += from.added;
    }

    // Copies source as the new file target: never over an existing one.
    bool copyNew(const QString& source, const QString& target)
    {
        // QFile::copy() refuses an existing target, so a file that appeared after freeName() chose
        // the name leads to the message and is not overwritten.
        if (QFile::copy(source, target))
            return true;
        MostraErrore(u"Impossibile copiare il file \"%1\" nella pratica"_s.arg(QFileInfo(source).fileName()));
        return false;
    }

} // namespace

const QList<OwnerPage>& ownerPages()
{
    // The columns are list, tab sheet, file prefix and the field that takes the file's name when a
    // drop creates a record. The subjects have no such field, and drop() never creates records for
    // them. A prefix changed here would detach the files already stored under the old one.
    static const QList<OwnerPage> pages {
        { CaseList::Soggetti, u"cxTabSheetSOGGETTI"_s, u"$SOG$"_s, QString() },
        { CaseList::IpoCatastale, u"cxTabSheetIPOCATASTALE"_s, u"$IPO$"_s, u"DESCRIZIONE"_s },
        { CaseList::Urbanistica, u"cxTabSheetURBANISTICA"_s, u"$URB$"_s, u"TIPOPRATICAEDILIZIA"_s },
        { CaseList::Atti, u"cxTabSheetATTI"_s, u"$ATT$"_s, u"TIPOLOGIA"_s },
        { CaseList::Certificazioni, u"cxTabSheetCERTIFICAZIONI"_s, u"$CER$"_s, u"TIPOLOGIA"_s },
        { CaseList::Altro, u"cxTabSheetALTRO"_s, u"$ALT$"_s, u"DESCRIZIONE"_s },
        { CaseList::Sopralluoghi, u"cxTabSheetSOPRALLUOGHI"_s, u"$SOP$"_s, u"NOTE"_s },
        { CaseList::Strutturale, u"cxTabSheetANALISISTRUTTURALE"_s, u"$STR$"_s, u"TIPOLOGIA"_s },
        { CaseList::Sicurezza, u"cxTabSheetANALISISICUREZZA"_s, u"$SIC$"_s, u"TIPOLOGIA"_s },
        { CaseList::Ambiente, u"cxTabSheetANALISIAMBIENTALE"_s, u"$AMB$"_s, u"TIPOLOGIA"_s },
        { CaseList::Manutenzione, u"cxTabSheetANALISIMANUTENZIONE"_s, u"$MAN$"_s, u"TIPOLOGIA"_s },
        { CaseList::DocFoto, u"cxTabSheetDOCUMENTAZIONEFOTO"_s, attachments::kPhotoPrefix, u"NOTE"_s },
    };
    return pages;
}

// Matches the tab sheet's name exactly. The register has no row in the table, so drop() must
// handle it before asking here.
const OwnerPage* ownerPageOf(const QString& tabSheet)
{
    for (const OwnerPage& page : ownerPages()) {
        if (page.tabSheet == tabSheet)
            return &page;
    }
    return nullptr;
}

// Judges by the name alone and does not touch the disk. A file that carries a page's prefix, in
// whatever letter case, belongs to a record and is shown there, not in the register.
bool FileVisibileInRegistro(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix == u"XML"_s || name.endsWith(u'.') || casefolder::isOfficeLockFile(name))
        return false;
    for (const OwnerPage& page : ownerPages()) {
        if (name.startsWith(page.prefix, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QStringList registerFiles(const QString& folder)
{
    QStringList out;
    const QDir dir(folder);
    // Files with the hidden or system attribute are requested and can be listed; symbolic links,
    // names starting with a dot and entries that are not regular files are dropped below. The
    // order is by name.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (info.isFile() && !info.isSymLink() && !info.fileName().startsWith(u'.')
            && FileVisibileInRegistro(info.fileName()))
            out << dir.filePath(info.fileName());
    }
    return out;
}

// Tries the wanted name, then adds (1), (2) and so on before the suffix until nothing is in the
// way. With becomesPdf the PDF name must be free as well: if the folder holds "Pianta.PDF", a
// wanted "Pianta.jpg" becomes "Pianta (1).jpg", so that its later conversion to "Pianta (1).PDF"
// meets no older file.
QString freeName(const QString& folder, const QString& wanted, bool becomesPdf)
{
    const QFileInfo info(wanted);
    const QString base = info.completeBaseName();
    // A name without a suffix gets no dot: "Pianta" becomes "Pianta (1)".
    const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 0;; ++n) {
        const QString name = n == 0 ? wanted : u"%1 (%2)%3"_s.arg(base).arg(n).arg(extension);
        if (!nameTaken(folder, name) && !(becomesPdf && nameTaken(folder, pdfNameOf(name))))
            return name;
    }
}

CaseFileCommands::CaseFileCommands(const PraticaDatasets& datasets, const QString& workFolder)
    : m_datasets(datasets)
    , m_workFolder(workFolder)
    , m_fitPhoto(
          [](const QString& path, QString* error) { return photofitting::AdattaImmagine(path, error); })
{
}

// Copies a PDF as it is; copies another file only if it loads as a picture, then converts the copy
// to PDF. A negative id means that no record owns the file. A given owner must stand on the record
// with this id, because its current record is the one edited.
Outcome CaseFileCommands::CopiaAllegato(
    qint64 id, const QString& source, const QString& prefix, dataset::DataSet* owner)
{
    const QFileInfo info(source);
    if (!info.isFile())
        return {};
    const bool picture = !isPdf(source);
    picture::Picture loaded;
    // Loading comes before copying, so an unreadable picture leaves nothing in the case folder.
    if (picture) {
        loaded = CaricaImmagine(source);
        if (loaded.isNull())
            return {};
    }
    // Without an owner the file keeps its own name; with one, prefix and id go into the name and
    // link it to the record.
    const QString wanted
        = id < 0 ? info.fileName() : attachments::attachmentFileName(prefix, id, info.fileName());
    const QString target = QDir(m_workFolder).filePath(freeName(m_workFolder, wanted, picture));
    if (!copyNew(source, target))
        return {};
    Outcome outcome { true, { target } };
    if (picture) {
        QString pdf;
        // If the conversion fails, the copied picture is still reported as added, but the owner's
        // STAMPAALLEGATI stays as it was.
        if (!ConvertiImmagineInPdf(target, loaded, &pdf))
            return outcome;
        outcome.added = { pdf };
    }
    // Reached only when the attachment is complete. Null owners and datasets without this field
    // are skipped.
    if (owner && owner->findField(u"STAMPAALLEGATI"_s)) {
        owner->edit();
        owner->fieldByName(u"STAMPAALLEGATI"_s)->setAsBoolean(true);
        owner->post();
    }
    return outcome;
}

// Stores the picture as the one photograph of the current DOCFOTO record, encoded as JPEG. With
// askToFit the user's answer replaces the value of fit.
Outcome CaseFileCommands::CopiaFotoDocumentazione(const QString& source, bool askToFit, bool fit)
{
    dataset::DataSet* photos = m_datasets.DOCFOTO;
    const qint64 id = currentId(photos);
    if (id < 0 || !QFileInfo(source).isFile())
        return {};
    const picture::Picture loaded = CaricaImmagine(source);
    if (loaded.isNull())
        return {};
    // The photograph is always "$DOC$nnn.JPG": another spelling of it goes once the new one is in.
    const QString previous = attachments::photoOf(m_workFolder, id);
    const QString target = QDir(m_workFolder).filePath(attachments::photoFileName(id));
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves an earlier photograph under this name intact.
    QSaveFile out(target);
    const QByteArray jpeg = loaded.jpegBytes();
    if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size() || !out.commit()) {
        MostraErrore(u"Impossibile scrivere il file \"%1\""_s.arg(QFileInfo(target).fileName()));
        return {};
    }
    if (!previous.isEmpty() && QFileInfo(previous).fileName() != QFileInfo(target).fileName())
        QFile::remove(previous);

    // A record marked PAGINAINTERA keeps its photograph unfitted, and the question is not asked.
    const dataset::Field* wholePage = photos->findField(u"PAGINAINTERA"_s);
    if (!(wholePage && wholePage->asBoolean())) {
        if (askToFit)
            fit = ChiediSiNo(kDomandaAdattaFoto, MessageButton::Yes);
        // The result is not needed: a failed fit shows its own message, and the photograph still
        // counts as added.
        if (fit)
            fitPhoto(target);
    }
    return { true, { target } };
}

Outcome CaseFileCommands::appendiAllegato(const OwnerPage& page, const QString& chosen)
{
    dataset::DataSet* set = ownerDataSet(page);
    const qint64 id = currentId(set);
    if (id < 0)
        return {};
    // For the subjects no owner is passed, so their record is not edited.
    return CopiaAllegato(id, chosen, page.prefix, page.list == CaseList::Soggetti ? nullptr : set);
}

// The id -1 keeps the file's own name. Pictures are still converted to PDF here, unlike files
// dropped on the register, which are copied unchanged.
Outcome CaseFileCommands::appendiRegistro(const QString& chosen)
{
    return CopiaAllegato(-1, chosen, QString(), nullptr);
}

Outcome CaseFileCommands::appendiFoto(const QString& chosen)
{
    Outcome outcome = CopiaFotoDocumentazione(chosen, true);
    // The date is written only after a successful copy, and it is read from the chosen file, not
    // from the newly encoded one.
    if (!outcome.added.isEmpty()) {
        dataset::DataSet* photos = m_datasets.DOCFOTO;
        photos->edit();
        photos->fieldByName(u"DATA"_s)->setAsDate(LeggiDataExif(chosen));
        photos->post();
    }
    return outcome;
}

bool CaseFileCommands::importaFrontespizio(const QString& chosen)
{
    dataset::DataSet* options = m_datasets.OPZIONISTAMPA;
    // Without an open record holding the field there is nowhere to put the picture, so the import
    // is not started.
    if (!options || !options->isActive() || options->isEmpty() || !options->findField(u"IMMAGINEFSPZ"_s))
        return false;
    return ImportaImmagine(chosen, options->findField(u"IMMAGINEFSPZ"_s));
}

bool CaseFileCommands::importaFirma(const QString& chosen)
{
    dataset::DataSet* technician = m_datasets.PROFESSIONISTA;
    if (!technician || !technician->isActive() || technician->isEmpty() || !technician->findField(u"FIRMA"_s))
        return false;
    return ImportaImmagine(chosen, technician->findField(u"FIRMA"_s));
}

// Deletes without asking, so a confirmation is up to the caller. Canonical paths resolve links and
// "..", and a file in a subfolder does not match. A failed removal returns an empty outcome
// without a message.
Outcome CaseFileCommands::eliminaFile(const QString& path)
{
    const QFileInfo info(path);
    // Only a file the case's own lists show: one directly in the case folder.
    if (!info.isFile() || info.absoluteDir().canonicalPath() != QDir(m_workFolder).canonicalPath())
        return {};
    if (!QFile::remove(path))
        return {};
    return { true, {} };
}

Outcome CaseFileCommands::eliminaFoto()
{
    const qint64 id = currentId(m_datasets.DOCFOTO);
    // The record is checked first, so the question appears only when there is one; its default
    // answer is No. Only the file is deleted, the record stays.
    if (id < 0 || !ChiediSiNo(kDomandaEliminaFoto, MessageButton::No))
        return {};
    const QString photo = attachments::photoOf(m_workFolder, id);
    if (photo.isEmpty() || !QFile::remove(photo))
        return {};
    return { true, {} };
}

// Empties one picture field of the current record. Returns true only if the field held something
// and the user agreed.
bool CaseFileCommands::clearPicture(dataset::DataSet* set, const QString& fieldName, const QString& question)
{
    if (!set || !set->isActive() || set->isEmpty())
        return false;
    dataset::Field* field = set->findField(fieldName);
    // The question comes last in the test, so nobody is asked about a picture that is not there.
    if (!field || field->isNull() || !ChiediSiNo(question, MessageButton::No))
        return false;
    set->edit();
    field->clear();
    set->post();
    return true;
}

bool CaseFileCommands::eliminaFrontespizio()
{
    return clearPicture(m_datasets.OPZIONISTAMPA, u"IMMAGINEFSPZ"_s, kDomandaEliminaFrontespizio);
}

bool CaseFileCommands::eliminaFirma()
{
    return clearPicture(m_datasets.PROFESSIONISTA, u"FIRMA"_s, kDomandaEliminaFirma);
}

// Handles each file by itself: one that is skipped or fails does not stop the rest, and the
// outcome gathers those that succeeded. An unknown tab sheet or a closed dataset gives an empty
// outcome.
Outcome CaseFileCommands::drop(const QString& tabSheet, DropPlace place, const QStringList& paths, int tag)
{
    Outcome outcome;
    if (tabSheet == kRegisterTabSheet) {
        for (const QString& path : paths) {
            const QFileInfo info(path);
            if (!info.isFile())
                continue;
            // The register takes files of whatever kind as they are, so no PDF name has to be kept
            // free; folders are skipped.
            const QString target
                = QDir(m_workFolder).filePath(freeName(m_workFolder, info.fileName(), false));
            if (copyNew(path, target))
                merge(outcome, { true, { target } });
        }
        return outcome;
    }
    const OwnerPage* page = ownerPageOf(tabSheet);
    if (!page)
        return outcome;
    dataset::DataSet* set = ownerDataSet(*page);
    if (!set || !set->isActive())
        return outcome;
    // The subjects page has no list that makes records from files.
    if (page->list == CaseList::Soggetti)
        place = DropPlace::Detail;

    bool asked = false;
    bool fit = false;
    for (const QString& path : paths) {
        if (!isTakenKind(path) || !QFileInfo(path).isFile())
            continue;
        // One answer serves the whole drop. The question waits for the first acceptable file, so
        // dropping only unsuitable files asks nothing.
        if (page->list == CaseList::DocFoto && !asked) {
            fit = ChiediSiNo(kDomandaAdattaFotoTrascinate, MessageButton::Yes);
            asked = true;
        }
        if (place == DropPlace::RecordList) {
            // A file that will be refused must not leave an empty record behind.
            const bool picture = page->list == CaseList::DocFoto || !isPdf(path);
            // On the photographs page even a PDF has to load as a picture, because the copy is
            // stored as JPEG.
            if (picture && CaricaImmagine(path).isNull())
                continue;
            if (!appendRecordNamed(*page, path, tag))
                continue;
        }
        // In the detail area the files go to the record that is current; without one they are
        // skipped.
        if (currentId(set) < 0)
            continue;
        if (page->list == CaseList::DocFoto)
            merge(outcome, CopiaFotoDocumentazione(path, false, fit));
        else
            merge(outcome,
                CopiaAllegato(
                    currentId(set), path, page->prefix, page->list == CaseList::Soggetti ? nullptr : set));
    }
    return outcome;
}

dataset::DataSet* CaseFileCommands::ownerDataSet(const OwnerPage& page) const
{
    return recordediting::listDataSet(m_datasets, page.list);
}

// Appends a record through the record editor, then reopens it to enter the file's name without its
// last suffix: "Atto.2.pdf" gives "Atto.2". When the editor refuses, nothing is written and false
// is returned.
bool CaseFileCommands::appendRecordNamed(const OwnerPage& page, const QString& source, int tag)
{
    recordediting::CaseRecordEditor editor(m_datasets, m_workFolder);
    if (!editor.appendi(page.list, tag))
        return false;
    dataset::DataSet* set = ownerDataSet(page);
    set->edit();
    if (dataset::Field* description = set->findField(page.descriptionField))
        description->setAsString(QFileInfo(source).completeBaseName());
    // Photograph records also take their date from the source file.
    if (page.list == CaseList::DocFoto)
        set->fieldByName(u"DATA"_s)->setAsDate(LeggiDataExif(source));
    set->post();
    return true;
}

// Calls the fitting function set in the constructor and shows the error text it fills in when it
// fails.
bool CaseFileCommands::fitPhoto(const QString& path)
{
    QString error;
    if (m_fitPhoto(path, &error))
        return true;
    MostraErrore(error);
    return false;
}

} // namespace caseattachments
