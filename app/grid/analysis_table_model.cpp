// The analysis table model.
#include "analysis_table_model.h"

#include "engine/analysis_table.h"

namespace vsq::app {

AnalysisTableModel::AnalysisTableModel(engine::AnalysisTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table)
{
}

int AnalysisTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.analysisCount();
}

int AnalysisTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

QVariant AnalysisTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const std::string_view text = m_table.cell(index.row() + 1, index.column());
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant AnalysisTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const std::string_view text = m_table.cell(0, section);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::ItemFlags AnalysisTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool AnalysisTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QByteArray text = value.toString().toUtf8();
    m_table.setCell(index.row() + 1, index.column(),
                    std::string_view(text.constData(), static_cast<size_t>(text.size())));
    emit dataChanged(index, index);
    emit edited();
    return true;
}

void AnalysisTableModel::reset()
{
    beginResetModel();
    endResetModel();
}

} // namespace vsq::app
