#pragma once
// Pointer events to taps, drags and wheel scrolls. A pointer going down
// picks, from the nodes under it, the innermost tap target and every drag
// target. It stays a tap until it moves more than the slop from where it
// went down; then the innermost drag target of the movement's main axis
// takes it, the tap is cancelled and the rest of the movement drags. Up ends
// the tap (a completed tap) or the drag (with the release velocity); cancel
// ends either without completing. A wheel scrolls the innermost drag target
// under it that can move along the wheel's axis.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/host/vellum/app/Node.h"

enum class ePointerKind : uint8_t { Down, Move, Up, Cancel, Wheel };

struct sPointerInput {
    ePointerKind kind = ePointerKind::Down;
    int64_t pointer = 0;
    sPoint position;  // logical pixels in the view
    sPoint scroll;    // wheel only
    double time = 0.0;
};

class cPointerRouter {
public:
    // How far a pointer moves before it drags rather than taps.
    static constexpr double kSlop = 18.0;

    void Handle(cNode& root, const sPointerInput& input);
    // Drops every reference to a node that leaves the tree.
    void Forget(const cNode& node);

private:
    struct sSample {
        double time = 0.0;
        sPoint position;
    };
    struct sTrack {
        sPoint start;
        cNode* tapNode = nullptr;
        iTapTarget* tap = nullptr;
        std::vector<cNode*> dragNodes;  // innermost first
        cNode* dragNode = nullptr;
        iDragTarget* drag = nullptr;
        sPoint last;
        std::array<sSample, 8> samples{};
        size_t sampleCount = 0;
    };

    void Down(cNode& root, const sPointerInput& input, double now);
    void Move(sTrack& track, const sPointerInput& input, double now);
    void Wheel(cNode& root, const sPointerInput& input);
    static double Velocity(const sTrack& track, eAxis axis);

    std::map<int64_t, sTrack> mTracks;
    std::vector<cNode*> mPath;
};
