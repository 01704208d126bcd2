// Recording stand-ins for the result windows, the history file and the bar's
// windows, and a builder of hand-over commands.
#pragma once

#include "protocol/command.h"
#include "session/result_ports.h"
#include "support/call_log.h"
#include "support/drawn_cards.h"
#include "support/server_command.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qintar::testing {

// One seat's record as the server sends it.
struct HandOverFields {
    // Written at kSeatMaskOffset; every field left at its default goes out as zero bytes, except
    // coinUnit, which defaults to 1.
    std::uint8_t seatMask = 0;
    // Sent big-endian at offsets 8 to 11; a negative stake travels as its two's-complement bits,
    // so -5 becomes FF FF FF FB.
    std::int32_t stake = 0;
    std::uint8_t coinUnit = 1;
    // Its size goes in one byte at 16, cut to the low eight bits, and its cards in four-byte slots
    // from 20; only the first 40 are written, since the slot from 176 to 179 is the last to end
    // before 183.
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

// Lays each field at a fixed offset of a blank hand-over command; bytes no field names, such as
// 192 and 201 to 214, stay zero.
inline Command MakeHandOver(const HandOverFields& f) {
    Wire w(CmdHandOver);
    w.At(kSeatMaskOffset, f.seatMask).Be32(8, static_cast<std::uint32_t>(f.stake)).At(15, f.coinUnit);
    w.At(16, static_cast<std::uint8_t>(f.left.size()));
    for (std::size_t k = 0; k < f.left.size() && 20 + 4 * k + 3 < 183; ++k) w.Card(20 + 4 * k, f.left[k]);
    // Score and final go little-endian over eight bytes each, at 183 to 190 and 193 to 200, so the
    // lowest byte of final, its level, lands at 193.
    w.U64(183, f.score).At(191, f.winLoss).U64(193, f.final).At(215, f.place).At(216, f.outcome);
    w.At(217, f.loneMask).At(218, f.guardKind).At(219, f.revolt ? 1 : 0).At(220, f.kick ? 1 : 0);
    // The chain returns the Wire, which converts to its Command on return.
    return w.At(221, f.emperorMask).At(222, f.guardMask);
}

// Each call logged with the controls it acts on, named as RecordingPorts
// names them (call_log.h); the result cards with the seat's cards as the state
// holds them (hand it the state: DrawFrom).
class RecordingResults final : public ResultWindows,
                               public GameHistory,
                               public BarWindows,
                               public BarNeighbours,
                               public DrawsFromState {
public:
    // One entry for each logged call, in call order, each joined with the controls it touches.
    std::vector<std::string> calls;
    SheetLists sheet;
    std::array<NameColour, kViewSeats> names{};
    // AddHeroScore, ShowSeatLevel and ShowSeatCash log nothing, so tests read their effect only
    // here; each is indexed by view seat, which must be below kViewSeats.
    std::array<std::vector<std::string>, kViewSeats> grades;
    std::array<std::string, kViewSeats> totals;
    std::vector<std::string> games;
    std::array<std::string, kViewSeats> levels, cash;
    // Keyed by game number: saving the same game again replaces its lists.
    std::map<int, SheetLists> saved;

    void Log(std::string_view controls, const std::string& call) { calls.push_back(Entry(controls, call)); }

    void ShowSheet(const SheetLists& lists, const std::array<NameColour, kViewSeats>& n) override {
        Log("Sheet", "ShowSheet");
        sheet = lists;
        names = n;
    }
    void AddHeroScore(int v, const std::string& grade, const std::string& total) override {
        grades[v].push_back(grade);
        totals[v] = total;
    }
    void AddHeroGame(const std::string& line) override {
        Log("HeroLists", "AddHeroGame [" + line + "]");
        games.push_back(line);
    }
    void ShowSeatLevel(int v, const std::string& title) override { levels[v] = title; }
    void ShowSeatCash(int v, const std::string& text) override { cash[v] = text; }
    // The seat's cards left, face up.
    void LayoutResultCards(int v, int count) override {
        // The entry carries the seat, the count and the text CardsText makes of the seat's drawn
        // cards with that count, so it shows what the state held when the call came.
        Log(At("ResultCards", v),
            "LayoutResultCards " + std::to_string(v) + " " + std::to_string(count) + " " + CardsText(Drawn(v), count));
    }
    void PopUpScore() override { Log("ScoreWindow", "PopUpScore"); }
    void ShowSeatInResults(int v, const std::string& nickname, int avatarIndex) override {
        Log(At("ResultHead", v),
            "ShowSeatInResults " + std::to_string(v) + " " + nickname + " " + std::to_string(avatarIndex));
    }
    // Only logged: sheet keeps the lists the last ShowSheet stored.
    void ClearResultLists() override { Log("Sheet", "ClearResultLists"); }
    void ShowHero() override { Log("HeroWindow", "ShowHero"); }
    void ShowScore() override { Log("ScoreWindow", "ShowScore"); }
    void ClearResults() override {
        // One entry for the whole clear, naming both windows, the sheet, the hero lists and every
        // seat's result head; the recorded fields are left as they were.
        Log(Controls({"ScoreWindow", "HeroWindow", "Sheet", "HeroLists", Every("ResultHead")}), "ClearResults");
    }

    void SaveGameSheet(int game, const SheetLists& lists) override {
        Log("HistoryFile", "SaveGameSheet " + std::to_string(game));
        saved[game] = lists;
    }
    void DeleteHistory() override { Log("HistoryFile", "DeleteHistory"); }

    void HideResultWindows() override { Log(Controls({"ScoreWindow", "HeroWindow"}), "HideResultWindows"); }
    // Names the table window as well as both result windows, so a test can tell it from
    // HideResultWindows by its controls.
    void HideTable() override { Log(Controls({"TableWindow", "ScoreWindow", "HeroWindow"}), "HideTable"); }
    void ToggleScoreSheet(int game) override {
        Log(Controls({"ScoreWindow", "Sheet"}), "ToggleScoreSheet " + std::to_string(game));
    }
    void ToggleHero() override { Log("HeroWindow", "ToggleHero"); }
    // The desktop's browser.
    void OpenRulesPage() override { Log("RulesPage", "OpenRulesPage"); }

    void SendChatLine() override { Log("ChatBox", "SendChatLine"); }
    void ToggleChatHistory() override { Log("ChatHistory", "ToggleChatHistory"); }
    void ToggleSoundSettings() override { Log("SoundSettings", "ToggleSoundSettings"); }
    void HideSideWindows() override {
        Log(Controls({"ChatHistory", "PhraseWindow", "SoundSettings"}), "HideSideWindows");
    }
};

}  // namespace qintar::testing
