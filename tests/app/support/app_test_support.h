// Helpers of the window tests: a scratch program directory, answering the message dialog from
// the test, and screenshots into the build tree.
#pragma once

#include "app/dialogs/message_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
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

// The picture of `widget`'s window, as the screen shows it.
inline QImage windowPicture(QWidget* widget)
{
    return widget->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour of `point` of `widget` (its own coordinates) in its window's picture.
inline QColor shownColour(const QImage& picture, QWidget* widget, QPoint point)
{
    return picture.pixelColor(widget->mapTo(widget->window(), point));
}

// The colour of a cell of `view` in its window's picture, taken two pixels inside the cell's
// top left corner (clear of the grid lines and the text).
inline QColor shownCellColour(const QImage& picture, QAbstractItemView* view,
                              const QModelIndex& index)
{
    return shownColour(picture, view->viewport(), view->visualRect(index).topLeft() + QPoint(2, 2));
}

// True when `widget` shows whole in its window: visible, inside the window, and its own
// picture equal to the window's picture at its place (nothing covers or cuts it). `inset`
// pixels of its border are left out (rounded corners show what lies behind them).
inline bool shownWhole(QWidget* widget, int inset = 4)
{
    QWidget* window = widget->window();
    const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (!widget->isVisible() || !window->rect().contains(place))
        return false;
    const QRect inside = widget->rect().adjusted(inset, inset, -inset, -inset);
    if (inside.isEmpty())
        return false;
    const QImage alone = widget->grab(inside).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage inWindow = window->grab(inside.translated(place.topLeft()))
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    return alone.size() == inWindow.size() && alone == inWindow;
}

} // namespace vsq::test
