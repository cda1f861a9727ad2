#pragma once
// The player's own music: the tracks of one playlist of the user's music
// folder, played in random order through the shell's own sound device. A
// playlist is an .m3u or .m3u8 file in the music folder (HostFolders.h),
// named by its file name without the extension; its items are its lines
// that are not comments, as paths relative to it. Only local files play: a
// line naming a URL is refused and logged.
//
// The playlist is chosen by name at start-up ("JQD") and looked up again
// whenever the folder changes (inotify, posted to the main queue); a
// changed item count replaces it while the current track plays on. Main
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class cAudioStream;
class cMediaDecoder;

// The items of a playlist's text, each made a path against folder. URL
// lines are logged and left out.
std::vector<std::string> ParsePlaylistItems(std::string_view text, std::string_view folder);

// At most 63 bytes of the name are kept.
void SelectPlaylist(std::string_view name);
// The name last passed to SelectPlaylist.
const std::string& StoredPlaylistName();
// The folder changed: the stored playlist is looked up again.
void PlaylistChanged();
// Stops watching the music folder (at termination).
void StopObservingMusicLibrary();

// Named like the audio engine's and the script commands' own, so kept apart
// from them.
namespace IOS {
// Resumes the player, or starts a random track of the selected playlist.
void PlayMusic();
void PauseMusic();
// Drops the player.
void StopMusic();
// Sets the player's volume when it changed or force is set; nothing
// without a player.
void SetMusicVolume(bool force, float volume);
}  // namespace IOS

// A player exists and is playing.
bool IsMusicPlaying();
// The selected playlist's item count; 0 when none is selected.
int32_t PlaylistSize();

// Each display-link tick: a track that has played out moves the player on
// to the next random one; a track that cannot be opened or decoded is
// logged and drops the player, so the next PlayMusic chooses again; folder
// changes are posted to the main queue.
void UpdateMusicPlayer();

// The player of the current track.
class JQDAVPlayer {
public:
    // Null, with a message, when no sound device can be had.
    static std::unique_ptr<JQDAVPlayer> Create(const std::string& item, std::string& error);
    ~JQDAVPlayer();
    JQDAVPlayer(const JQDAVPlayer&) = delete;
    JQDAVPlayer& operator=(const JQDAVPlayer&) = delete;

    void Play();
    void Pause();
    // 1 while playing, 0 paused or at the end of its item.
    float Rate() const;
    void SetVolume(float volume);
    void ReplaceCurrentItem(const std::string& item);
    const std::string& CurrentItem() const { return mItem; }
    // Items started so far, the first included.
    int32_t ItemsPlayed() const { return mItemsPlayed; }
    // The current item has played to its end.
    bool DidPlayToEnd() const;
    // The current item cannot be opened or decoded.
    bool HasFailed(std::string& error) const;

    // The end-of-item handler: the next random track of the playlist.
    void TrackFinished();
    void ShowCustomController() {}

private:
    explicit JQDAVPlayer(std::unique_ptr<cAudioStream> audio);

    std::string mItem;
    std::unique_ptr<cAudioStream> mAudio;
    std::unique_ptr<cMediaDecoder> mDecoder;
    bool mPlaying = false;
    int32_t mItemsPlayed = 0;
};

// What the tests look at: the track last started (-1 none), the stored
// volume and count, the player.
int32_t LastTrackIndex();
float StoredMusicVolume();
int32_t StoredPlaylistCount();
const JQDAVPlayer* CurrentMusicPlayer();
// Everything as at process start; the folder is not watched.
void ResetMusicPlayer();
