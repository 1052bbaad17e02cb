/*
 * Keeps editor properties and the fields of the dataset's current record in step, in both
 * directions. Dataset signals lead to load(), which writes field values into the editors; editor
 * signals lead to write(), which stores editor values in the fields. Two flags keep the directions
 * apart: m_updating silences the change signals that the binder itself causes, and pending marks
 * an edit that has put the dataset in edit state but is not stored yet. Pending edits are stored
 * on a focus change, on editingFinished or by flush().
 */
#include "platform/dataset/FieldBinder.h"

#include "platform/dataset/DataSet.h"

#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QMetaMethod>

namespace dataset {

namespace {

    bool isTextProperty(const QMetaProperty& p) { return p.metaType() == QMetaType::fromType<QString>(); }

    bool hasProperty(const QObject* o, const char* name)
    {
        return o->metaObject()->indexOfProperty(name) >= 0;
    }

    // The editor's stand-in for an empty date: its minimum, shown through its special value text.
    QVariant emptyDateOf(const QObject* editor, const QMetaProperty& p)
    {
        if (p.metaType() == QMetaType::fromType<QDate>() && hasProperty(editor, "minimumDate"))
            return editor->property("minimumDate");
        if (p.metaType() == QMetaType::fromType<QDateTime>() && hasProperty(editor, "minimumDateTime"))
            return editor->property("minimumDateTime");
        // An invalid result means the editor has no date that stands for null.
        return {};
    }

    // Every live binder, in the order of construction, for binderOf(). Used from the GUI thread.
    std::vector<FieldBinder*>& liveBinders()
    {
        static std::vector<FieldBinder*> binders;
        return binders;
    }

} // namespace

FieldBinder::FieldBinder(DataSet* dataSet, QObject* parent)
    : QObject(parent)
    , m_dataSet(dataSet)
{
    liveBinders().push_back(this);
    Q_ASSERT(dataSet);
    connect(dataSet, &DataSet::viewCurrentChanged, this, [this](int) { loadAll(); });
    connect(dataSet, &DataSet::viewRowChanged, this, [this](int row) {
        if (m_dataSet && row == m_dataSet->currentRow())
            loadAll();
    });
    connect(dataSet, &DataSet::viewFieldChanged, this, [this](Field* field) { loadField(field); });
    connect(dataSet, &DataSet::viewReset, this, [this] { refresh(); });
    connect(dataSet, &DataSet::updateRecord, this, [this] { flush(); });
}

FieldBinder::~FieldBinder() { std::erase(liveBinders(), this); }

FieldBinder* FieldBinder::binderOf(const QObject* editor)
{
    if (!editor)
        return nullptr;
    for (FieldBinder* binder : liveBinders()) {
        if (binder->bindingOf(editor))
            return binder;
    }
    return nullptr;
}

DataSet* FieldBinder::dataSet() const { return m_dataSet; }

bool FieldBinder::bind(QObject* editor, const QString& fieldName, const char* property)
{
    if (!editor || !m_dataSet)
        return false;
    const QMetaObject* mo = editor->metaObject();
    const QMetaProperty prop = property ? mo->property(mo->indexOfProperty(property)) : mo->userProperty();
    if (!prop.isValid() || !prop.isWritable())
        return false;
    // Done only after the checks above, so a failed call leaves an earlier binding of the editor
    // in place, while a successful one replaces it.
    unbind(editor);

    auto binding = std::make_unique<Binding>();
    binding->key = editor;
    binding->editor = editor;
    binding->field = fieldName;
    binding->property = prop;
    // Buttons and fixed-choice combo boxes store each change at once; other editors wait, so that
    // half-typed text such as "12/0" is not parsed as a date. The editable state is read here only
    // and not followed later.
    binding->deferred = !(editor->inherits("QAbstractButton")
        || (editor->inherits("QComboBox") && !editor->property("editable").toBool()));

    if (prop.hasNotifySignal()) {
        // The notify signal is known only at run time as a QMetaMethod, and that form of connect()
        // needs the slot as a QMetaMethod too.
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("onEditorChanged()"));
        connect(editor, prop.notifySignal(), this, slot);
    }
    if (binding->deferred) {
        editor->installEventFilter(this);
        if (mo->indexOfSignal("editingFinished()") >= 0)
            connect(editor, SIGNAL(editingFinished()), this, SLOT(onEditingFinished()));
    }
    // Matches by address alone, because the editor's own class is already destroyed when this
    // signal arrives.
    connect(editor, &QObject::destroyed, this, [this](QObject* gone) {
        std::erase_if(m_bindings, [gone](const auto& b) { return b->key == gone; });
    });
    m_bindings.push_back(std::move(binding));
    Binding& b = *m_bindings.back();
    applyAttributes(b);
    load(b);
    return true;
}

// An edit still pending is dropped with the binding; call flush() first to keep it.
void FieldBinder::unbind(QObject* editor)
{
    const auto it = std::find_if(
        m_bindings.begin(), m_bindings.end(), [editor](const auto& b) { return b->key == editor; });
    if (it == m_bindings.end())
        return;
    if ((*it)->editor) {
        disconnect(editor, nullptr, this, nullptr);
        editor->removeEventFilter(this);
    }
    m_bindings.erase(it);
}

QString FieldBinder::fieldOf(const QObject* editor) const
{
    for (const auto& b : m_bindings) {
        if (b->key == editor)
            return b->field;
    }
    return {};
}

FieldBinder::Binding* FieldBinder::bindingOf(const QObject* editor)
{
    for (const auto& b : m_bindings) {
        if (b->key == editor && b->editor)
            return b.get();
    }
    return nullptr;
}

// Looked up by name at each use, since fields taken from a packet are destroyed by close() and a
// kept pointer would dangle.
Field* FieldBinder::fieldFor(const Binding& binding) const
{
    return m_dataSet ? m_dataSet->findField(binding.field) : nullptr;
}

void FieldBinder::flush()
{
    // Walks by index because a write can run field handlers, and a binding added there would
    // invalidate iterators.
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        Binding& b = *m_bindings[i];
        if (b.pending && b.editor)
            write(b);
    }
}

void FieldBinder::refresh()
{
    for (size_t i = 0; i < m_bindings.size(); ++i)
        applyAttributes(*m_bindings[i]);
    loadAll();
}

void FieldBinder::applyAttributes(Binding& b)
{
    if (!b.editor)
        return;
    const Field* f = fieldFor(b);
    if (!f)
        return;
    if (f->maxLength() > 0 && hasProperty(b.editor, "maxLength"))
        b.editor->setProperty("maxLength", f->maxLength());
    if (hasProperty(b.editor, "readOnly")) {
        // Only a read-only dataset or field forces the editor; otherwise the form decides.
        const bool forced = m_dataSet->isReadOnly() || f->isReadOnly();
        if (forced) {
            // Remembers whether the binder itself switched the editor to read-only. An editor the
            // form had already locked keeps the flag false and so stays locked when the field
            // becomes writable. The "or" preserves the flag when a second refresh finds the editor
            // read-only through the first.
            b.madeReadOnly = b.madeReadOnly || !b.editor->property("readOnly").toBool();
            b.editor->setProperty("readOnly", true);
        } else if (b.madeReadOnly) {
            b.editor->setProperty("readOnly", false);
            b.madeReadOnly = false;
        }
    }
}

void FieldBinder::load(Binding& b)
{
    if (!b.editor)
        return;
    const Field* f = fieldFor(b);
    const bool hasRecord = m_dataSet && m_dataSet->isActive() && m_dataSet->currentRow() >= 0;
    const QMetaType type = b.property.metaType();
    QVariant value;
    if (isTextProperty(b.property)) {
        QString text;
        if (f && hasRecord) {
            // Like data-aware editors: the text for editing while focused, the display text otherwise.
            const bool focused = b.editor->property("focus").toBool();
            text = focused || !b.deferred ? f->text() : f->displayText();
        }
        // Editors get "\n" line ends; write() turns them back into "\r\n" for the field.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        value = text;
    } else {
        value = f && hasRecord ? f->value() : QVariant();
        if (value.isValid() && !value.convert(type))
            value = QVariant();
        if (!value.isValid()) {
            value = emptyDateOf(b.editor, b.property);
            // Null in an editor without an empty date becomes the default of the property type,
            // such as false for a bool or 0 for an int.
            if (!value.isValid())
                value = QVariant(type);
        }
    }
    // Without this guard, merely moving to another record would look like typing and start an
    // edit.
    m_updating = true;
    b.property.write(b.editor, value);
    m_updating = false;
    b.pending = false;
}

void FieldBinder::loadAll()
{
    for (size_t i = 0; i < m_bindings.size(); ++i)
        load(*m_bindings[i]);
}

void FieldBinder::loadField(const Field* field)
{
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        Binding& b = *m_bindings[i];
        if (field && b.field.compare(field->name(), Qt::CaseInsensitive) == 0)
            load(b);
    }
}

// Returns true only with the dataset in edit or insert state; on refusal the editor is reloaded,
// which discards what was typed.
bool FieldBinder::ensureEditing(Binding& b)
{
    const Field* f = fieldFor(b);
    if (!m_dataSet || !m_dataSet->isActive() || !f || f->isReadOnly()) {
        load(b);
        return false;
    }
    const DataSetState state = m_dataSet->state();
    if (state == DataSetState::Edit || state == DataSetState::Insert)
        return true;
    const QVariant typed = b.property.read(b.editor);
    try {
        m_dataSet->edit(); // an empty dataset inserts, which reloads every editor
    } catch (const DataSetError& e) {
        emit errorOccurred(e.message());
        load(b);
        return false;
    }
    // Puts back what the reload replaced: typing "A" into an empty dataset inserts a record, the
    // load shows that record's value, and "A" is then restored.
    if (b.editor && b.property.read(b.editor) != typed) {
        m_updating = true;
        b.property.write(b.editor, typed);
        m_updating = false;
    }
    return true;
}

void FieldBinder::write(Binding& b)
{
    Field* f = fieldFor(b);
    if (!b.editor || !f || !ensureEditing(b)) {
        b.pending = false;
        return;
    }
    const QVariant value = b.property.read(b.editor);
    // Cleared before storing, so that a focus change or flush() caused by a field handler does not
    // write the same edit again.
    b.pending = false;
    try {
        if (isTextProperty(b.property)) {
            QString text = value.toString();
            // Reducing to "\n" first keeps an existing "\r\n" from becoming "\r\r\n".
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
            f->setText(text);
        } else if (value.isValid() && value == emptyDateOf(b.editor, b.property)) {
            // The editor's minimum date means empty, so that date itself cannot be entered as a
            // value.
            f->clear();
        } else {
            f->setValue(value);
        }
    } catch (const DataSetError& e) {
        emit errorOccurred(e.message());
        load(b);
    }
}

void FieldBinder::onEditorChanged()
{
    if (m_updating)
        return;
    Binding* b = bindingOf(sender());
    if (!b)
        return;
    if (!b->deferred) {
        write(*b);
        return;
    }
    if (b->pending)
        return;
    // Set afterwards, because a reload inside ensureEditing() clears pending.
    if (ensureEditing(*b))
        b->pending = true;
}

void FieldBinder::onEditingFinished()
{
    Binding* b = bindingOf(sender());
    // Leaving an editor without a change stores nothing.
    if (b && b->pending)
        write(*b);
}

bool FieldBinder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (Binding* b = bindingOf(watched)) {
            // Stores the edit before the load below, which would overwrite it; that load then
            // switches between editing text and display text.
            if (b->pending)
                write(*b);
            if (!b->pending && isTextProperty(b->property))
                load(*b);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace dataset
