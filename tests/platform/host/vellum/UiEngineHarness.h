/*
 * Starts an engine with a UI library, plays the host on its two channels, and offers calls, input,
 * log checks and pixel read-back to tests. Input is stamped with the harness's own clock, which
 * moves when Turns runs, so a test has to turn the engine to see an effect. Draw makes the surface
 * on first use and keeps a copy of the pixels for Pixel, Pixels and SaveDrawing. If the start
 * fails, startError is set and the engine and channels stay null, so that has to be checked before
 * anything else.
 */
#pragma once
// One engine running the test UI library on a small headless GL surface, with
// the host's end of "sdkui/interop" and "test/control", a clock the test
// advances turn by turn, the log lines the library wrote, and read-back.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/HeadlessGlSurface.h"
#include "platform/host/PngWriter.h"
#include "platform/host/vellum/engine/VellumEngineGroup.h"
#include "platform/host/vellum/engine/VellumMethodChannel.h"
#include "platform/host/vellum/paint/Geometry.h"
#include "tests/platform/host/system/TemporaryFolder.h"
#include "tests/platform/host/vellum/PixelColour.h"

// A fresh asset folder: the library's fonts, a white close control and
// white backdrops for both orientations.
class cTestUiAssets {
public:
    cTestUiAssets() {
        // The folder has to exist first, as copy_file doesn't create it. Either call throws if it
        // fails.
        std::filesystem::create_directories(mFolder.Path() / "fonts");
        for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
            std::filesystem::copy_file(std::filesystem::path(MVK_TEST_UI_FONTS) / "fonts" / font,
                                       mFolder.Path() / "fonts" / font);
        }
        WritePicture("assets/images/close.png", 20, 20, 0xFFFFFFFF);
        WritePicture("assets/images/bg.horizontal.png", 8, 8, 0xFFFFFFFF);
        WritePicture("assets/images/bg.vertical.png", 8, 8, 0xFFFFFFFF);
    }

    // A picture of one colour (0xAARRGGBB).
    void WritePicture(const std::string& name, uint32_t width, uint32_t height, uint32_t argb) const {
        std::vector<uint8_t> rgba;
        for (uint32_t i = 0; i < width * height; ++i) {
            // Reorders 0xAARRGGBB into R, G, B, A bytes; each cast keeps the lowest eight bits.
            // 0x80FF0000 becomes FF 00 00 80.
            rgba.insert(rgba.end(), {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                     static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)});
        }
        const std::filesystem::path file = mFolder.Path() / name;
        // The name can contain folders, as assets/images/close.png does.
        std::filesystem::create_directories(file.parent_path());
        std::string error;
        if (!WritePng(file, width, height, rgba, eRowOrder::TopFirst, error)) ADD_FAILURE() << error;
    }

    const std::filesystem::path& Path() const { return mFolder.Path(); }

private:
    cTemporaryFolder mFolder;
};

class cUiEngineHarness {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    cUiEngineHarness(const std::string& route, double width, double height, sEdgeInsets safeArea = {},
                     const std::filesystem::path& assets = {})
        : mWidth(width), mHeight(height) {
        // An empty assets path selects the harness's own folder, which is ready by now because
        // members are built before the constructor's body runs.
        Start({std::filesystem::absolute(MVK_TEST_UI_LIBRARY), assets.empty() ? mAssets.Path() : assets}, route, safeArea);
    }

    // An engine running another UI library, with its own asset folder.
    cUiEngineHarness(const sVellumLibraryLocation& library, const std::string& route, double width, double height,
                     sEdgeInsets safeArea = {})
        : mWidth(width), mHeight(height) {
        Start(library, route, safeArea);
    }

    ~cUiEngineHarness() {
        // The order matters. Held results and channels go before the engine they belong to. The
        // engine is reset by hand because it is declared ahead of mGroup and mSurface, and members
        // are destroyed in reverse order, so it would otherwise outlive both.
        mRequests.clear();
        // The engine ends with the context it drew in current.
        if (mSurface) mSurface->MakeCurrent();
        interop.reset();
        control.reset();
        engine.reset();
    }

    void Turns(int count = 3) {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the turn, so the first turn runs at 1/60 and not at 0.
            now += kFrame;
            engine->Turn(now);
        }
    }

    // A call of the host's on a channel, run until its reply arrives.
    sMethodReply Call(cVellumMethodChannel& channel, const std::string& method, cDynamicValue argument = {}) {
        std::optional<sMethodReply> reply;
        channel.InvokeMethod(method, std::move(argument), [&](const sMethodReply& r) { reply = r; });
        // Turns one frame at a time and stops at the reply, so the clock moves no further than
        // needed. Ten turns without a reply count as a failure.
        for (int i = 0; i < 10 && !reply; ++i) Turns(1);
        if (!reply) ADD_FAILURE() << "no reply to " << method;
        return reply.value_or(sMethodReply::NotImplemented());
    }
    cDynamicValue Control(const std::string& method, cDynamicValue argument = {}) {
        // Passes on the value alone, so a test that cares whether the call succeeded should use
        // Call.
        return Call(*control, method, std::move(argument)).value;
    }
    sMethodReply SetState(const std::string& method, cDynamicValue::Map state) {
        return Call(*interop, method, std::move(state));
    }

    std::optional<sRect> RectOf(const std::string& key) {
        const cDynamicValue value = Control("rectOf", key);
        const cDynamicValue::List* list = value.AsList();
        // Any answer other than a list of four gives no rectangle, so a test can also check that a
        // key is absent.
        if (list == nullptr || list->size() != 4) return std::nullopt;
        return sRect{*(*list)[0].AsDouble(), *(*list)[1].AsDouble(), *(*list)[2].AsDouble(), *(*list)[3].AsDouble()};
    }

    void Pointer(uint32_t kind, sPoint at, sPoint scroll = {}) {
        // Pointer id 1 again and the current time, so events sent without a turn between them
        // share one timestamp.
        engine->Pointer({kind, 1, at.x, at.y, scroll.x, scroll.y, now});
    }
    void Tap(sPoint at) {
        Pointer(VELLUM_POINTER_DOWN, at);
        Pointer(VELLUM_POINTER_UP, at);
        // The turns give the library time to handle the tap and send what follows from it.
        Turns(2);
    }
    void Wheel(sPoint at, double dy) {
        Pointer(VELLUM_POINTER_WHEEL, at, {0.0, dy});
        Turns(1);
    }

    std::vector<std::string> Methods() const {
        // In order of arrival, including calls made while the engine started.
        std::vector<std::string> methods;
        for (const sMethodCall& call : received) methods.push_back(call.method);
        return methods;
    }
    bool Logged(std::string_view prefix) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.starts_with(prefix); });
    }

    // Draws the engine into a cleared surface of the screen's size.
    void Draw() {
        // Made on the first draw, so tests that never draw need no surface. It then stays for the
        // harness's lifetime.
        if (!mSurface) {
            std::string error;
            mSurface = cHeadlessGlSurface::Create(static_cast<int32_t>(mWidth), static_cast<int32_t>(mHeight), error);
            ASSERT_NE(mSurface, nullptr) << error;
        }
        // Another surface's context may be current by now, and the clear and the engine's drawing
        // go to whichever one is.
        mSurface->MakeCurrent();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        engine->Draw({0, 0, mSurface->Width(), mSurface->Height()});
        mPixels = mSurface->ReadPixels();
    }
    // The pixel at a logical point (from the top-left corner) of the last draw.
    sRgba Pixel(sPoint at) const {
        // Fractions are cut off, and a logical unit is one pixel here. With a width of 200, (10.7,
        // 2) gives (2 * 200 + 10) * 4 = 1640.
        const auto x = static_cast<size_t>(at.x);
        const auto y = static_cast<size_t>(at.y);
        const size_t index = (y * static_cast<size_t>(mWidth) + x) * 4;
        // Before the first draw, or below the last row, the answer is -1 in each channel, which no
        // real pixel can match.
        if (index + 4 > mPixels.size()) return {-1, -1, -1, -1};
        return {mPixels[index], mPixels[index + 1], mPixels[index + 2], mPixels[index + 3]};
    }
    // The last draw, RGBA rows from the top.
    const std::vector<uint8_t>& Pixels() const { return mPixels; }
    // The last draw as a PNG file, for a person to look at.
    void SaveDrawing(const std::filesystem::path& file) const {
        std::error_code failure;
        // The error code only keeps this from throwing; if the folder couldn't be made, WritePng
        // reports it.
        std::filesystem::create_directories(file.parent_path(), failure);
        std::string error;
        if (!WritePng(file, static_cast<uint32_t>(mWidth), static_cast<uint32_t>(mHeight), mPixels,
                      eRowOrder::TopFirst, error)) {
            ADD_FAILURE() << error;
        }
    }

    double now = 0.0;
    std::string startError;
    std::unique_ptr<cVellumEngine> engine;
    std::unique_ptr<cVellumMethodChannel> interop;
    std::unique_ptr<cVellumMethodChannel> control;
    // Calls from the library on sdkui/interop, oldest first, including those left without a reply.
    std::vector<sMethodCall> received;
    std::vector<std::string> log;

private:
    void Start(const sVellumLibraryLocation& location, const std::string& route, sEdgeInsets safeArea) {
        mGroup = std::make_unique<cVellumEngineGroup>("test", location);
        sVellumEngineStart start;
        start.initialRoute = route;
        start.metrics = {mWidth, mHeight, 1.0, safeArea.left, safeArea.top, safeArea.right, safeArea.bottom, 1.0};
        // This lambda and the handler below capture this. The harness can't be copied or moved,
        // because of its unique_ptr members and its declared destructor, so the pointer stays
        // good.
        start.logSink = [this](std::string_view line) { log.emplace_back(line); };
        std::string error;
        engine = mGroup->StartEngine(start, error);
        if (!engine) {
            startError = error;
            return;
        }
        interop = std::make_unique<cVellumMethodChannel>(*engine, "sdkui/interop");
        // Installed before the first turn, so calls the library makes during its opening turns are
        // recorded.
        interop->SetMethodCallHandler([this](const sMethodCall& call, cVellumMethodResult result) {
            received.push_back(call);
            if (call.method == "requestinitialstate") {
                // Holding the result keeps the request open until the destructor clears the list.
                mRequests.push_back(std::move(result));  // the host gives no reply
            } else {
                result.Success();
            }
        });
        control = std::make_unique<cVellumMethodChannel>(*engine, "test/control");
        Turns(2);
    }

    double mWidth;
    double mHeight;
    cTestUiAssets mAssets;
    std::unique_ptr<cVellumEngineGroup> mGroup;
    std::vector<cVellumMethodResult> mRequests;
    std::unique_ptr<cHeadlessGlSurface> mSurface;
    std::vector<uint8_t> mPixels;
};
