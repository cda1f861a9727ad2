#include "gui/frontend/PauseMenuApp.h"

#include "engine/peds/Player.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/TextTable.h"
#include "gui/frontend/SaveLoadApp.h"
#include "gui/pda/Pda.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/DraggableButton.h"
#include "script/runtime/FrontendBridges.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptText.h"

namespace Gui {

namespace {

constexpr int32_t kNewGameLabel = 28;  // PDA shared text, the new-game question's title
constexpr int32_t kBriefLineFont = 0;
constexpr int32_t kBriefLineX = 40;
constexpr int32_t kBriefLineWidth = 400;

struct sPauseButton {
    uint32_t label;  // main text
    int32_t frame;   // of the icon set
    GuiCallback handler;
};

// The icon set has no pictures of its own for these; the frames chosen are
// the set's spare ones.
constexpr sPauseButton kButtons[cPauseGameApp::kButtonCount] = {
    {72, 16, &cPauseGameApp::OnSettings},
    {65, 12, &cPauseGameApp::OnLoad},
    {cPauseLoadSaveDelApp::kSaveTitle, 13, &cPauseGameApp::OnSave},
    {71, 14, &cPauseGameApp::OnDelete},
    {0, 9, &cPauseGameApp::OnNewGame},
};

}  // namespace

// --- the brief ---

bool cPauseBriefApp::Init() {
    const bool made = cFrontendScreen::Init();
    // The newest lines when there are more than fit: the log is walked in
    // order and the last kMaxLines texts kept in a ring.
    const uint16_t* ring[kMaxLines] = {};
    uint32_t seen = 0;
    for (const MessageLog::sNode* node = GetBriefLog().Root(); node != nullptr; node = MessageLog::Next(node, true)) {
        const cScriptText* text = node->Text();
        const uint16_t* string = text != nullptr ? text->GetString() : nullptr;
        if (string == nullptr) continue;
        ring[seen % kMaxLines] = string;
        ++seen;
    }
    const uint32_t shown = std::min(seen, static_cast<uint32_t>(kMaxLines));
    mLineCount = 0;
    for (uint32_t i = seen - shown; i < seen; ++i) {
        AddTextWindow(ring[i % kMaxLines], kBriefLineFont, kBriefLineX, kFirstLineY + mLineCount * kLineHeight, 0,
                      kBriefLineWidth, kLineHeight, 0, 0);
        ++mLineCount;
    }
    return made;
}

// --- the pause menu ---

cPauseGameApp::cPauseGameApp()
    : cFrontendScreen(kAppId, kTitleText, kChildCapacity), mCarousel(mNextChildId++, this, kButtonCount, this) {}

cPauseGameApp::~cPauseGameApp() {
    // The carousel is a member: it leaves the child array before it goes.
    RemoveChild(&mCarousel);
}

bool cPauseGameApp::Init() {
    const bool made = cFrontendScreen::Init();
    mCarousel.Init();
    LoadSpriteFrames(mIcons, kIconSetName, 0);
    mCarousel.SetAdjustedFrames(mIcons.IsAdjusted());
    cTaskBar& taskBar = TaskBar();
    cShortcutBar* shortcutBar = taskBar.ShortcutBar();
    if (shortcutBar != nullptr) {
        shortcutBar->SetIcons(mIcons.Frames());
        shortcutBar->Show();
    }
    for (const sPauseButton& button : kButtons) {
        const uint16_t* label = button.label != 0 ? MainText(button.label)
                                                  : cTextTable::GetEntry(GetPdaSharedTextTable(), kNewGameLabel);
        mCarousel.AddButton(mIcons.Frames(), button.frame, button.handler, label, shortcutBar, 0, nullptr);
    }
    AddChild(&mCarousel);
    return made;
}

void cPauseGameApp::DeInit() {
    // Left before the question could come: nothing waits any more.
    SetShortcutPending(false);
    cFrontendScreen::DeInit();
    if (cShortcutBar* shortcutBar = TaskBar().ShortcutBar()) shortcutBar->ClearIcons();
    mIcons.Release();
}

void cPauseGameApp::RequestClose() {
    cFrontendScreen::RequestClose();
    if (cShortcutBar* shortcutBar = TaskBar().ShortcutBar()) shortcutBar->Hide();
    mCarousel.StartPopOut(false);
    ++mPopOuts;
}

void cPauseGameApp::OnStart() {
    // As on the desktop, the buttons pop in once the screen can be seen:
    // under the transition's cover the animation would be lost.
    if (mStarted == 0) {
        const cPlayer* player = PlayerTable().Get(0);
        const bool visible =
            player == nullptr || (!player->ScreenFade(0).IsActive() && !player->ScreenFade(0).IsCovering());
        if (visible) {
            mCarousel.StartPopIn();
            ++mPopIns;
            mStarted = 1;
        }
    }
    Update();
    if (mStarted == 0 || mCarousel.IsPopOut() || mCarousel.IsPopIn()) return;
    SetState(kRunning);
    // The new-game button of the shortcut bar brought the menu up: its
    // question comes now, and the menu's own buttons work again.
    if (IsShortcutPending()) {
        SetShortcutPending(false);
        GuiEvent event(kGuiEventClick, mCarousel.Button(kNewGameButton));
        OnNewGame(&event);
    }
}

void cPauseGameApp::OnClosed() {
    Update();
    const cShortcutBar* shortcutBar = TaskBar().ShortcutBar();
    const bool barGone = shortcutBar == nullptr || shortcutBar->SlideState() == cShortcutBar::kHidden;
    if (barGone && !mCarousel.IsPopOut() && !mCarousel.IsPopIn()) SetState(kClosed);
}

}  // namespace Gui
