/*
 * Implements the rank-point, layer and text-search helpers. They are independent of each other;
 * only the rank-point lookup consults the loaded scene.
 */
#include "foundation/GameConstants.h"

#include "foundation/TrackSceneStandings.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace GameConstants {

namespace {

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

int GetMPRankPointsForPosition(int position)
{
    // Podium places return before the scene is searched, so third of three cars earns 1 point, not
    // the last-place penalty.
    switch (position) {
    case 1:
        return MP_RANK_POINTS_FOR_FIRST_PLACE;
    case 2:
        return MP_RANK_POINTS_FOR_SECOND_PLACE;
    case 3:
        return MP_RANK_POINTS_FOR_THIRD_PLACE;
    default:
        break;
    }
    const auto* trackScene = engine::FindObjectOfType<TrackSceneStandings>();
    // With 10 cars, position 9 gives 0 and position 10 gives -1. No track scene also gives -1.
    if (trackScene == nullptr || position >= trackScene->StandingsCarCount()) {
        return MP_RANK_POINTS_FOR_LAST_OR_QUIT_PLACE;
    }
    return MP_RANK_NO_POINTS;
}

void SetLayerRecursively(engine::GameObject& gameObject, int layer)
{
    gameObject.layer = layer;
    for (engine::Transform* child : gameObject.transform().children()) {
        SetLayerRecursively(child->gameObject(), layer);
    }
}

bool CaseInsensitiveContains(std::string_view text, std::string_view value,
                             StringComparison comparison)
{
    if (comparison == StringComparison::Ordinal) {
        return text.find(value) != std::string_view::npos;
    }
    const auto match = std::search(text.begin(), text.end(), value.begin(), value.end(),
                                   [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
    // For two empty texts the search returns end(), so an empty value needs its own test to count
    // as found, as it does under Ordinal.
    return value.empty() || match != text.end();
}

} // namespace GameConstants
