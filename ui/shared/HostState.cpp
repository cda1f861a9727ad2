/*
 * Connects a screen's life to the host channel and reads typed values out of its state maps.
 * InitState either applies a waiting preset or requests the state and registers a callback; each
 * later call goes through SetState into the screen's hostStateChange, which uses the
 * ReadScreenState functions. Errors thrown there pass up to the channel handler in Host, which
 * logs them. Dispose takes the registration back.
 */
#include "ui/shared/HostState.h"

#include "ui/shared/UiLog.h"

namespace {

const char* KindName(const cDynamicValue& value) {
    switch (value.Kind()) {
        case cDynamicValue::eKind::Null: return "null";
        case cDynamicValue::eKind::Boolean: return "a boolean";
        case cDynamicValue::eKind::Integer: return "an integer";
        case cDynamicValue::eKind::Double: return "a real number";
        case cDynamicValue::eKind::Text: return "a text";
        case cDynamicValue::eKind::List: return "a list";
        case cDynamicValue::eKind::Map: return "a map";
    }
    return "a value";
}

// The accessor passed in decides the accepted type; a null result from it means the value is of
// another kind. The field is assigned last, so a throw leaves it unchanged.
template <typename T>
void Read(const tScreenState& state, std::string_view key, T& field, const T* (cDynamicValue::*as)() const,
          const char* wanted) {
    const auto found = state.find(key);
    if (found == state.end() || found->second.IsNull()) return;
    const T* value = (found->second.*as)();
    if (value == nullptr) {
        throw cScreenStateError("ScreenState key \"" + std::string(key) + "\" holds " + KindName(found->second) +
                                ", not " + wanted);
    }
    field = *value;
}

}  // namespace

void ReadScreenState(const tScreenState& state, std::string_view key, std::string& field) {
    Read(state, key, field, &cDynamicValue::AsText, "a text");
}

void ReadScreenState(const tScreenState& state, std::string_view key, bool& field) {
    Read(state, key, field, &cDynamicValue::AsBoolean, "a boolean");
}

void HostState::InitState() {
    sHostTable& table = Host::table(App());
    if (table.preset) {
        tScreenState preset;
        for (const auto& [key, value] : *table.preset) preset.emplace(key, value);
        // Cleared before it is applied, so the preset is used up even if hostStateChange throws,
        // and the next screen asks the host as usual.
        table.preset.reset();
        hostStateChange(preset);
        // A preset screen does not register, so it takes no host calls. Its id stays 0, which
        // matches no registered owner because numbering starts at 1.
        return;
    }
    mInstanceId = ++table.instanceCounter;
    // The request and the registration happen in one go on this thread, so
    // the state cannot arrive before the handler is in place.
    Host::channel().InvokeMethod(App(), "requestinitialstate", mTypeName);
    // The callback captures this, so the table entry must not outlive the screen; Dispose removes
    // it.
    Host::setCallHandler(App(), mTypeName, std::to_string(mInstanceId), [this](const sMethodCall& call) {
        const tScreenState* state = call.argument.AsMap();
        if (state == nullptr) {
            throw cScreenStateError("the ScreenState of " + mTypeName + " is " + KindName(call.argument) +
                                    ", not a map");
        }
        // Applied inside SetState so that the new field values lead to a rebuild.
        SetState([&] { hostStateChange(*state); });
        return cDynamicValue();
    });
}

void HostState::Dispose() {
    // Removes the entry only if this instance still owns it; a newer screen of the same type keeps
    // its own.
    if (Mounted()) Host::removeCallHandlers(App(), mTypeName, std::to_string(mInstanceId));
}

void HostState::invoke(std::string_view method, cDynamicValue argument,
                       std::function<void(const cDynamicValue& reply)> then) {
    cAppInstance& app = App();
    // Copied because the reply may come after the caller's text is gone.
    const std::string name(method);
    Host::channel().InvokeMethod(app, name, std::move(argument),
                                 [&app, name, then = std::move(then)](const sMethodReply& reply) {
                                     if (reply.kind == sMethodReply::eKind::Success) {
                                         if (then) then(reply.value);
                                         return;
                                     }
                                     LogUiLine(app, kActionErrorPrefix, Host::describeFailure(reply, name));
                                     if (then) then(cDynamicValue());
                                 });
}
