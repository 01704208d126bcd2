/*
 * Applies translucency, shape, restacking and task-bar exclusion to top-level windows, but only
 * where the platform can show them. Alpha and shape are first stored as dynamic properties on the
 * widget, so the getters return the value last set even on the offscreen and minimal platforms,
 * where nothing reaches the screen. On the xcb platform, the skip-taskbar and skip-pager states
 * are written into the window's state property before it is mapped, or sent to the window manager
 * as a request once it is mapped. A filter object parented to the window repeats the unmapped
 * write at every show.
 */
#include "desktop/window_effects.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QVariant>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qintar {

namespace {
// Dynamic property names; WindowAlpha and WindowShape prefer these over the widget's own opacity
// and mask.
constexpr const char* kAlphaProperty = "qintarWindowAlpha";
constexpr const char* kShapeProperty = "qintarWindowShape";
// Interns the name and waits for the server's reply, giving XCB_ATOM_NONE when no reply comes; the
// reply is freed with std::free, as xcb replies require.
xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// Adds the skip-taskbar and skip-pager states to an X window: to its state property while it is unmapped (the
// toolkit keeps the states it finds there when it maps the window), and by a request to the window manager while it
// is mapped.
void AddSkipStates(QWidget* window, bool mapped) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    xcb_connection_t* x = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The program has one X connection: its atoms are asked for once, not at every show.
    static const xcb_atom_t state = Atom(x, "_NET_WM_STATE");
    static const xcb_atom_t skips[] = {Atom(x, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(x, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || skips[0] == XCB_ATOM_NONE || skips[1] == XCB_ATOM_NONE) return;
    if (mapped) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = 1;  // add
        message.data.data32[1] = skips[0];
        message.data.data32[2] = skips[1];
        message.data.data32[3] = 1;  // from an application
        // The request goes to the first screen's root window with the substructure masks, which is
        // where a window manager listens for state changes.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        if (screen != nullptr)
            xcb_send_event(x, 0, screen->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
    } else {
        std::vector<xcb_atom_t> states;
        if (xcb_get_property_reply_t* reply =
                xcb_get_property_reply(x, xcb_get_property(x, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr)) {
            if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
                const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
                // The value length is in bytes: 8 bytes, for example, gives 2 atoms.
                states.assign(held, held + xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t)));
            }
            std::free(reply);
        }
        // Only missing states are appended, so repeated shows leave the list unchanged; REPLACE
        // writes the whole merged list back.
        for (xcb_atom_t skip : skips)
            if (std::find(states.begin(), states.end(), skip) == states.end()) states.push_back(skip);
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(states.size()), states.data());
    }
    // Sends the requests now instead of waiting for the toolkit's next flush.
    xcb_flush(x);
}

// Sets the states before every show of its window: the window manager drops them when the window is hidden.
class SkipStatesAtShow final : public QObject {
public:
    // As a child of the window, the filter is deleted along with it.
    explicit SkipStatesAtShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The show event comes before the window is mapped.
        if (event->type() == QEvent::Show && watched == parent()) AddSkipStates(static_cast<QWidget*>(watched), false);
        // Never consumes the event, so the show goes on as usual.
        return false;
    }
};

}  // namespace

void KeepOutOfTaskBar(QWidget* window) {
    // On other platforms nothing is installed at all.
    if (window == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    new SkipStatesAtShow(window);
    // An already shown window has missed its show event, so the window manager is asked directly.
    if (window->isVisible()) AddSkipStates(window, true);
}

bool WindowEffectsShown() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

Qt::WindowFlags SideWindowFlags() { return (WindowEffectsShown() ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint; }

void SetWindowAlpha(QWidget* window, double opacity) {
    if (window == nullptr) return;
    window->setProperty(kAlphaProperty, opacity);
    // The property is stored first: after SetWindowAlpha(w, 0.5) offscreen, WindowAlpha still
    // returns 0.5 while the real opacity stays 1.
    if (WindowEffectsShown()) window->setWindowOpacity(opacity);
}

double WindowAlpha(const QWidget* window) {
    if (window == nullptr) return 1.0;
    const QVariant alpha = window->property(kAlphaProperty);
    return alpha.isValid() ? alpha.toDouble() : window->windowOpacity();
}

void SetWindowShape(QWidget* window, const QRegion& shape) {
    if (window == nullptr) return;
    window->setProperty(kShapeProperty, QVariant::fromValue(shape));
    if (WindowEffectsShown()) window->setMask(shape);
}

QRegion WindowShape(const QWidget* window) {
    if (window == nullptr) return {};
    const QVariant shape = window->property(kShapeProperty);
    // Falls back to the widget's mask, which is empty when none was set.
    return shape.isValid() ? shape.value<QRegion>() : window->mask();
}

void RaiseWindow(QWidget* window) {
    if (window == nullptr) return;
    // A child widget is always raised among its siblings; only top-level windows depend on the
    // platform.
    if (WindowEffectsShown() || !window->isWindow()) window->raise();
}

void LowerWindow(QWidget* window) {
    // Child widgets are never lowered here, on any platform.
    if (window != nullptr && window->isWindow() && WindowEffectsShown()) window->lower();
}

void ShowWithoutActivating(QWidget* window) {
    // On offscreen and minimal the attribute is left unset, so those shows still activate.
    if (window != nullptr && WindowEffectsShown()) window->setAttribute(Qt::WA_ShowWithoutActivating);
}

}  // namespace qintar
