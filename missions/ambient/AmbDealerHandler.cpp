#include "missions/ambient/AmbDealerHandler.h"

#include <cstddef>

#include "engine/core/ProgressRecord.h"
#include "missions/ambient/DealerNetwork.h"
#include "script/runtime/MarkerCommands.h"

namespace {

const Marker& EmptyMarker() {
    static const Marker empty;
    return empty;
}

bool IsOrigin(const sFixedVector& point) { return point.x == 0 && point.y == 0 && point.z == 0; }

}  // namespace

void cAmbDealerHandler::Setup() {
    EnterState("cAmbDealerHandler::Setup");
    RefreshMarkers();
}

void cAmbDealerHandler::RefreshMarkers() {
    for (int32_t entry = 0; entry < kEntryCount; ++entry) {
        Marker& marker = mEntries[static_cast<size_t>(entry)].marker;
        if (marker.IsValid()) marker.Clear();
        if (mMarkersShown == 0 || cProgressRecord::GetDealerSite(static_cast<uint32_t>(entry)) == 0) continue;
        const sFixedVector& site = DealerNetwork().SitePosition(entry);
        // A site the network has not placed yet would put its marker at the
        // world's origin.
        if (IsOrigin(site)) continue;
        marker = CreateMarkerAtPosition(site, kMarkerKind, 0);
    }
}

void cAmbDealerHandler::SetMarkersShown(bool shown) {
    mMarkersShown = shown ? 1 : 0;
    RefreshMarkers();
}

bool cAmbDealerHandler::SetEntryInfo(int32_t entry, uint32_t positionWord, int32_t value) {
    if (!InRange(entry)) return false;
    sEntry& at = mEntries[static_cast<size_t>(entry)];
    at.positionWord = positionWord;
    at.value = value;
    return true;
}

uint32_t cAmbDealerHandler::PositionWord(int32_t entry) const {
    return InRange(entry) ? mEntries[static_cast<size_t>(entry)].positionWord : 0;
}

int32_t cAmbDealerHandler::Value(int32_t entry) const {
    return InRange(entry) ? mEntries[static_cast<size_t>(entry)].value : 0;
}

const Marker& cAmbDealerHandler::EntryMarker(int32_t entry) const {
    return InRange(entry) ? mEntries[static_cast<size_t>(entry)].marker : EmptyMarker();
}

int32_t cAmbDealerHandler::MarkerCount() const {
    int32_t count = 0;
    for (const sEntry& entry : mEntries) count += entry.marker.IsValid() ? 1 : 0;
    return count;
}
