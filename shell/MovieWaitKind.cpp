/*
 * Tells the script probe about the wait on the movie-finished callback: at most one row, filed
 * under the callback's receiver and index, whose wording depends on whether a movie plays when the
 * list is made.
 */
#include "shell/MovieWaitKind.h"

#include <array>
#include <string_view>

#include "engine/foundation/EventWord.h"
#include "script/runtime/ScriptProbe.h"
#include "shell/MoviePlayer.h"

namespace {

class cMovieKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "movie"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        const sCallbackHandle& handle = MovieDoneCallback();
        sScriptWait* row = list.Add(handle.receiver.Proxy(), handle.Index());
        if (row == nullptr) return;
        row->subject = "the movie: finished";
        row->when = IsMoviePlaying() ? "when the movie ends or is skipped" : "at the next frame's check";
    }

private:
    static constexpr std::array<std::string_view, 1> kHolders = {"sMovieCheck"};
};

// Constant-initialized, so MovieWaitKind can hand it out even while other files' globals are still
// being constructed.
constinit cMovieKind gMovieWaits;

}  // namespace

const iScriptWaitKind& MovieWaitKind() { return gMovieWaits; }
