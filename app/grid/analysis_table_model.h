// A thin model over the analysis table: the grid reads and writes the cell texts in place and
// paints them as the program does (header families, group colours, the current row and cell).
#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include <vector>

namespace vsq::engine {
struct Document;
}

namespace vsq::app {

class AnalysisTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AnalysisTableModel(engine::Document& document, QObject* parent = nullptr);

    // Rows 1..N of the table are the model's rows 0..N-1; row 0 (the headers) is the header.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes the text as typed; the grid applies the typing rules before.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // After the table changed as a whole (a load, a computation run, a sort).
    void reset();
    // After cells of some rows changed (model rows first..last).
    void rowsChanged(int first, int last);

    // The current cell (model coordinates), painted yellow in a lime row.
    void setCurrent(int row, int column);
    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }
    // The grid is editable in place only in global-entry mode.
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }

    // The colours of the painting rules, for the tests and the painting.
    struct CellColours {
        QColor background;
        QColor text;
        bool custom = false; // false: the grid's own colours
    };
    CellColours cellColours(int row, int column) const;
    CellColours headerColours(int column, bool* bold = nullptr) const;

signals:
    // A cell was edited through the grid.
    void edited(int row, int column);

private:
    void refreshHeaderStyles();

    engine::Document& m_document;
    struct HeaderStyle {
        QColor background;
        QColor text;
        bool bold = false;
    };
    std::vector<HeaderStyle> m_headerStyles;
    int m_currentRow = -1;
    int m_currentColumn = -1;
    bool m_editable = true;
};

} // namespace vsq::app
