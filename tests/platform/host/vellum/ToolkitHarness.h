/*
 * Runs an app in the test's process with a link that records its messages, replies and log lines,
 * and finds nodes in the laid-out tree by key. A test calls Start, runs a view on the app it gets,
 * sends it input and reads rectangles through RectOf. The fixture owns the link and the test body
 * owns the app, so the link outlives the app that was given it.
 */
#pragma once
// An App instance made in the test's own process, without an engine or GL:
// its messages are recorded, and layout, taps and drags are checked on the
// tree's rectangles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/vellum/app/AppInstance.h"
#include "platform/host/vellum/app/Component.h"

class cRecordingEngineLink final : public iEngineLink {
public:
    void SendMessage(std::string_view channel, std::span<const uint8_t> bytes, uint64_t replyToken) override {
        // The channel and bytes arrive as views, so they are copied to be readable after the call.
        messages.push_back({std::string(channel), std::vector<uint8_t>(bytes.begin(), bytes.end()), replyToken});
    }
    void SendReply(uint64_t token, std::span<const uint8_t> bytes) override {
        // A reply has no channel, so that field stays empty and the token tells which message it
        // answers.
        replies.push_back({{}, std::vector<uint8_t>(bytes.begin(), bytes.end()), token});
    }
    void Log(std::string_view line) override { log.emplace_back(line); }

    struct sSent {
        std::string channel;
        std::vector<uint8_t> bytes;
        uint64_t token;
    };
    std::vector<sSent> messages;
    std::vector<sSent> replies;
    std::vector<std::string> log;
};

class cToolkitTest : public ::testing::Test {
protected:
    std::unique_ptr<cAppInstance> Start(double width = 200, double height = 100) {
        sAppStart start;
        start.assetFolder = MVK_TEST_UI_FONTS;
        start.metrics.size = {width, height};
        std::string error;
        auto app = cAppInstance::Create(link, start, error);
        // A failed start is recorded and a null pointer returned, since a fatal assertion can't be
        // used here.
        EXPECT_TRUE(app) << error;
        return app;
    }

    static const cNode& Find(const cNode& node, std::string_view key) {
        if (node.View().key == key) return node;
        for (const auto& child : node.Children()) {
            if (const cNode* found = TryFind(*child, key)) return *found;
        }
        ADD_FAILURE() << "no node " << key;
        // Something has to be returned by reference, so after recording the failure the search
        // falls back to its starting node.
        return node;
    }
    static const cNode* TryFind(const cNode& node, std::string_view key) {
        // A node is tested before its children, and children in order, so the first match wins if
        // a key occurs twice.
        if (node.View().key == key) return &node;
        for (const auto& child : node.Children()) {
            if (const cNode* found = TryFind(*child, key)) return found;
        }
        return nullptr;
    }
    static sRect RectOf(cAppInstance& app, std::string_view key) { return Find(*app.Root(), key).RectIn(); }

    cRecordingEngineLink link;
};

// A stateless view built from a function, for small trees.
class cBuildView final : public cStatelessView {
public:
    explicit cBuildView(std::function<tView(cBuildContext&)> build) : build(std::move(build)) {}
    tView Build(cBuildContext& context) const override { return build(context); }
    std::function<tView(cBuildContext&)> build;
};
