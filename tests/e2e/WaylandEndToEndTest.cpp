#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "E2eOptions.h"
#include "TemporaryFolder.h"
#include "WaylandKelvoraApp.h"
#include "WaylandSession.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

struct ClientRow {
    std::string name;
    Compositor compositor;
    WaylandClient client;
};

void PrintTo(const ClientRow& row, std::ostream* out) {
    *out << row.name;
}

class WaylandEndToEnd : public testing::TestWithParam<ClientRow> {
protected:
    void SetUp() override {
        artifacts_ = FreshArtifactsFolder("Wayland_" + GetParam().name);
        session_ = std::make_unique<WaylandSession>(GetParam().compositor, artifacts_);
    }

    std::filesystem::path artifacts_;
    TemporaryFolder configHome_;
    std::unique_ptr<WaylandSession> session_;
};

// Started as a new user would on a Wayland desktop: the window opens maximised on the
// experiment screen, whichever way the program reaches the compositor. A native client has no X
// display to fall back on, and an X client no Wayland platform plugin chosen.
TEST_P(WaylandEndToEnd, OpensMaximisedOnTheExperimentScreen) {
    WaylandKelvoraApp app(
        *session_,
        {Options().program, GetParam().client, configHome_.Path(), artifacts_ / "kelvora.log"},
        artifacts_ / "screen.png");
    EXPECT_TRUE(app.Running());
    EXPECT_TRUE(app.Terminate(10s).has_value()) << "the program did not end on SIGTERM";
}

INSTANTIATE_TEST_SUITE_P(
    Compositors, WaylandEndToEnd,
    testing::Values(ClientRow{"WestonNative", Compositor::Weston, WaylandClient::Native},
                    ClientRow{"WestonXWayland", Compositor::Weston, WaylandClient::XWayland},
                    ClientRow{"SwayNative", Compositor::Sway, WaylandClient::Native},
                    ClientRow{"SwayXWayland", Compositor::Sway, WaylandClient::XWayland}),
    [](const testing::TestParamInfo<ClientRow>& info) { return info.param.name; });

} // namespace
} // namespace kelvora::e2e
