// The scenarios of the scripted game server, written as text: one step a
// line; '#' starts a comment.
//
//   accept                      wait for the next client to connect
//   send TYPE FIELD...          write a command of that type (every other byte 0)
//       FIELD is OFF=V          one byte at offset OFF (decimal or 0x hex)
//                OFF:u16=V      little-endian 16 bits (also u32, and be32 big-endian)
//                OFF:text="..." text, GBK on the wire (UTF-8 here)
//                OFF:hex=A1B2.. raw bytes
//                partial=N      write only the first N bytes of the command
//   chunk N [pause=MS]          from now on write in pieces of N bytes (0: whole),
//                               flushing each and pausing MS between pieces
//   split P...                  cut the next write at these byte offsets
//   hold / flush                gather the sends in between into one write
//   wait MS                     pause
//   expect TYPE [FIELD...] [timeout=MS]
//                               read client commands until one of TYPE (default 10 s);
//                               its bytes at the FIELDs' offsets must be the FIELDs'
//   gate MARK [timeout=MS]      wait until MARK has been given (ScriptedServer::Mark;
//                               default 60 s): the client's other side, a test or
//                               a tour, says when it is ready for the next step
//   on MARK send TYPE FIELD...  from here on, write that command each time MARK is
//                               given, while the steps go on (a tour asks again
//                               for what it missed); written whole, at once
//   close                       close the client connection
//   await-close [timeout=MS]    wait until the client closes (default 10 s)
//
// Every time limit may be "timeout=none": the step waits as long as it takes. A
// wait that the client's other side drives (a tour's click, which comes when
// the tour gets there) has a gate first and no limit of the scenario's own: the
// other side checks what the client does and says what went wrong.
//
// A step that cannot be read makes the whole scenario unreadable.
#pragma once

#include "protocol/command.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qintar::tools {

// A time limit of "none": the step waits as long as it takes.
inline constexpr int kNoLimit = -1;

struct ScriptStep {
    enum class Kind { Accept, Send, Chunk, Split, Hold, Flush, Wait, Expect, Gate, On, Close, AwaitClose };
    Kind kind = Kind::Wait;
    Command command{};
    std::size_t length = kCommandSize;  // Send, On: bytes written
    int number = 0;                     // Chunk size, Expect type
    int ms = 0;                         // Wait, timeouts (kNoLimit: none), chunk pause
    std::vector<std::size_t> points;    // Split
    std::vector<std::size_t> checked;   // Expect: the offsets whose bytes in `command` must match
    std::string mark;                   // Gate, On
    int line = 0;
};

// Parses a scenario; on failure returns nullopt and says why in error.
std::optional<std::vector<ScriptStep>> ParseScenario(std::string_view text, std::string& error);

}  // namespace qintar::tools
