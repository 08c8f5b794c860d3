// Feedback for work started from a window: questions through the message dialog, notices in
// it too, progress on a label with the events processed between rows, and a stop by Esc.
#pragma once

#include "engine/feedback.h"

#include <QElapsedTimer>
#include <QPointer>

class QLabel;
class QWidget;

namespace vsq::app {

class InterfaceTexts;

class GuiFeedback : public engine::Feedback {
public:
    GuiFeedback(const InterfaceTexts& texts, QWidget* parent, QLabel* progressLabel);

    void notify(const engine::Message& message) override;
    engine::Answer ask(const engine::Message& title, const engine::Message& message,
                       std::string_view buttons, engine::Answer fallback) override;
    void progress(std::string_view label, long long done, long long total) override;
    bool stopRequested() override { return m_stop; }
    void requestStop() { m_stop = true; }
    void reset() { m_stop = false; }

private:
    std::string render(const engine::Message& message) const;

    const InterfaceTexts& m_texts;
    QPointer<QWidget> m_parent;
    QPointer<QLabel> m_label;
    QElapsedTimer m_sinceEvents; // since the events were last processed
    bool m_stop = false;
};

} // namespace vsq::app
