#include "session/event_loop_wait.h"

#include "link/utilities.h"

namespace qintar {

void EventLoopWait::WaitSeconds(float seconds) { qintar::WaitSeconds(seconds); }
void EventLoopWait::SleepSeconds(float seconds) { qintar::SleepSeconds(seconds); }

}  // namespace qintar
