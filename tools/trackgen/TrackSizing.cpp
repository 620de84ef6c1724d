/*
 * Sizes a layout by bisection. Each trial scale builds a whole track, estimates a lap on it for
 * every car class and compares the middle ratio with the target. The result holds the track, scale
 * and ratios of the last trial, so the chosen scale must be tried last.
 */
#include "tools/trackgen/TrackSizing.h"

#include "foundation/EnumReflection.h"
#include "tools/trackgen/LapTimeModel.h"

#include <algorithm>
#include <cmath>

namespace trackgen {

void LapRatios(const TrackData& track, GameConstants::Tracks id, const GeneratorParameters& parameters,
               float& lowest, float& highest)
{
    lowest = std::numeric_limits<float>::max();
    highest = 0.0f;
    for (const auto& member : zorvex::EnumMembers<GameConstants::CarTypes>()) {
        const float lap = CorrectedLapTime(
            ShapeOf(id), EstimateLapTime(track, CarClassModels()[static_cast<int>(member.value)], parameters.gravity));
        const float ratio = lap / TargetMinimumLapTime(id, member.value);
        lowest = std::min(lowest, ratio);
        highest = std::max(highest, ratio);
    }
}

SizedTrack SizeTrack(const TrackShape& shape, const GeneratorParameters& parameters)
{
    // The geometric middle of the classes' ratios goes to the target; it grows with the scale.
    const auto middle = [&](float scale, SizedTrack& sized) {
        sized.scale = scale;
        sized.built = BuildTrack(shape, scale, parameters);
        LapRatios(sized.built.data, shape.track, parameters, sized.lowestRatio, sized.highestRatio);
        // Ratios of 1.2 and 1.3 give sqrt(1.56), about 1.249.
        return std::sqrt(sized.lowestRatio * sized.highestRatio);
    };
    const float target = shape.lapRatio > 0.0f ? shape.lapRatio : parameters.targetLapRatio;
    SizedTrack sized;
    float low = MinimumScale(shape);
    float high = low * 20.0f;
    // When the smallest scale already reaches the target or fails to build, it is returned as it
    // stands; callers must look at built.error.
    if (middle(low, sized) >= target || !sized.built.error.empty()) {
        return sized;
    }
    for (int step = 0; step < 40; ++step) {
        const float scale = 0.5f * (low + high);
        if (middle(scale, sized) < target) {
            low = scale;
        } else {
            high = scale;
        }
    }
    // The last trial may have been one that became high, so low is built again to make every field
    // of sized agree.
    middle(low, sized);
    return sized;
}

} // namespace trackgen
