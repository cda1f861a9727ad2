#pragma once
// Where the game-controller poll reads its controllers from: a list of the
// connected controllers in the order they connected, each read as a profile
// (basic or extended), button pressures, axes and pause presses, plus the
// accelerometer of the first controller that has one. SDL's game
// controllers are the host's source; a test can hand the poll its own.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class eControllerProfile : int32_t {
    Basic = 1,     // face buttons, shoulders and a direction pad
    Extended = 2,  // also two sticks and two triggers
};

enum eControllerButton : int32_t {
    kControllerA,
    kControllerB,
    kControllerX,
    kControllerY,
    kControllerLeftShoulder,
    kControllerRightShoulder,
    kControllerDpadUp,
    kControllerDpadDown,
    kControllerDpadLeft,
    kControllerDpadRight,
    kControllerButtonCount,
};

enum eControllerAxis : int32_t {
    kControllerLeftX,
    kControllerLeftY,  // positive downwards
    kControllerRightX,
    kControllerRightY,  // positive downwards
    kControllerLeftTrigger,
    kControllerRightTrigger,
    kControllerAxisCount,
};

struct sControllerReading {
    eControllerProfile profile = eControllerProfile::Basic;
    // How far each button is pressed, 0 to 1.
    std::array<float, kControllerButtonCount> buttons{};
    // Sticks -1 to 1, triggers 0 to 1; all 0 on a basic controller.
    std::array<float, kControllerAxisCount> axes{};
    // The pause button went down since the last reading of this controller.
    bool pausePressed = false;
};

class iControllerSource {
public:
    virtual ~iControllerSource() = default;
    // Takes in the controllers connected and removed since the last call
    // (a removal moves the later ones down) and notes pause presses.
    virtual void Update() = 0;
    // The connected controllers.
    virtual int32_t Count() const = 0;
    // position is 0 to Count() - 1. Reading takes the pause press.
    virtual void Read(int32_t position, sControllerReading& reading) = 0;
    // An id of the controller at the position that stays the same while it
    // is connected and is not given to another one meanwhile.
    virtual int64_t Id(int32_t position) const = 0;
    // The acceleration of the first connected controller that has an
    // accelerometer, in g; false when none has.
    virtual bool ReadAccelerometer(std::array<float, 3>& g) = 0;
};

// SDL's game controllers, polled without its event queue.
class cSdlControllerSource : public iControllerSource {
public:
    // Null, with SDL's message, when its game-controller subsystem does not
    // start.
    static std::unique_ptr<cSdlControllerSource> Start(std::string& error);
    ~cSdlControllerSource() override;
    cSdlControllerSource(const cSdlControllerSource&) = delete;
    cSdlControllerSource& operator=(const cSdlControllerSource&) = delete;

    void Update() override;
    int32_t Count() const override;
    void Read(int32_t position, sControllerReading& reading) override;
    int64_t Id(int32_t position) const override;
    bool ReadAccelerometer(std::array<float, 3>& g) override;

private:
    struct sOpenController;

    cSdlControllerSource() = default;

    std::vector<sOpenController> mControllers;
};
