#pragma once
// What the window tests share: a log of the callbacks windows fire (which
// window, which callback index, the event's point), windows that log their
// own destruction, and fingers moved through the touch state as the platform
// layer moves them, one game frame per step.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/MemoryManager.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/GuiMemory.h"
#include "gui/window/Wnd.h"
#include "platform/base/EnginePlatform.h"

namespace window_test {

struct sFired {
    uint8_t window;
    uint32_t index;  // the callback index
    int32_t x = 0;   // the point of touch events
    int32_t y = 0;
    uint8_t doubleTap = 0;
    friend bool operator==(const sFired&, const sFired&) = default;
};

// Callbacks and destructors write here; a test reads it and clears it.
inline std::vector<sFired>& Fired() {
    static std::vector<sFired> fired;
    return fired;
}
// The destructor of a cLoggedWnd logs this index.
constexpr uint32_t kDestroyed = 100;

inline std::vector<uint32_t> FiredBy(uint8_t window) {
    std::vector<uint32_t> indexes;
    for (const sFired& f : Fired()) {
        if (f.window == window) indexes.push_back(f.index);
    }
    return indexes;
}

template <uint32_t Index>
void Record(Gui::GuiEvent* event) {
    sFired fired{event->sender->Id(), Index};
    if (Index <= Gui::kGuiEventHold || Index == Gui::kGuiEventRepeat) {
        fired.x = event->touch.x;
        fired.y = event->touch.y;
        fired.doubleTap = event->touch.doubleTap;
    } else if (Index == Gui::kGuiEventTouchBegin) {
        fired.x = event->begin.x;
        fired.y = event->begin.y;
    } else if (Index >= Gui::kGuiEventDragEnd && Index <= Gui::kGuiEventSwipeRight) {
        fired.x = event->drag.currentX;
        fired.y = event->drag.currentY;
    }
    // The event's code is the callback index except for the touch codes.
    EXPECT_EQ(event->code, Index <= Gui::kGuiEventHold ? 0u : Index);
    Fired().push_back(fired);
}

template <std::size_t... Index>
constexpr std::array<Gui::GuiCallback, sizeof...(Index)> Recorders(std::index_sequence<Index...>) {
    return {&Record<static_cast<uint32_t>(Index)>...};
}
inline constexpr auto kRecorders = Recorders(std::make_index_sequence<Gui::kGuiCallbackCount>());

// Every callback of the window logs, or those given.
inline void RecordAll(Gui::cWnd& window) {
    for (uint32_t i = 0; i < Gui::kGuiCallbackCount; ++i) window.SetCallback(i, kRecorders[i]);
}
inline void RecordOnly(Gui::cWnd& window, const std::vector<uint32_t>& indexes) {
    for (uint32_t i : indexes) window.SetCallback(i, kRecorders[i]);
}

class cLoggedWnd : public Gui::cWnd {
public:
    cLoggedWnd(uint8_t id, Gui::cWnd* parent, int32_t x, int32_t y, int32_t w, int32_t h)
        : cWnd(id, parent, x, y, w, h, true) {}
    ~cLoggedWnd() override { Fired().push_back({Id(), kDestroyed}); }
};

// A finger on the touch state; each step is one game frame: the frame
// counter moves on and the touch state updates.
inline void Step() {
    AdvanceFrameCounter();
    TouchState().Update();
}
inline void Press(uint64_t finger, int32_t x, int32_t y) { TouchState().OnTouchBegin(finger, x, y); }
inline void Move(uint64_t finger, int32_t x, int32_t y) { TouchState().OnTouchMove(finger, x, y); }
inline void Lift(uint64_t finger, int32_t x, int32_t y) { TouchState().OnTouchEnd(finger, x, y); }

// What the PDA does for a screen each frame: the root's input update once
// for every slot in use.
// The pad answers action as just pressed and as held: the action's buttons
// are set in (or cleared from) the pad's just-pressed and active-held words.
inline void SetPadAction(cMainPad& pad, int32_t action, bool justPressed, bool held) {
    sPadState& state = pad.State();
    const uint16_t mask = pad.ControlMap().Mask(action);
    state.justPressed = static_cast<uint16_t>(justPressed ? state.justPressed | mask : state.justPressed & ~mask);
    state.activeHeld = static_cast<uint16_t>(held ? state.activeHeld | mask : state.activeHeld & ~mask);
}

inline void DispatchSlots(Gui::cContainerWnd& root) {
    for (int32_t slot = 0; slot < cTouchState::kSlotCount; ++slot) {
        if (TouchState().Slot(slot).inUse != 0) root.InputUpdate(slot);
    }
}

// Fresh touch state, frame counter, screen and log; at the end every block
// the test took from the GUI heap must be back.
class cWindowTestScope {
public:
    cWindowTestScope() : mGuiUsed(GuiMemory().UsedBytes()) {
        TouchState().Reset();
        TouchState().CancelAllTouches();
        ClearFrameCounters();
        SetFrameCounter(100);
        ClearView();
        Pda().SetCurrentApp(nullptr);
        Fired().clear();
    }
    ~cWindowTestScope() {
        TouchState().Reset();
        ClearView();
        Fired().clear();
    }
    // Call after the test's windows are gone.
    void ExpectGuiHeapBack() const { EXPECT_EQ(GuiMemory().UsedBytes(), mGuiUsed); }

private:
    int32_t mGuiUsed;
};

}  // namespace window_test
