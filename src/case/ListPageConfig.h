#pragma once

#include "case/core/PraticaDatasets.h"

#include <QList>
#include <QString>
#include <QStringList>

/// The configuration of one list page of the case window, as data: which dataset it lists, the
/// grid's columns, the editors of the detail group, the analysis header and the attachment
/// controls. ListPage builds a page from it; the thirteen configurations are listPageConfigs().

/// The editor of a field.
enum class EditorKind {
    Text, ///< one-line text (QLineEdit), max length from the field size
    Choice, ///< editable combo box offering texts (PageComboBox)
    FixedChoice, ///< combo box limited to its texts (PageComboBox, not editable)
    Date, ///< date editor with an empty state (PageDateEdit)
    Memo, ///< long text filling its own group (QPlainTextEdit)
    Blob, ///< long text in a few lines with an advanced-editor button (QPlainTextEdit + button)
    Check, ///< check box captioned with the caption
    Integer, ///< whole number (QSpinBox)
};

/// How a grid column shows its value.
enum class ColumnText {
    Own, ///< the field's display text
    SingleLine, ///< a long text on one line
    DeedType,
    DeedRegistration,
    DeedTranscription,
    OtherDocumentDescription,
};

struct FieldConfig
{
    QString field;
    QString caption; ///< label text; for check boxes the box's text; for memos the group's title
    EditorKind kind = EditorKind::Text;
    QString editorName; ///< objectName of the editor; derived from the field when empty
    QString itemName; ///< objectName of the item (label and editor); derived when empty
    QStringList choices {};
    bool sameRow = false; ///< placed on the row of the field before it
    QString groupName {}; ///< memos: objectName of the group that holds the memo
    bool groupButton = false; ///< memos: the group has a button that opens the long-text popup
};

/// A titled group of the detail (or, with an empty title and name, the editors placed directly).
struct SectionConfig
{
    QString groupName;
    QString title;
    QList<FieldConfig> fields;
};

struct ColumnConfig
{
    QString field;
    QString title;
    ColumnText text = ColumnText::Own;
    int width = 0; ///< initial width in pixels; 0: the column takes the width left over
};

/// The analysis a page belongs to, with its fields of the general data: `CHECKANALISI` + suffix,
/// `ATTESTAZIONE` + suffix and `COSTI` + suffix.
struct AnalysisConfig
{
    QString suffix; ///< "IPOCATASTALE", "LEGALE", ...
    QString chapter; ///< cost box name: `cxDBButtonEditCOSTIREGOLARIZZAZIONE` + chapter
    int number = 0; ///< analysis number (the cost rows' IDANALISI), the cost box's tag
};

/// The attachment controls of the current record.
struct AttachmentConfig
{
    QString code; ///< three letters: IPO, URB, ATT, ...: `cxGrid<code>ALLEGATI`, `cxButton<code>SCANNER`
    QString folderButton; ///< `cxButton<code>RISORSE` (one name differs)
    QString trackBar; ///< scan quality track bar
};

struct ListPageConfig
{
    QString tabSheet; ///< `cxTabSheetATTI`
    QString layoutControl; ///< `dxLayoutControlATTI`: the page's objectName
    QString title; ///< the page heading, the caption of its navigation entry
    QString fileName; ///< case file of the list, "ATTI.XML"
    dataset::DataSet* PraticaDatasets::*dataSet = nullptr;

    QString gridName; ///< `cxGridATTI`
    QString gridTitle;
    QString gridGroupName; ///< group holding the grid
    bool gridGroupButton = false; ///< the grid group has a button that opens the operations popup
    QList<ColumnConfig> columns;

    QString detailGroupName; ///< `dxLayoutControlATTIGroupDETTAGLIO`
    QList<SectionConfig> detail;

    bool hasAnalysis = false;
    AnalysisConfig analysis {};
    QString helpButton; ///< 46 x 46 button with the chapter's help text, empty for none

    bool hasAttachments = false;
    AttachmentConfig attachments {};

    /// The general considerations of the section (a memo field of the general data).
    QString notesField;
    QString notesEditorName;
    QString notesGroupName;
};

/// The thirteen list pages, in the order of the case window's page control.
const QList<ListPageConfig>& listPageConfigs();

/// The configuration for the tab sheet \a tabSheet, or null.
const ListPageConfig* findListPageConfig(const QString& tabSheet);
