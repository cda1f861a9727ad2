#pragma once
// The backend's description of one score list and the player's league in
// it: scorelistDetails holds a LeagueEntry, which holds LeagueUsers, each
// with a UserInfo. "scorelistdetails" decodes them; the score lists keep and
// show them, and store copies. Each field's JSON key is its name; integers
// are signed 64-bit and must be whole ("rank": 3.5 fails), a real takes any
// number; optional fields are absent when missing or null and left out when
// written.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/gameservices/ZentrikMobileAPI.h"
#include "services/state/GameConfig.h"

struct ZentrikMobileAPI::UserInfo {
    int64_t id = 0;
    std::string name;
    int64_t xp = 0;
    std::string avatar;
    bool operator==(const UserInfo&) const = default;
};

struct ZentrikMobileAPI::scorelistDetails {
    struct LeagueEntry {
        struct LeagueUser {
            UserInfo user;
            int64_t rank = 0;
            double score = 0.0;
            std::optional<int64_t> diff;
            std::optional<std::string> diffcaption;
            std::optional<std::vector<int64_t>> sparkline;
            bool operator==(const LeagueUser&) const = default;
        };

        int64_t end = 0;
        std::optional<int64_t> subleague;
        std::optional<int64_t> maxsubleague;
        std::optional<std::string> promotiontext;
        std::optional<int64_t> promotionindex;
        std::optional<std::string> demotiontext;
        std::optional<int64_t> demotionindex;
        std::optional<int64_t> uncollectedxp;
        std::vector<LeagueUser> users;  // required, may be empty
        bool operator==(const LeagueEntry&) const = default;
    };

    int64_t id = 0;
    std::string checksum;
    std::string type;
    std::string name;
    std::string imageid;
    gameConfig game;
    std::string description;
    std::optional<std::string> qualifydescription;
    std::string unit;
    std::optional<LeagueEntry> league;
    bool operator==(const scorelistDetails&) const = default;
};

bool DecodeJson(const tJson& json, ZentrikMobileAPI::UserInfo& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, ZentrikMobileAPI::scorelistDetails::LeagueEntry::LeagueUser& out,
                const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, ZentrikMobileAPI::scorelistDetails::LeagueEntry& out, const std::string& where,
                std::string& error);
bool DecodeJson(const tJson& json, ZentrikMobileAPI::scorelistDetails& out, const std::string& where,
                std::string& error);
tJson EncodeJson(const ZentrikMobileAPI::UserInfo& user);
tJson EncodeJson(const ZentrikMobileAPI::scorelistDetails::LeagueEntry::LeagueUser& user);
tJson EncodeJson(const ZentrikMobileAPI::scorelistDetails::LeagueEntry& league);
tJson EncodeJson(const ZentrikMobileAPI::scorelistDetails& details);
