// Options / Programme PHREEQC: which console PHREEQC the exchange runs, kept in
// "rep_nom_phreeqc.txt" of the program directory, and a "Test" run on one small water.
#pragma once

#include <QDialog>

#include <filesystem>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vsq::app {

class PhreeqcSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `current`: the program found now (may be empty); `database`: the one the test uses.
    PhreeqcSettingsDialog(const std::filesystem::path& programDirectory,
                          const std::filesystem::path& current,
                          const std::filesystem::path& database, QWidget* parent = nullptr);

    // Runs PHREEQC on one water and says what came back; true when it worked.
    bool test();
    // Writes "rep_nom_phreeqc.txt" (line 2 the directory, line 3 the program's name).
    bool save();

    QLineEdit* programField() const { return m_program; }
    QLabel* result() const { return m_result; }

private:
    std::filesystem::path m_directory;
    std::filesystem::path m_database;
    QLineEdit* m_program = nullptr;
    QLabel* m_result = nullptr;
};

} // namespace vsq::app
