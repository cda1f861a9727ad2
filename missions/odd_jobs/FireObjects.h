#pragma once
// What the fire-fighter has to put out: a single fire, a burning car with
// up to three fires on it, and a burning tanker with up to eight that blows
// up when it is not put out in time. Each is a small script process that
// an emergency embeds by value; it reports through one held handle when it
// is handled, shows and hides its map blips, and can be cleared, with or
// without blowing up what is left, when the emergency ends.
// A fire is an engine fire entity: the truck's water kills it, and the
// object listens for that death.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class ModelRequest;

namespace firefigher {

// Texts of the job's table that the objects show.
enum eFireObjectText : uint16_t {
    kTextFireBlip = 1353,
    kTextTankerWarning = 1356,
    kTextTankerWarningLong = 1357,
};

inline constexpr int32_t kCarFires = 3;
inline constexpr int32_t kTankerFires = 8;
inline constexpr int32_t kTankerVariants = 2;
inline constexpr int32_t kExplosionKind = 6;

// The fuse of a tanker variant after its warning, for the draw k (0 to 5).
int32_t TankerFuseFrames(int32_t variant, int32_t k);
// The fires a tanker variant lights at set-up, and their places along it
// (y, 4.12; x is drawn, the height fixed).
int32_t TankerFireCount(int32_t variant);
int32_t TankerFireY(int32_t variant, int32_t fire);

class cFireObject : public cScriptProcess<cFireObject, 10> {
public:
    cFireObject() : doneHandle(*this) {}
    cFireObject(const cFireObject&) = delete;
    cFireObject& operator=(const cFireObject&) = delete;
    ~cFireObject() override = default;

    // With a host the fire rides on it at the offset, else it burns at the
    // point. The done handle is called once when the fire goes out.
    void Light(const sCallbackHandle& done, const sFixedVector& pointOrOffset, const Entity& onHost,
               bool leaveSmoke);
    void Blip(bool show);
    void Clear(bool withExplosion);

    // --- states ---
    // The fire entity died: the water put it out.
    void FireOut();
    // The engine made no fire: reported out as if put out, without smoke,
    // so that what waits for it is not left to the response clock alone.
    void FireNeverLit();

    Fire fire;
    Entity host;
    Entity smoke;
    cHeldCallbackHandle doneHandle;
    Marker blip;
    uint8_t burning = 0;
    uint8_t leavesSmoke = 0;
    sFixedVector position{};

private:
    void GoOut(bool withSmoke);
};

class cBurningCarObject : public cScriptProcess<cBurningCarObject, 10> {
public:
    cBurningCarObject() : doneHandle(*this) {}
    cBurningCarObject(const cBurningCarObject&) = delete;
    cBurningCarObject& operator=(const cBurningCarObject&) = delete;
    ~cBurningCarObject() override = default;

    // A random car of the player's zone at the place, burning with up to 3
    // fires (more are taken as 3).
    void SetUp(const sFixedVector& at, int32_t heading, const sCallbackHandle& done, int32_t fireCount);
    // The same on a car already made: SetUp's car, placed and burning.
    void SetOnFire(const Vehicle& vehicle, const sFixedVector& at, int32_t heading, const sCallbackHandle& done,
                   int32_t fireCount);
    void Clear(bool withExplosion);

    // --- states ---
    void OneFireOut();

    std::array<cFireObject, kCarFires> fires;
    int32_t loopIndex = 0;
    int32_t firesLeft = 0;
    uint8_t finished = 0;
    Vehicle car;
    cHeldCallbackHandle doneHandle;

private:
    void ClearFires();
};

class cBurningTankerObject : public cScriptProcess<cBurningTankerObject, 10> {
public:
    cBurningTankerObject() : doneHandle(*this) {}
    cBurningTankerObject(const cBurningTankerObject&) = delete;
    cBurningTankerObject& operator=(const cBurningTankerObject&) = delete;
    ~cBurningTankerObject() override = default;

    void SetUp(const sFixedVector& at, int32_t heading, const sCallbackHandle& done, const ModelRequest& model,
               int32_t tankerVariant);
    // The blips of its fires; shown, an armed tanker not yet warned waits to
    // be seen.
    void ShowTankerBlips(bool show);
    void Clear(bool withExplosion);

    // --- states ---
    void WarnMe();
    void ExplodeMe();
    void OneFireOut();

    std::array<cFireObject, kTankerFires> fires;
    int32_t loopIndex = 0;
    int32_t firesLeft = 0;
    uint8_t finished = 0;
    uint8_t armed = 0;
    uint8_t fuseLit = 0;
    uint8_t exploded = 0;
    uint8_t warned = 0;
    uint8_t variant = 0;
    Vehicle tanker;
    cHeldCallbackHandle doneHandle;

private:
    void ClearFires();
};

}  // namespace firefigher
