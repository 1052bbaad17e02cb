#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractItemView;
struct PraticaDatasets;

namespace dataset {
class DataSet;
}

/// A button inside a page and the command of the case window it stands for. The page knows its
/// buttons; the case window decides what each command does.
struct PageCommand
{
    enum class Kind {
        Help, ///< the chapter's help text
        DocumentsFolder, ///< opens the user's documents folder
        Scanner, ///< scans into the case
        Operations, ///< the operations popup, after giving \a box the focus
        LongTextPopup, ///< the long-text popup, after giving \a box the focus
        AdvancedEdit, ///< the long-text editor on \a dataSet.\a field with \a title
        Surface, ///< the commercial surface
        PlanningZone,
        UsufructuaryAge,
        JoinedParcels,
        PropertyQuotas,
        CaseQuotas,
        IdentityDocument, ///< of the subject or the technician (\a dataSet)
        RegularisationCosts, ///< of \a dataSet.\a field
        PictureAppend,
        PictureDelete,
        PictureView,
    };
    PageCommand(Kind kind, QObject* button, QWidget* box = nullptr, QString dataSet = {}, QString field = {},
        QString title = {})
        : kind(kind)
        , button(button)
        , box(box)
        , dataSet(std::move(dataSet))
        , field(std::move(field))
        , title(std::move(title))
    {
    }

    Kind kind;
    QObject* button; ///< a QAbstractButton (clicked) or a QAction (triggered)
    QWidget* box;
    QString dataSet; ///< the case file's dataset key, "SOGGETTI"
    QString field;
    QString title;
};

/// One page of the case window's page control `cxPageControlMAIN`. The case window creates every
/// page, puts it into its tab sheet (the page's tabSheetName(), e.g. "cxTabSheetDATI") and binds
/// it to the case's datasets once they are loaded.
///
/// A page holds the editors, grids and detail groups of its datasets (their objectNames are the
/// control names of the case window where the program has one, e.g. `cxGridIPOCATASTALE`) and
/// owns the field rules that act on them: the case window's rule handlers call the page's typed
/// functions, never look controls up by name.
class CasePage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    ~CasePage() override = default;

    /// The objectName of the tab sheet that holds this page.
    virtual QString tabSheetName() const = 0;

    /// Binds the page's editors and grids to \a datasets. Called once, after loading.
    virtual void bind(const PraticaDatasets& datasets) = 0;

    /// The dataset of the page's list, or nullptr for a page without a list.
    virtual dataset::DataSet* listDataSet() const { return nullptr; }

    /// Shows the detail group exactly when the list dataset holds at least one record.
    virtual void updateDetailVisibility() { }

    /// The grid of the page's list, or nullptr for a page without a list.
    virtual QAbstractItemView* listView() const { return nullptr; }
    /// Where files dropped for the list's current record go (its attachment list), or nullptr.
    virtual QWidget* detailDropTarget() const { return nullptr; }
    /// The page's long-text boxes (memos) that the editor actions tell apart by the box with the
    /// focus.
    virtual QList<QWidget*> textBoxes() const { return {}; }
    /// The page's buttons and their commands.
    virtual QList<PageCommand> commands() const { return {}; }
};
