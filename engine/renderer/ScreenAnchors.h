#pragma once
// Screen anchors of 2D drawing: a push saves the GL projection and sets the
// design-space projection that the anchor flags ask for; the matching pop
// restores it. Pushes nest.

#include <cstdint>

// Anchor over the whole real screen: the 1024 x 768 design space stretched
// to the screen's edges, whatever its shape.
constexpr int32_t kScreenAnchorRealScreen = 32;

// Flags 0 change nothing (and their pop restores nothing). Every other
// anchor lays out in the usual centred design space for now.
void PushScreenAnchor(int32_t flags);
void PopScreenAnchor();

// The anchor projection for the life of a scope.
class cScreenAnchorScope {
public:
    explicit cScreenAnchorScope(uint32_t flags) { PushScreenAnchor(static_cast<int32_t>(flags)); }
    ~cScreenAnchorScope() { PopScreenAnchor(); }
    cScreenAnchorScope(const cScreenAnchorScope&) = delete;
    cScreenAnchorScope& operator=(const cScreenAnchorScope&) = delete;
};
