// The group statistics window: the columns to summarise (column marks), over all analyses or
// group by group, minimum-maximum or mean-standard deviation, the precision of the numbers, and
// "Calcul ->", which hands the tab text over as "extrait.txt", on the clipboard and in the text
// editor. A non-modal window of the main window.
#pragma once

#include "text_delivery.h"

#include <QDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vsq::engine {
struct Document;
}

namespace vsq::app {

class ColumnMarksGrid;

class StatisticsPanel : public QDialog {
    Q_OBJECT
public:
    // `dataDirectory` gives the "rep_vsq" setting at the time of the calculation; the result
    // goes to "extrait.txt" there, or in `programDirectory` when it is empty. `open` shows the
    // file in the text editor (none: not shown).
    StatisticsPanel(engine::Document& document, std::function<std::string()> dataDirectory,
                    std::filesystem::path programDirectory, EditorOpener open,
                    QWidget* parent = nullptr);

    // Shows the window with the table's current columns (marks kept by header).
    void showPanel();
    // The table's headers into the marks grid.
    void refreshColumns();
    // Computes and delivers; true when the file was written.
    bool calculate();

    // Where "Calcul ->" writes.
    std::filesystem::path outputFile() const;

    ColumnMarksGrid* marks() const { return m_marks; }
    QPushButton* clearButton() const { return m_clear; }
    QRadioButton* allAnalysesButton() const { return m_allAnalyses; }
    QRadioButton* perGroupButton() const { return m_perGroup; }
    QRadioButton* minMaxButton() const { return m_minMax; }
    QRadioButton* meanDeviationButton() const { return m_meanDeviation; }
    QCheckBox* precisionBox() const { return m_precision; }
    QSpinBox* widthField() const { return m_width; }
    QSpinBox* decimalsField() const { return m_decimals; }
    QPushButton* calculateButton() const { return m_calculate; }

    // The messages (replaced in tests); by default a message box.
    std::function<void(const QString& text)> inform;

private:
    void buildLayout();

    engine::Document& m_document;
    std::function<std::string()> m_dataDirectory;
    std::filesystem::path m_programDirectory;
    EditorOpener m_open;

    ColumnMarksGrid* m_marks = nullptr;
    QPushButton* m_clear = nullptr;
    QRadioButton* m_allAnalyses = nullptr;
    QRadioButton* m_perGroup = nullptr;
    QRadioButton* m_minMax = nullptr;
    QRadioButton* m_meanDeviation = nullptr;
    QCheckBox* m_precision = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_decimals = nullptr;
    QPushButton* m_calculate = nullptr;
};

} // namespace vsq::app
