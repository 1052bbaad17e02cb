#include "importers/ImportaKR3.h"

#include "frame/DialogSeam.h"
#include "frame/core/RoutineMessaggi.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTipoRole = Qt::UserRole;

QTreeWidgetItem* nodeItem(const casecopy::Kr3Node& node)
{
    auto* item = new QTreeWidgetItem;
    const QStyle* style = QApplication::style();
    item->setIcon(0, style->standardIcon(node.TIPO > 0 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    item->setData(0, kTipoRole, node.TIPO);
    item->setText(1, node.DESCRIZIONE);
    item->setText(2, QString::number(node.IDUNICO));
    return item;
}

} // namespace

TImportaKR3Form::TImportaKR3Form(
    const CaseDocumentImportTarget& target, const casecopy::Kr3Tree& tree, QString sourceFolder)
    : CopyModesForm(target, QStringLiteral("Importa dati da Pradelto"))
    , m_sourceFolder(std::move(sourceFolder))
{
    setObjectName(QStringLiteral("TImportaKR3Form"));
    QFormLayout* general = addGroup(QStringLiteral("Dati generali"));
    addCombos(general, { QStringLiteral("SOGGETTI") });

    auto* property = new QVBoxLayout;
    auto* box = new QGroupBox(QStringLiteral("Dati immobile"), this);
    box->setLayout(property);
    mainLayout()->addWidget(box);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("cxTreeListIMMOBILI"));
    m_tree->setColumnCount(3);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnHidden(2, true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    property->addWidget(m_tree);
    // The valuation document has no maintenance analysis: no combo for it.
    addCombos(addGroup(QStringLiteral("Analisi Due Diligence"), property),
        { QStringLiteral("SOPRALLUOGHI"), QStringLiteral("IMMOBILI"), QStringLiteral("SITUAZIONEIPO"),
            QStringLiteral("SITUAZIONEURB"), QStringLiteral("LEGALE"), QStringLiteral("VINCOLI"),
            QStringLiteral("SERVITU"), QStringLiteral("CERTIFICAZIONI"),
            QStringLiteral("ALTRADOCUMENTAZIONE"), QStringLiteral("DOCFOTO") });
    addButtons();

    QTreeWidgetItem* first = nullptr;
    for (const casecopy::Kr3Node& lot : tree.lots) {
        QTreeWidgetItem* lotItem = nodeItem(lot);
        for (const casecopy::Kr3Node& child : lot.children) {
            QTreeWidgetItem* item = nodeItem(child);
            lotItem->addChild(item);
            if (!first)
                first = item;
        }
        m_tree->addTopLevelItem(lotItem);
    }
    m_tree->expandAll();
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* focused) { cxTreeListIMMOBILIFocusedNodeChanged(focused); });
    connect(okButton(), &QPushButton::clicked, this, &TImportaKR3Form::cxButtonOKClick);
    if (first && !tree.lots.isEmpty() && tree.lots.first().children.size() > 0)
        m_tree->setCurrentItem(first);
    cxTreeListIMMOBILIFocusedNodeChanged(m_tree->currentItem());
}

void TImportaKR3Form::cxTreeListIMMOBILIFocusedNodeChanged(QTreeWidgetItem* focused)
{
    okButton()->setEnabled(focused && focused->data(0, kTipoRole).toInt() > 0);
}

qint64 TImportaKR3Form::chosenProperty() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    return item && item->data(0, kTipoRole).toInt() > 0 ? item->text(2).toLongLong() : 0;
}

void TImportaKR3Form::cxButtonOKClick()
{
    const qint64 property = chosenProperty();
    if (property <= 0)
        return;
    const casecopy::Modes chosen = modes();
    const bool done = runCopy(
        [&](casecopy::Destination& destination, casecopy::Pass pass) {
            return casecopy::ImportaKR3(m_sourceFolder, property, chosen, destination, pass);
        },
        18);
    if (done)
        accept();
}

void MostraImportaKR3(const CaseDocumentImportTarget& target, const QString& fileName)
{
    UnpackedDocument source;
    QString error;
    if (!source.open(fileName, &error)) {
        MostraErrore(error);
        return;
    }
    const casecopy::Kr3Tree tree = casecopy::CaricaArchivioKR3(source.folder());
    if (!tree.error.isEmpty()) {
        MostraErrore(tree.error);
        return;
    }
    if (!tree.hasProperties) {
        MostraMessaggio(QStringLiteral("Impossibile importare dati dal file selezionato"));
        return;
    }
    TImportaKR3Form form(target, tree, source.folder());
    DialogSeam::instance().exec(form);
}
