// The "ResourceMan" thread: takes pending requests one at a time and reads
// their bytes; the main thread completes them (ProcessRequests).

#include <cstring>
#include <limits>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/PngRegistry.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "platform/base/Clock.h"
#include "platform/base/FileStream.h"
#include "platform/base/StreamingJitter.h"
#include "platform/base/Threads.h"

namespace {

constexpr uint32_t kIdleSleepMicroseconds = 500;
// Has to reach past byte 24, the last one ReadLoosePicture looks at.
constexpr uint32_t kPictureProbeSize = 32;
constexpr uint16_t kPictureMarker = 0xBEEF;

}  // namespace

void cResourceManagerThread::Start(void* manager) {
    static_cast<cResourceManagerThread*>(manager)->Run();
}

void cResourceManagerThread::Run() {
    IOSSemaphore* const semaphore = mRequestSemaphore.get();
    // ServeOne runs once for each count taken from the semaphore. A thread blocked in the wait
    // notices a stop only after it wakes, so stopping takes both the flag and a signal.
    while (!IsWorkerStopRequested()) {
        if (!IOSSemaphoreTryWait(semaphore)) {
            // Idle before blocking, so that IsBusy sees the thread as idle.
            mCurrentRequest.store(nullptr);
            IOSSemaphoreWait(semaphore);
            if (IsWorkerStopRequested()) break;
        }
        ServeOne();
    }
}

// The caller holds mListLock. Requests whose resource is no longer queued are passed over, so one
// call may move several to mCompleted before it returns one to read, or null when the list runs
// out.
sStreamingRequest* cResourceManagerThread::TakePendingRequest(bool* urgent) {
    for (;;) {
        if (mPending.IsEmptyList()) return nullptr;
        sStreamingRequest* request = mPending.mNext->Object();
        request->Unlink();
        --mQueuedCount;
        *urgent = false;
        if (request->id == sStreamingRequest::kRawRead) return request;

        cResource* resource = Resource(request->id);
        const uint16_t state = resource ? resource->State() : uint16_t{kResourceIdle};
        if (state == kResourceQueued || state == kResourceQueuedUrgently) {
            *urgent = state == kResourceQueuedUrgently;
            resource->SetState(kResourceReading);
            return request;
        }
        // Cancelled or unloaded before its turn: completed unread.
        if (resource) resource->SetState(kResourceIdle);
        request->InsertBefore(&mCompleted);
    }
}

void cResourceManagerThread::ServeOne() {
    // The request leaves mPending and becomes mCurrentRequest under one lock, so a holder of the
    // lock does not find it missing from both.
    IOSMutexLock(mListLock.get());
    bool urgent = false;
    sStreamingRequest* request = TakePendingRequest(&urgent);
    mCurrentRequest.store(request);
    IOSMutexUnlock(mListLock.get());
    if (request == nullptr) {
        // One call can take several requests off the list, so a later semaphore count may find
        // nothing left.
        SleepMicroseconds(kIdleSleepMicroseconds);
        return;
    }

    PauseStreamingThread();
    const bool ok = ReadForRequest(request);

    cLock lock(mListLock.get());
    request->failed = !ok;
    if (request->id == sStreamingRequest::kRawRead) {
        // Raw reads go into neither list: this value in archiveSlot marks completion, and failed
        // is set before it under the same lock.
        request->archiveSlot = sStreamingRequest::kRawReadDone;
    } else if (urgent) {
        // mCompleted is the head of a ring, so after it is the front and before it the back:
        // urgent results go ahead of those already waiting.
        request->InsertAfter(&mCompleted);
    } else {
        request->InsertBefore(&mCompleted);
    }
}

bool cResourceManagerThread::ReadForRequest(sStreamingRequest* request) {
    if (request->id == sStreamingRequest::kRawRead) {
        const int32_t slot = request->archiveSlot;
        const sArchiveSlot& state = Archive().Slot(slot);
        const uint32_t length = state.lastAsyncLength;
        // ReadAsync has already moved the position past the block. With position 5096 and length
        // 1000 the read starts at 4096, and reading brings the position back to 5096.
        return ReadFromSlot(slot, state.position - length, request->buffer, length);
    }
    if (IsSpecialResourceId(request->id)) {
        return ReadLoosePicture(request->id, request->buffer, request->bufferSize, GetPngScale(request->id));
    }
    return ReadFromSlot(mPakSlot, PackageOffset(request->id), request->buffer,
                        GetResourceSize(request->id));
}

bool cResourceManagerThread::ReadFromSlot(int32_t slot, uint32_t position, void* buffer,
                                          uint32_t length) {
    // Setting the position and reading must stay together, since another reader of the same slot
    // would move the position in between.
    cLock lock(mReadLock.get());
    cRomArchive& archive = Archive();
    archive.Slot(slot).position = position;
    return length == 0 || archive.Read(slot, buffer, length) == length;
}

bool cResourceManagerThread::ReadLoosePicture(uint32_t id, void* buffer, uint32_t bufferSize,
                                              int32_t scale) {
    if (id < kFirstSpecialResourceId) return false;
    IOSFileStream* handle = nullptr;
    if (OpenFileStream(kFileLocationBundle, &handle, GetPngName(id), kFileModeRead) != 0) {
        return false;
    }
    const FileStreamPtr file(handle);
    const int64_t size = GetFileStreamSize(handle);
    uint8_t probe[kPictureProbeSize];
    // The buffer was reserved for the picture as it was when it was
    // requested; a file that changed since does not fit it.
    if (size < 0 || size + kLoosePictureHeaderSize != int64_t{bufferSize} ||
        size > std::numeric_limits<int32_t>::max() ||
        ReadFileStream(handle, probe, sizeof probe) != kFileResultOk ||
        SeekFileStream(handle, 0) != kFileResultOk) {
        return false;
    }

    // Dimensions are stored divided by scale: a 640 by 480 picture with scale 2 is entered as 320
    // by 240. In a PNG, byte 24 is the bit depth, so a depth of 8 puts 1 in out[6].
    auto* out = static_cast<uint8_t*>(buffer);
    // Width and height are the low halves of the header's big-endian words.
    WriteLittleEndian16(out + 0, static_cast<uint16_t>(ReadBigEndian16(probe + 18) / scale));
    WriteLittleEndian16(out + 2, static_cast<uint16_t>(ReadBigEndian16(probe + 22) / scale));
    WriteLittleEndian16(out + 4, kPictureMarker);
    out[6] = static_cast<uint8_t>(probe[24] / 8);
    out[7] = 1;
    WriteLittleEndian32(out + 8, static_cast<uint32_t>(size));
    // The seek above went back to 0, so the probed bytes are read again as part of the picture.
    return ReadFileStream(handle, out + kLoosePictureHeaderSize, static_cast<int32_t>(size)) == kFileResultOk;
}
