#pragma once
// What a bench of script texts on screen needs, made once per program:
// fonts from a temporary bundle (so the texts' sprites are real), the
// sprite and marker pools, a text heap and the HUD texts, and an idle
// event dispatcher. A frame of it is the script frame's dispatch and the
// HUD texts' update; the frame waiter is the least per-frame script state.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "bench/BenchFonts.h"
#include "bench/WorldMemory.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/renderer/SpriteManager.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptText.h"

// The bundle name is the program's; extra (may be null) adds what the
// bench needs beside the fonts, and failing it aborts as the fonts do.
inline void MakeBenchTextServices(const char* bundle, bool (*extra)() = nullptr) {
    constexpr uint32_t kTextHeapBytes = 1u << 20;
    static cBenchWorldMemory memory;
    static std::unique_ptr<std::byte[]> heapMemory(new std::byte[kTextHeapBytes]);
    static cMemoryManager heap;
    static const bool made = [&] {
        if (!LoadBenchFonts(bundle, 5)) return false;
        if (extra != nullptr && !extra()) return false;
        CreateSpritePool();
        heap.MakeHeap(std::span<std::byte>(heapMemory.get(), kTextHeapBytes));
        SetScriptTextHeap(&heap);
        HUDText::Init();
        CreatePositionPool();
        ResetPositionList();
        ResetDispatcher();
        SetScriptFrameCounter(0);
        return true;
    }();
    if (!made) std::abort();
}

inline void BenchTextFrame() {
    AdvanceScriptFrameCounter();
    DispatchEvents();
    UpdateHudText(false);
}

// A process whose one state waits for the next frame, every frame.
class cBenchFrameWaiter final : public cScriptProcess<cBenchFrameWaiter, 1> {
public:
    void Wait() {
        ClearCallbacks();
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cBenchFrameWaiter::Wait)));
    }
};
