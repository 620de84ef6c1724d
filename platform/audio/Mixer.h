#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

inline constexpr GroupId kMasterGroup = 0;

// The audio mixer: a tree of groups under "Master", each with a fader in decibels that
// can be exposed as a named parameter, and the sources that play into the groups.
// Mix renders one block; the audio device (or a test) pulls blocks from it.
// All members lock one mutex, so the game thread and the audio thread may both call in.
class Mixer {
public:
    static constexpr int kChannels = 2;

    explicit Mixer(int sampleRate = 44100);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return sampleRate_; }

    // Groups. A group's parent must exist already, so parents always precede children.
    GroupId AddGroup(std::string name, GroupId parent = kMasterGroup);
    std::optional<GroupId> FindGroup(std::string_view name) const;
    // Groups whose path ("Master/VehicleSounds") contains the text, in creation order.
    std::vector<GroupId> FindMatchingGroups(std::string_view subPath) const;
    std::string GroupName(GroupId group) const;
    std::string GroupPath(GroupId group) const;
    std::size_t GroupCount() const;

    // Exposed parameters: a name bound to a group's fader, starting at 0 dB.
    void ExposeParameter(std::string name, GroupId group);
    // Sets the fader in decibels, clamped to [-80, 0]; false when no such parameter.
    bool SetFloat(std::string_view name, float decibels);
    std::optional<float> GetFloat(std::string_view name) const;

    void SetListenerPosition(engine::Vector3 position);
    engine::Vector3 ListenerPosition() const;

    AudioSource CreateSource(GroupId output = kMasterGroup);
    std::size_t SourceCount() const;

    // Renders out.size() / 2 stereo frames (interleaved), replacing the buffer's contents.
    void Mix(std::span<float> out);
    // Root-mean-square level of a group's output (after its fader) in the last block.
    float GroupRms(GroupId group) const;

private:
    friend class AudioSource;

    enum class PlayState { Stopped, Playing, Paused };

    struct Voice {
        ClipPtr clip;
        double position = 0.0; // in frames of the clip
        float volumeScale = 1.0f;
    };

    struct SourceState {
        Voice main;
        ClipPtr next; // plays on from the end of main's clip
        GroupId output = kMasterGroup;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool mute = false;
        float pan = 0.0f;
        float spatialBlend = 0.0f;
        engine::Vector3 position;
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
        Rolloff rolloff = Rolloff::Logarithmic;
        PlayState state = PlayState::Stopped;
        std::vector<Voice> oneShots;
    };

    struct Group {
        std::string name;
        std::string path;
        GroupId parent = kMasterGroup;
        float decibels = 0.0f;
        float rms = 0.0f;
        std::vector<float> buffer;
    };

    template <typename F> auto Edit(std::uint32_t id, F&& edit)
    {
        std::lock_guard lock(mutex_);
        return edit(sources_.at(id));
    }
    template <typename F> auto Read(std::uint32_t id, F&& read) const
    {
        std::lock_guard lock(mutex_);
        return read(sources_.at(id));
    }
    void DestroySource(std::uint32_t id);

    float Attenuation(const SourceState& source) const;
    // Adds one voice into the buffer; false once a non-looping voice has run out.
    bool RenderVoice(Voice& voice, SourceState& source, float gain, std::span<float> buffer) const;

    int sampleRate_;
    mutable std::mutex mutex_;
    std::vector<Group> groups_;
    std::map<std::string, GroupId, std::less<>> parameters_;
    std::map<std::uint32_t, SourceState> sources_;
    std::uint32_t nextSourceId_ = 1;
    engine::Vector3 listener_;
};

} // namespace audio
