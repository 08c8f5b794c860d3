// The observatory delivery window: the six delivery fields of "zozUzodi.ini", the formatting
// workbook and its parameter grid, and the writing of the three files for the observatory
// database (BDH+). A non-modal window of the main window, shown and hidden from the Fichier menu.
#pragma once

#include "io/export/formatting_workbook.h"
#include "io/export/observatory_settings.h"
#include "io/import_options.h"

#include "engine/feedback.h"

#include <QDialog>
#include <QString>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vsq::app {

class AppSession;
class InterfaceTexts;

class ObservatoryPanel : public QDialog {
    Q_OBJECT
public:
    ObservatoryPanel(AppSession& session, const InterfaceTexts& texts, QWidget* parent = nullptr);

    // Shows the window with the fields read from "zozUzodi.ini" (the file missing: the message,
    // and the window stays hidden), or hides it when shown. True when it is shown afterwards.
    bool toggle();
    bool showPanel();

    // Reads the formatting workbook into the grid and the memo. False when the user stopped or
    // the workbook could not be read.
    bool useFormatting();
    // Checks the table, asks the questions and writes the three delivery files. True when they
    // were written.
    bool process();
    // Writes the six fields to "zozUzodi.ini" when they were edited (`ask`: after the question).
    void saveSettings(bool ask);

    // The fields in the order of the settings file's keys.
    io::ObservatorySettings settingsFromFields() const;

    QLineEdit* field(int index) const { return m_fields[static_cast<size_t>(index)]; }
    QLabel* sourceLabel() const { return m_source; }
    QLabel* directoryLabel() const { return m_directory; }
    QLabel* countLabel() const { return m_count; }
    QLabel* stationsLabel() const { return m_stations; }
    QLabel* progressLabel() const { return m_progress; }
    QTableWidget* parameterGrid() const { return m_grid; }
    QPlainTextEdit* memo() const { return m_memo; }
    QPushButton* resaveButton() const { return m_resave; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* useButton() const { return m_use; }
    QPushButton* processButton() const { return m_process; }
    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* outputDirectoryButton() const { return m_browse; }
    bool modified() const { return m_modified; }

    // Replaceable for tests: the text editor (and, for the workbook, the desktop's program), the
    // notices, the file and directory dialogs ("" for none) and the spreadsheet reading choice.
    std::function<void(const std::filesystem::path&)> openInEditor;
    std::function<void(const QString& title, const QString& text)> inform;
    std::function<QString(const QString& title, const QString& directory, const QString& filter)>
        chooseOpenFile;
    std::function<QString(const QString& title, const QString& directory, const QString& filter)>
        chooseSaveFile;
    std::function<QString(const QString& title, const QString& directory)> chooseDirectory;
    std::function<io::WorkbookChoice()> workbookChoice;

private:
    void buildLayout();
    void markModified();
    void showFields(const io::ObservatorySettings& settings);
    void refreshOutputNames();
    void clearGrid();
    void chooseWorkbook();
    void editWorkbook();
    void browseOutputDirectory();
    std::filesystem::path settingsPath() const;
    std::filesystem::path workbookPath() const;
    std::string sourceName() const;
    engine::Answer ask(const QString& text);
    void tell(const QString& text);

    AppSession& m_session;
    const InterfaceTexts& m_texts;
    std::optional<io::ObservatoryFormatting> m_formatting;
    bool m_modified = false;

    QLabel* m_source = nullptr;
    std::array<QLineEdit*, 6> m_fields{};
    QLabel* m_directory = nullptr;
    QLabel* m_outputNames = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_chemicalHeader = nullptr;
    QLabel* m_stations = nullptr;
    QLabel* m_progress = nullptr;
    QLabel* m_warning = nullptr;
    QPushButton* m_resave = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_use = nullptr;
    QPushButton* m_process = nullptr;
    QPushButton* m_close = nullptr;
    QTableWidget* m_grid = nullptr;
    QPlainTextEdit* m_memo = nullptr;
};

} // namespace vsq::app
