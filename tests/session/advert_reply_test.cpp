// The login reply hands its advertisement address to the browser: whole up to
// 100 characters, and not at all when the address bytes start with 0; the
// browser's failure is recorded in the state.
#include "support/link_fakes.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

using testing::LinkFixture;

Command LoginReply(const std::string& address) {
    return testing::Wire(CmdLoginReply).At(11, 10).At(15, 1).Raw(16, address.substr(0, 100));  // [15] 1: accepted
}

TEST(AdvertReply, TheLoginReplysAddressGoesToTheBrowser) {
    const std::string hundred = "http://127.0.0.1/" + std::string(83, 'a');
    ASSERT_EQ(hundred.size(), 100u);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"an address", "http://127.0.0.1:8080/ad.html", {"Advert: ShowAdvert http://127.0.0.1:8080/ad.html"}},
        {"no address", "", {}},
        {"a hundred characters with no 0 byte", hundred, {"Advert: ShowAdvert " + hundred}},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        Command reply = LoginReply(c.bytes);
        f.session.ProcessCommand(reply);
        std::vector<std::string> adverts;
        for (const std::string& call : f.services.calls)
            if (call.rfind("Advert: ShowAdvert", 0) == 0) adverts.push_back(call);
        EXPECT_EQ(adverts, c.calls) << c.name;
        EXPECT_EQ(f.state.View.AdvertUrl, c.bytes) << c.name;
    }
}

TEST(AdvertReply, TheSessionRecordsTheBrowsersFailure) {
    LinkFixture f;
    Command reply = LoginReply("http://127.0.0.1:8080/ad.html");
    f.session.ProcessCommand(reply);
    ASSERT_TRUE(f.services.advertFailed);
    EXPECT_FALSE(f.state.View.AdvertFailed);
    f.services.advertFailed();
    EXPECT_TRUE(f.state.View.AdvertFailed);
}

}  // namespace
}  // namespace qintar
