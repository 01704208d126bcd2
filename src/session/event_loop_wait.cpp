/*
 * Multiplies each wait or sleep by the time scale before the loop's own functions run it.
 */
#include "session/event_loop_wait.h"

#include "link/utilities.h"

namespace qintar {

void EventLoopWait::WaitSeconds(float seconds) { qintar::WaitSeconds(static_cast<float>(seconds * scale_)); }
void EventLoopWait::SleepSeconds(float seconds) { qintar::SleepSeconds(static_cast<float>(seconds * scale_)); }

}  // namespace qintar
