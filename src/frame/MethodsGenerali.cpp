/*
 * Gives forms, grids and trees shared keyboard, wheel and focus behaviour through event filters,
 * and deletes the selected rows of a dataset grid. installHandlers() puts one HandlerFilter on a
 * form's controls, which passes their events to the handler functions according to the chosen
 * flags. installGridEditKeyPress() does the like for cell editors, which come and go with editing.
 * The key functions return true when they have consumed the event, and the filter then keeps it
 * from the widget. Leaving a control with a hint command flushes its dataset binding first, then
 * runs the command on the record.
 */
#include "frame/MethodsGenerali.h"

#include "frame/core/RoutineMessaggi.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/FieldBinder.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeView>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <set>

namespace MethodsGenerali {

namespace {

    constexpr int wheelNotch = 120;
    constexpr char wheelRestProperty[] = "ardevoWheelRest";
    // The filter classes have no Q_OBJECT, so findChild() sees them as plain QObjects and tells
    // them apart by these names alone.
    constexpr char handlersObjectName[] = "MethodsGeneraliHandlers";
    constexpr char gridEditObjectName[] = "MethodsGeneraliGridEdit";

    bool isEnter(const QKeyEvent* event)
    {
        return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    }

    bool isMultiLine(const QWidget* w)
    {
        return qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
    }

    bool isTextEditor(const QWidget* w)
    {
        return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
            || isMultiLine(w);
    }

    // The line edit of a combo or spin box is a part of it, not a control of its own.
    bool isPartOfEditor(const QWidget* w)
    {
        const QWidget* parent = w->parentWidget();
        return parent
            && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent));
    }

    // The grid or tree that holds @p w (a cell editor), or nullptr.
    QAbstractItemView* enclosingView(const QWidget* w)
    {
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (auto* view = qobject_cast<QAbstractItemView*>(p))
                return view;
        }
        return nullptr;
    }

    QChar decimalSeparator()
    {
        const QString point = QLocale().decimalPoint();
        return point.isEmpty() ? QChar(u'.') : point.at(0);
    }

    dataset::Field* boundField(const QWidget* w)
    {
        const dataset::FieldBinder* binder = dataset::FieldBinder::binderOf(w);
        dataset::DataSet* dataSet = binder ? binder->dataSet() : nullptr;
        return dataSet ? dataSet->findField(binder->fieldOf(w)) : nullptr;
    }

    // A spin box qualifies unless it edits dates or times. A line edit qualifies only when bound
    // to a float field, so a point typed into a text field stays a point.
    bool acceptsDecimalSeparator(const QWidget* w)
    {
        if (qobject_cast<const QAbstractSpinBox*>(w))
            return !qobject_cast<const QDateTimeEdit*>(w);
        if (qobject_cast<const QLineEdit*>(w)) {
            const dataset::Field* field = boundField(w);
            return field && field->isFloat();
        }
        return false;
    }

    // Types @p separator into @p w as if its key had been pressed.
    void typeSeparator(QWidget* w, QChar separator)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (!edit->isReadOnly())
                edit->insert(QString(separator));
            return;
        }
        // The sent event passes through the installed filters again. It does not loop, because
        // callers come here only with a separator other than the point, and only a point is
        // exchanged.
        QKeyEvent press(QEvent::KeyPress, separator.toUpper().unicode(), Qt::NoModifier, QString(separator));
        QCoreApplication::sendEvent(w, &press);
    }

    void insertLineBreak(QWidget* w)
    {
        if (auto* text = qobject_cast<QTextEdit*>(w)) {
            if (!text->isReadOnly())
                text->insertPlainText(QStringLiteral("\n"));
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            if (!plain->isReadOnly())
                plain->insertPlainText(QStringLiteral("\n"));
        }
    }

    // True when the sender's dialog has a visible, enabled default button. ControlKeyPress() then
    // lets Enter through so that the dialog can press it.
    bool defaultButtonTakesEnter(const QWidget* sender)
    {
        const auto* dialog = qobject_cast<const QDialog*>(sender->window());
        if (!dialog)
            return false;
        const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        return std::any_of(buttons.cbegin(), buttons.cend(),
            [](const QPushButton* b) { return b->isDefault() && b->isVisible() && b->isEnabled(); });
    }

    // The next tab stop of @p scope after @p sender, as Tab would choose it.
    void focusNextControl(QWidget* sender, QWidget* scope)
    {
        for (QWidget* w = sender->nextInFocusChain(); w && w != sender; w = w->nextInFocusChain()) {
            // Passes over widgets outside the scope, those that hand their focus to a proxy, and
            // anything inside a grid or tree, though the view itself can be a stop. If the chain
            // returns to the sender, the focus stays where it is.
            if (!scope->isAncestorOf(w) || w->focusProxy() || enclosingView(w))
                continue;
            if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isVisible() || !w->isEnabled())
                continue;
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }

    // The dataset model under @p model, with @p index mapped onto it.
    const dataset::DataSetModel* dataSetModelOf(const QAbstractItemModel* model, QModelIndex* index = nullptr)
    {
        while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model)) {
            // Map before stepping down, since the index must belong to the proxy that maps it.
            // After the loop its row and column are those of the innermost model.
            if (index)
                *index = proxy->mapToSource(*index);
            model = proxy->sourceModel();
        }
        return qobject_cast<const dataset::DataSetModel*>(model);
    }

    // Accepts the view itself or its viewport, which is the widget HandlerFilter watches.
    QAbstractItemView* viewOfSite(QWidget* sender)
    {
        if (auto* view = qobject_cast<QAbstractItemView*>(sender))
            return view;
        auto* view = sender ? qobject_cast<QAbstractItemView*>(sender->parentWidget()) : nullptr;
        return view && view->viewport() == sender ? view : nullptr;
    }

    QAbstractItemView* gridOf(QWidget* sender)
    {
        QAbstractItemView* view = viewOfSite(sender);
        return view && !qobject_cast<QTreeView*>(view) && !qobject_cast<QHeaderView*>(view) ? view : nullptr;
    }

    QTreeView* treeOf(QWidget* sender) { return qobject_cast<QTreeView*>(viewOfSite(sender)); }

    // Whole notches of a wheel turn; the rest is kept on the grid for the next event, and a turn
    // the other way starts afresh.
    int wheelSteps(QWidget* site, int delta)
    {
        // Three turns of 50 give rests of 50 and 100, then 150, which yields one step and leaves
        // 30. Division rounds toward zero, so -150 gives -1 and leaves -30. An unset property
        // reads as 0.
        int rest = site->property(wheelRestProperty).toInt();
        if ((rest > 0 && delta < 0) || (rest < 0 && delta > 0))
            rest = 0;
        rest += delta;
        const int steps = rest / wheelNotch;
        site->setProperty(wheelRestProperty, rest - steps * wheelNotch);
        return steps;
    }

    // Tries the combo box's text, the line edit's text, then the class's user property, and at
    // last a property called text. A control with none of these gives an empty string.
    QString controlText(const QObject* control)
    {
        if (const auto* combo = qobject_cast<const QComboBox*>(control))
            return combo->currentText();
        if (const auto* edit = qobject_cast<const QLineEdit*>(control))
            return edit->text();
        const QMetaProperty user = control->metaObject()->userProperty();
        return user.isValid() ? user.read(control).toString() : control->property("text").toString();
    }

    class HandlerFilter final : public QObject
    {
    public:
        explicit HandlerFilter(QWidget* form)
            : QObject(form)
            , m_form(form)
        {
            setObjectName(QLatin1String(handlersObjectName));
        }

        // Set anew by each installHandlers() call and read at each event, so a change takes effect
        // at once on controls already watched.
        Handlers handlers;
        ReferenceTables tables;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget)
                return false;
            switch (event->type()) {
            case QEvent::KeyPress:
                return handlers.testFlag(Handler::Keys)
                    && ControlKeyPress(widget, static_cast<QKeyEvent*>(event), m_form);
            // The result is false even after a command has run, because the widget must still get
            // the event to finish losing its focus.
            case QEvent::FocusOut:
                if (handlers.testFlag(Handler::HintCommands)
                    && leavesForTheForm(static_cast<QFocusEvent*>(event)))
                    ControlExitComandoHint(widget, tables, m_form);
                return false;
            case QEvent::Wheel:
                return handlers.testFlag(Handler::Wheel) && wheel(widget, static_cast<QWheelEvent*>(event));
            default:
                return false;
            }
        }

    private:
        // Leaving means going to another control of the same form; a popup, a menu or another
        // window taking the focus is not leaving.
        bool leavesForTheForm(const QFocusEvent* event) const
        {
            // Without this a command would run each time the user opened a context menu or
            // switched to another program.
            switch (event->reason()) {
            case Qt::ActiveWindowFocusReason:
            case Qt::PopupFocusReason:
            case Qt::MenuBarFocusReason:
                return false;
            default:
                break;
            }
            // The focus widget is already the new one while the old one is told.
            const QWidget* next = QApplication::focusWidget();
            return next && m_form->isAncestorOf(next);
        }

        bool wheel(QWidget* site, const QWheelEvent* event)
        {
            const int delta = event->angleDelta().y();
            const bool tree = treeOf(site);
            if ((!tree && !gridOf(site)) || delta == 0)
                return false;
            // The functions called below look only at the sign and move one row per call, so a
            // turn of 360 becomes three calls.
            const int steps = wheelSteps(site, delta);
            for (int i = 0; i < std::abs(steps); ++i) {
                const int stepDelta = steps > 0 ? wheelNotch : -wheelNotch;
                if (tree)
                    TreeListMouseWheel(site, stepDelta);
                else
                    GrigliaMouseWheel(site, stepDelta);
            }
            // Consumed even when no full notch has gathered; otherwise the view would scroll by
            // itself on the partial turns.
            return true;
        }

        QWidget* m_form;
    };

    // Watches a view's viewport for new cell editors, then watches those editors for the point
    // key. Views create editors only when editing starts, so they cannot be given the filter in
    // advance.
    class GridEditFilter final : public QObject
    {
    public:
        explicit GridEditFilter(QAbstractItemView* view)
            : QObject(view)
            , m_view(view)
            , m_viewport(view->viewport())
        {
            setObjectName(QLatin1String(gridEditObjectName));
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Compared by address only: the view may be half-destroyed when its viewport's last
            // events arrive.
            if (watched == m_viewport) {
                // A cell editor is a child of the viewport, complete once it is polished.
                if (event->type() == QEvent::ChildPolished) {
                    // The keys may go to an inner part of the editor, so its parts are watched as
                    // well.
                    if (auto* editor = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
                        editor->installEventFilter(this);
                        for (QWidget* part : editor->findChildren<QWidget*>())
                            part->installEventFilter(this);
                    }
                }
                return false;
            }
            if (event->type() == QEvent::KeyPress) {
                if (auto* editor = qobject_cast<QWidget*>(watched))
                    return GrigliaEditKeyPress(m_view, editor, static_cast<QKeyEvent*>(event));
            }
            return false;
        }

    private:
        QAbstractItemView* m_view;
        const QObject* m_viewport;
    };

}

// May be called again for the same form: the filter found by name is reused, flags and tables are
// replaced, and controls added since are picked up. Controls created after the last call are not
// watched.
void installHandlers(QWidget* form, Handlers handlers, const ReferenceTables& tables)
{
    if (!form)
        return;
    auto* filter
        = form->findChild<HandlerFilter*>(QLatin1String(handlersObjectName), Qt::FindDirectChildrenOnly);
    if (!filter)
        filter = new HandlerFilter(form);
    filter->handlers = handlers;
    filter->tables = tables;

    const QWidget* window = form->window();
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Popups (the list of a combo box) and cell editors are not controls of the form.
        if (w->window() != window || enclosingView(w) || isPartOfEditor(w))
            continue;
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            // The viewport gets the wheel events while key presses go to the view, so a grid keeps
            // its own keys. A header is itself an item view and is left out.
            if (!qobject_cast<QHeaderView*>(view))
                view->viewport()->installEventFilter(filter);
            continue;
        }
        const bool checkable = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
        if (checkable || isTextEditor(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(filter);
    }
}

void installGridEditKeyPress(QAbstractItemView* view)
{
    if (!view
        || view->findChild<GridEditFilter*>(QLatin1String(gridEditObjectName), Qt::FindDirectChildrenOnly))
        return;
    view->viewport()->installEventFilter(new GridEditFilter(view));
}

bool ControlKeyPress(QWidget* sender, QKeyEvent* event, QWidget* form)
{
    if (!sender || !event)
        return false;
    if (isEnter(event)) {
        // Grids keep Enter; buttons are pressed by it.
        if (qobject_cast<QAbstractItemView*>(sender) || enclosingView(sender))
            return false;
        // Check boxes and radio buttons are buttons too, but Enter does not press them, so they
        // pass on the focus like a field.
        if (qobject_cast<QAbstractButton*>(sender) && !qobject_cast<QCheckBox*>(sender)
            && !qobject_cast<QRadioButton*>(sender))
            return false;
        if (isMultiLine(sender)) {
            // With Ctrl or Shift, Enter breaks the line; plain Enter moves on. It does so even
            // when the dialog has a default button, since that test is made only for the other
            // controls.
            if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
                insertLineBreak(sender);
                return true;
            }
        } else if (defaultButtonTakesEnter(sender)) {
            return false;
        }
        focusNextControl(sender, form ? form : sender->window());
        return true;
    }
    // The text is compared, not the key code, so main keyboard and keypad count alike. With a
    // comma locale, typing 12.5 in a float field gives 12,5.
    if (event->text() == QLatin1String(".")) {
        const QChar separator = decimalSeparator();
        if (separator != u'.' && acceptsDecimalSeparator(sender)) {
            typeSeparator(sender, separator);
            return true;
        }
    }
    return false;
}

bool GrigliaEditKeyPress(QAbstractItemView* view, QWidget* editor, QKeyEvent* event)
{
    if (!view || !editor || !event || event->text() != QLatin1String("."))
        return false;
    const QChar separator = decimalSeparator();
    if (separator == u'.')
        return false;
    // The cell is the one under the editor; the current one when the editor lies elsewhere.
    const QWidget* top = editor;
    // Climbs to the direct child of the viewport, whose geometry is in viewport coordinates, as
    // indexAt() expects. For the line edit inside a spin box this is the spin box.
    while (top->parentWidget() && top->parentWidget() != view->viewport())
        top = top->parentWidget();
    QModelIndex index = view->indexAt(top->geometry().center());
    if (!index.isValid())
        index = view->currentIndex();
    // The index is mapped through any proxies, because columnField() is asked with the dataset
    // model's own column number.
    const dataset::DataSetModel* model = dataSetModelOf(view->model(), &index);
    if (!model || !model->dataSet() || !index.isValid())
        return false;
    const dataset::Field* field = model->dataSet()->findField(model->columnField(index.column()));
    if (!field || !field->isFloat())
        return false;
    typeSeparator(editor, separator);
    return true;
}

// Runs the command held in the sender's hint property. Each command also demands a combo box, a
// text editor or either, and an active bound dataset; a mismatch is passed over silently. TrovaCap
// alone has a second way, for line edits without a binder.
void ControlExitComandoHint(QWidget* sender, const ReferenceTables& tables, QWidget* form)
{
    if (!sender || qobject_cast<QCheckBox*>(sender))
        return;
    const std::optional<ParsedHint> hint = parseHint(sender->property(hintCommandProperty).toString());
    if (!hint)
        return;
    dataset::FieldBinder* binder = dataset::FieldBinder::binderOf(sender);
    dataset::DataSet* dataSet = binder ? binder->dataSet() : nullptr;
    const bool bound = dataSet && dataSet->isActive();
    const bool combo = qobject_cast<QComboBox*>(sender);
    const bool text = isTextEditor(sender);
    try {
        // What was typed goes into the record before the command reads it.
        if (bound)
            binder->flush();
        switch (hint->command) {
        case HintCommand::CalcolaCF:
            if (bound && text)
                CalcolaCodiceFiscaleDaHint(hint->items, *dataSet, tables);
            break;
        case HintCommand::TrovaProvincia:
            if (bound && combo)
                TrovaProvinciaDaHint(hint->items, *dataSet, tables);
            break;
        case HintCommand::CalcolaValoreImmobile:
            if (bound && (combo || text))
                CalcolaValoreImmobileDaHint(hint->items, *dataSet);
            break;
        case HintCommand::TrovaCap:
            if (bound && text) {
                TrovaCapDaHint(hint->items, *dataSet, tables);
            } else if (auto* edit = qobject_cast<QLineEdit*>(sender); edit && !binder) {
                TrovaCapEditDaHint(hint->items, edit, form ? form : sender->window(), tables);
            }
            break;
        case HintCommand::TrovaCodiceUfficio:
            if (bound && combo)
                TrovaCodiceUfficioDaHint(hint->items, *dataSet, tables);
            break;
        }
    } catch (const dataset::DataSetError& e) {
        // If flush() throws, the command has not run, so it does not work on a record that lacks
        // the typed value.
        MostraErrore(e.message());
    }
}

// Returns false only when the sender is no grid. The row moves by one whatever the size of the
// turn, the column is kept, and the current row ends up selected.
bool GrigliaMouseWheel(QWidget* sender, int wheelDelta)
{
    QAbstractItemView* view = gridOf(sender);
    if (!view)
        return false;
    QItemSelectionModel* selection = view->selectionModel();
    const QAbstractItemModel* model = view->model();
    if (!selection || !model)
        return true;
    selection->clearSelection();
    const QModelIndex current = view->currentIndex();
    if (wheelDelta != 0) {
        const int row = current.isValid() ? current.row() : -1;
        // Without a current cell row is -1: a turn down gives target 0, the first row, and a turn
        // up gives -2, which the range test rejects. At the first or last row the test likewise
        // keeps the current cell.
        const int target = wheelDelta > 0 ? row - 1 : row + 1;
        const QModelIndex parent = current.parent();
        if (target >= 0 && target < model->rowCount(parent))
            view->setCurrentIndex(model->index(target, current.isValid() ? current.column() : 0, parent));
    }
    SelezionaRigaCorrente(view);
    return true;
}

bool GrigliaDBMouseWheel(QWidget* sender, int wheelDelta) { return GrigliaMouseWheel(sender, wheelDelta); }

// Moves in the order shown, so it enters expanded branches and goes from a last child to the next
// item. With no current item, either direction starts at the first one.
bool TreeListMouseWheel(QWidget* sender, int wheelDelta)
{
    QTreeView* tree = treeOf(sender);
    if (!tree)
        return false;
    if (wheelDelta == 0 || !tree->model())
        return true;
    const QModelIndex current = tree->currentIndex();
    QModelIndex target;
    if (!current.isValid())
        target = tree->model()->index(0, 0, tree->rootIndex());
    else
        target = wheelDelta > 0 ? tree->indexAbove(current) : tree->indexBelow(current);
    if (target.isValid())
        tree->setCurrentIndex(target);
    // Done even when the item did not change, so that a current item scrolled out of sight comes
    // back.
    if (tree->currentIndex().isValid())
        tree->scrollTo(tree->currentIndex());
    return true;
}

// Takes the third item of the hint as the object name of a control on the form and looks up that
// control's text. Fewer than three items, an unknown name or no result leave the edit as it was.
void TrovaCapEditDaHint(const QString& items, QLineEdit* edit, QWidget* form, const ReferenceTables& tables)
{
    const QStringList names = hintItems(items);
    if (!edit || !form || names.size() < 3)
        return;
    const QObject* control = form->findChild<QObject*>(names.at(2));
    if (!control)
        return;
    if (const std::optional<QString> cap = TrovaCap(controlText(control), tables))
        edit->setText(*cap);
}

// False means a missing precondition or a refused question, with nothing deleted. An empty
// question text skips the asking.
bool EliminaRigheSelezionate(dataset::DataSet& dataSet, QAbstractItemView* view,
    const QString& severalRowsQuestion, const QString& oneRowQuestion)
{
    if (!dataSet.isActive() || dataSet.isEmpty() || !view || !view->selectionModel())
        return false;
    // The view may sit behind proxies but must show this very dataset, or its row numbers would
    // point at unrelated records.
    const dataset::DataSetModel* model = dataSetModelOf(view->model());
    if (!model || model->dataSet() != &dataSet)
        return false;

    // One entry per record: selecting a row of five columns gives five indexes but one row number
    // here.
    std::set<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        QModelIndex source = index;
        dataSetModelOf(view->model(), &source);
        if (source.isValid())
            rows.insert(source.row());
    }
    const QString& question = rows.size() < 2 ? oneRowQuestion : severalRowsQuestion;
    if (!question.isEmpty() && !ChiediSiNo(question, MessageButton::No))
        return false;

    // Row numbers shift as records go: with rows 2 and 5 chosen, deleting 2 turns 5 into 4.
    // Bookmarks taken beforehand still name the right records.
    QList<dataset::Bookmark> marks;
    for (const int row : rows)
        marks.append(dataSet.bookmarkAt(row));
    for (const dataset::Bookmark& mark : marks) {
        if (dataSet.bookmarkValid(mark)) {
            dataSet.gotoBookmark(mark);
            dataSet.deleteRecord();
        }
    }
    SelezionaRigaCorrente(view);
    return true;
}

// clearSelection() leaves the current index alone, so the current cell survives and its whole row
// is then selected. Without a current cell nothing stays selected.
void SelezionaRigaCorrente(QAbstractItemView* view)
{
    QItemSelectionModel* selection = view ? view->selectionModel() : nullptr;
    if (!selection)
        return;
    selection->clearSelection();
    const QModelIndex current = view->currentIndex();
    if (current.isValid() && !selection->isRowSelected(current.row(), current.parent()))
        selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}
