#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

class Mixer;

// Which clip of a sound group plays next.
enum class ClipPick {
    RoundRobin, // the clips in turn
    Random,     // a seeded random pick
};

struct SoundGroupSettings {
    GroupId output = 0;
    ClipPick pick = ClipPick::RoundRobin;
    float volume = 1.0f;
    bool loop = false;
};

// The audio-event library the game drives by name: sound groups (a name for one or more
// clips, each play a new voice) and playlists (named lists of music loops played in turn,
// with fades, pause and resume). Fades and the hand-over between loops run in Update, which
// the game calls once a frame with its own (virtual in tests) frame time.
class SoundLibrary {
public:
    explicit SoundLibrary(Mixer& mixer, std::uint32_t seed = 0);

    void AddSoundGroup(std::string name, std::vector<ClipPtr> clips, SoundGroupSettings settings);
    bool HasSoundGroup(std::string_view name) const;
    // Plays one clip of the group as a new voice; an unknown name logs a warning.
    void PlaySound(std::string_view name, float volume = 1.0f, float pitch = 1.0f);
    // Stops every playing voice of the group.
    void StopSound(std::string_view name);
    int PlayingCount(std::string_view name) const;

    void AddPlaylist(std::string name, std::vector<ClipPtr> loops, GroupId output);
    bool HasPlaylist(std::string_view name) const;
    // Starts from the first loop at the playlist's current volume.
    void StartPlaylist(std::string_view name);
    void StopPlaylist(std::string_view name);
    void PausePlaylist(std::string_view name);
    void UnpausePlaylist(std::string_view name);
    // Moves the playlist's volume linearly to target (0..1) over the given seconds of game time;
    // zero or fewer seconds set it at once.
    void FadePlaylist(std::string_view name, float targetVolume, float seconds);
    float PlaylistVolume(std::string_view name) const;
    bool IsPlaylistPlaying(std::string_view name) const;
    bool IsPlaylistPaused(std::string_view name) const;
    int PlaylistTrack(std::string_view name) const;

    // Named clips that are not played through a group (engine loops for the car audio).
    void AddClip(std::string name, ClipPtr clip);
    ClipPtr FindClip(std::string_view name) const;

    void Update(float deltaTime);

private:
    struct SoundGroup {
        std::vector<ClipPtr> clips;
        SoundGroupSettings settings;
        std::size_t next = 0;
        std::vector<AudioSource> voices;
    };

    struct Playlist {
        std::vector<ClipPtr> loops;
        AudioSource source;
        std::size_t track = 0;
        bool playing = false;
        float volume = 1.0f;
        float fadeFrom = 1.0f;
        float fadeTo = 1.0f;
        float fadeDuration = 0.0f;
        float fadeElapsed = 0.0f;
    };

    SoundGroup* FindGroup(std::string_view name);
    const SoundGroup* FindGroup(std::string_view name) const;
    Playlist* FindPlaylist(std::string_view name);
    const Playlist* FindPlaylist(std::string_view name) const;
    std::size_t PickClip(SoundGroup& group);
    void StartTrack(Playlist& playlist, std::size_t track);

    Mixer& mixer_;
    std::mt19937 random_;
    std::map<std::string, SoundGroup, std::less<>> groups_;
    std::map<std::string, Playlist, std::less<>> playlists_;
    std::map<std::string, ClipPtr, std::less<>> clips_;
};

} // namespace audio
