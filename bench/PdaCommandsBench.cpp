// The PDA commands that missions poll in every frame while they wait:
//
// - IsEmailRead on a full mailbox (78 mails) whose subject is the last
//   one, the worst a waiting mission asks: far under 1 % of a 30 Hz frame
//   (3.3 us). Beside it, for scale, the same question asked by copying out
//   every mail (GetEmail) and testing its subject, which the command must
//   beat.
// - A per-app mini-game query (GetWinchProgress) with its app current, and
//   IsMiniGamePassed outside a game screen: both under 1 % of a frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "gui/minigames/MiniGameApps.h"
#include "gui/pda/Pda.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PdaScreenCommands.h"

namespace {

constexpr int32_t kLastSubject = 2000;

void FillMailbox() {
    std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
    for (uint32_t n = 0; n < progress::kMaxEmails; ++n) {
        cProgressRecord::AddEmail(1, static_cast<uint16_t>(kLastSubject - progress::kMaxEmails + 1 + n), 2, 0, false,
                                  false, false);
    }
}

void BM_IsEmailReadFullMailbox(benchmark::State& state) {
    FillMailbox();
    for (auto _ : state) benchmark::DoNotOptimize(IsEmailRead(kLastSubject));
}
BENCHMARK(BM_IsEmailReadFullMailbox);

void BM_CopyEveryMailAndTestSubject(benchmark::State& state) {
    FillMailbox();
    for (auto _ : state) {
        bool read = false;
        const uint32_t count = cProgressRecord::GetEmailCount();
        for (uint32_t n = 0; n < count; ++n) {
            const sEmail mail = cProgressRecord::GetEmail(n);
            if (mail.second == kLastSubject) {
                read = (mail.flags & kEmailUnread) == 0;
                break;
            }
        }
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_CopyEveryMailAndTestSubject);

void BM_WinchProgressWithItsAppCurrent(benchmark::State& state) {
    Gui::cWinchingApp winch;
    winch.SetProgress(321);
    Pda().SetCurrentApp(&winch);
    for (auto _ : state) benchmark::DoNotOptimize(GetWinchProgress());
    Pda().SetCurrentApp(nullptr);
}
BENCHMARK(BM_WinchProgressWithItsAppCurrent);

void BM_MiniGamePassedOutsideAGame(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(IsMiniGamePassed());
}
BENCHMARK(BM_MiniGamePassedOutsideAGame);

}  // namespace

BENCHMARK_MAIN();
