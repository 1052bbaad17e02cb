#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <utility>

struct PraticaDatasets;
class QWidget;

namespace dataset {
class DataSet;
class FieldBinder;
}

/// Binds the editors of a page to the case's datasets as the page's form declares them.
///
/// An editor names its field with the dynamic property "dataField", the dataset's name in
/// PraticaDatasets, a dot and the field name ("IMMOBILI.FOGLIO", "SOGGETTI.COGNOME-RAGSOC").
/// bind() makes one FieldBinder per dataset, a child of the page, and binds every such editor
/// below the page through the editor's USER property; a lookup combo (PageLookupCombo) first gets
/// its reference dataset (its "lookupSource"). Line edits bound to number fields get a validator
/// that admits only what the field can take, and are right-aligned.
///
/// Binding again (a second bind()) replaces the binders made before.
class PageBinder : public QObject
{
    Q_OBJECT

public:
    explicit PageBinder(QWidget* page);
    ~PageBinder() override;

    void bind(const PraticaDatasets& datasets);

    /// The binder of the dataset named \a name ("DATI"), or null when the page binds none.
    dataset::FieldBinder* binder(const QString& name) const;

    /// The dataset named \a name in \a datasets ("DATI", "COMUNIFORLOOKUP"), or null.
    static dataset::DataSet* dataSetByName(const PraticaDatasets& datasets, const QString& name);
    /// The dataset name and field name of a "dataField" declaration, empty when malformed.
    static std::pair<QString, QString> splitDataField(const QString& dataField);

signals:
    /// A bound editor's value was refused by the dataset (the message is Italian).
    void errorOccurred(const QString& message);

private:
    QWidget* m_page;
    QHash<QString, QPointer<dataset::FieldBinder>> m_binders;
};
