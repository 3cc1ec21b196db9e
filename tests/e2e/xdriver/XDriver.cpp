/*
 * Finds windows, reads their state and the screen, and feeds input to an X server over one Xlib
 * connection. Queries turn window properties and attributes into plain values; close and
 * full-screen requests go out as client messages, and key, button and motion events go through
 * XTest. Requests and input end with an XSync, so the server has handled them before the caller
 * goes on. The connection and the root window are set up in the constructor; the last pointer
 * position sent is the only other state kept between calls.
 */
#include "XDriver.h"

#include <algorithm>
#include <stdexcept>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "MonotonicClock.h"

namespace kelvora::e2e {
namespace {

// A window may vanish between listing and querying it; such errors must not end the test program.
int IgnoreXError(Display*, XErrorEvent*) {
    // Xlib ignores this value. The failed call still reports through its own return value, which
    // is what the queries below test.
    return 0;
}

// Returns the property's items as atoms or window ids, or an empty list when the property is
// missing, is not made of 32-bit items or cannot be read.
std::vector<unsigned long> WindowListProperty(Display* display, Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> result;
    // The length is counted in 32-bit units, so 4096 items are read at most.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, AnyPropertyType, &type,
                           &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        // Xlib hands 32-bit items back as an array of unsigned long, even where a long has 64
        // bits, so the cast must not be to a 32-bit type.
        if (format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            result.assign(values, values + count);
        }
        XFree(data);
    }
    return result;
}

// Scales one colour field of a pixel to 0..255. With mask 0xF800 the shift is 11 and the maximum
// 31, so a field of 16 becomes 16 * 255 / 31 = 131.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
    // Without a set bit the shift loop below would never find its end.
    if (mask == 0) {
        return 0;
    }
    unsigned shift = 0;
    while (((mask >> shift) & 1UL) == 0) {
        ++shift;
    }
    const unsigned long maximum = mask >> shift;
    return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255UL) / maximum);
}

} // namespace

XDriver::XDriver(const std::string& displayName) : display_(XOpenDisplay(displayName.c_str())) {
    if (display_ == nullptr) {
        throw std::runtime_error("cannot open display " + displayName);
    }
    XSetErrorHandler(IgnoreXError);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        // The destructor does not run when the constructor throws, so the connection is closed
        // here.
        XCloseDisplay(display_);
        throw std::runtime_error("the X server lacks the XTest extension");
    }
    root_ = DefaultRootWindow(display_);
}

XDriver::~XDriver() {
    XCloseDisplay(display_);
}

unsigned long XDriver::InternAtom(const char* name) {
    // False makes the server create an unknown name, so the atom is valid even if no client has
    // used it yet.
    return XInternAtom(display_, name, False);
}

std::string XDriver::WindowTitle(WindowId window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The UTF-8 title comes first; only when nothing comes back for it is the older WM_NAME asked
    // for. The limit of 1024 units allows 4096 bytes.
    if (XGetWindowProperty(display_, window, InternAtom("_NET_WM_NAME"), 0, 1024, False,
                           InternAtom("UTF8_STRING"), &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(display_, window, &name) != 0 && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

std::vector<WindowId> XDriver::ClientWindows() {
    if (WindowManagerRunning()) {
        return WindowListProperty(display_, root_, InternAtom("_NET_CLIENT_LIST"));
    }
    // Without a window manager every client's window is a child of the root.
    std::vector<WindowId> windows;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, root_, &rootReturn, &parent, &children, &count) != 0 &&
        children != nullptr) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

std::optional<WindowId> XDriver::FindClientWindow(const std::string& title) {
    std::optional<WindowId> best;
    long bestArea = 0;
    for (const unsigned long window : ClientWindows()) {
        XWindowAttributes attributes{};
        // The attributes come first, so a window that vanished since the listing is skipped before
        // its state is looked at.
        if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
            attributes.map_state != IsViewable || WindowTitle(window) != title) {
            continue;
        }
        const long area = static_cast<long>(attributes.width) * attributes.height;
        if (area > bestArea) {
            bestArea = area;
            best = window;
        }
    }
    return best;
}

std::optional<WindowId> XDriver::FindDialog(WindowId owner, const std::string& title) {
    for (const unsigned long window : ClientWindows()) {
        XWindowAttributes attributes{};
        Window transientFor = 0;
        if (XGetWindowAttributes(display_, window, &attributes) != 0 &&
            attributes.map_state == IsViewable &&
            XGetTransientForHint(display_, window, &transientFor) != 0 && transientFor == owner &&
            WindowTitle(window) == title) {
            return window;
        }
    }
    return std::nullopt;
}

bool XDriver::IsMaximised(WindowId window) {
    const auto states = WindowListProperty(display_, window, InternAtom("_NET_WM_STATE"));
    const auto has = [&states](unsigned long atom) {
        return std::find(states.begin(), states.end(), atom) != states.end();
    };
    return has(InternAtom("_NET_WM_STATE_MAXIMIZED_VERT")) &&
           has(InternAtom("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

bool XDriver::IsFullScreen(WindowId window) {
    const auto states = WindowListProperty(display_, window, InternAtom("_NET_WM_STATE"));
    return std::find(states.begin(), states.end(), InternAtom("_NET_WM_STATE_FULLSCREEN")) !=
           states.end();
}

bool XDriver::WindowExists(WindowId window) {
    XWindowAttributes attributes{};
    // A destroyed window gives an X error, which IgnoreXError swallows, and the call then returns
    // 0.
    return XGetWindowAttributes(display_, window, &attributes) != 0;
}

Rect XDriver::ClientGeometry(WindowId window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0) {
        throw std::runtime_error("the window is gone");
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    // The x and y of the attributes are relative to the parent, which may be a window manager's
    // frame, so the window's own origin is translated to the root instead.
    XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

void XDriver::RequestClose(WindowId window) {
    if (!WindowManagerRunning()) {
        // What a window manager's close button sends on.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = InternAtom("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(InternAtom("WM_DELETE_WINDOW"));
        event.xclient.data.l[1] = CurrentTime;
        // An empty event mask delivers the event to the client that created the window, whatever
        // events it selected.
        XSendEvent(display_, window, False, NoEventMask, &event);
        XSync(display_, False);
        return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = InternAtom("_NET_CLOSE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // source: a pager, i.e. on the user's behalf
    // Window managers select these substructure events on the root, so the message reaches them
    // there and not the window's own client.
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
}

void XDriver::RequestFullScreen(WindowId window, bool fullScreen) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = InternAtom("_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = fullScreen ? 1 : 0; // _NET_WM_STATE_ADD or _NET_WM_STATE_REMOVE
    event.xclient.data.l[1] = static_cast<long>(InternAtom("_NET_WM_STATE_FULLSCREEN"));
    event.xclient.data.l[3] = 2; // source: a pager, i.e. on the user's behalf
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
}

Rect XDriver::ScreenGeometry() {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, root_, &attributes);
    return {0, 0, attributes.width, attributes.height};
}

bool XDriver::WindowManagerRunning() {
    // Looks only at whether the property has a value, afresh on each call, so a window manager
    // started later is noticed.
    return !WindowListProperty(display_, root_, InternAtom("_NET_SUPPORTING_WM_CHECK")).empty();
}

void XDriver::MovePointer(int x, int y) {
    // Compares with the last position sent, not with the server's, so motion from another source
    // goes unnoticed. Before the first call there is no position and the event is sent.
    if (pointer_ == std::pair(x, y)) {
        return;
    }
    pointer_ = std::pair(x, y);
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

// The server takes a fake event before it answers the XSync that follows it in the same stream,
// so the event's moment lies inside the bracket.
Bracket XDriver::FakeButton(unsigned button, bool down) {
    Bracket bracket;
    bracket.before = MonotonicNow();
    XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
    XSync(display_, False);
    bracket.after = MonotonicNow();
    return bracket;
}

Bracket XDriver::PressButton(unsigned button) {
    return FakeButton(button, true);
}

Bracket XDriver::ReleaseButton(unsigned button) {
    return FakeButton(button, false);
}

Bracket XDriver::ClickButton(unsigned button) {
    const auto pressed = PressButton(button);
    ReleaseButton(button);
    return pressed;
}

// Only queues the event; the caller must sync afterwards. Throws before sending anything if the
// keyboard has no key for the name.
void XDriver::FakeKey(const std::string& keysymName, bool down) {
    const KeySym keysym = XStringToKeysym(keysymName.c_str());
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
    if (keycode == 0) {
        throw std::runtime_error("no key for keysym " + keysymName);
    }
    XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
}

void XDriver::TapKey(const std::string& keysymName, const std::vector<std::string>& modifiers) {
    for (const auto& modifier : modifiers) {
        FakeKey(modifier, true);
    }
    FakeKey(keysymName, true);
    FakeKey(keysymName, false);
    // Modifiers come up in reverse order: after Control_L and Shift_L went down, Shift_L is
    // released first.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
        FakeKey(*it, false);
    }
    XSync(display_, False);
}

void XDriver::TypeText(const std::string& text) {
    for (const char character : text) {
        // A printable ASCII character is its own keysym; Shift where the key's plain level
        // gives another one.
        const auto keysym = static_cast<KeySym>(static_cast<unsigned char>(character));
        const KeyCode keycode = XKeysymToKeycode(display_, keysym);
        if (keycode == 0) {
            throw std::runtime_error(std::string("no key for character ") + character);
        }
        // Level 0 is the key without Shift. For 'A' the key gives 'a' there, so Shift is held; for
        // 'a' it matches and no Shift is sent.
        const bool shifted = XkbKeycodeToKeysym(display_, keycode, 0, 0) != keysym;
        if (shifted) {
            FakeKey("Shift_L", true);
        }
        XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
        XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
        if (shifted) {
            FakeKey("Shift_L", false);
        }
        XSync(display_, False);
    }
}

Image XDriver::Capture(const Rect& region) {
    XImage* raw =
        XGetImage(display_, root_, region.x, region.y, static_cast<unsigned>(region.width),
                  static_cast<unsigned>(region.height), AllPlanes, ZPixmap);
    // The server refuses a region that reaches beyond the screen, and the call then returns null.
    if (raw == nullptr) {
        throw std::runtime_error("cannot read the screen region");
    }
    Image image{region.width, region.height, {}};
    image.pixels.reserve(static_cast<std::size_t>(region.width) *
                         static_cast<std::size_t>(region.height));
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) {
            const unsigned long pixel = XGetPixel(raw, x, y);
            image.pixels.push_back({Channel(pixel, raw->red_mask), Channel(pixel, raw->green_mask),
                                    Channel(pixel, raw->blue_mask)});
        }
    }
    XDestroyImage(raw);
    return image;
}

Rgb XDriver::Pixel(int x, int y) {
    // Costs one round trip per pixel; for an area one Capture is cheaper. A failed read throws, so
    // front() has an element here.
    return Capture({x, y, 1, 1}).pixels.front();
}

} // namespace kelvora::e2e
