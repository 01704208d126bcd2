// Builds start-up lines field by field for the tests.
#pragma once

#include <array>
#include <string>

namespace qintar::test {

struct LineFields {
    std::array<std::string, 13> f = {"alice", "T0KEN-secret", "10.0.0.7", "5000", "北京", "0", "", "0", "", "", "", "",
                                     ""};
    LineFields& Set(int field, std::string value) {
        f[field - 1] = std::move(value);
        return *this;
    }
    std::string Text() const {
        std::string s;
        for (const auto& v : f) s += v + "$";
        return s;
    }
};

}  // namespace qintar::test
