// Command-line feedback.
#include "cli_feedback.h"

namespace vsq::cli {

CliFeedback::CliFeedback(std::FILE* err, bool progressBar) : m_err(err), m_bar(progressBar) {}

// Clears a bar that is still shown, so later output does not start on its line.
CliFeedback::~CliFeedback() { finishProgress(); }

void CliFeedback::finishProgress()
{
    if (m_barShown) {
        // A carriage return and an erase-to-end-of-line blank the bar's line. m_lastPercent goes
        // back to -1 so the next progress() draws again, even at the same percentage.
        std::fputs("\r\033[K", m_err);
        m_barShown = false;
        m_lastPercent = -1;
    }
}

void CliFeedback::notify(const engine::Message& message)
{
    // The bar is cleared first, so the notice starts on a clean line.
    finishProgress();
    std::fprintf(m_err, "vasquels-cli: %s\n", message.render().c_str());
    ++m_notices;
}

engine::Answer CliFeedback::ask(const engine::Message& title, const engine::Message& message,
                                std::string_view buttons, engine::Answer fallback)
{
    (void)buttons;
    finishProgress();
    // Nothing is read from the user: the fallback is printed as the answer and returned, and the
    // buttons are not used.
    std::fprintf(m_err, "vasquels-cli: %s\n%s\n  -> réponse : %c\n", title.render().c_str(),
                 message.render().c_str(), static_cast<char>(fallback));
    return fallback;
}

void CliFeedback::progress(std::string_view label, long long done, long long total)
{
    // Returning when total <= 0 also keeps the division below from dividing by zero.
    if (!m_bar || total <= 0)
        return;
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    const int width = 30;
    // Example: done 1 of total 3 gives 33 %, so 33 * 30 / 100 = 9 '#' followed by 21 '.'.
    const int filled = percent * width / 100;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(width - filled), '.');
    // The label is cut to its first 40 bytes. The trailing erase removes what is left of a longer
    // earlier line.
    std::fprintf(m_err, "\r[%s] %3d%% %.*s\033[K", bar.c_str(), percent,
                 static_cast<int>(label.size() > 40 ? 40 : label.size()), label.data());
    std::fflush(m_err);
    m_barShown = true;
}

} // namespace vsq::cli
