// The start sequence: the single-instance guard, the program directory, the settings, the
// language, the windows, and the file of the command line.
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>

class QLockFile;

namespace vsq::app {

struct AppSession;
class InterfaceTexts;
class MainWindow;

// The file of the command line: everything after the program, without its double quotes,
// trimmed, at most 249 characters; a path holding "z_exe.vsq" becomes exactly that name.
QString commandLineFile(const QStringList& arguments);

class StartUp {
public:
    // Why a start did not go through: another instance holds the lock (the caller ends
    // silently), or the program directory cannot be used (the caller says so and fails).
    enum class Failure { None, AnotherInstance, Unusable };

    StartUp();
    ~StartUp();

    // Steps 1 to 13 for the program directory `directory`: false when the start did not go
    // through; failure() and problem() say why.
    bool start(const std::filesystem::path& directory);
    Failure failure() const { return m_failure; }
    // For people, naming the directory or file at fault; empty after a good start.
    QString problem() const { return m_problem; }
    // Step 14: the command line's file, or the backup question.
    void processCommandLine(const QString& fileName);

    MainWindow* mainWindow() const { return m_window.get(); }
    AppSession* session() const { return m_session.get(); }
    InterfaceTexts* texts() const { return m_texts.get(); }

private:
    Failure m_failure = Failure::None;
    QString m_problem;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<AppSession> m_session;
    std::unique_ptr<InterfaceTexts> m_texts;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace vsq::app
