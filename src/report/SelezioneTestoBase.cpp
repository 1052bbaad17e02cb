/*
 * Lists the base texts of one folder and creates a new one by copying the selected text, or
 * deletes one. The constructor wires the controls and fills the list, so the dialog is ready
 * before it is run. Each list item shows a text's name and carries its path under kPathRole, which
 * copying and deleting use to reach the file. After either change the callback rebuilds the menus,
 * and only a successful copy leaves a path in m_result.
 */
#include "report/SelezioneTestoBase.h"

#include "frame/InputBox.h"
#include "frame/ModalDialog.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Settaggi.h"
#include "report/core/TestiBase.h"
#include "ui_SelezioneTestoBase.h"

#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

constexpr int kPathRole = Qt::UserRole;

}

TSelezioneTestoBaseForm::TSelezioneTestoBaseForm(
    const QString& cTestiPath, std::function<void()> aggiornaMenu, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TSelezioneTestoBaseForm>())
    , m_folder(cTestiPath)
    , m_aggiornaMenu(std::move(aggiornaMenu))
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(size());

    auto* popup = new QMenu(ui->cxListBox1);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* elimina = popup->addAction(QStringLiteral("Elimina"));
    elimina->setObjectName(QStringLiteral("Elimina1"));
    connect(elimina, &QAction::triggered, this, &TSelezioneTestoBaseForm::Elimina1Click);
    connect(
        ui->cxListBox1, &QWidget::customContextMenuRequested, popup, [this, popup](const QPoint& position) {
            // A right click first selects the item under the pointer, so that "Elimina" acts on
            // that one. A click on empty space keeps the current item, and with no current item no
            // menu opens.
            if (QListWidgetItem* item = ui->cxListBox1->itemAt(position))
                ui->cxListBox1->setCurrentItem(item);
            if (ui->cxListBox1->currentItem())
                popup->exec(ui->cxListBox1->viewport()->mapToGlobal(position));
        });
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TSelezioneTestoBaseForm::cxButtonOKClick);
    connect(ui->cxListBox1, &QListWidget::itemDoubleClicked, this, &TSelezioneTestoBaseForm::cxButtonOKClick);
    connect(ui->cxButtonCHIUDI, &QPushButton::clicked, this, &TSelezioneTestoBaseForm::cxButtonCHIUDIClick);
    FormShow();
}

TSelezioneTestoBaseForm::~TSelezioneTestoBaseForm() = default;

QListWidget* TSelezioneTestoBaseForm::cxListBox1() const { return ui->cxListBox1; }

void TSelezioneTestoBaseForm::FormShow()
{
    ui->cxListBox1->clear();
    for (const testibase::BaseText& text : testibase::ElencaTestiBase(m_folder)) {
        auto* item = new QListWidgetItem(text.name, ui->cxListBox1);
        item->setData(kPathRole, text.path);
    }
    if (ui->cxListBox1->count() > 0)
        ui->cxListBox1->setCurrentRow(0);
}

void TSelezioneTestoBaseForm::cxButtonOKClick()
{
    const QListWidgetItem* model = ui->cxListBox1->currentItem();
    if (!model)
        return;
    const std::optional<QString> name
        = InputBox(QStringLiteral("Nuovo testo base"), QStringLiteral("Nome del testo base:"), {}, this);
    // No value means the input box was cancelled; an empty name is told apart below and also ends
    // without a message.
    if (!name)
        return;
    switch (testibase::checkNewName(m_folder, *name)) {
    case testibase::NameCheck::Empty:
        return;
    case testibase::NameCheck::Invalid:
        MostraMessaggio(testibase::invalidNameMessage());
        return;
    case testibase::NameCheck::Exists:
        MostraMessaggio(testibase::existingNameMessage());
        return;
    case testibase::NameCheck::Ok:
        break;
    }
    const QString target = testibase::newTextPath(m_folder, *name);
    QString error;
    // The copy must succeed before the menus are rebuilt and the dialog closes; on failure
    // m_result stays empty and the user can try another name.
    if (!testibase::copyBaseText(model->data(kPathRole).toString(), target, &error)) {
        MostraErrore(error);
        return;
    }
    if (m_aggiornaMenu)
        m_aggiornaMenu();
    m_result = target;
    accept();
}

void TSelezioneTestoBaseForm::cxButtonCHIUDIClick()
{
    m_result.clear();
    reject();
}

void TSelezioneTestoBaseForm::Elimina1Click()
{
    QListWidgetItem* item = ui->cxListBox1->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    // Protection is decided by the displayed name, not by the path.
    if (testibase::TestoBaseProtetto(name)) {
        MostraMessaggio(QStringLiteral("Impossibile eliminare il testo base selezionato"));
        return;
    }
    if (!ChiediOkAnnulla(QStringLiteral("Eliminare il testo base \"%1\"?").arg(name), MessageButton::Cancel))
        return;
    const QString path = item->data(kPathRole).toString();
    // The file goes first and the list item after it, so a failed removal leaves the text listed.
    if (!QFile::remove(path)) {
        MostraErrore(QStringLiteral("Impossibile eliminare il testo base %1").arg(path));
        return;
    }
    // Deleting a QListWidgetItem also takes it out of its list.
    delete item;
    if (m_aggiornaMenu)
        m_aggiornaMenu();
}

QString MostraSelezioneTestoBase(std::function<void()> aggiornaMenu, QWidget* parent)
{
    TSelezioneTestoBaseForm form(Settaggi::cTestiPath, std::move(aggiornaMenu), parent);
    EseguiModale(form);
    // Empty unless cxButtonOKClick completed a copy, so closing the window by its close box also
    // gives an empty path.
    return form.cResult();
}
