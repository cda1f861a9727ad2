#pragma once
// The platform's review prompt. This platform has no store prompt to show,
// so a request is recorded, with whether it named the window whose scene it
// was for, and nothing is shown. Main thread.

#include <cstddef>
#include <vector>

class cWindow;

class cReviewPrompt {
public:
    struct sRequest {
        bool inScene = false;
        bool operator==(const sRequest&) const = default;
    };

    // The request for the scene of the given window, or without a scene.
    void Request(const cWindow* scene) { mRequests.push_back({scene != nullptr}); }

    const std::vector<sRequest>& Requests() const { return mRequests; }

private:
    std::vector<sRequest> mRequests;
};
