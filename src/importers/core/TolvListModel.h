#pragma once

#include "TolvReader.h"

#include <QAbstractTableModel>

/// The two lists of the sibling document dialog over one TolvContent: the subjects (tick, "Tipo
/// soggetto", "Cognome (o ragione sociale)", "Nome", "Città", "Prov.") or the properties (tick,
/// "Comune", "Prov.", "Catasto", "Foglio", "Mappale", "Sub."). Column 0 is the tick (IMPORT).
class TolvListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class List { Subjects, Properties };

    TolvListModel(TolvContent& content, List list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    /// "Erede", "Rinunciatario", "Altro soggetto" for "1", "2", "3"; empty otherwise.
    static QString subjectTypeText(const QString& type);

private:
    TolvContent& m_content;
    List m_list;
};
