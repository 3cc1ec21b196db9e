/*
 * Checks on an Xvfb server of its own that, after ShareTheScreenColormap, new windows of the
 * screen's visual use the screen's default colormap. One window is created before the call, to
 * show what the toolkit does by itself, then a plain one and one with alpha after it. A second
 * connection reads back the visual and colormap of all three, so the test compares what the server
 * holds, not what the toolkit reports.
 */
#include "platform/WindowColormap.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QSurfaceFormat>
#include <QWindow>
#include <xcb/xcb.h>

#include "TemporaryFolder.h"
#include "XServerSession.h"
#include "platform/x11/XcbConnection.h"

namespace kelvora {
namespace {

struct WindowColours {
    xcb_visualid_t visual = 0;
    xcb_colormap_t colormap = 0;
};

// A request that fails gives a null reply and so zeros for both ids, which the assertions have to
// tell from a real answer.
WindowColours ColoursOf(xcb_connection_t* connection, const QWindow& window) {
    const XcbReply<xcb_get_window_attributes_reply_t> attributes{xcb_get_window_attributes_reply(
        connection,
        xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window.winId())), nullptr)};
    return attributes ? WindowColours{attributes->visual, attributes->colormap} : WindowColours{};
}

// The toolkit gives every window a colormap of its own; a screenshot tool that honours colormaps
// then saves a window over another of the same colormap as black.
TEST(ScreenColormapOnXvfb, NewWindowsOfTheScreenVisualShareTheDefaultColormap) {
    const e2e::TemporaryFolder logs;
    const e2e::XServerSession session(e2e::DisplayServer::Xvfb, logs.Path(), {},
                                      e2e::WindowManager::None);
    // Both variables must be set before the QGuiApplication is made, since it picks its platform
    // plugin and connects to the display while it is constructed.
    setenv("DISPLAY", session.DisplayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    const XcbConnection connection = ConnectToDisplay();
    ASSERT_NE(connection, nullptr);
    const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;

    QWindow before;
    before.create();
    ShareTheScreenColormap(application);
    QWindow plain;
    plain.create();
    // A window with alpha has a visual of its own, whose colormap it must keep.
    QWindow translucent;
    QSurfaceFormat alpha;
    // The format has to be set before create(), which chooses the visual of the native window.
    alpha.setAlphaBufferSize(8);
    translucent.setFormat(alpha);
    translucent.create();

    const WindowColours toolkits = ColoursOf(connection.get(), before);
    const WindowColours shared = ColoursOf(connection.get(), plain);
    const WindowColours own = ColoursOf(connection.get(), translucent);
    ASSERT_EQ(toolkits.visual, screen.root_visual);
    EXPECT_NE(toolkits.colormap, screen.default_colormap) << "the toolkit already shares it";
    EXPECT_EQ(shared.visual, screen.root_visual);
    EXPECT_EQ(shared.colormap, screen.default_colormap);
    ASSERT_NE(own.visual, screen.root_visual) << "the server offers no visual with alpha";
    EXPECT_NE(own.colormap, screen.default_colormap);
    // A failed read would give 0 and pass both inequality checks above; this one catches it.
    EXPECT_NE(own.colormap, 0U);
}

} // namespace
} // namespace kelvora
