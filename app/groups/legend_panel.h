// The legend table beside the grid: the group names, their legend texts and colours, and the
// group commands (Effacer, Copier, Coller, Trier, Grouper, "=> 1..30", the legends made from the
// samples, undo and clear), with the automatic grouping panel.
#pragma once

#include "engine/feedback.h"
#include "engine/groups/grouping_history.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace vsq::engine {
struct Document;
}

namespace vsq::app {

class InterfaceTexts;
class LegendModel;

class LegendPanel : public QWidget {
    Q_OBJECT
public:
    LegendPanel(engine::Document& document, InterfaceTexts& texts, QWidget* parent = nullptr);

    // The legend's current row, 1 to 30, and its group name.
    int currentRow() const;
    void setCurrentRow(int row);
    QString currentGroup() const;
    QString currentLegend() const;
    // After the document's legend or colours changed behind the panel (a load).
    void reload();

    // The commands, as their buttons run them.
    void clearLegends();
    void copyLegends();
    void pasteLegends();
    void sortLegends();
    void assignCyclically(int fromRow);
    void runAutomaticGrouping();
    void generateFromSamples();
    void oneGroupPerSample();
    void undo();
    void clearGroups();
    // F9 in the table: the current legend into every following row.
    void copyLegendDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    QTableView* table() const { return m_table; }
    QWidget* groupingPanel() const { return m_grouping; }
    QPushButton* groupButton() const { return m_groupButton; }
    QButtonGroup* fieldChoice() const { return m_field; }
    QButtonGroup* targetChoice() const { return m_target; }
    QButtonGroup* comparisonChoice() const { return m_comparison; }
    QCheckBox* ignoreCase() const { return m_ignoreCase; }
    QLabel* lastMessage() const { return m_message; }

    // The row of the grid where "=> 1..30" starts (the grid's current analysis).
    std::function<int()> currentAnalysis;

signals:
    // The groups or the legends changed: the grid repaints and the table counts as modified.
    void groupsChanged();

private:
    engine::Answer ask(const QString& title, const QString& message, const QString& letters,
                       const QString& yes = {}, const QString& no = {}, QString* input = nullptr,
                       const QString& inputCaption = {});
    void tell(const QString& message);

    engine::Document& m_document;
    InterfaceTexts& m_texts;
    engine::GroupingHistory m_history;
    LegendModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_groupButton = nullptr;
    QWidget* m_grouping = nullptr;
    QButtonGroup* m_field = nullptr;
    QButtonGroup* m_target = nullptr;
    QButtonGroup* m_comparison = nullptr;
    QCheckBox* m_ignoreCase = nullptr;
    int m_minimum = 2; // the minimum group size of the legend generation
    int m_cycle = 0;   // the last number typed for "=> 1..30"
};

} // namespace vsq::app
