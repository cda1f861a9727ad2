// The player's camera side: the camera modes its tasks ask for, the sector
// the camera looks at (kept resident for streaming), and the lock-on marker
// drawn round the locked target.

#include <algorithm>

#include "engine/ai/Follow.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/PropManager.h"

namespace {

// The tracked sector keeps the 3 x 3 sectors around it resident. The null
// cell stands for none.
constexpr int32_t kSectorRadius = 1;
const sSectorCell kNoSector{};
// The camera looks at the point 25.0 units along its view, and the tracked
// point stays within 32.0 units of the player on each axis.
constexpr int64_t kLookAhead = 25 * kFixedOne;
constexpr int64_t kTrackedReach = 32 * kFixedOne;

// Lock-on marker: the weapon that hides it, the entity kinds it marks and
// how they size it, its colour levels and its pieces' placement.
constexpr int32_t kSniperRifle = 18;
constexpr int32_t kFirstPropType = 35;
constexpr int32_t kLastPropType = 39;
constexpr int32_t kFirstVehicleType = 40;
constexpr int32_t kLastVehicleType = 52;
constexpr int32_t kPedMarkerSize = 409;
constexpr uint8_t kUnbreakableStrength = 127;
constexpr int32_t kColourLevels = 31;
constexpr int32_t kHealthScale = 128;
constexpr int32_t kLargeTargetSize = 6144;
constexpr int32_t kPieceOffset = 9830;        // 2.4
constexpr int32_t kLargePieceOffset = 12288;  // 3.0
constexpr int32_t kHighTarget = 10 * kFixedOne;
constexpr int32_t kPieceSize = kFixedOne / 2;
constexpr int32_t kHighPieceSize = kFixedOne;
constexpr int32_t kOpaqueAlpha = 31;
// The world matrix of a piece counts its quad in 1/64 units.
constexpr int32_t kQuadUnitShift = 6;

bool IsInRange(int32_t value, int32_t first, int32_t last) { return value >= first && value <= last; }

}  // namespace

// --- camera modes ---

void cPlayer::SetCameraMode(int32_t mode) {
    if (mode != kCameraModeFollowVehicle && mode != kCameraModeFollow && mode != kCameraModeDefault) return;
    if (mCameraSwitch == 0) return;
    // A camera's kind number is the mode that asks for it.
    if (const cBaseCam* camera = mCamManager.GetCamera(); camera != nullptr && camera->GetType() == mode) return;

    if (mode == kCameraModeDefault) {
        mCamManager.CreateDefaultCamera(this);
        return;
    }
    cEntity* followed = GetVehicle() != nullptr ? this : nullptr;
    if (followed == nullptr) {
        // On foot: the ped the top task follows, when it follows one.
        const iAITask* task = GetTaskList()->GetActiveTask();
        if (task != nullptr && task->IsType(&cFollow::kTypeTag)) followed = static_cast<const cFollow*>(task)->Leader();
    }
    if (followed != nullptr) mCamManager.FollowTarget(followed, 0, false, 0, false, false);
}

// --- camera and tracked sector ---

void cPlayer::UpdatePlayerCamera(const sProcessContext& context) {
    mCamManager.Update(context);
    UpdateCameraSector();
}

void cPlayer::CatchUpCameraHeading(const sProcessContext& context) {
    if (cBaseCam* camera = mCamManager.GetCamera()) camera->Update(context);
}

void cPlayer::UpdateCameraSector() {
    const sFixedVector& position = GetPosition();
    int64_t x = position.x;
    int64_t y = position.y;
    // Along the view (against the back axis), then straight down.
    if (const cBaseCam* camera = mCamManager.GetCamera()) {
        const sFixedVector& eye = camera->GetPosition();
        const sFixedVector& back = camera->GetBackAxis();
        x = eye.x - ((back.x * kLookAhead) >> kFixedShift);
        y = eye.y - ((back.y * kLookAhead) >> kFixedShift);
    }
    x = position.x + std::clamp(x - position.x, -kTrackedReach, kTrackedReach);
    y = position.y + std::clamp(y - position.y, -kTrackedReach, kTrackedReach);

    const sSectorCell cell = WorldToSector(static_cast<int32_t>(x), static_cast<int32_t>(y));
    if (cell == mTrackedSector) return;
    ReleaseTrackedSector();
    SectorGrid().MarkWindow(cell, kSectorRadius);
    mTrackedSector = cell;
    RebuildPropQueue();
}

void cPlayer::ReleaseTrackedSector() {
    if (mTrackedSector != kNoSector) SectorGrid().UnmarkWindow(mTrackedSector, kSectorRadius);
    mTrackedSector = kNoSector;
}

void UpdatePlayerCamera(int32_t index, const sProcessContext& context) {
    if (cPlayer* player = PlayerTable().Get(index)) player->UpdatePlayerCamera(context);
}

sSectorCell PlayerWindowCell(int32_t index) {
    const cPlayer* player = PlayerTable().Get(index);
    return player != nullptr ? player->TrackedSector() : kNoSector;
}

// --- lock-on marker ---

bool cPlayer::GetLockOnMarker(const cBaseCam& camera, sLockOnMarker& marker) const {
    if (GetVehicle() != nullptr || IsRespawnSequenceRunning()) return false;
    if (GetWeaponInventory().GetCurrentWeaponType() == kSniperRifle) return false;
    cEntity* target = GetLockOnTarget();
    if (target == nullptr) return false;

    const int32_t type = target->GetTypeId();
    int32_t health = 0;
    int32_t size = 0;
    if (const auto* vehicle = dynamic_cast<const cVehicle*>(target); vehicle != nullptr &&
                                                                     IsInRange(type, kFirstVehicleType, kLastVehicleType)) {
        // A vehicle's health runs to 255: halved, so that the colour spans
        // its whole range as a ped's spans 0-127.
        health = vehicle->GetHealth() * kHealthScale / (cVehicle::kFullHealth + 1);
        // The vehicle's size is its bounding radius.
        size = vehicle->GetRadius();
    } else if (const auto* ped = dynamic_cast<const cPed*>(target)) {
        health = ped->GetHealth();
        size = kPedMarkerSize;
    } else if (const auto* prop = dynamic_cast<const cDynamicProp*>(target); prop != nullptr &&
                                                                             IsInRange(type, kFirstPropType, kLastPropType)) {
        // Props that collisions do not damage count as whole.
        health = prop->IsDamagedByCollisions() ? prop->GetHealth() : kUnbreakableStrength;
        size = PropManager().GetDefinitionShapeSize(prop->GetDefinitionIndex()).x;
    } else {
        return false;
    }

    const int32_t level = std::min(kColourLevels, health * kColourLevels / kHealthScale);
    marker.colour = static_cast<uint16_t>((kColourLevels - level) | (level << 5));
    const sFixedVector centre = target->GetControllingEntity()->GetPosition();
    const int32_t offset = size > kLargeTargetSize ? kLargePieceOffset : kPieceOffset;
    marker.pieceSize = centre.z > kHighTarget ? kHighPieceSize : kPieceSize;
    marker.rotation = camera.GetHeading();
    for (int32_t piece = 0; piece < kPieceCount; ++piece) {
        const int32_t angle = marker.rotation + piece * kQuarterTurn;
        marker.pieces[static_cast<size_t>(piece)] = {
            centre.x + static_cast<int32_t>((int64_t{FixedSin(angle)} * offset) >> kFixedShift),
            centre.y + static_cast<int32_t>((int64_t{FixedCos(angle)} * offset) >> kFixedShift), centre.z};
    }
    return true;
}

void cPlayer::DrawLockOnMarker(const cBaseCam& camera) const {
    sLockOnMarker marker;
    if (!GetLockOnMarker(camera, marker)) return;
    cGlInterface& gl = GetGlInterface();
    for (int32_t piece = 0; piece < kPieceCount; ++piece) {
        gl.PushMatrix();
        TranslateToFixedPosition(marker.pieces[static_cast<size_t>(piece)], kOpaqueAlpha);
        DrawSpriteQuad(marker.colour, marker.pieceSize >> kQuadUnitShift, marker.rotation + piece * kQuarterTurn);
        gl.PopMatrix();
    }
    ResetWorldQuadColour();
}

void DrawLockOnMarker(int32_t index) {
    const cPlayer* player = PlayerTable().Get(index);
    if (player == nullptr) return;
    if (const cBaseCam* camera = player->CamManager().GetCamera()) player->DrawLockOnMarker(*camera);
}
