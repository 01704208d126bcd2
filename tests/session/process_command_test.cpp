// The dispatch of received commands: echo tag, routing by type and the
// view-seat rule.
#include "session/process_command.h"
#include "support/server_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qintar {
namespace {

// Every override funnels through Log, so calls holds the handlers in call order and an empty
// vector means no handler ran.
class RecordingHandlers final : public MessageHandlers {
public:
    std::vector<std::string> calls;
    // Runs inside the handler after its name is logged, so a test can read the state mid-dispatch
    // or call the dispatcher again.
    std::function<void()> during;

    void Log(const char* name) {
        calls.emplace_back(name);
        if (during) during();
    }
    void Handle(const DealMessage&) override { Log("Deal"); }
    void Handle(const EmperorMessage&) override { Log("Emperor"); }
    void Handle(const GuardMessage&) override { Log("Guard"); }
    void Handle(const RebelMessage&) override { Log("Rebel"); }
    void Handle(const KickMessage&) override { Log("Kick"); }
    void Handle(const PlayMessage&) override { Log("Play"); }
    void Handle(const HandOverMessage&) override { Log("HandOver"); }
    void Handle(const GameAbortedMessage&) override { Log("GameAborted"); }
    void Handle(const LoginReplyMessage&) override { Log("LoginReply"); }
    void Handle(const ChatLineMessage&) override { Log("ChatLine"); }
    void Handle(const PlayerJoinedMessage&) override { Log("PlayerJoined"); }
    void Handle(const PlayerLeftMessage&) override { Log("PlayerLeft"); }
    void Handle(const TableClosedMessage&) override { Log("TableClosed"); }
    void Handle(const PlayerReadyMessage&) override { Log("PlayerReady"); }
    void Handle(const ReconnectReplyMessage&) override { Log("ReconnectReply"); }
};

// The dispatcher is declared last because members are built in declaration order and it takes
// references to state and handlers.
struct Dispatch {
    GameState state;
    RecordingHandlers handlers;
    CommandDispatcher dispatcher{state, handlers};

    // Puts the two echo-tag bytes at kEchoTagOffset and the byte after it.
    void Receive(std::uint8_t type, std::uint8_t tag0 = 0, std::uint8_t tag1 = 0) {
        Command c = testing::Wire(type).At(kEchoTagOffset, tag0).At(kEchoTagOffset + 1, tag1);
        dispatcher.ProcessCommand(c);
    }
};

TEST(ProcessCommand, RoutesEachServerTypeToItsHandlerAndDropsTheRest) {
    const std::vector<std::pair<int, std::string>> routes = {
        {1, "Deal"},          {2, "Emperor"},     {3, "Guard"},        {4, "Rebel"},        {5, "Kick"},
        {6, "Play"},          {9, "HandOver"},    {16, "GameAborted"}, {18, "LoginReply"},  {19, "ChatLine"},
        {20, "PlayerJoined"}, {21, "PlayerLeft"}, {22, "TableClosed"}, {23, "PlayerReady"}, {29, "ReconnectReply"},
    };
    // Each of the 256 type bytes gets a fresh Dispatch: type 29 must log exactly ReconnectReply,
    // and an unlisted type such as 7 expects an empty list.
    for (int type = 0; type < 256; ++type) {
        Dispatch d;
        d.Receive(static_cast<std::uint8_t>(type));
        std::vector<std::string> expected;
        for (const auto& [t, name] : routes) {
            if (t == type) expected.push_back(name);
        }
        EXPECT_EQ(d.handlers.calls, expected) << "type " << type;
    }
}

TEST(ProcessCommand, EveryCommandButTheReconnectReplyKeepsItsEchoTag) {
    struct Case {
        std::uint8_t type;
        std::array<std::uint8_t, 2> tagAfter;
    };
    // The state holds {1,2} and each command carries {5,9}: types 7, 24 and 0, which reach no
    // handler, take the new tag as chat type 19 does; only 29 leaves {1,2}.
    for (const Case& c : {Case{7, {5, 9}}, Case{24, {5, 9}}, Case{0, {5, 9}}, Case{19, {5, 9}}, Case{29, {1, 2}}}) {
        Dispatch d;
        d.state.Link.EchoTag = {1, 2};
        d.Receive(c.type, 5, 9);
        EXPECT_EQ(d.state.Link.EchoTag, c.tagAfter) << int(c.type);
    }
}

TEST(ProcessCommand, TagIsKeptBeforeTheHandlerRuns) {
    Dispatch d;
    std::array<std::uint8_t, 2> seen{};
    // Read while the handler runs, so the tag must already be stored by then.
    d.handlers.during = [&] { seen = d.state.Link.EchoTag; };
    d.Receive(CmdChatLine, 5, 9);
    EXPECT_EQ(seen, (std::array<std::uint8_t, 2>{5, 9}));
}

TEST(ProcessCommand, NeverRunsInsideItself) {
    Dispatch d;
    d.handlers.during = [&] {
        EXPECT_TRUE(d.dispatcher.Busy());
        // This Play arrives while Emperor is still being handled; it is neither logged nor allowed
        // to set the tag, which stays {1,1} rather than {7,7}.
        if (!d.handlers.calls.empty() && d.handlers.calls.back() == "Emperor") d.Receive(CmdPlay, 7, 7);  // refused
    };
    d.Receive(CmdEmperor, 1, 1);
    EXPECT_EQ(d.handlers.calls, std::vector<std::string>{"Emperor"});
    EXPECT_EQ(d.state.Link.EchoTag, (std::array<std::uint8_t, 2>{1, 1}));
    EXPECT_FALSE(d.dispatcher.Busy());
    d.Receive(CmdPlay);
    ASSERT_FALSE(d.handlers.calls.empty());
    EXPECT_EQ(d.handlers.calls.back(), "Play");
}

TEST(ViewSeatOfMask, SeenFromTheOwnSeat) {
    struct Case {
        std::uint8_t own, mask;
        int view;
    };
    // Own mask 4 is seat 2, so mask 1 (seat 0) is view (0 - 2 + 5) mod 5 = 3; several bits count
    // as the highest of bits 0 to 4 (0x1F from seat 0 is view 4), higher bits are dropped (0x28 is
    // seat 3), and no low bit gives view 0.
    for (const Case& c :
         {Case{4, 1, 3}, Case{4, 2, 4}, Case{4, 4, 0}, Case{4, 8, 1}, Case{4, 16, 2}, Case{0, 8, 3}, Case{0, 0x28, 3},
          Case{0, 0x1F, 4}, Case{0, 0, 0}, Case{0, 0xE0, 0}, Case{16, 0xFF, 0}, Case{1, 0x03, 1}}) {
        GameState state;
        state.Seats[0].SeatMask = c.own;
        EXPECT_EQ(ViewSeatOfMask(state, c.mask), c.view) << int(c.own) << " " << int(c.mask);
    }
}

}  // namespace
}  // namespace qintar
