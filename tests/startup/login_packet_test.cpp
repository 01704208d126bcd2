/*
 * Checks the byte layout of the Command built by LoginPacket. Byte 3 holds 18, the account fills
 * offsets 16 to 31, the ticket fills 32 to 271, and all other bytes are zero. Texts that are too
 * long are cut to fit their field and never spill into the next one.
 */
#include "link/startup/login_packet.h"

#include <gtest/gtest.h>

#include <string>

namespace qintar {
namespace {

TEST(LoginPacket, ExactBytes) {
    const Command p = LoginPacket("bob", "xyz");
    Command expected{};
    expected[3] = 18;
    expected[16] = 'b';
    expected[17] = 'o';
    expected[18] = 'b';
    expected[32] = 'x';
    expected[33] = 'y';
    expected[34] = 'z';
    EXPECT_EQ(p, expected);
}

// A 16-character account and a 240-character ticket fill their fields exactly, so the 272-byte
// Command has no room left for a terminating zero.
TEST(LoginPacket, FullAccountAndTicketFillTheirFieldsExactly) {
    const std::string account = "abcdefghijklmnop";  // 16
    std::string ticket;
    for (int i = 0; i < 240; ++i) ticket += static_cast<char>('A' + i % 26);
    const Command p = LoginPacket(account, ticket);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(p[i], i == 3 ? 18 : 0) << i;
    EXPECT_EQ(std::string(p.begin() + 16, p.begin() + 32), account);
    EXPECT_EQ(std::string(p.begin() + 32, p.end()), ticket);
    EXPECT_EQ(p[271], ticket.back());
}

TEST(LoginPacket, OverlongTextsStayInTheirFields) {
    // An account of 20 and a ticket of 300 characters are cut to 16 and 240, so byte 31 is still
    // the account, byte 32 starts the ticket and byte 271 ends it.
    const Command p = LoginPacket(std::string(20, 'a'), std::string(300, 't'));
    EXPECT_EQ(p[31], 'a');
    EXPECT_EQ(p[32], 't');
    EXPECT_EQ(p[271], 't');
}

}  // namespace
}  // namespace qintar
