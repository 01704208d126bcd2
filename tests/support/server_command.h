// The one builder of server commands for tests: a command of a type, written
// field by field at the offsets the server uses. Every write is checked against
// the command's size, so a test with a wrong offset fails instead of writing
// past the array.
//
//   Command c = Wire(CmdPlayerJoined).At(kSeatMaskOffset, 1).Text(16, "阿丽").U32(96, 52000);
//   Command d = Cmd(CmdPlay, {{6, 2}, {11, 4}});
#pragma once

#include "core/cards.h"
#include "core/gbk.h"
#include "protocol/command.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qintar::testing {

class Wire {
public:
    explicit Wire(std::uint8_t type) { c[kTypeOffset] = type; }
    // Further fields written over a command built before.
    explicit Wire(const Command& from) : c(from) {}

    // One byte.
    Wire& At(std::size_t off, std::uint8_t v) {
        c.at(off) = v;
        return *this;
    }
    // Bytes as they stand, from `off` on.
    Wire& Bytes(std::size_t off, const std::vector<std::uint8_t>& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) c.at(off + i) = bytes[i];
        return *this;
    }
    // Text as the server writes it: GBK, from UTF-8.
    Wire& Text(std::size_t off, std::string_view utf8) { return Raw(off, ToGbk(utf8)); }
    // Bytes of a string as they stand (account names, addresses, GBK already).
    Wire& Raw(std::size_t off, std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) c.at(off + i) = static_cast<std::uint8_t>(bytes[i]);
        return *this;
    }
    // Little-endian numbers.
    Wire& U32(std::size_t off, std::uint32_t v) { return Le(off, v, 4); }
    Wire& U64(std::size_t off, std::uint64_t v) { return Le(off, v, 8); }
    // A big-endian number (the hand-over's stake).
    Wire& Be32(std::size_t off, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) c.at(off + i) = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
        return *this;
    }
    // A card as it travels: four bytes, little-endian.
    Wire& Card(std::size_t off, CardCode code) { return U32(off, code.value); }
    // Cards one after another from `off`, as many as fit in the command.
    Wire& Cards(std::size_t off, const std::vector<CardCode>& cards) {
        for (std::size_t i = 0; i < cards.size() && off + 4 * i + 3 < kCommandSize; ++i) Card(off + 4 * i, cards[i]);
        return *this;
    }

    operator Command() const { return c; }  // NOLINT(google-explicit-constructor): a builder reads as its command

    Command c{};

private:
    Wire& Le(std::size_t off, std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) c.at(off + i) = static_cast<std::uint8_t>(v >> (8 * i));
        return *this;
    }
};

// A command of a type with single bytes at offsets.
inline Command Cmd(std::uint8_t type, std::initializer_list<std::pair<int, int>> bytes = {}) {
    Wire w(type);
    for (auto [offset, value] : bytes) w.At(static_cast<std::size_t>(offset), static_cast<std::uint8_t>(value));
    return w;
}

}  // namespace qintar::testing
