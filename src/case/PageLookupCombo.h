#pragma once

#include "case/PageComboBox.h"

#include <QStringList>

namespace dataset {
class DataSet;
class DataSetModel;
}

/// A lookup combo box over a reference dataset of the main window (the municipalities
/// `ClientDataSetCOMUNIFORLOOKUP` or the land qualities `ClientDataSetQUALITATERRENI`): the drop
/// down lists the reference records (the key field and, beside it, the other list fields, e.g.
/// COMUNE and PROVINCIA) and the chosen key becomes the bound field's text. Without a reference
/// dataset it is a plain editable combo box; typed text is always accepted, so a municipality that
/// the table lacks can still be written.
///
/// Choosing in the list never moves the reference dataset's cursor, and changes of the reference
/// dataset (a reload) never change the text shown, so they never write into the bound field.
class PageLookupCombo : public PageComboBox
{
    Q_OBJECT
    /// The reference dataset this combo lists, by its name in PraticaDatasets ("COMUNIFORLOOKUP").
    Q_PROPERTY(QString lookupSource READ lookupSource WRITE setLookupSource)
    /// The fields listed, ";"-separated, the key first ("COMUNE;PROVINCIA").
    Q_PROPERTY(QString lookupFields READ lookupFields WRITE setLookupFields)

public:
    explicit PageLookupCombo(QWidget* parent = nullptr);
    ~PageLookupCombo() override;

    QString lookupSource() const { return m_source; }
    void setLookupSource(const QString& source) { m_source = source; }
    QString lookupFields() const { return m_fields; }
    void setLookupFields(const QString& fields) { m_fields = fields; }

    /// Lists \a reference (null: no list). Call before the combo is bound to its field.
    void setReferenceDataSet(dataset::DataSet* reference);
    dataset::DataSet* referenceDataSet() const;

private:
    void holdText();
    void restoreText();

    QString m_source;
    QString m_fields;
    dataset::DataSetModel* m_model = nullptr; // a child
    QString m_heldText;
    int m_holding = 0;
};
