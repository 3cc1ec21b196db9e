#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "XDriver.h"

struct xcb_connection_t;

namespace kelvora::e2e {

// A completion the X server reported for a window through the Present extension.
struct PresentCompletion {
    bool pixmap = false; // a presented pixmap, else a frame notification
    std::uint8_t mode = 0;
    std::uint32_t serial = 0;
    std::uint64_t msc = 0;
    std::chrono::nanoseconds ust{};
};

// Watches a window's Present completions from a connection of its own: every client that asks
// gets them, the program's included, and reads the frame grid by asking for frames itself.
class PresentObserver {
public:
    PresentObserver(const std::string& displayName, WindowId window);
    ~PresentObserver();
    PresentObserver(const PresentObserver&) = delete;
    PresentObserver& operator=(const PresentObserver&) = delete;

    bool Available() const { return presentOpcode_ != 0; }
    // The frame the server reports at or after the given counter (0: the next one).
    std::optional<PresentCompletion> Frame(std::uint64_t msc, std::chrono::milliseconds timeout);
    // Pixmaps presented on the window since the last call, by any client.
    std::vector<PresentCompletion> TakePixmapPresentations();

private:
    void ReadEvents();

    xcb_connection_t* connection_ = nullptr;
    WindowId window_ = 0;
    std::uint8_t presentOpcode_ = 0;
    std::uint32_t nextSerial_ = 0xF0000000U;
    std::vector<PresentCompletion> pixmaps_;
    std::vector<PresentCompletion> frames_;
};

} // namespace kelvora::e2e
