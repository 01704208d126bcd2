#include "core/gbk.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

TEST(Gbk, RoundTripsMixedText) {
    const std::string text = "ab中文，皇帝";
    const std::string gbk = ToGbk(text);
    EXPECT_EQ(gbk.substr(0, 4), std::string("ab\xD6\xD0", 4));
    EXPECT_EQ(FromGbk(gbk), text);
}

TEST(Gbk, BadInputIsReplacedNotDropped) {
    EXPECT_EQ(ToGbk("a\xF0\x9F\x98\x80z"), "a?z");                 // an emoji GBK cannot hold
    EXPECT_EQ(FromGbk("a\xFFz"), "a\xEF\xBF\xBDz");                // 0xFF is no lead byte
    EXPECT_EQ(FromGbk(std::string("x\xD6", 2)), "x\xEF\xBF\xBD");  // cut character
    EXPECT_EQ(ToGbk(""), "");
}

}  // namespace
}  // namespace qintar
