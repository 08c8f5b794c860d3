// A thin model over the analysis table: the grid reads and writes the cell texts in place.
#pragma once

#include <QAbstractTableModel>

namespace vsq::engine {
class AnalysisTable;
}

namespace vsq::app {

class AnalysisTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AnalysisTableModel(engine::AnalysisTable& table, QObject* parent = nullptr);

    // Rows 1..N of the table are the model's rows 0..N-1; row 0 (the headers) is the header.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // After the table changed as a whole (a load, a computation run).
    void reset();

signals:
    // A cell was edited through the grid.
    void edited();

private:
    engine::AnalysisTable& m_table;
};

} // namespace vsq::app
