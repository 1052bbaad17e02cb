#pragma once

#include <QList>
#include <QString>

/// \file
/// The entries of the case window's operations popup (`PopupMenuOPERAZIONI`) and which of them
/// each page shows, as data; the case window builds the menu from entries() and, every time it
/// opens, shows exactly the entries shownEntries() gives for the page and the focus.
namespace operationsmenu {

enum class Entry {
    Editor,
    FromArchive,
    IntoArchive,
    Append,
    BareOwnershipDetail,
    Insert,
    Duplicate,
    Delete,
    Copy,
    Paste,
    Rename,
    Search,
    CompanionTechnician,
    CompanionSubjects,
    SurveyPdf,
    SurveyXml,
    SiblingTolv,
    SiblingKr1,
    SiblingKr3,
    PrintMark,
    PhotoFit,
    MultipleQuotas,
};

/// One entry of the popup.
struct EntryInfo
{
    Entry entry;
    const char* name; ///< the menu item's name, "MenuItemAPPENDI"
    /// The numbered action the entry runs (its caption is the entry's text), 0 for the entries
    /// with a handler of their own.
    int action;
    const char* text; ///< the text of an entry without an action
    bool separatorBefore; ///< a separator stands between this entry and the one before
};

/// The entries in the order of the popup.
const QList<EntryInfo>& entries();

/// What the popup's entries depend on when it opens.
struct MenuState
{
    QString tabSheet; ///< the page shown, "cxTabSheetIMMOBILI"
    /// The focus is inside the attachment list of the page's current record.
    bool focusInAttachments = false;
    /// `QUOTEUNIVOCHE` of the general data: the case has one set of quotas for every property.
    bool singleQuotas = false;
    /// The focused grid is a data-aware list whose dataset has a current record with the print
    /// mark `STAMPAALLEGATI`.
    bool printMarkAvailable = false;
};

/// The entries shown for \a state, in the popup's order; every other entry is hidden (the
/// bare-ownership detail always is).
///
/// Example: the properties page with QUOTEUNIVOCHE false gives append, insert, duplicate,
/// delete, search, the two surveys, the three sibling programs and the multiple quotas.
QList<Entry> shownEntries(const MenuState& state);

} // namespace operationsmenu
