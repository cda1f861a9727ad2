// The open weapon wheel's frame: the wheel's update (the touch's tile, the
// controller, the settle rule and the tiles' priorities) and its draw (the
// dimming quad and the window pass over its layers) with a full inventory,
// on the headless EGL surface. Compared with the closed wheel's frame, the
// open one must allocate nothing and stay far inside a 33,333-microsecond
// frame.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/AllocationCount.h"
#include "bench/WorldMemory.h"
#include "engine/core/Game.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/peds/Weapons.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/HudWeaponSelect.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/worldapps/EmailStore.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HeadlessGlSurface.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kLayers = 7;

class cBenchWheel {
public:
    explicit cBenchWheel(bool open) {
        static cBenchWorldMemory memory;
        MakePlayerBenchServices();
        SetViewSize(kWidth, kHeight);
        CreateSpritePool();
        Init2DHeap(k2DHeapSize);
        GetEmailStore();
        if (WeaponPool().Capacity() == 0) CreateWeaponPool();
        mPlayer = CreatePlayer(0);
        PlayerTable().SetCurrentIndex(0);
        // A gun in every wheel slot that has one, and the fist.
        for (int32_t type : {2, 5, 8, 10, 13, 17}) mPlayer->GetWeaponInventory().GiveWeapon(type, 90);
        mHud = std::make_unique<Gui::cPdaApp>(Gui::cPda::kHudAppId, kChildren);
        mHud->Init();
        mWheel = std::make_unique<Gui::cHudWeaponSelect>(1, mHud.get(), 0, 0, kWidth, kHeight);
        if (open) {
            Gui::cHudWeaponSelect::RequestOpen();
            for (int32_t frame = 0; frame < 16 && mWheel->State() != Gui::cHudWeaponSelect::kOpen; ++frame) {
                mWheel->Update();
            }
        }
        // A finger resting on the top tile.
        TouchState().OnTouchBegin(1, 512, 152);
        TouchState().Update();
    }
    ~cBenchWheel() {
        mWheel->Close();
        mWheel->DeInit();
        mWheel.reset();
        mHud->DeInit();
        mHud.reset();
        if (Game().IsPaused()) Game().SetPaused(false, true);
        TouchState().Reset();
        DestroyPlayers();
        Shutdown2DHeap();
    }
    bool IsReady(bool open) const {
        return mPlayer != nullptr && (!open || mWheel->State() == Gui::cHudWeaponSelect::kOpen);
    }

    void Update() { mWheel->Update(); }
    void Draw() {
        for (int32_t pass = 0; pass < kLayers; ++pass) {
            mWheel->Draw(kLayers - 1 - pass);
            mHud->Draw(pass);
        }
        for (int32_t layer = kLayers - 1; layer >= 0; --layer) SpriteManager().DrawLayer(layer, 1.0f);
        GetGlInterface().Flush();
    }

private:
    static constexpr uint8_t kChildren = 96;
    cPlayer* mPlayer = nullptr;
    std::unique_ptr<Gui::cPdaApp> mHud;
    std::unique_ptr<Gui::cHudWeaponSelect> mWheel;
};

void Run(benchmark::State& state, bool open) {
    std::string error;
    const auto surface = cHeadlessGlSurface::Create(kWidth, kHeight, error);
    if (surface == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    GetGlInterface().Init();
    cBenchWheel wheel(open);
    if (!wheel.IsReady(open)) {
        state.SkipWithError("the wheel did not open");
        return;
    }
    // The first draw fills the GL layer's caches once.
    wheel.Draw();
    uint64_t updateAllocations = 0;
    uint64_t drawAllocations = 0;
    for (auto _ : state) {
        const uint64_t before = AllocationCount();
        wheel.Update();
        const uint64_t updated = AllocationCount();
        wheel.Draw();
        updateAllocations += updated - before;
        drawAllocations += AllocationCount() - updated;
    }
    glFinish();
    state.counters["update_allocations"] = static_cast<double>(updateAllocations);
    state.counters["draw_allocations"] = static_cast<double>(drawAllocations);
}

void BM_HudWeaponSelectClosedFrame(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_HudWeaponSelectClosedFrame)->Unit(benchmark::kMicrosecond);

void BM_HudWeaponSelectOpenFrame(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_HudWeaponSelectOpenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
