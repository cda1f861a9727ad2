#pragma once
// The progress record: the script section of the save record, with what
// scripts, the mission flow and the PDA screens remember across saves. It
// owns no memory; every operation addresses the one live record.

#include <cstdint>

// Offsets inside the script section and the capacities of its lists.
namespace progress {

constexpr uint32_t kMissionStatus = 0;  // 2 bits per mission record
constexpr uint32_t kSlotFiveBit = 28;
constexpr uint32_t kProgressFlags = 44;
constexpr uint32_t kSafehouseBits = 52;
constexpr uint32_t kPackageBits = 56;
constexpr uint32_t kTargetBits = 72;
constexpr uint32_t kActivityLevels = 76;
constexpr uint32_t kEmails = 104;
constexpr uint32_t kEmailSize = 8;
constexpr uint32_t kMaxEmails = 78;
constexpr uint32_t kQueuedEmails = 728;
constexpr uint32_t kQueuedEmailSize = 10;
constexpr uint32_t kMaxQueuedEmails = 3;
constexpr uint32_t kShopEntries = 758;
constexpr uint32_t kShopEntrySize = 4;
constexpr uint32_t kMaxShopEntries = 28;
constexpr uint32_t kMapEntries = 870;
constexpr uint32_t kMaxMapEntries = 20;
constexpr uint32_t kDealerTips = 950;
constexpr uint32_t kDealerTipSize = 12;
constexpr uint32_t kMaxDealerTips = 3;
constexpr uint32_t kShopItemValues = 986;
constexpr uint32_t kMissionTexts = 1008;  // 3 uint16 per mission record
constexpr uint32_t kMissionRecords = 99;
constexpr uint32_t kTimeTrialsA = 1602;
constexpr uint32_t kTimeTrialsB = 1642;
constexpr uint32_t kRampageResults = 1682;
constexpr uint32_t kTurretRampageResults = 1742;
constexpr uint32_t kSingleValues = 1752;  // uint16 N at 1752 + 2N
constexpr uint32_t kLastMissionStarted = 1800;
constexpr uint32_t kLastMissionPassed = 1802;
constexpr uint32_t kMissionBytes = 1808;
constexpr uint32_t kSlotFirst = 1907;
constexpr uint32_t kSlotSecond = 1928;
constexpr uint32_t kEmailCount = 1949;
constexpr uint32_t kQueuedEmailCount = 1950;
constexpr uint32_t kShopEntryCount = 1951;
constexpr uint32_t kShopValue = 1952;
constexpr uint32_t kCurrentSafehouse = 1953;
constexpr uint32_t kMapEntryCount = 1954;
constexpr uint32_t kDealerTipCount = 1955;
constexpr uint32_t kShopDiscount = 1956;
constexpr uint32_t kRandomCharResults = 1957;  // 8 bytes, 0x80 = not met
constexpr uint32_t kTradeFlags = 1966;         // 8 bytes
constexpr uint32_t kSlotFifth = 1974;
constexpr uint32_t kSlotFourth = 1995;
constexpr uint32_t kDealerNetwork = 2016;
constexpr uint32_t kDealerSites = 2022;  // 81 bytes
constexpr uint32_t kSavedTradeListA = 2230;
constexpr uint32_t kSavedTradeListB = 2266;
constexpr uint32_t kSavedTradeEntries = 6;  // per list, 6 bytes each
constexpr uint32_t kPendingEmailEvent = 2354;
constexpr uint32_t kPendingEmailCountdown = 2356;

constexpr uint32_t kSlotRecords = 21;
constexpr uint32_t kRandomCharacters = 8;
constexpr uint32_t kDealerSiteCount = 81;

}  // namespace progress
