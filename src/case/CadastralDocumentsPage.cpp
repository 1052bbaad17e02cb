/*
 * Splits one list page into four tabs that share a single list, detail and considerations editor.
 * A tab change moves the shared row into the new tab, saves the considerations of the tab being
 * left, binds the editor to the field of the new one and then narrows the list. The zero-based tab
 * index drives all of it: field suffix and document kind are the index plus one, and the grid's
 * tag is the index itself.
 */
#include "case/CadastralDocumentsPage.h"

#include "case/ListGrid.h"
#include "frame/UpdatesPause.h"
#include "frame/core/RoutineMessaggi.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBinder.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const ListPageConfig& cadastralConfig()
{
    // The configuration must exist under this name, since the base class is built from it.
    return *findListPageConfig(QStringLiteral("cxTabSheetIPOCATASTALE"));
}

} // namespace

CadastralDocumentsPage::CadastralDocumentsPage(QWidget* parent)
    : ListPage(cadastralConfig(), parent)
    , m_subPages(new QTabWidget(this))
{
    m_subPages->setObjectName(QStringLiteral("cxPageControlIPOCATASTALE"));
    m_subPages->setDocumentMode(false);
    // The list and the detail move into the sub-page shown: the four tabs share them.
    pageLayout()->removeWidget(listRow());
    for (const char* caption :
        { "Planimetrie", "Visure catastali", "Ispezioni ipotecarie", "Estratti di mappa" }) {
        auto* tab = new QWidget(m_subPages);
        auto* layout = new QVBoxLayout(tab);
        layout->setContentsMargins(6, 6, 6, 6);
        m_subPages->addTab(tab, QString::fromUtf8(caption));
    }
    m_subPages->widget(0)->layout()->addWidget(listRow());
    pageLayout()->insertWidget(listRowIndex(), m_subPages, 1);
    // Connected only after the tabs exist: adding the first one already changes the current index,
    // and the handler would run on a half-built page.
    connect(m_subPages, &QTabWidget::currentChanged, this, &CadastralDocumentsPage::onSubPageChanged);
    m_mortgage = findChild<QWidget*>(QStringLiteral("dxLayoutControlIPOCATASTALEItemIPOTECAATTIVA"));
}

int CadastralDocumentsPage::subPageIndex() const { return m_subPages->currentIndex(); }

void CadastralDocumentsPage::setSubPageIndex(int index) { m_subPages->setCurrentIndex(index); }

void CadastralDocumentsPage::bind(const PraticaDatasets& datasets)
{
    // The base class binds first; the considerations editor is then bound to the field of the tab
    // shown, for example NOTEIPOCATASTALI3 for index 2.
    ListPage::bind(datasets);
    // The list gets its range when the page is chosen (the window's navigation) or a sub-page
    // is; loading a case leaves the cadastral documents unranged.
    const int index = subPageIndex();
    if (dataset::FieldBinder* binder = generalBinder())
        binder->bind(notesEditor(), QStringLiteral("NOTEIPOCATASTALI") + QString::number(index + 1));
    grid()->setProperty("tag", index);
    if (m_mortgage)
        m_mortgage->setVisible(index == 2);
}

void CadastralDocumentsPage::applySubPageRange()
{
    const int index = subPageIndex();
    grid()->setProperty("tag", index);
    dataset::DataSet* list = listDataSet();
    // An inactive list, or one without the field the range works on, is left as it is.
    if (!list || !list->isActive() || !list->findField(QStringLiteral("TIPO")))
        return;
    try {
        // The range values apply to the leading field of the active index, so the index has to be
        // right before the range is set. Index 2 gives the range 3 to 3.
        if (list->indexName() != QLatin1String("PrimaryIndex"))
            list->setIndexName(QStringLiteral("PrimaryIndex"));
        list->setRange({ index + 1 }, { index + 1 });
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
    }
}

void CadastralDocumentsPage::onSubPageChanged(int index)
{
    // The shared row moves even when no case is open, otherwise the new tab would appear empty.
    if (QWidget* tab = m_subPages->widget(index); tab && listRow()->parentWidget() != tab)
        tab->layout()->addWidget(listRow());

    dataset::DataSet* dati = generalData();
    if (!dati || !dati->isActive())
        return;
    UpdatesPause pause(this);
    // What is being typed in the considerations stays with the sub-page being left.
    if (dataset::FieldBinder* binder = generalBinder()) {
        // The order matters: flush and post must come before the editor is bound to another field,
        // while it still belongs to the tab being left. If the post is refused, the pending
        // changes of the record are cancelled and the tab change goes on.
        binder->flush();
        if (dati->state() == dataset::DataSetState::Edit || dati->state() == dataset::DataSetState::Insert) {
            try {
                dati->post();
            } catch (const dataset::DataSetError&) {
                dati->cancel();
            }
        }
        binder->bind(notesEditor(), QStringLiteral("NOTEIPOCATASTALI") + QString::number(index + 1));
    }
    applySubPageRange();
    updateDetailVisibility();
    if (m_mortgage)
        m_mortgage->setVisible(index == 2);
}
