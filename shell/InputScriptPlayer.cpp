/*
 * Plays a parsed script into the running game. BeforeTick waits for the world to start, turns the
 * process's tick count into a script frame and delivers the events that have come due, in list
 * order. Keys and touches go straight to the event target, while controller events change a stored
 * reading, which Read hands out when asked.
 */
#include "shell/InputScriptPlayer.h"

#include <algorithm>

#include "platform/host/GlViewSurface.h"
#include "platform/host/HostEvents.h"
#include "platform/host/MediaClock.h"

namespace {

// Ids the script's controllers take, one more for each connection.
constexpr int64_t kFirstControllerId = 1;

// Drawable pixels per point; 1 when the view has no size, which avoids a division by zero.
float Scale(int32_t pixels, int32_t points) {
    return points > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
}

}  // namespace

// --- the script's controller -----------------------------------------------------

void cScriptedController::Connect(bool extended) {
    mConnected = true;
    // Disconnect leaves the id alone, so controllers that follow one another get 1, 2, 3 and can
    // be told apart.
    mId = mId == 0 ? kFirstControllerId : mId + 1;
    // Starts from a blank reading, so nothing held on the previous controller carries over.
    mReading = sControllerReading{};
    mReading.profile = extended ? eControllerProfile::Extended : eControllerProfile::Basic;
}

void cScriptedController::Disconnect() {
    mConnected = false;
    mReading = sControllerReading{};
}

void cScriptedController::SetButton(int32_t button, float pressure) {
    // A span's release can come due after a disconnect line; it is then dropped here.
    if (!mConnected || button < 0 || button >= kControllerButtonCount) return;
    mReading.buttons[static_cast<size_t>(button)] = pressure;
}

void cScriptedController::SetAxis(int32_t axis, float value) {
    if (!mConnected || axis < 0 || axis >= kControllerAxisCount) return;
    // A basic controller has no sticks or triggers to read.
    if (mReading.profile != eControllerProfile::Extended) return;
    mReading.axes[static_cast<size_t>(axis)] = value;
}

void cScriptedController::PressPause() {
    if (mConnected) mReading.pausePressed = true;
}

void cScriptedController::Read(int32_t /*position*/, sControllerReading& reading) {
    reading = mReading;
    // A pause press is reported by one Read and then cleared, while buttons and axes keep their
    // values until set again.
    mReading.pausePressed = false;
}

int64_t cScriptedController::Id(int32_t /*position*/) const { return mId; }

bool cScriptedController::ReadAccelerometer(std::array<float, 3>& /*g*/) { return false; }

// --- the player --------------------------------------------------------------------

void cInputScriptPlayer::BeforeTick(uint32_t processTicks, bool worldStarted, iHostEventTarget& target,
                                    const iGlViewSurface& surface) {
    if (!mStarted) {
        if (!worldStarted) return;
        mStarted = true;
        // This tick becomes frame 1. From here on worldStarted is no longer looked at.
        mOrigin = processTicks;
    }
    // With an origin of 500, tick 500 is frame 1 and tick 503 is frame 4. The unsigned subtraction
    // stays right if the tick count wraps.
    const auto frame = static_cast<int32_t>(processTicks - mOrigin) + 1;
    // Several calls within one tick deliver its inputs once.
    if (frame <= mFrame) return;
    mFrame = frame;
    const std::span<const cInputScript::sFrameEvent> events = mScript.Events();
    // The test is "up to", not "equal to", so the inputs of skipped ticks are still delivered,
    // late but in order.
    for (; mNext < events.size() && events[mNext].frame <= frame; ++mNext) Deliver(events[mNext], target, surface);
}

void cInputScriptPlayer::Deliver(const cInputScript::sFrameEvent& event, iHostEventTarget& target,
                                 const iGlViewSurface& surface) {
    switch (event.kind) {
        case cInputScript::eKind::kKey:
            target.OnKey(event.code, HostKeyCharacter(event.code), event.down);
            break;
        case cInputScript::eKind::kTouch: {
            // As the window hands over the mouse: points to drawable pixels,
            // kept inside the drawable.
            const sSurfaceSize pixels = surface.DrawableSize();
            const sSurfaceSize points = surface.PointSize();
            // With 2048 pixels over 1024 points, 100 becomes 200, and 1030 becomes 2060 and is
            // held at 2047. The inner max keeps the upper bound at 0 or more for an empty
            // drawable, as clamp needs ordered bounds.
            const float x = std::clamp(event.x * Scale(pixels.width, points.width), 0.0f,
                                       static_cast<float>(std::max(pixels.width - 1, 0)));
            const float y = std::clamp(event.y * Scale(pixels.height, points.height), 0.0f,
                                       static_cast<float>(std::max(pixels.height - 1, 0)));
            const sHostTouch touch{x, y, HostUptime(), 0.0f};
            const eHostTouchPhase phase = event.phase == cInputScript::kTouchDown   ? eHostTouchPhase::Began
                                          : event.phase == cInputScript::kTouchMove ? eHostTouchPhase::Moved
                                                                                    : eHostTouchPhase::Ended;
            // The span refers to the local touch, so it is valid only during this call.
            target.OnTouches(phase, {&touch, 1});
            break;
        }
        case cInputScript::eKind::kConnect:
            mController.Connect(event.extended);
            break;
        case cInputScript::eKind::kDisconnect:
            mController.Disconnect();
            break;
        case cInputScript::eKind::kButton:
            mController.SetButton(event.code, event.value);
            break;
        case cInputScript::eKind::kPause:
            mController.PressPause();
            break;
        case cInputScript::eKind::kAxis:
            mController.SetAxis(event.code, event.value);
            break;
    }
}
