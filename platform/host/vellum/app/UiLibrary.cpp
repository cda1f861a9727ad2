#include "platform/host/vellum/app/UiLibrary.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::string_view View(VellumText text) { return {text.data, text.size}; }

sScreenMetrics MetricsOf(const VellumMetrics& m) {
    return {{m.width, m.height}, m.scale > 0.0 ? m.scale : 1.0,
            {m.insetLeft, m.insetTop, m.insetRight, m.insetBottom}, m.textScale > 0.0 ? m.textScale : 1.0};
}

// One started instance and its way back to the engine.
class cUiLibraryInstance final : public iEngineLink {
public:
    explicit cUiLibraryInstance(const VellumEngineCalls& calls) : mCalls(calls) {}

    void SendMessage(std::string_view channel, std::span<const uint8_t> bytes, uint64_t replyToken) override {
        mCalls.sendMessage(mCalls.engine, {channel.data(), channel.size()}, bytes.data(), bytes.size(), replyToken);
    }
    void SendReply(uint64_t token, std::span<const uint8_t> bytes) override {
        mCalls.sendReply(mCalls.engine, token, bytes.data(), bytes.size());
    }
    void Log(std::string_view line) override { mCalls.log(mCalls.engine, {line.data(), line.size()}); }

    // Runs a call of the engine's, keeping failures inside the library.
    template <typename F>
    void Guard(const char* what, F&& call) {
        try {
            call();
        } catch (const std::exception& failure) {
            Log(std::string("UI library failure in ") + what + ": " + failure.what());
        } catch (...) {
            Log(std::string("UI library failure in ") + what);
        }
    }

    std::unique_ptr<cAppInstance> app;

private:
    VellumEngineCalls mCalls;
};

cUiLibraryInstance& Instance(void* app) { return *static_cast<cUiLibraryInstance*>(app); }

void WriteError(const std::string& message, char* error, size_t capacity) {
    if (error == nullptr || capacity == 0) return;
    const size_t length = std::min(message.size(), capacity - 1);
    std::memcpy(error, message.data(), length);
    error[length] = '\0';
}

void Stop(void* app) {
    cUiLibraryInstance* instance = &Instance(app);
    instance->Guard("stop", [&] { instance->app->Stop(); });
    delete instance;
}

void DeliverMessage(void* app, VellumText channel, const uint8_t* bytes, size_t size, uint64_t token) {
    cUiLibraryInstance& instance = Instance(app);
    instance.Guard("a message", [&] { instance.app->DeliverMessage(View(channel), {bytes, size}, token); });
}

void DeliverReply(void* app, uint64_t token, const uint8_t* bytes, size_t size) {
    cUiLibraryInstance& instance = Instance(app);
    instance.Guard("a reply", [&] { instance.app->DeliverReply(token, {bytes, size}); });
}

void SetMetrics(void* app, const VellumMetrics* metrics) {
    cUiLibraryInstance& instance = Instance(app);
    instance.Guard("the metrics", [&] { instance.app->SetMetrics(MetricsOf(*metrics)); });
}

void Frame(void* app, double now) {
    cUiLibraryInstance& instance = Instance(app);
    instance.Guard("a frame", [&] { instance.app->Frame(now); });
}

void Pointer(void* app, const VellumPointerEvent* event) {
    cUiLibraryInstance& instance = Instance(app);
    if (event->kind > VELLUM_POINTER_WHEEL) return;
    const sPointerInput input{static_cast<ePointerKind>(event->kind), event->pointer, {event->x, event->y},
                              {event->scrollX, event->scrollY}, event->time};
    instance.Guard("a pointer event", [&] { instance.app->Pointer(input); });
}

void Draw(void* app, const VellumDrawTarget* target) {
    cUiLibraryInstance& instance = Instance(app);
    instance.Guard("drawing",
                   [&] { instance.app->Draw({target->x, target->y, target->width, target->height}); });
}

int32_t PushRoute(void* app, VellumText route) {
    cUiLibraryInstance& instance = Instance(app);
    bool pushed = false;
    instance.Guard("a route push", [&] { pushed = instance.app->PushRoute(View(route)); });
    return pushed ? 1 : 0;
}

int32_t PopRoute(void* app) {
    cUiLibraryInstance& instance = Instance(app);
    bool popped = false;
    instance.Guard("a route pop", [&] { popped = instance.app->PopRoute(); });
    return popped ? 1 : 0;
}

int32_t FindDrawnText(void* app, VellumText text, VellumRect* rect) {
    cUiLibraryInstance& instance = Instance(app);
    std::optional<sRect> found;
    instance.Guard("finding a text", [&] { found = instance.app->FindDrawnText(View(text)); });
    if (!found) return 0;
    *rect = {found->x, found->y, found->width, found->height};
    return 1;
}

}  // namespace

void* StartUiLibrary(std::span<const sUiEntryPoint> entryPoints, const VellumEngineCalls* calls,
                     const VellumStartInfo* info, char* error, size_t errorCapacity) {
    try {
        const sUiEntryPoint* entry = nullptr;
        for (const sUiEntryPoint& candidate : entryPoints) {
            if (View(info->entryPoint) == candidate.name) entry = &candidate;
        }
        if (entry == nullptr) {
            WriteError("the UI library has no entry point \"" + std::string(View(info->entryPoint)) + "\"", error,
                       errorCapacity);
            return nullptr;
        }
        auto instance = std::make_unique<cUiLibraryInstance>(*calls);
        std::string failure;
        instance->app = cAppInstance::Create(
            *instance,
            {std::string(View(info->assetFolder)), std::string(View(info->initialRoute)), MetricsOf(info->metrics),
             info->now},
            failure);
        if (!instance->app) {
            WriteError(failure, error, errorCapacity);
            return nullptr;
        }
        entry->run(*instance->app);
        return instance.release();
    } catch (const std::exception& failure) {
        WriteError(std::string("the UI library failed to start: ") + failure.what(), error, errorCapacity);
    } catch (...) {
        WriteError("the UI library failed to start", error, errorCapacity);
    }
    return nullptr;
}

VellumAppInterface MakeUiLibraryInterface(void* (*start)(const VellumEngineCalls*, const VellumStartInfo*, char*,
                                                         size_t)) {
    VellumAppInterface table{};
    table.abiVersion = VELLUM_ABI_VERSION;
    table.size = sizeof(VellumAppInterface);
    table.start = start;
    table.stop = &Stop;
    table.deliverMessage = &DeliverMessage;
    table.deliverReply = &DeliverReply;
    table.setMetrics = &SetMetrics;
    table.frame = &Frame;
    table.pointer = &Pointer;
    table.draw = &Draw;
    table.pushRoute = &PushRoute;
    table.popRoute = &PopRoute;
    table.findDrawnText = &FindDrawnText;
    return table;
}
