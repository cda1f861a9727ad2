#pragma once
// The account signed in to the Nexora account service on this device: its
// tokens and services ticket with their expiry and refresh times, its
// identity, the two values by which the service knows this device, and
// whether it accepted the current legal policies. The store keeps at most one
// (BVState::GetUser / SetUser); none means nobody is signed in.
//
// A record is an immutable value: every change (a sign-in, a refreshed token
// or ticket, a new answer on the policies) makes a whole new record from
// fields() and stores it. An empty text is a value not obtained yet. The
// tokens, the ticket, the fingerprint and the machine token are secrets:
// nothing writes them to a log.
//
// JSON form: one object, each field under its name; every key is required
// except "acceptedAllPolicies", whose absence (or null) is an absent flag and
// which is left out when absent. Instants are numbers, never date texts.

#include <optional>
#include <string>

#include "services/state/JsonRecord.h"

// A point in time: seconds, with their fraction, since 2001-01-01 00:00:00
// UTC; negative before it.
using tInstant = double;

// 2001-01-01 00:00:00 UTC in Unix time.
inline constexpr double kInstantEpochUnixSeconds = 978'307'200.0;

constexpr tInstant InstantFromUnixSeconds(double unixSeconds) { return unixSeconds - kInstantEpochUnixSeconds; }
constexpr double UnixSecondsFromInstant(tInstant instant) { return instant + kInstantEpochUnixSeconds; }

class ZentrikUser {
public:
    // The fields in the record's order, which is also the order of encoding.
    struct sFields {
        std::string nxAuthToken;  // the sign-in page's "nxAuth.NxAuthToken", renewed since
        tInstant nxAuthTokenExpires = 0.0;
        tInstant nxAuthTokenRefreshed = 0.0;
        std::string nxServicesTicket;
        tInstant nxServicesTicketExpires = 0.0;
        tInstant nxServicesTicketRefreshed = 0.0;
        std::string mobileToken;  // from the game services' answer header "X-MOBILE-TOKEN"
        tInstant mobileTokenRefreshed = 0.0;
        std::string email;
        std::string zentrikId;  // the account's id in the account service
        std::string rememberedMachineToken;  // the sign-in page's "nxAuth.RememberedMachineToken"
        std::string fingerprint;  // the sign-in page's "nxAuth.Fingerprint"
        std::optional<bool> acceptedAllPolicies;  // absent until established
        tInstant acceptedAllPoliciesRefreshed = 0.0;
        std::string nxAuthAccessToken;  // delivered with the auth token
        bool operator==(const sFields&) const = default;
    };

    // All texts empty, every instant the epoch, the flag absent.
    ZentrikUser() = default;
    explicit ZentrikUser(sFields fields) : mFields(std::move(fields)) {}

    const std::string& nxAuthToken() const { return mFields.nxAuthToken; }
    tInstant nxAuthTokenExpires() const { return mFields.nxAuthTokenExpires; }
    tInstant nxAuthTokenRefreshed() const { return mFields.nxAuthTokenRefreshed; }
    const std::string& nxServicesTicket() const { return mFields.nxServicesTicket; }
    tInstant nxServicesTicketExpires() const { return mFields.nxServicesTicketExpires; }
    tInstant nxServicesTicketRefreshed() const { return mFields.nxServicesTicketRefreshed; }
    const std::string& mobileToken() const { return mFields.mobileToken; }
    tInstant mobileTokenRefreshed() const { return mFields.mobileTokenRefreshed; }
    const std::string& email() const { return mFields.email; }
    const std::string& zentrikId() const { return mFields.zentrikId; }
    const std::string& rememberedMachineToken() const { return mFields.rememberedMachineToken; }
    const std::string& fingerprint() const { return mFields.fingerprint; }
    std::optional<bool> acceptedAllPolicies() const { return mFields.acceptedAllPolicies; }
    tInstant acceptedAllPoliciesRefreshed() const { return mFields.acceptedAllPoliciesRefreshed; }
    const std::string& nxAuthAccessToken() const { return mFields.nxAuthAccessToken; }

    // Every field, to build the next record from.
    const sFields& fields() const { return mFields; }

    bool operator==(const ZentrikUser&) const = default;

private:
    sFields mFields;
};

// Reading fails at the first missing, null or mistyped required key and
// makes no record.
bool DecodeJson(const tJson& json, ZentrikUser& out, const std::string& where, std::string& error);
tJson EncodeJson(const ZentrikUser& user);
