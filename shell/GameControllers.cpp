/*
 * Keeps the last polled state of the controllers and turns its changes into events.
 * InitGameControllers starts a source if none is in place; PollGameControllers then reads the
 * source into the slots of gTable, compares kinds and buttons with the stored ones to raise input
 * events, and last hands the reading to ReportControllers, which compares by controller id. The
 * pad queries read gTable and not the source, so a polled state holds until the next poll. gTable
 * is shared without a lock.
 */
#include "shell/GameControllers.h"

#include <algorithm>
#include <memory>
#include <string>

#include "gui/controls/InputState.h"
#include "platform/host/ControllerSource.h"
#include "shell/AppDelegate.h"
#include "shell/PlatformEvents.h"
#include "shell/ShellLog.h"

namespace {

// A button value must lie strictly above this to count as pressed; exactly 0.125 is still
// released.
constexpr float kPressedAbove = 0.125f;
// A basic controller's direction pad drives its left stick this hard.
constexpr float kDpadStickGain = 1.75f;
// The poll compares bits 0 to this one. A higher bit could change in a slot's word without an
// event being sent.
constexpr int32_t kHighestEventBit = 13;

constexpr int64_t kNoController = -1;

// The controllers as the services library last heard of them.
struct sReportedControllers {
    // Filled with -1 and not left at zero, so that 0 stays usable as a controller id.
    std::array<int64_t, kControllerSlots> ids = MakeNoIds();
    std::array<sControllerReading, kControllerSlots> readings{};

    static constexpr std::array<int64_t, kControllerSlots> MakeNoIds() {
        std::array<int64_t, kControllerSlots> ids{};
        ids.fill(kNoController);
        return ids;
    }
};

struct sControllerTable {
    bool supported = false;
    std::array<sControllerSlot, kControllerSlots> slots{};
    sReportedControllers reported;
};

sControllerTable gTable;
std::unique_ptr<cSdlControllerSource> gSdlSource;
// Borrowed, not owned: whoever installs it keeps it alive until it is replaced. While set, it wins
// over gSdlSource.
iControllerSource* gTestSource = nullptr;

bool IsSlot(int32_t slot) { return slot >= 0 && slot < kControllerSlots; }

// The controller bits that come straight from buttons, by reading order.
struct sButtonBit {
    eControllerButton button;
    int32_t bit;
};
constexpr std::array<sButtonBit, 6> kFaceButtons = {{
    {kControllerA, kPadBitA},
    {kControllerB, kPadBitB},
    {kControllerX, kPadBitX},
    {kControllerY, kPadBitY},
    {kControllerLeftShoulder, kPadBitLeftShoulder},
    {kControllerRightShoulder, kPadBitRightShoulder},
}};
// Turned into bits for extended controllers only; on a basic one the same four buttons drive the
// left stick.
constexpr std::array<sButtonBit, 4> kDpadButtons = {{
    {kControllerDpadUp, kPadBitDpadUp},
    {kControllerDpadDown, kPadBitDpadDown},
    {kControllerDpadLeft, kPadBitDpadLeft},
    {kControllerDpadRight, kPadBitDpadRight},
}};

template <size_t N>
int32_t PressedBits(const sControllerReading& reading, const std::array<sButtonBit, N>& map) {
    int32_t bits = 0;
    // With A at 0.5 and X at 0.1 the result is 1; with X at 0.5 as well it is 1 | 4 = 5.
    for (const sButtonBit& entry : map) {
        if (reading.buttons[static_cast<size_t>(entry.button)] > kPressedAbove) bits |= 1 << entry.bit;
    }
    return bits;
}

// The reading as a slot's new kind, buttons and axes.
int32_t ReadIntoSlot(const sControllerReading& reading, sControllerSlot& slot) {
    int32_t bits = PressedBits(reading, kFaceButtons);
    if (reading.profile == eControllerProfile::Extended) {
        bits |= PressedBits(reading, kDpadButtons);
        for (size_t axis = 0; axis < slot.axes.size(); ++axis) slot.axes[axis] = reading.axes[axis];
    } else {
        const auto dpad = [&reading](eControllerButton button) {
            return reading.buttons[static_cast<size_t>(button)];
        };
        // Clears the right stick and triggers that an extended controller may have left in this
        // slot; the two lines below write only the left stick.
        slot.axes.fill(0.0f);
        // Right at 0.4 gives 0.7; right at 1.0 gives 1.75, clamped to 1. Left and right held
        // equally cancel out to 0.
        slot.axes[0] = std::clamp((dpad(kControllerDpadRight) - dpad(kControllerDpadLeft)) * kDpadStickGain, -1.0f, 1.0f);
        slot.axes[1] = std::clamp((dpad(kControllerDpadDown) - dpad(kControllerDpadUp)) * kDpadStickGain, -1.0f, 1.0f);
    }
    return bits;
}

bool SameElements(const sControllerReading& a, const sControllerReading& b) {
    // The values are compared exactly, so the smallest stick movement is a change. A pause press
    // is not part of the comparison.
    return a.profile == b.profile && a.buttons == b.buttons && a.axes == b.axes;
}

// Tells the services library which controllers came and went since the
// last poll, and the elements of extended ones that changed.
void ReportControllers(const sReportedControllers& now) {
    cServicesHooks& hooks = SharedServicesHooks();
    sReportedControllers& before = gTable.reported;
    const auto indexIn = [](const sReportedControllers& table, int64_t id) {
        const auto found = std::find(table.ids.begin(), table.ids.end(), id);
        return found == table.ids.end() ? -1 : static_cast<int32_t>(found - table.ids.begin());
    };
    // Looked up by id and not by position, so a controller that moves up a place when another
    // leaves is not reported as gone and back.
    for (const int64_t id : before.ids) {
        if (id != kNoController && indexIn(now, id) < 0) hooks.ControllerDisconnected(id);
    }
    for (size_t position = 0; position < now.ids.size(); ++position) {
        const int64_t id = now.ids[position];
        if (id == kNoController) continue;
        const sControllerReading& reading = now.readings[position];
        const bool extended = reading.profile == eControllerProfile::Extended;
        const int32_t was = indexIn(before, id);
        if (was < 0) hooks.ControllerConnected(id, extended);
        // A new extended controller sends its first reading right after the connect call. Testing
        // was < 0 first also keeps -1 from being used as an index.
        if (extended && (was < 0 || !SameElements(before.readings[static_cast<size_t>(was)], reading))) {
            hooks.ControllerChanged(id, reading);
        }
    }
    // Must come last: both loops need the previous poll's ids and readings to compare with.
    before = now;
}

}  // namespace

bool IsGameControllerSupported() { return GetControllerSource() != nullptr; }

bool InitGameControllers() {
    // A source that already runs is kept, so a second call merely empties the table.
    if (gTestSource == nullptr && gSdlSource == nullptr) {
        std::string error;
        gSdlSource = cSdlControllerSource::Start(error);
        if (gSdlSource == nullptr) ShellLog("game controllers: %s", error.c_str());
    }
    gTable.supported = IsGameControllerSupported();
    if (gTable.supported) {
        gTable.slots = {};
        gTable.reported = {};
    }
    return gTable.supported;
}

void ShutdownGameControllers() {
    gSdlSource.reset();
    gTable.supported = gTestSource != nullptr;
}

iControllerSource* GetControllerSource() {
    if (gTestSource != nullptr) return gTestSource;
    return gSdlSource.get();
}

void SetControllerSourceForTest(iControllerSource* source) {
    gTestSource = source;
    gTable.supported = IsGameControllerSupported();
}

void PollGameControllers() {
    if (!gTable.supported) return;
    iControllerSource* source = GetControllerSource();
    if (source == nullptr) return;
    source->Update();

    // Positions at or beyond the source's count keep kind 0, kControllerKindNone, which is how the
    // second loop notices that a controller has left.
    std::array<int32_t, kControllerSlots> newKinds{};
    std::array<int32_t, kControllerSlots> newButtons{};
    const int32_t count = std::min(source->Count(), static_cast<int32_t>(kControllerSlots));
    sReportedControllers read;
    for (int32_t position = 0; position < count; ++position) {
        sControllerSlot& slot = gTable.slots[static_cast<size_t>(position)];
        sControllerReading& reading = read.readings[static_cast<size_t>(position)];
        source->Read(position, reading);
        read.ids[static_cast<size_t>(position)] = source->Id(position);
        // The slot's pause handler.
        if (reading.pausePressed) slot.pausePressed = true;
        newKinds[static_cast<size_t>(position)] = reading.profile == eControllerProfile::Extended
                                                      ? kControllerKindExtended
                                                      : kControllerKindBasic;
        int32_t bits = ReadIntoSlot(reading, slot);
        // The press is taken here and cleared on the next line, so the pause bit lasts one poll: a
        // down event now and an up event at the next poll, unless pause was pressed again.
        if (slot.pausePressed) bits |= 1 << kPadBitPause;
        slot.pausePressed = false;
        newButtons[static_cast<size_t>(position)] = bits;
    }

    for (int32_t index = 0; index < kControllerSlots; ++index) {
        sControllerSlot& slot = gTable.slots[static_cast<size_t>(index)];
        const int32_t kind = newKinds[static_cast<size_t>(index)];
        const int32_t buttons = newButtons[static_cast<size_t>(index)];
        if (kind != slot.kind) {
            // Stored before the button events go out, since their type code is taken from
            // slot.kind.
            slot.kind = kind;
            if (index == 0) OnPlatformEvent(kPlatformEventControllerKind);
        }
        if (kind != kControllerKindNone) {
            // The exclusive or leaves the bits that differ: from 1 to 5 gives 4, so bit 2 alone
            // sends an event, a button down.
            const int32_t changed = buttons ^ slot.buttons;
            for (int32_t bit = 0; bit <= kHighestEventBit; ++bit) {
                if ((changed & (1 << bit)) == 0) continue;
                const sControllerButtonEvent event{index, PadTypeCode(slot.kind), bit};
                const bool pressed = (buttons & (1 << bit)) != 0;
                InputState::OnEvent(pressed ? kInputControllerButtonDown : kInputControllerButtonUp, &event);
            }
        }
        // Stored after the events, so an event handler that calls IsPadButtonDown still gets the
        // previous poll's state. For a slot that has emptied this sets 0 without up events.
        slot.buttons = buttons;
    }
    ReportControllers(read);
}

namespace IOS {

bool IsPadButtonDown(int32_t slot, int32_t bit) {
    if (!gTable.supported || !IsSlot(slot) || bit < 0 || bit > 31) return false;
    return (static_cast<uint32_t>(gTable.slots[static_cast<size_t>(slot)].buttons) & (1u << bit)) != 0;
}

}  // namespace IOS

float GetPadAxis(int32_t slot, int32_t axis) {
    if (!gTable.supported || !IsSlot(slot) || axis < kPadAxisLeftX || axis > kPadAxisRightTrigger) return 0.0f;
    const sControllerSlot& entry = gTable.slots[static_cast<size_t>(slot)];
    // The poll leaves a departed controller's axes as they were; this test makes them read as 0.
    if (entry.kind == kControllerKindNone) return 0.0f;
    return entry.axes[static_cast<size_t>(axis - kPadAxisLeftX)];
}

int32_t PadTypeCode(int32_t kind) { return kind == kControllerKindBasic ? kPadTypeBasic : kPadTypeExtended; }

const sControllerSlot& GetControllerSlot(int32_t slot) {
    // Static, so that the reference handed out for a slot outside 0 to 3 stays valid after the
    // return.
    static const sControllerSlot kEmpty;
    return IsSlot(slot) ? gTable.slots[static_cast<size_t>(slot)] : kEmpty;
}
