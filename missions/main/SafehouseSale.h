#pragma once
// The safehouse sale: the module the safehouse handler starts when the
// player steps on a for-sale safehouse's buy point. A short camera tour of
// the safehouse (the beauty pass) runs while the player signs the deed on
// the PDA, or reads that he cannot pay; a closing shot follows; then the
// safehouse is bought for its price unless the deed game was quit, the game
// saves when autosave is on, and the module ends. While it runs the game
// counts it as a running mission.

#include <cstdint>
#include <string>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"

struct sSafehouse;

// The two cut-scene files of a safehouse: the intro, which repeats until
// the outro takes over, and the outro, whose end fires the continue handle.
class cBeautyPass final : public cScriptSequence<cBeautyPass, 2, 10> {
public:
    static constexpr int32_t kHeadingText = 1327;
    static constexpr int32_t kHeadingStyle = 3;
    static constexpr uint8_t kIntroMode = 70;
    static constexpr uint8_t kOutroMode = 0;

    cBeautyPass();
    ~cBeautyPass() override;

    static constexpr int32_t kSafehouseCount = 21;
    // Only the safehouses 1, 2, 3, 5, 8 and 10 to 20 have sale files.
    static bool HasSaleFiles(int32_t index);
    // "CSS_Safehouse_NN.seq" and "CSS_Safehouse_NNOut.seq" with NN the
    // index + 1 in two digits.
    static std::string IntroFileName(int32_t index);
    static std::string OutroFileName(int32_t index);

    void PlayIntro(int32_t index);
    // The intro ends and the outro plays; handle fires when it ends (played
    // or skipped), or at once when there is no outro to play.
    void PlayOutro(const sCallbackHandle& handle);
    // States.
    void SequenceEnd();
    void Continue();

    uint32_t SafehouseIndex() const { return mSafehouseIndex; }
    int32_t IntroSlot() const { return mIntroSlot; }
    int32_t OutroSlot() const { return mOutroSlot; }
    const cHeldCallbackHandle& ContinueHandle() const { return mContinue; }

private:
    uint32_t mSafehouseIndex = 0;
    int32_t mIntroSlot = 0;
    int32_t mOutroSlot = 0;
    cHeldCallbackHandle mContinue;
    // An index without files loads no intro; its slot field stays 0 and
    // names nothing.
    uint8_t mIntroLoaded = 0;
};

class cSafehouseSaleHandler final : public cScriptProcess<cSafehouseSaleHandler, 10> {
public:
    static constexpr int32_t kCannotPayHelp = 259;
    static constexpr int32_t kHelpDismissedAction = 19;
    static constexpr int32_t kSaveDelay = 30;
    static constexpr uint32_t kInputLockMode = 5;

    // The door nearest to the point among the safehouse manager's records
    // (all 21 once it has begun), whatever their state; ties keep the lower
    // index; 0 when none is nearer than 99,999 units.
    static int32_t FindNearestDoor(const sFixedVector& point);

    // States.
    void Start();
    void CheckBuy();
    void OutroFinished();
    void DoBuy();
    void DoSave();
    void Finished();

    bool IsBuying() const { return mBuy != 0; }
    bool IsBought() const { return mBought != 0; }
    int32_t SafehouseIndex() const { return mSafehouseIndex; }
    // The manager's record of the safehouse on sale; null before the start
    // or when the manager holds none.
    const sSafehouse* Record() const { return mRecord; }
    cBeautyPass& BeautyPass() { return mBeautyPass; }
    const cBeautyPass& BeautyPass() const { return mBeautyPass; }

private:
    int32_t Price() const;

    uint8_t mBuy = 0;
    // The manager's, which outlives the sale.
    const sSafehouse* mRecord = nullptr;
    cBeautyPass mBeautyPass;
    int32_t mSafehouseIndex = 0;
    uint8_t mBought = 0;
};

// Row 34 of the module table.
class CSafehouseSaleHandler final : public Script {
public:
    constexpr CSafehouseSaleHandler() : Script("CSafehouseSaleHandler") {}

    bool Start() override;

    // Null while the module is not loaded.
    cSafehouseSaleHandler* Handler() const { return static_cast<cSafehouseSaleHandler*>(MainProcess()); }
};

inline constexpr int32_t kSafehouseSaleDescriptor = 34;

extern CSafehouseSaleHandler gSafehouseSale;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterSafehouseSaleModule();
