// The four operations of the game-services client.

#include "services/gameservices/ScorelistDetails.h"
#include "services/gameservices/ZentrikMobileAPI.h"

// With no user signed in the check still works, which sets it apart from the other three
// operations: they end in "no-session" before anything is sent.
void ZentrikMobileAPI::configCheck(std::string_view experimentsVersion, std::string_view gamechallengesVersion,
                                   std::string_view scorelistsVersion, std::string_view eventsVersion,
                                   double timeout, SuccessHandler<configCheckResponse> success, ErrorHandler error) {
    const tJson body = {
        {"experiments", experimentsVersion},
        {"gamechallenges", gamechallengesVersion},
        {"scorelists", scorelistsVersion},
        {"events", eventsVersion},
    };
    constexpr std::string_view kPath = "configcheck";
    // The check works for nobody signed in too: then plainly, without retry.
    if (BVState::GetUser()) {
        // authenticatedRequest asks the store for the user again. If the refresh after "M0001"
        // hands over no user, the check ends in "no-session"; it does not fall back to the plain
        // request below.
        authenticatedRequest<configCheckResponse>(kPath, body, timeout, std::move(success), std::move(error));
    } else {
        request<configCheckResponse>(kPath, {}, body, timeout, std::move(success), std::move(error));
    }
}

void ZentrikMobileAPI::getScorelistDetails(int64_t id, const std::optional<std::string>& checksum, double timeout,
                                           SuccessHandler<scorelistDetails> success, ErrorHandler error) {
    // No checksum and an empty one give the same body, so id 7 with none held sends "id" 7 and
    // "checksum" "".
    const tJson body = {{"id", id}, {"checksum", checksum.value_or(std::string())}};
    authenticatedRequest<scorelistDetails>("scorelistdetails", body, timeout, std::move(success), std::move(error));
}

void ZentrikMobileAPI::storeEvents(std::vector<tJson> events, double timeout,
                                   SuccessHandler<storeEventsResponse> success, ErrorHandler error) {
    tJson body = tJson::object();
    // Parentheses, not braces: braces could make the JSON library read the vector as one element
    // and wrap it in a further array. An empty list is still sent, as an empty array.
    body["events"] = tJson(std::move(events));
    // After "garbled-response" the same body goes out a second time, so the backend can receive a
    // batch twice.
    authenticatedRequest<storeEventsResponse>("storeevents", body, timeout, std::move(success), std::move(error));
}

void ZentrikMobileAPI::requestAccountDeletion(double timeout, SuccessHandler<requestAccountDeletionResponse> success,
                                              ErrorHandler error) {
    // The operation has no arguments, yet the body stays a JSON object, with the single member
    // "_".
    const tJson body = {{"_", ""}};
    authenticatedRequest<requestAccountDeletionResponse>("requestaccountdeletion", body, timeout, std::move(success),
                                                         std::move(error));
}

// The records without fields read nothing: the answer was JSON, which is all
// they ask.
bool DecodeJson(const tJson&, ZentrikMobileAPI::storeEventsResponse&, const std::string&, std::string&) {
    return true;
}

bool DecodeJson(const tJson&, ZentrikMobileAPI::requestAccountDeletionResponse&, const std::string&, std::string&) {
    return true;
}

bool DecodeJson(const tJson& json, ZentrikMobileAPI::configCheckResponse& out, const std::string& where,
                std::string& error) {
    // The record arrives fresh from AnswerDecoder with its sections unset, so an answer of {} is a
    // success that changes nothing for the caller.
    cJsonObjectReader reader(json, where, error);
    reader.Optional("experiments", out.experiments)
        .Optional("gamechallenges", out.gamechallenges)
        .Optional("scorelists", out.scorelists)
        .Optional("events", out.events);
    // False makes AnswerDecoder yield no task, so the success handler does not see a half-filled
    // record.
    return reader.Ok();
}
