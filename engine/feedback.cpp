// The feedback that ignores everything.
#include "feedback.h"

namespace vsq::engine {

Feedback& silentFeedback()
{
    static Feedback silent;
    return silent;
}

} // namespace vsq::engine
