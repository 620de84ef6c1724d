#include "foundation/GameConstants.h"

#include "platform/engine/GameObject.h"

#include <algorithm>
#include <utility>

namespace GameConstants {

namespace {

// Set by the loaded track scene only; see SetTrackSceneCarCountQuery.
std::function<int()>& TrackSceneCarCount()
{
    static std::function<int()> query;
    return query;
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

void SetTrackSceneCarCountQuery(std::function<int()> query)
{
    TrackSceneCarCount() = std::move(query);
}

int GetMPRankPointsForPosition(int position)
{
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
    const auto& carCount = TrackSceneCarCount();
    if (!carCount || position >= carCount()) {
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
    return value.empty() || match != text.end();
}

} // namespace GameConstants
