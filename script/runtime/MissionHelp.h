#pragma once
// What the mission commands ask of the game's help gate: help lines shown
// now, once or with a callback, the restart offer and the checks run on
// demand. The gate answers once the game is wired; with none no line goes
// up and nothing is checked.

#include <cstdint>
#include <memory>

#include "engine/foundation/PersistentCallBack.h"
#include "engine/foundation/Seam.h"

class iMissionHelp {
public:
    virtual ~iMissionHelp() = default;
    virtual void RunCheckNow() {}
    // True when the mission restarter's offer went up.
    virtual bool PresentRestartOffer() { return false; }
    virtual void RequestPaidMissionHelp() {}
    virtual bool ShowHint364() { return false; }
    // Each true when the line went up (or was taken to go up later).
    virtual bool ShowOnceHelp(uint16_t /*textId*/, uint32_t /*progressFlag*/, bool /*defer*/, bool /*overHelp*/) {
        return false;
    }
    // The callback (null: none) runs when the player dismisses the line.
    virtual bool ShowHelp(uint16_t /*textId*/, bool /*now*/, int32_t /*duration*/, bool /*force*/,
                          std::shared_ptr<cPersistentCallBack_Base> /*callback*/) {
        return false;
    }
};

inline iMissionHelp& MissionHelp() { return cSeam<iMissionHelp>::Get(); }
