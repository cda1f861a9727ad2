#pragma once
// The per-frame task context. The owner of a task tree (a ped, a vehicle,
// the game's own camera steps) builds one on its stack at the start of a
// processed frame, hands it to the tasks or cameras it runs, reads back the
// requests they wrote into it and drops it at the end of the frame.

#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/peds/AITarget.h"

class cPedSpriteModel;

struct sProcessContext {
    // The override request that moves a camera even while tracking is off.
    static constexpr uint8_t kOverrideForce = 2;
    // The speed index at which the top-speed flag is raised.
    static constexpr uint8_t kTopSpeedIndex = 3;

    // The owner's two sprite models (either may be null: cameras, vehicles
    // and the game have none) get their frame state reset.
    sProcessContext(cPedSpriteModel* upperSprite, cPedSpriteModel* lowerSprite, uint8_t highestSpeedIndex);
    // An owner without sprite models.
    explicit sProcessContext(uint8_t highestSpeedIndex) : sProcessContext(nullptr, nullptr, highestSpeedIndex) {}

    // (0, 0) stops the band at 0..0. Otherwise the lowest index rises to low
    // when low lies above it and not above the highest, and then the
    // highest falls to high when high lies below it and not below the
    // (new) lowest.
    void NarrowSpeedBand(uint8_t low, uint8_t high);
    // A task in a hurry: the band narrowed to the paces 2..3, and the
    // record flagged.
    void Hurry() {
        NarrowSpeedBand(2, 3);
        hurry = 1;
    }

    // A value that the AI target code leaves for the vehicle process.
    void SetTargetValue(int32_t value) {
        targetValue = value;
        targetValuePresent = 1;
    }
    bool HasTargetValue() const { return targetValuePresent != 0; }
    int32_t GetTargetValue() const { return targetValue; }

    cWeakRef aimedAt;

    // Requests of the frame. The cameras read the first seven.
    uint8_t cameraOverride = 0;
    uint8_t moveInput = 0;
    uint8_t secondMove = 0;
    uint8_t strafe = 0;
    uint8_t carViewReset = 0;
    uint8_t aim = 0;
    int16_t aimAngle = 0;

    // The heading the mover turns to (16-bit angle), at once when instant.
    int16_t requestedHeading = 0;
    uint8_t headingInstant = 0;
    uint8_t headingActive = 0;

    // Set by the task holder once it has run the owner's tasks this frame.
    uint8_t taskRun = 0;
    uint8_t hurry = 0;
    // Raised when the lowest speed index becomes 3; nothing lowers it.
    uint8_t topSpeed = 0;
    uint8_t start = 1;
    uint8_t targetValuePresent = 0;
    int32_t targetValue = 0;
    uint8_t highestSpeedIndex;
    uint8_t lowestSpeedIndex = 0;
    cPedSpriteModel* upperSprite;
    cPedSpriteModel* lowerSprite;

    // ===== A ped's requests of the frame =====
    // requestedHeading is the wanted heading and headingActive the request
    // to steer towards it; the speed band above clamps the speed index.
    uint8_t invulnerable = 0;
    uint8_t loopSound = 0;
    uint8_t flag27 = 0;
    uint8_t moving = 0;
    uint8_t ownsVisibility = 0;
    uint8_t visible = 0;
    uint8_t ownsCollision = 0;
    uint8_t bulletProof = 0;
    uint8_t holdFrame[2] = {0, 0};
    uint8_t movesItself = 1;
    uint8_t faceAim = 0;
    uint8_t taskByte = 0;
    uint8_t moverMode = 0;
    uint8_t nearPlayerCandidate = 0;
    uint8_t holster = 0;
    uint8_t move = 0;
    uint8_t sprintRequest = 0;
    uint8_t stop = 0;
    uint8_t halfSpeed = 0;
    uint8_t noAnimation[2] = {0, 0};
    uint8_t noVelocity = 0;
    int16_t sideStepAngle = 0;
    uint8_t extinguish = 0;
    uint8_t aimHeadingValid = 0;
    int16_t aimHeading = 0;
    uint8_t aimRangeCheck = 0;
    uint8_t fireAllowed = 0;
    uint8_t nextWeapon = 0;
    uint8_t previousWeapon = 0;
    uint8_t fireExtra = 0;
    uint8_t aimModeValid = 0;
    uint8_t aimMode = 0;
    uint8_t frozen = 0;
    uint8_t topFigureAllowed = 1;
    // The ped's two animation channels (upper and lower body) as the tasks
    // ask for them; while fade is set the channel is drawn at alpha (0 to
    // 30, 30 opaque).
    struct sAnimationChannel {
        int32_t animation = -1;
        int32_t frame = 0;
        int32_t speed = 0;
        uint8_t alpha = 30;
        uint8_t fade = 0;
    };
    sAnimationChannel channels[2];
    // A vehicle owner fades out.
    uint8_t vehicleFade = 0;
    // Where the tasks want the ped to aim; unset for none.
    sAITarget aimTarget;
    // The driver's controls below are for the vehicle to read.
    uint8_t driveControlsPresent = 0;
    // Seated: the aim heading above gives the aim direction.
    uint8_t seatAimHeadingValid = 0;
    // Handed with a police sighting to the player.
    uint8_t reported = 0;

    // ===== The player's requests of the frame =====
    // Written by the player's tasks and read by its control and aim steps.
    // Input counts as suppressed (as when the input is locked).
    uint8_t suppressInput = 0;
    // The control step's answer: pad action 4 was just pressed.
    uint8_t action4 = 0;
    // Set by the control step: the context went through a player's controls.
    uint8_t fromPlayer = 0;
    // The player's idle animation choice starts again.
    uint8_t idleReset = 0;
    // Either holds the player's free movement back.
    uint8_t movementLock[2] = {0, 0};
    // Halves the player's speed.
    uint8_t walk = 0;
    // The camera mode the player asks for (0: none).
    uint8_t cameraRequest = 0;
    // The aim request: forbids the cone update and acquisition; asks for an
    // acquisition even from a vehicle or in aim modes 1 and 2; asks for an
    // acquisition; cycles or switches the target to the right or left.
    uint8_t aimForbid = 0;
    uint8_t aimInsist = 0;
    uint8_t acquire = 0;
    uint8_t cycleTarget = 0;
    uint8_t switchTargetRight = 0;
    uint8_t switchTargetLeft = 0;

    // ===== A vehicle's requests of the frame =====
    // Written by the driver's (or the vehicle's own) tasks and read by the
    // vehicle's control step. throttle: 4096 full forward, negative brake
    // or reverse, beyond 4096 either way a boost or a hard stop; steering:
    // -4096 full left to 4096 full right.
    int32_t throttle = 0;
    int32_t steering = 0;
    uint8_t handbrake = 0;
    // A negative throttle brakes but never engages reverse.
    uint8_t brake = 0;
    // Keeps the vehicle pointing along its travel while it slides.
    uint8_t stopAssist = 0;
    // Throttle and steering are set directly, not by the road driving.
    uint8_t directDrive[2] = {0, 0};
};

// The context of a step that runs only a camera (the game's world-freeze
// steps, a camera's own reset step): the game's speed index 2, and the
// camera moved even while tracking is off.
inline sProcessContext CameraStepContext() {
    sProcessContext context(2);
    context.cameraOverride = sProcessContext::kOverrideForce;
    return context;
}
