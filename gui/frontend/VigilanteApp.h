#pragma once
// The vigilante computer: the job's offers, one line each with the zone
// they lie in, and the selected one's details (distance, criminals, threat,
// vehicle). The player moves the selection and confirms; the screen's close
// hands the choice back to the job.

#include <array>
#include <cstdint>

#include "gui/frontend/FrontendScreen.h"
#include "script/runtime/FrontendBridges.h"

namespace Gui {

class cVigilanteApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 51;
    static constexpr uint32_t kTitleText = 84;
    static constexpr int32_t kNoSelection = -1;
    static constexpr int32_t kCriminalShift = 26;
    static constexpr size_t kLineUnits = 96;

    cVigilanteApp() : cFrontendScreen(kAppId, kTitleText) {}

    bool Init() override;
    // Closing hands over the confirmed choice (or -1) and empties the list.
    void DeInit() override;
    // Backing out leaves for the HUD with no choice.
    void GoBack() override;

    // The selection moves by one, wrapping round the listed offers.
    void MoveSelection(int32_t step);
    // Takes the selected offer and leaves for the HUD; false with nothing
    // listed.
    bool Confirm();
    // A tap on the offer's line: selects it, or takes it when it is the
    // selected one.
    void TapLine(int32_t index);
    uint8_t LineWindowId(int32_t index) const {
        return index >= 0 && index < mOfferCount ? mLineIds[static_cast<size_t>(index)] : 0;
    }
    int32_t Selection() const { return mSelection; }
    int32_t OfferCount() const { return mOfferCount; }

    // The texts the screen shows for the selected offer's details.
    const uint16_t* DistanceText() const { return mDistance.data(); }
    const uint16_t* CriminalsText() const { return mCriminals.data(); }
    const uint16_t* VehicleText() const { return mVehicle.data(); }

    static int32_t CriminalCount(const sVigilanteOffer& offer) {
        return static_cast<int32_t>(offer.packed >> kCriminalShift);
    }

    // The PDA's update while the game runs: the job's callback once the
    // PDA has closed behind the screen.
    static void UpdateStartRecord();

    static void OnUp(GuiEvent* event);
    static void OnDown(GuiEvent* event);
    static void OnAccept(GuiEvent* event);
    static void OnLine(GuiEvent* event);

private:
    using tLine = std::array<uint16_t, kLineUnits>;

    void ShowDetails();
    void DestroyDetails();

    std::array<sVigilanteOffer, sVigilanteComputer::kMaxOffers> mOffers{};
    std::array<tLine, sVigilanteComputer::kMaxOffers> mLines{};
    std::array<uint8_t, sVigilanteComputer::kMaxOffers> mLineIds{};
    std::array<uint8_t, 4> mDetailIds{};
    tLine mDistance{};
    tLine mCriminals{};
    tLine mThreat{};
    tLine mVehicle{};
    int32_t mOfferCount = 0;
    int32_t mSelection = kNoSelection;
    int32_t mConfirmed = kNoSelection;
    uint8_t mHandedOver = 0;
};

}  // namespace Gui
