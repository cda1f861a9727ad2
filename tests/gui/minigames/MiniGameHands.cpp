#include "tests/gui/minigames/MiniGameHands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/core/CurrentScreen.h"
#include "engine/core/TradeMgr.h"
#include "gui/minigames/BombPlantingApp.h"
#include "gui/minigames/BugPlantingApp.h"
#include "gui/minigames/DrugVanSlashApp.h"
#include "gui/minigames/DumpsterWeaponStashApp.h"
#include "gui/minigames/EngineSabotageApp.h"
#include "gui/window/Button.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "gui/window/ThrowableItem.h"
#include "gui/window/WalletItem.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/minigames/LiftGateSmashApp.h"
#include "gui/minigames/LotechGateSmashApp.h"
#include "gui/minigames/MolotovApp.h"
#include "gui/minigames/RestartEngineApp.h"
#include "gui/minigames/RifleConstructionApp.h"
#include "gui/minigames/SafeCrackingApp.h"
#include "gui/minigames/SearchingBodiesApp.h"
#include "gui/minigames/SmashElectronicLockApp.h"
#include "gui/minigames/TattooingApp.h"
#include "gui/minigames/VanCuttingApp.h"
#include "gui/minigames/WinchingApp.h"
#include "gui/minigames/touch/TattooingGesture.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/DraggableButtonBox.h"
#include "gui/window/Wnd.h"
#include "gui/worldapps/SafehouseApp.h"
#include "gui/worldapps/TradeApp.h"
#include "platform/base/EnginePlatform.h"

namespace {

constexpr float kFullTurn = 6.2831853f;
// A screen slides in before it takes a finger, and goes once done.
constexpr int32_t kSlideFrames = 60;
constexpr int32_t kStepFrames = 60;
constexpr int32_t kCloseFrames = 120;

// Where the hot-wiring screen's screwdriver and ignition are; the finger
// slides the screwdriver on past the slot, which takes it once its tip is
// there.
constexpr float kScrewdriverX = 624.0f;
constexpr float kScrewdriverY = 720.0f;
constexpr float kPastTheSlotX = 774.0f;
constexpr float kPastTheSlotY = 634.5f;
constexpr float kIgnitionX = 840.0f;
constexpr float kIgnitionY = 590.0f;
constexpr float kIgnitionRadius = 60.0f;
constexpr float kTwistTurns = 1.1f;

// The hard level's cable, taken in the middle of its end and pulled out to
// where it comes free; its code wheels' middles, left to right.
constexpr float kCableX = 890.0f;
constexpr float kCableY = 720.0f;
constexpr float kCableOutX = 925.0f;
constexpr float kCableOutY = 670.0f;
constexpr float kFirstWheelX = 656.0f;
constexpr float kWheelSpacing = 105.0f;
constexpr float kWheelY = 599.0f;
constexpr int32_t kWheelRollFrames = 300;

// On the lock's covers, and how a wire's end is taken and drawn; the
// twists of a pair, clockwise.
constexpr float kLockX = 900.0f;
constexpr float kLockY = 100.0f;
constexpr float kWireGrip = 5.0f;
constexpr float kTwistRadius = 40.0f;
constexpr float kLockTwistTurns = 2.0f;

// The finger circles the engine's handle this far out, a little more than
// two turns (a finger back on its very start turns the handle to 0, which
// counts no turn); it takes the cord inside its grab margins and draws it
// most of the way along its line, past where it is pulled.
constexpr float kHandleRadius = 110.0f;
constexpr float kWindTurns = 2.15f;
constexpr float kWindStepRadians = 0.2f;
constexpr float kCordGrabX = 150.0f;
constexpr float kCordGrabY = 80.0f;
constexpr float kCordDraw = 0.8f;
constexpr int32_t kCordSteps = 20;
constexpr int32_t kPulls = 2;
constexpr int32_t kTouchRestFrames = 12;

// The bomb's keypad: a key's square is taken in its middle, which lies in
// no other key's square; a wrong key lights a new sequence to watch.
constexpr int32_t kKeyMiddle = 75;
constexpr int32_t kWatchFrames = 300;
constexpr int32_t kPlantAttempts = 3;

// The van's cutting tool is taken a little inside its sprite's corner, and
// goes to the outline's point nearest to a point this far left of the
// finger. The lap moves it a step at a time; near a corner the chords
// run from points up one side to a point just round it, which is what
// joins them (a cut joins only points closer than 52.5 on both axes, and a
// jump to another side only when it lands near a corner).
constexpr float kToolGrip = 20.0f;
constexpr float kToolPull = 119.0f;
constexpr float kLapStep = 20.0f;
constexpr float kRoundTheCorner = 8.0f;
constexpr float kChordFirst = 14.0f;
constexpr float kChordLast = 50.0f;
constexpr float kChordStep = 6.0f;
constexpr int32_t kChordFrames = 1;
constexpr int32_t kChordPasses = 3;
constexpr int32_t kCutCloseFrames = 300;

// The strokes a tattoo's guides show, as a player traces them: 16 points
// of the shape in a 300-point box, y down (the shapes the stroke
// recogniser knows them by). The box lies where the finger draws it; a
// stroke is held down a moment first, and lifted a moment after.
struct sStrokeShape {
    const char* name;
    std::array<std::array<int16_t, 2>, 16> points;
};
constexpr std::array<sStrokeShape, 2> kStrokeShapes{{
    {"q", {{{240, 89}, {216, 36}, {158, 2}, {86, 0}, {25, 30}, {0, 81}, {16, 134}, {68, 170},
            {141, 177}, {205, 150}, {235, 100}, {239, 131}, {239, 188}, {239, 244}, {239, 300}, {300, 272}}}},
    {"s", {{{297, 50}, {246, 14}, {165, 0}, {80, 8}, {21, 37}, {0, 79}, {29, 119}, {97, 144},
            {182, 151}, {258, 171}, {300, 208}, {295, 250}, {246, 284}, {165, 300}, {80, 291}, {21, 263}}}},
}};
constexpr float kStrokeBoxX = 300.0f;
constexpr float kStrokeBoxY = 200.0f;
constexpr int32_t kStrokeHoldFrames = 4;
constexpr int32_t kStrokeLiftFrames = 3;
constexpr int32_t kGuideWaitFrames = 120;
constexpr int32_t kGradeFrames = 300;

constexpr float kLayoutHeight = 768.0f;

bool IsScreenUp(int32_t app) { return CurrentScreen().GetCurrentAppId() == app; }

}  // namespace

void LayoutPointOnScreen(float x, float y, float& sx, float& sy) {
    const auto width = static_cast<float>(GetScreenWidth());
    const auto height = static_cast<float>(GetScreenHeight());
    const Gui::cPdaApp* app = Pda().GetCurrentApp();
    const auto flags = app != nullptr ? static_cast<uint32_t>(app->ProjectionFlags()) : 0u;
    if ((flags & Gui::cPdaApp::kMarginZoom) != 0) {
        const float scale = std::max(width - app->ProjectionValue(), 1.0f) / 1024.0f;
        sx = width / 2.0f + (x - 512.0f + 0.5f) * scale;
        sy = height / 2.0f + (y - kLayoutHeight / 2.0f + 0.5f) * scale;
        return;
    }
    const float scale = height / kLayoutHeight;
    // A screen aligned to one side leaves the whole spare width on the
    // other; any other is centred.
    float margin = (width - 1024.0f * scale) / 2.0f;
    if ((flags & Gui::cPdaApp::kRightAligned) != 0) margin *= 2.0f;
    if ((flags & Gui::cPdaApp::kLeftAligned) != 0) margin = 0.0f;
    sx = margin + (x + 0.5f) * scale;
    sy = (y + 0.5f) * scale;
}

void cMiniGameHands::Tap(float x, float y) const {
    mTouch(ePhase::kDown, x, y);
    mFrames(1);
    mTouch(ePhase::kUp, x, y);
    mFrames(1);
}

bool cMiniGameHands::Until(int32_t limit, const std::function<bool()>& done) const {
    for (int32_t i = 0; i < limit; ++i) {
        if (done()) return true;
        mFrames(1);
    }
    return done();
}

void cMiniGameHands::Drag(float fromX, float fromY, float toX, float toY, float step) const {
    const float length = std::hypot(toX - fromX, toY - fromY);
    const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(length / step)));
    mTouch(ePhase::kDown, fromX, fromY);
    mFrames(1);
    for (int32_t i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        mTouch(ePhase::kMove, fromX + f * (toX - fromX), fromY + f * (toY - fromY));
        mFrames(1);
    }
    mTouch(ePhase::kUp, toX, toY);
    mFrames(1);
}

void cMiniGameHands::Circle(float centreX, float centreY, float radius, float turns, float stepRadians,
                            const std::function<bool()>& done, float startRadians) const {
    const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(std::fabs(turns) * kFullTurn / stepRadians)));
    const auto at = [&](int32_t step, float& x, float& y) {
        const float angle = startRadians + turns * kFullTurn * static_cast<float>(step) / static_cast<float>(steps);
        x = centreX + radius * std::cos(angle);
        y = centreY + radius * std::sin(angle);
    };
    float x = 0.0f;
    float y = 0.0f;
    at(0, x, y);
    mTouch(ePhase::kDown, x, y);
    mFrames(1);
    for (int32_t step = 1; step <= steps && !done(); ++step) {
        at(step, x, y);
        mTouch(ePhase::kMove, x, y);
        mFrames(1);
    }
    mFrames(2);
    mTouch(ePhase::kUp, x, y);
    mFrames(1);
}

bool cMiniGameHands::HotWireEasy() const {
    using Gui::cHotWiringApp;
    auto* app = dynamic_cast<cHotWiringApp*>(Pda().GetCurrentApp());
    if (app == nullptr || app->Level() != cHotWiringApp::kEasy) return false;
    mFrames(kSlideFrames);
    constexpr float kSlideStep = 6.0f;
    Drag(kScrewdriverX, kScrewdriverY, kPastTheSlotX, kPastTheSlotY, kSlideStep);
    if (!Until(kStepFrames, [app] { return app->GameState() == cHotWiringApp::kEasyFirstTwist; })) return false;
    constexpr float kQuarterRadian = 0.25f;
    Circle(kIgnitionX, kIgnitionY, kIgnitionRadius, -kTwistTurns, kQuarterRadian,
           [app] { return app->GameState() != cHotWiringApp::kEasyFirstTwist; });
    Circle(kIgnitionX, kIgnitionY, kIgnitionRadius, kTwistTurns, kQuarterRadian,
           [app] { return app->GameState() != cHotWiringApp::kEasyTwistBack; });
    Circle(kIgnitionX, kIgnitionY, kIgnitionRadius, -kTwistTurns, kQuarterRadian,
           [app] { return app->GameState() != cHotWiringApp::kEasyLastTwist; });
    return Until(kCloseFrames, [] { return !IsScreenUp(cHotWiringApp::kAppId); });
}

bool cMiniGameHands::HotWireHard() const {
    using Gui::cHotWiringApp;
    auto* app = dynamic_cast<cHotWiringApp*>(Pda().GetCurrentApp());
    if (app == nullptr || app->Level() != cHotWiringApp::kHard) return false;
    mFrames(kSlideFrames);
    constexpr float kPullStep = 5.0f;
    Drag(kCableX, kCableY, kCableOutX, kCableOutY, kPullStep);
    if (!Until(kStepFrames, [app] { return app->GameState() == cHotWiringApp::kHardEnter; })) return false;
    for (int32_t wheel = 0; wheel < cHotWiringApp::kWheels; ++wheel) {
        // A player watches the wheel and taps as it comes onto the digit.
        bool onCode = false;
        for (int32_t i = 0; i < kWheelRollFrames && !onCode; ++i) {
            const uint8_t was = app->WheelDigit(wheel);
            mFrames(1);
            onCode = app->WheelDigit(wheel) != was && app->WheelDigit(wheel) == app->CodeDigit(wheel);
        }
        if (!onCode) return false;
        Tap(kFirstWheelX + kWheelSpacing * static_cast<float>(wheel), kWheelY);
        mFrames(2);
        if (app->EntryIndex() != wheel + 1 && app->GameState() == cHotWiringApp::kHardEnter) return false;
    }
    return Until(kCloseFrames, [] { return !IsScreenUp(cHotWiringApp::kAppId); });
}

bool cMiniGameHands::HotWireMedium() const {
    using Gui::cHotWiringApp;
    auto* app = dynamic_cast<cHotWiringApp*>(Pda().GetCurrentApp());
    if (app == nullptr || app->Level() != cHotWiringApp::kMedium) return false;
    // Frames for the screen to slide in, the cover to fall away, the key to
    // show and the screen to go.
    constexpr int32_t kSlideInFrames = 120;
    constexpr int32_t kCoverFrames = 150;
    constexpr int32_t kKeyFrames = 30;
    constexpr int32_t kGoneFrames = 150;
    constexpr float kScrewRadius = 40.0f;
    constexpr float kScrewTurns = -3.5f;
    constexpr float kQuarterRadian = 0.25f;
    for (int32_t screw = 0; screw < cHotWiringApp::kScrews; ++screw) {
        // The first waits for the screen to have slid in.
        if (!Until(kSlideInFrames, [app] { return app->GameState() == cHotWiringApp::kMediumUnscrewing; })) return false;
        const cHotWiringApp::sPart& part = app->Part(screw);
        Circle(static_cast<float>(part.x >> 12), static_cast<float>(part.y >> 12), kScrewRadius, kScrewTurns,
               kQuarterRadian, [app, screw] { return app->ScrewIndex() > screw; });
        if (app->ScrewIndex() <= screw) return false;
    }
    if (!Until(kCoverFrames, [app] { return app->GameState() == cHotWiringApp::kMediumWire1; })) return false;
    constexpr float kWireY = 580.0f;
    constexpr float kContactX = 166.0f;
    constexpr float kWireStep = 8.0f;
    for (const float fromX : {120.0f, 100.0f}) {
        Drag(fromX, kWireY, kContactX, kWireY, kWireStep);
        mFrames(1);
    }
    if (!Until(kKeyFrames, [app] { return app->GameState() == cHotWiringApp::kMediumKey; })) return false;
    constexpr float kKeyRadius = 50.0f;
    constexpr float kKeyTurns = 4.3f;
    const auto key = app->Ring().Centre();
    Circle(key.x, key.y, kKeyRadius, kKeyTurns, kQuarterRadian,
           [app] { return app->GameState() != cHotWiringApp::kMediumKey; });
    return app->IsLevelDone() && Until(kGoneFrames, [] { return !IsScreenUp(cHotWiringApp::kAppId); });
}

bool cMiniGameHands::HotWire() const {
    using Gui::cHotWiringApp;
    const auto* app = dynamic_cast<const cHotWiringApp*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    switch (app->Level()) {
        case cHotWiringApp::kHard: return HotWireHard();
        case cHotWiringApp::kMedium: return HotWireMedium();
        default: return HotWireEasy();
    }
}

bool cMiniGameHands::SmashLock() const {
    using App = Gui::cSmashElectronicLockApp;
    auto* app = dynamic_cast<App*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    if (!Until(kSlideFrames, [app] { return app->SlideCurrent().x == 0; })) return false;
    const auto state = [app](uint32_t wanted) { return [app, wanted] { return app->GameState() == wanted; }; };
    // A tap on each cover as it shows; a tap while one fades counts
    // nothing.
    for (const uint32_t next : {App::kSmash2, App::kSmash3, App::kJoinA}) {
        Tap(kLockX, kLockY);
        if (!Until(kStepFrames, state(next))) return false;
    }
    const auto wire = [this](App::eWire which) {
        const App::sWireRow& row = App::kWires[which];
        // The last finger's slot is freed first.
        mFrames(2);
        constexpr float kWireStep = 10.0f;
        Drag(row.rest.x + kWireGrip, row.rest.y + kWireGrip, row.contact.x + kWireGrip, row.contact.y + kWireGrip,
             kWireStep);
    };
    // Twenty degrees a frame, clockwise on the screen.
    constexpr float kTwistStep = kFullTurn / 18.0f;
    const auto twist = [&](size_t pair, uint32_t after) {
        mFrames(2);
        Circle(App::kTwistCentres[pair].x, App::kTwistCentres[pair].y, kTwistRadius, kLockTwistTurns, kTwistStep,
               state(after));
        return Until(kStepFrames, state(after));
    };
    wire(App::kWireA1);
    wire(App::kWireA2);
    if (!Until(kStepFrames, state(App::kTwistA)) || !twist(0, App::kJoinB)) return false;
    wire(App::kWireB1);
    wire(App::kWireB2);
    if (!Until(kStepFrames, state(App::kTwistB)) || !twist(1, App::kFinish)) return false;
    // The lock's finish is the smash; the screen goes with it.
    return Until(kCloseFrames, [] { return !IsScreenUp(App::kAppId); });
}

bool cMiniGameHands::SlashVan() const {
    using Gui::cDrugVanSlashApp;
    auto* app = dynamic_cast<cDrugVanSlashApp*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    mFrames(kSlideFrames);
    // A tap away from the cuts' bands takes the opening help away.
    constexpr float kAwayX = 100.0f;
    constexpr float kAwayY = 700.0f;
    Tap(kAwayX, kAwayY);
    mFrames(3);
    // Each cut from a little before its start to a little beyond its end,
    // eight points a frame.
    constexpr float kOverrun = 10.0f;
    constexpr float kCutStep = 8.0f;
    for (const cDrugVanSlashApp::sCutRow& cut : cDrugVanSlashApp::kCuts) {
        const float dx = cut.to.x - cut.from.x;
        const float dy = cut.to.y - cut.from.y;
        const float length = std::hypot(dx, dy);
        Drag(cut.from.x - kOverrun * dx / length, cut.from.y - kOverrun * dy / length,
             cut.to.x + kOverrun * dx / length, cut.to.y + kOverrun * dy / length, kCutStep);
    }
    constexpr int32_t kPanelFallFrames = 90;
    if (!Until(kPanelFallFrames, [app] { return app->State() == cDrugVanSlashApp::kWaitingForTap; })) return false;
    // The goods show in one of their kind's two pictures.
    constexpr float kIntoPicture = 20.0f;
    const auto kind = static_cast<size_t>(app->GoodsKind());
    if (kind < cDrugVanSlashApp::kGoodsPictures.size()) {
        for (const cDrugVanSlashApp::sGoodsPicture& picture : cDrugVanSlashApp::kGoodsPictures[kind]) {
            if (app->State() != cDrugVanSlashApp::kWaitingForTap) break;
            Tap(static_cast<float>(picture.x) + kIntoPicture, static_cast<float>(picture.y) + kIntoPicture);
            mFrames(2);
        }
    }
    constexpr int32_t kResultFrames = 300;
    return Until(kResultFrames, [] { return !IsScreenUp(cDrugVanSlashApp::kAppId); });
}

bool cMiniGameHands::CutVanDoor() const {
    using App = Gui::cVanCuttingApp;
    auto* app = dynamic_cast<App*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    if (!Until(kSlideFrames, [app] { return app->SlideCurrent().x == 0 && Pda().InputDelay() == 0; })) return false;
    const Gui::cWnd* tool = app->ToolWindow();
    if (tool == nullptr) return false;
    const float gripX = static_cast<float>(tool->X()) + kToolGrip;
    const float gripY = static_cast<float>(tool->Y()) + kToolGrip;
    mTouch(ePhase::kDown, gripX, gripY);
    mFrames(1);
    if (!Until(kStepFrames, [app] { return app->IsGrabbed(); })) {
        mTouch(ePhase::kUp, gripX, gripY);
        return false;
    }
    // A point of the door's picture, and the finger put where the grab
    // takes the tool to it.
    struct sAt {
        float x;
        float y;
    };
    const auto corner = [](int32_t k) {
        const App::sPoint12& c = App::kCorners[static_cast<size_t>(k)];
        return sAt{static_cast<float>(c.x) / App::kOne, static_cast<float>(c.y) / App::kOne};
    };
    const auto length = [&corner](int32_t side) {
        const sAt from = corner(side);
        const sAt to = corner(side + 1);
        return std::hypot(to.x - from.x, to.y - from.y);
    };
    const auto along = [&corner, &length](int32_t side, float distance) {
        const sAt from = corner(side);
        const sAt to = corner(side + 1);
        const float f = distance / length(side);
        return sAt{from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)};
    };
    sAt finger{gripX, gripY};
    const auto aim = [&](const sAt& at, int32_t frames) {
        finger = {at.x + kToolPull + kToolGrip, at.y + kToolGrip};
        mTouch(ePhase::kMove, finger.x, finger.y);
        mFrames(frames);
    };
    const auto cutting = [app] { return app->GameState() == App::kCutting; };
    // Once round, side by side to each corner; each side is taken up just
    // round its corner first, as a jump to another side further on is not
    // joined to the cut.
    for (int32_t side = 1; side <= 4 && cutting(); ++side) {
        aim(along(side, kRoundTheCorner), 1);
        for (float d = kLapStep; d < length(side) && cutting(); d += kLapStep) aim(along(side, d), 1);
        aim(corner(side + 1), 1);
    }
    // The chords across each corner: from up the side before it to just
    // round it, and from up the side after it to just short of it; a
    // second pass between the first's.
    for (int32_t pass = 0; pass < kChordPasses && cutting(); ++pass) {
        const float first = kChordFirst + static_cast<float>(pass) * kChordStep / kChordPasses;
        for (int32_t side = 1; side <= 4 && cutting(); ++side) {
            const int32_t next = side % 4 + 1;
            const float before = length(side);
            for (float d = first; d <= kChordLast && cutting(); d += kChordStep) {
                aim(along(side, before - d), kChordFrames);
                aim(along(next, kRoundTheCorner), kChordFrames);
            }
            for (float d = first; d <= kChordLast && cutting(); d += kChordStep) {
                aim(along(next, d), kChordFrames);
                aim(along(side, before - kRoundTheCorner), kChordFrames);
            }
        }
    }
    Until(kStepFrames, [&cutting] { return !cutting(); });
    const bool fell = app->GameState() == App::kPanelFalling;
    mTouch(ePhase::kUp, finger.x, finger.y);
    mFrames(1);
    // Landed, the panel passes the game, which ends a little later.
    return fell && Until(kCutCloseFrames, [] { return !IsScreenUp(App::kAppId); });
}

bool cMiniGameHands::InkTattoo() const {
    using Gui::cTattooDesign;
    using Gui::cTattooingApp;
    using Gui::cTattooingGesture;
    auto* app = dynamic_cast<cTattooingApp*>(Pda().GetCurrentApp());
    if (app == nullptr || app->IsSeries()) return false;
    const cTattooDesign* design = app->CurrentDesign();
    if (design == nullptr) return false;
    // The stroke the guides ask for now: the layer's gesture waiting for
    // its finger.
    const auto waiting = [design]() -> const cTattooingGesture* {
        if (design->Phase() != 0) return nullptr;
        for (int32_t place = 0; place < cTattooDesign::kPlaces; ++place) {
            const cTattooingGesture* gesture = design->Gesture(design->CurrentLayer(), place);
            if (gesture != nullptr && gesture->State() == cTattooingGesture::kWaiting) return gesture;
        }
        return nullptr;
    };
    for (int32_t stroke = 0; stroke < design->GestureCount(); ++stroke) {
        if (!Until(kGuideWaitFrames, [&waiting] { return waiting() != nullptr; })) return false;
        const char* name = waiting()->Name();
        const auto shape = std::find_if(kStrokeShapes.begin(), kStrokeShapes.end(), [name](const sStrokeShape& s) {
            return name != nullptr && std::strcmp(s.name, name) == 0;
        });
        if (shape == kStrokeShapes.end()) return false;
        const auto at = [](const std::array<int16_t, 2>& point) {
            return std::array<float, 2>{kStrokeBoxX + point[0], kStrokeBoxY + point[1]};
        };
        const std::array<float, 2> first = at(shape->points.front());
        mTouch(ePhase::kDown, first[0], first[1]);
        mFrames(kStrokeHoldFrames);
        for (size_t i = 1; i < shape->points.size(); ++i) {
            const std::array<float, 2> next = at(shape->points[i]);
            mTouch(ePhase::kMove, next[0], next[1]);
            mFrames(1);
        }
        const std::array<float, 2> last = at(shape->points.back());
        mTouch(ePhase::kUp, last[0], last[1]);
        mFrames(kStrokeLiftFrames);
    }
    if (!Until(kGradeFrames, [app] { return app->ResultText() >= 0; })) return false;
    const bool matched = design->MatchedCount() == design->GestureCount();
    return matched && Until(kGradeFrames, [] { return !IsScreenUp(cTattooingApp::kAppId); });
}

bool cMiniGameHands::RestartEngine() const {
    using App = Gui::cRestartEngineApp;
    auto* app = dynamic_cast<App*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    // The handle takes the finger that comes down on it: the screen has slid
    // in and the screen's input is on.
    if (!Until(kSlideFrames, [app] { return app->SlideCurrent().x == 0 && Pda().InputDelay() == 0; })) return false;
    for (int32_t pull = 0; pull < kPulls && app->Stage() == App::kWinding; ++pull) {
        Circle(static_cast<float>(App::kHandleX), static_cast<float>(App::kHandleY), kHandleRadius, kWindTurns,
               kWindStepRadians, [app] { return app->Stage() != App::kWinding; });
        if (app->Stage() != App::kPulling) return false;
        mFrames(kTouchRestFrames);
        // Drawn along the line until it is pulled, then let go there.
        float x = App::kCordX + kCordGrabX;
        float y = App::kCordY + kCordGrabY;
        const float stepX = (App::kCordTargetX - App::kCordX) * kCordDraw / kCordSteps;
        const float stepY = (App::kCordTargetY - App::kCordY) * kCordDraw / kCordSteps;
        mTouch(ePhase::kDown, x, y);
        mFrames(1);
        for (int32_t step = 0; step < kCordSteps && app->Stage() == App::kPulling; ++step) {
            x += stepX;
            y += stepY;
            mTouch(ePhase::kMove, x, y);
            mFrames(1);
        }
        mTouch(ePhase::kUp, x, y);
        mFrames(kTouchRestFrames);
    }
    if (!app->IsRunning()) return false;
    return Until(App::kHudAfter + kCloseFrames, [] { return !IsScreenUp(App::kAppId); });
}

bool cMiniGameHands::DigOutStash() const {
    using Gui::cDumpsterWeaponStashApp;
    auto* app = dynamic_cast<cDumpsterWeaponStashApp*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    // The lid pushed up from its lower edge.
    constexpr float kLidX = 300.0f;
    constexpr float kLidFromY = 500.0f;
    constexpr float kLidToY = 440.0f;
    constexpr float kLidStep = 30.0f;
    mFrames(kSlideFrames);
    Drag(kLidX, kLidFromY, kLidX, kLidToY, kLidStep);
    mFrames(2);
    if (app->GameState() != cDumpsterWeaponStashApp::kDigging) return false;
    // Each bag caught inside its picture and flicked to the right.
    constexpr float kIntoBag = 20.0f;
    constexpr float kFlick = 14.0f;
    for (int32_t left = app->BagsLeft(); left > 0; --left) {
        const Gui::cThrowableItem* bag = app->Bag(0);
        if (bag == nullptr) return false;
        const float x = static_cast<float>(bag->X()) + kIntoBag;
        const float y = static_cast<float>(bag->Y()) + kIntoBag;
        Drag(x, y, x + kFlick, y, kFlick);
        mFrames(2);
        if (app->BagsLeft() != left - 1) return false;
    }
    // The find, anywhere in its window once no bag covers it.
    const Gui::cButton* item = app->ItemWindow();
    if (item == nullptr) return false;
    constexpr float kIntoItemX = 90.0f;
    constexpr float kIntoItemY = 5.0f;
    Tap(static_cast<float>(item->X()) + kIntoItemX, static_cast<float>(item->Y()) + kIntoItemY);
    if (app->GameState() != cDumpsterWeaponStashApp::kTaken) return false;
    constexpr int32_t kCloseFrames = 300;
    return Until(kCloseFrames, [] { return !IsScreenUp(cDumpsterWeaponStashApp::kAppId); });
}

bool cMiniGameHands::WindWinch(int32_t turns) const {
    using Gui::cWinchingApp;
    auto* app = dynamic_cast<cWinchingApp*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    // The right winch's handle turns clockwise on the screen round its hub
    // on the right, the left winch's anticlockwise round its own; the finger
    // goes round well inside the reach that takes it.
    const bool left = app->Variant() == cWinchingApp::kLeftWinch;
    const float hubX = left ? 195.0f : 840.0f;
    const float hubY = left ? 240.0f : 580.0f;
    constexpr float kWindRadius = 100.0f;
    constexpr float kQuarterRadian = 0.25f;
    mFrames(kSlideFrames);
    const auto gone = [] { return !IsScreenUp(cWinchingApp::kAppId); };
    Circle(hubX, hubY, kWindRadius, static_cast<float>(left ? -turns : turns), kQuarterRadian, gone);
    return Until(kCloseFrames, gone);
}

bool cMiniGameHands::SabotageEngine() const {
    using App = Gui::cEngineSabotageApp;
    auto* app = dynamic_cast<App*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    // The tray takes a finger once the screen and the tray have slid in.
    const auto trayStill = [app] {
        return app->SlideCurrent().x == 0 && Pda().InputDelay() == 0 && app->TrayMode() == App::kTrayStill;
    };
    const auto state = [app](uint32_t wanted) { return [app, wanted] { return app->GameState() == wanted; }; };
    if (!Until(kSlideFrames, trayStill)) return false;
    // Inside each tray tool's box (the first tool's box reaches under the
    // second's, so that one is taken right of it), and where the clamping
    // and the cutting tools are put to the engine.
    struct sPoint {
        float x;
        float y;
    };
    constexpr sPoint kStrikingTool{200.0f, 300.0f};
    constexpr sPoint kClampingTool{500.0f, 390.0f};
    constexpr sPoint kCuttingTool{780.0f, 370.0f};
    constexpr sPoint kClampAt{150.0f, 300.0f};
    constexpr sPoint kCutAt{600.0f, 150.0f};
    constexpr int32_t kToolFrames = 30;

    Tap(kClampingTool.x, kClampingTool.y);
    if (!Until(kToolFrames, state(App::kClamping))) return false;
    for (int32_t hit = 0; hit < 2 && !app->IsToolDone(1); ++hit) {
        const uint8_t before = app->HitCount();
        Tap(kClampAt.x, kClampAt.y);
        Until(kToolFrames, [app, before] { return app->HitCount() != before || app->IsToolDone(1); });
    }
    if (!app->IsToolDone(1) || !Until(kStepFrames, trayStill)) return false;

    Tap(kStrikingTool.x, kStrikingTool.y);
    if (!Until(kToolFrames, state(App::kAiming))) return false;
    // Each strike lands on the part the screen marks; the next is taken
    // once the last has landed.
    constexpr int32_t kMostStrikes = 12;
    for (int32_t strike = 0; strike < kMostStrikes && !app->IsToolDone(0); ++strike) {
        const App::sCentre centre = App::kPartCentres[app->CurrentPart()];
        Tap(static_cast<float>(centre.x), static_cast<float>(centre.y));
        Until(kToolFrames, [app] { return app->GameState() != App::kStriking; });
    }
    if (!app->IsToolDone(0) || !Until(kStepFrames, trayStill)) return false;

    Tap(kCuttingTool.x, kCuttingTool.y);
    if (!Until(kToolFrames, state(App::kCutting))) return false;
    Tap(kCutAt.x, kCutAt.y);
    if (!Until(kToolFrames, [app] { return app->IsToolDone(2); }) || !Until(kStepFrames, trayStill)) return false;

    // The fourth tool: a touch picks it, the next draws it down its line
    // (some 90 across for 244 down) onto its place.
    constexpr sPoint kFourthTool{500.0f, 440.0f};
    Tap(kFourthTool.x, kFourthTool.y);
    if (!Until(kToolFrames, state(App::kPlacing))) return false;
    mFrames(2);
    constexpr float kDrawX = 100.0f;
    constexpr float kDrawY = 270.0f;
    constexpr float kDrawStep = 8.0f;
    Drag(kFourthTool.x, kFourthTool.y, kFourthTool.x + kDrawX, kFourthTool.y + kDrawY, kDrawStep);
    if (!Until(kToolFrames, state(App::kFinished))) return false;
    // The closing picture flickers until the mission takes the screen down.
    return Until(App::kFinishFrames + kCloseFrames, [] { return !IsScreenUp(App::kAppId); });
}

bool cMiniGameHands::PlantBomb() const {
    using App = Gui::cBombPlantingApp;
    auto* app = dynamic_cast<App*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    for (int32_t attempt = 0; attempt < kPlantAttempts && app->GameState() != App::kArmed; ++attempt) {
        // The keys light up one after the other while he watches; on his
        // turn he taps them back in the order they lit.
        if (!Until(kWatchFrames, [app] { return app->GameState() == App::kInput; })) return false;
        mFrames(1);
        for (int32_t step = 0; step < app->SequenceLength() && app->GameState() == App::kInput; ++step) {
            const App::sKey key = app->Sequence()[static_cast<size_t>(step)];
            Tap(static_cast<float>(App::KeyX(key.row, key.column) + kKeyMiddle),
                static_cast<float>(App::KeyY(key.row, key.column) + kKeyMiddle));
            mFrames(1);
        }
    }
    if (app->GameState() != App::kArmed) return false;
    return Until(kCloseFrames, [] { return !IsScreenUp(App::kAppId); });
}

bool cMiniGameHands::SwipePadlock(float x, float y, const std::function<bool()>& broken) const {
    constexpr int32_t kSwipes = 30;
    constexpr float kReach = 160.0f;
    constexpr float kStep = 40.0f;
    constexpr int32_t kBetweenSwipes = 10;
    const float across = y + static_cast<float>(cPadlockSmash::kDepth) / 2.0f;
    for (int32_t swipe = 0; swipe < kSwipes && !broken(); ++swipe) {
        const float sign = swipe % 2 == 0 ? 1.0f : -1.0f;
        Drag(x - sign * kReach, across, x + sign * kReach, across, kStep);
        mFrames(kBetweenSwipes);
    }
    return broken();
}

bool cMiniGameHands::SwipeOffGateLock() const {
    using Gui::cLotechGateSmashApp;
    auto* app = dynamic_cast<cLotechGateSmashApp*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    constexpr int32_t kStartFrames = 60;
    if (!Until(kStartFrames, [app] { return app->State() == Gui::cPdaApp::kRunning; })) return false;
    const cPadlockSmash* lock = app->Padlock();
    if (lock == nullptr) return false;
    if (!SwipePadlock(static_cast<float>(lock->X()), static_cast<float>(lock->Y()),
                      [lock] { return lock->IsBroken(); })) {
        return false;
    }
    constexpr int32_t kGoneFrames = 600;
    return Until(kGoneFrames, [] { return !IsScreenUp(cLotechGateSmashApp::kAppId); });
}

bool cMiniGameHands::OpenLiftGate() const {
    using Gui::cLiftGateSmashApp;
    auto* app = dynamic_cast<cLiftGateSmashApp*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    constexpr int32_t kStartFrames = 60;
    if (!Until(kStartFrames, [app] { return app->State() == Gui::cPdaApp::kRunning && app->Padlock() != nullptr; })) {
        return false;
    }
    const cPadlockSmash* lock = app->Padlock();
    if (!SwipePadlock(static_cast<float>(lock->X()), static_cast<float>(lock->Y()),
                      [app] { return app->GameState() != cLiftGateSmashApp::kSmash; })) {
        return false;
    }
    constexpr int32_t kOpenFrames = 300;
    if (!Until(kOpenFrames, [app] { return app->GameState() == cLiftGateSmashApp::kPress; })) return false;
    // The button's middle, where the halves have uncovered it.
    const float reach = static_cast<float>(cLiftGateSmashApp::kButtonReach) / 2.0f;
    Tap(static_cast<float>(cLiftGateSmashApp::kButtonX) + reach, static_cast<float>(cLiftGateSmashApp::kButtonY) + reach);
    constexpr int32_t kPressFrames = 30;
    return Until(kPressFrames, [app] { return app->GameState() == cLiftGateSmashApp::kDone; });
}

bool cMiniGameHands::SearchBody() const {
    using Gui::cSearchingBodiesApp;
    auto* app = dynamic_cast<cSearchingBodiesApp*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    // The player can die or be arrested while his fingers are on the body:
    // the screen that takes over destroys this one, so each look at it asks
    // first whether it is still up.
    const auto up = [app] { return Pda().GetCurrentApp() == app; };
    const auto in = [app, up](int32_t state) { return up() && app->GameState() == state; };
    constexpr int32_t kStartFrames = 60;
    if (!Until(kStartFrames, [app, up] { return up() && app->State() == Gui::cPdaApp::kRunning; })) return false;
    // The middle of the marked spot on each of the body's two pictures, on
    // the screen slid in to its place.
    constexpr float kSlid = static_cast<float>(cSearchingBodiesApp::kSlideX);
    constexpr std::array<std::array<float, 2>, 2> kSpots{{{kSlid + 92.0f, 504.0f}, {kSlid + 342.0f, 554.0f}}};
    const auto variant = static_cast<size_t>(std::clamp(app->Variant(), 0, 1));
    // The screen's opening help takes the first tap; the spot is tapped
    // until the search begins.
    constexpr int32_t kTaps = 5;
    constexpr int32_t kBetweenTaps = 20;
    for (int32_t tap = 0; tap < kTaps && in(cSearchingBodiesApp::kWaitTap); ++tap) {
        Tap(kSpots[variant][0], kSpots[variant][1]);
        mFrames(kBetweenTaps);
    }
    constexpr int32_t kStepFrames = 30;
    if (!Until(kStepFrames, [in] { return in(cSearchingBodiesApp::kWaitSwipe); })) return false;
    // The body swiped over to the left.
    constexpr float kSwipeFromX = kSlid + 400.0f;
    constexpr float kSwipeToX = kSlid + 50.0f;
    constexpr float kSwipeY = 400.0f;
    constexpr float kSwipeStep = 25.0f;
    Drag(kSwipeFromX, kSwipeY, kSwipeToX, kSwipeY, kSwipeStep);
    constexpr int32_t kTurnFrames = 60;
    if (!Until(kTurnFrames, [in] { return in(cSearchingBodiesApp::kPockets); })) return false;
    mFrames(2);
    // Each pocket's contents taken from the middle of what shows of them
    // and pulled up past their pocket's top; a pull that did not bring
    // them out is made again.
    constexpr int32_t kPulls = 4;
    constexpr float kPullUp = 180.0f;
    constexpr float kPullStep = 10.0f;
    constexpr int32_t kSettleFrames = 90;
    const auto searching = [in] { return in(cSearchingBodiesApp::kPockets); };
    for (int32_t pull = 0; pull < kPulls && searching(); ++pull) {
        for (int32_t i = 0; i < cSearchingBodiesApp::kPocketCount && searching(); ++i) {
            Gui::cWalletItem* item = app->Pocket(i);
            if (item == nullptr || item->IsDone()) continue;
            const Gui::sWndRect rect = item->GetAbsoluteRect();
            const float x = static_cast<float>(rect.x + rect.w / 2);
            const float y = static_cast<float>(rect.y + rect.h / 2);
            Drag(x, y, x, y - kPullUp, kPullStep);
            Until(kSettleFrames, [item, &searching] {
                return !searching() || item->IsDone() || item->State() == Gui::cWalletItem::kResting;
            });
        }
    }
    return Until(kSettleFrames, [app, up] { return up() && app->IsFinished(); });
}

bool cMiniGameHands::CrackSafe() const {
    using App = Gui::cSafeCrackingApp;
    auto* app = dynamic_cast<App*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    // The sensor is taken in its middle and carried by the offset that
    // brings its corner onto the door's mark.
    constexpr float kSensorX = 668.0f;
    constexpr float kSensorY = 480.0f;
    constexpr float kSensorMiddleX = 51.0f;
    constexpr float kSensorMiddleY = 49.0f;
    constexpr float kCarryStep = 12.0f;
    // The dial's hub, the finger's round about it, and the step it goes a
    // frame: a sixth of a number's sector.
    constexpr float kDialX = 818.0f;
    constexpr float kDialY = 332.0f;
    constexpr float kDialRadius = 110.0f;
    constexpr float kStepRadians = kFullTurn / 60.0f;
    constexpr int32_t kSteps = 2 * 60;
    // The gauge climbs a light a frame to its flare.
    constexpr int32_t kGaugeFrames = 8;
    constexpr uint8_t kFlare = 7;
    constexpr int32_t kFreeFrames = 10;
    mFrames(kSlideFrames);
    Drag(kSensorX + kSensorMiddleX, kSensorY + kSensorMiddleY, App::kSensorTargetX + kSensorMiddleX,
         App::kSensorTargetY + kSensorMiddleY, kCarryStep);
    const auto state = [app](uint32_t wanted) {
        return [app, wanted] { return app->GameState() == static_cast<int32_t>(wanted); };
    };
    if (!Until(kSlideFrames, state(App::kFirstNumber))) return false;
    for (uint32_t number = App::kFirstNumber; number <= App::kThirdNumber; ++number) {
        // Anticlockwise on the screen (y down) is the way of falling angle.
        const float sign = number == App::kSecondNumber ? 1.0f : -1.0f;
        float angle = 0.0f;
        float x = kDialX + kDialRadius;
        float y = kDialY;
        mTouch(ePhase::kDown, x, y);
        mFrames(1);
        bool flared = false;
        for (int32_t step = 0; step < kSteps && !flared; ++step) {
            angle += sign * kStepRadians;
            x = kDialX + kDialRadius * std::cos(angle);
            y = kDialY + kDialRadius * std::sin(angle);
            mTouch(ePhase::kMove, x, y);
            mFrames(1);
            flared = Until(kGaugeFrames, [app] { return app->GaugeLevel() >= kFlare; });
        }
        mTouch(ePhase::kUp, x, y);
        mFrames(2);
        if (!flared || !Until(kStepFrames, state(number + 1))) return false;
        // The touch state frees the finger before the next press is one.
        mFrames(kFreeFrames);
    }
    // The app is asked only while its screen is up.
    const auto gone = [] { return !IsScreenUp(App::kAppId); };
    bool opened = false;
    Until(kCloseFrames, [app, &gone, &opened] { return gone() || (opened = app->IsSafeOpen()); });
    return opened && Until(kCloseFrames * 2, gone);
}

bool cMiniGameHands::PlantBug() const {
    using App = Gui::cBugPlantingApp;
    auto* app = dynamic_cast<App*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    // Each part taken a little inside its picture's corner and drawn the
    // length of its line, a few points a frame; the finger rests before the
    // next, which would else be taken for a second tap of this one.
    struct sDraw {
        App::ePart part;
        float dy;
    };
    constexpr std::array<sDraw, App::kPartCount> kDraws{
        {{App::kBody, -140.0f}, {App::kSecondPart, -70.0f}, {App::kThirdPart, -70.0f}, {App::kFourthPart, 70.0f}}};
    constexpr float kIntoPart = 20.0f;
    constexpr float kPartStep = 10.0f;
    // The step after the last part's is the wait for the switch.
    constexpr int32_t kSwitchStep = 5;
    constexpr int32_t kLitStep = 6;
    mFrames(kSlideFrames);
    for (const sDraw& draw : kDraws) {
        const int32_t step = app->Step();
        const Gui::cInteractiveSpriteWindow* part = app->Part(draw.part);
        if (part == nullptr) return false;
        const float x = static_cast<float>(part->SpritePosition().x) + kIntoPart;
        const float y = static_cast<float>(part->SpritePosition().y) + kIntoPart;
        Drag(x, y, x, y + draw.dy, kPartStep);
        mFrames(kTouchRestFrames);
        if (app->Step() <= step) return false;
    }
    if (app->Step() != kSwitchStep) return false;
    // The switch takes a finger 80 points below where it is drawn, held
    // until the light comes on.
    constexpr float kSwitchX = App::kSwitchLeft + App::kSwitchWidth / 2.0f;
    constexpr float kSwitchY = App::kSwitchTop + App::kSwitchHeight / 2.0f - App::kSwitchTouchDrop;
    constexpr int32_t kPressFrames = 5;
    mTouch(ePhase::kDown, kSwitchX, kSwitchY);
    Until(kPressFrames, [app] { return app->Step() == kLitStep; });
    mTouch(ePhase::kUp, kSwitchX, kSwitchY);
    mFrames(1);
    if (!app->IsLightShown()) return false;
    // The game reports 41 frames after the light; the script ends it then.
    constexpr int32_t kReportFrames = App::kReportAfter + kCloseFrames;
    return Until(kReportFrames, [] { return !IsScreenUp(App::kAppId); });
}

bool cMiniGameHands::AssembleRifle() const {
    using App = Gui::cRifleConstructionApp;
    auto* app = dynamic_cast<App*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    if (!Until(kSlideFrames, [app] { return app->SlideCurrent().x == 0; })) return false;
    // Between the steps the parts fade and move and the next picture comes
    // in off the resource thread: the finger waits for the step's prompt.
    constexpr int32_t kNextStepFrames = 300;
    const auto reach = [this, app](int32_t state) {
        return Until(kNextStepFrames, [app, state] { return app->GameState() == state; });
    };
    // A straight step: the finger down on the arrow's start and drawn the
    // whole length of its line, a few points a frame; the last finger's
    // slot is freed first.
    constexpr float kLineStep = 6.0f;
    const auto line = [this, app, &reach](int32_t state, const App::sLineGestureRecord& gesture) {
        if (!reach(state)) return false;
        mFrames(2);
        Drag(gesture.from.x, gesture.from.y, gesture.to.x, gesture.to.y, kLineStep);
        return Until(kStepFrames, [app, state] { return app->GameState() > state; });
    };
    // Twenty degrees a frame round the screw, well inside its ring.
    constexpr float kWindRadius = 50.0f;
    constexpr float kWindTurn = -1.15f;
    constexpr float kRoundStep = kFullTurn / 18.0f;
    const auto wind = [this, app, &reach](int32_t state) {
        if (!reach(state)) return false;
        mFrames(2);
        Circle(App::kWindCentre.x, App::kWindCentre.y, kWindRadius, kWindTurn, kRoundStep,
               [app, state] { return app->GameState() > state; });
        return app->GameState() > state;
    };
    if (!line(App::kOpenCase, App::g_OpenCaseGesture) || !line(App::kStockIn, App::g_StockInGesture) ||
        !wind(App::kWindFirst) || !wind(App::kWindSecond) || !line(App::kScopeRight, App::g_ScopeRightGesture) ||
        !line(App::kScopeLeft, App::g_ScopeLeftGesture) || !line(App::kMagazineIn, App::g_MagazineInGesture) ||
        !line(App::kBoltIn, App::g_BoltInGesture)) {
        return false;
    }
    // The bolt's prompt runs round the upper side of its ring from near its
    // top: the finger follows it clockwise from there, a little past the
    // quarter turn.
    constexpr float kBoltRadius = 100.0f;
    constexpr float kBoltTurns = 0.3f;
    if (!reach(App::kBoltTurn)) return false;
    mFrames(2);
    Circle(App::kBoltCentre.x, App::kBoltCentre.y, kBoltRadius, kBoltTurns, kRoundStep,
           [app] { return app->GameState() > App::kBoltTurn; }, App::cBoltGesture::kArcStart);
    if (app->GameState() <= App::kBoltTurn) return false;
    // The game reports 21 frames after its last step and its screen goes.
    return Until(kNextStepFrames + kCloseFrames, [] { return !IsScreenUp(App::kAppId); });
}

namespace {

// The goods screens take a finger once they stand and their grids are
// still; a grid that shows its rows again after a drop settles for a few
// frames.
constexpr int32_t kGoodsReadyFrames = 120;
constexpr float kGoodsDragStep = 12.0f;

bool IsGoodsScreenReady(const Gui::cPdaApp& app, const Gui::cGoodsGrids& grids) {
    return grids.IsIdle() && app.State() == Gui::cPdaApp::kRunning && !Pda().IsAppSwitching() &&
           Pda().InputDelay() == 0;
}

// The middle of the part of a window that lies inside its grid: an item
// overhangs its cell, and only the part inside the grid takes a finger.
void MiddleWithin(const Gui::cWnd& window, const Gui::cWnd& grid, float& x, float& y) {
    const Gui::sWndRect a = window.GetAbsoluteRect();
    const Gui::sWndRect b = grid.GetAbsoluteRect();
    const int32_t left = std::max(a.x, b.x);
    const int32_t top = std::max(a.y, b.y);
    const int32_t right = std::min(a.x + a.w, b.x + b.w);
    const int32_t bottom = std::min(a.y + a.h, b.y + b.h);
    x = static_cast<float>(left + right) / 2.0f;
    y = static_cast<float>(top + bottom) / 2.0f;
}

}  // namespace

template <class tApp>
tApp* cMiniGameHands::ReadyGoodsScreen() const {
    const auto current = [] { return dynamic_cast<tApp*>(Pda().GetCurrentApp()); };
    Until(kGoodsReadyFrames, [&current] {
        const tApp* app = current();
        return app != nullptr && IsGoodsScreenReady(*app, app->Grids());
    });
    tApp* app = current();
    return app != nullptr && IsGoodsScreenReady(*app, app->Grids()) ? app : nullptr;
}

bool cMiniGameHands::DropGoods(const Gui::cGoodsGrids& grids, int32_t from, uint32_t goods) const {
    const Gui::cBaseDraggableButton* item = grids.ItemOf(from, goods);
    const Gui::cDraggableButtonBox* source = grids.Grid(from);
    const Gui::cDraggableButtonBox* target = grids.Grid(from == 0 ? 1 : 0);
    if (item == nullptr || source == nullptr || target == nullptr) return false;
    float fromX = 0.0f;
    float fromY = 0.0f;
    MiddleWithin(*item, *source, fromX, fromY);
    const Gui::sWndRect to = target->GetAbsoluteRect();
    Drag(fromX, fromY, static_cast<float>(to.x + to.w / 2), static_cast<float>(to.y + to.h / 2), kGoodsDragStep);
    mFrames(kTouchRestFrames);
    return true;
}

Gui::cTradeApp::eTrade cMiniGameHands::TradeOne(bool buy, uint32_t goods) const {
    using App = Gui::cTradeApp;
    App* app = ReadyGoodsScreen<App>();
    if (app == nullptr || !DropGoods(app->Grids(), buy ? App::kDealerGrid : App::kPlayerGrid, goods)) {
        return App::eTrade::kNoDeal;
    }
    app = dynamic_cast<App*>(Pda().GetCurrentApp());
    if (app == nullptr) return App::eTrade::kNoDeal;
    const App::eTrade answer = app->LastTrade();
    ReadyGoodsScreen<App>();
    return answer;
}

bool cMiniGameHands::TradeBuy(uint32_t goods, int32_t units) const {
    for (int32_t i = 0; i < units; ++i) {
        const uint16_t before = Gui::cTradeApp::PlayerUnits(goods);
        if (TradeOne(true, goods) != Gui::cTradeApp::eTrade::kDone) return false;
        if (Gui::cTradeApp::PlayerUnits(goods) != before + 1) return false;
    }
    return true;
}

bool cMiniGameHands::TradeSell(uint32_t goods, int32_t units) const {
    for (int32_t i = 0; i < units; ++i) {
        const uint16_t before = Gui::cTradeApp::PlayerUnits(goods);
        if (TradeOne(false, goods) != Gui::cTradeApp::eTrade::kDone) return false;
        if (Gui::cTradeApp::PlayerUnits(goods) + 1 != before) return false;
    }
    return true;
}

template <class tApp>
bool cMiniGameHands::TapQuit() const {
    const tApp* app = ReadyGoodsScreen<tApp>();
    if (app == nullptr) return false;
    const Gui::cWnd* quit = app->GetChildById(app->BackButtonId());
    if (quit == nullptr) return false;
    const Gui::sWndRect rect = quit->GetAbsoluteRect();
    Tap(static_cast<float>(rect.x + rect.w / 2), static_cast<float>(rect.y + rect.h / 2));
    return Until(kCloseFrames, [] { return !IsScreenUp(tApp::kAppId); });
}

bool cMiniGameHands::CloseTrade() const { return TapQuit<Gui::cTradeApp>(); }

Gui::cSafehouseApp::eMove cMiniGameHands::StashOne(bool store, uint32_t goods) const {
    using App = Gui::cSafehouseApp;
    App* app = ReadyGoodsScreen<App>();
    if (app == nullptr || !DropGoods(app->Grids(), store ? App::kCarriedGrid : App::kStashGrid, goods)) {
        return App::eMove::kNoGoods;
    }
    app = dynamic_cast<App*>(Pda().GetCurrentApp());
    if (app == nullptr) return App::eMove::kNoGoods;
    const App::eMove answer = app->LastMove();
    ReadyGoodsScreen<App>();
    return answer;
}

bool cMiniGameHands::TakeFromStash(uint32_t goods, int32_t units) const {
    for (int32_t i = 0; i < units; ++i) {
        const uint16_t before = TradeMgr().GetCarried(goods);
        if (StashOne(false, goods) != Gui::cSafehouseApp::eMove::kDone) return false;
        if (TradeMgr().GetCarried(goods) != before + 1) return false;
    }
    return true;
}

bool cMiniGameHands::PutInStash(uint32_t goods, int32_t units) const {
    for (int32_t i = 0; i < units; ++i) {
        const uint16_t before = TradeMgr().GetCarried(goods);
        if (StashOne(true, goods) != Gui::cSafehouseApp::eMove::kDone) return false;
        if (TradeMgr().GetCarried(goods) + 1 != before) return false;
    }
    return true;
}

bool cMiniGameHands::LeaveSafehouse() const { return TapQuit<Gui::cSafehouseApp>(); }

bool cMiniGameHands::MakeMolotovs(int32_t wanted) const {
    using Gui::cMolotovApp;
    auto* app = dynamic_cast<cMolotovApp*>(Pda().GetCurrentApp());
    if (app == nullptr) return false;
    // The bench scrolls up once the can is bought: a finger at a point of
    // its own layout, wherever it stands, seen for two frames.
    constexpr int32_t kSeen = 2;
    const auto touch = [&](ePhase phase, float x, float y) {
        mTouch(phase, x + static_cast<float>(app->Offset().x), y + static_cast<float>(app->Offset().y));
        mFrames(kSeen);
    };
    const auto inState = [app](int32_t state) { return [app, state] { return app->GameState() == state; }; };
    mFrames(kSlideFrames);
    const cMolotovApp::sCan& can = cMolotovApp::kCans[app->IsFreeMode() ? 2 : 0];
    constexpr float kShopMiddle = (cMolotovApp::kShopTop + cMolotovApp::kShopBottom) / 2.0f;
    Tap(static_cast<float>(can.left + can.right) / 2.0f, kShopMiddle);
    constexpr int32_t kBottleFrames = 180;
    if (!Until(kBottleFrames, inState(cMolotovApp::kFill))) return false;
    // The can's handle, the funnel it tilts over, the rag on the bench,
    // the bottle's neck it drops into and the two pushes down.
    constexpr float kCanX = 800.0f;
    constexpr float kCanY = 350.0f;
    constexpr float kFunnelX = 550.0f;
    constexpr float kRagX = 850.0f;
    constexpr float kRagY = 620.0f;
    constexpr float kNeckX = 400.0f;
    constexpr float kNeckY = 600.0f;
    constexpr float kPushX = 450.0f;
    constexpr std::array<float, 3> kPushY{560.0f, 585.0f, 610.0f};
    constexpr int32_t kPourFrames = 600;
    constexpr int32_t kRagFrames = 10;
    while (app->MolotovCount() < wanted && app->GameState() == cMolotovApp::kFill) {
        touch(ePhase::kDown, kCanX, kCanY);
        touch(ePhase::kMove, kFunnelX, kCanY);
        Until(kPourFrames,
              [app] { return app->Fill() > cMolotovApp::kFullFill || app->GameState() != cMolotovApp::kFill; });
        touch(ePhase::kMove, kCanX, kCanY);
        touch(ePhase::kUp, kCanX, kCanY);
        if (!Until(kRagFrames, inState(cMolotovApp::kRag))) break;
        touch(ePhase::kDown, kRagX, kRagY);
        touch(ePhase::kMove, kNeckX, kNeckY);
        touch(ePhase::kUp, kNeckX, kNeckY);
        touch(ePhase::kDown, kPushX, kPushY[0]);
        touch(ePhase::kMove, kPushX, kPushY[1]);
        touch(ePhase::kMove, kPushX, kPushY[2]);
        mFrames(1);
        touch(ePhase::kUp, kPushX, kPushY[2]);
        Until(kBottleFrames, [app] {
            return app->GameState() == cMolotovApp::kFill || app->GameState() == cMolotovApp::kEnd;
        });
    }
    const int32_t made = app->MolotovCount();
    if (app->GameState() != cMolotovApp::kEnd) Tap(cMolotovApp::kCloseX, cMolotovApp::kCloseY);
    constexpr int32_t kResultFrames = 900;
    return Until(kResultFrames, [] { return !IsScreenUp(cMolotovApp::kAppId); }) && made >= wanted;
}
