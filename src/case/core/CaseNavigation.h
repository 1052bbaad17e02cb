#pragma once

#include <QList>
#include <QString>

struct PraticaDatasets;

namespace dataset {
class DataSet;
}

/// \file
/// The case window's structure as data: its twenty pages, the eighteen case files with the
/// order in which they are loaded and saved, the list datasets with their detail groups and
/// attachment lists, the entries of the navigation bar, the nodes of the analysis tree and what
/// choosing each of them does. Dataset keys are the member names of PraticaDatasets ("DATI",
/// "SOGGETTI", ..., "MANUTENZIONE").
namespace casenav {

/// One page of `cxPageControlMAIN`, in page order.
struct PageInfo
{
    const char* tabSheet; ///< cxTabSheetDATI
    const char* listDataSet; ///< key of the page's list dataset, or nullptr
    int helpTopic; ///< topic number of the help file; 0 for none
};
const QList<PageInfo>& pages();
const PageInfo* pageInfo(const QString& tabSheet);

/// One case file that the window loads and saves.
struct CaseFile
{
    const char* key; ///< "DATI"
    const char* fileName; ///< "DATI.XML"
};
/// DATI, IMMOBILI, SOGGETTI, IPOCATASTALE, URBANISTICA, ATTI, CERTIFICAZIONI, ALTRO, SERVITU,
/// VINCOLI, DOCFOTO, SOPRALLUOGHI, OPZIONISTAMPA, PROFESSIONISTA, STRUTTURALE, SICUREZZA,
/// AMBIENTE, MANUTENZIONE.
const QList<CaseFile>& loadOrder();
/// DATI, SOGGETTI, PROFESSIONISTA, IMMOBILI, IPOCATASTALE, URBANISTICA, ATTI, CERTIFICAZIONI,
/// ALTRO, SERVITU, VINCOLI, DOCFOTO, SOPRALLUOGHI, OPZIONISTAMPA, STRUTTURALE, SICUREZZA,
/// AMBIENTE, MANUTENZIONE.
const QList<CaseFile>& saveOrder();
/// The seventeen datasets a freeze holds (all but DATI), in the order of the freeze.
const QList<const char*>& freezeOrder();

/// A list dataset with a detail group.
struct ListInfo
{
    const char* key; ///< "IMMOBILI"
    const char* tabSheet; ///< its page
    const char* layoutControl; ///< dxLayoutControlIMMOBILI
    const char* detailGroup; ///< dxLayoutControlIMMOBILIGroupDETTAGLIO
    const char* grid; ///< cxGridIMMOBILI
    const char* attachmentGrid; ///< its attachment list, or nullptr
    const char* attachmentPrefix; ///< "$SOG$", or nullptr
    bool afterScroll; ///< the cursor refresh runs on its moves (all but SERVITU and VINCOLI)
};
/// The fifteen list datasets, in load order.
const QList<ListInfo>& lists();
const ListInfo* listInfo(const QString& key);

/// The dataset of \a datasets named \a key, or null.
dataset::DataSet* dataSetByKey(const PraticaDatasets& datasets, const QString& key);
/// The key of \a dataSet within \a datasets, or an empty text.
QString keyOf(const PraticaDatasets& datasets, const dataset::DataSet* dataSet);

/// The navigation bar's three groups and their links.
struct NavLink
{
    const char* name; ///< dxNavBar1ItemDATIGENERALI
    const char* caption; ///< "Scopo della Due Diligence"
    const char* tabSheet; ///< the page it shows
};
struct NavGroup
{
    const char* caption; ///< "Dati generali"
    QList<NavLink> links; ///< empty for the group that holds the analysis tree
    bool holdsAnalysisTree;
};
const QList<NavGroup>& navGroups();

/// One node of the analysis tree, in tree order; \c parent is the index of its parent node, or
/// -1 for a top-level node.
struct TreeNode
{
    const char* caption;
    int picture;
    int parent;
};
const QList<TreeNode>& treeNodes();

/// What choosing the tree node with a picture number does.
struct NodeAction
{
    int picture;
    const char* tabSheet; ///< the page made active
    const char* dataSet; ///< the page's list to refresh (cursor refresh and row selection), or null
    const char* grid; ///< the grid whose current row is selected, or null
    const char* mainDropTarget; ///< acceptor of files dropped on the page's list, or null (unchanged)
    const char* detailDropTarget; ///< acceptor of files dropped on the attachment list, or null
    bool runAfterPost; ///< runs the after-post handler of the page's dataset first (photos)
    bool cadastralRange; ///< sets the cadastral grid's tag and range from the sub-page shown
    bool recomputeAnalyses; ///< recomputes states, conclusions and costs before showing
};
/// The action for the node with \a picture, or null for a picture without one.
const NodeAction* nodeAction(int picture);

/// The text of the photo file of the photo record \a idUnico: "$DOC$" + the id with at least three
/// digits + ".JPG" (5 → "$DOC$005.JPG").
QString photoFileName(qint64 idUnico);

} // namespace casenav
