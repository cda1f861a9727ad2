// The map's side of the guidance: the GPS tutorial that the map tutorial
// word drives (scripts raise it, the map's message advances it) and the
// steps of PDA tutorial 4 that run on the map.

#include <cmath>

#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/ProgressRecord.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/TouchState.h"
#include "gui/map/MapApp.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/ListBox.h"
#include "gui/window/MessageBox.h"
#include "gui/window/WidgetBar.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

// The map tutorial word.
constexpr int32_t kWordFirstVisit = 0;
constexpr int32_t kWordLimited = 1;
// Closing the message adds one to the word, so 2 becomes 3 and 4 becomes 5. These values must stay
// next to each other in this order.
constexpr int32_t kWordShowMessage = 2;
constexpr int32_t kWordFullMap = 3;
constexpr int32_t kWordShowMessageAgain = 4;
constexpr int32_t kWordDone = 5;

constexpr uint32_t kMessageFrames = 40;
constexpr int32_t kMessageTitle = 84;
constexpr int32_t kMessageBody = 87;

constexpr int32_t kMapTutorial = 4;
constexpr int32_t kDealerTutorial = 11;

// The drag flash toggles every 12 radar frames. The tap flash waits this long only before its
// first toggle and then follows the radar's own timing for mode 6.
constexpr int32_t kFlashPeriod = 12;
constexpr int32_t kFlashOff = 0;
constexpr int32_t kFlashDrag = 4;
constexpr int32_t kFlashTap = 6;

// The view must move this far (map pixels) before the tutorial goes on.
constexpr int32_t kScrollDistance = 200;
// The PDA button blinks with this period in the last step.
constexpr uint32_t kBlinkPeriod = 31;
constexpr uint32_t kBlinkFirstHalf = 15;
constexpr uint8_t kButtonPaletteA = 1;
constexpr uint8_t kButtonPaletteB = 4;

// Where the highlight of the last step points (20.12).
constexpr sFixedVector kHighlightPoint{-203079, -1939087, 0};
constexpr int32_t kHighlightIcon = 106;
constexpr uint8_t kHighlightPalette = 7;
constexpr uint32_t kHighlightTint = 0xFF12CBCDu;
constexpr int32_t kHighlightLayer = 5;

constexpr uint32_t kLocationsTab = 1;

// A help text of the app's table, shown directly, without the help button.
void ShowTutorialHelp(int32_t textId) {
    cPdaHelpManager* help = Pda().HelpManager();
    if (help == nullptr) return;
    // The manager's earlier choice of text table is put back after the text is shown, so later
    // help from other callers is not read from the app's table by mistake.
    const bool appText = help->UsesAppText();
    help->SetUseAppText(true);
    help->ShowHelpText(textId, nullptr, 0, 0);
    help->SetUseAppText(appText);
    help->ShowHelpButton(false);
}

void SetFlash(int32_t mode) { Radar().SetFlashMode(mode, kFlashPeriod); }

// Runs in steps 1 and 7; of the two buttons, step 9 switches only the PDA button on again. The PDA
// button's palette goes on its icon sprite, the mail button's on its own sprite.
void LockTaskBarButtons() {
    cTaskBar& taskBar = Pda().GetTaskBar();
    if (cButton* button = taskBar.PdaButton()) {
        button->SetEnabled(0, false);
        if (cSprite* icon = button->GetIconSprite()) icon->style = kButtonPaletteA;
    }
    if (cButton* mail = taskBar.MailButton()) {
        mail->SetEnabled(0, false);
        if (cSprite* sprite = mail->GetSprite()) sprite->style = kButtonPaletteB;
    }
}

// The tab's own sprite: its image, else its icon.
cSprite* TabSprite(const cWidgetBar& bar, uint32_t tab) {
    const cDraggableButton* button = bar.Tab(tab);
    if (button == nullptr) return nullptr;
    return button->GetSprite() != nullptr ? button->GetSprite() : button->GetIconSprite();
}

}  // namespace

// Words 0 and 1 both end as 1 with the waypoint locked, 2 and 4 show the message, 3 and 5 do
// nothing. Showing the message leaves the word alone; it moves on in OnGpsTutorialMessageClosed.
void cMapApp::ShowGpsTutorialMessage() {
    cPda& pda = Pda();
    switch (pda.MapHintState()) {
        case kWordFirstVisit:
        case kWordLimited:
            mWaypointLocked = 1;
            pda.SetMapHintState(kWordLimited);
            break;
        case kWordShowMessage:
        case kWordShowMessageAgain: {
            cMessageBox* box = pda.GetTaskBar().MessageBox();
            // Without a message box the word stays at 2 or 4, so a later call can try again.
            if (box == nullptr) break;
            box->mDuration = kMessageFrames;
            const cTextTable* table = GetPdaSharedTextTable();
            pda.ShowMessageWithButton(kMessageBoxProgress, cTextTable::GetEntry(table, kMessageTitle),
                                      cTextTable::GetEntry(table, kMessageBody), nullptr, OnGpsTutorialMessageClosed,
                                      0);
            break;
        }
        default:
            break;
    }
}

void cMapApp::OnGpsTutorialMessageClosed(uint64_t /*user*/) {
    cPda& pda = Pda();
    // One step per showing, however often the box reports its time-out.
    if (cMessageBox* box = pda.GetTaskBar().MessageBox()) box->SetResultCallback(nullptr, 0);
    // The word is read at closing time, not carried in the user value. From 2 it becomes 3 and
    // nothing is recorded; from 4 it becomes 5 and the progress record is told.
    const int32_t word = pda.MapHintState() + 1;
    pda.SetMapHintState(word);
    if (word == kWordDone) cProgressRecord::SetGpsTutorialDone();
}

// Two cases get past the tests: tutorial 4 with word 3, which runs one step, and tutorial 11 with
// word 5, which only keeps the blink clock going. Other pairs return and leave the clock as it is.
void cMapApp::UpdateTutorial() {
    cPda& pda = Pda();
    const int32_t tutorial = pda.TutorialId();
    const int32_t word = pda.MapHintState();
    if (tutorial == kMapTutorial) {
        if (word != kWordFullMap) return;
        RunPdaTutorialStep(pda.TutorialStep());
    } else if (tutorial != kDealerTutorial || word != kWordDone) {
        return;
    }
    const uint32_t now = FrameCounter();
    // The unsigned difference stays right when the frame counter wraps. The step has already run
    // by now, so it sees a difference of 31 once before the clock restarts.
    if (now - mTutorialFrame >= kBlinkPeriod) mTutorialFrame = now;
}

// The switch works on the value passed in, so a step set by next() runs on a later call. Steps 1,
// 3, 7 and 9 act once and go on; 2, 5, 6 and 8 wait for a condition; 10 repeats until the step is
// changed elsewhere.
void cMapApp::RunPdaTutorialStep(uint8_t step) {
    cPda& pda = Pda();
    cRadar& radar = Radar();
    cWidgetBar* bar = WidgetBar();
    cTaskBar& taskBar = pda.GetTaskBar();
    const uint32_t now = FrameCounter();
    const auto next = [&pda, step] { pda.SetTutorialStep(static_cast<uint8_t>(step + 1)); };
    switch (step) {
        case 1:
            // Clearing comes first, because after ShowTutorialHelp it would take the new text away
            // again.
            ClearHelp();
            mWaypointLocked = 1;
            mKeepView = 1;
            LockTaskBarButtons();
            ShowTutorialHelp(1389);
            SetFlash(kFlashDrag);
            next();
            mTutorialCounter = 0;
            // The view origin is in whole map pixels; kFixedOne turns it into 20.12. Step 2
            // measures its first move from this point.
            mTutorialOriginX = radar.ViewOriginX() * kFixedOne;
            mTutorialOriginY = radar.ViewOriginY() * kFixedOne;
            if (bar != nullptr) {
                // The bar's own switch reaches all its windows; the locations
                // tab is the one the tutorial leads to, so it is switched back.
                bar->SetEnabled(0, false);
                for (uint32_t tab : {0u, 2u, 3u}) {
                    if (cDraggableButton* button = bar->Tab(tab)) button->SetEnabled(0, true);
                }
                if (cDraggableButton* locations = bar->Tab(kLocationsTab)) locations->SetEnabled(1, false);
            }
            break;
        case 2: {
            // Every move of the view counts, the flick's coasting too.
            const int64_t x = int64_t{radar.ViewOriginX()} * kFixedOne;
            const int64_t y = int64_t{radar.ViewOriginY()} * kFixedOne;
            // Moves are added up, so scrolling out and back counts both ways. A move of 3 by 4
            // pixels gives 12288 and 16384, a length of 20480 and, after the shift, 5. The squares
            // need 64 bits: 12 pixels already pass the signed 32-bit range.
            const int64_t dx = x - mTutorialOriginX;
            const int64_t dy = y - mTutorialOriginY;
            const auto length = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
            mTutorialScrolled += static_cast<int32_t>(length >> kFixedShift);
            mTutorialOriginX = static_cast<int32_t>(x);
            mTutorialOriginY = static_cast<int32_t>(y);
            const cTouchState& touch = TouchState();
            if (touch.GetFrameEvent() != 0) {
                SetFlash(kFlashOff);
            } else if (touch.HasEnded()) {
                SetFlash(kFlashDrag);
            }
            if (mTutorialScrolled >= kScrollDistance) {
                // This has to follow the touch test, which may just have asked for the drag flash:
                // the radar keeps only the latest request.
                SetFlash(kFlashOff);
                next();
            }
            break;
        }
        case 3:
            ShowTutorialHelp(1390);
            next();
            SetFlash(kFlashTap);
            mWaypointLocked = 0;
            // A counter of 1 lets step 5 show its first text.
            mTutorialCounter = 1;
            break;
        case 5:
            if (bar != nullptr && bar->State() == cWidgetBar::kOpen) {
                ShowTutorialHelp(1398);
                if (cSprite* sprite = TabSprite(*bar, kLocationsTab)) sprite->pulsing = 1;
                next();
            } else if (mTutorialCounter != 0) {
                SetFlash(kFlashOff);
                ShowTutorialHelp(1391);
                mTutorialFrame = now;
                // Clearing the counter makes this branch run once; later calls in step 5 just wait
                // for the bar to open.
                mTutorialCounter = 0;
                if (bar != nullptr) {
                    bar->SetButtonPulse(true);
                    bar->SetEnabled(1, false);
                    bar->mKeepOpen = 1;
                }
            }
            break;
        case 6:
            SetFlash(kFlashOff);
            // Nothing in steps 6 and 8 sets the counter, so both wait for other code to make it
            // nonzero.
            if (mTutorialCounter != 0) next();
            break;
        case 7:
            if (bar != nullptr) {
                if (cSprite* sprite = TabSprite(*bar, kLocationsTab)) {
                    // Ends the pulse begun in step 5 and restores full alpha, whatever value the
                    // sprite has at this moment.
                    sprite->pulsing = 0;
                    sprite->SetAlpha(1.0f);
                }
                bar->mBusy = 1;
            }
            mWaypointLocked = 1;
            LockTaskBarButtons();
            ShowTutorialHelp(1392);
            mTutorialFrame = now;
            mTutorialCounter = 0;
            next();
            if (bar != nullptr) bar->LeftList().SelectIndex(0);
            mKeepView = 0;
            mCentredOnDestination = 0;
            break;
        case 8:
            if (mTutorialCounter != 0) next();
            break;
        case 9:
            mKeepView = 1;
            // The sprite is made once and reused if step 9 runs again. Creation can give null,
            // hence the tests here and in step 10.
            if (mTutorialHighlight == nullptr) {
                mTutorialHighlight = SpriteManager().CreateSprite(radar.GetIconFrame(kHighlightIcon), nullptr, nullptr,
                                                                  nullptr, 0, 0, 1, kHighlightPalette, nullptr,
                                                                  nullptr);
                if (mTutorialHighlight != nullptr) {
                    mTutorialHighlight->colour = kHighlightTint;
                    mTutorialHighlight->SetLayer(kHighlightLayer, true);
                }
            }
            Game().SetNoPdaOnSuspend(false);
            ShowTutorialHelp(1393);
            if (cButton* button = taskBar.PdaButton()) button->SetEnabled(1, false);
            mTutorialFrame = now;
            next();
            if (bar != nullptr) bar->mKeepOpen = 0;
            if (cButton* back = taskBar.BackButton()) {
                if (cSprite* icon = back->GetIconSprite()) icon->pulsing = 1;
            }
            break;
        case 10:
            if (cButton* button = taskBar.PdaButton()) {
                if (cSprite* icon = button->GetIconSprite()) {
                    // With one call a frame, differences up to 14 show palette 1 and those from 15
                    // to 31 palette 4.
                    icon->style = now - mTutorialFrame < kBlinkFirstHalf ? kButtonPaletteA : kButtonPaletteB;
                }
            }
            // Placed anew on each call because the view can move. On the PDA map the clamp flag
            // has no effect, and PlaceIcon hides the sprite once the point leaves the view.
            if (mTutorialHighlight != nullptr) radar.PlaceIcon(mTutorialHighlight, kHighlightPoint, true, false);
            break;
        default:
            // Step 4 waits for the waypoint, which moves it on itself.
            break;
    }
}

}  // namespace Gui
