// A table model over an engine text grid (row 0 the header row): the views read and write the
// grid's cells directly, with no copy beside it.
#pragma once

#include "engine/text_grid.h"

#include <QAbstractTableModel>
#include <QString>

#include <algorithm>
#include <string>

namespace vsq::app {

class TextGridModel : public QAbstractTableModel {
public:
    // `grid` must outlive the model; its row 0 gives the column headers.
    TextGridModel(engine::TextGrid& grid, int columnCount, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_grid(grid), m_columnCount(columnCount)
    {
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (parent.isValid() || m_grid.empty())
            return 0;
        return static_cast<int>(m_grid.size()) - 1;
    }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_columnCount;
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return QString::fromStdString(cell(index.row() + 1, index.column()));
    }

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return section + 1; // the grid row number
        return QString::fromStdString(cell(0, section));
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        if (m_editable && index.isValid())
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    // Writes the text into the grid cell at once; refused while the model is read-only.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override
    {
        if (!m_editable || role != Qt::EditRole || !index.isValid() ||
            index.row() + 1 >= static_cast<int>(m_grid.size()))
            return false;
        engine::TextRow& row = m_grid[static_cast<size_t>(index.row() + 1)];
        const auto column = static_cast<size_t>(index.column());
        if (row.size() <= column)
            row.resize(std::max(column + 1, static_cast<size_t>(m_columnCount)));
        row[column] = value.toString().toStdString();
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

    // The grid's cells changed behind the model (K(T) refreshed): every cell is shown again.
    void cellsChanged()
    {
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, m_columnCount - 1));
        emit headerDataChanged(Qt::Horizontal, 0, m_columnCount - 1);
    }

    // The grid was replaced or changed its row count.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    // The cell text, empty for a cell the row does not have.
    const std::string& cell(int row, int column) const
    {
        static const std::string kEmpty;
        if (row < 0 || column < 0 || static_cast<size_t>(row) >= m_grid.size())
            return kEmpty;
        const engine::TextRow& cells = m_grid[static_cast<size_t>(row)];
        return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)]
                                                          : kEmpty;
    }

    engine::TextGrid& m_grid; // not owned
    int m_columnCount;
    bool m_editable = true;
};

} // namespace vsq::app
