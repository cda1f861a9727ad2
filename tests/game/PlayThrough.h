#pragma once
// A person at the screen of the shipped game, as the headless input-script
// run has it (tests/game/ScriptedRun.h: the shell's own game on the sample
// data, the keys standing in for the touch controls, the sign-in skipped and
// the auto-save picker declined), but with the story's own first mission
// and played live: keys held and fingers put on the view frame by frame,
// steered by what the game shows. The test adds nothing to the world; what
// it does is the player's input and, where a long drive is tested
// elsewhere, the place that drive would take him to. Game thread only; one
// at a time.

#include <bitset>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "shell/InputScript.h"
#include "tests/game/ScriptedRun.h"
#include "tests/game/WalkAt.h"
#include "tests/gui/minigames/MiniGameHands.h"

class cMissionLauncher;
class cPlayer;
class cVehicle;
namespace Gui {
class cWnd;
}

class cPlayThrough {
public:
    // The game's key table (platform/host/HostEvents.cpp): the keys a player
    // at a keyboard uses.
    enum eKey : int32_t {
        kKeyBack = 0,
        kKeyAction = 26,   // E
        kKeyEnter = 27,    // R: into and out of vehicles
        kKeyUp = 29,       // W
        kKeyLeft = 42,     // A
        kKeyDown = 43,     // S
        kKeyRight = 44,    // D
        kKeyDrive = 54,    // Space: drives a vehicle
        kKeySprint = 54,   // Space on foot: sprints
        kKeyShoulder = 66, // Q: the left shoulder, with Space on foot the special move
        kKeyBrake = 68,    // F: brakes, then reverses
        kKeySteerLeft = 81,
        kKeySteerRight = 82,
    };

    cPlayThrough();
    cPlayThrough(const cPlayThrough&) = delete;
    cPlayThrough& operator=(const cPlayThrough&) = delete;

    using eFirstMission = cScriptedRun::eFirstMission;

    // A first launch on an empty documents folder, run until the world of
    // its new game has started; false with the reason. Its first mission
    // is the story's own unless asked otherwise (a game that only builds a
    // save has no use for it).
    bool Start(std::string& error, eFirstMission firstMission = eFirstMission::kStory);
    // A launch whose documents folder holds the save (the bytes of a save
    // slot's file) in slot 0: the world starts from it, and runs until the
    // player, out of his safehouse, has his controls.
    bool StartFromSave(std::span<const uint8_t> save, std::string& error);
    // The game as it would stand had the player passed the missions, in
    // their order: each recorded done and paid as a pass does it, the mails
    // that came meanwhile read, then saved through the game's own save path
    // into slot 0; that file's bytes, empty when it could not be written.
    // Armed for a mission (not 0), he holds what the game hands a player
    // at its start in a replay: what one who played that far holds.
    std::vector<uint8_t> SaveWithMissionsDone(std::span<const uint32_t> missions, uint32_t armedFor = 0);
    // The game as it stands saved into slot 0 on the pause menu's save
    // screen, its slot picked as the slot's button does, and back to the
    // game; the slot file's bytes, empty when it could not be written.
    std::vector<uint8_t> SaveGame();
    // A game that roams free, saved with the missions done (armed for one
    // when asked), and started from that save; false with the reason.
    bool StartAfterMissions(std::span<const uint32_t> missions, std::string& error, uint32_t armedFor = 0);
    // The same with the mission passed and every mission a player passes
    // before it (MissionsBefore, read once the game has started).
    bool StartAfterMission(uint32_t mission, std::string& error);
    // The missions a player has passed before the mission is offered: the
    // first mission, then each mission it waits for after its own, in an
    // order a player could have passed them. Of the running game's director.
    static std::vector<uint32_t> MissionsBefore(uint32_t mission);

    // --- frames ---
    void Frame();
    void Frames(int32_t count);
    // Frames until done() holds, at most limit; whether it came.
    template <class tDone>
    bool Until(int32_t limit, tDone done) {
        for (int32_t i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // --- the player's hands ---
    void Hold(eKey key, bool down);
    // Down for a frame, then up for one.
    void Press(eKey key);
    // Every key let go.
    void LetGo();
    // A finger at a point of the view: down, then up two frames later.
    void Tap(float x, float y);
    void TouchDown(float x, float y);
    void TouchMove(float x, float y);
    void TouchUp(float x, float y);
    // A finger drawn from one point to another a frame a step of at most
    // six points, lifted at the end.
    void Drag(float fromX, float fromY, float toX, float toY);
    // A finger at a point of the 1024 x 768 layout the PDA's screens lay
    // their parts out in, put on the view as the shell maps it for the
    // screen up: for a screen whose game the hands do not play.
    void LayoutTouchDown(float x, float y);
    void LayoutTouchMove(float x, float y);
    void LayoutTouchUp(float x, float y);
    // Down, then up two frames later, and the frames the touch state takes
    // to free the finger.
    void LayoutTap(float x, float y);
    // A finger drawn round a centre for turns full turns (anticlockwise on
    // the screen when negative) in steps of a quarter radian, lifted at the
    // end or as soon as done() holds.
    template <class tDone>
    void Circle(float centreX, float centreY, float radius, float turns, tDone done) {
        const int32_t steps = CircleSteps(turns);
        const auto at = [&](int32_t step, float& x, float& y) {
            const float angle = turns * kFullTurnRadians * static_cast<float>(step) / static_cast<float>(steps);
            x = centreX + radius * std::cos(angle);
            y = centreY + radius * std::sin(angle);
        };
        float x = 0.0f;
        float y = 0.0f;
        at(0, x, y);
        TouchDown(x, y);
        Frame();
        for (int32_t step = 1; step <= steps && !done(); ++step) {
            at(step, x, y);
            TouchMove(x, y);
            Frame();
        }
        Frames(2);
        TouchUp(x, y);
        Frame();
    }

    // --- the player's moves ---
    // Walks (or swims) at the point on the direction keys, steering by the
    // camera he sees, until he is within reach of it; whether he got there
    // within the frames. He goes straight, and where something stops him
    // (a post, a bin, a parked car) he steps aside and tries again, as a
    // person walks round it.
    bool WalkTo(const sFixedVector& point, int32_t reach, int32_t frameLimit);
    // Walks at the point until done() holds, as a player walks up to a door
    // until it opens; whether it came within the frames.
    template <class tDone>
    bool WalkUntil(const sFixedVector& point, int32_t frameLimit, tDone done) {
        bool came = false;
        mWalk = {};
        for (int32_t i = 0; i < frameLimit && !(came = done()); ++i) {
            StepTowards(point);
            Frame();
        }
        LetGo();
        return came;
    }
    // The heading from one point to another: 0 north, a quarter turn east.
    static int32_t HeadingFrom(const sFixedVector& from, const sFixedVector& to);
    // Steps towards heading (a quarter turn east of north) until he faces
    // it: how a player turns to face a door; whether he did.
    bool TurnTowards(int32_t heading, int32_t frameLimit);
    // The enter key until he sits in a vehicle.
    bool GetIn(int32_t frameLimit);
    // The enter key until he stands on his feet again.
    bool GetOut(int32_t frameLimit);
    // Drives the vehicle he sits in at the point and stops within reach.
    bool DriveTo(const sFixedVector& point, int32_t reach, int32_t frameLimit);
    // Parks the vehicle he sits in on the point, as a driver parks on a
    // mark: steered at it, slowed as he comes near and the brake on over
    // it; where it lies too far to the side to turn in on, he backs up with
    // the wheel the other way until it is ahead of him and comes in again.
    // Whether the vehicle stands within a unit of it within the frames.
    bool ParkOn(const sFixedVector& point, int32_t frameLimit);
    // Drives the vehicle he sits in full on at the point where() gives (a
    // vehicle to ram, a man to run down: it moves as he comes) until done()
    // holds, at most frameLimit frames; whether it came.
    template <class tWhere, class tDone>
    bool DriveAt(tWhere where, tDone done, int32_t frameLimit) {
        for (int32_t i = 0; i < frameLimit && !done(); ++i) {
            if (!SteerFullOnAt(where())) break;
            Frame();
        }
        LetGo();
        return done();
    }
    // The brake held for the frames: once stopped he backs off.
    void BackOff(int32_t frames);
    // The player reads the mail of the subject on the PDA's mail screen,
    // once it has come, and goes back to the game; whether he could. The
    // screen is opened and the mail picked as the screen's own buttons do.
    bool ReadMail(int32_t subject, int32_t frameLimit);
    // Every unread mail of the mailbox read on the mail screen.
    bool ReadAllMail();
    // The launch point the world's refresh arms for the mission; null when
    // none offers it within the frames.
    const cMissionLauncher* AwaitLaunchPoint(uint32_t mission, int32_t frameLimit);
    // The player, put a few steps back from the launch point (or at the
    // first point of the way in, which he walks through to the point's
    // back), walks into its marker along the way it faces; at a door that
    // does not open he steps up to the door a little at a time. Whether he
    // came into the marker or the mission's start took him over on the way.
    bool WalkIntoLaunchPoint(const cMissionLauncher& point, std::span<const sFixedVector> wayIn = {});
    // A game saved with the missions before the mission passed, started from
    // that save (built in a game that roams free, whose director knows the
    // missions before it), the mail that opens the mission read, and the
    // player walked into the mission's marker. Whether the mission started;
    // else error says where the way ended. Armed, he holds what the game
    // hands a player at the mission's start in a replay.
    bool StartMissionFromSave(uint32_t mission, std::string& error, bool armed = false);
    // The game as a player stands when the mission is offered: saved with
    // the missions before it passed (armed for it when asked), started from
    // that save, and the mail that opens it read; false with the reason.
    bool StartBeforeMission(uint32_t mission, std::string& error, bool armed = false);
    // The vehicle of the model the world has made within reach of the point
    // (in x and in y), once it has; null when none came within the frames.
    cVehicle* AwaitVehicle(int32_t model, const sFixedVector& point, int32_t reach, int32_t frameLimit);
    // The easy level of the hot-wiring screen, played by a finger as the
    // screen asks: the screwdriver into the slot, a turn anticlockwise, one
    // back and one anticlockwise again; whether the screen was there at the
    // easy level and went, done.
    bool HotWireEasy();
    // The hot-wiring screen played by a finger at the level it is up at
    // (easy or hard); whether it went, done.
    bool HotWire();
    // The electronic lock's screen played by a finger as it asks (covers
    // smashed, the wires joined and twisted); whether the lock was smashed
    // and the screen went.
    bool SmashLock();
    // The van-cutting screen played by a finger: the four cuts, and the
    // goods found taken; whether the screen went.
    bool SlashVan();
    // The armoured van's rear door cut open by a finger (round its outline
    // and across its corners); whether the panel fell and the screen went.
    bool CutVanDoor();
    // The restart-engine screen played by a finger: the handle wound and
    // the cord pulled, twice; whether the engine ran and the screen went.
    bool RestartEngine();
    // The winch's screen played by a finger circling its handle, up to
    // turns turns; whether the screen went.
    bool WindWinch(int32_t turns);
    // The engine sabotage screen played by a finger: the tray's three
    // tools, then the fourth drawn into place; whether the screen came to
    // its finish and went.
    bool SabotageEngine();
    // The dumpster's stash screen played by a finger: the lid up, the bags
    // flicked out and the find taken; whether it was taken and the screen
    // went.
    bool DigOutStash();
    // The bomb-planting screen played by a finger: the lit keys tapped back
    // in their order; whether the bomb was armed and the screen went.
    bool PlantBomb();
    // A gate's padlock swiped off by a finger; whether it broke and the
    // screen went.
    bool SwipeOffGateLock();
    // A lift's gate opened by a finger: its padlock swiped off and the
    // button behind it pressed; whether it was pressed.
    bool OpenLiftGate();
    // A body searched by a finger: its marked spot tapped, the body swiped
    // over and its pockets emptied; whether the search came to its end.
    bool SearchBody();
    // The safe-cracking screen played by a finger: the sensor onto the
    // door and the three numbers dialled by the gauge; whether the safe
    // opened and the screen went.
    bool CrackSafe();
    // The bug-planting screen played by a finger: the four parts drawn into
    // place and the switch pressed; whether the light came on and the
    // screen went.
    bool PlantBug();
    // The rifle-assembly screen played by a finger: each part put in as
    // its prompt asks, the screw wound and the bolt turned; whether every
    // step passed and the screen went.
    bool AssembleRifle();
    // The tattooing screen played by a finger: each stroke drawn as its
    // guide asks; whether every stroke matched and the screen went.
    bool InkTattoo();
    // On the dealer's trade screen, by a finger: units of the goods
    // bought (dragged from the dealer's grid onto his own) or sold (the
    // other way), a drop each; whether every one went through. The screen
    // closed by its quit button; whether it went.
    bool TradeBuy(uint32_t goods, int32_t units);
    bool TradeSell(uint32_t goods, int32_t units);
    bool CloseTrade();
    // On the safehouse screen, by a finger: units of the goods taken out of
    // the stash or put into it, a drop each; whether every one went. The
    // screen left by its quit button, which ends the visit; whether it
    // went.
    bool TakeFromStash(uint32_t goods, int32_t units);
    bool PutInStash(uint32_t goods, int32_t units);
    bool LeaveSafehouse();
    // Molotovs made at the bench's screen by a finger, up to wanted of
    // them; whether wanted were made and the screen went.
    bool MakeMolotovs(int32_t wanted);
    // The PDA's map tutorial a mission starts, played by a finger as its
    // help asks: the map opened from the radar, dragged, a waypoint tapped
    // on it, the list bar opened on its locations tab, the row of the route
    // the mission set chosen and the task bar's back button back to the
    // game; whether the tutorial came to its end there.
    bool PlayMapTutorial();
    // A finger on the middle of a window of the PDA's screen up (its
    // rectangle in the screen's own points), put on the view as the shell
    // maps it back, the small screen's window too.
    void TapWindow(const Gui::cWnd& window);
    // A finger on the context help's box once it shows (the HUD's layout
    // takes a tap on a shown box as its answer); whether it showed.
    bool TapHelpBox(int32_t frameLimit);
    // A finger on the action button once the world's prompt (a crate, a
    // dumpster) is up beside it; whether the prompt came.
    bool TapActionButton(int32_t frameLimit);
    // A finger on the touch control (of the touch layer's controls) as it
    // shows, in a script's layout too; whether it showed.
    bool TapTouchControl(int32_t control);
    // The weapon in the inventory slot made his current one on the HUD's
    // weapon wheel, as at a touch screen: the wheel opened by its control
    // and the slot's tile tapped; whether the slot is his current one
    // after.
    bool SelectWeapon(int32_t slot);
    // The item he holds to throw (a bomb, a grenade) thrown as at a touch
    // screen: a finger down on its control, drawn out and let go; whether
    // the control was there.
    bool ThrowItem();
    // The same drawn out the way the point lies from him on the screen: a
    // throw of some ten units that way.
    bool ThrowItemTowards(const sFixedVector& point);
    // Whether the text has been an objective on the HUD since the log was
    // cleared (its log keeps every objective shown, newest first).
    static bool WasObjectiveShown(uint16_t textId);
    // Whether the text is the objective on the HUD now (a brief started
    // after it clears the log, not the HUD).
    static bool IsObjectiveUp(uint16_t textId);
    // The words of the newest objective shown; empty before the first.
    static std::u16string NewestObjective();
    // Where a drive tested elsewhere would leave the vehicle: standing on
    // the ground at the point, facing heading (degrees), at rest.
    void PutVehicleAt(cVehicle& vehicle, const sFixedVector& point, int32_t heading);

    cPlayer& Player() const;
    sFixedVector PlayerPosition() const;
    // The player is his own: his controls on and his own task running (no
    // walk or scene of the game's).
    bool HasControl() const;
    // The player within reach of the point, across the ground.
    bool IsNear(const sFixedVector& point, int32_t reach) const;
    cShellHarness& Shell() { return mRun->Shell(); }

private:
    // Of a started game: saved with the missions done (armed for one when
    // asked) and started from that save; false with the reason.
    bool StartFromSaveWith(std::span<const uint32_t> missions, uint32_t armedFor, std::string& error);
    // The bytes of slot 0's file; empty when there is none.
    static std::vector<uint8_t> SlotFile();
    // Fingers on the screen up, in its layout's points.
    cMiniGameHands Hands();
    // The touch run with the keys' stand-in pad off, the touch screen's own
    // controls up and settled first; the pad is put back after.
    template <typename Steps>
    bool AtTheTouchScreen(Steps&& steps);
    // The throw drawn out at the angle on the screen, clockwise from up.
    bool ThrowItemAlong(double screenAngle);
    bool OpenMailScreen();
    // The point of the view the shell maps onto the point of the PDA's
    // screen up.
    static void PdaPointOnView(int32_t x, int32_t y, float& viewX, float& viewY);
    bool BackToTheGame();

    static constexpr float kFullTurnRadians = 6.2831853f;
    static int32_t CircleSteps(float turns);
    void Touch(int32_t phase, float x, float y);
    // The direction keys held for the heading, in the camera's frame.
    void KeysTowards(int32_t heading);
    // The keys of one frame of a walk at the point, stepping aside while he
    // has made no way for a while.
    void StepTowards(const sFixedVector& point);
    // The keys of one frame of a drive full on at the point; false while he
    // sits in no vehicle.
    bool SteerFullOnAt(const sFixedVector& point);

    cInputScript mNoScript;
    std::optional<cScriptedRun> mRun;
    std::bitset<128> mHeld;
    cWalkAt mWalk;
};
