/*
 * Runs the letter dialog with no user and no screen. A test prepares the case tables, turns them
 * into a BaseTextTarget, lets FormShow fill the widgets, then ticks subjects and clicks the print
 * button by object name. Outcomes are read from the dialog result, the recorded message boxes and
 * opened files, and the files found in the case folder. The name of the base text decides the
 * caption, the pre-checked rows and whether several subjects may be ticked, so the tests differ
 * mainly in the name they pass to target().
 */
#include "LettereFixture.h"
#include "report/ComponiTestiBase.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedSeams.h"

#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

namespace {

class ComponiTestiBaseFormTest : public LetterFixture
{
public:
    /// The target of the base text \a name (written with \a text when it is an RTF).
    BaseTextTarget target(const QString& name, const QString& text = QStringLiteral("$DATASTAMPA$"))
    {
        // The snapshot is handed over here, so tests that change the subjects do it before calling
        // target().
        BaseTextTarget t;
        t.snapshot = m_snapshot;
        t.cArchivioPath = m_case.path();
        t.cFileName
            = name.endsWith(QLatin1String(".rtf")) ? writeBaseText(name, text) : m_testi.filePath(name);
        // A form that is not RTF only has to exist: an empty file is created and the text argument
        // is ignored.
        if (!name.endsWith(QLatin1String(".rtf"))) {
            QFile form(t.cFileName);
            EXPECT_TRUE(form.open(QIODevice::WriteOnly));
        }
        // 12 is ROSSI Mario, the second row of the subject list, while BIANCHI Anna (11) is the
        // applicant.
        t.idSoggettoCorrente = 12;
        return t;
    }

    template <typename T> static T* child(const QDialog& form, const char* name)
    {
        // The search goes through all descendants by object name, so renaming a widget in the form
        // breaks these tests.
        T* widget = form.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QListWidget* list(const QDialog& form)
    {
        return child<QListWidget>(form, "cxCheckListBoxSOGGETTI");
    }
    static QList<bool> checks(const QDialog& form)
    {
        // One entry per row in list order: with the fixture's subjects, index 0 is BIANCHI Anna
        // and index 1 is ROSSI Mario.
        QList<bool> out;
        for (int i = 0; i < list(form)->count(); ++i)
            out << (list(form)->item(i)->checkState() == Qt::Checked);
        return out;
    }
    static void check(const QDialog& form, int row, bool on)
    {
        // Changing the check state from code makes the list emit itemChanged just as a mouse click
        // does, so the form can react before this call returns.
        list(form)->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // click() runs the connected slots directly, so the result, the boxes and the files can be
    // read right after it, without an event loop.
    static void stampa(const QDialog& form) { child<QPushButton>(form, "cxButtonSTAMPA")->click(); }

    QStringList caseFiles() const { return QDir(m_case.path()).entryList(QDir::Files); }

    // Fixes today's date, which the form proposes as print date and which starts the letter's name
    // as "2021.03.05.".
    FixedClock m_clock { QDate(2021, 3, 5) };
    RecordingShellOpen m_shell;
    ScriptedMessageBoxes m_boxes;
};

// Both clients are made applicants here, so the list has two candidates for the pre-check and must
// still take only the first.
TEST_F(ComponiTestiBaseFormTest, CertificatePreChecksTheFirstApplicantAndKeepsOneSubject)
{
    set("SOGGETTI", "RICHIEDENTE", true, 1);
    const BaseTextTarget t = target(QStringLiteral("Richiesta certificato di destinazione urbanistica.rtf"));
    TComponiTestiBaseForm form(nullptr, t);
    form.FormShow();
    EXPECT_EQ(child<QGroupBox>(form, "dxLayoutControlTESTIBASEGroupSOGGETTI")->title(),
        QStringLiteral("Selezione soggetto richiedente"));
    EXPECT_EQ(child<QDateEdit>(form, "cxDateEditDATASTAMPA")->date(), QDate(2021, 3, 5));
    // When this variable is set, its value is the path of the picture to save of the form.
    // Otherwise the form is never shown.
    if (qEnvironmentVariableIsSet("ARDEVO_KEEP_FORM")) {
        form.show();
        form.grab().save(qEnvironmentVariable("ARDEVO_KEEP_FORM"));
    }
    // Two of the three subjects are listed, because the company belongs to the other side. The
    // assertion must be fatal, as item(1) is dereferenced next.
    ASSERT_EQ(list(form)->count(), 2);
    EXPECT_EQ(list(form)->item(1)->text(), QStringLiteral("ROSSI Mario"));
    EXPECT_EQ(checks(form), (QList<bool> { true, false }));
    // Ticking the second row clears the first: { true, false } becomes { false, true }.
    check(form, 1, true);
    EXPECT_EQ(checks(form), (QList<bool> { false, true }));
    // Clearing the last tick is allowed, so the form can reach the print button with no subject
    // chosen.
    check(form, 1, false);
    EXPECT_EQ(checks(form), (QList<bool> { false, false }));

    // Printing without a subject warns and leaves the dialog open for another try: not accepted,
    // button still enabled, nothing written.
    stampa(form);
    EXPECT_EQ(m_boxes.texts(),
        QStringList { QStringLiteral("Per proseguire è necessario selezionare almeno un soggetto.") });
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(child<QPushButton>(form, "cxButtonSTAMPA")->isEnabled());
    EXPECT_TRUE(caseFiles().isEmpty());
}

TEST_F(ComponiTestiBaseFormTest, AttestationAcceptsSeveralSubjectsAndComposesOneLinePerSubject)
{
    // One placeholder per line, so the number of paragraphs in the letter shows how many subjects
    // were expanded.
    const BaseTextTarget t = target(QStringLiteral("Attestazione di conformità catastale.rtf"),
        QStringLiteral("$INTESTA-IMMOBILE$:\n$DATI-SOGGETTO$"));
    TComponiTestiBaseForm form(nullptr, t);
    form.FormShow();
    EXPECT_EQ(child<QGroupBox>(form, "dxLayoutControlTESTIBASEGroupSOGGETTI")->title(),
        QStringLiteral("Selezionare soggetti affidatari dell'incarico"));
    // An attestation pre-checks the commissioning client, ROSSI Mario, instead of the applicant.
    EXPECT_EQ(checks(form), (QList<bool> { false, true }));
    check(form, 0, true);
    EXPECT_EQ(checks(form), (QList<bool> { true, true }));

    stampa(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.texts().join(QLatin1Char('|')).toStdString();
    // The name is the print date as year.month.day, then the base text's name, with the extension
    // in capitals.
    const QString letter
        = m_case.filePath(QStringLiteral("2021.03.05. Attestazione di conformità catastale.RTF"));
    EXPECT_EQ(form.cFileName(), letter);
    EXPECT_EQ(m_shell.opened(), QStringList { letter });
    const QStringList lines = letterText(letter).split(QLatin1Char('\n'));
    // One heading plus two subjects gives three lines. BIANCHI comes first although she was ticked
    // last, so the order is that of the list.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("quali intestatari:"));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("- BIANCHI Anna"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QLatin1String("- ROSSI Mario"))) << lines[2].toStdString();
}

TEST_F(ComponiTestiBaseFormTest, PrivacyNoticeHidesTheSubjectsAndFillsEveryOne)
{
    // The text has three lines, the last two being an empty one and "-", which the final copy must
    // lose.
    const BaseTextTarget t
        = target(QStringLiteral("Informativa relativa al trattamento dei dati personali.rtf"),
            QStringLiteral("$ILSOTTOSCRITTO$\n\n-"));
    TComponiTestiBaseForm form(nullptr, t);
    form.FormShow();
    // isHidden() is true only for a widget hidden explicitly. isVisible() would prove nothing, as
    // the form itself is never shown.
    EXPECT_TRUE(child<QGroupBox>(form, "dxLayoutControlTESTIBASEGroupSOGGETTI")->isHidden());
    stampa(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Three copies, one per subject row, the company included; its empty SESSO gives the masculine
    // wording.
    EXPECT_EQ(letterText(form.cFileName()),
        QStringLiteral("la sottoscritta\n\n-\nil sottoscritto\n\n-\nil sottoscritto"));
}

TEST_F(ComponiTestiBaseFormTest, WithoutClientsOnlyCancelRemains)
{
    // The only subject has TIPO 2 and so is no client: the list stays empty and FormShow itself
    // warns and disables printing.
    setSubjects(SnapshotRows({ "IDUNICO", "TIPO", "COGNOME-RAGSOC" }).add({ 21, 2, "EDILNORD SRL" }).rows());
    const BaseTextTarget t = target(QStringLiteral("Lettera al cliente.rtf"));
    TComponiTestiBaseForm form(nullptr, t);
    form.FormShow();
    EXPECT_FALSE(child<QPushButton>(form, "cxButtonSTAMPA")->isEnabled());
    EXPECT_EQ(m_boxes.texts(),
        QStringList {
            QStringLiteral("Per procedere con la composizione è necessario inserire almeno un soggetto.") });
}

TEST_F(ComponiTestiBaseFormTest, AFailedLetterIsReportedAndNothingOpened)
{
    BaseTextTarget t = target(QStringLiteral("Lettera al cliente.rtf"));
    // The case folder does not exist, so the letter cannot be written there.
    t.cArchivioPath = m_case.filePath(QStringLiteral("cartella assente"));
    TComponiTestiBaseForm form(nullptr, t);
    form.FormShow();
    stampa(form);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Error);
    EXPECT_TRUE(m_boxes.shown()[0].text.contains(QLatin1String("Lettera al cliente")))
        << m_boxes.texts()[0].toStdString();
    EXPECT_TRUE(m_shell.opened().isEmpty());
    EXPECT_TRUE(form.cFileName().isEmpty());
}

TEST_F(ComponiTestiBaseFormTest, APdfFormGoesToTheFormFillerWithTheSubjectAndDate)
{
    // The same target is used twice, first without a form filler and then with one that fails.
    BaseTextTarget t = target(QStringLiteral("Delega per l'accesso alle planimetrie.pdf"));
    {
        TComponiTestiBaseForm form(nullptr, t);
        form.FormShow();
        stampa(form);
        // With no filler set the user is only told so, yet the dialog still closes as accepted.
        EXPECT_EQ(m_boxes.texts(), QStringList { QStringLiteral("Funzione non ancora disponibile.") });
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // The first dialog's message must go, because the second part expects exactly one text.
    m_boxes.clear();
    QList<std::pair<qint64, QDate>> calls;
    // Records its arguments and fails with a message, which the form must show unchanged.
    t.componiModulo = [&calls](qint64 id, const QDate& date, QString* error) {
        calls.append({ id, date });
        *error = QStringLiteral("Modulo danneggiato.");
        return false;
    };
    TComponiTestiBaseForm form(nullptr, t);
    form.FormShow();
    EXPECT_EQ(child<QGroupBox>(form, "dxLayoutControlTESTIBASEGroupSOGGETTI")->title(),
        QStringLiteral("Selezione soggetto"));
    // This also clears the first row, so the filler must receive 12 and not the pre-checked 11.
    check(form, 1, true);
    // A date other than the fixed clock's shows that the filler gets the edited date.
    child<QDateEdit>(form, "cxDateEditDATASTAMPA")->setDate(QDate(2021, 4, 1));
    stampa(form);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], std::make_pair(qint64(12), QDate(2021, 4, 1)));
    EXPECT_EQ(m_boxes.texts(), QStringList { QStringLiteral("Modulo danneggiato.") });
    EXPECT_TRUE(caseFiles().isEmpty());
}

TEST_F(ComponiTestiBaseFormTest, OnlyBaseTextsOfTheBaseTextFolderAreShown)
{
    // Plays the user for the dialog that MostraComponiTestiBase opens: clicks print and returns
    // the outcome.
    ScriptedDialogs dialogs([](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("cxButtonSTAMPA"))->click();
        return d.result();
    });
    BaseTextTarget t = target(QStringLiteral("Lettera al cliente.rtf"));
    MostraComponiTestiBase(t);
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_EQ(caseFiles(), QStringList { QStringLiteral("2021.03.05. Lettera al cliente.RTF") });

    QFile outside(m_system.filePath(QStringLiteral("Altrove.rtf")));
    // A real copy outside the folder, so the refusal below cannot come from a file that does not
    // exist.
    ASSERT_TRUE(QFile::copy(t.cFileName, outside.fileName()));
    // The path starts with the base-text folder and leaves it through "..", which works because
    // both temporary folders share a parent. A plain prefix comparison would accept it.
    t.cFileName = m_testi.path() + QStringLiteral("/../") + QFileInfo(m_system.path()).fileName()
        + QStringLiteral("/Altrove.rtf");
    MostraComponiTestiBase(t);
    // The count is still 1: the second call reports an error before any dialog opens, and the case
    // folder keeps its single letter.
    EXPECT_EQ(dialogs.count(), 1);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(caseFiles().size(), 1);
}

} // namespace
