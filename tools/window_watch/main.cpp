// Catches windows that show for a few seconds (the speech bubbles, the
// refused-play notice) as the window manager takes them in, from the root
// window's events, rather than by looking from time to time: the desktop tour
// checks them and takes their picture while they stand. It also tells the tour
// when a client has handled what it was sent, so that the tour waits for
// events, never for a set time.
//
//     window_watch --title TITLE --above WINDOW [--count N] [--shot FILE] [--timeout SECONDS]
//
// It listens to the root window first, keeps the screen as it stands then
// (the screen before), and prints "watching": only then may the caller make
// the windows show. It waits until N windows (default 1) whose title is TITLE
// stand at once in the window manager's stacking, viewable, above window
// WINDOW (an id, decimal or 0x hex) and drawn: each one's place on the screen
// differs from the screen before in at least a quarter of its pixels. It reads
// their window manager's states there and then, while they stand, grabs the
// whole screen, finds every one of them drawn in that picture and still
// viewable (so the states were read while it stood), writes the picture to
// FILE as PNG with --shot, and prints a line a window:
//
//     window ID X Y WIDTH HEIGHT skip-taskbar|- skip-pager|-
//
// (ID in 0x hex, the place on the screen, the window manager's states).
// Exit status: 0 caught; 3 missed: a window of that title showed and went
// before N stood drawn together and their states were read (the caller shows
// them again); 1 fewer than N showed within the time (default 60 s); 2 a wrong
// call, no X display, a window of that title shown already at the start.
//
//     window_watch --settle WINDOW [--timeout SECONDS]
//
// The client that owns WINDOW has handled every event the X server gave it
// before this call (input, exposures, its own window manager's messages):
// the window is asked three times in turn for the window manager's ping
// (_NET_WM_PING), each once the last was answered; the toolkit answers a ping
// as it reads it, and hands the input read with it to its windows before it
// reads anything more. Exit status 0 answered, 1 not within the time.
//
//     window_watch --moves WINDOW [--timeout SECONDS]
//
// Listens to the root window, prints "watching", and counts the moves that
// WINDOW's client asks of the window manager (_NET_WM_MOVERESIZE naming
// WINDOW) until its standard input ends; it then settles the client as
// --settle does, counting still, and prints "moves N". A move asked before the
// input ended was asked before the client's answers. Exit status 0, or 1 when
// the client did not answer within the time.
//
//     window_watch --pointer-free [--timeout SECONDS]
//
// Waits until no client holds the pointer (a window manager's move ended):
// a grab of the pointer by this program succeeds (and is let go at once).
// Exit status 0 free, 1 still held at the end of the time.
#include <QImage>
#include <QString>

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row after row
};

struct Place {
    int x = 0, y = 0, width = 0, height = 0;
};

class Display {
public:
    bool Open() {
        x_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(x_)) return false;
        const xcb_setup_t* setup = xcb_get_setup(x_);
        screen_ = xcb_setup_roots_iterator(setup).data;
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
            if (f.data->depth == screen_->root_depth) bitsPerPixel_ = f.data->bits_per_pixel;
        }
        stacking_ = Atom("_NET_CLIENT_LIST_STACKING");
        netName_ = Atom("_NET_WM_NAME");
        utf8_ = Atom("UTF8_STRING");
        state_ = Atom("_NET_WM_STATE");
        skipTaskbar_ = Atom("_NET_WM_STATE_SKIP_TASKBAR");
        skipPager_ = Atom("_NET_WM_STATE_SKIP_PAGER");
        protocols_ = Atom("WM_PROTOCOLS");
        ping_ = Atom("_NET_WM_PING");
        moveResize_ = Atom("_NET_WM_MOVERESIZE");
        return screen_ != nullptr && screen_->root_depth >= 24 && bitsPerPixel_ == 32;
    }
    ~Display() {
        if (x_ != nullptr) xcb_disconnect(x_);
    }

    // Events of the root window: the window manager's lists, the windows it maps and unmaps, and the messages
    // clients send it (a move asked for, the answer to a ping).
    void Listen() {
        const std::uint32_t mask =
            XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_, screen_->root, XCB_CW_EVENT_MASK, &mask);
        free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));  // in force from here
    }
    // A client message to the root window, handed to Wait's caller.
    struct Message {
        xcb_window_t window;
        xcb_atom_t type;
        std::uint32_t data[5];
    };
    using OnMessage = std::function<void(const Message&)>;
    // Waits up to `ms` for an event of the root (true) and takes every one that waits: client messages go to
    // `onMessage`, the rest only wake the caller.
    bool Wait(int ms, const OnMessage& onMessage = {}) {
        if (TakeEvents(onMessage)) return true;
        pollfd fd{xcb_get_file_descriptor(x_), POLLIN, 0};
        if (poll(&fd, 1, std::max(ms, 0)) <= 0) return false;
        TakeEvents(onMessage);
        return true;
    }
    // Asks `id`'s client for the window manager's ping, with `serial` to know its answer by.
    void Ping(xcb_window_t id, std::uint32_t serial) {
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = id;
        ping.type = protocols_;
        ping.data.data32[0] = ping_;
        ping.data.data32[1] = XCB_CURRENT_TIME;
        ping.data.data32[2] = id;
        ping.data.data32[3] = serial;
        xcb_send_event(x_, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
        xcb_flush(x_);
    }
    // The answer to the ping of `serial` to `id`.
    bool IsPingAnswer(const Message& m, xcb_window_t id, std::uint32_t serial) const {
        return m.window == screen_->root && m.type == protocols_ && m.data[0] == ping_ && m.data[2] == id &&
               m.data[3] == serial;
    }
    // A move or resize asked for `id`.
    bool IsMoveOf(const Message& m, xcb_window_t id) const { return m.type == moveResize_ && m.window == id; }
    // No client holds the pointer: a grab of it succeeds, and is let go at once.
    bool PointerFree() {
        auto* reply =
            xcb_grab_pointer_reply(x_,
                                   xcb_grab_pointer(x_, 0, screen_->root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                    XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                   nullptr);
        const bool free_ = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
        free(reply);
        if (free_) {
            xcb_ungrab_pointer(x_, XCB_CURRENT_TIME);
            xcb_flush(x_);
        }
        return free_;
    }
    bool Broken() { return xcb_connection_has_error(x_) != 0; }
    int Descriptor() { return xcb_get_file_descriptor(x_); }

    // The window manager's stacking, bottom to top.
    std::vector<xcb_window_t> Stacking() { return Values(screen_->root, stacking_, XCB_ATOM_WINDOW, 4096); }
    std::string Title(xcb_window_t id) {
        std::string title = Text(id, netName_, utf8_);
        return title.empty() ? Text(id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : title;
    }
    bool Viewable(xcb_window_t id) {
        auto* reply = xcb_get_window_attributes_reply(x_, xcb_get_window_attributes(x_, id), nullptr);
        const bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        free(reply);
        return viewable;
    }
    // The window's place on the screen, cut to the screen.
    std::optional<Place> PlaceOf(xcb_window_t id) {
        auto* geometry = xcb_get_geometry_reply(x_, xcb_get_geometry(x_, id), nullptr);
        if (geometry == nullptr) return std::nullopt;
        auto* at = xcb_translate_coordinates_reply(x_, xcb_translate_coordinates(x_, id, screen_->root, 0, 0), nullptr);
        if (at == nullptr) {
            free(geometry);
            return std::nullopt;
        }
        Place p{at->dst_x, at->dst_y, geometry->width, geometry->height};
        free(at);
        free(geometry);
        const int right = std::min<int>(p.x + p.width, screen_->width_in_pixels);
        const int bottom = std::min<int>(p.y + p.height, screen_->height_in_pixels);
        p.x = std::max(p.x, 0);
        p.y = std::max(p.y, 0);
        p.width = std::max(right - p.x, 0);
        p.height = std::max(bottom - p.y, 0);
        return p;
    }
    std::set<xcb_atom_t> States(xcb_window_t id) {
        const std::vector<std::uint32_t> states = Values(id, state_, XCB_ATOM_ATOM, 1024);
        return {states.begin(), states.end()};
    }
    // The screen's pixels in a place.
    std::optional<Image> Grab(const Place& p) {
        if (p.width <= 0 || p.height <= 0) return std::nullopt;
        auto* reply = xcb_get_image_reply(
            x_,
            xcb_get_image(x_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, static_cast<std::int16_t>(p.x),
                          static_cast<std::int16_t>(p.y), static_cast<std::uint16_t>(p.width),
                          static_cast<std::uint16_t>(p.height), ~0u),
            nullptr);
        if (reply == nullptr) return std::nullopt;
        Image image{p.width, p.height, {}};
        const std::size_t count = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
        if (static_cast<std::size_t>(xcb_get_image_data_length(reply)) >= count * 4) {
            image.pixels.resize(count);
            std::memcpy(image.pixels.data(), xcb_get_image_data(reply), count * 4);
            for (std::uint32_t& px : image.pixels) px &= 0xFFFFFFu;
        }
        free(reply);
        if (image.pixels.empty()) return std::nullopt;
        return image;
    }
    Place Screen() const { return {0, 0, screen_->width_in_pixels, screen_->height_in_pixels}; }
    xcb_atom_t SkipTaskbar() const { return skipTaskbar_; }
    xcb_atom_t SkipPager() const { return skipPager_; }

private:
    bool TakeEvents(const OnMessage& onMessage) {
        bool any = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(x_)) {
            any = true;
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE && onMessage) {
                const auto* c = reinterpret_cast<const xcb_client_message_event_t*>(e);
                Message m{c->window, c->type, {}};
                std::memcpy(m.data, c->data.data32, sizeof m.data);
                onMessage(m);
            }
            free(e);
        }
        return any;
    }
    xcb_atom_t Atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            x_, xcb_intern_atom(x_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        if (reply == nullptr) return XCB_ATOM_NONE;
        const xcb_atom_t atom = reply->atom;
        free(reply);
        return atom;
    }
    // A property of 32-bit values (windows, atoms), at most `most` of them.
    std::vector<std::uint32_t> Values(xcb_window_t id, xcb_atom_t property, xcb_atom_t type, std::uint32_t most) {
        std::vector<std::uint32_t> values;
        auto* reply = xcb_get_property_reply(x_, xcb_get_property(x_, 0, id, property, type, 0, most), nullptr);
        if (reply == nullptr) return values;
        if (reply->format == 32) {
            const auto* held = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(held, held + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        return values;
    }
    std::string Text(xcb_window_t id, xcb_atom_t property, xcb_atom_t type) {
        auto* reply = xcb_get_property_reply(x_, xcb_get_property(x_, 0, id, property, type, 0, 256), nullptr);
        if (reply == nullptr) return {};
        std::string text;
        if (reply->format == 8)
            text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        free(reply);
        return text;
    }

    xcb_connection_t* x_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    int bitsPerPixel_ = 0;
    xcb_atom_t stacking_ = XCB_ATOM_NONE, netName_ = XCB_ATOM_NONE, utf8_ = XCB_ATOM_NONE, state_ = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar_ = XCB_ATOM_NONE, skipPager_ = XCB_ATOM_NONE;
    xcb_atom_t protocols_ = XCB_ATOM_NONE, ping_ = XCB_ATOM_NONE, moveResize_ = XCB_ATOM_NONE;
};

// A place shows something else than before: a quarter of its pixels differ plainly.
bool Differs(const Image& before, const Image& now, const Place& p, const Place& nowAt) {
    if (p.width <= 0 || p.height <= 0) return false;
    long differing = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t a = before.pixels[static_cast<std::size_t>((p.y + y) * before.width + p.x + x)];
            const std::uint32_t b =
                now.pixels[static_cast<std::size_t>((p.y - nowAt.y + y) * now.width + p.x - nowAt.x + x)];
            int d = 0;
            for (int shift : {0, 8, 16}) d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
            if (d > 60) ++differing;
        }
    }
    return differing * 4 >= static_cast<long>(p.width) * p.height;
}

bool SavePng(const Image& image, const QString& file) {
    QImage out(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(out.scanLine(y), image.pixels.data() + static_cast<std::size_t>(y) * image.width,
                    static_cast<std::size_t>(image.width) * 4);
    return out.save(file, "PNG");
}

std::string Hex(xcb_window_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: window_watch --title TITLE --above WINDOW [--count N] [--shot FILE] [--timeout SECONDS]\n"
                 "       window_watch --settle WINDOW [--timeout SECONDS]\n"
                 "       window_watch --moves WINDOW [--timeout SECONDS]\n"
                 "       window_watch --pointer-free [--timeout SECONDS]\n");
    return 2;
}

using Deadline = Clock::time_point;

int MillisecondsTo(Deadline end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1000));
}

// Three pings to `id` in turn, each sent once the last was answered; `onMessage` sees every client message that
// comes meanwhile. True when the third was answered before `end`.
bool Settle(Display& x, xcb_window_t id, Deadline end, const Display::OnMessage& onMessage) {
    for (std::uint32_t serial = 1; serial <= 3; ++serial) {
        bool answered = false;
        x.Ping(id, serial);
        while (!answered && !x.Broken()) {
            if (Clock::now() >= end) return false;
            x.Wait(MillisecondsTo(end), [&](const Display::Message& m) {
                if (x.IsPingAnswer(m, id, serial)) answered = true;
                if (onMessage) onMessage(m);
            });
        }
        if (!answered) return false;
    }
    return true;
}

// --moves: the moves asked for `id` until the standard input ends, and until its client has answered after it.
int CountMoves(Display& x, xcb_window_t id, double timeout) {
    int moves = 0;
    const Display::OnMessage count = [&](const Display::Message& m) {
        if (x.IsMoveOf(m, id)) ++moves;
    };
    std::printf("watching\n");
    std::fflush(stdout);
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {x.Descriptor(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        x.Wait(0, count);
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char buffer[256];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;
        }
        if (x.Broken()) return 1;
    }
    const Deadline end = Clock::now() + std::chrono::milliseconds(static_cast<long long>(timeout * 1000));
    if (!Settle(x, id, end, count)) {
        std::printf("unanswered: the client of %s did not answer in time\n", Hex(id).c_str());
        return 1;
    }
    std::printf("moves %d\n", moves);
    return 0;
}

// The brief windows of `title`, caught as the header says.
int Catch(Display& x, const std::string& title, xcb_window_t above, int count, const QString& shot, Deadline end,
          double timeout) {
    x.Listen();
    std::map<xcb_window_t, std::string> titles;  // a window's title, read once
    // The windows of that title in the stacking, each with whether it stands above `above`.
    auto ofTitle = [&] {
        std::vector<std::pair<xcb_window_t, bool>> found;
        const std::vector<xcb_window_t> order = x.Stacking();
        const auto base = std::find(order.begin(), order.end(), above);
        for (auto it = order.begin(); it != order.end(); ++it) {
            auto known = titles.find(*it);
            if (known == titles.end() || known->second.empty())
                known = titles.insert_or_assign(*it, x.Title(*it)).first;
            if (known->second == title) found.emplace_back(*it, base != order.end() && it > base);
        }
        return found;
    };
    for (const auto& [id, _] : ofTitle()) {
        if (x.Viewable(id)) {
            std::fprintf(stderr, "window_watch: %s (%s) shows already\n", title.c_str(), Hex(id).c_str());
            return 2;
        }
    }
    const std::optional<Image> before = x.Grab(x.Screen());
    if (!before) {
        std::fprintf(stderr, "window_watch: the screen cannot be read\n");
        return 2;
    }
    std::printf("watching\n");
    std::fflush(stdout);

    std::set<xcb_window_t> shown;  // those seen viewable so far
    std::string lacking;           // why the last look found fewer than `count` ready
    std::size_t readyCount = 0;    // how many it found ready
    auto missed = [&](xcb_window_t id) {
        std::printf("missed: %s (%s) went while %zu of %d stood drawn at once;%s\n", title.c_str(), Hex(id).c_str(),
                    readyCount, count, lacking.c_str());
        return 3;
    };
    while (!x.Broken()) {
        const std::vector<std::pair<xcb_window_t, bool>> found = ofTitle();
        // One shown before and gone from the stacking since is gone.
        for (const xcb_window_t id : shown) {
            if (std::none_of(found.begin(), found.end(), [id](const auto& f) { return f.first == id; }))
                return missed(id);
        }
        std::vector<std::pair<xcb_window_t, Place>> ready;
        std::string now;
        for (const auto& [id, isAbove] : found) {
            if (!x.Viewable(id)) {
                if (shown.count(id) != 0) return missed(id);
                continue;
            }
            shown.insert(id);
            const std::optional<Place> place = x.PlaceOf(id);
            const std::optional<Image> drawn = place ? x.Grab(*place) : std::nullopt;
            if (!isAbove) {
                now += " " + Hex(id) + " below the window " + Hex(above) + ";";
            } else if (!drawn || !Differs(*before, *drawn, *place, *place)) {
                now += " " + Hex(id) + " not drawn yet;";
            } else {
                ready.emplace_back(id, *place);
            }
        }
        lacking = now;
        readyCount = ready.size();
        if (static_cast<int>(ready.size()) >= count) {
            // The states first, while the windows stand (the window manager drops them from a window it lets
            // go); the picture then shows each window still there, so its states were read while it stood.
            std::vector<std::set<xcb_atom_t>> states;
            for (const auto& [id, place] : ready) states.push_back(x.States(id));
            const std::optional<Image> screen = x.Grab(x.Screen());
            for (const auto& [id, place] : ready) {
                if (!x.Viewable(id) || !screen || !Differs(*before, *screen, place, x.Screen())) {
                    lacking += " " + Hex(id) + " went before the picture;";
                    return missed(id);
                }
            }
            if (!shot.isEmpty() && !SavePng(*screen, shot)) {
                std::fprintf(stderr, "window_watch: cannot write %s\n", shot.toLocal8Bit().constData());
                return 2;
            }
            for (std::size_t i = 0; i < ready.size(); ++i) {
                const auto& [id, place] = ready[i];
                std::printf("window %s %d %d %d %d %s %s\n", Hex(id).c_str(), place.x, place.y, place.width,
                            place.height, states[i].count(x.SkipTaskbar()) != 0 ? "skip-taskbar" : "-",
                            states[i].count(x.SkipPager()) != 0 ? "skip-pager" : "-");
            }
            return 0;
        }
        if (Clock::now() >= end) break;
        // A window shown and not drawn yet is looked at again soon; else the next event of the root wakes the watch.
        x.Wait(shown.empty() ? MillisecondsTo(end) : 20);
    }
    std::printf("too few: %zu of %d windows titled %s showed in %.0f s;%s\n", shown.size(), count, title.c_str(),
                timeout, lacking.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string title;
    xcb_window_t above = 0;
    xcb_window_t settle = 0;
    xcb_window_t moves = 0;
    bool pointerFree = false;
    int count = 1;
    QString shot;
    double timeout = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--pointer-free") {
            pointerFree = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        auto window = [value] { return static_cast<xcb_window_t>(std::strtoul(value, nullptr, 0)); };
        if (flag == "--title")
            title = value;
        else if (flag == "--above")
            above = window();
        else if (flag == "--settle")
            settle = window();
        else if (flag == "--moves")
            moves = window();
        else if (flag == "--count")
            count = std::atoi(value);
        else if (flag == "--shot")
            shot = QString::fromLocal8Bit(value);
        else if (flag == "--timeout")
            timeout = std::atof(value);
        else
            return Usage();
    }
    const int modes = int(!title.empty()) + int(settle != 0) + int(moves != 0) + int(pointerFree);
    if (modes != 1 || !(timeout > 0) || (!title.empty() && (above == 0 || count < 1))) return Usage();

    Display x;
    if (!x.Open()) {
        std::fprintf(stderr, "window_watch: no X display of 24 bits a pixel\n");
        return 2;
    }
    const Deadline end = Clock::now() + std::chrono::milliseconds(static_cast<long long>(timeout * 1000));
    if (settle != 0) {
        x.Listen();
        return Settle(x, settle, end, {}) ? 0 : 1;
    }
    if (moves != 0) {
        x.Listen();
        return CountMoves(x, moves, timeout);
    }
    if (pointerFree) {
        while (!x.PointerFree()) {
            if (Clock::now() >= end) return 1;
            poll(nullptr, 0, 20);
        }
        return 0;
    }
    return Catch(x, title, above, count, shot, end, timeout);
}
