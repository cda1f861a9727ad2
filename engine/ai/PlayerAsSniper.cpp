#include "engine/ai/PlayerAsSniper.h"

#include <cstdlib>

#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/SniperCam.h"
#include "engine/world/ProcessContext.h"

cPlayerAsSniper::~cPlayerAsSniper() {
    if (auto* player = mPlayer.Get<cPlayer>()) {
        // Forced: the scope must not outlive the task, controls locked or
        // not.
        player->CamManager().FollowTarget(player, 0, false, 0, false, true);
    }
    mPlayer.Assign(nullptr);
    SetAimState(sAimSpeed, 0);
}

void cPlayerAsSniper::Process(sTaskContext& context, sTaskResult& result) {
    auto* player = dynamic_cast<cPlayer*>(context.ped);
    if (player == nullptr) {
        result.End(0);
        return;
    }
    if (mPlayer.Target() == nullptr) {
        // Without a free camera there is no view to run.
        auto* camera = new cSniperCam(player);
        if (camera == nullptr) {
            result.End(0);
            return;
        }
        mPlayer.Assign(player);
        // Forced, so that the scope always comes up with the task.
        player->CamManager().SetCamera(player, camera, 0, true);
    }

    const bool sniping = player->GetWeaponInventory().GetCurrentWeaponType() == kWeaponTypeSniperRifle;
    if (!sniping || player->GetVehicle() != nullptr) {
        result.End(1);
        return;
    }

    const cPadActions layout = player->GetControlLayout();
    SetAimState(kAimSpeed, layout.IsHeld(kZoomAction) ? 1 : 0);
    sProcessContext* out = result.record;
    if (SubTask() != nullptr) {
        sTaskContext sub = context;
        sub.abort = 1;
        RunSubTask(sub, result);
        FinishSubTaskStep(sub, result);
    } else if (out != nullptr) {
        // The pad's direction is the way the scope is pushed across its own
        // view (up the screen is where the player looks), not a heading to
        // turn to: the camera moves its aim point that way from the
        // player's heading, and the player turns after the aim point below.
        const int16_t direction = layout.GetDirection();
        const bool aiming = direction != kNoPadDirection;
        out->aim = aiming ? 1 : 0;
        out->aimAngle = aiming ? direction : 0;

        if (const cBaseCam* camera = player->CamManager().GetCamera()) {
            const sFixedVector& aim = camera->GetPosition();
            const sFixedVector& at = player->GetPosition();
            const int64_t x = static_cast<int64_t>(aim.x) - at.x;
            const int64_t y = static_cast<int64_t>(aim.y) - at.y;
            if (std::llabs(x) + std::llabs(y) > kTurnDeadZone) {
                const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(x * x + y * y)));
                const auto nx = static_cast<int32_t>(x * kFixedOne / length);
                const auto ny = static_cast<int32_t>(y * kFixedOne / length);
                out->move = 1;
                out->moveHeading = static_cast<int16_t>(-FixedAtan2(-nx, ny));
            }
        }
        out->zoomRequest = layout.IsHeld(kZoomAction) ? 1 : 0;
        out->attackRequest = layout.IsHeld(kAttackAction) ? 1 : 0;
        out->sprintRequest = 1;
        out->enterExitPressed = layout.IsJustPressed(kEnterExitAction) ? 1 : 0;
        out->NarrowSpeedBand(0, 0);
    }
    if (out != nullptr) out->pedFlagRequest = 0;
    result.finished = 0;
}
