#pragma once
// LoadingScreen (route "/loading"): an activity indicator and one status
// line over the maker's backdrop. It sends no action.

#include <string_view>

#include "platform/host/vellum/app/Component.h"

class LoadingScreen final : public cStatefulView {
public:
    static constexpr std::string_view kTypeName = "LoadingScreen";
    static constexpr std::string_view kDefaultStatus = "loading...";

    std::unique_ptr<cState> CreateState() const override;
};
