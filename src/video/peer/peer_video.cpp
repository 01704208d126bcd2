/*
 * Connects the table's view seats to the video relay's peer slots and routes frames in both
 * directions. The library's events and the seating's calls both go through SeatOfAccount, which
 * maps a slot's bound account back to a view seat, so a slot whose account is not seated is
 * skipped throughout. Per-seat pane flags, stored frames and per-slot send counters live in
 * video_. A single-shot timer per seat repaints a pane shortly after it opens.
 */
#include "video/peer/peer_video.h"

#include <algorithm>

namespace qintar {

namespace {

constexpr int kSeats = 4;                    // view seats 1..4 with a pane
constexpr std::int16_t kThrottleFirst = 3;   // frames sent at once after a reset
constexpr std::int16_t kThrottleCycle = 23;  // then one frame in 21

// A slot in either state has asked for the stream header, and SlotStateChanged greets only these.
bool IsGreetingState(std::int16_t state) { return state == kSlotWantsHeader || state == kSlotWatched; }

}  // namespace

PeerVideo::PeerVideo(VideoState& state, const GameState& game, VideoLibrary& library, VideoPanes& panes)
    : state_(state), game_(game), library_(library), panes_(panes) {
    // There is one single-shot timer per view seat, and index 0 stays empty. Each timer calls
    // PaneRepaintTimer with its own seat number, so starting it again only delays that seat's
    // repaint.
    for (int k = 1; k <= kSeats; ++k) {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setInterval(kPaneRepaintMs);
        QObject::connect(timer.get(), &QTimer::timeout, [this, k] { PaneRepaintTimer(k); });
        repaintTimers_[k] = std::move(timer);
    }
    library_.SetEvents(this);
    // Only a player seated at the table may link to us.
    library_.SetPeerAdmission([this](const std::string& account) { return SeatOfAccount(account) != 0; });
}

// Clears the admission predicate and the event target, both of which capture this, so the library
// keeps no pointer into the destroyed object.
PeerVideo::~PeerVideo() {
    library_.SetPeerAdmission({});
    library_.SetEvents(nullptr);
}

int PeerVideo::ReadSlotCount() const {
    // The send counters exist for slots 1..4; a library reporting more slots
    // gets no more than those.
    return std::clamp<int>(library_.SlotCount(), 0, kPeerSlotCount);
}

int PeerVideo::SeatOfAccount(const std::string& account) const {
    // Without this check, a free slot's empty user would match an empty seat and count as seated.
    if (account.empty()) return 0;
    for (int k = 1; k <= kSeats; ++k)
        if (game_.Seats[k].Account == account) return k;
    return 0;
}

bool PeerVideo::SlotAccountSeated(int slot) const {
    return SeatOfAccount(library_.SlotUser(static_cast<std::int16_t>(slot))) != 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Peer link and slot assignment

void PeerVideo::SetRelayOverride(const std::string& host, std::int32_t port) {
    relayHost_ = host;
    relayPort_ = port;
    relayOverride_ = true;
}

void PeerVideo::StartPeerLink(const std::string& serverHost) {
    state_.PeerServerOnline = false;
    library_.SetRelayHost(relayOverride_ ? relayHost_ : serverHost);
    library_.SetRelayPort(relayOverride_ ? relayPort_ : kVideoRelayPort);
    library_.SetSlotCount(kPeerSlotCount);
    library_.PeerLogin(game_.Seats[0].Account);
}

void PeerVideo::PeerServerStatus(std::int16_t status) {
    // The catch-up runs on the first logged-in report only, because PeerServerLoggedIn is not
    // cleared by any method here. Seats taken afterwards go through RequestSeatVideo.
    if (status == kPeerStatusLoggedIn && !state_.PeerServerOnline && !state_.PeerServerLoggedIn) {
        state_.PeerServerLoggedIn = true;
        // Catch-up: the players seated before the first login.
        const int n = std::min(ReadSlotCount(), kSeats);
        for (int v = 1; v <= n; ++v)
            if (!game_.Seats[v].Account.empty()) RequestVideoFor(v, true);
    }
    // This is set after the catch-up check, so the check sees the state from before this report.
    state_.PeerServerOnline = status == kPeerStatusLoggedIn;
}

void PeerVideo::RequestSeatVideo(int v) {
    if (v < 1 || v > kSeats) return;
    RequestVideoFor(v, false);
}

void PeerVideo::RequestVideoFor(int v, bool catchUp) {
    const std::string& account = game_.Seats[v].Account;
    if (account.empty()) return;  // nobody to ask for
    auto user = [&](int slot) { return library_.SlotUser(static_cast<std::int16_t>(slot)); };
    auto slotState = [&](int slot) { return library_.SlotState(static_cast<std::int16_t>(slot)); };

    // A slot held by an account that has left the table counts as free.
    auto free = [&](int slot) { return slotState(slot) < kSlotTaken || SeatOfAccount(user(slot)) == 0; };

    // The start slot is kept when the scan finds nothing better. A slot already bound to the
    // account wins: the first one normally, the last one in catch-up. Otherwise each free slot
    // replaces the choice, so the last free one is taken. Example: v = 2, four slots, slot 1 held
    // by a seated player and slots 2..4 free; the scan ends on slot 4.
    int slot = catchUp ? 1 : v;
    const int n = ReadSlotCount();
    for (int k = 1; k <= n; ++k) {
        if (user(k) == account) {
            slot = k;
            if (!catchUp) break;
        } else if (user(slot) != account && free(k)) {
            slot = k;
        }
    }
    // This happens only when the start slot lies beyond the slot count, for example seat 3 while
    // the library reports two slots.
    if (slot > n) return;
    // A slot taken by someone who has left the table is closed first and its counter reset, so the
    // new peer gets the opening frames.
    if (user(slot) != account && slotState(slot) >= kSlotTaken && SeatOfAccount(user(slot)) == 0) {
        library_.CloseSlot(static_cast<std::int16_t>(slot));
        video_.SlotSendCount[slot] = 0;
    }
    // A slot that is already linked is left as it is; otherwise the library binds it to the
    // account.
    if (slotState(slot) < kSlotConnected) library_.RequestVideo(static_cast<std::int16_t>(slot), account);
}

void PeerVideo::ClearSeatVideo(int k) {
    if (k < 1 || k > kSeats) return;
    panes_.ClosePane(k);
    // With PaneStarted false, the seat's next accepted frame opens the pane again through
    // FrameReceived. The stored frame is dropped, so no old picture is repainted.
    video_.PaneStarted[k] = false;
    video_.PaneBlocked[k] = false;
    panes_.HideZoom(k);
    video_.SeatFrame[k].clear();
}

void PeerVideo::CloseAccountSlots(const std::string& account) {
    if (account.empty()) return;
    const int n = ReadSlotCount();
    for (int slot = 1; slot <= n; ++slot) {
        if (library_.SlotUser(static_cast<std::int16_t>(slot)) != account) continue;
        library_.CloseSlot(static_cast<std::int16_t>(slot));
        // Reset so that a later peer on this slot starts the throttle from its first frames.
        video_.SlotSendCount[slot] = 0;
    }
}

void PeerVideo::CloseAllSeatVideo() {
    // Slot i and view seat i share the index here. Zoom windows are closed, not only hidden as in
    // ClearSeatVideo.
    for (int i = 1; i <= kSeats; ++i) {
        video_.SlotSendCount[i] = 0;
        video_.PaneBlocked[i] = false;
        video_.PaneStarted[i] = false;
        panes_.ClosePane(i);
        library_.CloseSlot(static_cast<std::int16_t>(i));
        panes_.HideZoom(i);
        panes_.CloseZoom(i);
    }
    for (int i = 1; i <= kSeats; ++i) video_.SeatFrame[i].clear();
}

// Only the library's slots are closed; panes, counters and stored frames stay as they are.
void PeerVideo::StopPeerVideo() { library_.CloseAllSlots(); }

// ---------------------------------------------------------------------------------------------------------------
// Blocking a seat's pane

void PeerVideo::BlockPane(int k) {
    // Blocking leaves the slot linked. Frames keep arriving, and FrameReceived still stores them
    // for seats 2..4 without showing them.
    if (k < 1 || k > kSeats || video_.PaneBlocked[k]) return;
    video_.PaneBlocked[k] = true;
    panes_.ClosePane(k);
    panes_.HideZoom(k);
    panes_.ShowReopenButton(k);
}

void PeerVideo::UnblockPane(int k) {
    if (k < 1 || k > kSeats) return;
    video_.PaneBlocked[k] = false;
    // There is no blocked check. The pane opens, and the timer repaints the seat's stored frame
    // after kPaneRepaintMs.
    panes_.OpenPane(k);
    StartPaneRepaint(k);
}

// ---------------------------------------------------------------------------------------------------------------
// The own camera

bool PeerVideo::StartOwnCamera(bool raiseBar) {
    // The picture stays hidden while capture is set up. It is shown only when StartCapture returns
    // 0; on failure it is hidden again and the status line is added.
    panes_.HideOwnCamera();
    library_.InitCapture();
    panes_.PlaceOwnCamera();
    library_.SetCapFlagC(true);
    library_.SetCapFlagB(true);
    library_.SetCapSetting(2);
    library_.SetCapFlagA(false);
    if (library_.StartCapture() == 0) {
        state_.OwnCameraOn = true;
        panes_.ShowOwnCamera(raiseBar);
        return true;
    }
    state_.OwnCameraOn = false;
    panes_.HideOwnCamera();
    panes_.AddStatusText(kNoCameraText);
    return false;
}

void PeerVideo::StopOwnCamera() {
    // A camera that never started is neither stopped nor closed.
    if (!state_.OwnCameraOn) return;
    library_.StopCapture();
    library_.CloseCapture();
    state_.OwnCameraOn = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Frames

void PeerVideo::FrameCaptured(const VideoFrame& frame) {
    // Kept for the greeting, which sends the latest frame to a peer that asks for the header.
    video_.OwnFrame = frame;
    const int n = ReadSlotCount();
    for (int slot = 1; slot <= n; ++slot) {
        const std::int16_t slotState = library_.SlotState(static_cast<std::int16_t>(slot));
        if (slotState < kSlotConnected || !SlotAccountSeated(slot)) continue;
        bool send = true;
        // Watched slots get every frame; every other linked slot is throttled by SlotSendCount.
        // Counts 0..2 send and step up, counts 3..22 skip and step up, and 23 sends and falls back
        // to 3. So frames 1-3 go, frames 4-23 are dropped, frame 24 goes, then frame 45.
        if (slotState != kSlotWatched) {
            std::int16_t& count = video_.SlotSendCount[slot];
            if (count < kThrottleFirst) {
                ++count;
            } else if (count < kThrottleCycle) {
                ++count;
                send = false;
            } else {
                count = kThrottleFirst;
            }
        }
        if (send) library_.SendFrame(static_cast<std::int16_t>(slot), frame);
    }
    // Zoom window 0 shows our own camera.
    if (panes_.ZoomShown(0)) panes_.PaintZoom(0, frame);
}

void PeerVideo::SlotStateChanged(std::int16_t slot, std::int16_t state) {
    if (!IsGreetingState(state)) return;
    // Only slots within the counted range whose account is seated are greeted.
    if (slot < 1 || slot > ReadSlotCount() || !SlotAccountSeated(slot)) return;
    library_.SendHeader(slot, library_.FormatHeader());
    library_.SendSetting(slot, library_.CapSetting());
    // The peer receives the header and the setting before this frame.
    library_.SendFrame(slot, video_.OwnFrame);
}

void PeerVideo::FrameReceived(std::int16_t slot, const VideoFrame& frame) {
    if (slot < 1 || slot > ReadSlotCount()) return;
    // The slot's bound account picks the seat, so a player's frames reach the right pane whichever
    // slot carries them.
    const int k = SeatOfAccount(library_.SlotUser(slot));
    if (k == 0) return;
    // Frames are shown only from a linked slot of a seat that is not blocked.
    const bool gate = library_.SlotState(slot) >= kSlotConnected && !video_.PaneBlocked[k];
    // Seat 1 keeps only the frames it shows; seats 2..4 keep every frame.
    if (k == 1) {
        if (!gate) return;
        video_.SeatFrame[k] = frame;
    } else {
        video_.SeatFrame[k] = frame;
        if (!gate) return;
    }
    // A pane already open or started just paints the frame. The first accepted frame opens the
    // pane, starts its delayed repaint and marks it started.
    if (panes_.PaneVisible(k) || video_.PaneStarted[k]) {
        panes_.PaintPane(k, frame);
    } else {
        panes_.OpenPane(k);
        StartPaneRepaint(k);
        panes_.PaintPane(k, video_.SeatFrame[k]);
        video_.PaneStarted[k] = true;
    }
    if (panes_.ZoomShown(k)) panes_.PaintZoom(k, frame);
}

void PeerVideo::StartPaneRepaint(int k) {
    if (k >= 1 && k <= kSeats) repaintTimers_[k]->start();
}

bool PeerVideo::PaneRepaintPending(int k) const { return k >= 1 && k <= kSeats && repaintTimers_[k]->isActive(); }

void PeerVideo::PaneRepaintTimer(int k) {
    if (k < 1 || k > kSeats) return;
    repaintTimers_[k]->stop();
    // A seat whose bar is hidden, because its pane is closed or blocked, is not repainted.
    if (!panes_.BarVisible(k)) return;
    panes_.PaintPane(k, video_.SeatFrame[k]);
    panes_.PaintPane(k, video_.SeatFrame[k]);
}

}  // namespace qintar
