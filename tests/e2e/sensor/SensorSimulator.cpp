// Stands in for a sensor on the sound card's input, playing into PipeWire's default sink, looped
// back to the default source. As a light sensor it watches one pixel of the X screen and plays a
// pulse a fixed delay after it sees the pixel lit, for as long as it stays lit. As a microphone
// beside a mouse it clicks the left and right buttons through the X Test extension, each press
// and release a fixed delay after the click it plays. Each onset it plays goes to the log, on the
// monotonic clock, as the crossing a detector with the check's threshold finds, after a note of
// how far from it that crossing may lie. As a participant with a microphone beside the mouse it
// does trials of a run the same way: holds the left button past the longest delay, lets go, then
// presses the right one.
//
//   sensor_simulator light X Y DELAY_US LOG_FILE
//   sensor_simulator clicks COUNT DELAY_US LOG_FILE
//   sensor_simulator trials COUNT DELAY_US LOG_FILE
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <xcb/xcb.h>

#include "sensor/StreamTime.h"

namespace {

using std::chrono::nanoseconds;

constexpr std::uint32_t Rate = 48000;
constexpr double Amplitude = 0.5;
// A photodiode's rise through the converter's filter: a few samples, which the check interpolates.
constexpr double RiseFrames = 24;
// The checks' thresholds on a noiseless input are their minimum levels.
constexpr double LightThreshold = 0.01;
constexpr double ClickThreshold = 0.02;
// A click: a 4 kHz tone that starts on its rising swing and rings down.
constexpr double ClickCycleFrames = 12;
constexpr double ClickDecayFrames = 100;

struct Sound {
    nanoseconds Start{};
    nanoseconds End = nanoseconds::max();
    bool Click = false;
};

struct Simulator {
    pw_thread_loop* loop = nullptr;
    pw_stream* stream = nullptr;
    std::mutex mutex;
    std::deque<Sound> sounds;
};

nanoseconds Now() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

double LevelAt(const std::deque<Sound>& sounds, nanoseconds t) {
    double level = 0;
    for (const Sound& sound : sounds) {
        if (t >= sound.Start && t < sound.End) {
            const double since = std::chrono::duration<double>(t - sound.Start).count() * Rate;
            level += sound.Click
                         ? Amplitude * std::sin(2 * std::numbers::pi * since / ClickCycleFrames) *
                               std::exp(-since / ClickDecayFrames)
                         : Amplitude * std::min(1.0, since / RiseFrames);
        }
    }
    return level;
}

void OnProcess(void* data) {
    auto& simulator = *static_cast<Simulator*>(data);
    pw_buffer* buffer = pw_stream_dequeue_buffer(simulator.stream);
    if (buffer == nullptr) {
        return;
    }
    pw_time time{};
    const bool timed = pw_stream_get_time_n(simulator.stream, &time, sizeof time) == 0;
    spa_data& out = buffer->buffer->datas[0];
    auto* samples = static_cast<float*>(out.data);
    const std::uint32_t capacity = out.maxsize / sizeof(float);
    const auto frames = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(capacity, buffer->requested > 0 ? buffer->requested : 256));
    const nanoseconds first =
        (timed ? kelvora::PlayedAt({nanoseconds(time.now), time.rate.num, time.rate.denom,
                                    time.delay, time.buffered, Rate})
               : std::nullopt)
            .value_or(nanoseconds(time.now));
    {
        const std::scoped_lock lock(simulator.mutex);
        for (std::uint32_t i = 0; i < frames; ++i) {
            const nanoseconds t = first + nanoseconds(static_cast<std::int64_t>(i * 1e9 / Rate));
            samples[i] = static_cast<float>(LevelAt(simulator.sounds, t));
        }
        while (simulator.sounds.size() > 1 && simulator.sounds.front().End < first) {
            simulator.sounds.pop_front();
        }
    }
    out.chunk->offset = 0;
    out.chunk->stride = sizeof(float);
    out.chunk->size = frames * sizeof(float);
    pw_stream_queue_buffer(simulator.stream, buffer);
}

bool Lit(xcb_connection_t* connection, xcb_window_t root, int x, int y) {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 1, 1, ~0U),
        nullptr);
    if (reply == nullptr) {
        return false;
    }
    const std::uint8_t* pixel = xcb_get_image_data(reply);
    const bool lit = xcb_get_image_data_length(reply) >= 3 && pixel[0] > 128 && pixel[1] > 128;
    std::free(reply);
    return lit;
}

void WatchPixel(Simulator& simulator, int x, int y, nanoseconds delay, std::ofstream& log) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "no X display\n");
        std::exit(1);
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const nanoseconds crossing(
        static_cast<std::int64_t>(RiseFrames * LightThreshold / Amplitude / Rate * 1e9));
    bool wasLit = false;
    for (;;) {
        const bool lit = Lit(connection, root, x, y);
        const nanoseconds seen = Now();
        if (lit != wasLit) {
            const std::scoped_lock lock(simulator.mutex);
            if (lit) {
                simulator.sounds.push_back({seen + delay, nanoseconds::max()});
                log << (seen + delay + crossing).count() << '\n' << std::flush;
            } else if (!simulator.sounds.empty()) {
                simulator.sounds.back().End = seen + delay;
            }
            wasLit = lit;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// The click is played a little ahead, so that the sound server has it in time; the button event
// follows it by the delay.
void Click(Simulator& simulator, Display* display, unsigned button, bool press, nanoseconds delay,
           std::ofstream& log) {
    constexpr nanoseconds Ahead = std::chrono::milliseconds(30);
    const nanoseconds sound = Now() + Ahead;
    {
        const std::scoped_lock lock(simulator.mutex);
        simulator.sounds.push_back({sound, sound + std::chrono::milliseconds(10), true});
    }
    const double crossing =
        std::asin(ClickThreshold / Amplitude) / (2 * std::numbers::pi) * ClickCycleFrames;
    log << (sound + nanoseconds(static_cast<std::int64_t>(crossing / Rate * 1e9))).count() << '\n'
        << std::flush;
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(sound + delay));
    XTestFakeButtonEvent(display, button, press ? True : False, CurrentTime);
    XFlush(display);
}

void ClickButtons(Simulator& simulator, int clicks, nanoseconds delay, std::ofstream& log) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        std::exit(1);
    }
    for (int i = 0; i < clicks; ++i) {
        const unsigned button = i < clicks / 2 ? 1 : 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(700 + 37 * (i % 5)));
        Click(simulator, display, button, true, delay, log);
        std::this_thread::sleep_for(std::chrono::milliseconds(90 + 13 * (i % 3)));
        Click(simulator, display, button, false, delay, log);
    }
    XCloseDisplay(display);
}

// Held longer than the run's longest delay, the release long after the disc.
void DoTrials(Simulator& simulator, int trials, nanoseconds delay, std::ofstream& log) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        std::exit(1);
    }
    for (int i = 0; i < trials; ++i) {
        Click(simulator, display, 1, true, delay, log);
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        Click(simulator, display, 1, false, delay, log);
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + 29 * i));
        Click(simulator, display, 3, true, delay, log);
        std::this_thread::sleep_for(std::chrono::milliseconds(90));
        Click(simulator, display, 3, false, delay, log);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    XCloseDisplay(display);
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "light" && argc == 6) ||
          ((mode == "clicks" || mode == "trials") && argc == 5))) {
        std::fprintf(stderr,
                     "usage: %s light X Y DELAY_US LOG_FILE\n"
                     "       %s clicks COUNT DELAY_US LOG_FILE\n"
                     "       %s trials COUNT DELAY_US LOG_FILE\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    const nanoseconds delay = std::chrono::microseconds(std::atoll(argv[argc - 2]));
    std::ofstream log(argv[argc - 1]);
    // The crossing between two samples of the played sound, as a detector interpolates it,
    // lies within a sample of the logged moment.
    log << "# within " << std::llround(1e9 / Rate) << " ns\n";

    pw_init(&argc, &argv);
    Simulator simulator;
    simulator.loop = pw_thread_loop_new("sensor", nullptr);
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.process = OnProcess;
    simulator.stream = pw_stream_new_simple(
        pw_thread_loop_get_loop(simulator.loop), "simulated sensor",
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                          PW_KEY_NODE_LATENCY, "256/48000", nullptr),
        &events, &simulator);
    std::array<std::uint8_t, 1024> podBuffer{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, podBuffer.data(), podBuffer.size());
    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_F32;
    format.rate = Rate;
    format.channels = 1;
    std::array<const spa_pod*, 1> parameters{
        spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
    // Filled on the graph's thread, the buffer plays in the cycle whose times it reads; filled on
    // the thread loop, it would play a cycle later than they say.
    pw_stream_connect(simulator.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                      static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT |
                                                   PW_STREAM_FLAG_MAP_BUFFERS |
                                                   PW_STREAM_FLAG_RT_PROCESS),
                      parameters.data(), parameters.size());
    pw_thread_loop_start(simulator.loop);
    std::puts("ready");
    std::fflush(stdout);
    if (mode == "light") {
        WatchPixel(simulator, std::atoi(argv[2]), std::atoi(argv[3]), delay, log);
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        (mode == "clicks" ? ClickButtons : DoTrials)(simulator, std::atoi(argv[2]), delay, log);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    pw_thread_loop_stop(simulator.loop);
    return 0;
}
