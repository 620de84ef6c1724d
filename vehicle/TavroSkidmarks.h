#pragma once

// The holder of the racing package's per-surface records: for the track, grass, sand, grass
// mixed with sand, a default and any number of further surfaces, the physic material that
// identifies the surface and what the tyres take from it (rolling resistance, bump and sink)
// and show on it. Each TavroWheel matches the material under it against these records every
// physics step (TavroWheelSurface.cpp); the car visual effects pick their effects by the same
// match and fill the empty records from the materials they meet.
//
// It draws no skid marks and emits nothing: its drawing entry points take their arguments and
// hand the position back.

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicMaterial.h"

#include <array>
#include <string>
#include <vector>

class TavroWheel;

class TavroSkidmarks : public engine::Behaviour {
public:
    // A surface's particle emitters, as particle-system templates ("Efectos/TireSmoke").
    struct TavroNewParticles {
        std::string shuriken;
        std::string shurikenTire; // tyre smoke
        engine::Vector3 lastPos;
        bool useLegacy = true;
        float minSizeMaxSmoke = 15.0f;
        float maxSizeMaxSmoke = 25.0f;
        float minEnergyMaxSmoke = 1.0f;
        float maxEnergyMaxSmoke = 4.0f;
        bool wheelSpin = false;
        bool wheelSpeed = false;
    };

    struct TavroPhysicsMaterials {
        std::vector<TavroNewParticles> newParticlesEmitters;
        engine::PhysicMaterialRef physicsMaterials;
        float rollingResistCoef = 0.006f;
        float bumpFactor = 0.0f;
        float sinkFactor = 0.0f;
        // Read on the default record only: what a surface without a physic material counts as.
        bool useGrassParticles = false;
        bool useSandParticles = false;
        bool useTrackParticles = false;
        float noMaterialFriction = 1.0f;
    };

    struct MarkSection {
        engine::Vector3 pos, normal;
        std::array<float, 4> tangent{};
        engine::Vector3 posl, posr;
        float intensity = 0.0f;
        int lastIndex = 0;
    };

    // Where a wheel stands (TavroWheel::materialIndex): 0 and up is a position in
    // physicsMaterials.
    static constexpr int kTrack = -1;
    static constexpr int kGrass = -2;
    static constexpr int kSand = -3;
    static constexpr int kGrassSand = -4;
    static constexpr int kDefault = -5;

    int maxMarks = 1024;
    float groundOffset = 0.02f;
    float minDistance = 0.1f;
    int indexShift = 0;
    int numMarks = 0;
    std::vector<MarkSection> skidmarks;
    std::vector<TavroPhysicsMaterials> physicsMaterials; // searched first
    TavroPhysicsMaterials trackPhysicMaterial;
    TavroPhysicsMaterials grassPhysicMaterial;
    TavroPhysicsMaterials sandPhysicMaterial;
    TavroPhysicsMaterials grassSandPhysicMaterial;
    TavroPhysicsMaterials defaulNoPhysicMaterial;
    float minSizeMaxSmoke = 15.0f;
    float maxSizeMaxSmoke = 25.0f;
    float minEnergyMaxSmoke = 1.0f;
    float maxEnergyMaxSmoke = 4.0f;

    // The named records in the order the surface match tests them, with their surface index.
    std::array<std::pair<TavroPhysicsMaterials*, int>, 4> NamedRecords()
    {
        return {{{&trackPhysicMaterial, kTrack},
                 {&grassPhysicMaterial, kGrass},
                 {&sandPhysicMaterial, kSand},
                 {&grassSandPhysicMaterial, kGrassSand}}};
    }

    // Always -1: no mark is drawn.
    int AddSkidMark(engine::Vector3 pos, engine::Vector3 normal, float intensity, int lastIndex, float markWidth);
    engine::Vector3 addSmoke(engine::Vector3 pos, engine::Vector3 normal, float intensity, engine::Vector3 wheelVelo,
                             float slipVelo, engine::Vector3 lasSmoke, float lastEmitTime, float radius, bool wheelspin,
                             bool isShuriken);
    engine::Vector3 addGrass(engine::Vector3 pos, engine::Vector3 normal, float intensity, engine::Vector3 wheelVelo,
                             const TavroWheel& w, engine::Vector3 lasSmoke, float lastEmitTime, bool isShuriken);
    engine::Vector3 addPowder(engine::Vector3 pos, engine::Vector3 normal, float intensity, engine::Vector3 wheelVelo,
                              const TavroWheel& w, engine::Vector3 lasSmoke, float lastEmitTime, bool isShuriken);
    engine::Vector3 addParticle(engine::Vector3 pos, engine::Vector3 normal, float intensity, engine::Vector3 wheelVelo,
                                const TavroWheel& wheel, engine::Vector3 lasSmoke, float lastEmitTime,
                                int materialIndex, int particleIndex, bool isShuriken);
};
