#pragma once
// Officers standing at the doors of six police stations while the player is
// near. They stand still until the player is wanted, when they go back to
// the police's own behaviour and the script lets them go; the ones still
// held when the player leaves are deleted. The stations differ only in
// their officers' places and count.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "missions/ambient/CommonScriptProcess.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

inline constexpr int32_t kCopPedType = 10;

// An officer's place: raw 4.12 position (z 0) and base heading in degrees.
struct sCopPlace {
    sFixedVector position;
    int32_t heading;
};

class cEnvCop : public cScriptProcess<cEnvCop, 10> {
public:
    cEnvCop() = default;
    cEnvCop(const cEnvCop&) = delete;
    cEnvCop& operator=(const cEnvCop&) = delete;

    // Made, stood at the place (heading base - 10 .. base + 9) and watched
    // for his death; handed straight back when the player is wanted now.
    void Place(const sCopPlace& place);
    // Back to the police's own behaviour and let go.
    void Release();
    // Cleared and, when held, deleted.
    void Remove();

    // --- states ---
    void Dead();

    Ped ped;
};

// The stations' shared work over the officers the station holds.
class cCopStation : public cCommonScriptProcess {
public:
    void Setup() override;
    void Teardown() override;

    // --- states ---
    void CheckWanted();

    std::span<cEnvCop> Officers() const { return mOfficers; }

protected:
    cCopStation() = default;
    void Bind(std::span<cEnvCop> officers, std::span<const sCopPlace> places) {
        mOfficers = officers;
        mPlaces = places;
    }

private:
    std::span<cEnvCop> mOfficers;
    std::span<const sCopPlace> mPlaces;
};

template <class TStation, size_t N>
class cCopStationOf : public cScriptProcessDerived<TStation, cCopStation> {
public:
    static constexpr size_t kOfficers = N;

protected:
    explicit cCopStationOf(std::span<const sCopPlace, N> places) { this->Bind(mCops, places); }

private:
    std::array<cEnvCop, N> mCops;
};

class cCOP_STATION_E08 final : public cCopStationOf<cCOP_STATION_E08, 2> {
public:
    static constexpr std::array<sCopPlace, 2> kPlaces{{{{1432043, 998236, 0}, 180}, {{1322844, 1035468, 0}, 270}}};
    cCOP_STATION_E08() : cCopStationOf(kPlaces) {}
};

class cCOP_STATION_M02 final : public cCopStationOf<cCOP_STATION_M02, 3> {
public:
    static constexpr std::array<sCopPlace, 3> kPlaces{{{{-4801085, 4489666, 0}, 180},
                                                       {{-4840652, 4301127, 0}, 0},
                                                       {{-4977745, 4417208, 0}, 200}}};
    cCOP_STATION_M02() : cCopStationOf(kPlaces) {}
};

class cCOP_STATION_M03 final : public cCopStationOf<cCOP_STATION_M03, 2> {
public:
    static constexpr std::array<sCopPlace, 2> kPlaces{{{{-7714611, 3700858, 0}, 270}, {{-7613276, 3602309, 0}, 210}}};
    cCOP_STATION_M03() : cCopStationOf(kPlaces) {}
};

class cCOP_STATION_M08 final : public cCopStationOf<cCOP_STATION_M08, 3> {
public:
    static constexpr std::array<sCopPlace, 3> kPlaces{{{{-4655595, -93102, 0}, 240},
                                                       {{-4653670, -152616, 0}, 0},
                                                       {{-4537917, -165191, 0}, 270}}};
    cCOP_STATION_M08() : cCopStationOf(kPlaces) {}
};

// Stays empty while the fire-truck job runs.
class cCOP_STATION_M09 final : public cCopStationOf<cCOP_STATION_M09, 2> {
public:
    static constexpr uint32_t kQuietMission = 825;
    static constexpr std::array<sCopPlace, 2> kPlaces{{{{-7553884, -3615580, 0}, 300}, {{-7463198, -3674193, 0}, 90}}};
    cCOP_STATION_M09() : cCopStationOf(kPlaces) {}
    void Setup() override;
};

class cCOP_STATION_M10 final : public cCopStationOf<cCOP_STATION_M10, 2> {
public:
    static constexpr std::array<sCopPlace, 2> kPlaces{{{{-3886858, -3498229, 0}, 160}, {{-4032757, -3429253, 0}, 210}}};
    cCOP_STATION_M10() : cCopStationOf(kPlaces) {}
};
