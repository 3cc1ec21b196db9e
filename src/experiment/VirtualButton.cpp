#include "experiment/VirtualButton.h"

#include <utility>

#include "experiment/ButtonGeometry.h"

namespace kelvora {

namespace {

ButtonFace FaceAbout(Point center, Extent size, bool pressed) {
    return {{center.X - size.Width / 2, center.Y - size.Height / 2}, size, pressed};
}

ButtonFace PressedFace(Point center) {
    return FaceAbout(center, {PressedButtonWidth, PressedButtonHeight}, true);
}

ButtonFace NormalFace(Point center) {
    return FaceAbout(center, {ButtonWidth, ButtonHeight}, false);
}

} // namespace

VirtualButton::VirtualButton(MouseButton standsFor, VirtualButtonHooks hooks)
    : standsFor_(standsFor), hooks_(std::move(hooks)) {}

void VirtualButton::SetCenter(Point center) {
    center_ = center;
}

void VirtualButton::Press() {
    Forward(hooks_.MouseDown, true);
}

void VirtualButton::Release() {
    Forward(hooks_.MouseUp, false);
}

void VirtualButton::Forward(const std::function<void(MouseButton)>& handler, bool pressed) {
    const std::uint64_t eventNumber = ++eventCount_;
    handler(standsFor_);
    // An event handled inside the call has already shown the newer face; showing this one now
    // would, for a press, leave the button enlarged with no release to come. The centre is read
    // only now, since a layout may also have run inside the call.
    if (eventCount_ == eventNumber) {
        hooks_.ShowFace(pressed ? PressedFace(center_) : NormalFace(center_));
    }
}

} // namespace kelvora
