/*
 * Plays sounds and music by name through the mixer. PlaySound makes a new mixer source for its
 * group, which holds it until Update finds it finished, while a playlist keeps a single source and
 * feeds it one loop after another. The other calls mostly change state that Update then carries
 * forward: it drops ended voices, steps fades and queues the next loop. Without regular Update
 * calls a fade stands still and a playlist runs dry after its queued loop.
 */
#include "platform/audio/SoundLibrary.h"

#include "platform/audio/Mixer.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace audio {

// The mixer is held by reference, so it must outlive the library. One generator serves every
// group, so the random picks of one group depend on how often the others were played.
SoundLibrary::SoundLibrary(Mixer& mixer, std::uint32_t seed) : mixer_(mixer), random_(seed)
{
}

// Adding a name a second time replaces the group: its voices are dropped, and the turn goes back
// to the first clip.
void SoundLibrary::AddSoundGroup(std::string name, std::vector<ClipPtr> clips, SoundGroupSettings settings)
{
    // Null clips go out here, so PlaySound has just the empty list to guard against.
    std::erase(clips, nullptr);
    SoundGroup& group = groups_[std::move(name)];
    group.voices.clear();
    group.clips = std::move(clips);
    group.settings = settings;
    group.next = 0;
}

bool SoundLibrary::HasSoundGroup(std::string_view name) const
{
    return FindGroup(name) != nullptr;
}

// The group must have at least one clip: with none, count - 1 would wrap round and the modulo
// would divide by zero. In turn mode with three clips and next at 2, this returns 2 and sets next
// to 0.
std::size_t SoundLibrary::PickClip(SoundGroup& group)
{
    const std::size_t count = group.clips.size();
    if (group.settings.pick == ClipPick::Random) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }
    const std::size_t pick = group.next % count;
    group.next = (pick + 1) % count;
    return pick;
}

void SoundLibrary::PlaySound(std::string_view name, float volume, float pitch)
{
    SoundGroup* group = FindGroup(name);
    if (group == nullptr) {
        engine::Log::Warning("No sound group named '{0}'", name);
        return;
    }
    // A known group without clips stays silent and logs nothing; the return also keeps PickClip
    // from seeing an empty list.
    if (group->clips.empty()) {
        return;
    }
    AudioSource voice = mixer_.CreateSource(group->settings.output);
    voice.SetClip(group->clips[PickClip(*group)]);
    // The two volumes multiply: a group at 0.5 played at 0.8 sounds at 0.4.
    voice.SetVolume(group->settings.volume * volume);
    voice.SetPitch(pitch);
    voice.SetLoop(group->settings.loop);
    voice.Play();
    // The group must hold on to the voice, since StopSound, PlayingCount and Update reach it
    // through this list.
    group->voices.push_back(std::move(voice));
}

void SoundLibrary::StopSound(std::string_view name)
{
    if (SoundGroup* group = FindGroup(name)) {
        // Dropping the sources is what silences them; looping and paused voices go too.
        group->voices.clear();
    } else {
        engine::Log::Warning("No sound group named '{0}'", name);
    }
}

// Paused voices are not counted, nor are finished ones that Update has yet to remove.
int SoundLibrary::PlayingCount(std::string_view name) const
{
    const SoundGroup* group = FindGroup(name);
    if (group == nullptr) {
        return 0;
    }
    return static_cast<int>(std::count_if(group->voices.begin(), group->voices.end(),
        [](const AudioSource& voice) { return voice.IsPlaying(); }));
}

void SoundLibrary::AddPlaylist(std::string name, std::vector<ClipPtr> loops, GroupId output)
{
    std::erase(loops, nullptr);
    Playlist& playlist = playlists_[std::move(name)];
    // Resets volume, fade and playing flag too, so a playlist added again under its old name is
    // stopped and back at full volume.
    playlist = Playlist{};
    playlist.loops = std::move(loops);
    playlist.source = mixer_.CreateSource(output);
}

bool SoundLibrary::HasPlaylist(std::string_view name) const
{
    return FindPlaylist(name) != nullptr;
}

// Needs a non-empty list and a track within it. The following loop is queued at once so that the
// mixer can join the two; a list of one queues itself, as (0 + 1) % 1 is 0.
void SoundLibrary::StartTrack(Playlist& playlist, std::size_t track)
{
    playlist.track = track;
    playlist.source.SetClip(playlist.loops[track]);
    playlist.source.SetNextClip(playlist.loops[(track + 1) % playlist.loops.size()]);
    playlist.source.SetVolume(playlist.volume);
    playlist.source.Play();
}

void SoundLibrary::StartPlaylist(std::string_view name)
{
    Playlist* playlist = FindPlaylist(name);
    if (playlist == nullptr) {
        engine::Log::Warning("No playlist named '{0}'", name);
        return;
    }
    if (playlist->loops.empty()) {
        return;
    }
    // Volume and any running fade are left as they are, so a list faded to 0 starts silent until
    // it is faded up.
    playlist->playing = true;
    StartTrack(*playlist, 0);
}

void SoundLibrary::StopPlaylist(std::string_view name)
{
    if (Playlist* playlist = FindPlaylist(name)) {
        // Update starts the next loop when a playlist marked as playing has a silent source, so
        // the flag must be cleared for the stop to last.
        playlist->playing = false;
        playlist->source.Stop();
    }
}

void SoundLibrary::PausePlaylist(std::string_view name)
{
    if (Playlist* playlist = FindPlaylist(name)) {
        // The playing flag stays set; Update sees the paused source and leaves the track alone,
        // though a fade goes on meanwhile.
        playlist->source.Pause();
    }
}

void SoundLibrary::UnpausePlaylist(std::string_view name)
{
    if (Playlist* playlist = FindPlaylist(name)) {
        playlist->source.UnPause();
    }
}

void SoundLibrary::FadePlaylist(std::string_view name, float targetVolume, float seconds)
{
    Playlist* playlist = FindPlaylist(name);
    if (playlist == nullptr) {
        engine::Log::Warning("No playlist named '{0}'", name);
        return;
    }
    // Starting from the present volume lets a new fade take over from a half-finished one without
    // a jump.
    playlist->fadeFrom = playlist->volume;
    playlist->fadeTo = std::clamp(targetVolume, 0.0f, 1.0f);
    playlist->fadeElapsed = 0.0f;
    playlist->fadeDuration = std::max(seconds, 0.0f);
    // Update skips a fade with no duration, which also spares it a division by zero, so the target
    // is applied here.
    if (playlist->fadeDuration == 0.0f) {
        playlist->volume = playlist->fadeTo;
        playlist->source.SetVolume(playlist->volume);
    }
}

float SoundLibrary::PlaylistVolume(std::string_view name) const
{
    const Playlist* playlist = FindPlaylist(name);
    return playlist != nullptr ? playlist->volume : 0.0f;
}

bool SoundLibrary::IsPlaylistPlaying(std::string_view name) const
{
    const Playlist* playlist = FindPlaylist(name);
    // Rests on the flag rather than on the source's own state, so the answer stays true between
    // one loop running out and Update starting another.
    return playlist != nullptr && playlist->playing && !playlist->source.IsPaused();
}

bool SoundLibrary::IsPlaylistPaused(std::string_view name) const
{
    const Playlist* playlist = FindPlaylist(name);
    return playlist != nullptr && playlist->source.IsPaused();
}

int SoundLibrary::PlaylistTrack(std::string_view name) const
{
    const Playlist* playlist = FindPlaylist(name);
    return playlist != nullptr ? static_cast<int>(playlist->track) : -1;
}

void SoundLibrary::AddClip(std::string name, ClipPtr clip)
{
    clips_[std::move(name)] = std::move(clip);
}

ClipPtr SoundLibrary::FindClip(std::string_view name) const
{
    const auto found = clips_.find(name);
    return found != clips_.end() ? found->second : nullptr;
}

void SoundLibrary::Update(float deltaTime)
{
    for (auto& [name, group] : groups_) {
        // Paused voices are kept, because they may still be resumed.
        std::erase_if(
            group.voices, [](const AudioSource& voice) { return !voice.IsPlaying() && !voice.IsPaused(); });
    }
    for (auto& [name, playlist] : playlists_) {
        // Runs before the playing check, so stopped and paused playlists fade as well. Negative
        // frame times count as zero. From 1 to 0 over 2 seconds, 0.5 seconds in gives t = 0.25 and
        // volume 0.75.
        if (playlist.fadeElapsed < playlist.fadeDuration) {
            playlist.fadeElapsed =
                std::min(playlist.fadeElapsed + std::max(deltaTime, 0.0f), playlist.fadeDuration);
            const float t = playlist.fadeElapsed / playlist.fadeDuration;
            playlist.volume = playlist.fadeFrom + (playlist.fadeTo - playlist.fadeFrom) * t;
            playlist.source.SetVolume(playlist.volume);
        }
        // A set flag also means that loops is not empty, since StartPlaylist refuses an empty
        // list; the modulos below rely on it.
        if (!playlist.playing) {
            continue;
        }
        // The mixer joins each loop to the queued next one without a gap; once it has, the
        // loop after that is queued.
        if (playlist.source.IsPlaying() && !playlist.source.NextClip()) {
            // With three loops and track 1, the mixer has moved on to loop 2: track becomes 2 and
            // loop 0 is queued.
            playlist.track = (playlist.track + 1) % playlist.loops.size();
            playlist.source.SetNextClip(playlist.loops[(playlist.track + 1) % playlist.loops.size()]);
        } else if (!playlist.source.IsPlaying() && !playlist.source.IsPaused()) {
            // The source ran out entirely, so playback has to be started afresh on the following
            // loop.
            StartTrack(playlist, (playlist.track + 1) % playlist.loops.size());
        }
    }
}

// The map is keyed with std::less<>, so a string_view is looked up without building a string. Map
// entries do not move, so the pointer stays good when other groups are added.
SoundLibrary::SoundGroup* SoundLibrary::FindGroup(std::string_view name)
{
    const auto found = groups_.find(name);
    return found != groups_.end() ? &found->second : nullptr;
}

const SoundLibrary::SoundGroup* SoundLibrary::FindGroup(std::string_view name) const
{
    const auto found = groups_.find(name);
    return found != groups_.end() ? &found->second : nullptr;
}

SoundLibrary::Playlist* SoundLibrary::FindPlaylist(std::string_view name)
{
    const auto found = playlists_.find(name);
    return found != playlists_.end() ? &found->second : nullptr;
}

const SoundLibrary::Playlist* SoundLibrary::FindPlaylist(std::string_view name) const
{
    const auto found = playlists_.find(name);
    return found != playlists_.end() ? &found->second : nullptr;
}

} // namespace audio
