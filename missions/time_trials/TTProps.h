#pragma once
// The items that dress a time-trial course: dynamic props (cones, buoys,
// floating sea mines) and objects, each made only while the player is near
// it. A handler owns the entries of one model for the current course; every
// five frames it makes the entries the player has come within 70 units of,
// up to its maximum alive at once, and an entry deletes its item again
// once the player is more than 80 units away. A sea mine explodes when the
// player's vehicle (or the player on foot) comes close or hits it, and
// stays gone until its handler is set up again.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace timetrial {

inline constexpr int32_t kMaxItems = 48;
inline constexpr int32_t kSeaMineModel = 15;
inline constexpr int32_t kSeaMineMaximum = 12;
inline constexpr int32_t kAnchoredPropModel = 117;
// Half the side of the square in which an item is made, and the distance
// past which it goes again.
inline constexpr int32_t kActivationHalfSide = 0x46000;
inline constexpr int32_t kDeactivationDistance = 0x50000;
inline constexpr int32_t kActivationPeriod = 5;
inline constexpr int32_t kNoHeading = -1;

// True while a course selection runs: its previewed course's mines stay
// inert.
bool& InCourseSelection();
// The player strictly inside the activation square around the point
// (heights ignored).
bool IsWithinActivationSquare(const sFixedVector& player, const sFixedVector& item);

class cTTProp : public cScriptProcess<cTTProp, 10u> {
public:
    void Activate(int32_t model, int32_t zOffset);
    void State_Active();
    void Event_Deactive();
    void State_DeActivate();
    void Update_SeaMine();
    // Callbacks cleared, inactive and its item deleted.
    void Reset();

    bool active = false;
    DynamicProp item;
    const sFixedVector* position = nullptr;
    const sFixedVector* facing = nullptr;
    int32_t heading = kNoHeading;
    bool exploded = false;
    bool seaMine = false;
    cHeldCallbackHandle deactivated{*this};

private:
    void Explode();
};

class cTTObject : public cScriptProcess<cTTObject, 10u> {
public:
    void Activate(int32_t model, int32_t zOffset);
    void State_Active();
    void Event_Deactive();
    void State_DeActivate();
    void Reset();

    bool active = false;
    ::Object item;
    const sFixedVector* position = nullptr;
    const sFixedVector* facing = nullptr;
    int32_t heading = kNoHeading;
    cHeldCallbackHandle deactivated{*this};
};

class cTTPropHandler : public cScriptProcess<cTTPropHandler, 10u> {
public:
    // Entries turned to their headings (a null table: heading 0).
    void Setup(int32_t model, const sFixedVector* positions, const int32_t* headings, int32_t count, int32_t maximum);
    // Entries turned to face their points (a null table: not turned), raised
    // by the handler's z offset.
    void SetupFacing(int32_t model, const sFixedVector* positions, const sFixedVector* facingPoints, int32_t count,
                     int32_t maximum);
    void Update_ActiveList();
    void Event_PropDeActivated();
    // The handler and all its entries stopped, every item deleted.
    void Reset();

    int32_t model = 0;
    std::array<cTTProp, kMaxItems> entries;
    const sFixedVector* positions = nullptr;
    const sFixedVector* facingPoints = nullptr;
    const int32_t* headings = nullptr;
    int32_t count = 0;
    int32_t activeCount = 0;
    int32_t maximum = 0;
    int32_t zOffset = 0;

private:
    void Begin(int32_t model, const sFixedVector* positions, int32_t count, int32_t maximum);
    void ActivateNear(int32_t offset);
};

class cTTObjectHandler : public cScriptProcess<cTTObjectHandler, 10u> {
public:
    void Setup(int32_t model, const sFixedVector* positions, const sFixedVector* facingPoints, int32_t count,
               int32_t maximum);
    void Update_ActiveList();
    void Event_PropDeActivated();
    void Reset();

    int32_t model = 0;
    std::array<cTTObject, kMaxItems> entries;
    const sFixedVector* positions = nullptr;
    const sFixedVector* facingPoints = nullptr;
    const int32_t* headings = nullptr;
    int32_t count = 0;
    int32_t activeCount = 0;
    int32_t maximum = 0;
    int32_t zOffset = 0;

private:
    void ActivateNear();
};

}  // namespace timetrial
