#pragma once
// What the play-throughs read of the game as a mission runs: the state a
// mission's process is in, the screen that is up, and the main process of
// the mission in the mission slot; and their fixture, which starts a
// mission as a player reaches it from a save.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/ai/NewGetInVehicle.h"
#include "engine/core/CurrentScreen.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/PlayThrough.h"

// The state the probe last saw the process in; empty for none.
inline std::string_view StateOf(const cScriptProcessBase* process) {
    const sScriptProcessRecord* record = process != nullptr ? ScriptProbe().Record(*process) : nullptr;
    return record != nullptr && record->state != nullptr ? std::string_view(record->state) : std::string_view();
}

// A point as a failure message shows it, in units.
inline std::string Where(const sFixedVector& at) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "(%.1f, %.1f, %.1f)", at.x / 4096.0, at.y / 4096.0, at.z / 4096.0);
    return text.data();
}

// How far apart two points stand on the ground, in units.
inline double Apart(const sFixedVector& a, const sFixedVector& b) {
    return std::hypot((a.x - b.x) / 4096.0, (a.y - b.y) / 4096.0);
}

// The mission ends the probe saw, as a failure message shows them.
inline std::string Ends() {
    std::string text;
    for (const sProbeMissionEnd& end : ScriptProbe().MissionEnds()) {
        text += std::string(end.passed ? " passed" : " failed") + " (kind " + std::to_string(end.kind) + ", text " +
                std::to_string(end.textId) + ")";
    }
    return text.empty() ? " none" : text;
}

inline bool IsScreenUp(int32_t app) { return CurrentScreen().GetCurrentAppId() == app; }

// The main process of the mission in the mission slot, when it is the one
// of the descriptor; else null.
template <class tMain>
tMain* SlotMissionMain(int32_t descriptor) {
    const OverlayDescriptor* row = GetOverlayDescriptor(descriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<tMain*>(script->MainProcess());
}

// Walks at a boat until its enter control shows, then gets in by the
// enter key; whether he sits in that boat, and where he stopped if not.
inline ::testing::AssertionResult WalkUpAndBoard(cPlayThrough& play, const cVehicle& boat, int32_t walkFrames) {
    if (!play.WalkUntil(boat.GetPosition(), walkFrames,
                        [&play] { return cNewGetInVehicle::FindVehicleToEnter(play.Player(), 1); })) {
        return ::testing::AssertionFailure() << "the enter control never showed by the boat";
    }
    if (!play.GetIn(600) || play.Player().GetVehicle() != &boat) {
        const sFixedVector at = play.PlayerPosition();
        return ::testing::AssertionFailure() << "not in the boat; he stopped at " << at.x / 4096.0 << ", "
                                             << at.y / 4096.0 << ", " << at.z / 4096.0
                                             << (play.Player().IsInWater() ? ", in the water" : "");
    }
    return ::testing::AssertionSuccess();
}

// A play-through of a mission: a game saved with the missions before it
// passed, started from that save, and the player walked into the mission's
// marker (StartMission: whether it started; armed, he holds what a replay
// of the mission hands him).
class PlayThroughMissionTest : public ::testing::Test {
protected:
    bool StartMission(uint32_t mission, bool armed = false) {
        std::string error;
        if (mPlay.StartMissionFromSave(mission, error, armed)) return true;
        ADD_FAILURE() << error;
        return false;
    }
    // Frames run until the slot's mission of the descriptor is in the state;
    // whether it came to it within the frames.
    template <class tMain>
    bool AwaitState(int32_t descriptor, std::string_view state, int32_t frames) {
        return mPlay.Until(frames, [descriptor, state] { return StateOf(SlotMissionMain<tMain>(descriptor)) == state; });
    }

    cPlayThrough mPlay;
};
