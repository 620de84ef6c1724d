#pragma once

// What the game's constants need of a loaded track scene. The track scene's manager component
// implements it; while no such component is active in the loaded scenes, no track scene is loaded.
class TrackSceneStandings {
public:
    virtual ~TrackSceneStandings() = default;

    // Number of cars in the race's standings.
    virtual int StandingsCarCount() const = 0;

protected:
    TrackSceneStandings() = default;
    TrackSceneStandings(const TrackSceneStandings&) = default;
    TrackSceneStandings& operator=(const TrackSceneStandings&) = default;
};
