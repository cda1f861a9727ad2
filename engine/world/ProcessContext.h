#pragma once
// The per-frame task context. The owner of a task tree (a ped, a vehicle,
// the game's own camera steps) builds one on its stack at the start of a
// processed frame, hands it to the tasks or cameras it runs, reads back the
// requests they wrote into it and drops it at the end of the frame.

#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/peds/AITarget.h"

class cAISpline;
class cEntity;
class cPedSpriteModel;
class iAITask;

struct sProcessContext {
    // The override request that moves a camera even while tracking is off.
    static constexpr uint8_t kOverrideForce = 2;
    // The pace (0 stand, 1 walk, 2 run, 3 sprint) whose floor also asks for
    // a sprint.
    static constexpr uint8_t kTopSpeedIndex = 3;
    // The paces a task in a hurry keeps to.
    static constexpr uint8_t kHurryLowest = 2;
    static constexpr uint8_t kHurryHighest = 3;
    // Bit of the target flag word: the owner is near its task's target.
    static constexpr uint16_t kTargetFlagNear = 1u << 0;

    // The owner's two sprite models (either may be null: cameras, vehicles
    // and the game have none) get their frame state reset.
    sProcessContext(cPedSpriteModel* upperSprite, cPedSpriteModel* lowerSprite, uint8_t highestSpeedIndex);
    // An owner without sprite models.
    explicit sProcessContext(uint8_t highestSpeedIndex) : sProcessContext(nullptr, nullptr, highestSpeedIndex) {}

    // (0, 0) stops the band at 0..0. Otherwise the lowest index rises to low
    // when low lies above it and not above the highest, and then the
    // highest falls to high when high lies below it and not below the
    // (new) lowest: narrowing never widens the band. A floor raised to the
    // sprint also asks for the sprint.
    void NarrowSpeedBand(uint8_t low, uint8_t high);
    // A task in a hurry: the band narrowed to the paces 2..3, and the
    // record flagged.
    void Hurry() {
        NarrowSpeedBand(kHurryLowest, kHurryHighest);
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

    // Requests of the frame; the cameras read the first seven (the ped aims by attackRequest).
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
    // The ped's visibility hold is pedFlagRequest below, with its visible
    // byte pedFlagCompanion.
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
    // Also raised when the speed band's floor becomes the sprint; nothing
    // in the band lowers it.
    uint8_t sprintRequest = 0;
    uint8_t stop = 0;
    // The crouch: half speed, no sprint, drawn low.
    uint8_t crouch = 0;
    uint8_t noAnimation[2] = {0, 0};
    uint8_t noVelocity = 0;
    // When non-zero the movement adds a small push along this heading.
    int16_t sideStepAngle = 0;
    uint8_t extinguish = 0;
    uint8_t aimHeadingValid = 0;
    int16_t aimHeading = 0;
    uint8_t aimRangeCheck = 0;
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
    // Where the tasks want the ped to aim or fire: a target the task keeps,
    // null for none.
    const sAITarget* aimTarget = nullptr;
    // The driver's controls below are for the vehicle to read.
    uint8_t driveControlsPresent = 0;
    // Seated: the aim heading above gives the aim direction.
    uint8_t seatAimHeadingValid = 0;

    // ----- Movement and facing -----
    // The heading the ped moves along while move is set (16-bit angle).
    // headingInstant above is the turn-now request, walk below the walking
    // flag.
    int16_t moveHeading = 0;
    // The body's own heading, apart from the face request above.
    int16_t bodyHeading = 0;
    uint8_t bodyHeadingValid = 0;
    uint8_t wantsToMove = 0;
    uint8_t standStill = 0;
    uint8_t alert = 0;
    uint8_t fleeing = 0;
    uint8_t idle = 0;
    // kTargetFlagNear and the task's other target bits.
    uint16_t targetFlags = 0;
    uint8_t atDestination = 0;
    uint8_t sprintReleased = 0;
    uint8_t sprintTap = 0;
    uint8_t jumpRequest = 0;
    uint8_t waterAhead = 0;
    uint8_t noDetour = 0;
    uint8_t wander = 0;
    uint8_t pathFollow = 0;

    // ----- Attack, fire and lock-on -----
    // The ped's aiming: its aiming flag, the aiming speed of its weapon and
    // its trigger. The player's tasks raise it from the attack action; the
    // ped's own aim step raises it when the aim target lies within its
    // weapon's range and drops it when the weapon cannot fire.
    uint8_t attackRequest = 0;
    uint8_t attackReleased = 0;
    uint8_t vehicleFireHeld = 0;
    uint8_t firePressed = 0;
    uint8_t fireRequests[3] = {0, 0, 0};
    uint8_t fireAhead = 0;
    uint8_t secondFire = 0;
    uint8_t alternativeFire = 0;
    // The vehicle fired from, the cover the ped keeps to, and the entity it
    // fires from (a platform it stands on or sits in).
    cWeakRef firingVehicle;
    cWeakRef coverEntity;
    cEntity* firingPlatform = nullptr;
    // Lock state 0-3 and the lock requests of the frame; the target
    // switches it asks for are the player's aim requests below.
    uint8_t lockState = 0;
    uint8_t noTarget = 0;
    uint8_t noLock = 0;

    // ----- Look -----
    int16_t lookHeading = 0;
    uint8_t lookBehind = 0;

    // ----- Drive-by and leaving a vehicle -----
    uint8_t driveBy = 0;
    uint8_t driveByCompanion[2] = {0, 0};
    uint8_t rolling = 0;
    uint8_t rollOut = 0;
    uint8_t enterExitPressed = 0;
    // The hot-wire task's exit byte and its two movement values.
    uint8_t hotwireExit = 0;
    int32_t hotwireMove[2] = {0, 0};

    // ----- Requests handed to the owner -----
    // A request code with its flag (the roll-out leaves 12).
    uint8_t requestCode = 0;
    uint8_t requestFlag = 0;
    // The bits that register the ped with the player's nearby-entity
    // tracker.
    uint8_t trackingMask = 0;
    // The ped's visibility hold (its flag word's bits 13 and 14 keep the
    // visibility asked for meanwhile) and, while held, whether it is
    // visible; ownsCollision above holds the collision mask with it.
    uint8_t pedFlagRequest = 0;
    uint8_t pedFlagCompanion = 0;
    uint8_t collisionRequest[2] = {0, 0};
    // Cleared while the ped is alive.
    uint8_t thirdCollisionRequest = 0;
    uint8_t collisionRelief = 0;
    uint8_t collisionReliefCompanion[2] = {0, 0};
    uint8_t standUp = 0;
    uint8_t drowning = 0;
    uint8_t landing = 0;
    // The level that goes into the mover's mode is moverMode above.
    uint8_t detailRequest = 0;

    // ----- Animation actions -----
    // An action animation (a knock-down, a dive, a fall...) holds the ped.
    uint8_t action = 0;
    // Its chain of animations has run out.
    uint8_t sequenceEnded = 0;
    // The ped uses or puts down the object it carries.
    uint8_t objectUse = 0;
    uint8_t dropObject = 0;

    // ----- Kinematic driving and splines -----
    uint8_t kinematic = 0;
    // The task that drives the owner while kinematic is set.
    iAITask* kinematicDriver = nullptr;
    // The spline the owner follows; routeActive while its route runs.
    cAISpline* spline = nullptr;
    uint8_t routeActive = 0;
    // The vehicle already stands on the road link it rejoins.
    uint8_t onNetwork = 0;
    // The road wanderer's drive state, for the vehicle: [0] its kinematic
    // drift (flag B bit 15: the late update moves it by its velocity), [1]
    // its drive byte.
    uint8_t driveState[2] = {0, 0};

    // ----- Animation channels -----
    // Per channel: its pose is the task's, not the ped's own choice. The two
    // body models are upperSprite and lowerSprite above.
    uint8_t poseOverride[2] = {0, 0};
    uint8_t mirror[2] = {0, 0};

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
    // The camera request above is the view mode: 1 or 2 a vehicle camera, 3
    // the on-foot camera.
    uint8_t zoomRequest = 0;
    // 1, or 2 for the slower turn.
    uint8_t slowTurn = 0;
    uint8_t playerBusy = 0;
    uint8_t photo = 0;
    uint8_t miniGame = 0;
    uint8_t hornRequest = 0;
    // -4096 or 4096; the step flags go with it.
    int32_t secondAxis = 0;
    uint8_t stepDown = 0;
    uint8_t stepUp = 0;

    // ===== A vehicle's requests of the frame =====
    // Written by the driver's (or the vehicle's own) tasks and read by the
    // vehicle's control step. throttle: 4096 full forward, negative brake
    // or reverse, beyond 4096 either way a boost or a hard stop; steering:
    // -4096 full left to 4096 full right (4.12, held wide for the control
    // step's sums).
    int32_t throttle = 0;
    int32_t steering = 0;
    // The steering given while the throttle rests.
    int16_t steeringCompanion = 0;
    int32_t yaw = 0;
    uint8_t handbrake = 0;
    // A negative throttle brakes but never engages reverse.
    uint8_t brake = 0;
    // Keeps the vehicle pointing along its travel while it slides.
    uint8_t stopAssist = 0;
    // Throttle and steering are set directly, not by the road driving.
    uint8_t directDrive[2] = {0, 0};
    uint8_t directSteeringRequest = 0;
    int32_t directSteering = 0;
    uint8_t directRudderRequest = 0;
    int32_t directRudder = 0;
    uint8_t launchRequest = 0;
    uint8_t leanForward = 0;
    uint8_t leanBack = 0;
    // The road driving's manner and limits.
    static constexpr uint8_t kDrivingStyleOrdinary = 2;
    static constexpr uint8_t kDrivingStyleAggressive = 4;
    uint8_t drivingStyle = 0;
    int32_t speedFactor = 0;
    uint8_t speedFactorValid = 0;
    int32_t speedCap = 0;
    uint8_t speedCapped = 0;
    int32_t throttleCap = 0;
    uint8_t throttleCapRequest = 0;
    uint8_t fullSpeed = 0;
    uint8_t straightDrive = 0;
    uint8_t movingTarget = 0;
    // A police unit is after its wanted player: what it sees of him is a
    // sighting in pursuit. A vehicle keeps it in flag B bit 27.
    uint8_t pursuit = 0;
    uint8_t heliPursuit = 0;
    uint8_t noReverse = 0;
    uint8_t noSpeedLimit = 0;
    uint8_t ignoreDistance = 0;
    // The straight-line drive moved into a free lane beside its target's;
    // the near-link flag goes with the link the route drives along (the
    // route's task owns the target), which the drive step looks ahead on.
    uint8_t laneChange = 0;
    uint8_t nearLink = 0;
    const sAITarget* routeLink = nullptr;
    // The direct inputs of turrets, helicopters and boats.
    int32_t turretInput = 0;
    // A vehicle's guns are aimed once a frame, whichever task asks first.
    uint8_t turretAimed = 0;
    // Set while a chase task drives the vehicle at its target.
    uint8_t aggressiveDriving = 0;
    int32_t turnOnTheSpot = 0;
    int32_t liftInput = 0;
    int32_t forwardInput = 0;
    int32_t sidewaysInput = 0;
    int32_t yawInput = 0;
    uint8_t cannonButtons[2] = {0, 0};
    uint8_t lockOn = 0;
    uint8_t forcedTargetSet = 0;
    cWeakRef forcedTarget;
    // The vehicle's mover mode is moverMode above.
    uint8_t movementModeRequest = 0;
    uint8_t movementModeValid = 0;
    // What the vehicle's control step takes from the record besides the
    // drive: moverMode above is its update rate, driveState its drift and
    // drive byte and vehicleFade the wreck's fade-out; brake, handbrake and
    // steering carry a driverless roll, with its trim here.
    uint8_t physicsOff = 0;
    uint8_t indicatorsValid = 0;
    uint8_t indicatorLeft = 0;
    uint8_t indicatorRight = 0;
    uint8_t sirenToggle = 0;
    uint8_t hasTarget = 0;
    uint8_t proofRequest = 0;
    int32_t rollTrim = 0;
};

// The context of a step that runs only a camera (the game's world-freeze
// steps, a camera's own reset step): the game's speed index 2, and the
// camera moved even while tracking is off.
inline sProcessContext CameraStepContext() {
    sProcessContext context(2);
    context.cameraOverride = sProcessContext::kOverrideForce;
    return context;
}
