/*
 * Estimates a lap by lowering one speed per waypoint in place, first to the curve limit, then in a
 * forward and a backward sweep, and summing the hop times around the closed loop.
 */
#include "tools/trackgen/LapTimeModel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace trackgen {

float EstimateLapTime(const TrackData& track, const CarClassModel& car, float gravity)
{
    const auto& line = track.racingLine;
    const std::size_t count = line.size();
    if (count < 2 || track.radius1.size() < count) {
        return 0.0f;
    }
    std::vector<float> hop(count);
    std::vector<float> speed(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& a = line[i].position;
        const auto& b = line[(i + 1) % count].position;
        hop[i] = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
        // Grip holds the car while v * v / r stays within lateralGrip * gravity.
        speed[i] = std::min(car.topSpeed, std::sqrt(car.lateralGrip * gravity * track.radius1[i]));
    }
    // Two rounds of each pass settle the limits across the closing hop of the loop.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t next = (i + 1) % count;
            speed[next] = std::min(speed[next], std::sqrt(speed[i] * speed[i] + 2.0f * car.acceleration * hop[i]));
        }
        // Runs backwards because a slow corner limits the waypoints before it.
        for (std::size_t k = count; k-- > 0;) {
            const std::size_t next = (k + 1) % count;
            speed[k] = std::min(speed[k], std::sqrt(speed[next] * speed[next] + 2.0f * car.braking * hop[k]));
        }
    }
    float time = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        // Hop length over the mean of its end speeds: 3.5 m from 10 to 18 m/s takes 0.25 s.
        time += 2.0f * hop[i] / (speed[i] + speed[(i + 1) % count]);
    }
    return time;
}

} // namespace trackgen
