#pragma once

#include "case/CasePage.h"
#include "case/ListPageConfig.h"
#include "platform/dataset/DataSet.h"

#include <QHash>
#include <QPointer>

class QAction;
class QGroupBox;
class QPushButton;
class QToolButton;
class QLabel;
class QVBoxLayout;
class ListGrid;
class ListGridModel;
class PageFileList;

namespace dataset {
class FieldBinder;
}

/// A list page of the case window built from a ListPageConfig: a heading with the chapter's help
/// button, the analysis header (state, judgement and regularisation costs of the general data)
/// for the analysis chapters, the grid of the page's dataset, the detail group with the editors
/// of the current record and its attachment controls, and the section's general considerations.
///
/// Every control carries the program's control name as its objectName (see CasePage). The buttons and group
/// buttons are placed but not connected: the case window gives them their behaviour. Editors are bound
/// through dataset::FieldBinder (text lengths from the field sizes), the grid through ListGridModel.
class ListPage : public CasePage
{
    Q_OBJECT

public:
    explicit ListPage(const ListPageConfig& config, QWidget* parent = nullptr);
    ~ListPage() override;

    QString tabSheetName() const override;
    void bind(const PraticaDatasets& datasets) override;
    dataset::DataSet* listDataSet() const override;
    void updateDetailVisibility() override;
    QAbstractItemView* listView() const override;
    QWidget* detailDropTarget() const override;
    QList<QWidget*> textBoxes() const override { return m_textBoxes; }
    QList<PageCommand> commands() const override;

    const ListPageConfig& config() const { return m_config; }
    ListGrid* grid() const { return m_grid; }
    ListGridModel* gridModel() const { return m_model; }
    QWidget* detailGroup() const { return m_detail; }
    PageFileList* attachmentList() const { return m_attachments; }
    /// The binder of the list dataset's editors, null before bind().
    dataset::FieldBinder* listBinder() const { return m_listBinder; }
    /// The binder of the general data's editors (analysis header, considerations), null before
    /// bind().
    dataset::FieldBinder* generalBinder() const { return m_generalBinder; }
    /// The editor of the list field \a field, or null.
    QWidget* editorOf(const QString& field) const { return m_editors.value(field.toUpper()); }
    /// The memo of the section's general considerations, or null.
    QWidget* notesEditor() const { return m_notesEditor; }

    /// \name The page's buttons (null or empty where the page has none)
    ///@{
    /// The chapter's help button.
    QToolButton* helpButton() const { return m_helpButton; }
    /// The button of the analysis header's regularisation costs box.
    QAction* costButton() const { return m_costButton; }
    /// The list group's button, which opens the operations popup.
    QToolButton* operationsButton() const { return m_operationsButton; }
    /// The attachment group's documents folder and scanner buttons.
    QPushButton* folderButton() const { return m_folderButton; }
    QPushButton* scannerButton() const { return m_scannerButton; }
    /// The long-text groups' buttons, each with the memo of its group.
    struct TextGroupButton
    {
        QToolButton* button;
        QWidget* memo;
    };
    QList<TextGroupButton> textGroupButtons() const { return m_textGroupButtons; }
    /// The "Modifica avanzata" buttons of the long-text boxes, each with the list field it edits.
    struct AdvancedEditButton
    {
        QToolButton* button;
        QWidget* box;
        QString field;
    };
    QList<AdvancedEditButton> advancedEditButtons() const { return m_advancedButtons; }
    ///@}

protected:
    /// A titled group of the page's style, its caption in a header row with an optional button
    /// (named \a name + "Button0", with the tooltip \a buttonHint); \a body receives its layout.
    static QGroupBox* makeGroupBox(const QString& name, const QString& title, const QString& buttonHint,
        QWidget* parent, QVBoxLayout** body);
    /// Position in the page's main layout where a page may insert its own controls above the
    /// list and the detail.
    int listRowIndex() const { return m_listRowIndex; }
    QVBoxLayout* pageLayout() const { return m_pageLayout; }
    /// The widget holding the list group and the detail group, side by side.
    QWidget* listRow() const { return m_listRow; }
    QVBoxLayout* detailLayout() const { return m_detailLayout; }
    dataset::DataSet* generalData() const { return m_dati; }

private:
    void buildHeader();
    void buildAnalysis();
    void buildList();
    void buildDetail();
    void buildAttachments();
    void buildNotes();
    QWidget* makeEditor(const FieldConfig& field);
    QString code() const;

    ListPageConfig m_config;
    QVBoxLayout* m_pageLayout = nullptr;
    QVBoxLayout* m_detailLayout = nullptr;
    int m_listRowIndex = 0;
    QWidget* m_listRow = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
    ListGrid* m_grid = nullptr;
    ListGridModel* m_model = nullptr;
    QWidget* m_detail = nullptr;
    PageFileList* m_attachments = nullptr;
    QWidget* m_notesEditor = nullptr;
    QWidget* m_stateBox = nullptr;
    QWidget* m_judgementBox = nullptr;
    QWidget* m_costBox = nullptr;
    QHash<QString, QWidget*> m_editors;
    QList<QWidget*> m_textBoxes;
    QToolButton* m_helpButton = nullptr;
    QAction* m_costButton = nullptr;
    QToolButton* m_operationsButton = nullptr;
    QPushButton* m_folderButton = nullptr;
    QPushButton* m_scannerButton = nullptr;
    QList<TextGroupButton> m_textGroupButtons;
    QList<AdvancedEditButton> m_advancedButtons;
    QPointer<dataset::DataSet> m_list;
    QPointer<dataset::DataSet> m_dati;
    dataset::FieldBinder* m_listBinder = nullptr;
    dataset::FieldBinder* m_generalBinder = nullptr;
};
