/*
 * Drops subjects from a companion program onto the subjects list of a case window and checks what
 * reaches the data set. The fixture writes a two-row subjects table into a temporary folder, and
 * dragText names that folder together with the window the drag came from. drop() turns such text
 * into Qt drag events, after which the tests look at the record count, the columns and the message
 * boxes.
 */
#include "case/Pratica.h"
#include "case/casewindow/CaseWindowFixture.h"
#include "case/core/CaseControlNames.h"
#include "case/core/SubjectsDrop.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/isamtable/TableWriter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// A case window with the companion's subjects table in a folder of its own.
class SubjectsDragWindow : public CaseWindowRules
{
protected:
    void SetUp() override
    {
        CaseWindowRules::SetUp();
        ASSERT_TRUE(m_companion.isValid());
        // The table is built in memory and only its DAT bytes go to disk, under the file name the
        // import looks for in the dragged folder.
        isamwriter::Table t;
        t.columns = { { "COGNOME-RAGSOC", 1, 60 }, { "NOME", 1, 60 }, { "NAZIONEDIRES", 1, 50 } };
        t.rows = { { QStringLiteral("Rossi"), QStringLiteral("Anna"), QStringLiteral("ITALIA") },
            { QStringLiteral("Müller"), QStringLiteral("Jonas"), QStringLiteral("tedesca") } };
        QByteArray dat, blb;
        t.write(dat, blb);
        QFile f(QDir(m_companion.path()).filePath(QStringLiteral("ZELT_COPY_SOGGETTI.DAT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dat);
        f.close();
        ASSERT_NO_THROW(window->InizializzaDocumento());
        window->pages();
        // The list is looked up only after the document is initialised and pages() has been
        // called, and the assertion stops the test if it is still not there.
        subjects = window->findChild<QAbstractItemView*>(QString::fromLatin1(casecontrols::cxGridSOGGETTI));
        ASSERT_NE(subjects, nullptr);
    }

    QString dragText(quint64 source) const
    {
        // The text is two lines ending in CR LF: the number of the source window, then the folder,
        // as in 7 followed by /some/folder.
        return QString::number(source) + QStringLiteral("\r\n") + m_companion.path() + QStringLiteral("\r\n");
    }

    /// Drags \a text onto the subjects list as the desktop does.
    void drop(const QString& text)
    {
        QMimeData mime;
        mime.setData(subjectsdrop::kMimeType, text.toUtf8());
        // A scroll area receives its drag events on the viewport, so they are sent there and not
        // to the list itself. The events only point to the mime data, which must therefore outlive
        // both.
        QWidget* surface = subjects->viewport();
        const QPoint at(surface->width() / 2, surface->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
        EXPECT_TRUE(event.isAccepted());
    }

    QStringList column(const char* field) const
    {
        dataset::DataSet* ds = window->ClientDataSetSOGGETTI;
        QStringList out;
        // Walks the whole data set and leaves it at the end, so the current record is lost. The
        // lists for different fields share the same row order, which lets one index serve them
        // all.
        for (ds->first(); !ds->eof(); ds->next())
            out << ds->fieldByName(QString::fromLatin1(field))->asString();
        return out;
    }

    QAbstractItemView* subjects = nullptr;

private:
    QTemporaryDir m_companion;
};

TEST_F(SubjectsDragWindow, subjectsFromTheCompanionTakeTheKindTheListShows)
{
    const int before = window->ClientDataSetSOGGETTI->recordCount();
    subjects->setProperty(casecontrols::kTagProperty, 2);
    // Any number other than the window's own id marks the drag as coming from elsewhere, hence the
    // plus one.
    drop(dragText(quint64(window->window()->winId()) + 1));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(window->ClientDataSetSOGGETTI->recordCount(), before + 2);
    const QStringList names = column("COGNOME-RAGSOC");
    const QStringList kinds = column("TIPO");
    const QStringList nations = column("NAZIONEDIRES");
    const qsizetype rossi = names.indexOf(QStringLiteral("Rossi"));
    const qsizetype muller = names.indexOf(QStringLiteral("Müller"));
    ASSERT_GE(rossi, 0);
    ASSERT_GE(muller, 0);
    // The list's tag is 2 and the stored kind is one more, so both subjects get 3.
    EXPECT_EQ(kinds[rossi], QStringLiteral("3"));
    EXPECT_EQ(kinds[muller], QStringLiteral("3"));
    // The country name ITALIA is turned into the nationality italiana, while tedesca is already a
    // nationality and stays as it is.
    EXPECT_EQ(nations[rossi], QStringLiteral("italiana"));
    EXPECT_EQ(nations[muller], QStringLiteral("tedesca"));
}

TEST_F(SubjectsDragWindow, aDragThatStartedHereOrIsNotTwoLinesAddsNothing)
{
    const int before = window->ClientDataSetSOGGETTI->recordCount();
    drop(dragText(quint64(window->window()->winId())));
    drop(QStringLiteral("/home/anna/zelt"));
    // drop() also expects the window to accept both events, so these drags are taken without
    // complaint and simply add no record.
    EXPECT_EQ(window->ClientDataSetSOGGETTI->recordCount(), before);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(SubjectsDragWindow, aFolderThatCannotBeReadSaysSo)
{
    const int before = window->ClientDataSetSOGGETTI->recordCount();
    // The text has no closing line end and still counts as two lines, so the import gets as far as
    // trying the folder.
    drop(QStringLiteral("7\r\n/nessuna/cartella"));
    EXPECT_EQ(window->ClientDataSetSOGGETTI->recordCount(), before);
    EXPECT_EQ(boxes.texts(),
        QStringList {
            QStringLiteral("La cartella dei soggetti trascinati non è accessibile: /nessuna/cartella.") });
}

} // namespace
