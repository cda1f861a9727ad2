/*
 * Plays random tracks from one named playlist in the user's music folder, with its state in the
 * single struct that Music() returns. SelectPlaylist scans the folder, parses the matching file
 * and starts the folder watch; PlayMusic then draws a track and builds a player around one audio
 * stream and one decoder. UpdateMusicPlayer has to run regularly: it drops a failed player, moves
 * an ended one on to another track and posts PlaylistChanged when the watch saw changes. Playlist
 * and player live separately, so reloading the list leaves the current track playing.
 */
#include "shell/MusicPlayer.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/host/AudioStream.h"
#include "platform/host/HostFolders.h"
#include "platform/host/MediaDecoder.h"
#include "shell/Application.h"
#include "shell/ShellLog.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxPlaylistName = 63;
// A track is drawn again while it repeats the last one, up to six draws.
constexpr int32_t kTrackDraws = 6;

struct sPlaylist {
    std::string name;
    std::vector<std::string> items;
};

// The music folder watched for changes; closed with the watch.
class cLibraryWatch {
public:
    // Non-blocking, because TakeChanges reads until nothing is left: a blocking descriptor would
    // hang the tick on the last read.
    explicit cLibraryWatch(const std::string& folder) : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (mFd < 0) return;
        // IN_CLOSE_WRITE arrives when a writer closes the file, so a playlist saved in several
        // writes is looked up again once its text is complete.
        constexpr uint32_t kChanges =
            IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
        // A player without a music folder has no music of his own: nothing
        // to say about it. Any other refusal is worth a line.
        if (inotify_add_watch(mFd, folder.c_str(), kChanges) < 0 && errno != ENOENT) {
            ShellLog("music: cannot watch %s for changes (%s)", folder.c_str(), std::strerror(errno));
        }
    }
    ~cLibraryWatch() {
        if (mFd >= 0) close(mFd);
    }
    // The descriptor has one owner; a copy would close the same number a second time.
    cLibraryWatch(const cLibraryWatch&) = delete;
    cLibraryWatch& operator=(const cLibraryWatch&) = delete;

    // Reads every change waiting; true when there was one.
    bool TakeChanges() {
        if (mFd < 0) return false;
        bool changed = false;
        // The events are counted as a change but not parsed. 4096 bytes hold at least one event
        // with the longest file name, which matters because read fails when the next event does
        // not fit.
        alignas(inotify_event) std::array<char, 4096> buffer{};
        while (read(mFd, buffer.data(), buffer.size()) > 0) changed = true;
        return changed;
    }

private:
    int mFd;
};

struct sMusicState {
    std::string storedName;
    std::optional<sPlaylist> playlist;
    // Item count of the list last loaded, or -1 after a lookup that found no file. SelectPlaylist
    // compares against it to decide whether a reload is needed.
    int32_t count = 0;
    bool libraryObserved = false;
    std::unique_ptr<cLibraryWatch> watch;
    std::unique_ptr<JQDAVPlayer> player;
    // The player is waiting for its item's end.
    bool observingEnd = false;
    // An index into the playlist's items, kept when the player is dropped so that the next start
    // also avoids the same track.
    int32_t lastTrack = -1;
    float volume = 1.0f;
};

sMusicState& Music() {
    static sMusicState state;
    return state;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads b for as long as a lasts. Only A to Z are
    // folded; other bytes, such as those of UTF-8 letters, must match exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

bool IsPlaylistFile(const fs::path& path) {
    const std::string extension = path.extension().string();
    return EqualIgnoringCase(extension, ".m3u") || EqualIgnoringCase(extension, ".m3u8");
}

// The folder's playlist files in name order.
std::vector<fs::path> PlaylistFiles(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code failure;
    // A missing folder sets failure at once and gives an empty list. Each successful increment
    // clears the error again, so an entry whose type cannot be read is skipped without ending the
    // walk.
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        if (it->is_regular_file(failure) && IsPlaylistFile(it->path())) files.push_back(it->path());
    }
    // Directory order is unspecified; sorting by bytes makes SelectPlaylist's first match the same
    // on each run.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

// A playlist is a few hundred lines; the user's folder may hold a file of
// any size under that name, of which this much is read, up to its last
// whole line.
constexpr size_t kMaxPlaylistBytes = 1 << 20;

std::vector<std::string> ReadPlaylist(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // One byte more than the limit is asked for, which tells a file of exactly 1048576 bytes,
    // taken whole, from a longer one, which is cut.
    std::string text(kMaxPlaylistBytes + 1, '\0');
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that cannot be opened reads 0 bytes and so yields a playlist without items.
    text.resize(static_cast<size_t>(stream.gcount()));
    if (text.size() > kMaxPlaylistBytes) {
        // Searches back from the last byte inside the limit and keeps the newline found. A cut
        // line would otherwise become a path to the wrong file; with no newline at all nothing is
        // kept.
        const size_t lastLine = text.rfind('\n', kMaxPlaylistBytes - 1);
        text.resize(lastLine == std::string::npos ? 0 : lastLine + 1);
        ShellLog("playlist %s: only its first %zu bytes are read", file.filename().c_str(), text.size());
    }
    return ParsePlaylistItems(text, file.parent_path().string());
}

// The index of the next track, or -1 for an empty playlist.
int32_t ChooseTrack() {
    sMusicState& music = Music();
    // The caller must have checked that a playlist is selected; the optional is read without a
    // test here.
    const auto count = static_cast<int32_t>(music.playlist->items.size());
    if (count == 0) return -1;
    int32_t index = std::rand() % count;
    // The count test spares a one-track list pointless redraws, as it can only repeat. With four
    // tracks and even draws, all six hit the last track about once in 4096 times, and then it does
    // repeat.
    for (int32_t draw = 1; draw < kTrackDraws && index == music.lastTrack && count > 1; ++draw) {
        index = std::rand() % count;
    }
    music.lastTrack = index;
    return index;
}

void StartObservingLibrary() {
    sMusicState& music = Music();
    if (music.libraryObserved) return;
    music.libraryObserved = true;
    music.watch = std::make_unique<cLibraryWatch>(GetMusicFolder());
}

}  // namespace

std::vector<std::string> ParsePlaylistItems(std::string_view text, std::string_view folder) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would stick to the first line, hiding a leading '#' or spoiling the
    // path.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> items;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a newline runs to the end of the text; at then becomes size + 1 and
        // the loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // Tested after trimming, so an indented '#' line and a line of blanks are skipped too.
        if (line.empty() || line.front() == '#') continue;
        if (line.find("://") != std::string_view::npos) {
            ShellLog("music: %.*s is not a local file; only local files play", static_cast<int>(line.size()),
                     line.data());
            continue;
        }
        // Absolute paths are kept as written. With the folder "/m", the line "  a.mp3 \r" is
        // trimmed to "a.mp3" and joined to "/m", while "/x/b.mp3" stays.
        items.push_back(line.front() == '/' ? std::string(line) : JoinFolderPath(folder, line));
    }
    return items;
}

void SelectPlaylist(std::string_view name) {
    sMusicState& music = Music();
    // PlaylistChanged passes storedName itself, so name may view the very string being set. The
    // comparison skips that case, and the temporary string is built before the assignment in any
    // other.
    if (name != music.storedName) music.storedName = std::string(name.substr(0, kMaxPlaylistName));
    const std::vector<fs::path> files = PlaylistFiles(GetMusicFolder());
    StartObservingLibrary();
    for (const fs::path& file : files) {
        const std::string listName = file.stem().string();
        ShellTrace("%s", listName.c_str());
        // The first match in name order wins: with both "Rock.m3u" and "Rock.m3u8" present, the
        // .m3u file is taken.
        if (!EqualIgnoringCase(listName, music.storedName)) continue;
        std::vector<std::string> items = ReadPlaylist(file);
        if (!music.storedName.empty() && music.count == static_cast<int32_t>(items.size())) return;
        music.count = static_cast<int32_t>(items.size());
        music.playlist = sPlaylist{listName, std::move(items)};
        return;
    }
    music.playlist.reset();
    // No list has -1 items, so a file that turns up later differs in count and is loaded, even an
    // empty one.
    music.count = -1;
}

const std::string& StoredPlaylistName() { return Music().storedName; }

void PlaylistChanged() {
    if (!Music().storedName.empty()) SelectPlaylist(Music().storedName);
}

void StopObservingMusicLibrary() {
    sMusicState& music = Music();
    if (!music.libraryObserved) return;
    music.watch.reset();
    // Cleared so that a later SelectPlaylist sets up a new watch.
    music.libraryObserved = false;
}

namespace IOS {

void PlayMusic() {
    sMusicState& music = Music();
    if (!music.playlist) return;
    if (music.player != nullptr) {
        // A paused player goes on with its own track; a new one is drawn only after the player was
        // dropped.
        music.player->Play();
        return;
    }
    const int32_t track = ChooseTrack();
    if (track < 0) return;
    const std::string& item = music.playlist->items[static_cast<size_t>(track)];
    std::string error;
    music.player = JQDAVPlayer::Create(item, error);
    if (music.player == nullptr) {
        ShellLog("music: %s cannot play: %s", item.c_str(), error.c_str());
        return;
    }
    music.observingEnd = true;
    // Forced, since the volume passed equals the stored one and would be ignored, leaving the new
    // stream without it. It comes before Play so the first sound already has the right level.
    SetMusicVolume(true, music.volume);
    music.player->Play();
}

void PauseMusic() {
    if (Music().player != nullptr) Music().player->Pause();
}

void StopMusic() {
    sMusicState& music = Music();
    if (!music.playlist || music.player == nullptr) return;
    music.observingEnd = false;
    music.player.reset();
}

void SetMusicVolume(bool force, float volume) {
    sMusicState& music = Music();
    if (music.player == nullptr || (volume == music.volume && !force)) return;
    music.player->SetVolume(volume);
    music.volume = volume;
}

}  // namespace IOS

bool IsMusicPlaying() { return Music().player != nullptr && Music().player->Rate() > 0.0f; }

int32_t PlaylistSize() {
    const sMusicState& music = Music();
    return music.playlist ? static_cast<int32_t>(music.playlist->items.size()) : 0;
}

void UpdateMusicPlayer() {
    sMusicState& music = Music();
    if (music.player != nullptr) {
        std::string error;
        // Failure is tested before the end, so a broken item drops the player instead of counting
        // as a finished track.
        if (music.player->HasFailed(error)) {
            ShellLog("music: %s", error.c_str());
            music.observingEnd = false;
            music.player.reset();
        } else if (music.observingEnd && music.player->DidPlayToEnd()) {
            music.player->TrackFinished();
        }
    }
    // TakeChanges drains the whole queue, so a burst of file events within one tick posts a single
    // lookup.
    if (music.watch != nullptr && music.watch->TakeChanges()) DispatchAsync(PlaylistChanged);
}

// --- the player -----------------------------------------------------------------

std::unique_ptr<JQDAVPlayer> JQDAVPlayer::Create(const std::string& item, std::string& error) {
    std::unique_ptr<cAudioStream> audio = cAudioStream::Create(error);
    if (audio == nullptr) return nullptr;
    std::unique_ptr<JQDAVPlayer> player(new JQDAVPlayer(std::move(audio)));
    // Done before the player is handed out: DidPlayToEnd and HasFailed use the decoder without a
    // null test. As mPlaying is still false, the item is loaded but the stream waits for Play.
    player->ReplaceCurrentItem(item);
    return player;
}

JQDAVPlayer::JQDAVPlayer(std::unique_ptr<cAudioStream> audio) : mAudio(std::move(audio)) {}

JQDAVPlayer::~JQDAVPlayer() {
    // The decoder feeds the stream until it goes.
    mDecoder.reset();
}

void JQDAVPlayer::Play() {
    mPlaying = true;
    mAudio->Play();
}

void JQDAVPlayer::Pause() {
    mPlaying = false;
    mAudio->Pause();
}

float JQDAVPlayer::Rate() const { return mPlaying && !DidPlayToEnd() ? 1.0f : 0.0f; }

void JQDAVPlayer::SetVolume(float volume) { mAudio->SetGain(volume); }

void JQDAVPlayer::ReplaceCurrentItem(const std::string& item) {
    // The old decoder writes into the stream, so it must be gone before the stream is stopped and
    // given to the new one; otherwise its sound could end up in the next track.
    mDecoder.reset();
    mAudio->Stop();
    mItem = item;
    ++mItemsPlayed;
    mDecoder = std::make_unique<cMediaDecoder>(item, false, mAudio.get());
    // The stream was stopped above, so a player that was playing has to start it again; a paused
    // one stays silent.
    if (mPlaying) mAudio->Play();
}

// Both are needed: the decoder finishes ahead of the sound, and stopping there would cut off what
// the stream still holds.
bool JQDAVPlayer::DidPlayToEnd() const { return mDecoder->IsDone() && mAudio->IsDrained(); }

bool JQDAVPlayer::HasFailed(std::string& error) const {
    if (mDecoder->Status() != cMediaDecoder::eStatus::Failed) return false;
    error = mDecoder->Error();
    return true;
}

void JQDAVPlayer::TrackFinished() {
    sMusicState& music = Music();
    // Cleared first, so that without a playlist or a track to draw, the later ticks do not call
    // this again for the same ended item.
    music.observingEnd = false;
    if (!music.playlist) return;
    const int32_t track = ChooseTrack();
    if (track < 0) return;
    ReplaceCurrentItem(music.playlist->items[static_cast<size_t>(track)]);
    music.observingEnd = true;
    IOS::SetMusicVolume(true, music.volume);
    Play();
}

// --- tests ------------------------------------------------------------------------

int32_t LastTrackIndex() { return Music().lastTrack; }

float StoredMusicVolume() { return Music().volume; }

int32_t StoredPlaylistCount() { return Music().count; }

const JQDAVPlayer* CurrentMusicPlayer() { return Music().player.get(); }

// Assigning a fresh state also destroys the player and the watch, which stops the sound and closes
// the inotify descriptor.
void ResetMusicPlayer() { Music() = sMusicState{}; }
