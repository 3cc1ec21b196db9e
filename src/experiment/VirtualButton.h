#pragma once

#include <cstdint>
#include <functional>

#include "experiment/Geometry.h"
#include "experiment/MouseButton.h"

namespace kelvora {

// Where a virtual button's image goes and which picture it shows.
struct ButtonFace {
    Place TopLeft;
    Extent Size;
    bool Pressed = false;
    friend bool operator==(const ButtonFace&, const ButtonFace&) = default;
};

// What the window lends a virtual button: its own mouse handlers, and the image to update.
struct VirtualButtonHooks {
    std::function<void(MouseButton)> MouseDown;
    std::function<void(MouseButton)> MouseUp;
    std::function<void(const ButtonFace&)> ShowFace;
};

// An on-screen stand-in for a mouse button: whatever real button was used, it sends its own,
// then shows the press or release about the centre of the last layout.
class VirtualButton {
public:
    VirtualButton(MouseButton standsFor, VirtualButtonHooks hooks);

    MouseButton StandsFor() const { return standsFor_; }
    Point Center() const { return center_; }
    void SetCenter(Point center);

    void Press();
    void Release();

private:
    void Forward(const std::function<void(MouseButton)>& handler, bool pressed);

    MouseButton standsFor_;
    VirtualButtonHooks hooks_;
    Point center_;
    // The engine dispatches pending events while it handles a press or release, so another
    // event of this button can run inside the forwarded call; counting them lets the outer
    // call see that.
    std::uint64_t eventCount_ = 0;
};

} // namespace kelvora
