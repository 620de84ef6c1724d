#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace engine {

// A designer's curve: keys of (time, value), read between keys with a smooth step (zero slope
// at every key) and held at the end keys outside them. No keys reads 0.
class AnimationCurve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
    };

    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Key> keys) : keys_(keys)
    {
        std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    }

    static AnimationCurve Linear(float t0, float v0, float t1, float v1) { return AnimationCurve({{t0, v0}, {t1, v1}}, true); }

    float Evaluate(float time) const
    {
        if (keys_.empty()) return 0.0f;
        if (time <= keys_.front().time) return keys_.front().value;
        if (time >= keys_.back().time) return keys_.back().value;
        for (std::size_t i = 1; i < keys_.size(); ++i) {
            const Key& a = keys_[i - 1];
            const Key& b = keys_[i];
            if (time > b.time) continue;
            const float span = b.time - a.time;
            float t = span > 0.0f ? (time - a.time) / span : 1.0f;
            if (!linear_) t = t * t * (3.0f - 2.0f * t);
            return a.value + (b.value - a.value) * t;
        }
        return keys_.back().value;
    }

    const std::vector<Key>& keys() const { return keys_; }

private:
    AnimationCurve(std::initializer_list<Key> keys, bool linear) : AnimationCurve(keys) { linear_ = linear; }
    std::vector<Key> keys_;
    bool linear_ = false;
};

} // namespace engine
