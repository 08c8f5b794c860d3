// Helpers of the window tests: a scratch program directory, answering the message dialog from
// the test, and screenshots into the build tree.
#pragma once

#include "app/dialogs/message_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vsq::test {

// The bundled example: 30 Kwale analyses with their groups.
inline const std::filesystem::path kExample = VSQ_DATA_DIR "/examples/exemple.vsq";

// A temporary program directory holding the shipped language files and constants database.
class ProgramDirectory {
public:
    ProgramDirectory()
    {
        for (const auto& entry : std::filesystem::directory_iterator(VSQ_DATA_DIR))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), path() / entry.path().filename());
    }
    std::filesystem::path path() const { return m_dir.path().toStdString(); }
    QString qpath() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Answers the message dialogs that the code under test opens, in order: each answer is the
// button to press ('O', 'N', 'E', 'K') or a key. The titles and messages seen are kept.
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(std::vector<char> answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    const std::vector<QString>& titles() const { return m_titles; }
    const std::vector<QString>& messages() const { return m_messages; }
    int answered() const { return static_cast<int>(m_next); }
    // Called with the open dialog before it is answered (for screenshots and checks).
    std::function<void(app::MessageDialog*)> onDialog;

private:
    void poll()
    {
        auto* dialog = qobject_cast<app::MessageDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || m_next >= m_answers.size())
            return;
        m_titles.push_back(dialog->titleLabel()->text());
        m_messages.push_back(dialog->messageLabel()->text());
        if (onDialog)
            onDialog(dialog);
        switch (m_answers[m_next++]) {
        case 'O':
            dialog->yesButton()->click();
            break;
        case 'N':
            dialog->noButton()->click();
            break;
        case 'K':
            dialog->okButton()->click();
            break;
        default:
            dialog->cancelButton()->click();
            break;
        }
    }

    std::vector<char> m_answers;
    size_t m_next = 0;
    std::vector<QString> m_titles;
    std::vector<QString> m_messages;
    QTimer m_timer;
};

// Saves a picture of `widget` as VSQ_SCREENSHOT_DIR/<name>.png for a person to look at.
inline bool saveScreenshot(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(VSQ_SCREENSHOT_DIR));
    return widget->grab().save(QStringLiteral(VSQ_SCREENSHOT_DIR "/") + name +
                               QStringLiteral(".png"));
}

} // namespace vsq::test
