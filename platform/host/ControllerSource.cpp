/*
 * Polls SDL game controllers and hands them out by position, in the order they were connected.
 * Update comes first: it refreshes SDL's state, drops the unplugged, appends the new and latches
 * presses of Start. Read then reports one controller and consumes its latched press. The entries
 * in mControllers hold plain SDL handles that do not close themselves, so whatever removes an
 * entry must close it.
 */
#include "platform/host/ControllerSource.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/host/SdlGlWindow.h"

namespace {

constexpr float kAxisScale = 1.0f / 32767.0f;

// Indexed by eControllerButton: entry i fills buttons[i], so both lists must keep the same order.
// The axis table below pairs with eControllerAxis in the same way.
constexpr std::array<SDL_GameControllerButton, kControllerButtonCount> kSdlButtons = {
    SDL_CONTROLLER_BUTTON_A,           SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,           SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_DPAD_UP,     SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

constexpr std::array<SDL_GameControllerAxis, kControllerAxisCount> kSdlAxes = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

// Extended when the mapping has both sticks and both triggers.
eControllerProfile ProfileOf(SDL_GameController* controller) {
    for (const SDL_GameControllerAxis axis : kSdlAxes) {
        if (SDL_GameControllerHasAxis(controller, axis) == SDL_FALSE) return eControllerProfile::Basic;
    }
    return eControllerProfile::Extended;
}

}  // namespace

struct cSdlControllerSource::sOpenController {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    eControllerProfile profile = eControllerProfile::Basic;
    // Start's state at the last Update, to tell a fresh press from a held button.
    bool startDown = false;
    // Set on a press and held until Read takes it, even if the button is released in between.
    bool pausePressed = false;
    bool accelerometerOn = false;
};

std::unique_ptr<cSdlControllerSource> cSdlControllerSource::Start(std::string& error) {
    // The application handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // The poll reads the controllers' state itself, once a frame; queued
    // events nobody takes would only pile up.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    return std::unique_ptr<cSdlControllerSource>(new cSdlControllerSource());
}

cSdlControllerSource::~cSdlControllerSource() {
    for (sOpenController& open : mControllers) SDL_GameControllerClose(open.controller);
    QuitSdlSubSystems(SDL_INIT_GAMECONTROLLER);
}

void cSdlControllerSource::Update() {
    SDL_GameControllerUpdate();
    // Erasing keeps the order of the rest, so positions shift down while ids stay.
    std::erase_if(mControllers, [](const sOpenController& open) {
        if (SDL_GameControllerGetAttached(open.controller) == SDL_TRUE) return false;
        SDL_GameControllerClose(open.controller);
        return true;
    });
    // SDL lists devices in the order they were added.
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_IsGameController(index) == SDL_FALSE) continue;
        // A device index changes as others come and go; the instance id does not, so it decides
        // what is already open.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        const bool known = std::any_of(mControllers.begin(), mControllers.end(),
                                       [id](const sOpenController& open) { return open.id == id; });
        if (known) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(index);
        // A device that fails to open is not remembered, and is tried again at the next Update.
        if (controller == nullptr) continue;
        sOpenController open;
        open.controller = controller;
        open.id = id;
        open.profile = ProfileOf(controller);
        // A button already down when the controller comes is no press.
        open.startDown = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_START) != 0;
        mControllers.push_back(open);
    }
    for (sOpenController& open : mControllers) {
        const bool down = SDL_GameControllerGetButton(open.controller, SDL_CONTROLLER_BUTTON_START) != 0;
        // Up, down, down over three updates gives one press, at the second.
        if (down && !open.startDown) open.pausePressed = true;
        open.startDown = down;
    }
}

int32_t cSdlControllerSource::Count() const { return static_cast<int32_t>(mControllers.size()); }

// SDL's instance ids are never reused while the program runs.
int64_t cSdlControllerSource::Id(int32_t position) const { return mControllers[static_cast<size_t>(position)].id; }

void cSdlControllerSource::Read(int32_t position, sControllerReading& reading) {
    // The position must be below Count(), which Update can change.
    sOpenController& open = mControllers[static_cast<size_t>(position)];
    reading = sControllerReading{};
    reading.profile = open.profile;
    for (size_t button = 0; button < kSdlButtons.size(); ++button) {
        reading.buttons[button] = SDL_GameControllerGetButton(open.controller, kSdlButtons[button]) != 0 ? 1.0f : 0.0f;
    }
    // On a basic controller the axes keep the zeros set above, even where some of them exist.
    if (open.profile == eControllerProfile::Extended) {
        // SDL's stick y already points down.
        for (size_t axis = 0; axis < kSdlAxes.size(); ++axis) {
            const float value = static_cast<float>(SDL_GameControllerGetAxis(open.controller, kSdlAxes[axis])) * kAxisScale;
            // The axis range is -32768 to 32767, so full left gives about -1.00003 before the
            // clamp; 32767 gives 1.
            reading.axes[axis] = std::clamp(value, -1.0f, 1.0f);
        }
    }
    reading.pausePressed = open.pausePressed;
    open.pausePressed = false;
}

bool cSdlControllerSource::ReadAccelerometer(std::array<float, 3>& g) {
    for (sOpenController& open : mControllers) {
        // A controller whose sensor is absent, will not start or cannot be read is passed over for
        // the next; g is written only on success.
        if (SDL_GameControllerHasSensor(open.controller, SDL_SENSOR_ACCEL) == SDL_FALSE) continue;
        if (!open.accelerometerOn) {
            open.accelerometerOn = SDL_GameControllerSetSensorEnabled(open.controller, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
            if (!open.accelerometerOn) continue;
        }
        std::array<float, 3> metres{};
        if (SDL_GameControllerGetSensorData(open.controller, SDL_SENSOR_ACCEL, metres.data(), 3) != 0) continue;
        // SDL reports metres per second squared; 9.80665 becomes 1 g.
        for (size_t i = 0; i < g.size(); ++i) g[i] = metres[i] / SDL_STANDARD_GRAVITY;
        return true;
    }
    return false;
}
