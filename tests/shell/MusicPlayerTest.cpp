// The music playlist player on a temporary music folder: playlists found by
// name whatever their case, items relative to the playlist, URLs refused,
// random tracks that move on when one ends, pause and resume, volume, the
// folder watched for changes, and tracks that cannot play.

#include "shell/MusicPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/HostFolders.h"
#include "shell/Application.h"
#include "tests/platform/host/TestFolders.h"
#include "tests/shell/MovieTestHelpers.h"

namespace {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV file of a tone, laid out field by field.
void WriteWav(const fs::path& path, double seconds, int32_t rate = 8000) {
    // At the 0.05 s and 8000 Hz used here that is 400 frames, 800 bytes of samples, short enough
    // for a test to wait out whole tracks.
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::vector<uint8_t> bytes;
    const auto put32 = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    const auto put16 = [&](uint16_t value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    const auto tag = [&](const char* text) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(text[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own eight-byte header: 4 bytes of WAVE, 24 of the format chunk
    // and 8 of the data header make 36, so 400 frames give 836 in a file of 844 bytes.
    put32(36 + frames * 2);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        // The detour through int16_t matters: many samples are negative, and converting a negative
        // double straight to an unsigned type is undefined.
        put16(static_cast<uint16_t>(static_cast<int16_t>(8000.0 * std::sin(i * 0.3))));
    }
    WriteWholeFile(path, bytes);
}

// Each test gets a temporary music folder with two playable tracks, one in a subfolder, and a
// playlist naming both. The player, the main queue and the music folder are global, so both ends
// of a test reset them; otherwise one test's player or queued work could reach the next.
class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMusicPlayer();
        ClearMainQueue();
        mMusic = mFolders.Root() / "Music";
        fs::create_directories(mMusic / "songs");
        SetMusicFolder(mMusic.string());
        WriteWav(mMusic / "songs" / "a.wav", 0.05);
        WriteWav(mMusic / "b.wav", 0.05);
        WriteWholeFile(mMusic / "jqd.m3u",
                       "#EXTM3U\n"
                       "songs/a.wav\r\n"
                       "# a comment\n"
                       "\n"
                       "http://radio.invalid/stream.mp3\n"
                       "b.wav\n");
        std::srand(1);
    }
    void TearDown() override {
        ResetMusicPlayer();
        ClearMainQueue();
        SetMusicFolder(DefaultMusicFolder());
    }

    // Until the player has started `count` items in all.
    static bool PlayUntilItems(int32_t count) {
        // The null test comes first because a track that fails drops the player, perhaps in the
        // middle of the wait. The wait keeps calling UpdateMusicPlayer, which carries playback
        // from one track to the next.
        return WaitUntil([count] { return CurrentMusicPlayer() != nullptr && CurrentMusicPlayer()->ItemsPlayed() >= count; },
                         [] { UpdateMusicPlayer(); });
    }

    cTestFolders mFolders;
    fs::path mMusic;
};

TEST_F(MusicPlayerTest, APlaylistIsFoundByNameWhateverItsCase) {
    SelectPlaylist("JQD");
    EXPECT_EQ(PlaylistSize(), 2) << "the URL line and the comments are no items";
    EXPECT_EQ(StoredPlaylistCount(), 2);
    EXPECT_EQ(StoredPlaylistName(), "JQD");

    // An unknown name counts -1, which tells it from a playlist that was found but holds no items,
    // stored with a count of 0 in AnEmptyPlaylistPlaysNothing.
    SelectPlaylist("Other");
    EXPECT_EQ(PlaylistSize(), 0);
    EXPECT_EQ(StoredPlaylistCount(), -1);

    SelectPlaylist(std::string(100, 'n'));
    EXPECT_EQ(StoredPlaylistName().size(), 63u);
}

TEST_F(MusicPlayerTest, OfAPlaylistPastAMegabyteOnlyTheWholeLinesOfItsFirstMegabyteAreRead) {
    // The filler line is 51 bytes long, and 6 + 20560 * 51 is 1048566, ten short of 2^20, so the
    // limit cuts the next line after "songs/a.wa". A filler of another length moves the cut, and
    // the line after it may then no longer straddle the limit.
    std::string text = "b.wav\n";
    while (text.size() < (1u << 20) - 10) text += "# filler line of a playlist far too long to be one\n";
    // This line straddles the limit; the next lies past it.
    text += "songs/a.wav\nsongs/a.wav\n";
    WriteWholeFile(mMusic / "long.m3u", text);
    SelectPlaylist("long");
    // Items are not checked for existence, so the cut "songs/a.wa" would count as a second item if
    // the unfinished last line were not dropped.
    EXPECT_EQ(PlaylistSize(), 1);
}

TEST_F(MusicPlayerTest, PlaylistItemsAreItsLinesThatAreNotComments) {
    struct sCase {
        const char* text;
        std::vector<std::string> items;
    };
    // The second row needs the UTF-8 byte order mark skipped, or #EXTM3U would not start with #
    // and would become an item, and it needs spaces and the carriage return trimmed. A last line
    // without a newline still counts, an absolute path ignores the folder, and a URL is refused
    // even when it is a file one.
    const sCase cases[] = {
        {"a.mp3\nb.mp3\n", {"/m/a.mp3", "/m/b.mp3"}},
        {"\xEF\xBB\xBF#EXTM3U\n#EXTINF:12,Song\n  sub/c.ogg  \r\n", {"/m/sub/c.ogg"}},
        {"/abs/d.flac", {"/abs/d.flac"}},
        {"file:///x.mp3\nhttps://y/z.mp3\n", {}},
        {"# nothing\n\n", {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePlaylistItems(c.text, "/m"), c.items);
    }
}

TEST_F(MusicPlayerTest, PlayingPausingAndResumingTheSameTrack) {
    SelectPlaylist("JQD");
    EXPECT_FALSE(IsMusicPlaying());
    IOS::PlayMusic();
    ASSERT_NE(CurrentMusicPlayer(), nullptr);
    EXPECT_TRUE(IsMusicPlaying());
    const std::string item = CurrentMusicPlayer()->CurrentItem();
    EXPECT_TRUE(item == (mMusic / "songs" / "a.wav").string() || item == (mMusic / "b.wav").string()) << item;

    IOS::PauseMusic();
    EXPECT_FALSE(IsMusicPlaying());
    IOS::PlayMusic();
    EXPECT_TRUE(IsMusicPlaying());
    EXPECT_EQ(CurrentMusicPlayer()->CurrentItem(), item) << "a resume, not a new track";

    IOS::StopMusic();
    EXPECT_EQ(CurrentMusicPlayer(), nullptr);
}

TEST_F(MusicPlayerTest, AFinishedTrackMovesOnToAnotherOne) {
    SelectPlaylist("JQD");
    IOS::PlayMusic();
    const int32_t first = LastTrackIndex();
    ASSERT_TRUE(PlayUntilItems(2));
    EXPECT_NE(LastTrackIndex(), first) << "six draws make a repeat unlikely";
    EXPECT_TRUE(IsMusicPlaying());
}

TEST_F(MusicPlayerTest, AOneTrackPlaylistPlaysItsTrackAgain) {
    WriteWholeFile(mMusic / "one.m3u8", "b.wav\n");
    SelectPlaylist("one");
    IOS::PlayMusic();
    // With one track a repeat cannot be avoided, so the player has to accept index 0 again; three
    // starts are two such repeats.
    ASSERT_TRUE(PlayUntilItems(3));
    EXPECT_EQ(LastTrackIndex(), 0);
    EXPECT_EQ(CurrentMusicPlayer()->CurrentItem(), (mMusic / "b.wav").string());
}

TEST_F(MusicPlayerTest, AnEmptyPlaylistPlaysNothing) {
    WriteWholeFile(mMusic / "empty.m3u", "#EXTM3U\n# no songs\n");
    SelectPlaylist("empty");
    IOS::PlayMusic();
    EXPECT_EQ(CurrentMusicPlayer(), nullptr);

    // Chosen after a playlist with items, it is selected and still plays
    // nothing.
    SelectPlaylist("JQD");
    SelectPlaylist("empty");
    EXPECT_EQ(StoredPlaylistCount(), 0);
    IOS::PlayMusic();
    EXPECT_EQ(CurrentMusicPlayer(), nullptr);
    EXPECT_FALSE(IsMusicPlaying());
}

TEST_F(MusicPlayerTest, TheVolumeChangesOnlyWithAPlayer) {
    SelectPlaylist("JQD");
    IOS::SetMusicVolume(true, 0.3f);
    EXPECT_FLOAT_EQ(StoredMusicVolume(), 1.0f) << "no player yet";
    IOS::PlayMusic();
    IOS::SetMusicVolume(false, 0.3f);
    EXPECT_FLOAT_EQ(StoredMusicVolume(), 0.3f);
}

TEST_F(MusicPlayerTest, ATrackThatCannotPlayDropsThePlayer) {
    WriteWholeFile(mMusic / "broken.m3u", "missing.wav\n");
    SelectPlaylist("broken");
    IOS::PlayMusic();
    // PlayMusic does not notice the missing file: the player exists at first, and the failure
    // shows up while updates run.
    ASSERT_NE(CurrentMusicPlayer(), nullptr);
    ASSERT_TRUE(WaitUntil([] { return CurrentMusicPlayer() == nullptr; }, [] { UpdateMusicPlayer(); }));
    EXPECT_FALSE(IsMusicPlaying());
    IOS::PlayMusic();
    EXPECT_NE(CurrentMusicPlayer(), nullptr) << "the next PlayMusic chooses again";
}

TEST_F(MusicPlayerTest, FolderChangesLookThePlaylistUpAgain) {
    SelectPlaylist("JQD");
    ASSERT_EQ(PlaylistSize(), 2);
    // The same count keeps the stored playlist, items and all.
    WriteWholeFile(mMusic / "jqd.m3u", "x.wav\ny.wav\n");
    // The new file also lists two items, so a.wav or b.wav playing afterwards proves that the old
    // list is still in use; x.wav and y.wav do not even exist.
    UpdateMusicPlayer();
    RunMainQueue();
    IOS::PlayMusic();
    ASSERT_NE(CurrentMusicPlayer(), nullptr);
    const std::string item = CurrentMusicPlayer()->CurrentItem();
    EXPECT_TRUE(item.ends_with("a.wav") || item.ends_with("b.wav")) << item;
    IOS::StopMusic();

    // A changed count replaces it.
    WriteWholeFile(mMusic / "jqd.m3u", "b.wav\n");
    ASSERT_TRUE(WaitUntil([] { return PlaylistSize() == 1; }, [] {
        UpdateMusicPlayer();
        RunMainQueue();
    }));
}

TEST(MusicFolderTest, XdgMusicDirThenHomeMusic) {
    const cTestFolders folders;
    const fs::path config = folders.Root() / "config";
    fs::create_directories(config);
    struct sCase {
        const char* line;
        std::string expected;
    };
    // A value counts when it is quoted and is absolute or starts with $HOME/. A bare $HOME, an
    // unquoted value, a relative path and another key all fall back to Music in the home folder;
    // spaces around the line do no harm.
    const sCase cases[] = {
        {"XDG_MUSIC_DIR=\"$HOME/Tunes\"", "/home/ana/Tunes"},
        {"  XDG_MUSIC_DIR=\"/srv/music\"  ", "/srv/music"},
        {"XDG_MUSIC_DIR=\"$HOME\"", "/home/ana/Music"},
        {"XDG_MUSIC_DIR=$HOME/Bare", "/home/ana/Music"},
        {"XDG_MUSIC_DIR=\"relative/x\"", "/home/ana/Music"},
        {"XDG_VIDEOS_DIR=\"$HOME/Videos\"", "/home/ana/Music"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.line);
        WriteWholeFile(config / "user-dirs.dirs", std::string("# written by a test\n") + c.line + "\n");
        EXPECT_EQ(DefaultMusicFolder(config.c_str(), "/home/ana"), c.expected);
    }
    EXPECT_EQ(DefaultMusicFolder((folders.Root() / "none").c_str(), "/home/ana"), "/home/ana/Music");
}

}  // namespace
