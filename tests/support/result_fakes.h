// Recording stand-ins for the result windows, the history file and the bar's
// windows, and a builder of hand-over commands.
#pragma once

#include "protocol/command.h"
#include "session/result_ports.h"

#include <map>
#include <string>
#include <vector>

namespace qintar::testing {

// One seat's record as the server sends it.
struct HandOverFields {
    std::uint8_t seatMask = 0;
    std::int32_t stake = 0;
    std::uint8_t coinUnit = 1;
    std::vector<CardCode> left;
    std::uint64_t score = 0;
    std::uint8_t winLoss = 0;
    std::uint64_t final = 0;  // its lowest byte is also the level
    std::uint8_t place = 0;
    std::uint8_t outcome = 0;
    std::uint8_t loneMask = 0;
    std::uint8_t guardKind = 0;
    bool revolt = false;
    bool kick = false;
    std::uint8_t emperorMask = 0;
    std::uint8_t guardMask = 0;
};

inline Command MakeHandOver(const HandOverFields& f) {
    Command c{};
    c[kTypeOffset] = CmdHandOver;
    c[kSeatMaskOffset] = f.seatMask;
    const auto stake = static_cast<std::uint32_t>(f.stake);
    c[8] = static_cast<std::uint8_t>(stake >> 24);
    c[9] = static_cast<std::uint8_t>(stake >> 16);
    c[10] = static_cast<std::uint8_t>(stake >> 8);
    c[11] = static_cast<std::uint8_t>(stake);
    c[15] = f.coinUnit;
    c[16] = static_cast<std::uint8_t>(f.left.size());
    for (std::size_t k = 0; k < f.left.size() && 20 + 4 * k + 3 < 183; ++k) WriteU32(c, 20 + 4 * k, f.left[k].value);
    for (int i = 0; i < 8; ++i) c[183 + i] = static_cast<std::uint8_t>(f.score >> (8 * i));
    c[191] = f.winLoss;
    for (int i = 0; i < 8; ++i) c[193 + i] = static_cast<std::uint8_t>(f.final >> (8 * i));
    c[215] = f.place;
    c[216] = f.outcome;
    c[217] = f.loneMask;
    c[218] = f.guardKind;
    c[219] = f.revolt ? 1 : 0;
    c[220] = f.kick ? 1 : 0;
    c[221] = f.emperorMask;
    c[222] = f.guardMask;
    return c;
}

class RecordingResults final : public ResultWindows, public GameHistory, public BarWindows, public BarNeighbours {
public:
    std::vector<std::string> calls;
    SheetLists sheet;
    std::array<NameColour, kViewSeats> names{};
    std::array<std::vector<std::string>, kViewSeats> grades;
    std::array<std::string, kViewSeats> totals;
    std::vector<std::string> games;
    std::array<std::string, kViewSeats> levels, cash;
    std::map<int, SheetLists> saved;

    void Log(std::string s) { calls.push_back(std::move(s)); }

    void ShowSheet(const SheetLists& lists, const std::array<NameColour, kViewSeats>& n) override {
        Log("ShowSheet");
        sheet = lists;
        names = n;
    }
    void AddHeroScore(int v, const std::string& grade, const std::string& total) override {
        grades[v].push_back(grade);
        totals[v] = total;
    }
    void AddHeroGame(const std::string& line) override {
        Log("AddHeroGame [" + line + "]");
        games.push_back(line);
    }
    void ShowSeatLevel(int v, const std::string& title) override { levels[v] = title; }
    void ShowSeatCash(int v, const std::string& text) override { cash[v] = text; }
    void LayoutResultCards(int v, int count) override {
        Log("LayoutResultCards " + std::to_string(v) + " " + std::to_string(count));
    }
    void PopUpScore() override { Log("PopUpScore"); }
    void ShowSeatInResults(int v, const std::string& nickname, int) override {
        Log("ShowSeatInResults " + std::to_string(v) + " " + nickname);
    }
    void ClearResultLists() override { Log("ClearResultLists"); }
    void ShowHero() override { Log("ShowHero"); }
    void ShowScore() override { Log("ShowScore"); }
    void ClearResults() override { Log("ClearResults"); }

    void SaveGameSheet(int game, const SheetLists& lists) override {
        Log("SaveGameSheet " + std::to_string(game));
        saved[game] = lists;
    }
    void DeleteHistory() override { Log("DeleteHistory"); }

    void HideResultWindows() override { Log("HideResultWindows"); }
    void ShowOwnReadyMark() override { Log("ShowOwnReadyMark"); }
    void HideTable() override { Log("HideTable"); }
    void ToggleScoreSheet(int game) override { Log("ToggleScoreSheet " + std::to_string(game)); }
    void ToggleHero() override { Log("ToggleHero"); }
    void OpenRulesPage() override { Log("OpenRulesPage"); }

    void SendChatLine() override { Log("SendChatLine"); }
    void ToggleChatHistory() override { Log("ToggleChatHistory"); }
    void ToggleSoundSettings() override { Log("ToggleSoundSettings"); }
    void HideSideWindows() override { Log("HideSideWindows"); }
};

}  // namespace qintar::testing
