#pragma once
// The one game of a test process, on the sample data set of the build tree.
//
// The first test that asks for a game starts it the way the platform does
// (a sample session's start or the shell's first frame). When the test
// ends, the game is shut down while the test's objects still live, but what
// holds it up stays: the GL context and its shader programs, the view, the
// engine's services. A later test that asks for a game on the same view,
// started the same way, gets the game's own start-up run again on them, with
// the documents folder emptied and the start-up sign-in unanswered, as a
// first launch sees them. A test so costs the game's start-up and its frames,
// not a new process, context or build of the data. A test that asks for
// another view or way in, or needs a start of its own (its own data, a start
// meant to fail), lets the shared one go first.
//
// Game thread only. What is still up at exit is let go then.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class cSharedGame {
public:
    // What holds a game up: its surface, view and clock. A derived holder's
    // destructor shuts its game down (ShutDown) before it lets go of them.
    class cHolder {
    public:
        virtual ~cHolder() = default;
        cHolder(const cHolder&) = delete;
        cHolder& operator=(const cHolder&) = delete;

        // The game's start-up; false with the reason.
        bool Start(std::string& error) {
            mRunning = true;
            return StartGame(error);
        }
        // Shuts the game down if it runs (ShutDownGameForRestart).
        void ShutDown();
        bool IsRunning() const { return mRunning; }

    protected:
        cHolder() = default;
        // The start-up the way this holder's platform runs it.
        virtual bool StartGame(std::string& error) = 0;

    private:
        bool mRunning = false;
    };
    // Who starts a game: a sample session (its start-up called directly) or
    // the shell (its view controller's first frame).
    enum class eWay : uint8_t { kSession, kShell };
    // How a game was started, and on what view; a game is shared only with
    // a test that asks for the same.
    struct sKind {
        eWay way = eWay::kSession;
        int32_t width = 0;
        int32_t height = 0;
        bool operator==(const sKind&) const = default;
    };

    static cSharedGame& Get();

    // The process's holder when its game was started as kind asks (the
    // caller restarts it); null when there is none. A holder of another
    // kind is let go first.
    cHolder* Find(const sKind& kind);
    // The holder of a game just started as kind holds the process's game
    // from now on.
    void Keep(const sKind& kind, std::unique_ptr<cHolder> holder);
    // Lets the process's holder go, shutting its game down.
    void Stop();
    bool HasHolder() const { return mHolder != nullptr; }

    // The game shut down if it still runs, then started again on the
    // process's holder as a first launch on this machine sees it; false
    // with the reason.
    bool Restart(std::string& error);

    // The documents folder of the process's games: empty for each game.
    const std::filesystem::path& Documents();
    // The platform's folders: the bundle is the sample data set, the
    // documents folder the one above.
    void UseSampleDataSet();
    // The games kept in this process (each started as a platform starts
    // it), and the restarts they served.
    int32_t Starts() const { return mStarts; }
    int32_t Restarts() const { return mRestarts; }

private:
    cSharedGame() = default;
    void EmptyDocuments();

    sKind mKind;
    std::unique_ptr<cHolder> mHolder;
    std::filesystem::path mFolder;
    int32_t mStarts = 0;
    int32_t mRestarts = 0;
};

// What a game start leaves behind for the next one to find, let go of the
// way the game lets go of them before its start-up runs again: the screen
// still up, the help pop-ups and the task bar's sprite sets, which hold
// references into the resource table that the next start makes anew; then
// the game's shutdown.
void ShutDownGameForRestart();
