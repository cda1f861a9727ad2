#include "gui/frontend/FrontendScreen.h"

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/TextTable.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"

namespace Gui {

namespace {

constexpr int32_t kTitleCentred = 1;
constexpr int32_t kMenuBackground = 1;
constexpr int32_t kTitleFont = 0;

// The moving cells: squares of this side on a grid that drifts down and
// right by one cell per background cycle, each lit in turn by a wave.
constexpr int32_t kCellSide = 64;
constexpr int32_t kCellGap = 4;
constexpr int32_t kBackLayer = 6;
constexpr int32_t kFormatColour = 5;

}  // namespace

cFrontendScreen::cFrontendScreen(int32_t appId, uint32_t titleTextId, uint8_t childCapacity)
    : cPdaApp(appId, childCapacity), mTitleTextId(titleTextId) {}

const uint16_t* cFrontendScreen::MainText(uint32_t id) { return cTextTable::GetEntry(GetMainTextTable(), id); }

cFrontendScreen::sArea cFrontendScreen::LayoutArea() {
    if (Pda().IsSmallScreenMode()) return {cPda::kSmallWidth, cPda::kSmallHeight};
    return {cPda::kDesignWidth, cPda::kDesignHeight};
}

bool cFrontendScreen::Init() {
    const bool made = cPdaApp::Init();
    const sArea area = LayoutArea();
    CreateHeader(MainText(mTitleTextId), nullptr, 0, kTitleCentred, kTitleFont, (area.width - kTitleBoxWidth) / 2);
    SetBackgroundStyle(kMenuBackground);
    CreateQuitButton(kQuitButtonInset, area.height - kQuitButtonInset, &cFrontendScreen::OnBack);
    SetCallback(kGuiEventPadBack, &cFrontendScreen::OnBack);
    // The task bar's back button leaves the same way.
    TaskBar().SetBackButtonHandler(&cFrontendScreen::OnBack);
    return made;
}

void cFrontendScreen::DeInit() {
    cPdaApp::DeInit();
    TaskBar().ResetBackButtonHandlers();
}

void cFrontendScreen::OnBack(GuiEvent* /*event*/) {
    // A second press while the way back is already asked for would cut
    // the history once more.
    if (Pda().IsSwitchPending()) return;
    if (auto* screen = dynamic_cast<cFrontendScreen*>(Pda().GetCurrentApp())) {
        screen->GoBack();
        return;
    }
    LeaveThroughHistory();
}

void cFrontendScreen::DrawLayerExtra(int32_t layer) {
    const PdaBackground& background = Pda().GetBackground();
    if (layer != kBackLayer || Pda().IsSmallScreenMode() || !background.IsRunning()) return;
    const sColourTriple colour = background.Colours();
    const uint32_t phase = background.Phase();
    const auto drift = static_cast<int32_t>(phase * kCellSide / PdaBackground::kCycleSteps);
    // The cells cover the widened view, margins included.
    const int32_t margin = HalfExtraWidth();
    cGlInterface& gl = GetGlInterface();
    gl.BindTexture(0, true);
    for (int32_t top = drift - kCellSide; top < cPda::kDesignHeight; top += kCellSide) {
        for (int32_t left = drift - kCellSide - margin - margin % kCellSide; left < cPda::kDesignWidth + margin;
             left += kCellSide) {
            // A wave of light runs across the grid with the phase.
            const auto wave = static_cast<uint32_t>((left + top) / kCellSide * 16) + phase * 2;
            const uint32_t step = wave % PdaBackground::kCycleSteps;
            const uint32_t lit = step < PdaBackground::kCycleSteps / 2 ? step : PdaBackground::kCycleSteps - step;
            const auto alpha = static_cast<uint8_t>(40 + lit / 2);
            const auto l = static_cast<int16_t>(left + kCellGap);
            const auto r = static_cast<int16_t>(left + kCellSide - kCellGap);
            const auto t = static_cast<int16_t>(cPda::kDesignHeight - top - kCellGap);
            const auto b = static_cast<int16_t>(cPda::kDesignHeight - top - kCellSide + kCellGap);
            const cGlVtx2dPC quad[4] = {{l, t, colour.r, colour.g, colour.b, alpha},
                                        {r, t, colour.r, colour.g, colour.b, alpha},
                                        {l, b, colour.r, colour.g, colour.b, alpha},
                                        {r, b, colour.r, colour.g, colour.b, alpha}};
            gl.DrawQuadTEMP(quad, kFormatColour, 0);
        }
    }
}

void cFrontendScreen::LeaveThroughHistory() { Pda().LoadApp(TaskBar().PopAppHistory()); }

}  // namespace Gui
