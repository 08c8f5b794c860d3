// The constants window ("Constantes et équations"): the species grid and the constants grid.
#pragma once

#include <QWidget>

#include <filesystem>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vsq::engine {
class ConstantsTable;
class SpeciesTable;
} // namespace vsq::engine

namespace vsq::app {

class InterfaceTexts;
class TextGridModel;

class ConstantsWindow : public QWidget {
    Q_OBJECT
public:
    // The tables are the program's own (the window shows and edits them in place) and must
    // outlive the window. The species records are refreshed from the grid here. "Enregistrer"
    // writes into `directory`, the program directory, where the start-up reads the table.
    ConstantsWindow(engine::SpeciesTable& species, engine::ConstantsTable& constants,
                    InterfaceTexts& texts, std::filesystem::path directory,
                    QWidget* parent = nullptr);
    ~ConstantsWindow() override;

    // The temperature field, degrees C: the main window copies its conductivity temperature
    // here before every computation run; K(T) is refreshed for it.
    void setTemperature(long double celsius);
    // The temperature field's value, degrees C (a text that is no number reads 0).
    long double temperature() const;

    // "--> Calcul": "Log(K(T))" and "K(T)" of every row refreshed for the temperature field;
    // the status line shows the capped rows, or else where the rows came from.
    void refreshKT();
    // "Enregistrer": after the confirmation, the constants grid written to "wateq4f_comma.dat"
    // in the program directory. True when the file was written.
    bool save();
    std::filesystem::path savedFile() const;
    // The tables were replaced behind the window (another source loaded): both grids are read
    // again.
    void reloadTables();

    // The controls, for the main window and the tests.
    QTableView* speciesView() const { return m_speciesView; }
    QTableView* constantsView() const { return m_constantsView; }
    QCheckBox* modifiableBox() const { return m_modifiable; }
    QLineEdit* temperatureField() const { return m_temperature; }
    QPushButton* calculateButton() const { return m_calculate; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* countLabel() const { return m_count; }

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void leaveSpeciesGrid();
    void showCount();

    engine::SpeciesTable& m_species;
    engine::ConstantsTable& m_constants;
    InterfaceTexts& m_texts;
    std::filesystem::path m_directory;
    TextGridModel* m_speciesModel;
    TextGridModel* m_constantsModel;
    QTableView* m_speciesView;
    QTableView* m_constantsView;
    QCheckBox* m_modifiable;
    QLineEdit* m_temperature;
    QPushButton* m_calculate;
    QPushButton* m_save;
    QLabel* m_status;
    QLabel* m_count;
};

} // namespace vsq::app
