// Feedback for windows.
#include "gui_feedback.h"

#include "app/dialogs/message_dialog.h"
#include "app/texts/interface_texts.h"
#include "app/texts/qt_text.h"

#include <QCoreApplication>
#include <QLabel>

namespace vsq::app {

GuiFeedback::GuiFeedback(const InterfaceTexts& texts, QWidget* parent, QLabel* progressLabel)
    : m_texts(texts), m_parent(parent), m_label(progressLabel)
{
}

std::string GuiFeedback::render(const engine::Message& message) const
{
    return message.render(m_texts.table().lookup());
}

void GuiFeedback::notify(const engine::Message& message)
{
    MessageDialog::Question question;
    question.title = QStringLiteral("Vasquels");
    question.message = QString::fromStdString(render(message));
    question.letters = QStringLiteral("K");
    MessageDialog::askOnce(m_texts, m_parent, question);
}

engine::Answer GuiFeedback::ask(const engine::Message& title, const engine::Message& message,
                                std::string_view buttons, engine::Answer)
{
    MessageDialog::Question question;
    question.title = QString::fromStdString(render(title));
    question.message = QString::fromStdString(render(message));
    question.letters = qtText(buttons);
    return MessageDialog::askOnce(m_texts, m_parent, question);
}

void GuiFeedback::progress(std::string_view label, long long done, long long total)
{
    // The window stays alive between rows: paints, and the Esc that asks for a stop. A label
    // painted and the events processed cost some 80 us, more than eight analyses: they are
    // done at most every 30 ms (and at the first and the last row), which a person sees as
    // continuous and which answers Esc at once.
    constexpr qint64 kInterval = 30; // ms
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < kInterval && done > 1 && done < total)
        return;
    if (m_label)
        m_label->setText(qtText(label));
    QCoreApplication::processEvents();
    m_sinceEvents.start();
}

} // namespace vsq::app
