#pragma once

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

namespace dataset {

class DataSet;
class Field;

/// Binds editors to the fields of a dataset's current record, as data-aware controls do. It
/// works on any QObject through the meta-object system, so it needs no Widgets library: the
/// editor's USER property (or a property named at bind()) holds the value and its notify
/// signal reports the user's changes.
///
/// - Loading: the editor shows the current record's field whenever the cursor moves, the record
///   is posted or cancelled, the field is assigned, or the dataset resets. A text property gets
///   the field's text for editing (get-text handler included) with CR LF shown as LF; a null date
///   shows as the editor's "minimumDate" (pair it with a specialValueText); other properties get
///   the value converted to their type. With no current record the editor is cleared.
/// - Editor properties: "maxLength" is set from the field size where the editor has it;
///   "readOnly" is set when the dataset or the field is read-only.
/// - Writing: the first change puts the dataset in edit state (auto-edit; a dataset that cannot
///   be edited reloads the editor instead). Buttons and non-editable combo boxes write at once;
///   text editors, spin boxes and date editors write when they lose focus or finish editing, and
///   before every post of the dataset (DataSet::updateRecord), so a navigation never loses what
///   was typed. Text is stored through the field's set-text handler with line ends as CR LF.
/// - Errors from the dataset (a value that does not convert, a read-only dataset) are caught:
///   errorOccurred() carries the message and the editor shows the field's value again.
/// - Editors may be destroyed while bound. Fields are found by name each time, so a binder may
///   be set up before the dataset is loaded.
class FieldBinder : public QObject
{
    Q_OBJECT

public:
    explicit FieldBinder(DataSet* dataSet, QObject* parent = nullptr);
    ~FieldBinder() override;

    DataSet* dataSet() const;

    /// Binds \a editor to \a fieldName through \a property (the editor's USER property when
    /// null). Returns false when the editor has no such property or it cannot be written.
    /// A QTextEdit's USER property is its HTML: bind a memo to it with "plainText".
    bool bind(QObject* editor, const QString& fieldName, const char* property = nullptr);
    void unbind(QObject* editor);
    /// The field an editor is bound to, or an empty text.
    QString fieldOf(const QObject* editor) const;
    /// The binder that \a editor is bound by (the first one made, when several bind it), or
    /// nullptr. Lets code that meets an editor, such as a shared event handler, find its dataset
    /// (dataSet()) and field (fieldOf()).
    static FieldBinder* binderOf(const QObject* editor);

    /// Writes every pending editor text into its field.
    void flush();
    /// Loads every editor from the current record and applies maxLength and readOnly again.
    void refresh();

signals:
    void errorOccurred(const QString& message);

private slots:
    void onEditorChanged();
    void onEditingFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding
    {
        QObject* key = nullptr; // identity, also after the editor is gone
        QPointer<QObject> editor;
        QString field;
        QMetaProperty property;
        bool deferred = false;
        bool pending = false;
        bool madeReadOnly = false;
    };

    Binding* bindingOf(const QObject* editor);
    Field* fieldFor(const Binding& binding) const;
    void load(Binding& binding);
    void loadAll();
    void loadField(const Field* field);
    void applyAttributes(Binding& binding);
    bool ensureEditing(Binding& binding);
    void write(Binding& binding);

    QPointer<DataSet> m_dataSet;
    std::vector<std::unique_ptr<Binding>> m_bindings;
    bool m_updating = false;
};

} // namespace dataset
