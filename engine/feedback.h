// The callback interface through which long work reports progress, asks, and learns of a stop.
#pragma once

#include "message.h"

#include <string_view>

namespace vsq::engine {

// The letters of the program's message dialog: "O" Oui, "N" Non, "E" Annuler (OK also gives "E").
enum class Answer : char { Yes = 'O', No = 'N', Cancel = 'E' };

class Feedback {
public:
    virtual ~Feedback() = default;

    // A notice: the window shows a message box, the command line prints it to stderr.
    virtual void notify(const Message& message) { (void)message; }
    // A question with the dialog's button letters ("ON", "ONE"); `fallback` is the answer
    // of a caller that cannot ask (the command line, a test).
    virtual Answer ask(const Message& title, const Message& message, std::string_view buttons,
                       Answer fallback)
    {
        (void)title, (void)message, (void)buttons;
        return fallback;
    }
    // Progress of long work: `label` is what the window's progress label shows.
    virtual void progress(std::string_view label, long long done, long long total)
    {
        (void)label, (void)done, (void)total;
    }
    // True once the user asked long work to stop; checked between rows.
    virtual bool stopRequested() { return false; }
    // The user chose to leave the program at once (the answer "Non" to a missing column).
    virtual void requestExit() {}
};

// Feedback that ignores everything: for callers that want none.
Feedback& silentFeedback();

} // namespace vsq::engine
