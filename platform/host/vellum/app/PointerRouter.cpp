#include "platform/host/vellum/app/PointerRouter.h"

#include <cmath>

namespace {

// Only the latest movement counts towards the release velocity.
constexpr double kVelocityWindow = 0.1;

double Along(eAxis axis, sPoint p) { return axis == eAxis::Horizontal ? p.x : p.y; }

}  // namespace

void cPointerRouter::Handle(cNode& root, const sPointerInput& input) {
    const double now = input.time;
    if (input.kind == ePointerKind::Down) {
        Down(root, input, now);
        return;
    }
    if (input.kind == ePointerKind::Wheel) {
        Wheel(root, input);
        return;
    }
    const auto found = mTracks.find(input.pointer);
    if (found == mTracks.end()) return;
    sTrack& track = found->second;
    if (input.kind == ePointerKind::Move) {
        Move(track, input, now);
        return;
    }
    // Up or cancel ends the pointer; the track goes first so callbacks that
    // change the tree find nothing of it.
    sTrack ended = std::move(track);
    mTracks.erase(found);
    if (input.kind == ePointerKind::Up) {
        Move(ended, input, now);
        if (ended.drag != nullptr) {
            ended.drag->OnDragEnd(Velocity(ended, ended.drag->DragAxis()));
        } else if (ended.tap != nullptr) {
            ended.tap->OnTapUp();
            ended.tap->OnTap();
        }
    } else if (ended.drag != nullptr) {
        ended.drag->OnDragEnd(0.0);
    } else if (ended.tap != nullptr) {
        ended.tap->OnTapCancel();
    }
}

void cPointerRouter::Down(cNode& root, const sPointerInput& input, double now) {
    mPath.clear();
    if (!root.HitTest(input.position, mPath)) return;
    sTrack track;
    track.start = track.last = input.position;
    track.samples[0] = {now, input.position};
    track.sampleCount = 1;
    for (cNode* node : mPath) {
        if (track.tap == nullptr) {
            const sPoint local = input.position - sPoint{node->RectIn().x, node->RectIn().y};
            if (iTapTarget* tap = node->TapTargetAt(local)) {
                track.tap = tap;
                track.tapNode = node;
            }
        }
        if (node->DragTarget() != nullptr) track.dragNodes.push_back(node);
    }
    if (track.tap == nullptr && track.dragNodes.empty()) return;
    iTapTarget* tap = track.tap;
    mTracks.insert_or_assign(input.pointer, std::move(track));
    if (tap != nullptr) tap->OnTapDown();
}

void cPointerRouter::Move(sTrack& track, const sPointerInput& input, double now) {
    const sPoint delta = input.position - track.last;
    track.last = input.position;
    track.samples[track.sampleCount % track.samples.size()] = {now, input.position};
    ++track.sampleCount;
    if (track.drag != nullptr) {
        if (const double along = Along(track.drag->DragAxis(), delta); along != 0.0) track.drag->OnDragUpdate(along);
        return;
    }
    const sPoint moved = input.position - track.start;
    if (std::hypot(moved.x, moved.y) <= kSlop) return;
    const eAxis axis = std::abs(moved.x) > std::abs(moved.y) ? eAxis::Horizontal : eAxis::Vertical;
    for (cNode* node : track.dragNodes) {
        iDragTarget* drag = node->DragTarget();
        if (drag == nullptr || drag->DragAxis() != axis) continue;
        if (track.tap != nullptr) {
            std::exchange(track.tap, nullptr)->OnTapCancel();
            track.tapNode = nullptr;
        }
        track.dragNode = node;
        track.drag = drag;
        drag->OnDragStart();
        drag->OnDragUpdate(Along(axis, moved));
        return;
    }
    // Moved too far for a tap, and nothing scrolls this way.
    if (track.tap != nullptr) {
        std::exchange(track.tap, nullptr)->OnTapCancel();
        track.tapNode = nullptr;
    }
}

void cPointerRouter::Wheel(cNode& root, const sPointerInput& input) {
    mPath.clear();
    if (!root.HitTest(input.position, mPath)) return;
    for (cNode* node : mPath) {
        iDragTarget* drag = node->DragTarget();
        if (drag == nullptr) continue;
        const double delta = Along(drag->DragAxis(), input.scroll);
        if (delta != 0.0 && drag->OnWheel(delta)) return;
    }
}

double cPointerRouter::Velocity(const sTrack& track, eAxis axis) {
    const size_t count = std::min(track.sampleCount, track.samples.size());
    if (count < 2) return 0.0;
    const sSample& newest = track.samples[(track.sampleCount - 1) % track.samples.size()];
    const sSample* oldest = &newest;
    for (size_t back = 1; back < count; ++back) {
        const sSample& sample = track.samples[(track.sampleCount - 1 - back) % track.samples.size()];
        if (newest.time - sample.time > kVelocityWindow) break;
        oldest = &sample;
    }
    const double elapsed = newest.time - oldest->time;
    if (elapsed <= 0.0) return 0.0;
    return (Along(axis, newest.position) - Along(axis, oldest->position)) / elapsed;
}

void cPointerRouter::Forget(const cNode& node) {
    for (auto& [pointer, track] : mTracks) {
        if (track.tapNode == &node) {
            track.tapNode = nullptr;
            track.tap = nullptr;
        }
        if (track.dragNode == &node) {
            track.dragNode = nullptr;
            track.drag = nullptr;
        }
        std::erase(track.dragNodes, &node);
    }
}
