/*
 * Builds a page of the case window from a ListPageConfig and ties it to data in a second step. The
 * constructor only lays out widgets: the heading, the optional analysis header, then the grid and
 * the detail side by side, with the general notes under the grid. While building, the editors are
 * kept by field name and the buttons by pointer; bind() later connects the editors to the list's
 * dataset and to DATI, and commands() turns the buttons into PageCommands. bind() first drops what
 * an earlier call set up, so it can run again with other datasets. Afterwards the dataset's post,
 * delete and open signals decide whether the detail shows.
 */
#include "case/ListPage.h"

#include "case/ListGrid.h"
#include "case/PageCodeCombo.h"
#include "case/PageComboBox.h"
#include "case/PageDateEdit.h"
#include "case/PageFileList.h"
#include "case/core/CaseDisplayTexts.h"
#include "case/core/CaseTextFields.h"
#include "case/core/ListDisplayTexts.h"
#include "frame/UpdatesPause.h"
#include "frame/core/CaseSchema.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldBinder.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// First part of an editor's default objectName; makeEditor() appends code() and the field. A Text
// field NOTE on the grid cxGridATTI gives "cxDBTextEditATTINOTE". Both combo box kinds share one
// prefix, so the name does not tell them apart.
QString editorPrefix(EditorKind kind)
{
    switch (kind) {
    case EditorKind::Text:
        return QStringLiteral("cxDBTextEdit");
    case EditorKind::Choice:
    case EditorKind::FixedChoice:
        return QStringLiteral("cxDBComboBox");
    case EditorKind::Date:
        return QStringLiteral("cxDBDateEdit");
    case EditorKind::Memo:
        return QStringLiteral("cxDBMemo");
    case EditorKind::Blob:
        return QStringLiteral("cxDBBlobEdit");
    case EditorKind::Check:
        return QStringLiteral("cxDBCheckBox");
    case EditorKind::Integer:
        return QStringLiteral("cxDBSpinEdit");
    }
    // Reached only by a value outside the enumeration. The switch has no default case, so a
    // compiler that checks enum switches can report a kind added later without a prefix.
    return {};
}

// The analysis states' and judgements' pictures.
QIcon stateIcon(const QColor& color) { return PageCodeCombo::dotIcon(color, 140); }

/// A titled group. Its caption stands in a header row inside the frame, where a group may have
/// a small button (the layout group buttons that open a popup), named after the group with
/// "Button0".
QGroupBox* makeGroup(const QString& name, const QString& title, const QString& buttonHint, QWidget* parent,
    QVBoxLayout** body, QToolButton** headerButton = nullptr)
{
    // The caption is a label in the layout, not the box's own title, because a native QGroupBox
    // title leaves no place for a button beside it.
    auto* group = new QGroupBox(parent);
    group->setObjectName(name);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(5);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(title, group);
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    header->addWidget(caption);
    header->addStretch();
    // The hint doubles as the switch for the button: an empty one means no button. headerButton is
    // written only when a button is made, so the caller's pointer must start as null.
    if (!buttonHint.isEmpty()) {
        auto* button = new QToolButton(group);
        button->setObjectName(name + QStringLiteral("Button0"));
        button->setText(QStringLiteral("\u2026"));
        button->setToolTip(buttonHint);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // Sized from the caption after its font was made bold, so a header with a button is hardly
        // taller than one without.
        button->setFixedHeight(caption->sizeHint().height() + 4);
        header->addWidget(button);
        if (headerButton)
            *headerButton = button;
    }
    layout->addLayout(header);
    *body = layout;
    return group;
}

const QString kOperationsHint = QStringLiteral("Operazioni");
const QString kTextHint = QStringLiteral("Editor di testo");

// Turns the configured column kind into the function that makes the cell's text from the row's
// fields. Own gives an empty function, which leaves the column to the field's display text.
ListGridModel::ColumnText columnText(const ColumnConfig& column)
{
    switch (column.text) {
    case ColumnText::Own:
        return {};
    case ColumnText::SingleLine:
        // The field name is captured by value, since the function is stored in the model and must
        // not depend on the ColumnConfig reference passed here.
        return [field = column.field](
                   const listtexts::FieldText& text) { return listtexts::singleLine(text(field)); };
    case ColumnText::DeedType:
        // The deed and document kinds read fixed field names and ignore column.field, so one
        // column can join several fields. They suit only a dataset that has those fields.
        return [](const listtexts::FieldText& t) {
            return casetexts::deedTypeText(t(u"TIPOLOGIA"_s), t(u"DESCRIZIONE"_s));
        };
    case ColumnText::DeedRegistration:
        return [](const listtexts::FieldText& t) {
            return casetexts::registrationText(t(u"REGISTRATOPRESSO"_s), t(u"REGISTRATODATA"_s),
                t(u"REGISTRATONUM"_s), t(u"REGISTRATOVOLUME"_s));
        };
    case ColumnText::DeedTranscription:
        return [](const listtexts::FieldText& t) {
            return casetexts::transcriptionText(t(u"TRASCRITTOPRESSO"_s), t(u"TRASCRITTODATA"_s));
        };
    case ColumnText::OtherDocumentDescription:
        return [](const listtexts::FieldText& t) {
            return listtexts::withViewLineEnds(
                casetexts::otherDocumentDescriptionText(t(u"DESCRIZIONE"_s), t(u"NOTE"_s)));
        };
    }
    return {};
}

} // namespace

// The config is copied into m_config, so the caller's object need not outlive the page. The order
// of the build calls matters: buildNotes() adds to the column that buildList() creates.
ListPage::ListPage(const ListPageConfig& config, QWidget* parent)
    : CasePage(parent)
    , m_config(config)
{
    setObjectName(config.layoutControl);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content widget follows the size of the scroll area, and scroll bars appear only once its
    // minimum size no longer fits.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    // Widgets created below with the page as parent move to the content widget when their layout
    // joins this one, and so scroll with it.
    m_pageLayout = new QVBoxLayout(content);
    m_pageLayout->setContentsMargins(8, 8, 8, 8);
    m_pageLayout->setSpacing(6);

    buildHeader();
    if (m_config.hasAnalysis)
        buildAnalysis();
    // Counted before the list is added: 1 with the heading alone, 2 with the analysis header as
    // well. The number is not updated later, so a second insertion at this index lands above the
    // first.
    m_listRowIndex = m_pageLayout->count();
    buildList();
    buildNotes();
}

ListPage::~ListPage() = default;

// Gives derived pages the same group style. The header button is not handed back, but it can be
// found by its objectName, the group's name followed by "Button0".
QGroupBox* ListPage::makeGroupBox(
    const QString& name, const QString& title, const QString& buttonHint, QWidget* parent, QVBoxLayout** body)
{
    return makeGroup(name, title, buttonHint, parent, body);
}

// Cuts the first six characters off the grid name, so "cxGridATTI" gives "ATTI". The prefix is not
// checked, so each configuration must have a grid name that starts with "cxGrid"; the default
// names of editors, items and groups are built on the result.
QString ListPage::code() const { return m_config.gridName.mid(int(qstrlen("cxGrid"))); }

QString ListPage::tabSheetName() const { return m_config.tabSheet; }

// Lists just the buttons that were built; the pointers of the others stayed null. The list is made
// anew on each call and does not depend on bind().
QList<PageCommand> ListPage::commands() const
{
    using Kind = PageCommand::Kind;
    QList<PageCommand> commands;
    if (m_helpButton)
        commands.append({ Kind::Help, m_helpButton });
    if (m_costButton) {
        // Names the file and field that hold the costs: with the suffix "LEGALE" they are DATI and
        // COSTILEGALE, the same field bind() gives to the cost box.
        commands.append({ Kind::RegularisationCosts, m_costButton, nullptr, QStringLiteral("DATI"),
            QStringLiteral("COSTI") + m_config.analysis.suffix });
    }
    if (m_operationsButton)
        commands.append({ Kind::Operations, m_operationsButton, m_grid });
    if (m_folderButton)
        commands.append({ Kind::DocumentsFolder, m_folderButton });
    if (m_scannerButton)
        commands.append({ Kind::Scanner, m_scannerButton });
    for (const TextGroupButton& b : m_textGroupButtons)
        commands.append({ Kind::LongTextPopup, b.button, b.memo });
    // Takes the part before the first dot, in upper case: "ATTI.XML" becomes "ATTI".
    const QString list = m_config.fileName.section(QLatin1Char('.'), 0, 0).toUpper();
    for (const AdvancedEditButton& b : m_advancedButtons) {
        commands.append({ Kind::AdvancedEdit, b.button, b.box, list, b.field,
            casetextfields::advancedEditTitle(b.box->objectName()) });
    }
    return commands;
}

// Null before bind(), for a configuration without a dataset, and once the dataset has been
// destroyed, because m_list is a QPointer.
dataset::DataSet* ListPage::listDataSet() const { return m_list; }

void ListPage::buildHeader()
{
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(m_config.title, this);
    title->setObjectName(m_config.layoutControl + QStringLiteral("Titolo"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.35);
    title->setFont(font);
    row->addWidget(title);
    row->addStretch();
    // An empty name means the chapter has no help; m_helpButton then stays null and commands()
    // leaves the entry out.
    if (!m_config.helpButton.isEmpty()) {
        auto* help = new QToolButton(this);
        m_helpButton = help;
        help->setObjectName(m_config.helpButton);
        help->setText(QStringLiteral("?"));
        help->setFixedSize(46, 46);
        help->setAutoRaise(true);
        QFont hf = help->font();
        hf.setBold(true);
        hf.setPointSizeF(hf.pointSizeF() * 1.6);
        help->setFont(hf);
        help->setFocusPolicy(Qt::NoFocus);
        row->addWidget(help);
    }
    m_pageLayout->addLayout(row);
}

// Makes the three boxes of the analysis and keeps them as members for bind(). Their object names
// and the bound fields share the configured suffix, except the cost box, which is named after the
// chapter.
void ListPage::buildAnalysis()
{
    const QString suffix = m_config.analysis.suffix;
    QVBoxLayout* body = nullptr;
    QGroupBox* group = makeGroup(QStringLiteral("dxLayoutControl") + code() + QStringLiteral("GroupANALISI"),
        QStringLiteral("Esito dell'analisi"), {}, this, &body);
    auto* row = new QHBoxLayout;

    auto* state = new PageCodeCombo(group);
    state->addItems({ QStringLiteral("Da completare"), QStringLiteral("Completata"),
        QStringLiteral("Non applicabile al caso in esame") });
    // Codes and entries pair by position, so both lists must keep the same length and order. The
    // field holds the code, not the text.
    state->setCodes({ QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2") });
    // An analysis never marked is still to be completed.
    state->setUnknownCodeIndex(0);
    // The pictures come after addItems(), because setItemIcon() does nothing for an index that has
    // no entry yet.
    state->setItemIcon(0, stateIcon(QColor(240, 170, 40)));
    state->setItemIcon(1, stateIcon(QColor(60, 160, 70)));
    state->setItemIcon(2, stateIcon(QColor(160, 160, 160)));
    state->setObjectName(QStringLiteral("cxDBImageComboBoxCHECKANALISI") + suffix);
    auto* judgement = new PageCodeCombo(group);
    judgement->addItems(
        { QString(), QStringLiteral("Conforme"), QStringLiteral("Non conforme ma regolarizzabile"),
            QStringLiteral("Non conforme e non regolarizzabile") });
    // The codes are not the positions: "Conforme" is entry 1 but is stored as "3", and the last
    // entry, at 3, is stored as "5". Code that reads the field must compare codes, not indexes.
    judgement->setCodes(
        { QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5") });
    // A value outside these codes shows the blank first entry, so no judgement appears that nobody
    // gave.
    judgement->setUnknownCodeIndex(0);
    judgement->setItemIcon(1, stateIcon(QColor(60, 160, 70)));
    judgement->setItemIcon(2, stateIcon(QColor(240, 200, 40)));
    judgement->setItemIcon(3, stateIcon(QColor(210, 50, 40)));
    judgement->setObjectName(QStringLiteral("cxDBImageComboBoxATTESTAZIONE") + suffix);
    judgement->setMinimumContentsLength(28);

    auto* cost = new QLineEdit(group);
    cost->setObjectName(QStringLiteral("cxDBButtonEditCOSTIREGOLARIZZAZIONE") + m_config.analysis.chapter);
    cost->setProperty("tag", m_config.analysis.number);
    // The amount cannot be typed here. The action inside the box is the way to change it, and
    // commands() reports it as RegularisationCosts.
    cost->setReadOnly(true);
    cost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cost->setFixedWidth(150);
    auto* costButton = cost->addAction(
        style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
    costButton->setObjectName(cost->objectName() + QStringLiteral("Button0"));
    costButton->setToolTip(QStringLiteral("Costi per la regolarizzazione"));
    m_costButton = costButton;

    auto addLabelled = [&](const QString& caption, QWidget* editor) {
        auto* label = new QLabel(caption, group);
        label->setBuddy(editor);
        row->addWidget(label);
        row->addWidget(editor);
        row->addSpacing(12);
    };
    addLabelled(QStringLiteral("Stato:"), state);
    addLabelled(QStringLiteral("Giudizio di conformità:"), judgement);
    addLabelled(QStringLiteral("Costi per la regolarizzazione:"), cost);
    row->addStretch();
    body->addLayout(row);
    m_pageLayout->addWidget(group);
    m_stateBox = state;
    m_judgementBox = judgement;
    m_costBox = cost;
}

// Fills the row that holds the list and the detail. m_detailLayout and m_detail must be set before
// buildDetail() and buildAttachments(), which add to them.
void ListPage::buildList()
{
    m_listRow = new QWidget(this);
    m_listRow->setObjectName(m_config.layoutControl + QStringLiteral("GroupLISTA"));
    auto* row = new QHBoxLayout(m_listRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    QVBoxLayout* body = nullptr;
    // Without gridGroupButton the hint is empty, no button is made and m_operationsButton keeps
    // its null.
    QGroupBox* gridGroup = makeGroup(m_config.gridGroupName, m_config.gridTitle,
        m_config.gridGroupButton ? kOperationsHint : QString(), this, &body, &m_operationsButton);
    m_grid = new ListGrid(m_config.gridName, gridGroup);
    m_grid->setMinimumSize(360, 220);
    body->addWidget(m_grid);
    // The grid group sits in a column of its own, so that buildNotes() can put the considerations
    // under it. Its stretch of 1 gives the grid the spare height.
    m_listColumn = new QVBoxLayout;
    m_listColumn->setSpacing(6);
    m_listColumn->addWidget(gridGroup, 1);
    // List and detail have the same stretch, 5, and so share the width evenly as far as their
    // minimum sizes allow.
    row->addLayout(m_listColumn, 5);

    QGroupBox* detail
        = makeGroup(m_config.detailGroupName, QStringLiteral("Dettaglio"), {}, this, &m_detailLayout);
    m_detail = detail;
    buildDetail();
    if (m_config.hasAttachments)
        buildAttachments();
    row->addWidget(detail, 5);
    m_pageLayout->addWidget(m_listRow, 1);
}

// Creates the widget for one field, names it and registers it for bind(). The parent is the page
// for now; the caller's layout moves the editor into its group or item.
QWidget* ListPage::makeEditor(const FieldConfig& f)
{
    const caseschema::CaseFileSchema* file = caseschema::findCaseFile(m_config.fileName);
    const dataset::FieldDef* def = file ? file->field(f.field) : nullptr;
    // A file or field that the schema does not know counts as size 0, which leaves the text box
    // without a width limit.
    const int size = def ? def->size : 0;
    QWidget* editor = nullptr;
    switch (f.kind) {
    case EditorKind::Text: {
        auto* e = new QLineEdit(this);
        // Short fields get narrow boxes: size 8 gives 90 to 120 pixels, size 16 gives 130 to 180,
        // and size 50 no limit. The maximum also matters to buildDetail(), which reads it to
        // decide whether a row spreads out.
        if (size > 0 && size <= 10) {
            e->setMinimumWidth(90);
            e->setMaximumWidth(120);
        } else if (size > 0 && size <= 20) {
            e->setMinimumWidth(130);
            e->setMaximumWidth(180);
        }
        editor = e;
        break;
    }
    case EditorKind::Choice:
    case EditorKind::FixedChoice:
        // The second argument makes the box editable, which is the one difference between the two
        // kinds here.
        editor = new PageComboBox(f.choices, f.kind == EditorKind::Choice, this);
        break;
    case EditorKind::Date: {
        auto* e = new PageDateEdit(this);
        e->setFixedWidth(120);
        editor = e;
        break;
    }
    case EditorKind::Memo:
    case EditorKind::Blob: {
        auto* e = new QPlainTextEdit(this);
        // Tab moves on to the next editor instead of entering a tab character in the text.
        e->setTabChangesFocus(true);
        // A Blob keeps a fixed height of a few lines, while a Memo may grow with its group. Only
        // the Memo joins m_textBoxes, the list that textBoxes() returns.
        if (f.kind == EditorKind::Blob) {
            e->setFixedHeight(56);
        } else {
            e->setMinimumHeight(64);
            m_textBoxes.append(e);
        }
        editor = e;
        break;
    }
    case EditorKind::Check:
        editor = new QCheckBox(f.caption, this);
        break;
    case EditorKind::Integer: {
        auto* e = new QSpinBox(this);
        e->setRange(0, 99999999);
        e->setButtonSymbols(QAbstractSpinBox::NoButtons);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(80);
        editor = e;
        break;
    }
    }
    editor->setObjectName(f.editorName.isEmpty() ? editorPrefix(f.kind) + code() + f.field : f.editorName);
    // The key is in upper case, and editorOf() converts its argument likewise, so lookups ignore
    // case. A field may appear once per page: a second editor for it would replace the first here,
    // and bind() would miss the first.
    m_editors.insert(f.field.toUpper(), editor);
    return editor;
}

// Lays out the configured sections from top to bottom. Each field becomes an item of label and
// editor; items are gathered into rows, and at the end the labels that start a row get a common
// width.
void ListPage::buildDetail()
{
    // The labels placed directly in the detail line up, and so do those of the titled groups.
    QList<QList<QLabel*>> alignments(2);
    for (const SectionConfig& section : std::as_const(m_config.detail)) {
        QVBoxLayout* into = m_detailLayout;
        QList<QLabel*>* aligned = &alignments.first();
        if (!section.groupName.isEmpty()) {
            aligned = &alignments.last();
            // makeGroup() redirects "into" to the new group's body, so the fields below go there
            // instead of straight into the detail.
            QGroupBox* group = makeGroup(section.groupName, section.title, {}, m_detail, &into);
            m_detailLayout->addWidget(group);
        }
        QHBoxLayout* row = nullptr;
        bool rowCapped = true; // every editor of the row has a maximum width
        // Ends the current row. If every editor in it is capped, a stretch takes the spare width;
        // otherwise the uncapped editor already does. Calling it with no open row is harmless.
        auto closeRow = [&] {
            if (row && rowCapped)
                row->addStretch();
            row = nullptr;
            rowCapped = true;
        };
        for (const FieldConfig& f : section.fields) {
            if (f.kind == EditorKind::Memo) {
                // A memo takes the full width in its own group, so the open row ends first. The
                // field after it starts a new row even if it asks for sameRow.
                closeRow();
                QVBoxLayout* body = nullptr;
                QToolButton* button = nullptr;
                QGroupBox* group = makeGroup(
                    f.groupName, f.caption, f.groupButton ? kTextHint : QString(), m_detail, &body, &button);
                QWidget* memo = makeEditor(f);
                body->addWidget(memo);
                if (button)
                    m_textGroupButtons.append({ button, memo });
                into->addWidget(group, 1);
                continue;
            }
            auto* item = new QWidget(m_detail);
            item->setObjectName(f.itemName.isEmpty()
                    ? QStringLiteral("dxLayoutControl") + code() + QStringLiteral("Item") + f.field
                    : f.itemName);
            auto* itemLayout = new QHBoxLayout(item);
            itemLayout->setContentsMargins(0, 0, 0, 0);
            QWidget* editor = makeEditor(f);
            // A check box shows its caption itself. The empty label is kept so that the box lines
            // up with the editors above and below.
            auto* label = new QLabel(f.kind == EditorKind::Check ? QString() : f.caption, item);
            label->setBuddy(editor);
            itemLayout->addWidget(label);
            itemLayout->addWidget(editor, 1);
            if (f.kind == EditorKind::Blob) {
                auto* advanced = new QToolButton(item);
                advanced->setObjectName(editor->objectName() + QStringLiteral("Button1"));
                advanced->setText(QStringLiteral("\u2026"));
                advanced->setToolTip(QStringLiteral("Modifica avanzata"));
                advanced->setFocusPolicy(Qt::NoFocus);
                m_advancedButtons.append({ advanced, editor, f.field });
                itemLayout->addWidget(advanced, 0, Qt::AlignTop);
            }
            // With fields A, B (sameRow) and C, the rows are A B and C. Only A and C join the
            // aligned labels; B's label keeps its natural width. A sameRow on the first field has
            // no effect, since no row is open yet.
            if (!f.sameRow || !row) {
                closeRow();
                row = new QHBoxLayout;
                row->setSpacing(8);
                into->addLayout(row);
                aligned->append(label);
            }
            // makeEditor() sets no maximum width on check boxes, so they have to be named here to
            // count as short.
            const bool capped = editor->maximumWidth() < QWIDGETSIZE_MAX || f.kind == EditorKind::Check;
            if (capped) {
                // A short editor keeps its width and the item does not spread it out.
                item->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
                itemLayout->addStretch();
            }
            rowCapped = rowCapped && capped;
            row->addWidget(item, capped ? 0 : 1);
        }
        closeRow();
    }
    constexpr int kWidestLabel = 170; // longer captions wrap
    for (const QList<QLabel*>& aligned : std::as_const(alignments)) {
        int width = 0;
        // The widths are measured before word wrap is turned on, as wrapping changes a label's
        // size hint. Hints of 60, 110 and 210 give a maximum of 210, cut to 170, and the longest
        // caption wraps.
        for (QLabel* label : aligned)
            width = std::max(width, label->sizeHint().width());
        width = std::min(width, kWidestLabel);
        for (QLabel* label : aligned) {
            label->setWordWrap(true);
            label->setFixedWidth(width);
        }
    }
}

// Adds the file list and its controls below the fields of the detail. Apart from the group, the
// controls take their names from the attachment code or from names given in full, not from code().
void ListPage::buildAttachments()
{
    const AttachmentConfig& a = m_config.attachments;
    QVBoxLayout* body = nullptr;
    QGroupBox* group = makeGroup(QStringLiteral("dxLayoutControl") + code() + QStringLiteral("GroupALLEGATI"),
        QStringLiteral("Documenti allegati"), {}, m_detail, &body);
    const QString gridName = QStringLiteral("cxGrid") + a.code + QStringLiteral("ALLEGATI");
    m_attachments = new PageFileList(group);
    m_attachments->setObjectName(gridName);
    m_attachments->setTitle(QStringLiteral("Allegato"));
    m_attachments->setSelectionMode(QAbstractItemView::SingleSelection);
    m_attachments->setAlternatingRowColors(true);
    m_attachments->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_attachments->setMinimumHeight(80);
    body->addWidget(m_attachments, 1);

    auto* row = new QHBoxLayout;
    auto* folder = new QPushButton(QStringLiteral("Cartella documenti"), group);
    folder->setObjectName(a.folderButton);
    folder->setFocusPolicy(Qt::NoFocus);
    m_folderButton = folder;
    auto* scanner = new QPushButton(QStringLiteral("Acquisisci da scanner"), group);
    scanner->setObjectName(QStringLiteral("cxButton") + a.code + QStringLiteral("SCANNER"));
    scanner->setFocusPolicy(Qt::NoFocus);
    m_scannerButton = scanner;
    auto* qualityLabel = new QLabel(QStringLiteral("Qualità:"), group);
    auto* quality = new QSlider(Qt::Horizontal, group);
    quality->setObjectName(a.trackBar);
    quality->setRange(1, 100);
    quality->setValue(50);
    quality->setTickInterval(5);
    quality->setSingleStep(5);
    quality->setPageStep(5);
    quality->setTickPosition(QSlider::TicksBelow);
    quality->setMinimumWidth(120);
    quality->setFocusPolicy(Qt::NoFocus);
    qualityLabel->setBuddy(quality);
    // The label starts from the slider's present value, because valueChanged comes only with a
    // later change.
    auto* qualityValue = new QLabel(QString::number(quality->value()), group);
    // Room for three digits is reserved, so the slider does not change length as the number goes
    // from 9 to 10 or 100.
    qualityValue->setMinimumWidth(qualityValue->fontMetrics().horizontalAdvance(QStringLiteral("100")));
    // The label is the connection's context object, so the connection ends with it and the
    // captured pointer is not used after that.
    connect(
        quality, &QSlider::valueChanged, qualityValue, [qualityValue](int v) { qualityValue->setNum(v); });
    row->addWidget(folder);
    row->addWidget(scanner);
    row->addSpacing(12);
    row->addWidget(qualityLabel);
    row->addWidget(quality, 1);
    row->addWidget(qualityValue);
    body->addLayout(row);
    m_detailLayout->addWidget(group, 1);
}

// Needs m_listColumn from buildList(). The memo is bound to the general data, not to the current
// record, so it stays in place when the detail is hidden.
void ListPage::buildNotes()
{
    QVBoxLayout* body = nullptr;
    QGroupBox* group
        = makeGroup(m_config.notesGroupName, QStringLiteral("Considerazioni generali"), {}, this, &body);
    auto* memo = new QPlainTextEdit(group);
    memo->setObjectName(m_config.notesEditorName);
    memo->setTabChangesFocus(true);
    memo->setFixedHeight(84);
    body->addWidget(memo);
    m_textBoxes.append(memo);
    // Beside the list, so that a page with sub-pages shows the considerations of the one shown.
    m_listColumn->addWidget(group);
    m_notesEditor = memo;
}

// Points the page at a set of datasets. The old binders, model and connections go first, then the
// list part and the general part are set up independently, so either dataset may be null.
void ListPage::bind(const PraticaDatasets& datasets)
{
    delete m_listBinder;
    m_listBinder = nullptr;
    delete m_generalBinder;
    m_generalBinder = nullptr;
    if (m_model) {
        // The grid lets go of the model before it is deleted, so the view does not keep working on
        // an object that is going away.
        m_grid->setModel(nullptr);
        delete m_model;
        m_model = nullptr;
    }
    // Ends the page's connections to the old dataset. Otherwise binding the same dataset again
    // would call updateDetailVisibility() twice for each signal. A dataset already destroyed reads
    // as null here.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);

    // The configuration names a member of PraticaDatasets, not an object, so the same
    // configuration serves whichever datasets are passed in. Without a member the page has no
    // list.
    m_list = m_config.dataSet ? datasets.*m_config.dataSet : nullptr;
    m_dati = datasets.DATI;

    if (m_list) {
        m_model = new ListGridModel(m_list, this);
        for (const ColumnConfig& c : std::as_const(m_config.columns))
            m_model->addTextColumn(c.field, c.title, columnText(c));
        // The columns are in the model by now, so the header has its sections when their modes and
        // widths are set below.
        m_grid->setModel(m_model);
        QHeaderView* header = m_grid->horizontalHeader();
        // Left on, this would stretch the last column and override its configured width.
        header->setStretchLastSection(false);
        for (int i = 0; i < m_config.columns.size(); ++i) {
            // With widths 120, 0 and 90, the first and third columns start at their sizes and can
            // be dragged, while the middle one fills the rest and follows the grid's width.
            if (m_config.columns[i].width > 0) {
                header->setSectionResizeMode(i, QHeaderView::Interactive);
                m_grid->setColumnWidth(i, m_config.columns[i].width);
            } else {
                header->setSectionResizeMode(i, QHeaderView::Stretch);
            }
        }
        m_listBinder = new dataset::FieldBinder(m_list, this);
        // The keys are the upper-case field names from makeEditor(). A hash has no fixed order, so
        // no binding may rely on another having been made before it.
        for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it)
            m_listBinder->bind(it.value(), it.key());
        // These three signals can change whether the list has records: the first post brings the
        // detail up, and deleting the last record takes it away.
        connect(m_list, &dataset::DataSet::afterPost, this, &ListPage::updateDetailVisibility);
        connect(m_list, &dataset::DataSet::afterDelete, this, &ListPage::updateDetailVisibility);
        connect(m_list, &dataset::DataSet::afterOpen, this, &ListPage::updateDetailVisibility);
    }

    if (m_dati) {
        m_generalBinder = new dataset::FieldBinder(m_dati, this);
        if (m_notesEditor && !m_config.notesField.isEmpty())
            m_generalBinder->bind(m_notesEditor, m_config.notesField);
        if (m_config.hasAnalysis) {
            const QString suffix = m_config.analysis.suffix;
            m_generalBinder->bind(m_stateBox, QStringLiteral("CHECKANALISI") + suffix);
            m_generalBinder->bind(m_judgementBox, QStringLiteral("ATTESTAZIONE") + suffix);
            m_generalBinder->bind(m_costBox, QStringLiteral("COSTI") + suffix);
            // Both boxes post as soon as the user picks a value.
            for (QWidget* box : { m_stateBox, m_judgementBox }) {
                connect(static_cast<QComboBox*>(box), &QComboBox::activated, this, [this] {
                    // Posting makes sense only with a change pending, so nothing happens while the
                    // record is merely being browsed. m_dati is checked at the time of the call,
                    // as the dataset may be gone by then.
                    if (m_dati
                        && (m_dati->state() == dataset::DataSetState::Edit
                            || m_dati->state() == dataset::DataSetState::Insert)) {
                        try {
                            m_dati->post();
                        } catch (const dataset::DataSetError&) {
                            // When the post fails, the pending edit is cancelled, so the general
                            // data does not stay in edit state. The error goes no further and the
                            // user sees no message from here.
                            m_dati->cancel();
                        }
                    }
                });
            }
        }
    }
    // Sets the detail for the data as it stands now, since a dataset that was already open sends
    // no signal. Without a list dataset this hides the detail.
    updateDetailVisibility();
}

QAbstractItemView* ListPage::listView() const { return m_grid; }

// Null on pages without attachments, so callers have to check it.
QWidget* ListPage::detailDropTarget() const { return m_attachments; }

void ListPage::updateDetailVisibility()
{
    // The detail needs a current record, so it shows only for an open dataset with at least one.
    // The tests run in this order so that a null or closed dataset is never asked for its count.
    const bool show = m_list && m_list->isActive() && m_list->recordCount() > 0;
    // Two tests, because isVisibleTo() is also false when a widget in between, such as m_listRow,
    // is hidden. With no records, that alone would look settled although the detail itself is
    // still switched on and would reappear with the row.
    if (m_detail->isVisibleTo(this) == show && !m_detail->isHidden() == show)
        return;
    // Holds back repainting of the page while the layout changes. It comes after the early return,
    // so the frequent calls that change nothing cost no repaint.
    UpdatesPause pause(this);
    m_detail->setVisible(show);
}
