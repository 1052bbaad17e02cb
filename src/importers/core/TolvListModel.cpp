/*
 * Presents either the subjects or the properties of one TolvContent as a Qt table with a tick
 * column, the list being fixed in the constructor. The model copies nothing: it reads the
 * referenced content on each call, and a tick set in a view goes straight into the IMPORT flag of
 * the element. The content must therefore outlive the model, and since no row or reset signal is
 * sent from here, its lists should not change size while a view is attached.
 */
#include "TolvListModel.h"

namespace {

const char* const kSubjectHeaders[]
    = { "", "Tipo soggetto", "Cognome (o ragione sociale)", "Nome", "Città", "Prov." };
const char* const kPropertyHeaders[] = { "", "Comune", "Prov.", "Catasto", "Foglio", "Mappale", "Sub." };

} // namespace

TolvListModel::TolvListModel(TolvContent& content, List list, QObject* parent)
    : QAbstractTableModel(parent)
    , m_content(content)
    , m_list(list)
{
}

QString TolvListModel::subjectTypeText(const QString& type)
{
    if (type == QLatin1String("1"))
        return QStringLiteral("Erede");
    if (type == QLatin1String("2"))
        return QStringLiteral("Rinunciatario");
    if (type == QLatin1String("3"))
        return QStringLiteral("Altro soggetto");
    return {};
}

int TolvListModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children; answering 0 for a valid parent keeps tree-like views from
    // nesting the rows endlessly.
    if (parent.isValid())
        return 0;
    return int(m_list == List::Subjects ? m_content.subjects.size() : m_content.properties.size());
}

int TolvListModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_list == List::Subjects ? int(std::size(kSubjectHeaders)) : int(std::size(kPropertyHeaders));
}

QVariant TolvListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const bool ticked
        = m_list == List::Subjects ? m_content.subjects[row].IMPORT : m_content.properties[row].IMPORT;
    if (index.column() == 0)
        return role == Qt::CheckStateRole ? QVariant(ticked ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    if (m_list == List::Subjects) {
        const TolvSubject& s = m_content.subjects[row];
        const QString cells[]
            = { subjectTypeText(s.TIPOSOGGETTO), s.COGNOME_RAGSOC, s.NOME, s.LDIRES, s.PDIRES };
        // Column 0 has already returned, so the texts start at column 1: for a subject, column 2
        // reads cells[1], the surname. The array must keep the order of the header array and be
        // one entry shorter.
        return cells[index.column() - 1];
    }
    const TolvProperty& p = m_content.properties[row];
    const QString cells[] = { p.COMUNE, p.PROVINCIA, p.CATASTO, p.FOGLIO, p.MAPPALE, p.SUB };
    return cells[index.column() - 1];
}

bool TolvListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    // Qt::PartiallyChecked also counts as not ticked.
    const bool ticked = value.toInt() == Qt::Checked;
    if (m_list == List::Subjects)
        m_content.subjects[index.row()].IMPORT = ticked;
    else
        m_content.properties[index.row()].IMPORT = ticked;
    emit dataChanged(index, index, { Qt::CheckStateRole });
    return true;
}

Qt::ItemFlags TolvListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TolvListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    // The headers are decoded as UTF-8 because "Città" is not plain ASCII.
    return QString::fromUtf8(m_list == List::Subjects ? kSubjectHeaders[section] : kPropertyHeaders[section]);
}
