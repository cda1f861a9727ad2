#pragma once
// The progress record's sets that the map lists read: set A (30 bits, the
// target bits), set B (100 bits, the hidden-package bits), set C (30
// bytes), the flag bytes of tables T46 and T33, the extra entry's flag, the
// dealer-known bytes. Indexes come from
// callers that loop over fixed counts, but they are checked all the same:
// an index outside a set reads as 0 and writes nothing.
//
// Set C, T46, T33 and the extra flag have no place in the save record yet;
// until the scripts that set them are built they are held here with the
// run and start empty.

#include <cstdint>

inline constexpr uint32_t kProgressSetACount = 30;
inline constexpr uint32_t kProgressSetBCount = 100;
inline constexpr uint32_t kProgressSetCCount = 30;
inline constexpr uint32_t kTable46Count = 46;
inline constexpr uint32_t kTable33Count = 33;

bool GetProgressBitA(uint32_t n);
bool GetProgressBitB(uint32_t n);
uint8_t GetProgressByteC(uint32_t n);
void SetProgressByteC(uint32_t n, uint8_t value);
uint8_t GetTableFlag46(uint32_t n);
void SetTableFlag46(uint32_t n, uint8_t value);
uint8_t GetTableFlag33(uint32_t n);
void SetTableFlag33(uint32_t n, uint8_t value);
uint8_t GetExtraEntryFlag();
void SetExtraEntryFlag(uint8_t value);
// Clears set C, T46, T33 and the extra flag (a new game).
void ClearProgressSets();
bool IsDealerKnown(uint32_t site);
// Gangs 0 to 8; another index reads as unknown and writes nothing.
bool IsGangKnown(uint32_t gang);
void SetGangKnown(uint32_t gang, bool known);
