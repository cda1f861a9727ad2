// Handing opened URLs to the running game over its socket: what is sent
// arrives once and whole, what breaks the rules is dropped, and the socket
// is the user's alone.

#include "platform/host/UrlHandoff.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/host/system/TemporaryFolder.h"

namespace {

using Urls = std::vector<std::string>;

class UrlHandoffTest : public testing::Test {
protected:
    // A failure is recorded but null is still returned, because gtest's ASSERT macros only work in
    // functions returning void. Callers dereference the result, so a failed Listen ends the test
    // there.
    std::unique_ptr<cUrlHandoffListener> Listen(
        std::chrono::milliseconds lineTimeout = cUrlHandoffListener::kDefaultLineTimeout) {
        std::string error;
        auto listener = cUrlHandoffListener::Listen(socket, error, lineTimeout);
        EXPECT_NE(listener, nullptr) << error;
        return listener;
    }
    Urls Poll(cUrlHandoffListener& listener) {
        Urls urls;
        // The view is copied into a string, so the result doesn't depend on how long the listener
        // keeps its buffer.
        listener.Poll([&](std::string_view url) { urls.emplace_back(url); });
        return urls;
    }
    // A peer that writes the bytes as they are and hangs up, or keeps the
    // connection open.
    int SendRaw(const std::string& bytes, bool hangUp = true) {
        // The fixture's path member is also called socket and hides the system call, hence the
        // leading colons.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most one byte less than the field is copied into a zeroed struct, so the path stays
        // terminated.
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE could end
            // the whole test program.
            const ssize_t count = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) break;
            sent += static_cast<size_t>(count);
        }
        // The open descriptor now belongs to the caller, who has to close it.
        if (!hangUp) return fd;
        close(fd);
        return -1;
    }

    cTemporaryFolder folder;  // made private to the user, as the runtime folder is
    // Built from folder, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    std::filesystem::path socket = UrlSocketPath(folder.Path().c_str());
};

TEST_F(UrlHandoffTest, TheSocketLivesInTheRuntimeFolderOnly) {
    EXPECT_EQ(UrlSocketPath("/run/user/1000"), "/run/user/1000/mvk-open-url.sock");
    EXPECT_TRUE(UrlSocketPath(nullptr).empty());
    EXPECT_TRUE(UrlSocketPath("").empty());
    EXPECT_TRUE(UrlSocketPath("relative/run").empty());
}

TEST_F(UrlHandoffTest, EachUrlSentArrivesOnceAndWholeOverAUserOnlySocket) {
    const auto listener = Listen();
    struct stat info {};
    ASSERT_EQ(stat(socket.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask drops the file type bits and keeps the permissions; 0600 is read and write for the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The prefix is 23 bytes long, so this URL is exactly kMaxHandedUrlBytes, the largest that is
    // still accepted.
    const std::string longest = "zentrikgame://gateway/?" + std::string(kMaxHandedUrlBytes - 23, 'q');
    std::string error;
    for (const std::string& url : {std::string("zentrikgame://gateway/return?access_token=a.b.c"), longest}) {
        // Delivered comes back before this test has polled, so the sender doesn't wait for the
        // game to take the URL.
        EXPECT_EQ(HandUrlToRunningGame(socket, url, error), eUrlHandoff::Delivered) << error;
    }
    EXPECT_EQ(Poll(*listener), (Urls{"zentrikgame://gateway/return?access_token=a.b.c", longest}));
    EXPECT_TRUE(Poll(*listener).empty());
}

TEST_F(UrlHandoffTest, ALineThatComesInPiecesWaitsForItsEnd) {
    const auto listener = Listen();
    const int fd = SendRaw("zentrikgame://gate", false);
    EXPECT_TRUE(Poll(*listener).empty());
    ASSERT_EQ(send(fd, "way/x\n", 6, MSG_NOSIGNAL), 6);
    EXPECT_EQ(Poll(*listener), Urls{"zentrikgame://gateway/x"});
    close(fd);
}

TEST_F(UrlHandoffTest, WhatBreaksTheRulesIsDroppedUnread) {
    const auto listener = Listen();
    SendRaw(std::string(kMaxHandedUrlBytes + 1, 'a') + "\n");  // too long
    SendRaw("zentrikgame://gateway/cut-short");                // ends before its line
    SendRaw("\n");                                              // empty
    SendRaw("zentrikgame://gateway/\x01\n");                     // a control character
    SendRaw("zentrikgame://gateway/good\n");
    // The good line was sent last, so its arrival also shows that the dropped peers before it
    // don't hold up later ones.
    EXPECT_EQ(Poll(*listener), Urls{"zentrikgame://gateway/good"});
}

TEST_F(UrlHandoffTest, PeersThatStaySilentAreDroppedInTimeAndFreeTheirPlaces) {
    constexpr auto kLineTimeout = std::chrono::milliseconds(200);
    const auto listener = Listen(kLineTimeout);
    // More silent peers than the game keeps waiting, each taken in (or
    // turned away) before the next connects.
    std::vector<int> silent;
    for (int i = 0; i < 12; ++i) {
        silent.push_back(SendRaw("", false));
        EXPECT_TRUE(Poll(*listener).empty());
    }
    // While they hold every place, a real sender still connects; its line
    // waits to be taken in.
    std::string error;
    EXPECT_EQ(HandUrlToRunningGame(socket, "zentrikgame://gateway/later", error), eUrlHandoff::Delivered) << error;
    // Waits 300 ms against a limit of 200 ms, so even the peer that connected last is overdue at
    // the next Poll.
    std::this_thread::sleep_for(kLineTimeout + std::chrono::milliseconds(100));
    testing::internal::CaptureStderr();
    // One Poll does both jobs: it drops the overdue peers, which frees their places, and takes in
    // the sender that was waiting.
    EXPECT_EQ(Poll(*listener), Urls{"zentrikgame://gateway/later"});
    EXPECT_NE(testing::internal::GetCapturedStderr().find("in time was dropped"), std::string::npos);
    // Every silent peer was hung up on.
    for (const int fd : silent) {
        char byte = 0;
        // A result of 0 means the other end closed. With MSG_DONTWAIT a connection that is still
        // open gives -1 at once instead of blocking the test.
        EXPECT_EQ(recv(fd, &byte, 1, MSG_DONTWAIT), 0);
        close(fd);
    }
}

TEST_F(UrlHandoffTest, TheSenderRefusesWhatCannotBeOneLineAndKnowsWhenNobodyListens) {
    std::string error;
    EXPECT_EQ(HandUrlToRunningGame(socket, "zentrikgame://x", error), eUrlHandoff::NoGameRunning);
    // Empty, with a line break inside, and 14 bytes over the limit because of the scheme. Nobody
    // listens here either, yet the result is Failed and not NoGameRunning, so the URL's own fault
    // takes precedence.
    for (const std::string& url : {std::string(), std::string("zentrikgame://a\nb"),
                                   "zentrikgame://" + std::string(kMaxHandedUrlBytes, 'a')}) {
        // Cleared each time, so a message left by the previous URL can't satisfy the check below.
        error.clear();
        EXPECT_EQ(HandUrlToRunningGame(socket, url, error), eUrlHandoff::Failed);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(UrlHandoffTest, ASecondGameDoesNotTakeTheSocketButAGoneGamesFileIsReplaced) {
    {
        // The inner block ends this listener's life before the file is looked for; its destructor
        // removes the socket.
        const auto first = Listen();
        std::string error;
        EXPECT_EQ(cUrlHandoffListener::Listen(socket, error), nullptr);
        EXPECT_EQ(error, "another game already receives opened URLs");
    }
    EXPECT_FALSE(std::filesystem::exists(socket)) << "a game that ends takes its socket with it";

    // A game that died left its socket file behind.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    // bind creates the file and close leaves it there. Nothing listens behind it, which sets it
    // apart from the socket of a live game.
    ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(stale);
    const auto replacing = Listen();
    std::string error;
    EXPECT_EQ(HandUrlToRunningGame(socket, "zentrikgame://gateway/after", error), eUrlHandoff::Delivered) << error;
    EXPECT_EQ(Poll(*replacing), Urls{"zentrikgame://gateway/after"});
}

TEST_F(UrlHandoffTest, AFolderOthersCanReachIsRefused) {
    // 0755 lets group and others read and enter the folder, which is enough for a refusal even
    // though they can't write to it.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    std::string error;
    EXPECT_EQ(cUrlHandoffListener::Listen(socket, error), nullptr);
    EXPECT_EQ(error, "the runtime folder is not the user's private folder");
    EXPECT_FALSE(std::filesystem::exists(socket));
}

}  // namespace
