#pragma once
// The safehouse screen, and the two flags that lead the task bar's PDA
// button back to the safehouse's screens. The screen is the safehouse's
// stash: the goods kept there and the goods the player carries, as two
// grids he drags goods between, a unit a drop. Leaving it ends the visit,
// whose handle walks the player out.

#include <cstdint>

#include "gui/frontend/FrontendScreen.h"
#include "gui/worldapps/GoodsGrids.h"

namespace Gui {

class cSafehouseApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 52;
    static constexpr uint32_t kTitleText = 612;
    // The titles over the stash's grid and over the carried goods'.
    static constexpr uint32_t kStashTitleText = kTitleText;
    static constexpr uint32_t kCarriedTitleText = 1011;
    // The refusal's line of the main text table: no room left for more.
    static constexpr uint32_t kNoRoomText = 1009;

    enum eGrid : uint8_t { kStashGrid = 0, kCarriedGrid = 1 };
    // Why a move was refused.
    enum class eMove : uint8_t {
        kDone,
        kNoGoods,  // none of the goods where it was taken from
        kNoRoom,   // the list it goes to would outgrow its capacity
    };

    cSafehouseApp() : cFrontendScreen(kAppId, kTitleText) {}

    // Back from the laptop: the laptop mode ends here. The grids show the
    // stash and the carried goods.
    bool Init() override;
    void DeInit() override;
    void Update() override;
    // The visit ends (its handle fires), then the way back.
    void GoBack() override;

    // One unit of the goods out of the stash into the carried goods, or the
    // other way, at its average price.
    eMove Take(uint32_t goods);
    eMove Store(uint32_t goods);

    const cGoodsGrids& Grids() const { return mGrids; }
    // The refusal's line on the screen, null while none shows.
    const uint16_t* RefusalText() const { return mGrids.RefusalText(); }
    eMove LastMove() const { return mLastMove; }

    // Set while the safehouse has the laptop open, and while the player
    // uses a safehouse: the task bar's PDA button then leads back there.
    // They outlive the screen, which is rebuilt on every visit.
    static bool IsLaptopMode() { return sLaptopMode != 0; }
    static void SetLaptopMode(bool on) { sLaptopMode = on ? 1 : 0; }
    static bool IsSafehouseMode() { return sSafehouseMode != 0; }
    static void SetSafehouseMode(bool on) { sSafehouseMode = on ? 1 : 0; }

private:
    static void OnDrop(GuiEvent* event);
    void ShowRows(bool opening);
    void ShowRefusal(eMove move);

    cGoodsGrids mGrids;
    uint8_t mRefillPending = 0;
    eMove mLastMove = eMove::kDone;

    static inline uint8_t sLaptopMode = 0;
    static inline uint8_t sSafehouseMode = 0;
};

}  // namespace Gui
