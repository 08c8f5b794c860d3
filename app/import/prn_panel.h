// The laboratory PRN window: the choices of the import of a spectrometer's ".PRN" file (which
// solutions, which value beside each metal, the dilution marker and factors), and "Traiter",
// which replaces the window's table with the file's analyses. A non-modal window of the main
// window, shown when a ".PRN" file is opened or reopened.
#pragma once

#include "io/import/prn_import.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vsq::app {

struct AppSession;

class PrnPanel : public QDialog {
    Q_OBJECT
public:
    explicit PrnPanel(AppSession& session, QWidget* parent = nullptr);

    // Shows the window with `path` chosen (the open and reopen of a ".PRN" name).
    void showFile(const std::filesystem::path& path);
    // "Choisir un fichier   *.PRN ": the open dialog, in the last data directory.
    void chooseFile();
    // "Traiter": reads the chosen file into the table. Without a file, or when the file cannot
    // be read, the user is told and the table stays as it was. True when the table was
    // replaced.
    bool process();

    // The choices of the controls; false (with the reason in `problem`) for a global factor
    // that is no positive number.
    bool readOptions(io::PrnOptions& options, QString& problem) const;
    const std::filesystem::path& file() const { return m_file; }

    QPushButton* chooseButton() const { return m_choose; }
    QLabel* fileLabel() const { return m_fileLabel; }
    QComboBox* readChoice() const { return m_read; }
    QComboBox* calculationChoice() const { return m_calculation; }
    QLineEdit* markerField() const { return m_marker; }
    QLineEdit* globalFactorField() const { return m_globalFactor; }
    QCheckBox* dilutionsAtEndBox() const { return m_dilutionsAtEnd; }
    QCheckBox* absorbanceBox() const { return m_absorbance; }
    QCheckBox* openInEditorBox() const { return m_editor; }
    QCheckBox* exportBox() const { return m_export; }
    QPushButton* processButton() const { return m_process; }
    QLabel* metalLabel() const { return m_metal; }
    QPlainTextEdit* noticeMemo() const { return m_notices; }

    // Replaceable for tests: the file dialog ("" for none), the text editor, the messages and
    // the question before a modified table is replaced.
    std::function<QString(const QString& title, const QString& directory, const QString& filter)>
        chooseOpenFile;
    std::function<void(const std::filesystem::path&)> openInEditor;
    std::function<void(const QString& title, const QString& text)> inform;
    std::function<bool(const QString& title, const QString& text)> confirm;

signals:
    // The document's table was replaced: the main window shows it again.
    void tableReplaced();
    // "générer presse-papier.txt" is ticked: the clipboard file of these columns ("Nom" and
    // each metal read) is asked for.
    void exportRequested(QStringList columns);

private:
    void buildLayout();

    AppSession& m_session;
    std::filesystem::path m_file;
    QPushButton* m_choose = nullptr;
    QLabel* m_fileLabel = nullptr;
    QComboBox* m_read = nullptr;
    QComboBox* m_calculation = nullptr;
    QLineEdit* m_marker = nullptr;
    QLineEdit* m_globalFactor = nullptr;
    QCheckBox* m_dilutionsAtEnd = nullptr;
    QCheckBox* m_absorbance = nullptr;
    QCheckBox* m_editor = nullptr;
    QCheckBox* m_export = nullptr;
    QPushButton* m_process = nullptr;
    QLabel* m_metal = nullptr;
    QPlainTextEdit* m_notices = nullptr;
};

} // namespace vsq::app
