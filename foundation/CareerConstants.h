#pragma once

// The career's fixed tables: the points a finishing place scores and the order in which a
// series visits the tracks.

#include "foundation/GameConstants.h"

#include <array>

namespace GameConstants {

// Cup points by finishing place (index = place - 1); the twenty places of a career field.
inline constexpr std::array<int, 20> CAREER_POINTS_FOR_POSITION = {20, 18, 17, 16, 15, 14, 13, 12, 11, 10,
                                                                    9,  8,  7,  6,  5,  4,  3,  2,  1,  0};

// The points of the 0-based place; nothing beyond the table.
constexpr int CareerPointsForPlace(std::size_t place)
{
    return place < CAREER_POINTS_FOR_POSITION.size() ? CAREER_POINTS_FOR_POSITION[place] : 0;
}

// The tracks of a series in order; weekend r runs on CareerStage[r mod 13].
inline constexpr std::array<Tracks, 13> CareerStage = {
    Tracks::CushinPushin,    Tracks::ElbowsUp,         Tracks::Floodplains, Tracks::SlideJobCity,
    Tracks::ZVM,             Tracks::TheClip,          Tracks::SniperSpeedway, Tracks::FairburySpeedway,
    Tracks::Brownstown,      Tracks::KentuckyLakeSpeedway, Tracks::AtomicSpeedway, Tracks::RichmondRaceway,
    Tracks::DownUnderSpeedway};

} // namespace GameConstants
