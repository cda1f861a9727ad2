#pragma once
// Streamed resources and the manager that owns them by id. Resources are
// counted by reference; the first and the last reference are reported to
// the resource so that it can load or give back its data.

#include <array>
#include <cstdint>
#include <vector>

constexpr uint16_t kNoResourceId = 0xFFFF;
constexpr uint32_t kFirstSpecialResourceId = 8000;
constexpr uint32_t kSpecialResourceCount = 50;

// The links of a resource in a cResourceList, by id.
struct sResourceListNode {
    uint16_t nextId = kNoResourceId;
    uint16_t previousId = kNoResourceId;
};

class cResource : public sResourceListNode {
public:
    cResource() = default;
    cResource(const cResource&) = delete;
    cResource& operator=(const cResource&) = delete;
    virtual ~cResource() = default;

    virtual void SetRelocatable(bool /*on*/) {}
    virtual void Fixup() {}
    virtual void Reserved() {}
    virtual void OnDataReady(uint32_t /*id*/, void* /*buffer*/) {}
    virtual void OnFirstReference(uint32_t /*id*/) {}
    virtual void OnLastReference(uint32_t /*id*/) {}
    virtual void OnDestroy(uint32_t /*id*/) {}

    uint16_t State() const { return mState; }
    void SetState(uint16_t state) { mState = state; }
    uint16_t RefCount() const { return mRefCount; }

private:
    friend class cResourceManagerThread;

    uint16_t mState = 0;
    uint16_t mRefCount = 0;
};

struct sStreamingRequest;

class cResourceManagerThread {
public:
    // Raw archive reads for cRomArchive::ReadAsync: the thread fills buffer
    // with the slot's last asynchronous length, ending at its position.
    sStreamingRequest* QueueRead(int32_t slot, void* buffer, bool urgent);
    // False until the thread has done the request; true frees it.
    bool IsReadDone(sStreamingRequest* request);

    // Sizes the table of package resources 0 .. count - 1, all unregistered.
    void SetResourceCount(uint32_t count);
    // Puts resource in the table slot of id; false when id has no slot.
    bool RegisterResource(uint32_t id, cResource* resource);
    // Null for an id without a registered resource.
    cResource* Resource(uint32_t id) const;

    // The id must have a registered resource.
    void AddRef(uint32_t id);
    // Does nothing for an id without a registered resource.
    void Release(uint32_t id);

private:
    cResource* const* Slot(uint32_t id) const;
    cResource** Slot(uint32_t id);

    std::vector<cResource*> mTable;
    std::array<cResource*, kSpecialResourceCount> mSpecialTable{};
};

cResourceManagerThread& ResourceManager();

// Makes the request pool and the locks and starts the "ResourceMan" thread.
void ResourceManagerInit(cResourceManagerThread& manager);
