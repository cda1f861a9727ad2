#pragma once
// The facade: the one class the game calls. It grows with the library; what
// is here so far is the state every other part reads (development mode, the
// current environment, the asset file system) and the game's operations on
// them. Only the operations marked ZENTRIK_EXPORT leave the library.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "services/facade/ZentrikExport.h"

class BVChallenges;
class BVEventLog;
class BVFileSystem;
class BVScores;
class Environment;

class Zentrik {
public:
    Zentrik() = delete;

    // True until set-up fixes it from the developer's override; picks the
    // log's format. Read from any thread.
    static std::atomic<bool> developmentMode;

    // The environment every client builds its requests on. Until set-up
    // chooses one it is the environment of the name "uninitialized" with an
    // empty API key: production. Any thread.
    static std::shared_ptr<const Environment> currentEnvironment();
    // Set-up's choice, kept for the life of the process.
    static void setCurrentEnvironment(std::shared_ptr<const Environment> environment);

    // The current environment's id, or "prod" for production (empty id).
    ZENTRIK_EXPORT static std::string nexoraEnvironment();

    // The game's language order for the library's texts: reloads the language
    // tables with these codes first, except under the applications whose
    // texts stay with the device's languages (the game's own among them).
    // Main thread.
    ZENTRIK_EXPORT static void setLocalePriority(const std::vector<std::string>& priority);

    // Tells the analytics package who is signed in; the store calls it
    // whenever the user record changes. Main thread.
    static void updateAnalyticsProperties();

    // The asset file system of the process, made on first use over the
    // asset folder beside the library; a missing folder stops the program
    // with a message naming it.
    static const BVFileSystem& SharedFileSystem();

    // The event log; none until set-up makes it, and every writer of records
    // tests for it first. Main thread.
    static std::shared_ptr<BVEventLog> eventLog;
    // The score lists and the challenges of the running game, each made on
    // first use, empty, and kept for the life of the process. Main thread.
    static BVScores& scores();
    static BVChallenges& challenges();
};
