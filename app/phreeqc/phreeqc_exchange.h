// The PHREEQC exchange of the main window: the choice between the console run and the
// interactive program, the console run on a worker thread with progress and Cancel, the
// saturation indices shown, written and copied, and the list files opened for editing.
#pragma once

#include "app/export/text_delivery.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QProgressDialog;
class QRadioButton;
class QWidget;

namespace vsq::app {

struct AppSession;
class InterfaceTexts;
class SaturationWindow;

class PhreeqcExchange : public QObject {
    Q_OBJECT
public:
    // How the console run ends: the indices straight to the clipboard, or the three files
    // opened ("Ouverture des trois fichiers", which also lets the user choose the database).
    enum class Delivery { Clipboard, OpenFiles };

    PhreeqcExchange(AppSession& session, InterfaceTexts& texts, QWidget* parent);
    ~PhreeqcExchange() override;

    // The two-button question for the analyses marked "Phreeq" (or for `row` alone): "Phreeq"
    // runs the console PHREEQC, "WinPhreeq" opens the input in the interactive one.
    void offer(std::optional<int> row = std::nullopt);

    // The console panel: what the run writes, the delivery choice and "Traiter ".
    void showConsolePanel();
    QDialog* consolePanel() const { return m_panel; }
    QRadioButton* openFilesChoice() const { return m_openFiles; }

    // The console run; false when nothing ran or the run failed (lastProblem() says why).
    bool runConsole(const std::vector<int>& rows, Delivery delivery);
    // The input written into the program directory and opened in the interactive PHREEQC named
    // by "rep_nom_winphreeqc.txt", or in the text editor when there is none (said so).
    void runInteractive(const std::vector<int>& rows);
    // Stops a console run in progress (the progress dialog's Cancel).
    void cancel() { m_cancelled = true; }
    bool running() const { return m_running; }

    // The console PHREEQC the exchange uses (settings file, environment, PATH).
    std::filesystem::path phreeqcProgram() const;
    // The default database: wateq4f.dat of the program directory, else the shipped one.
    std::filesystem::path defaultDatabase() const;

    SaturationWindow* saturationWindow() const { return m_window; }
    QProgressDialog* progressDialog() const { return m_progress; }
    QString lastProblem() const { return m_lastProblem; }

    // Replaceable for tests: messages, the editor, the database dialog (empty: the default).
    std::function<void(const QString& title, const QString& text)> inform;
    EditorOpener openInEditor;
    std::function<QString(const QString& title, const QString& directory, const QString& filter)>
        chooseDatabase;
    std::chrono::milliseconds timeLimit{std::chrono::minutes(10)};

signals:
    // A console run ended: true when the indices came back.
    void runFinished(bool succeeded);

private:
    std::vector<int> markedRows() const;
    void fail(const QString& title, const QString& text);

    AppSession& m_session;
    InterfaceTexts& m_texts;
    QWidget* m_parent;
    SaturationWindow* m_window = nullptr;
    QDialog* m_panel = nullptr;
    QRadioButton* m_openFiles = nullptr;
    QProgressDialog* m_progress = nullptr;
    QString m_lastProblem;
    std::atomic<bool> m_cancelled{false};
    bool m_running = false;
};

} // namespace vsq::app
