/*
 * Runs the PDA's map page from opening to closing. Init hands the radar over at zero fade, OnStart
 * waits for loading, builds the screen and fades it in, and DeInit gives the radar and the
 * resources back. While running, Update lets the stick, drags and an automatic recentre all move
 * one thing, the radar's view origin. UpdateView then clamps that origin and derives the locator,
 * the view centre and the zone name from it. Origins are whole map pixels, while speeds and world
 * positions are fixed point with 4096 to the unit.
 */
#include "gui/map/MapApp.h"

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/Hud.h"
#include "gui/map/Radar.h"
#include "gui/map/TaxiDestinationPanel.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/pda/PdaTransition.h"
#include "gui/window/ListBox.h"
#include "gui/window/MessageBox.h"
#include "gui/window/WidgetBar.h"
#include "platform/base/Clock.h"
#include "script/runtime/MapQueries.h"

namespace Gui {

namespace {

constexpr const char* kGpsSpriteSet = "SS_GPS.bin";
constexpr const char* kAppTextTable = "PDA_MA";
constexpr const char* kStatsTextTable = "STATS";
constexpr uint32_t kTitleTextId = 73;

// The view centre sits this far from the origin.
constexpr int32_t kHalfViewX = kFixedOne * 240;
// Half the view size in map pixels: adding it to the origin, its top left corner, gives the middle
// of the view.
constexpr int32_t kHalfViewY = kFixedOne * 160;
// The world's corner in map pixels: x = 2.5 mx - 3540, y = 2520 - 2.5 my.
constexpr int64_t kWorldLeft = int64_t{3540} * kFixedOne;
// These offsets put the world's origin at map pixel (1416, 1008), since 3540 / 2.5 = 1416 and 2520
// / 2.5 = 1008.
constexpr int64_t kWorldTop = int64_t{2520} * kFixedOne;

// The stick thresholds and speeds (4.12 pixels a frame).
constexpr int32_t kStickMove = 1720;      // 0.42
constexpr int32_t kStickTabNext = 614;    // 0.15
constexpr int32_t kStickTabPrev = -3604;  // -0.88
constexpr int32_t kStickSpeed = 20480;
constexpr int32_t kStickAcross = 40960;
constexpr uint16_t kPadTabNextBit = 0x200;
constexpr uint16_t kPadTabPrevBit = 0x100;

// The zone name's layout.
constexpr int32_t kZoneNameX = 8;
constexpr int32_t kZoneNameY = 300;
constexpr int32_t kZoneNameWidth = 465;
constexpr int32_t kZoneNameLayer = 5;

// The view's height above the bar.
constexpr int32_t kViewBottomWithList = 276;
constexpr int32_t kViewBottom = 304;

// The locator's travel across the overview.
constexpr float kLocatorSpanX = 56.5f;
constexpr float kLocatorSpanY = 51.5f;
constexpr int32_t kLocatorLeft = 385;
constexpr int32_t kLocatorTop = 240;

// The crosshair appears this long after Init and fades in over a quarter second.
constexpr double kCrosshairDelay = 1.5;
constexpr float kCrosshairFadeRate = 4.0f;
// The bottom screen starts this far down the PDA's draw space.
constexpr int32_t kBottomScreenY = 448;
// The vertex format of position and colour quads.
constexpr int32_t kFormatColour = 5;

}  // namespace

cMapApp::cMapApp() : cPdaApp(kAppId, kChildSlots) {}

// Covers an app destroyed while its sprites still exist. DeInit clears both pointers after
// destroying them, so nothing is destroyed twice.
cMapApp::~cMapApp() {
    DestroyZoneName();
    if (mTutorialHighlight != nullptr) SpriteManager().DestroySprite(mTutorialHighlight, false);
}

// Returns null for an index outside the set, including while it isn't loaded. The pointer leads
// into mGpsFrames and must not be kept past the release in DeInit.
const sSpriteFrame* cMapApp::GpsFrame(int32_t index) const {
    const auto frames = mGpsFrames.Frames();
    if (index < 0 || static_cast<size_t>(index) >= frames.size()) return nullptr;
    return &frames[static_cast<size_t>(index)];
}

bool cMapApp::Init() {
    const bool ok = cPdaApp::Init();
    // With a taxi request open, the GPS frames are loaded ahead of the panel. The count test
    // further down then keeps the set from being loaded a second time.
    if (Radar().Route().IsTaxiRequestOpen()) {
        LoadSpriteFrames(mGpsFrames, kGpsSpriteSet, 0);
        OpenTaxiPanel();
    } else {
        SetTitle(cTextTable::GetEntry(GetMainTextTable(), kTitleTextId));
    }
    LoadAppText(kAppTextTable);
    LoadStatsText(kStatsTextTable);
    if (mGpsFrames.Count() == 0) LoadSpriteFrames(mGpsFrames, kGpsSpriteSet, 0);

    cRadar& radar = Radar();
    // The map stays invisible until OnStart fades it in, so the fade is set to zero on both sides
    // of the radar's startup.
    radar.SetFade(0.0f);
    radar.StartupFromPDA(this, cRadar::kModePdaMap, true);
    radar.SetRotation(0);
    UpdatePositionBlips(radar, true);
    radar.SetFade(0.0f);

    // The map takes touches: the shell's keyboard-pad mode would hold them back.
    SetKeyboardPadBlocked(true);
    // The crosshair's delay and fade are measured from this moment.
    mOpenTime = GetClockSeconds();
    return ok;
}

// Advances the opening by at most one step per call: wait for the transition and the header, wait
// for loading, fade in. Only the last step sets the running state.
void cMapApp::OnStart() {
    cRadar& radar = Radar();
    switch (mStartStep) {
        case kStepWaiting: {
            const cPdaTransitionBase* transition = Pda().Transition();
            const bool blocked = transition != nullptr && transition->IsBlocking();
            if (!blocked && (!HasHeader() || HeaderAnimation() == 0)) {
                Pda().ShowBusySpinner(true);
                mStartStep = kStepLoading;
            }
            break;
        }
        case kStepLoading:
            radar.SetFade(0.0f);
            // The delay is tested before it is counted down, so a delay of 2 lets two calls pass
            // and builds on the third, provided the resource manager is idle by then.
            if (!ResourceManager().IsBusy() && mStartDelay == 0) {
                BuildScreen();
                radar.SetFade(0.0f);
                radar.SetFullTileRange(true);
                mStartStep = kStepFading;
                Pda().ShowBusySpinner(false);
            }
            if (mStartDelay > 0) --mStartDelay;
            break;
        case kStepFading:
            if (mFade < 1.0f) {
                mFade += 0.1f;
                // Ten steps of 0.1 land a hair away from 1.0 in floats.
                if (mFade >= 0.999f) mFade = 1.0f;
                radar.SetFade(mFade);
            }
            if (mFade >= 1.0f) {
                mFade = 1.0f;
                radar.SetFade(mFade);
                SetState(kRunning);
            }
            break;
        default:
            break;
    }
}

void cMapApp::OnClosed() {
    // One more update runs before the state becomes closed.
    Update();
    SetState(kClosed);
}

// Turns the left stick into map speed while the widget bar is below its open state, and steps the
// bar's tabs in any case. A centred stick sets no speed, so what the momentum already holds is
// left to run on.
void cMapApp::HandleController() {
    if (!cMainPad::IsControllerInUse()) return;
    cWidgetBar* bar = WidgetBar();
    const int32_t sx = cMainPad::LeftStickX();
    const int32_t sy = cMainPad::LeftStickY();
    if (bar == nullptr || bar->State() < cWidgetBar::kOpen) {
        mPadTab = 0;
        int32_t h = 0;
        int32_t vx = 0;
        int32_t vy = 0;
        bool set = false;
        if (sx < -kStickMove) {
            vx = -kStickSpeed;
            h = -kStickAcross;
            set = true;
        } else if (sx > kStickMove) {
            vx = kStickSpeed;
            h = kStickAcross;
            set = true;
        }
        // The vertical branch comes second and replaces this speed. Pushing right and down
        // together therefore gives 10 pixels across and 5 down, while pushing right alone gives 5.
        if (set) mMomentum.SetVelocityValue(vx, vy);
        if (sy < -kStickMove) {
            mMomentum.SetVelocityValue(h, -kStickSpeed);
        } else if (sy > kStickMove) {
            mMomentum.SetVelocityValue(h, kStickSpeed);
        }
    }
    StepPadTabs();
    if (bar != nullptr) {
        const bool second = bar->State() == cWidgetBar::kRightListOpen;
        // The left list is disabled while the right one is open. Comparing with the remembered
        // state means SetEnabled is called on a change only, not in every frame.
        if (second != (mFirstListInactive != 0)) {
            bar->LeftList().SetEnabled(second ? 0 : 1, false);
            mFirstListInactive = second ? 1 : 0;
        }
    }
}

// Tabs change when the input is let go, not when it is pressed: holding sets a latch, and the
// first call without the hold fires and clears it. A stick held over therefore moves one tab.
void cMapApp::StepPadTabs() {
    cWidgetBar* bar = WidgetBar();
    const int32_t sx = cMainPad::LeftStickX();
    const cMainPad* pad = cMainPad::Get(0);
    const uint16_t doubles = pad != nullptr ? pad->State().doublePress : 0;
    const bool nextHeld = (doubles & kPadTabNextBit) != 0 || sx > kStickTabNext;
    const bool prevHeld = (doubles & kPadTabPrevBit) != 0 || sx < kStickTabPrev;
    const bool nextFires = mNextTabLatch != 0 && !nextHeld;
    const bool prevFires = mPreviousTabLatch != 0 && !prevHeld;
    // The latches are updated ahead of the returns below, so a release during help or without a
    // bar is used up and can't fire later.
    if (nextHeld) mNextTabLatch = 1;
    if (prevHeld) mPreviousTabLatch = 1;
    if (nextFires) mNextTabLatch = 0;
    if (prevFires) mPreviousTabLatch = 0;
    if (bar == nullptr) return;
    const cPdaHelpManager* help = Pda().HelpManager();
    if (help != nullptr && help->Mode() == 2) {
        // Entering help mode 2 resets the bar once; mHelpReset stops this from repeating in each
        // frame until the mode is left.
        if (mHelpReset == 0) {
            mPadTab = 0;
            bar->ResetTabOrder();
            bar->StartClose();
            bar->SelectTab(0);
            mHelpReset = 1;
        }
        return;
    }
    mHelpReset = 0;
    if (!nextFires && !prevFires) return;
    // The tutorial's choice of a row holds the bar where it is.
    if (Pda().TutorialId() == cWidgetBar::kHeldTutorial && Pda().TutorialStep() == cWidgetBar::kHeldTutorialStep) {
        return;
    }
    // Next walks the tab numbers downwards, 0, 3, 2, 1, and previous walks them upwards, both
    // wrapping around over four tabs.
    if (nextFires) mPadTab = mPadTab == 0 ? 3 : mPadTab - 1;
    if (prevFires) mPadTab = mPadTab == 3 ? 0 : mPadTab + 1;
    if (bar->State() == cWidgetBar::kRightListOpen) bar->Close();
    bar->SelectTab(static_cast<uint32_t>(mPadTab));
}

// The order matters: the controller may change the bar's state, which sets the touch area's
// height, and a recentre must move the origin before UpdateView reads, clamps and stores it.
void cMapApp::Update() {
    cTaskBar& taskBar = Pda().GetTaskBar();
    if (cButton* radarButton = taskBar.RadarButton()) radarButton->SetEnabled(0, false);
    HandleController();
    const cWidgetBar* bar = WidgetBar();
    // An open list shortens the area that accepts touches from 304 to 276, so taps on the list
    // don't reach the map.
    const int32_t bottom = bar != nullptr && bar->State() > cWidgetBar::kOpen ? kViewBottomWithList : kViewBottom;
    mViewRect.h = bottom - mViewRect.y;
    cPdaApp::Update();
    const int32_t tutorial = Pda().TutorialId();
    if (tutorial == 4 || tutorial == 11) UpdateTutorial();
    if (mRecentreFrame != 0) UpdateRecentre();
    Radar().SetRotation(0);
    if (mListShown == 0) UpdateView();
    if (StepListPanel() && mListCurrent != kListNone) ApplyListRequest();
    if (mTaxiPanel != nullptr) UpdateTaxiPanel();
    if (mMenuAnimation != 0) AnimateMarkerMenu();
}

// Keeps the origin inside the map, with a separate right-hand limit when a controller is in use.
// The arguments are changed in place.
void cMapApp::ClampOrigin(int32_t& x, int32_t& y) {
    if (x < kMinOriginX) x = kMinOriginX;
    if (x > kMaxOriginX) x = cMainPad::IsControllerInUse() ? std::min(x, kMaxOriginXController) : kMaxOriginX;
    y = std::max(std::min(y, kMaxOriginY), kMinOriginY);
}

// Handles touches on the map, then applies momentum and refreshes whatever depends on the origin.
// The second part runs even when help, a message box or an open list blocks input.
void cMapApp::UpdateView() {
    cTouchState& touch = TouchState();
    cRadar& radar = Radar();
    int32_t ox = radar.ViewOriginX();
    int32_t oy = radar.ViewOriginY();
    const cWidgetBar* bar = WidgetBar();
    const uint32_t barState = bar != nullptr ? bar->State() : cWidgetBar::kClosed;
    const cPdaHelpManager* help = Pda().HelpManager();
    const int32_t helpMode = help != nullptr ? help->Mode() : 0;
    const bool helpAllows = helpMode == 0 || helpMode == 3 || (help != nullptr && help->IsAutoOpen());
    const int32_t tx = touch.X();
    const int32_t ty = touch.Y();
    if (helpAllows && !Pda().IsMessageBoxShown() && Pda().IsInputEnabled() && barState <= cWidgetBar::kOpen) {
        const bool tapped = touch.IsDownOnFirstTap();
        if (tapped) {
            mTapX = static_cast<uint16_t>(tx);
            mTapY = static_cast<uint16_t>(ty);
        }
        bool touchUsed = false;
        if (barState < cWidgetBar::kLeftListOpen && PlayerTable().Current() != nullptr) {
            HandlePadSelection();
            // A result of 0 from the marker menu means it took the touch, which then must neither
            // place a waypoint nor start a drag.
            touchUsed = HandleMarkerMenuTouch() == 0;
        }
        if (!touchUsed) {
            // A tap places a waypoint only inside the view, while waypoints aren't locked, and not
            // on the confirm ring of an open taxi request.
            if (tapped && mViewRect.Contains(tx, ty) && mWaypointLocked == 0 &&
                !(Radar().Route().IsTaxiRequestOpen() && IsOnTaxiConfirmRing(tx, ty))) {
                // The view's pixels are the PDA's: the rect only bounds the touches.
                PlaceWaypoint(tx, ty);
                if (Pda().TutorialId() == 4 && Pda().TutorialStep() == 4) Pda().SetTutorialStep(5);
            }
            if (touch.GetFrameEvent() != 0 && mDragging == 0 && mViewRect.Contains(tx, ty)) {
                mMomentum.Stop();
                mDragStepX = 0;
                mDragStepY = 0;
                mDragging = 1;
            }
            if (touch.IsOneFingerDrag() && mDragging != 0 && mViewRect.Contains(tx, ty)) {
                // Last minus current makes the map follow the finger: moving from x = 100 to 110
                // lowers the origin by 10.
                const int32_t dx = static_cast<int32_t>(mLastTouchX) - tx;
                const int32_t dy = static_cast<int32_t>(mLastTouchY) - ty;
                mDragStepX = dx * kFixedOne;
                mDragStepY = dy * kFixedOne;
                ox += dx;
                oy += dy;
            }
            mLastTouchX = static_cast<uint16_t>(tx);
            mLastTouchY = static_cast<uint16_t>(ty);
            if (touch.HasEnded() && mDragging != 0) {
                // The drag's last step becomes the momentum, so the map glides on at the speed the
                // finger had when it was lifted.
                if (touch.IsDragging()) mMomentum.SetVelocityValue(mDragStepX, mDragStepY);
                mDragging = 0;
            }
            // Any movement by the player takes over from a running recentre and drops the
            // selection. A pending snap waits until the map is at rest.
            if (mMomentum.Speed() > 0 || touch.IsOneFingerDrag()) {
                mRecentreFrame = 0;
                mRecentreDone = 0;
                mSelection = nullptr;
                mPreviousSelection = nullptr;
            } else if (mSnapPending != 0) {
                SnapToNearestIcon();
            }
        }
    }
    // Stored again outside the input test, so that a drag begun after a blocked spell is measured
    // from the latest position and the map doesn't jump.
    mLastTouchX = static_cast<uint16_t>(tx);
    mLastTouchY = static_cast<uint16_t>(ty);
    mMomentum.Update(FrameCounter());
    ox += mMomentum.VelocityX() >> 12;
    oy += mMomentum.VelocityY() >> 12;
    ClampOrigin(ox, oy);
    // While something is selected, the origin computed here is not written to the radar, though
    // the locator and the view centre below still use it.
    if (mSelection == nullptr) radar.SetViewOrigin(ox, oy);
    PlaceLocator(ox, oy);
    // Multiplying by 5 and shifting right by one is the exact 2.5. An origin of (1176, 848) has
    // its centre at pixel (1416, 1008), which gives world (0, 0).
    const int64_t cx = ((int64_t{ox} * kFixedOne + kHalfViewX) * 5 >> 1) - kWorldLeft;
    const int64_t cy = ((int64_t{oy} * kFixedOne + kHalfViewY) * -5 >> 1) + kWorldTop;
    mViewCentre = {static_cast<int32_t>(cx), static_cast<int32_t>(cy), 0};
    UpdateZoneName();
}

void cMapApp::PlaceLocator(int32_t ox, int32_t oy) {
    cWnd* locator = GetChildById(mLocatorId);
    if (locator == nullptr) return;
    locator->SetVisible(true);
    // The origin's share of its range is scaled to the overview's travel. An x origin 730 above
    // the minimum is halfway, so the locator goes to 385 + 28.25, cut to 413.
    const float fx = static_cast<float>(ox - kMinOriginX) / 1460.0f * kLocatorSpanX + static_cast<float>(kLocatorLeft);
    const float fy = static_cast<float>(oy - kMinOriginY) / 1630.0f * kLocatorSpanY + static_cast<float>(kLocatorTop);
    locator->SetPosition(static_cast<int32_t>(fx), static_cast<int32_t>(fy));
}

void cMapApp::DestroyZoneName() {
    if (mZoneName == nullptr) return;
    SpriteManager().DestroySprite(mZoneName, true);
    mZoneName = nullptr;
}

// Rebuilds the name sprite only when the zone under the view centre changes. The zone number is
// also its text's id, and zone 0 shows no name. If the text or sprite couldn't be had, the next
// call tries again.
void cMapApp::UpdateZoneName() {
    const int32_t zone = GetNavigationZone(mViewCentre);
    if (mZoneName != nullptr && zone == mZoneId) return;
    if (mZoneName == nullptr && zone == mZoneId && zone == 0) return;
    DestroyZoneName();
    mZoneId = zone;
    if (zone == 0) return;
    const uint16_t* text = cTextTable::GetEntry(GetMainTextTable(), static_cast<uint32_t>(zone));
    if (text == nullptr) return;
    mZoneName = SpriteManager().CreateTextSprite(text, 0, kZoneNameX, kZoneNameY, 1, 0, kZoneNameWidth, 0, nullptr,
                                                 nullptr, 0);
    if (mZoneName == nullptr) return;
    mZoneName->SetLayer(kZoneNameLayer, true);
    mZoneName->SetDrawWhenPaused(true);
}

// Prepares a glide to the route's destination if one is active, otherwise to the player, otherwise
// to where the view already is. UpdateRecentre does the moving, and mKeepView prevents it
// altogether.
void cMapApp::StartRecentre() {
    mCentredOnDestination = 0;
    if (mKeepView != 0) return;
    cRadar& radar = Radar();
    const cGpsRoute& route = radar.Route();
    // Zero in mRecentreFrame means that no recentre is running, so a frame counter of 0 is stored
    // as 1.
    mRecentreFrame = std::max<uint32_t>(FrameCounter(), 1);
    if (route.IsActive()) {
        mRecentreTarget = route.Destination().position;
        mCentredOnDestination = 1;
    } else if (const sFixedVector* player = GetPlayerPosition(PlayerTable().CurrentIndex())) {
        mRecentreTarget = *player;
    } else {
        mRecentreTarget = mViewCentre;
    }
    if (route.IsTaxiRequestOpen()) {
        HideTaxiPanel();
        mSelection = nullptr;
    }
    mRecentreStartX = radar.ViewOriginX() * kFixedOne;
    mRecentreStartY = radar.ViewOriginY() * kFixedOne;
}

void cMapApp::UpdateRecentre() {
    if (Pda().IsMessageBoxShown()) {
        // A message box holds the glide at its beginning: the start frame moves along with the
        // clock, and the full glide follows once the box is gone.
        mRecentreFrame = FrameCounter();
        return;
    }
    cRadar& radar = Radar();
    const uint32_t t = FrameCounter() - mRecentreFrame;
    sFixedVector target{0, 0, 0};
    radar.WorldToMapPixel(mRecentreTarget, target);
    // True up to t = 15, as 15 * 4096 = 61440.
    if (t * kFixedOne < 61441u) {
        const int64_t w = int64_t{t} * kFixedOne / kRecentreFrames;
        // Weight and position each carry 12 fraction bits, so a shift by 24 leaves whole pixels.
        // From 400 to 600 with a weight of 2048 this gives 500.
        const int64_t x = ((kFixedOne - w) * mRecentreStartX + w * target.x) >> 24;
        const int64_t y = ((kFixedOne - w) * mRecentreStartY + w * target.y) >> 24;
        radar.SetViewOrigin(static_cast<int32_t>(x), static_cast<int32_t>(y));
        return;
    }
    if (t >= static_cast<uint32_t>(kRecentreFrames) + 1) {
        // The snap is only requested here; UpdateView carries it out once there is no drag or
        // momentum. A recentre on the player doesn't ask for one.
        if (mCentredOnDestination != 0) mSnapPending = 1;
        mRecentreFrame = 0;
        mRecentreDone = 1;
    }
}

// Stays at 0 for the first 1.5 seconds, is 0.4 after 1.6 seconds and reaches its limit of 1 after
// 1.75.
float cMapApp::CrosshairAlpha() const {
    const double since = GetClockSeconds() - mOpenTime - kCrosshairDelay;
    const float a = static_cast<float>(std::max(since, 0.0)) * kCrosshairFadeRate;
    return std::min(a, 1.0f);
}

bool cMapApp::IsCrosshairShown() const {
    if (!cMainPad::IsControllerInUse()) return false;
    const cWidgetBar* bar = WidgetBar();
    if (bar != nullptr && bar->State() >= cWidgetBar::kOpen) return false;
    return CrosshairAlpha() > 0.0f;
}

void cMapApp::DrawCrosshair(float alpha) const {
    // An untextured bar in the bottom screen's space (PDA y + 448, y down).
    const auto bar = [](int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t grey, uint8_t a) {
        const auto x0 = static_cast<int16_t>(left);
        const auto x1 = static_cast<int16_t>(right);
        // GL counts y upwards, so the bar's top and bottom are both taken from the design height
        // after the shift to the bottom screen.
        const auto y0 = static_cast<int16_t>(cPda::kDesignHeight - (top + kBottomScreenY));
        const auto y1 = static_cast<int16_t>(cPda::kDesignHeight - (bottom + kBottomScreenY));
        const cGlVtx2dPC quad[4] = {
            {x0, y0, grey, grey, grey, a}, {x1, y0, grey, grey, grey, a}, {x0, y1, grey, grey, grey, a},
            {x1, y1, grey, grey, grey, a}};
        cGlInterface& gl = GetGlInterface();
        gl.BindTexture(0, true);
        gl.DrawQuadTEMP(quad, kFormatColour, 0);
    };
    // Around the view centre (240, 160): a black cross, a white one inside it.
    const auto a = static_cast<uint8_t>(alpha * 255.0f);
    GetGlInterface().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    bar(232, 158, 248, 162, 0, a);
    bar(238, 152, 242, 168, 0, a);
    // The white bars come second and are one pixel smaller on each side, which leaves the black
    // ones showing as an outline.
    bar(233, 159, 247, 161, 255, a);
    bar(239, 153, 241, 167, 255, a);
}

void cMapApp::Draw(int32_t pass) {
    // The map is drawn in pass 0, beneath the app's widgets. The crosshair goes in pass 6, just
    // ahead of the widgets of that same pass.
    const bool crosshair = pass == 6 && IsCrosshairShown();
    if (crosshair) {
        DrawCrosshair(CrosshairAlpha());
    } else if (pass == 0) {
        Radar().Draw(1);
    }
    cPdaApp::Draw(pass);
}

// Goes back one list level and consumes the swipe, but only with a list open and its panel idle.
// Tutorials above 3, except 12, leave the swipe to the base class, as does a panel still in
// motion.
bool cMapApp::OnSwipeLeft(GuiEvent& event) {
    const int32_t tutorial = Pda().TutorialId();
    if ((tutorial > 3 && tutorial != 12) || mListCurrent == kListNone || mListPanel.state != sMapListPanel::kIdle) {
        return cPdaApp::OnSwipeLeft(event);
    }
    BackOneLevel();
    return true;
}

void cMapApp::DeInit() {
    cGpsRoute& route = Radar().Route();
    if (mListShown != 0 && route.IsShown()) route.SetShown(1);
    cPdaApp::DeInit();
    Radar().ShutdownFromPDA();
    // Put back to idle so that a list animation cut short by closing doesn't count as still
    // running.
    mListPanel.state = sMapListPanel::kIdle;
    DestroyZoneName();
    if (mTutorialHighlight != nullptr) {
        SpriteManager().DestroySprite(mTutorialHighlight, false);
        mTutorialHighlight = nullptr;
    }
    // Some icons show frames of the GPS set, which goes now.
    mTopScreenMap.Clear();
    mTopScreenMap.DropCurrentIcon();
    mGpsFrames.Release();
    SpriteManager().LoadDefaultPalette(1);
    SpriteManager().LoadDefaultPalette(0);
    mWaypointLocked = 0;
    mKeepView = 0;
    cTaskBar& taskBar = Pda().GetTaskBar();
    taskBar.RestorePdaButtonHandler();
    taskBar.ResetBackButtonHandlers();
    if (route.IsTaxiRequestOpen()) {
        Pda().SetInputEnabled(false);
        // The open flag is cleared before the request is completed, so code run by the completion
        // already sees it closed.
        route.SetTaxiRequestOpen(false);
        route.CompleteTaxiRequest();
    }
    DeleteTaxiPanel();
    if (cPdaHelpManager* help = Pda().HelpManager()) help->SetUseAppText(false);
    UnloadAppText();
    UnloadStatsText();
    if (Pda().TutorialId() == 12) {
        Pda().StartTutorial(3);
        route.DeleteDestinationBlip();
    }
    if (cButton* back = taskBar.BackButton()) {
        if (cSprite* icon = back->GetIconSprite()) {
            // The task bar's back button isn't part of this app, so a pulse started during the map
            // is ended here and doesn't carry on afterwards.
            icon->pulsing = 0;
            icon->phase = 0.0f;
        }
    }
    if (Pda().IsMessageBoxShown()) {
        if (cMessageBox* box = taskBar.MessageBox()) box->Hide(false);
    }
    // Undoes the block set in Init, which would otherwise stay in force after the map has closed.
    SetKeyboardPadBlocked(false);
}

}  // namespace Gui
