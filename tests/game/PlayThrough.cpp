#include "tests/game/PlayThrough.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string_view>

#include "engine/ai/AITask.h"
#include "engine/ai/PlayerInVehicle.h"
#include "engine/ai/PlayerOnFoot.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HostEvents.h"
#include "gui/controls/TouchLayer.h"
#include "gui/frontend/SaveLoadApp.h"
#include "gui/frontend/Settings.h"
#include "gui/hud/DynamicHudLayout.h"
#include "gui/hud/HelpTextBox.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/HudWeaponSelect.h"
#include "gui/map/MapApp.h"
#include "gui/hud/HudTexts.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/ListBox.h"
#include "gui/window/WidgetBar.h"
#include "gui/worldapps/EmailApp.h"
#include "missions/ken_a/kena01.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionLauncher.h"
#include "missions/main/MissionRecords.h"
#include "platform/host/MediaClock.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "shell/GlView.h"
#include "tests/game/SharedGame.h"

namespace {

constexpr int32_t kTurn = 65536;
// The driving pilot: how far off the car's heading it steers, how near it
// slows down and when it counts the car as stopped.
constexpr int32_t kSteerDeadBand = 1500;
constexpr int32_t kSlowDownReach = 12 * kFixedOne;
constexpr int64_t kStoppedSpeedSquared = int64_t{kFixedOne / 8} * (kFixedOne / 8);
// A screen switch of the PDA; the longest wait for a queued mail.
constexpr int32_t kScreenFrames = 120;
constexpr int32_t kMailQueueFrames = 2400;
// The file of save slot 0 in the documents folder.
constexpr const char* kSlotFile = "savegame0";
// The longest a loaded game takes to hand the player his controls.
constexpr int32_t kWalkOutFrames = 900;
// A fresh press of the enter key when an attempt has come to nothing.
constexpr int32_t kEnterRetryFrames = 150;

// The context help's box: its element of the HUD's layout, and the frames
// it takes to open.
constexpr size_t kHelpBoxElement = 1;
constexpr int32_t kBoxOpenFrames = 15;

// The walk into a launch point: where he starts behind it, the last steps
// in along the way it faces, and at a walk-in's door the steps up to it.
constexpr double kStartBack = 8.0;
constexpr double kLastSteps = 3.0;
constexpr int32_t kSettleFrames = 30;
constexpr int32_t kWayInFrames = 600;
constexpr int32_t kLastStepsFrames = 300;
constexpr int32_t kStopBeforeTurnFrames = 15;
constexpr int32_t kStandFrames = 45;
constexpr int32_t kDoorStepFrames = 4;
constexpr int32_t kDoorSteps = 6;

int32_t Wrapped(int32_t angle) { return static_cast<int16_t>(static_cast<uint16_t>(angle)); }

bool Within(const sFixedVector& at, const sFixedVector& point, int32_t reach) {
    return std::abs(int64_t{at.x} - point.x) <= reach && std::abs(int64_t{at.y} - point.y) <= reach;
}

// The point units behind one facing heading (degrees).
sFixedVector Behind(const sFixedVector& at, int32_t heading, double units) {
    const double radians = heading * std::numbers::pi / 180.0;
    return {at.x - static_cast<int32_t>(std::lround(units * kFixedOne * std::sin(radians))),
            at.y - static_cast<int32_t>(std::lround(units * kFixedOne * std::cos(radians))), at.z};
}

}  // namespace

cPlayThrough::cPlayThrough() = default;

int32_t cPlayThrough::HeadingFrom(const sFixedVector& from, const sFixedVector& to) { return HeadingBetween(from, to); }

bool cPlayThrough::Start(std::string& error, eFirstMission firstMission) {
    LetGo();
    mRun.reset();
    mRun.emplace(mNoScript, cScriptedRun::eDrawing::kUndrawn, firstMission);
    return mRun->Start(error);
}

bool cPlayThrough::StartFromSave(std::span<const uint8_t> save, std::string& error) {
    LetGo();
    mRun.reset();
    mRun.emplace(mNoScript, cScriptedRun::eDrawing::kUndrawn, eFirstMission::kStory);
    const bool started = mRun->Start(error, [save] {
        std::ofstream file(cSharedGame::Get().Documents() / kSlotFile, std::ios::binary);
        file.write(reinterpret_cast<const char*>(save.data()), static_cast<std::streamsize>(save.size()));
    });
    if (!started) return false;
    // A loaded game walks the player out of his safehouse's door first; a
    // player moved before that walk ends would be walked on by it.
    if (!Until(kWalkOutFrames, [this] { return HasControl(); })) {
        error = "the player never had his controls after the load";
        return false;
    }
    return true;
}

bool cPlayThrough::HasControl() const {
    const cPlayer& player = Player();
    const iAITask* task = player.GetActiveTask();
    return player.IsControlsEnabled() && task != nullptr &&
           (task->IsType(&cPlayerOnFoot::kTypeTag) || task->IsType(&cPlayerInVehicle::kTypeTag));
}

std::vector<uint8_t> cPlayThrough::SaveWithMissionsDone(std::span<const uint32_t> missions, uint32_t armedFor) {
    // Passed, each is done and has paid what it pays.
    for (const uint32_t mission : missions) {
        MissionDirector().SetMissionDone(mission);
        MissionDirector().RewardForMission(mission, false);
    }
    // The weapons the missions left him with: the game's own list of what a
    // player has as the mission starts, which its replay hands him.
    for (const sReplayWeapon& weapon : ReplayStartingWeapons(armedFor)) {
        GetScriptPlayer(0).GiveWeapon(weapon.type, weapon.ammo, false);
    }
    // The mails that came with them meanwhile, each read by the player, and
    // the records the world's refresh after a pass writes for the save.
    Until(kMailQueueFrames, [] { return cProgressRecord::GetQueuedEmailCount() == 0; });
    if (!ReadAllMail()) return {};
    SaveMissionRecords(MissionDirector());
    if (!SaveGameMgr().SaveGame(0, false)) return {};
    return SlotFile();
}

std::vector<uint8_t> cPlayThrough::SaveGame() {
    // The pause menu's save button writes the screen's mode before it opens
    // it; the slot's button then saves and goes back.
    Gui::cPauseLoadSaveDelApp::SetScreenMode(Gui::cPauseLoadSaveDelApp::kSave);
    Pda().LoadApp(Gui::cPauseLoadSaveDelApp::kAppId);
    if (!Until(kScreenFrames, [] { return Pda().GetCurrentAppId() == Gui::cPauseLoadSaveDelApp::kAppId; })) return {};
    auto* screen = dynamic_cast<Gui::cPauseLoadSaveDelApp*>(Pda().GetCurrentApp());
    if (screen == nullptr || screen->Mode() != Gui::cPauseLoadSaveDelApp::kSave || !screen->ChooseSlot(0)) return {};
    Frames(2);
    if (!BackToTheGame()) return {};
    return SlotFile();
}

std::vector<uint8_t> cPlayThrough::SlotFile() {
    std::ifstream file(cSharedGame::Get().Documents() / kSlotFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool cPlayThrough::StartFromSaveWith(std::span<const uint32_t> missions, uint32_t armedFor, std::string& error) {
    const std::vector<uint8_t> save = SaveWithMissionsDone(missions, armedFor);
    if (save.empty()) {
        error = "the game with the missions done could not be saved";
        return false;
    }
    return StartFromSave(save, error);
}

bool cPlayThrough::StartAfterMissions(std::span<const uint32_t> missions, std::string& error, uint32_t armedFor) {
    return Start(error, eFirstMission::kStandIn) && StartFromSaveWith(missions, armedFor, error);
}

bool cPlayThrough::StartAfterMission(uint32_t mission, std::string& error) {
    if (!Start(error, eFirstMission::kStandIn)) return false;
    std::vector<uint32_t> passed = MissionsBefore(mission);
    passed.push_back(mission);
    return StartFromSaveWith(passed, 0, error);
}

std::vector<uint32_t> cPlayThrough::MissionsBefore(uint32_t mission) {
    std::vector<uint32_t> before{kena01::kMissionId};
    const auto add = [&before](const auto& self, uint32_t id) -> void {
        const MissionRecord* record = MissionDirector().FindRecordOf(id);
        if (record == nullptr) return;
        for (uint32_t i = 0; i < record->prerequisiteCount; ++i) {
            const uint32_t prerequisite = record->prerequisites[i];
            if (prerequisite == kNoMissionId || std::ranges::find(before, prerequisite) != before.end()) continue;
            self(self, prerequisite);
            before.push_back(prerequisite);
        }
    };
    add(add, mission);
    return before;
}

// A frame's own reads have a wall-clock budget, and the fixed clock runs
// frames far faster than a player's: what the frame asked the package for
// has arrived after it, as at a player's pace, so how busy the machine is
// never decides whether a parked car or a sector is there when he comes.
void cPlayThrough::Frame() {
    mRun->RunFrame();
    ResourceManager().Flush();
}

void cPlayThrough::Frames(int32_t count) {
    for (int32_t i = 0; i < count; ++i) Frame();
}

cPlayer& cPlayThrough::Player() const { return *PlayerTable().Get(0); }

sFixedVector cPlayThrough::PlayerPosition() const { return Player().GetPosition(); }

bool cPlayThrough::IsNear(const sFixedVector& point, int32_t reach) const { return Within(PlayerPosition(), point, reach); }

// --- the hands -----------------------------------------------------------------

void cPlayThrough::Hold(eKey key, bool down) {
    const auto index = static_cast<size_t>(key);
    if (mHeld.test(index) == down) return;
    mHeld.set(index, down);
    Shell().WindowEvents().OnKey(key, HostKeyCharacter(key), down);
}

void cPlayThrough::Press(eKey key) {
    Hold(key, true);
    Frame();
    Hold(key, false);
    Frame();
}

void cPlayThrough::LetGo() {
    for (size_t key = 0; key < mHeld.size(); ++key) {
        if (mHeld.test(key)) Hold(static_cast<eKey>(key), false);
    }
}

void cPlayThrough::Touch(int32_t phase, float x, float y) {
    // The view's drawable has one pixel a point.
    const sHostTouch touch{x, y, HostUptime(), 0.0f};
    const eHostTouchPhase hostPhase = phase == cInputScript::kTouchDown   ? eHostTouchPhase::Began
                                      : phase == cInputScript::kTouchMove ? eHostTouchPhase::Moved
                                                                          : eHostTouchPhase::Ended;
    Shell().WindowEvents().OnTouches(hostPhase, {&touch, 1});
}

void cPlayThrough::TouchDown(float x, float y) { Touch(cInputScript::kTouchDown, x, y); }
void cPlayThrough::TouchMove(float x, float y) { Touch(cInputScript::kTouchMove, x, y); }
void cPlayThrough::TouchUp(float x, float y) { Touch(cInputScript::kTouchUp, x, y); }

void cPlayThrough::Drag(float fromX, float fromY, float toX, float toY) {
    constexpr float kStep = 6.0f;
    const float length = std::hypot(toX - fromX, toY - fromY);
    const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(length / kStep)));
    TouchDown(fromX, fromY);
    Frame();
    for (int32_t step = 1; step <= steps; ++step) {
        const float f = static_cast<float>(step) / static_cast<float>(steps);
        TouchMove(fromX + f * (toX - fromX), fromY + f * (toY - fromY));
        Frame();
    }
    TouchUp(toX, toY);
    Frame();
}

void cPlayThrough::LayoutTouchDown(float x, float y) {
    float sx = 0.0f;
    float sy = 0.0f;
    LayoutPointOnScreen(x, y, sx, sy);
    TouchDown(sx, sy);
}

void cPlayThrough::LayoutTouchMove(float x, float y) {
    float sx = 0.0f;
    float sy = 0.0f;
    LayoutPointOnScreen(x, y, sx, sy);
    TouchMove(sx, sy);
}

void cPlayThrough::LayoutTouchUp(float x, float y) {
    float sx = 0.0f;
    float sy = 0.0f;
    LayoutPointOnScreen(x, y, sx, sy);
    TouchUp(sx, sy);
}

void cPlayThrough::LayoutTap(float x, float y) {
    constexpr int32_t kFreeFrames = 3;
    LayoutTouchDown(x, y);
    Frames(2);
    LayoutTouchUp(x, y);
    Frames(kFreeFrames);
}

int32_t cPlayThrough::CircleSteps(float turns) {
    constexpr float kStepRadians = 0.25f;
    return std::max(1, static_cast<int32_t>(std::ceil(std::fabs(turns) * kFullTurnRadians / kStepRadians)));
}

void cPlayThrough::Tap(float x, float y) {
    TouchDown(x, y);
    Frames(2);
    TouchUp(x, y);
    Frame();
}

// --- the moves -----------------------------------------------------------------

void cPlayThrough::KeysTowards(int32_t heading) {
    const sDirectionControls controls = DirectionControlsFor(heading);
    Hold(kKeyUp, controls.up);
    Hold(kKeyRight, controls.right);
    Hold(kKeyDown, controls.down);
    Hold(kKeyLeft, controls.left);
}

void cPlayThrough::StepTowards(const sFixedVector& point) {
    const std::optional<int32_t> heading = mWalk.Step(Player().GetPosition(), point);
    if (heading.has_value()) {
        KeysTowards(*heading);
    } else {
        LetGo();
    }
}

bool cPlayThrough::WalkTo(const sFixedVector& point, int32_t reach, int32_t frameLimit) {
    return WalkUntil(point, frameLimit, [this, &point, reach] { return IsNear(point, reach); });
}

bool cPlayThrough::TurnTowards(int32_t heading, int32_t frameLimit) {
    // Within a sixteenth of a turn.
    constexpr int32_t kFacing = kTurn / 16;
    const auto facing = [this, heading] { return std::abs(Wrapped(Player().GetHeading() - heading)) <= kFacing; };
    for (int32_t i = 0; i < frameLimit && !facing(); ++i) {
        KeysTowards(heading);
        Frame();
    }
    LetGo();
    return facing();
}

bool cPlayThrough::GetIn(int32_t frameLimit) {
    for (int32_t i = 0; i < frameLimit && Player().GetVehicle() == nullptr; ++i) {
        if (i % kEnterRetryFrames == 0) {
            Hold(kKeyEnter, true);
            Frame();
            Hold(kKeyEnter, false);
        }
        Frame();
    }
    return Player().GetVehicle() != nullptr;
}

bool cPlayThrough::GetOut(int32_t frameLimit) {
    for (int32_t i = 0; i < frameLimit && Player().GetVehicle() != nullptr; ++i) {
        if (i % kEnterRetryFrames == 0) {
            Hold(kKeyEnter, true);
            Frame();
            Hold(kKeyEnter, false);
        }
        Frame();
    }
    return Player().GetVehicle() == nullptr;
}

bool cPlayThrough::OpenMailScreen() {
    Pda().LoadApp(Gui::cEmailApp::kAppId);
    return Until(kScreenFrames, [] { return Pda().GetCurrentAppId() == Gui::cEmailApp::kAppId; });
}

bool cPlayThrough::BackToTheGame() {
    Pda().LoadApp(Gui::cPda::kHudAppId);
    return Until(kScreenFrames, [] { return Pda().GetCurrentAppId() == Gui::cPda::kHudAppId; });
}

bool cPlayThrough::ReadMail(int32_t subject, int32_t frameLimit) {
    if (!Until(frameLimit, [subject] { return IsEmailPresent(subject); })) return false;
    if (IsEmailRead(subject)) return true;
    if (!OpenMailScreen()) return false;
    auto* screen = dynamic_cast<Gui::cEmailApp*>(Pda().GetCurrentApp());
    const int32_t mail = cProgressRecord::FindEmail(static_cast<uint16_t>(subject));
    if (screen == nullptr || !screen->OpenMail(mail)) return false;
    Frames(2);
    return BackToTheGame() && IsEmailRead(subject);
}

bool cPlayThrough::ReadAllMail() {
    if (!OpenMailScreen()) return false;
    auto* screen = dynamic_cast<Gui::cEmailApp*>(Pda().GetCurrentApp());
    if (screen == nullptr) return false;
    for (uint32_t n = 0; n < cProgressRecord::GetEmailCount(); ++n) {
        if ((cProgressRecord::GetEmail(n).flags & kEmailUnread) != 0) screen->OpenMail(static_cast<int32_t>(n));
    }
    Frames(2);
    return BackToTheGame();
}

const cMissionLauncher* cPlayThrough::AwaitLaunchPoint(uint32_t mission, int32_t frameLimit) {
    const cMissionLauncher* point = nullptr;
    Until(frameLimit, [&point, mission] {
        for (uint32_t i = 0; i < MissionDirector().LauncherCount(); ++i) {
            const cMissionLauncher* launcher = MissionDirector().Launcher(static_cast<int32_t>(i));
            if (launcher != nullptr && launcher->IsOn() && launcher->MissionId() == mission) point = launcher;
        }
        return point != nullptr;
    });
    return point;
}

bool cPlayThrough::WalkIntoLaunchPoint(const cMissionLauncher& point, std::span<const sFixedVector> wayIn) {
    const sFixedVector at = point.TriggerPoint();
    const int32_t heading = point.TriggerHeading();
    const auto taken = [] { return MissionDirector().IsMissionRunning(); };
    const auto inOrTaken = [this, &taken](const sFixedVector& there) {
        return [this, &taken, there] { return IsNear(there, kFixedOne) || taken(); };
    };
    if (!wayIn.empty()) {
        Player().SetPosition(wayIn.front());
        Frames(kSettleFrames);
        for (const sFixedVector& next : wayIn.subspan(1)) {
            if (!WalkUntil(next, kWayInFrames, inOrTaken(next))) return false;
            // He stops there before he turns for the next.
            Frames(kStopBeforeTurnFrames);
        }
    } else {
        Player().SetPosition(Behind(at, heading, kStartBack));
        Frames(kSettleFrames);
    }
    // The walk ends in the marker, or where the mission's start takes him
    // over on the way.
    const sFixedVector lastSteps = Behind(at, heading, kLastSteps);
    WalkUntil(lastSteps, kLastStepsFrames, inOrTaken(lastSteps));
    Frames(kStopBeforeTurnFrames);
    const bool walkedIn = WalkUntil(at, kLastStepsFrames, inOrTaken(at));
    for (int32_t step = 0; step < kDoorSteps && !Until(kStandFrames, taken) && point.IsWalkIn(); ++step) {
        WalkUntil(point.DoorPoint(), kDoorStepFrames, taken);
    }
    return walkedIn;
}

cVehicle* cPlayThrough::AwaitVehicle(int32_t model, const sFixedVector& point, int32_t reach, int32_t frameLimit) {
    cVehicle* found = nullptr;
    Until(frameLimit, [&] {
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr && found == nullptr;
             entity = walk.Next()) {
            auto* vehicle = dynamic_cast<cVehicle*>(entity);
            if (vehicle != nullptr && vehicle->GetModelIndex(false) == model && Within(vehicle->GetPosition(), point, reach)) {
                found = vehicle;
            }
        }
        return found != nullptr;
    });
    return found;
}

cMiniGameHands cPlayThrough::Hands() {
    // The view's drawable has one pixel a point: the layout's point is put
    // on the view as the shell maps it back for the screen up.
    return cMiniGameHands(
        [this](cMiniGameHands::ePhase phase, float x, float y) {
            float sx = 0.0f;
            float sy = 0.0f;
            LayoutPointOnScreen(x, y, sx, sy);
            Touch(phase == cMiniGameHands::ePhase::kDown   ? cInputScript::kTouchDown
                  : phase == cMiniGameHands::ePhase::kMove ? cInputScript::kTouchMove
                                                           : cInputScript::kTouchUp,
                  sx, sy);
        },
        [this](int32_t frames) { Frames(frames); });
}

bool cPlayThrough::StartBeforeMission(uint32_t mission, std::string& error, bool armed) {
    if (!Start(error, eFirstMission::kStandIn)) return false;
    if (!StartFromSaveWith(MissionsBefore(mission), armed ? mission : 0, error)) {
        error = "no game from the save: " + error;
        return false;
    }
    const MissionRecord* record = MissionDirector().FindRecordOf(mission);
    if (record == nullptr) {
        error = "the director has no record of mission " + std::to_string(mission);
        return false;
    }
    if (record->unlockEmail != 0 && !ReadMail(static_cast<int32_t>(record->unlockEmail), 3000)) {
        error = "the mail that opens it never came";
        return false;
    }
    return true;
}

bool cPlayThrough::StartMissionFromSave(uint32_t mission, std::string& error, bool armed) {
    if (!StartBeforeMission(mission, error, armed)) return false;
    const cMissionLauncher* point = AwaitLaunchPoint(mission, 300);
    if (point == nullptr) {
        error = "no launch point offers it";
        return false;
    }
    WalkIntoLaunchPoint(*point);
    const auto started = [mission] {
        return MissionDirector().IsMissionRunning() && MissionDirector().ActiveRecord().missionId == mission;
    };
    if (Until(900, started)) return true;
    error = "the mission did not start at its marker";
    return false;
}

bool cPlayThrough::HotWireEasy() { return Hands().HotWireEasy(); }

bool cPlayThrough::HotWire() { return Hands().HotWire(); }

bool cPlayThrough::SmashLock() { return Hands().SmashLock(); }

bool cPlayThrough::SlashVan() { return Hands().SlashVan(); }

bool cPlayThrough::SwipeOffGateLock() { return Hands().SwipeOffGateLock(); }

bool cPlayThrough::OpenLiftGate() { return Hands().OpenLiftGate(); }

bool cPlayThrough::SearchBody() { return Hands().SearchBody(); }

bool cPlayThrough::CutVanDoor() { return Hands().CutVanDoor(); }

bool cPlayThrough::RestartEngine() { return Hands().RestartEngine(); }

bool cPlayThrough::WindWinch(int32_t turns) { return Hands().WindWinch(turns); }
bool cPlayThrough::SabotageEngine() { return Hands().SabotageEngine(); }

bool cPlayThrough::DigOutStash() { return Hands().DigOutStash(); }

bool cPlayThrough::PlantBomb() { return Hands().PlantBomb(); }

bool cPlayThrough::CrackSafe() { return Hands().CrackSafe(); }
bool cPlayThrough::PlantBug() { return Hands().PlantBug(); }
bool cPlayThrough::AssembleRifle() { return Hands().AssembleRifle(); }
bool cPlayThrough::MakeMolotovs(int32_t wanted) { return Hands().MakeMolotovs(wanted); }

bool cPlayThrough::InkTattoo() { return Hands().InkTattoo(); }

bool cPlayThrough::TradeBuy(uint32_t goods, int32_t units) { return Hands().TradeBuy(goods, units); }
bool cPlayThrough::TradeSell(uint32_t goods, int32_t units) { return Hands().TradeSell(goods, units); }
bool cPlayThrough::CloseTrade() { return Hands().CloseTrade(); }
bool cPlayThrough::TakeFromStash(uint32_t goods, int32_t units) { return Hands().TakeFromStash(goods, units); }
bool cPlayThrough::PutInStash(uint32_t goods, int32_t units) { return Hands().PutInStash(goods, units); }
bool cPlayThrough::LeaveSafehouse() { return Hands().LeaveSafehouse(); }

template <typename Steps>
bool cPlayThrough::AtTheTouchScreen(Steps&& steps) {
    // The keys' stand-in pad, which takes a finger on the game as its
    // button, is off at the touch screen. The touch controls it hands back
    // take a frame or two to come up (and let go of any finger down as they
    // do), as a help box takes to open and settle.
    const bool keyboardPad = IsKeyboardPadSettingOn();
    SetKeyboardPadSetting(false);
    Frames(kBoxOpenFrames);
    const bool done = steps();
    SetKeyboardPadSetting(keyboardPad);
    return done;
}

namespace {

// The middle of a touch control's hit area in the layout's points; false
// while the control is not shown.
bool ControlMiddle(int32_t control, float& x, float& y) {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    TouchControlLayer::Control(control).HitArea(left, top, width, height);
    x = static_cast<float>(left + width / 2);
    y = static_cast<float>(top + height / 2);
    return width > 0;
}

}  // namespace

bool cPlayThrough::TapHelpBox(int32_t frameLimit) {
    if (!Until(frameLimit, [] { return TheHelpText().IsShowing(); })) return false;
    return AtTheTouchScreen([this] {
        // On its right half: its middle lies within the reach of the pause
        // button above it, which takes the finger first.
        const Gui::cDynamicHudLayout::sPlace& box = DynamicHudLayout().PlaceOf(kHelpBoxElement);
        Tap(static_cast<float>(box.x + box.width * 3 / 4), static_cast<float>(box.y + box.height / 2));
        Frames(2);
        return true;
    });
}

bool cPlayThrough::TapActionButton(int32_t frameLimit) {
    if (!Until(frameLimit, [] { return IsHelpPromptUp(); })) return false;
    // As for the help box: the button flashing by the prompt is the one the
    // finger goes to.
    return AtTheTouchScreen([this] {
        float x = 0.0f;
        float y = 0.0f;
        ControlMiddle(TouchControlLayer::kAction1, x, y);
        float screenX = 0.0f;
        float screenY = 0.0f;
        LayoutPointOnScreen(x, y, screenX, screenY);
        Tap(screenX, screenY);
        Frames(2);
        return true;
    });
}

void cPlayThrough::PdaPointOnView(int32_t x, int32_t y, float& viewX, float& viewY) {
    // The small screen's window sits in the middle of the game's screen
    // (the touch state takes it off again), but for the one app drawn at
    // full size in it.
    constexpr int32_t kFullSizeSmallScreenApp = 51;
    const Gui::cPda& pda = Pda();
    if (pda.IsSmallScreenMode() && pda.GetCurrentAppId() != kFullSizeSmallScreenApp) {
        x += (Gui::cPda::kDesignWidth - Gui::cPda::kSmallWidth) / 2;
        y += (Gui::cPda::kDesignHeight - Gui::cPda::kSmallHeight) / 2;
    }
    // The shell's mapping grows along each axis with the view's: the view
    // point is found by halving on each.
    const auto find = [](int32_t target, int32_t size, bool alongX) {
        int32_t low = 0;
        int32_t high = size - 1;
        while (low < high) {
            const int32_t middle = (low + high) / 2;
            int32_t mx = alongX ? middle : 0;
            int32_t my = alongX ? 0 : middle;
            ScreenToGameCoords(mx, my);
            if ((alongX ? mx : my) < target) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return static_cast<float>(low);
    };
    viewX = find(x, static_cast<int32_t>(GetScreenWidth()), true);
    viewY = find(y, static_cast<int32_t>(GetScreenHeight()), false);
}

void cPlayThrough::TapWindow(const Gui::cWnd& window) {
    const Gui::sWndRect rect = window.GetAbsoluteRect();
    float x = 0.0f;
    float y = 0.0f;
    PdaPointOnView(rect.x + rect.w / 2, rect.y + rect.h / 2, x, y);
    Tap(x, y);
}

bool cPlayThrough::PlayMapTutorial() {
    constexpr int32_t kMapTutorial = 4;
    constexpr int32_t kMessageFrames = 300;
    // The steps of the tutorial each move of the finger leads to.
    constexpr uint8_t kDragStep = 2;
    constexpr uint8_t kWaypointStep = 4;
    constexpr uint8_t kBarStep = 5;
    constexpr uint8_t kLocationsStep = 6;
    constexpr uint8_t kRowStep = 8;
    constexpr uint8_t kBackStep = 10;
    constexpr uint32_t kLocationsTab = 1;
    // A drag across the map's middle, longer than the view must move, and
    // a tap in its middle, in the map's own points.
    constexpr std::array<int32_t, 4> kDrag{400, 160, 100, 160};
    constexpr std::array<int32_t, 2> kWaypoint{240, 160};
    // He reads each help the map puts up before his finger moves on: the
    // map's parts take a finger only after a step's changes have settled.
    constexpr int32_t kReadFrames = 30;
    const auto stepIs = [](uint8_t step) { return Pda().TutorialId() == kMapTutorial && Pda().TutorialStep() == step; };
    const auto map = [] { return dynamic_cast<Gui::cMapApp*>(Pda().GetCurrentApp()); };
    return AtTheTouchScreen([&] {
        Gui::cButton* radar = Pda().GetTaskBar().RadarButton();
        if (radar == nullptr) return false;
        TapWindow(*radar);
        if (!Until(kScreenFrames, [&map] { return map() != nullptr; })) return false;
        // The GPS message shows its bar first, and takes the fingers while
        // it fades.
        if (!Until(kMessageFrames, [&stepIs] { return stepIs(kDragStep) && !Pda().GetTaskBar().IsMessageBoxShown(); })) {
            return false;
        }
        float fromX = 0.0f;
        float fromY = 0.0f;
        float toX = 0.0f;
        float toY = 0.0f;
        PdaPointOnView(kDrag[0], kDrag[1], fromX, fromY);
        PdaPointOnView(kDrag[2], kDrag[3], toX, toY);
        Frames(kReadFrames);
        Drag(fromX, fromY, toX, toY);
        if (!Until(kScreenFrames, [&stepIs] { return stepIs(kWaypointStep); })) return false;
        PdaPointOnView(kWaypoint[0], kWaypoint[1], toX, toY);
        Frames(kReadFrames);
        Tap(toX, toY);
        if (!Until(kScreenFrames, [&stepIs] { return stepIs(kBarStep); })) return false;
        Gui::cWidgetBar* bar = map() != nullptr ? map()->WidgetBar() : nullptr;
        if (bar == nullptr) return false;
        Frames(kReadFrames);
        TapWindow(bar->OpenButton());
        if (!Until(kScreenFrames, [&stepIs] { return stepIs(kLocationsStep); })) return false;
        const Gui::cDraggableButton* locations = bar->Tab(kLocationsTab);
        if (locations == nullptr) return false;
        Frames(kReadFrames);
        TapWindow(*locations);
        if (!Until(kScreenFrames, [&stepIs] { return stepIs(kRowStep); })) return false;
        // The row the tutorial takes, the route the mission set.
        const Gui::cListBox& list = bar->LeftList();
        const Gui::cListBoxItem* route = nullptr;
        for (int32_t i = 0; i < list.ItemCount() && route == nullptr; ++i) {
            const Gui::cListBoxItem* row = list.GetItem(i);
            if (row != nullptr && row->UserValue() == 0) route = row;
        }
        if (route == nullptr) return false;
        Frames(kReadFrames);
        TapWindow(*route);
        if (!Until(kScreenFrames, [&stepIs] { return stepIs(kBackStep); })) return false;
        const Gui::cButton* back = Pda().GetTaskBar().BackButton();
        if (back == nullptr) return false;
        Frames(kReadFrames);
        TapWindow(*back);
        return Until(kScreenFrames, [] {
            return Pda().TutorialId() != kMapTutorial && Pda().GetCurrentAppId() == Gui::cPda::kHudAppId;
        });
    });
}

bool cPlayThrough::TapTouchControl(int32_t control) {
    return AtTheTouchScreen([this, control] {
        float x = 0.0f;
        float y = 0.0f;
        if (!ControlMiddle(control, x, y)) return false;
        LayoutTap(x, y);
        return true;
    });
}

bool cPlayThrough::SelectWeapon(int32_t slot) {
    // The wheel's tiles in the layout's points, by position; positions 0
    // to 6 show the inventory's slots 0 to 6.
    constexpr std::array<std::array<float, 2>, 7> kTileCentres{
        {{512, 152}, {647, 208}, {704, 344}, {647, 479}, {512, 536}, {376, 479}, {320, 344}}};
    if (slot < 0 || slot >= static_cast<int32_t>(kTileCentres.size())) return false;
    const auto wheel = [] {
        auto* hud = dynamic_cast<Gui::cHudApp*>(Pda().GetCurrentApp());
        return hud != nullptr ? dynamic_cast<const Gui::cHudWeaponSelect*>(hud->GetElement()) : nullptr;
    };
    const auto current = [this, slot] { return Player().GetWeaponInventory().CurrentMainSlot() == slot; };
    if (current()) return true;
    return AtTheTouchScreen([&] {
        float x = 0.0f;
        float y = 0.0f;
        if (!ControlMiddle(TouchControlLayer::kPauseControl, x, y)) return false;
        LayoutTap(x, y);
        if (!Until(kScreenFrames, [&] { return wheel() != nullptr && wheel()->State() == Gui::cHudWeaponSelect::kOpen; })) {
            return false;
        }
        const auto& tile = kTileCentres[static_cast<size_t>(slot)];
        LayoutTap(tile[0], tile[1]);
        return Until(kScreenFrames, current);
    });
}

bool cPlayThrough::ThrowItem() { return ThrowItemAlong(0.0); }

bool cPlayThrough::ThrowItemTowards(const sFixedVector& point) {
    // Up the screen is the way the camera looks; the finger is drawn the
    // way the point lies from him as he sees it.
    const cBaseCam* camera = GetPlayerCamera(0);
    const int32_t seen = HeadingFrom(PlayerPosition(), point) - (camera != nullptr ? camera->GetHeading() : 0);
    return ThrowItemAlong(static_cast<double>(seen) * 2.0 * std::numbers::pi / 65536.0);
}

bool cPlayThrough::ThrowItemAlong(double screenAngle) {
    // The finger comes down on the thrown item's control over him, draws
    // the throw out and lets go.
    return AtTheTouchScreen([this, screenAngle] {
        float fromX = 0.0f;
        float fromY = 0.0f;
        if (!ControlMiddle(TouchControlLayer::kItemControl, fromX, fromY)) return false;
        constexpr double kThrowDraw = 120.0;
        float screenX = 0.0f;
        float screenY = 0.0f;
        LayoutPointOnScreen(fromX, fromY, screenX, screenY);
        float toX = 0.0f;
        float toY = 0.0f;
        LayoutPointOnScreen(fromX + static_cast<float>(kThrowDraw * std::sin(screenAngle)),
                            fromY - static_cast<float>(kThrowDraw * std::cos(screenAngle)), toX, toY);
        Drag(screenX, screenY, toX, toY);
        Frames(2);
        return true;
    });
}

bool cPlayThrough::WasObjectiveShown(uint16_t textId) {
    const uint16_t* text = ScriptTextById(textId);
    return text != nullptr && HUDText::Log().FindByText(text) != nullptr;
}

bool cPlayThrough::IsObjectiveUp(uint16_t textId) {
    const uint16_t* wanted = ScriptTextById(textId);
    const uint16_t* shown = GetCurrentObjectiveText();
    if (wanted == nullptr || shown == nullptr) return false;
    return std::u16string_view(reinterpret_cast<const char16_t*>(wanted)) ==
           std::u16string_view(reinterpret_cast<const char16_t*>(shown));
}

std::u16string cPlayThrough::NewestObjective() {
    const MessageLog::sNode* head = HUDText::Log().Head();
    if (head == nullptr || head->Text() == nullptr || head->Text()->GetString() == nullptr) return {};
    return reinterpret_cast<const char16_t*>(head->Text()->GetString());
}

void cPlayThrough::PutVehicleAt(cVehicle& vehicle, const sFixedVector& point, int32_t heading) {
    constexpr int32_t kProbeLift = 2 * kFixedOne;
    constexpr int32_t kStreamingFrames = 300;
    vehicle.SetPosition({point.x, point.y, point.z + kProbeLift});
    vehicle.SetHeading(heading * kTurn / 360);
    vehicle.StopMoving();
    // The world there streams in around the player as it would on the way.
    Until(kStreamingFrames, [&point] { return SectorGrid().IsSectorLoadedAt(point.x, point.y); });
    const sContact ground = CollisionWorld().GetGroundAt({point.x, point.y, point.z + kProbeLift}, 0);
    vehicle.SetPosition({point.x, point.y, ground.point.z});
    vehicle.SetHeading(heading * kTurn / 360);
    vehicle.StopMoving();
}

bool cPlayThrough::DriveTo(const sFixedVector& point, int32_t reach, int32_t frameLimit) {
    bool stopped = false;
    for (int32_t i = 0; i < frameLimit && !stopped; ++i) {
        const auto* vehicle = dynamic_cast<const cVehicle*>(Player().GetVehicle());
        if (vehicle == nullptr) break;
        const sFixedVector at = vehicle->GetPosition();
        const bool there = Within(at, point, reach);
        const bool still = vehicle->GetSpeedSquared() <= kStoppedSpeedSquared;
        stopped = there && still;
        if (stopped) break;
        const int32_t error = Wrapped(HeadingFrom(at, point) - vehicle->GetHeading());
        Hold(kKeySteerLeft, !there && error < -kSteerDeadBand);
        Hold(kKeySteerRight, !there && error > kSteerDeadBand);
        const bool near = Within(at, point, kSlowDownReach);
        // Full on far off, a crawl near, the brake once there.
        Hold(kKeyDrive, !there && (!near || still));
        Hold(kKeyBrake, there);
        Frame();
    }
    LetGo();
    return stopped;
}

bool cPlayThrough::ParkOn(const sFixedVector& point, int32_t frameLimit) {
    // Units and units a second.
    constexpr double kOver = 0.8;
    constexpr double kNear = 10.0;
    constexpr double kCruise = 9.0;
    constexpr double kLeast = 1.5;
    constexpr double kStill = 0.3;
    constexpr double kSpeedBand = 1.0;
    // Degrees off his heading: beyond the first, near, he backs up; within
    // the second he comes in again; within the third he steers straight.
    constexpr double kAside = 35.0;
    constexpr double kAhead = 8.0;
    constexpr double kDeadBand = 3.0;
    constexpr double kBackUpFrom = 7.0;
    constexpr double kBackUpTo = 11.0;
    enum class eMode { kForward, kBackUp, kStop } mode = eMode::kForward;
    for (int32_t i = 0; i < frameLimit; ++i) {
        const auto* vehicle = dynamic_cast<const cVehicle*>(Player().GetVehicle());
        if (vehicle == nullptr) break;
        const sFixedVector at = vehicle->GetPosition();
        const sShortVector forward = vehicle->GetForward();
        const sFixedVector& velocity = vehicle->GetVelocity();
        const double speed = (static_cast<double>(velocity.x) * forward.x + static_cast<double>(velocity.y) * forward.y) /
                             (double{kFixedOne} * kFixedOne);
        const double apart = std::hypot(static_cast<double>(point.x - at.x), static_cast<double>(point.y - at.y)) / kFixedOne;
        const double error = Wrapped(HeadingFrom(at, point) - vehicle->GetHeading()) * 360.0 / kTurn;
        if (apart < kOver) mode = eMode::kStop;
        if (mode == eMode::kForward && apart < kBackUpFrom && std::abs(error) > kAside) mode = eMode::kBackUp;
        if (mode == eMode::kBackUp && (std::abs(error) < kAhead || apart > kBackUpTo)) mode = eMode::kForward;
        // Each key pressed or let go only as it changes: one pressed afresh
        // every frame is a key tapped.
        bool left = false;
        bool right = false;
        bool drive = false;
        bool brake = false;
        switch (mode) {
            case eMode::kStop:
                if (std::abs(speed) < kStill) {
                    LetGo();
                    return true;
                }
                (speed > 0 ? brake : drive) = true;
                break;
            case eMode::kBackUp:
                left = error > 0;
                right = error < 0;
                brake = true;
                break;
            case eMode::kForward: {
                left = error < -kDeadBand;
                right = error > kDeadBand;
                const double wanted = apart > kNear ? kCruise : std::max(kLeast, apart * kCruise / kNear);
                drive = speed < wanted;
                brake = speed > wanted + kSpeedBand;
                break;
            }
        }
        Hold(kKeySteerLeft, left);
        Hold(kKeySteerRight, right);
        Hold(kKeyDrive, drive);
        Hold(kKeyBrake, brake);
        Frame();
    }
    LetGo();
    return false;
}

bool cPlayThrough::SteerFullOnAt(const sFixedVector& point) {
    const auto* vehicle = dynamic_cast<const cVehicle*>(Player().GetVehicle());
    if (vehicle == nullptr) return false;
    const int32_t error = Wrapped(HeadingFrom(vehicle->GetPosition(), point) - vehicle->GetHeading());
    Hold(kKeySteerLeft, error < -kSteerDeadBand);
    Hold(kKeySteerRight, error > kSteerDeadBand);
    Hold(kKeyDrive, true);
    return true;
}

void cPlayThrough::BackOff(int32_t frames) {
    Hold(kKeyBrake, true);
    Frames(frames);
    LetGo();
}
