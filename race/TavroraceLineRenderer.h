#pragma once

// The racing line laid on the track surface: a strip of flat, glowing quads, one scene object per
// racing-line waypoint ("RaceLine<index>"). Each segment object colours itself by how far the
// followed car is below the computer driver's speed limit for that waypoint: white with room to
// spare, red at or above the limit; cyan until the race has started.

#include "platform/engine/Engine.h"
#include "platform/math/Math.h"

#include <string>
#include <vector>

namespace render {
class MeshRenderer;
}

class TavroraceLineRenderer : public engine::Behaviour {
public:
    struct MarkSection {
        engine::Vector3 pos;
        engine::Vector3 normal;
        engine::Vector4 tangent;
        engine::Vector3 posl;
        engine::Vector3 posr;
        float intensity = 0.0f;
        int lastIndex = 0;
    };

    // The section ring holds this many sections; maxMarks beyond it counts as the ring's size.
    static constexpr int RingSize = 3;

    int maxMarks = 1024;
    float markWidth = 0.275f;
    float groundOffset = 0.02f;
    float minDistance = 0.1f;
    std::vector<engine::Ref<engine::GameObject>> raceLine;
    std::string shade = "Unlit";
    int indexShift = 0;
    int numMarks = 0;
    std::vector<MarkSection> skidmarks = std::vector<MarkSection>(RingSize);
    bool updated = false;

    // Adds a section at pos (lifted along normal) following section lastIndex (-1: the first of a
    // chain) and returns its number.
    int AddRaceLine(engine::Vector3 pos, engine::Vector3 normal, int lastIndex);
    // Rebuilds the mesh of segment object w from the ring.
    void drawMesh(int w);

    void Start() override;

private:
    // The number of ring slots in use: maxMarks, but never more than the ring holds.
    int Marks() const;
};

class TavroraceLineRendererUpdate : public engine::Behaviour {
public:
    // The racing line's colour where the car's speed is carSpeed and the limit is maxSpeed.
    static engine::Color SpeedColour(float maxSpeed, float carSpeed);
    // How many waypoints ahead of the followed car are recoloured.
    static constexpr int WindowAhead = 100;

    engine::Color lineRendererColor{0.0f, 0.0f, 0.0f, 0.0f};
    float myMaxSpeed = 0.0f;
    int myNumber = 0;
    engine::Ref<render::MeshRenderer> myRenderer;
    float startTime = 0.0f;
    float nextActionTime = 0.2f;
    float ellapsedT = 0.0f;

    float TimerStart() const;
    float getEllapsedTime(float startTime1) const;

    void Start() override;
    void Update() override;

private:
    void Paint(engine::Color colour);
};
