#pragma once
// The signed-in player's request to delete the account, drawn by the UI
// library's notice screen ("/notice"): a confirmation, a working state while
// the game services take the request, and the news that the player is
// signed out and the deletion may take up to 30 days. A failed request shows
// an error alert and goes back to the confirmation, the user kept.
// Main thread only.

#include <functional>
#include <string>

#include "services/facade/VellumScreen.h"

class VellumDeleteZentrikAccountScreen final : public VellumScreen,
                                               public std::enable_shared_from_this<VellumDeleteZentrikAccountScreen> {
public:
    static constexpr double kRequestTimeoutSeconds = 30.0;

    explicit VellumDeleteZentrikAccountScreen(std::function<void()> completed);

    // "delete" sends the request, "done" closes the screen; anything else
    // only leaves a breadcrumb. No call is answered.
    void HandleCall(const sMethodCall& call, cVellumMethodResult reply) override;

    std::function<void()> completed;

private:
    void RequestDeletion();
    void Close();
    void ShowError(const std::string& code, const std::string& message, const std::string& detail);
};

// The error alert's message with every "[errorcode]" replaced by the code.
std::string DeletionErrorMessage(std::string_view code);
