/*
 * Answers progress queries from two places. Target and package bits, dealers and gangs are passed
 * on to cProgressRecord, while set C, the two flag tables and the extra flag sit in one static
 * struct in this module. Each indexed access to that struct goes through Read or Write, which test
 * the index against the array's own length.
 */
#include "engine/core/ProgressSets.h"

#include <array>
#include <cstddef>

#include "engine/core/ProgressRecord.h"

namespace {

struct sHeldSets {
    std::array<uint8_t, kProgressSetCCount> setC{};
    std::array<uint8_t, kTable46Count> table46{};
    std::array<uint8_t, kTable33Count> table33{};
    uint8_t extra = 0;
};

sHeldSets& Held() {
    static sHeldSets sets;
    return sets;
}

template <size_t N>
uint8_t Read(const std::array<uint8_t, N>& set, uint32_t n) {
    // n is unsigned, so a negative index converted by a caller becomes a huge one and fails the
    // same test.
    return n < N ? set[n] : 0;
}

template <size_t N>
void Write(std::array<uint8_t, N>& set, uint32_t n, uint8_t value) {
    if (n < N) set[n] = value;
}

}  // namespace

bool GetProgressBitA(uint32_t n) { return cProgressRecord::GetTargetBit(n); }
bool GetProgressBitB(uint32_t n) { return cProgressRecord::GetPackageBit(n); }
uint8_t GetProgressByteC(uint32_t n) { return Read(Held().setC, n); }
void SetProgressByteC(uint32_t n, uint8_t value) { Write(Held().setC, n, value); }
uint8_t GetTableFlag46(uint32_t n) { return Read(Held().table46, n); }
void SetTableFlag46(uint32_t n, uint8_t value) { Write(Held().table46, n, value); }
uint8_t GetTableFlag33(uint32_t n) { return Read(Held().table33, n); }
void SetTableFlag33(uint32_t n, uint8_t value) { Write(Held().table33, n, value); }
uint8_t GetExtraEntryFlag() { return Held().extra; }
void SetExtraEntryFlag(uint8_t value) { Held().extra = value; }
// Zeroes the three arrays and the extra flag together; what cProgressRecord holds is not touched.
void ClearProgressSets() { Held() = {}; }
bool IsDealerKnown(uint32_t site) { return cProgressRecord::GetDealerSite(site) != 0; }
// The progress record keeps one byte per gang; the story scripts set it to 1
// once the player has met the gang.
bool IsGangKnown(uint32_t gang) { return cProgressRecord::GetTurfState(gang) != 0; }
void SetGangKnown(uint32_t gang, bool known) { cProgressRecord::SetTurfState(gang, known ? 1 : 0); }
