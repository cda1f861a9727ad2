// The HUD overlay's per-frame work on a busy screen, once per frame: six
// blinking stars, a row of six takedown slots, the health bar falling and
// rising and the armour bar, each frame updated (the overlay, then the two
// bars as the process lists step them) and drawn (the overlay's three sprite
// layers) on the headless EGL surface. Compared with the draw of the same
// sprites alone, the update must add only a small share, allocate nothing,
// and the whole must stay far inside a 33,333-microsecond frame.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

#include "bench/AllocationCount.h"
#include "bench/WorldMemory.h"
#include "engine/core/SaveGame.h"
#include "engine/peds/Player.h"
#include "engine/peds/Wanted.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/hud/HudBar.h"
#include "gui/hud/HudOverlay.h"
#include "gui/hud/TakedownHud.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HeadlessGlSurface.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

// The game's overlay for one player, its sprites given a solid 8 x 8 frame
// (no sprite set is loaded here) so that every one of them draws.
class cBenchOverlay {
public:
    cBenchOverlay() {
        static cBenchWorldMemory memory;
        MakePlayerBenchServices();
        SetViewSize(kWidth, kHeight);
        CreateSpritePool();
        Init2DHeap(k2DHeapSize);
        mPlayer = CreatePlayer(0);
        GetSaveCodeData()[14] |= 0x80;  // the HUD-bars setting
        HudOverlay::Init();
        mFrame = MakeSolidFrame(8, 8);
        for (int32_t i = 0; i < HudOverlay::kStarCount; ++i) Give(HudOverlay::Star(i));
        Give(HudOverlay::ArmourMarker());
        for (int32_t i = 0; i < Gui::cTakedownHud::kSlotCount; ++i) {
            const Gui::cTakedownHud::sSlot& slot = HudOverlay::Takedown()->Slot(i);
            for (const cSprite* sprite : {slot.emptyIcon, slot.litIcon, slot.glow}) Give(sprite);
        }
        Give(HudOverlay::Takedown()->FlyingIcon());
        mPlayer->Wanted().SetLevel(6, false, true);
        cPlayer::SetArmour(*mPlayer, 80);
        HudOverlay::SetVisible(true);
        Frame(0);
    }
    ~cBenchOverlay() {
        HudOverlay::Shutdown();
        FreeSolidFrame(mFrame);
        DestroyPlayers();
        Shutdown2DHeap();
    }
    bool IsReady() const { return mPlayer != nullptr && HudOverlay::Takedown() != nullptr; }

    // One frame's update: the stars keep flashing, the health moves.
    void Frame(uint32_t n) {
        mPlayer->Wanted().FlashCountdown() = cWanted::kFlashFrames;
        mPlayer->SetHealth((n & 32) != 0 ? 20 : 120);
        HudOverlay::Update(mPlayer);
        HudOverlay::HealthBar()->Update();
        HudOverlay::ArmourBar()->Update();
    }
    static void Draw() {
        for (int32_t layer = 2; layer >= 0; --layer) SpriteManager().DrawLayer(layer, 1.0f);
        GetGlInterface().Flush();
    }

private:
    void Give(const cSprite* sprite) {
        if (sprite != nullptr) const_cast<cSprite*>(sprite)->SetFrame(mFrame);
    }

    cPlayer* mPlayer = nullptr;
    sSpriteFrame* mFrame = nullptr;
};

void Run(benchmark::State& state, bool update) {
    std::string error;
    const auto surface = cHeadlessGlSurface::Create(kWidth, kHeight, error);
    if (surface == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    GetGlInterface().Init();
    cBenchOverlay overlay;
    if (!overlay.IsReady()) {
        state.SkipWithError("the overlay was not built");
        return;
    }
    uint32_t frame = 0;
    uint64_t updateAllocations = 0;
    for (auto _ : state) {
        if (update) {
            const uint64_t before = AllocationCount();
            overlay.Frame(++frame);
            updateAllocations += AllocationCount() - before;
        }
        cBenchOverlay::Draw();
    }
    glFinish();
    state.counters["update_allocations"] = static_cast<double>(updateAllocations);
}

void BM_HudOverlaySpritesDrawOnly(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_HudOverlaySpritesDrawOnly)->Unit(benchmark::kMicrosecond);

void BM_HudOverlayUpdateAndDraw(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_HudOverlayUpdateAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
