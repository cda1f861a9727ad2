#include "services/gameservices/ScorelistDetails.h"

using UserInfo = ZentrikMobileAPI::UserInfo;
using scorelistDetails = ZentrikMobileAPI::scorelistDetails;
using LeagueEntry = scorelistDetails::LeagueEntry;
using LeagueUser = LeagueEntry::LeagueUser;

// Each record's fields in their order (see JsonFields in JsonRecord.h).
template <typename Fields, typename Record>
static void JsonFields(Fields& fields, Record& user)
    requires std::same_as<std::remove_const_t<Record>, UserInfo>
{
    fields.Required("id", user.id).Required("name", user.name).Required("xp", user.xp).Required("avatar", user.avatar);
}

template <typename Fields, typename Record>
static void JsonFields(Fields& fields, Record& user)
    requires std::same_as<std::remove_const_t<Record>, LeagueUser>
{
    fields.Required("user", user.user)
        .Required("rank", user.rank)
        .Required("score", user.score)
        .Optional("diff", user.diff)
        .Optional("diffcaption", user.diffcaption)
        .Optional("sparkline", user.sparkline);
}

template <typename Fields, typename Record>
static void JsonFields(Fields& fields, Record& league)
    requires std::same_as<std::remove_const_t<Record>, LeagueEntry>
{
    fields.Required("end", league.end)
        .Optional("subleague", league.subleague)
        .Optional("maxsubleague", league.maxsubleague)
        .Optional("promotiontext", league.promotiontext)
        .Optional("promotionindex", league.promotionindex)
        .Optional("demotiontext", league.demotiontext)
        .Optional("demotionindex", league.demotionindex)
        .Optional("uncollectedxp", league.uncollectedxp)
        .Required("users", league.users);
}

template <typename Fields, typename Record>
static void JsonFields(Fields& fields, Record& details)
    requires std::same_as<std::remove_const_t<Record>, scorelistDetails>
{
    fields.Required("id", details.id)
        .Required("checksum", details.checksum)
        .Required("type", details.type)
        .Required("name", details.name)
        .Required("imageid", details.imageid)
        .Required("game", details.game)
        .Required("description", details.description)
        .Optional("qualifydescription", details.qualifydescription)
        .Required("unit", details.unit)
        .Optional("league", details.league);
}

bool DecodeJson(const tJson& json, UserInfo& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, LeagueUser& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, LeagueEntry& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, scorelistDetails& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

tJson EncodeJson(const UserInfo& user) { return EncodeJsonRecord(user); }

tJson EncodeJson(const LeagueUser& user) { return EncodeJsonRecord(user); }

tJson EncodeJson(const LeagueEntry& league) { return EncodeJsonRecord(league); }

tJson EncodeJson(const scorelistDetails& details) { return EncodeJsonRecord(details); }
