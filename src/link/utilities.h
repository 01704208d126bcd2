// Small procedures the whole client shares: the two waits and the file test
// used when leaving. The text helpers are in core/text.h.
#pragma once

#include <string>

namespace qintar {

// Blocks the thread: no event, timer or socket is handled meanwhile.
void SleepSeconds(float seconds);

// Waits while handling every event (clicks, timers, socket data, lobby
// messages). Whatever those handlers change is changed when this returns:
// the caller re-checks the state it relies on.
void WaitSeconds(float seconds);

// True when path names a regular, non-hidden file whose stored name is
// exactly name (case-sensitive).
bool DirMatches(const std::string& path, const std::string& name);

}  // namespace qintar
