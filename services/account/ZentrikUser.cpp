#include "services/account/ZentrikUser.h"

// The record's fields in their order (see JsonFields in JsonRecord.h).
template <typename Fields, typename Record>
static void JsonFields(Fields& fields, Record& user)
    requires std::same_as<std::remove_const_t<Record>, ZentrikUser::sFields>
{
    fields.Required("nxAuthToken", user.nxAuthToken)
        .Required("nxAuthTokenExpires", user.nxAuthTokenExpires)
        .Required("nxAuthTokenRefreshed", user.nxAuthTokenRefreshed)
        .Required("nxServicesTicket", user.nxServicesTicket)
        .Required("nxServicesTicketExpires", user.nxServicesTicketExpires)
        .Required("nxServicesTicketRefreshed", user.nxServicesTicketRefreshed)
        .Required("mobileToken", user.mobileToken)
        .Required("mobileTokenRefreshed", user.mobileTokenRefreshed)
        .Required("email", user.email)
        .Required("zentrikId", user.zentrikId)
        .Required("rememberedMachineToken", user.rememberedMachineToken)
        .Required("fingerprint", user.fingerprint)
        .Optional("acceptedAllPolicies", user.acceptedAllPolicies)
        .Required("acceptedAllPoliciesRefreshed", user.acceptedAllPoliciesRefreshed)
        .Required("nxAuthAccessToken", user.nxAuthAccessToken);
}

bool DecodeJson(const tJson& json, ZentrikUser& out, const std::string& where, std::string& error) {
    ZentrikUser::sFields fields;
    if (!DecodeJsonRecord(json, fields, where, error)) return false;
    out = ZentrikUser(std::move(fields));
    return true;
}

tJson EncodeJson(const ZentrikUser& user) { return EncodeJsonRecord(user.fields()); }
