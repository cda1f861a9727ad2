#pragma once
// A script's hold on a vehicle model: the vehicle-info index it asked for
// and one reference on the model's streamed resource, kept until Release
// (or the request goes), so the vehicle info manager never frees the model
// to make room while the script still means to use it.

#include <cstdint>

#include "engine/foundation/ResourceIdHolder.h"

class ModelRequest {
public:
    // {0, none}.
    ModelRequest() = default;
    // One reference has one owner.
    ModelRequest(const ModelRequest&) = delete;
    ModelRequest& operator=(const ModelRequest&) = delete;
    ModelRequest(ModelRequest&&) noexcept = default;
    ModelRequest& operator=(ModelRequest&&) noexcept = default;
    ~ModelRequest() = default;

    // Asks the vehicle info manager to stream the model (forced: room is
    // made for it) and holds its resource; a request of the model already
    // held keeps the one reference. An index without a vehicle-info record
    // holds nothing (what was held is given back) and answers false.
    bool Request(int32_t index);
    // Gives back the reference and returns to {0, none}.
    void Release();

    int32_t GetIndex() const { return mIndex; }
    // kNoResourceId while nothing is held.
    uint32_t GetResourceId() const { return mResource.id; }
    // The model is in and referenced.
    bool IsLoaded() const;
    // The record's category (0 road, 1 bike, 2 boat, ...); 0 without one.
    int32_t GetCategory() const;
    // The record's seats, 0 to 4; 0 without a record.
    int32_t GetSeatCount() const;

private:
    int32_t mIndex = 0;
    sResourceIdHolder mResource;
};
