#pragma once

#include <memory>
#include <string>

namespace kelvora::e2e {

class MutterBus;

// Mutter's whole output as a PipeWire stream, through its screen-cast service; a PipeWire client
// (gstreamer's pipewiresrc) reads frames from the stream's node.
class MutterScreenCast {
public:
    // The session bus Mutter runs on; throws when Mutter refuses the stream or names no node.
    explicit MutterScreenCast(const std::string& busAddress);
    ~MutterScreenCast();
    MutterScreenCast(const MutterScreenCast&) = delete;
    MutterScreenCast& operator=(const MutterScreenCast&) = delete;

    unsigned Node() const { return node_; }

private:
    std::unique_ptr<MutterBus> bus_;
    unsigned node_ = 0;
};

} // namespace kelvora::e2e
