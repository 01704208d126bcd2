// A recording video library and recording panes sharing one log, so a test
// sees the order of library calls and pane changes together.
#pragma once

#include "video/library/video_library.h"
#include "video/peer/video_panes.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace qintar {

// Stands in for the video library. Calls that act are appended as text to the shared log, and slot
// queries answer from a nine-entry table that tests fill with Bind and that RequestVideo and
// CloseSlot change.
class RecordingLibrary final : public VideoLibrary {
public:
    // The log is held by reference, so it must outlive the library.
    explicit RecordingLibrary(std::vector<std::string>& log) : log_(log) {}

    struct Slot {
        std::string User;
        std::int16_t State = 0;
    };
    // Slot queries below 1 or past the end answer an empty user and state 0, so entry 0 is never
    // reported.
    std::array<Slot, 9> table{};
    // Only stored and reported back; the table keeps nine entries whatever this value says.
    std::int16_t slotCount = 4;
    // RequestVideo binds the slot at once (state 1), as our library does.
    bool bindOnRequest = true;
    // Returned by every StartCapture, so a test sets it nonzero to make the camera fail.
    std::int16_t startResult = 0;
    std::string relayHost;
    std::int32_t relayPort = 0;
    VideoLibraryEvents* events = nullptr;

    // Writes the slot directly without logging, to set up a state before the code under test runs.
    // The slot must be 0 to 8, as it is not checked here.
    void Bind(int slot, const std::string& user, std::int16_t state) { table[slot] = {user, state}; }
    void Log(const std::string& line) { log_.push_back(line); }

    void SetEvents(VideoLibraryEvents* e) override { events = e; }
    void SetRelayHost(const std::string& host) override { relayHost = host; }
    void SetRelayPort(std::int32_t port) override { relayPort = port; }
    void SetSlotCount(std::int16_t count) override { slotCount = count; }
    std::int16_t SlotCount() const override { return slotCount; }
    void PeerLogin(const std::string& account) override { Log("PeerLogin " + account); }
    std::string SlotUser(std::int16_t slot) const override {
        return slot >= 1 && slot < int(table.size()) ? table[slot].User : "";
    }
    std::int16_t SlotState(std::int16_t slot) const override {
        return slot >= 1 && slot < int(table.size()) ? table[slot].State : 0;
    }
    void RequestVideo(std::int16_t slot, const std::string& account) override {
        Log("RequestVideo " + std::to_string(slot) + " " + account);
        // When binding, the slot takes the requested account with state 1, replacing whatever was
        // there.
        if (bindOnRequest) table[slot] = {account, 1};
    }
    // Kept so that a test can call the admission rule the code under test installed; the fake
    // itself never calls it.
    std::function<bool(const std::string&)> admission;
    void SetPeerAdmission(std::function<bool(const std::string&)> admit) override { admission = std::move(admit); }
    void CloseSlot(std::int16_t slot) override {
        Log("CloseSlot " + std::to_string(slot));
        // Closing resets the slot to an empty user and state 0, so the queries then see it as
        // free.
        if (slot >= 1 && slot < int(table.size())) table[slot] = {};
    }
    // Only logs: the slot table is left as it is.
    void CloseAllSlots() override { Log("CloseAllSlots"); }
    void SendHeader(std::int16_t slot, const QByteArray& header) override {
        Log("SendHeader " + std::to_string(slot) + " " + header.toStdString());
    }
    void SendSetting(std::int16_t slot, std::int16_t value) override {
        Log("SendSetting " + std::to_string(slot) + " " + std::to_string(value));
    }
    void SendFrame(std::int16_t slot, const VideoFrame& frame) override {
        Log("SendFrame " + std::to_string(slot) + " " + frame.toStdString());
    }
    void InitCapture() override { Log("InitCapture"); }
    void SetCapFlagA(bool on) override { Log(std::string("CapFlagA ") + (on ? "on" : "off")); }
    void SetCapFlagB(bool on) override { Log(std::string("CapFlagB ") + (on ? "on" : "off")); }
    void SetCapFlagC(bool on) override { Log(std::string("CapFlagC ") + (on ? "on" : "off")); }
    // Remembered so that CapSetting reads back the last value set.
    void SetCapSetting(std::int16_t setting) override {
        capSetting = setting;
        Log("CapSetting " + std::to_string(setting));
    }
    std::int16_t CapSetting() const override { return capSetting; }
    std::int16_t StartCapture() override {
        Log("StartCapture");
        return startResult;
    }
    // The same fixed bytes on every call.
    QByteArray FormatHeader() const override { return "HDR"; }
    void StopCapture() override { Log("StopCapture"); }
    void CloseCapture() override { Log("CloseCapture"); }

    std::int16_t capSetting = 0;

private:
    std::vector<std::string>& log_;
};

// Stands in for the table's panes. Each change is logged into the same log as the library, and the
// three arrays let tests set or read what PaneVisible, BarVisible and ZoomShown report.
class RecordingPanes final : public VideoPanes {
public:
    explicit RecordingPanes(std::vector<std::string>& log) : log_(log) {}

    // Five entries indexed by k without checks, so k must be 0 to 4.
    std::array<bool, 5> paneVisible{}, barVisible{}, zoomShown{};

    void Log(const std::string& line) { log_.push_back(line); }
    // Turns a pane number into decimal text for the log lines.
    static std::string K(int k) { return std::to_string(k); }

    void HideOwnCamera() override { Log("HideOwnCamera"); }
    void PlaceOwnCamera() override { Log("PlaceOwnCamera"); }
    void ShowOwnCamera(bool raiseBar) override { Log(std::string("ShowOwnCamera ") + (raiseBar ? "bar" : "picture")); }
    void AddStatusText(const std::string& text) override { Log("Status " + text); }
    bool PaneVisible(int k) const override { return paneVisible[k]; }
    bool BarVisible(int k) const override { return barVisible[k]; }
    // Opening sets both the pane and its bar visible and closing clears both, so the two stay
    // equal unless a test sets them apart.
    void OpenPane(int k) override {
        Log("OpenPane " + K(k));
        paneVisible[k] = barVisible[k] = true;
    }
    void ClosePane(int k) override {
        Log("ClosePane " + K(k));
        paneVisible[k] = barVisible[k] = false;
    }
    void ShowReopenButton(int k) override { Log("ShowReopen " + K(k)); }
    void PaintPane(int k, const VideoFrame& frame) override { Log("PaintPane " + K(k) + " " + frame.toStdString()); }
    // zoomShown changes only when a test writes it; PaintZoom, HideZoom and CloseZoom only log.
    bool ZoomShown(int k) const override { return zoomShown[k]; }
    void PaintZoom(int k, const VideoFrame& frame) override { Log("PaintZoom " + K(k) + " " + frame.toStdString()); }
    void HideZoom(int k) override { Log("HideZoom " + K(k)); }
    void CloseZoom(int k) override { Log("CloseZoom " + K(k)); }

private:
    std::vector<std::string>& log_;
};

}  // namespace qintar
