// Feedback for the command line: notices on stderr, a progress bar when stderr is a terminal.
#pragma once

#include "engine/feedback.h"

#include <cstdio>
#include <string>

namespace vsq::cli {

class CliFeedback final : public engine::Feedback {
public:
    // `progressBar`: draw the bar (only when stderr is a terminal).
    CliFeedback(std::FILE* err, bool progressBar);
    ~CliFeedback() override;

    void notify(const engine::Message& message) override;
    engine::Answer ask(const engine::Message& title, const engine::Message& message,
                       std::string_view buttons, engine::Answer fallback) override;
    void progress(std::string_view label, long long done, long long total) override;

    // Clears the bar's line before other output.
    void finishProgress();
    int notices() const { return m_notices; }

private:
    std::FILE* m_err;
    bool m_bar;
    bool m_barShown = false;
    int m_lastPercent = -1;
    int m_notices = 0;
};

} // namespace vsq::cli
