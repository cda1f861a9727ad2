#pragma once
// The drug-dealer handler: the main script's world object that keeps the
// city's 81 dealer entries and their markers. What exists so far is each
// entry's position word and value, the markers of the entries that the
// progress record has switched on at the dealer network's sites, and the
// switch that hides them all while a mission runs; the dealers themselves
// come with the dealer network.

#include <array>
#include <cstdint>

#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

class cAmbDealerHandler : public cScriptProcess<cAmbDealerHandler, 10> {
public:
    static constexpr int32_t kEntryCount = 81;
    // The kind of position marker a dealer site shows.
    static constexpr int32_t kMarkerKind = 1;

    struct sEntry {
        Marker marker;
        uint32_t positionWord = 0;
        int32_t value = 0;
    };

    cAmbDealerHandler() = default;
    cAmbDealerHandler(const cAmbDealerHandler&) = delete;
    cAmbDealerHandler& operator=(const cAmbDealerHandler&) = delete;

    // The world start's set-up: the markers of the entries switched on.
    void Setup();
    // Every marker made again from the progress record's entries: one for
    // each entry that is on and whose site has a place, none while the
    // markers are hidden.
    void RefreshMarkers();
    void SetMarkersShown(bool shown);
    bool MarkersShown() const { return mMarkersShown != 0; }

    // An entry outside 0-80 is ignored (false).
    bool SetEntryInfo(int32_t entry, uint32_t positionWord, int32_t value);
    // Zeros for an entry outside 0-80.
    uint32_t PositionWord(int32_t entry) const;
    int32_t Value(int32_t entry) const;
    // An empty marker for an entry outside 0-80.
    const Marker& EntryMarker(int32_t entry) const;
    int32_t MarkerCount() const;

private:
    static bool InRange(int32_t entry) { return entry >= 0 && entry < kEntryCount; }

    std::array<sEntry, kEntryCount> mEntries{};
    uint8_t mMarkersShown = 1;
};
