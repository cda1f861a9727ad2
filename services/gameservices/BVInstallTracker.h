#pragma once
// The maker's games that were opened in the store for installation, as the
// maker's applications record them in the shared keychain. Each time the
// application becomes active the tracker reloads the list; while the list
// holds anything a three-second timer runs on the main queue, whose step
// does nothing yet. This library never writes the list.
//
// Class-wide state, one per process, touched on the main thread only.

#include <cstdint>
#include <string>

#include "platform/host/system/MainQueue.h"
#include "services/state/JsonRecord.h"

class BVInstallTracker {
public:
    // One opened game; every key is required.
    struct installingGame {
        std::string gamename;   // "gamename"
        std::string bundleid;   // "bundleid"
        int64_t timestamp = 0;  // "timestamp"
        std::string id;         // "id"
        std::string iconurl;    // "iconurl"
        bool operator==(const installingGame&) const = default;
    };

    static constexpr double kTickSeconds = 3.0;

    BVInstallTracker() = delete;

    // Reloads the table from the shared keychain; a document that does not
    // read empties it. A table with entries gets a new timer in place of the
    // one before; an empty one leaves a running timer as it is.
    static void refresh();
    // The timer's step.
    static void tick() {}

    static const sJsonMap<installingGame>& openedGames() { return sOpenedGames; }
    static const cRepeatingTimer& timer() { return sTimer; }
    // Empties the table and stops the timer, before the main queue it runs
    // on goes.
    static void Reset();

private:
    static inline sJsonMap<installingGame> sOpenedGames;
    static inline cRepeatingTimer sTimer;
};

bool DecodeJson(const tJson& json, BVInstallTracker::installingGame& out, const std::string& where,
                std::string& error);
tJson EncodeJson(const BVInstallTracker::installingGame& game);
