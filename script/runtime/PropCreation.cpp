/*
 * Turns script requests for props into handles on objects that the prop manager makes from a
 * definition index. Three of the commands go through one helper that creates the prop, binds it to
 * the player and places it where the player is; the physical body takes its position from the
 * caller instead. Each command checks for a null prop before touching it and answers an empty
 * handle in that case.
 */
#include "script/runtime/PropCreation.h"

#include "engine/peds/Player.h"
#include "engine/world/DynDoorProp.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/PropManager.h"

namespace {

constexpr int32_t kDegreesToAngle = 182;
constexpr int32_t kPhysicalHeight = 2 * kFixedOne;
constexpr int32_t kPhysicalRaise = kFixedOne;

// Falls back to the world origin when the player has no position, so the prop is still made.
sFixedVector PlayerPosition(int32_t player) {
    const sFixedVector* position = GetPlayerPosition(player);
    return position != nullptr ? *position : sFixedVector{0, 0, 0};
}

// Players are 0 and 1; any other number is taken as the first.
uint8_t PlayerByte(int32_t player) { return player == 1 ? 1 : 0; }

// The prop manager's prop, placed at the player.
cDynamicProp* MakeProp(int32_t definition, int32_t player) {
    cDynamicProp* prop = CreatePropByDefinition(definition, PlayerByte(player));
    if (prop == nullptr) return nullptr;
    prop->SetPlayerIndex(PlayerByte(player));
    prop->SetPosition(PlayerPosition(player));
    return prop;
}

// A script's prop keeps to the script prop rules and does not fade in.
void MarkScriptProp(cDynamicProp& prop) {
    prop.SetMadeByScript(true);
    prop.SetFadeLevel(cDynamicProp::kOpaque);
}

// Cuts to 16 bits before halving, so large values change sign: 40000 becomes -25536, then -12768.
// Halving rounds toward zero: 5 gives 2 and -5 gives -2.
int16_t HalfOf16(int32_t value) { return static_cast<int16_t>(static_cast<int16_t>(value) / 2); }

}  // namespace

namespace creation {

DynamicProp CreateDynamicProp(int32_t propClass, int32_t player) {
    cDynamicProp* prop = MakeProp(propClass, player);
    if (prop == nullptr) return DynamicProp();
    DynamicProp handle(prop);
    MarkScriptProp(*prop);
    return handle;
}

DynamicProp CreateDoor(int32_t player, bool openNow, int32_t width, int32_t height, int32_t holdCount) {
    cDynamicProp* prop = MakeProp(kDoorPropClass, player);
    if (prop == nullptr) return DynamicProp();
    auto* door = dynamic_cast<cDynDoorProp*>(prop);
    if (door == nullptr) {
        // Nothing holds it yet: it goes at once.
        prop->Delete(true);
        return DynamicProp();
    }
    DynamicProp handle(door);
    // The hold count keeps its low 8 bits: 256 is stored as 0.
    door->SetDoorFields(HalfOf16(width), HalfOf16(height), static_cast<uint8_t>(holdCount));
    MarkScriptProp(*door);
    // The swing starts this frame; the script closes it when it wants.
    if (openNow) door->StartOpening(false);
    return handle;
}

// Unlike CreateDynamicProp, leaves out MarkScriptProp, so neither the script flag nor the opaque
// fade level is set here.
Object CreateWorldProp(int32_t propIndex, int32_t player) {
    cDynamicProp* prop = MakeProp(propIndex, player);
    if (prop == nullptr) return Object();
    return Object(prop);
}

Physical CreatePhysicalFromProp(const sFixedVector& position, int32_t degrees, int32_t propIndex, int32_t player) {
    cDynamicProp* prop = CreatePropByDefinition(propIndex, PlayerByte(player));
    if (prop == nullptr) return Physical();
    Physical handle(prop);
    prop->SetPlayerIndex(PlayerByte(player));
    sFixedVector size = PropManager().GetDefinitionShapeSize(propIndex);
    // Width and depth stay the definition's; the height alone is replaced.
    size.z = kPhysicalHeight;
    sFixedVector centre = PropManager().GetDefinitionShapeCentre(propIndex);
    centre.z += kPhysicalRaise;
    prop->SetCollisionBox(size);
    prop->SetLocalCentreOfMass(centre);
    prop->ComputeMassProperties();
    // Whole-number scaling without wrapping: 90 degrees gives 16380.
    prop->SetHeading(degrees * kDegreesToAngle);
    prop->SetAwake(true);
    prop->SetPosition(position);
    return handle;
}

}  // namespace creation
