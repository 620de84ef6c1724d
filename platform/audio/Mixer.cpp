/*
 * Renders sources into per-group buffers and folds those up the group tree into one stereo block.
 * Mix works out each source's gain with Attenuation, adds its voices with RenderVoice, then walks
 * the groups from last to first, applying levels and measuring RMS. Attenuation and RenderVoice
 * take no lock and rely on the one Mix holds; the other methods here, apart from the constructor,
 * lock the same mutex themselves.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/Decibels.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace audio {

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 44100)
{
    Group master;
    master.name = "Master";
    master.path = "Master";
    groups_.push_back(std::move(master));
}

GroupId Mixer::AddGroup(std::string name, GroupId parent)
{
    std::lock_guard lock(mutex_);
    // Requiring an existing parent gives the new group a higher id than its parent, which the
    // backward walk in Mix depends on.
    if (parent >= groups_.size()) {
        throw std::out_of_range("Mixer group parent does not exist");
    }
    Group group;
    group.path = groups_[parent].path + "/" + name;
    group.name = std::move(name);
    group.parent = parent;
    groups_.push_back(std::move(group));
    return groups_.size() - 1;
}

std::optional<GroupId> Mixer::FindGroup(std::string_view name) const
{
    std::lock_guard lock(mutex_);
    for (GroupId id = 0; id < groups_.size(); ++id) {
        if (groups_[id].name == name) {
            return id;
        }
    }
    return std::nullopt;
}

std::vector<GroupId> Mixer::FindMatchingGroups(std::string_view subPath) const
{
    std::lock_guard lock(mutex_);
    std::vector<GroupId> found;
    for (GroupId id = 0; id < groups_.size(); ++id) {
        // A path contains the names of a group's ancestors, so "Music" also finds the groups below
        // Master/Music, and an empty subPath matches every group.
        if (groups_[id].path.find(subPath) != std::string::npos) {
            found.push_back(id);
        }
    }
    return found;
}

std::string Mixer::GroupName(GroupId group) const
{
    std::lock_guard lock(mutex_);
    return groups_.at(group).name;
}

std::string Mixer::GroupPath(GroupId group) const
{
    std::lock_guard lock(mutex_);
    return groups_.at(group).path;
}

std::size_t Mixer::GroupCount() const
{
    std::lock_guard lock(mutex_);
    return groups_.size();
}

void Mixer::ExposeParameter(std::string name, GroupId group)
{
    std::lock_guard lock(mutex_);
    if (group >= groups_.size()) {
        throw std::out_of_range("Mixer parameter group does not exist");
    }
    parameters_[std::move(name)] = group;
}

bool Mixer::SetFloat(std::string_view name, float decibels)
{
    std::lock_guard lock(mutex_);
    const auto found = parameters_.find(name);
    if (found == parameters_.end()) {
        return false;
    }
    // NaN would pass through std::clamp unchanged and spread into the mix, so it is turned into
    // silence.
    groups_[found->second].decibels = std::isnan(decibels) ? kMinDecibels : ClampDecibels(decibels);
    return true;
}

std::optional<float> Mixer::GetFloat(std::string_view name) const
{
    std::lock_guard lock(mutex_);
    const auto found = parameters_.find(name);
    if (found == parameters_.end()) {
        return std::nullopt;
    }
    return groups_[found->second].decibels;
}

void Mixer::SetListenerPosition(engine::Vector3 position)
{
    std::lock_guard lock(mutex_);
    listener_ = position;
}

engine::Vector3 Mixer::ListenerPosition() const
{
    std::lock_guard lock(mutex_);
    return listener_;
}

AudioSource Mixer::CreateSource(GroupId output)
{
    std::lock_guard lock(mutex_);
    const std::uint32_t id = nextSourceId_++;
    SourceState state;
    state.output = output < groups_.size() ? output : kMasterGroup;
    sources_.emplace(id, std::move(state));
    return AudioSource(this, id);
}

std::size_t Mixer::SourceCount() const
{
    std::lock_guard lock(mutex_);
    return sources_.size();
}

void Mixer::DestroySource(std::uint32_t id)
{
    std::lock_guard lock(mutex_);
    sources_.erase(id);
}

float Mixer::Attenuation(const SourceState& source) const
{
    if (source.spatialBlend <= 0.0f) {
        return 1.0f;
    }
    const float distance = (source.position - listener_).magnitude();
    // The 0.01 floor avoids 0 / 0 below when minDistance is 0 and the source sits at the listener.
    const float minDistance = std::max(source.minDistance, 0.01f);
    const float maxDistance = std::max(source.maxDistance, minDistance);
    float attenuation = 1.0f;
    if (source.rolloff == Rolloff::Logarithmic) {
        // With distances 1 and 500, a source 4 away gets 0.25, and beyond 500 it stays at 0.002.
        attenuation = minDistance / std::clamp(distance, minDistance, maxDistance);
    } else if (maxDistance > minDistance) {
        attenuation = 1.0f - std::clamp((distance - minDistance) / (maxDistance - minDistance), 0.0f, 1.0f);
    } else {
        attenuation = distance <= minDistance ? 1.0f : 0.0f;
    }
    // Blends between full level and the attenuated one: attenuation 0.25 at blend 0.5 gives 0.625.
    return 1.0f + (attenuation - 1.0f) * source.spatialBlend;
}

// Adds one voice to the buffer and moves its position on. Returns false once the voice has nothing
// more to play, which tells Mix to stop or remove it.
bool Mixer::RenderVoice(Voice& voice, SourceState& source, float gain, std::span<float> buffer) const
{
    const AudioClip& clip = *voice.clip;
    const std::size_t frames = clip.Frames();
    if (frames == 0) {
        return false;
    }
    // The main voice is recognised by address; one-shots neither loop nor take the queued clip.
    const bool isMain = &voice == &source.main;
    const bool loop = isMain && source.loop;
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz mixer moves 0.5 at a
    // time.
    const double step = static_cast<double>(source.pitch) * clip.sampleRate / sampleRate_;
    // The centre leaves both sides at full gain; pan 0.5 halves the left and keeps the right.
    const float left = gain * std::min(1.0f, 1.0f - source.pan);
    const float right = gain * std::min(1.0f, 1.0f + source.pan);
    const auto channels = static_cast<std::size_t>(clip.channels);
    const double length = static_cast<double>(frames);

    const std::size_t outFrames = buffer.size() / kChannels;
    for (std::size_t i = 0; i < outFrames; ++i) {
        if (voice.position >= length) {
            if (loop) {
                // fmod rather than one subtraction, since a large step can pass the end of a very
                // short clip more than once.
                voice.position = std::fmod(voice.position, length);
            } else if (isMain && source.next) {
                // Straight on into the queued clip, keeping the overshoot so the join is seamless.
                const double overshoot =
                    (voice.position - length) * source.next->sampleRate / clip.sampleRate;
                // This may free the clip that the local reference names, so the overshoot is
                // computed first and the old clip is not read again. The recursive call works out
                // step and channels afresh and fills the block from frame i on.
                voice.clip = std::exchange(source.next, nullptr);
                voice.position = overshoot;
                return RenderVoice(voice, source, gain, buffer.subspan(i * kChannels));
            } else {
                return false;
            }
        }
        const auto i0 = static_cast<std::size_t>(voice.position);
        const auto frac = static_cast<float>(voice.position - static_cast<double>(i0));
        // Position 10.25 mixes 0.75 of frame 10 with 0.25 of frame 11. After the last frame a loop
        // blends into frame 0, and other voices hold the last frame.
        std::size_t i1 = i0 + 1;
        if (i1 >= frames) {
            i1 = loop ? 0 : i0;
        }
        const auto sample = [&](std::size_t channel) {
            const float a = clip.samples[i0 * channels + channel];
            const float b = clip.samples[i1 * channels + channel];
            return a + (b - a) * frac;
        };
        const float l = sample(0);
        const float r = channels > 1 ? sample(1) : l;
        buffer[kChannels * i] += l * left;
        buffer[kChannels * i + 1] += r * right;
        voice.position += step;
    }
    // A clip that ends exactly with the block stays alive if it loops or has a successor; the next
    // call then wraps or joins.
    return loop || voice.position < length || (isMain && source.next);
}

void Mixer::Mix(std::span<float> out)
{
    std::lock_guard lock(mutex_);
    for (Group& group : groups_) {
        group.buffer.assign(out.size(), 0.0f);
    }

    for (auto& entry : sources_) {
        SourceState& source = entry.second; // named, not bound: the lambda below captures it
        if (source.state == PlayState::Paused) {
            continue;
        }
        // Muting only zeroes the gain, so the voices are still rendered and keep advancing.
        const float gain = source.mute ? 0.0f : source.volume * Attenuation(source);
        std::span<float> buffer(groups_[source.output].buffer);
        if (source.state == PlayState::Playing && source.main.clip) {
            if (!RenderVoice(source.main, source, gain, buffer)) {
                source.state = PlayState::Stopped;
                source.main.position = 0.0;
            }
        }
        // The predicate does the rendering, and finished voices are erased. This runs for stopped
        // sources too, so one-shots can outlast the main clip.
        std::erase_if(source.oneShots,
            [&](Voice& voice) { return !RenderVoice(voice, source, gain * voice.volumeScale, buffer); });
    }

    // Children follow their parents, so walking backwards folds each group into its parent
    // after the group itself is complete.
    for (GroupId id = groups_.size(); id-- > 0;) {
        Group& group = groups_[id];
        const float gain = DecibelsToGain(group.decibels);
        double sumOfSquares = 0.0;
        for (float& sample : group.buffer) {
            sample *= gain;
            sumOfSquares += static_cast<double>(sample) * sample;
        }
        // Measured after the group's own level and with its children's sound included, but before
        // any parent's level.
        group.rms =
            group.buffer.empty() ? 0.0f : static_cast<float>(std::sqrt(sumOfSquares / group.buffer.size()));
        if (id != kMasterGroup) {
            std::vector<float>& parent = groups_[group.parent].buffer;
            for (std::size_t i = 0; i < parent.size(); ++i) {
                parent[i] += group.buffer[i];
            }
        }
    }
    std::copy(groups_[kMasterGroup].buffer.begin(), groups_[kMasterGroup].buffer.end(), out.begin());
}

float Mixer::GroupRms(GroupId group) const
{
    std::lock_guard lock(mutex_);
    return groups_.at(group).rms;
}

} // namespace audio
