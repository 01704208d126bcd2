// The main loop on its real 50 ms timer, with a handler that waits while
// events are handled, as the decision and result handlers do.
#include "link/utilities.h"
#include "support/link_fakes.h"
#include "support/process_helpers.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace qintar {
namespace {

using testing::LinkFixture;
using testing::MakeCommand;

TEST(TimerBongLoop, WaitInsideAHandlerNeverCutsTheNextCommandOverIt) {
    LinkFixture f;
    TimerBong bong(f.loop);
    f.processor.onCommand = [&](Command& cmd) {
        if (cmd[100] != 0) return;
        f.loop.Start();  // as the lobby's connect order would, in the middle of the handler
        WaitSeconds(0.3f);
        EXPECT_EQ(f.processor.commands.size(), 1u);
    };
    std::vector<std::uint8_t> two;
    for (std::uint8_t i = 0; i < 2; ++i) {
        const Command c = MakeCommand(CmdGuard, i);
        two.insert(two.end(), c.begin(), c.end());
    }
    f.socket.Deliver(two);
    f.loop.Start();
    const QDeadlineTimer cap(testing::kEventCapMs);  // only ends a broken test
    while (f.processor.commands.size() < 2 && !cap.hasExpired()) WaitSeconds(0.05f);
    ASSERT_EQ(f.processor.commands.size(), 2u);
    EXPECT_EQ(f.processor.commands[1][100], 1);
    EXPECT_EQ(f.processor.maxDepth, 1);
}

}  // namespace
}  // namespace qintar
