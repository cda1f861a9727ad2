/*
 * Drives one app instance by hand: time moves only when Frames runs, and the recording link
 * gathers the messages and replies the app sends. Calls and SetState decode what the link holds,
 * while the Find methods walk the live node tree. SetState, Resize and Tap each end with one
 * frame, so a test can look at the tree straight after them; a bare Pointer runs none.
 */
#pragma once
// The UI library's app root run in the test's own process, without an
// engine or GL, on the library's built asset folder: the test plays the
// host on "sdkui/interop" (its setState calls, the calls the screens send),
// moves the clock, taps and drags, and looks at the tree's views and
// rectangles.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/vellum/MethodCodec.h"
#include "platform/host/vellum/app/AppInstance.h"
#include "platform/host/vellum/app/PictureView.h"
#include "platform/host/vellum/app/TextView.h"
#include "tests/platform/host/vellum/ToolkitHarness.h"
#include "ui/app/AppRoot.h"

class cAppHarness {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr std::string_view kChannel = "sdkui/interop";

    // If creation fails, the test is marked failed and app stays null, so nothing that uses app
    // may be called afterwards. On success one frame has already run, and now stands at 1/60.
    cAppHarness(const std::string& route, double width, double height, sEdgeInsets safeArea = {}) {
        sAppStart start;
        start.assetFolder = MVK_APP_ASSETS;
        start.initialRoute = route;
        start.metrics.size = {width, height};
        start.metrics.safeArea = safeArea;
        std::string error;
        app = cAppInstance::Create(link, start, error);
        if (!app) {
            ADD_FAILURE() << error;
            return;
        }
        RunApp(*app);
        Frames(1);
    }

    // The seconds are per frame, not in total: Frames(2, 0.5) moves the clock a whole second.
    void Frames(int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) {
            now += seconds;
            app->Frame(now);
        }
    }

    // The calls the library sent on the channel, in order.
    std::vector<sMethodCall> Calls() const {
        std::vector<sMethodCall> calls;
        for (const auto& message : link.messages) {
            if (message.channel != kChannel) continue;
            std::string error;
            const std::optional<sMethodCall> call = cStandardMethodCodec::DecodeCall(message.bytes, error);
            EXPECT_TRUE(call) << error;
            // A message that does not decode fails the test but is left out, so the list can be
            // shorter than the recorded traffic.
            if (call) calls.push_back(*call);
        }
        return calls;
    }
    std::vector<std::string> Methods() const {
        std::vector<std::string> methods;
        for (const sMethodCall& call : Calls()) methods.push_back(call.method);
        return methods;
    }
    // Drops the messages of every channel, but keeps the replies.
    void ClearCalls() { link.messages.clear(); }

    // The host's "<type>.setState" with the state, and the library's reply.
    sMethodReply SetState(std::string_view type, cDynamicValue::Map state) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(cStandardMethodCodec::EncodeCall({std::string(type) + ".setState", std::move(state)}, bytes));
        // Replies stay in the link between calls, so a fresh token, counted from 1, tells this
        // call's reply from older ones.
        const uint64_t token = ++mToken;
        app->DeliverMessage(kChannel, bytes, token);
        // The frame comes before the search, so a reply sent during the delivery or during the
        // frame is found.
        Frames(1);
        for (const auto& reply : link.replies) {
            if (reply.token != token) continue;
            std::string error;
            const std::optional<sMethodReply> decoded = cStandardMethodCodec::DecodeReply(reply.bytes, error);
            EXPECT_TRUE(decoded) << error;
            // NotImplemented also stands in for an undecodable or absent reply, but in those cases
            // the test has already failed.
            return decoded.value_or(sMethodReply::NotImplemented());
        }
        ADD_FAILURE() << "no reply to " << type << ".setState";
        return sMethodReply::NotImplemented();
    }

    void Resize(double width, double height) {
        // Starts from the current metrics so that only the size changes and the safe area stays.
        sScreenMetrics metrics = app->Metrics();
        metrics.size = {width, height};
        app->SetMetrics(metrics);
        Frames(1);
    }

    // Nodes by the key of their view, or by what they show.
    const cNode* Find(std::string_view key) const {
        return FindWhere([&](const cNode& node) { return node.View().key == key; });
    }
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    sRect Rect(std::string_view key) const {
        const cNode* node = Find(key);
        if (node == nullptr) {
            ADD_FAILURE() << "no node " << key;
            return {};
        }
        return node->RectIn();
    }
    // Depth first, a parent before its children, with the start node itself included. A null start
    // means the root, so passing on the result of a failed Find searches the whole tree.
    const cNode* FindWhere(const std::function<bool(const cNode&)>& match, const cNode* from = nullptr) const {
        const cNode& node = from != nullptr ? *from : *app->Root();
        if (match(node)) return &node;
        for (const auto& child : node.Children()) {
            if (const cNode* found = FindWhere(match, child.get())) return found;
        }
        return nullptr;
    }
    // The first text whose spans hold the text.
    const cNode* FindText(std::string_view text, const cNode* from = nullptr) const {
        return FindWhere(
            [&](const cNode& node) {
                const auto* view = dynamic_cast<const cTextView*>(&node.View());
                if (view == nullptr) return false;
                std::string all;
                // Joins the spans first, so text split by styling still matches: "Sc" and "ore"
                // are found as "Score".
                for (const sSpan& span : view->spans) all += span.text;
                return all.find(text) != std::string::npos;
            },
            from);
    }
    const cNode* FindPicture(std::string_view name) const {
        return FindWhere([&](const cNode& node) {
            const auto* view = dynamic_cast<const cPictureView*>(&node.View());
            return view != nullptr && view->name == name;
        });
    }
    // The first view of the type at or below the node.
    template <typename V>
    const V* ViewBelow(const cNode* node) const {
        // A null node is answered here, because FindWhere would take it as the root.
        const cNode* found = node == nullptr ? nullptr : FindWhere([](const cNode& n) {
            return dynamic_cast<const V*>(&n.View()) != nullptr;
        }, node);
        return found != nullptr ? &found->ViewAs<V>() : nullptr;
    }

    // Stamped with the current clock, so a drag that should take time needs Frames between its
    // pointer calls.
    void Pointer(ePointerKind kind, sPoint at) { app->Pointer({kind, 1, at, {}, now}); }
    void Tap(sPoint at) {
        Pointer(ePointerKind::Down, at);
        Pointer(ePointerKind::Up, at);
        Frames(1);
    }
    // An unknown key fails the test in Rect, yet the tap still goes out, at the centre of an empty
    // rectangle.
    void Tap(std::string_view key) { Tap(Rect(key).Center()); }

    double now = 0.0;
    cRecordingEngineLink link;
    // Declared after link so that it is destroyed first, while the link it was created with still
    // exists.
    std::unique_ptr<cAppInstance> app;

private:
    uint64_t mToken = 0;
};
