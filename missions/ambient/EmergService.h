#pragma once
// The emergency-service object: the main script's world object that runs
// the ambient taxi, paramedic, criminal and accident events and the taxi
// trips. What exists so far is its option word, its two trip counters, the
// taxi fare event and the taxi trip it embeds, and its world start (Begin);
// the other events and the scan that starts them come with the ambient
// scripts.

#include <cstdint>

#include "missions/ambient/AmbTaxi.h"
#include "script/runtime/ScriptProcess.h"

// A touch rectangle in screen units, corner to corner.
struct sTouchRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The taxi trip: a ride the player takes by touching the top of the screen
// while a taxi waits. What exists so far is its active mark, its touch
// rectangle and the state that watches for the touch.
class cTaxiTrip : public cScriptProcess<cTaxiTrip, 10> {
public:
    cTaxiTrip() = default;
    cTaxiTrip(const cTaxiTrip&) = delete;
    cTaxiTrip& operator=(const cTaxiTrip&) = delete;

    // Set while the player rides a taxi trip.
    bool IsActive() const { return mActive != 0; }
    void SetActive(bool active) { mActive = active ? 1 : 0; }
    const sTouchRect& TouchRect() const { return mTouchRect; }
    void SetTouchRect(const sTouchRect& rect) { mTouchRect = rect; }

    // --- states ---
    // Watches the touch rectangle for the player's press.
    void CheckPress();

private:
    uint8_t mActive = 0;
    sTouchRect mTouchRect{};
};

class cEmergService : public cScriptProcess<cEmergService, 10> {
public:
    // Bits of the ambient option word: which ambient events may start.
    static constexpr uint32_t kTaxiEvent = 1;
    static constexpr uint32_t kParamedicEvent = 2;
    static constexpr uint32_t kOption4 = 4;
    static constexpr uint32_t kOption8 = 8;
    static constexpr uint32_t kCriminalEvent = 16;
    static constexpr uint32_t kAccidentEvent = 32;
    // Everything a world start switches on; the accident event keeps its
    // bit.
    static constexpr uint32_t kWorldStartOptions = kTaxiEvent | kParamedicEvent | kOption4 | kOption8 | kCriminalEvent;
    static constexpr sTouchRect kTaxiTripTouchRect{0, 0, 1024, 200};
    static constexpr int32_t kTaxiTripCheckDelay = 2;

    cEmergService() = default;
    cEmergService(const cEmergService&) = delete;
    cEmergService& operator=(const cEmergService&) = delete;

    // The world start: the ambient events on, the trip counters cleared, a
    // taxi trip that was riding ended (player 0's tasks cleared), the trip's
    // touch rectangle set and its watch started 2 frames later; then the
    // service runs (Update).
    void Begin();

    // --- states ---
    // The service's running state.
    void Update();

    uint32_t Options() const { return mOptions; }
    void SetOptions(uint32_t options) { mOptions = options; }
    uint32_t TripCount(int32_t n) const { return mTripCounts[n]; }
    void SetTripCount(int32_t n, uint32_t count) { mTripCounts[n] = count; }
    cAmbTaxi& TaxiFare() { return mTaxiFare; }
    const cAmbTaxi& TaxiFare() const { return mTaxiFare; }
    cTaxiTrip& TaxiTrip() { return mTaxiTrip; }
    const cTaxiTrip& TaxiTrip() const { return mTaxiTrip; }

private:
    uint32_t mOptions = 0;
    uint32_t mTripCounts[2]{};
    // Constructed in the events' order and destroyed in the reverse.
    cAmbTaxi mTaxiFare;
    cTaxiTrip mTaxiTrip;
};
