// The group window ("Choix du groupe et affichage"): gives the current analysis a group from
// the style table, shows or clears its label marks, and lets a group's colours be chosen.
#pragma once

#include "engine/text_grid.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QTableView;

namespace vsq::engine {
struct Document;
}

namespace vsq::app {

class InterfaceTexts;
class StyleTableModel;

class GroupWindow : public QWidget {
    Q_OBJECT
public:
    GroupWindow(engine::Document& document, InterfaceTexts& texts, QWidget* parent = nullptr);
    ~GroupWindow() override;

    // Shows the window for analysis `row` (single mode), its style table a copy of `styles`
    // with the legend table's group names and legend texts.
    void openFor(int row, const engine::TextGrid& styles);
    // Batch mode: the window for the analyses `rows`; "n°" reads language text 549.
    void openForBatch(std::vector<int> rows, const engine::TextGrid& styles);
    bool batchMode() const { return m_batch; }
    // "Ok" and the double-click (single mode): the analysis takes the "Gr." text of the selected style row.
    void validate();
    // "afficher" / "Effacer": the area letter in or out of the analysis' "Piper" marks.
    void markLabel(bool show);
    // A click on a "Gr." (fill) or "Bord" (border) cell: the colour chooser, then the group
    // colour table.
    void chooseColour(int styleRow, bool border);

    QTableView* styles() const { return m_view; }
    QComboBox* area() const { return m_area; }
    void selectStyleRow(int row);

    // Replaceable for tests: the colour chooser (an invalid colour: cancelled).
    std::function<QColor(const QColor& initial)> colourChooser;

signals:
    // A group or a mark was written, or a colour changed: the grid repaints.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    engine::Document& m_document;
    InterfaceTexts& m_texts;
    engine::TextGrid m_styles; // the calling window's table, for display
    StyleTableModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QLabel* m_number = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_group = nullptr;
    QLabel* m_marks = nullptr;
    QComboBox* m_area = nullptr;
    int m_row = 0;
    bool m_batch = false;
    std::vector<int> m_batchRows; // analysis rows of the batch
};

} // namespace vsq::app
