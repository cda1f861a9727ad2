#pragma once
// The end game: after the last story mission the credits play over the
// living city. The camera rides along with random cars while the makers'
// names fly in and out, screen by screen; then the screen fades, the
// player is put back where he stood, the final result message shows and
// the module reports a pass and switches itself off.
//
//   StartOverlay(GetOverlayDescriptor(kEndGameDescriptor));   // the main
//   // script's side handle; the module ends through StartEndGame(false)

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleHandle.h"

constexpr int32_t kEndGameDescriptor = 33;

// One credit line: a text that flies from its start point to its target,
// waits, and flies out of the 1024 x 768 screen.
class cTextHandler : public cScriptProcess<cTextHandler, 10> {
public:
    static constexpr float kScale = 3.0f;
    static constexpr int32_t kFont = 0;

    cTextHandler() { Clear(); }
    ~cTextHandler() override;
    cTextHandler(const cTextHandler&) = delete;
    cTextHandler& operator=(const cTextHandler&) = delete;

    // No text, not moving, done; the text scale back to 1.0.
    void Clear();
    // Shows the text at the start point (the text stays up until cleared).
    void Show(int32_t id, bool titleLine, int32_t startX, int32_t startY, int32_t toX, int32_t toY, bool moving);
    // One frame towards the target; false once on it.
    bool MoveIn(int32_t step);
    // One frame out (right or down); done once off screen.
    void MoveOut(bool horizontal, int32_t step);

    ScriptTextRef text;
    int32_t textId = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t targetX = 0;
    int32_t targetY = 0;
    uint8_t active = 0;
    uint8_t title = 0;
    uint8_t done = 1;
    uint8_t waiting = 0;
    int32_t flyOutCountdown = 0;
    int32_t waitCountdown = 0;
    int32_t offset = 0;

private:
    void Place();
};

class cCreditHandler : public cScriptProcess<cCreditHandler, 10> {
public:
    // Line kinds: where a line comes in from.
    enum eKind : int32_t { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3, kCentre = 4 };
    static constexpr int32_t kScreenWidth = 1024;
    static constexpr int32_t kScreenHeight = 768;
    static constexpr int32_t kCentreX = 344;
    static constexpr int32_t kCentreY = 360;
    static constexpr int32_t kLineHeight = 24;
    static constexpr int32_t kTargetX = 16;
    static constexpr int32_t kNameY = 76;
    static constexpr int32_t kTitleY = 58;
    static constexpr int32_t kTitleAboveName = 48;
    static constexpr int32_t kSecondPairGap = 152;
    static constexpr int32_t kStartX = 48;
    static constexpr int32_t kTallName = 744;
    static constexpr int32_t kMoveStep = 12;
    static constexpr int32_t kFlyStep = 24;
    static constexpr int32_t kSkipStep = 192;
    static constexpr int32_t kPause = 90;
    static constexpr int32_t kSkipPause = 5;
    static constexpr int32_t kInstantDelay = 50;
    // Buttons that skip: 2 and 1024 of the pad mask.
    static constexpr uint32_t kSkipButtons = 2u | 1024u;
    // The lines in table order.
    static constexpr int32_t kLineA = 0;  // title
    static constexpr int32_t kLineC = 1;  // second title
    static constexpr int32_t kLineB = 2;  // name
    static constexpr int32_t kLineD = 3;  // second name

    cCreditHandler() = default;
    cCreditHandler(const cCreditHandler&) = delete;
    cCreditHandler& operator=(const cCreditHandler&) = delete;

    // The entries shown as two pairs and those shown alone in the centre.
    void SetTables(std::span<const int32_t> pairs, std::span<const int32_t> headings);
    void Start(std::string_view table, int32_t firstId, int32_t lastId, uint8_t startOption, uint8_t startInstant);

    // --- states ---
    void SetupNewTitle();
    void Update();
    void FlyOff();

    bool IsFinished() const { return finished != 0; }
    bool IsSkipping() const { return skipping != 0; }
    // The entry id of the current screen.
    int32_t CurrentId() const { return firstId + index; }
    const cTextHandler& Line(int32_t n) const { return lines[static_cast<size_t>(n)]; }

    uint8_t firstScreen = 0;
    uint8_t instant = 0;
    uint8_t started = 0;
    uint8_t finished = 0;
    uint8_t option = 0;
    uint8_t skipping = 0;
    int32_t firstId = 0;
    int32_t lastId = 0;
    int32_t screens = 0;
    int32_t index = 0;
    uint8_t horizontal = 0;
    int32_t extraLines = 0;
    const int32_t* pairTable = nullptr;
    int32_t pairCount = 0;
    const int32_t* headingTable = nullptr;
    int32_t headingCount = 0;
    std::array<cTextHandler, 4> lines;

private:
    void ClearLines();
    void ReadSkip();
    bool InTable(const int32_t* table, int32_t count, int32_t id) const;
    void PlaceLine(cTextHandler& line, int32_t id, bool titleLine, eKind kind, int32_t yShift);
};

// The riding camera: every 20 seconds the player is attached to a new car
// that wanders the roads near him.
class cCameraProcess : public cScriptProcess<cCameraProcess, 10> {
public:
    static constexpr int32_t kSwitchFrames = 600;
    static constexpr int32_t kSpawnDelay = 30;
    static constexpr int32_t kFarFromCar = 70 * 4096;
    static constexpr int32_t kDriveSpeed = 15;
    static constexpr int32_t kBikeModel = 1;

    cCameraProcess() = default;
    cCameraProcess(const cCameraProcess&) = delete;
    cCameraProcess& operator=(const cCameraProcess&) = delete;

    void Update();
    void DoSwitch();

    Vehicle currentCar;
    Vehicle nextCar;
    Ped nextDriver;
    uint8_t riding = 0;
};

class cEndGame : public cScriptProcess<cEndGame, 10> {
public:
    static constexpr std::array<int32_t, 4> kPairEntries{1337, 1341, 1351, 1367};
    static constexpr std::array<int32_t, 4> kHeadingEntries{1327, 1383, 1411, 1467};
    static constexpr int32_t kFirstCredit = 1327;
    static constexpr int32_t kLastCredit = 1497;
    static constexpr uint16_t kResultMessage = 93;
    static constexpr int32_t kMusicCue = 12;
    // 10 units ahead of the player, where the camera starts.
    static constexpr sFixedVector kCameraStart{0, 10 * 4096, 0};

    cEndGame() = default;
    cEndGame(const cEndGame&) = delete;
    cEndGame& operator=(const cEndGame&) = delete;

    // --- states ---
    void Start();
    void InitDelay();
    void Begin();
    void BeginDelay();
    void Update();
    void Finished();
    void FinishDelayed();
    void EndTheBars();
    void FinishFadeInDelay();

    sFixedVector playerPosition{};
    cCameraProcess camera;
    cCreditHandler credits;
};

// The module of row 33.
class CEndGame final : public Script {
public:
    constexpr CEndGame() : Script("CEndGame") {}
    bool Start() override;
    bool Stop() override;
    cEndGame* Process() const { return mEndGame; }

private:
    cEndGame* mEndGame = nullptr;
};

extern CEndGame gEndGame;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterEndGameModule();
