// The wheel's match of the surface under it against the holder's records, and the holder's
// drawing entry points (which draw nothing).

#include "vehicle/TavroSkidmarks.h"
#include "vehicle/TavroWheel.h"

#include "platform/physics/Collider.h"

namespace {

// The surface match of one ground hit: collider, and whether it comes from the ray (which keeps
// the previous surface's factors when nothing matches) or from the wheel collider.
struct GroundContact {
    const engine::Collider* collider;
    bool rayForm;
};

void Match(TavroWheel& wheel, GroundContact contact)
{
    const engine::PhysicMaterialRef material = contact.collider ? contact.collider->sharedMaterial() : nullptr;
    wheel.currentMaterial = material;
    TavroSkidmarks* holder = wheel.skidmarks.get();
    const auto take = [&wheel](const TavroSkidmarks::TavroPhysicsMaterials& record, float frictionFactor) {
        wheel.materialFriction = frictionFactor;
        wheel.materialBumpFactor = record.bumpFactor;
        wheel.materialSinkFactor = record.sinkFactor;
        wheel.rollingFriction = record.rollingResistCoef;
    };
    const auto takeDefault = [&] {
        wheel.materialIndex = TavroSkidmarks::kDefault;
        take(holder->defaulNoPhysicMaterial, holder->defaulNoPhysicMaterial.noMaterialFriction);
    };

    if (holder && contact.collider && material && material != wheel.lastMaterial) {
        wheel.materialIndex = TavroSkidmarks::kDefault;
        wheel.lastMaterial = material;
        for (std::size_t i = 0; i < holder->physicsMaterials.size(); ++i) {
            if (holder->physicsMaterials[i].physicsMaterials == material) {
                wheel.materialIndex = static_cast<int>(i);
                take(holder->physicsMaterials[i], material->dynamicFriction);
                return;
            }
        }
        // Each named record is tested on its own: a later match overrides an earlier one.
        bool matched = false;
        for (const auto& [record, index] : holder->NamedRecords()) {
            if (record->physicsMaterials != material) continue;
            wheel.materialIndex = index;
            take(*record, record->physicsMaterials->dynamicFriction);
            matched = true;
        }
        if (matched) return;
        if (!contact.rayForm) {
            wheel.lastMaterial.reset();
            takeDefault();
            return;
        }
        // The ray keeps the previous surface's factors; a surface that is not track-like is
        // searched again at the next step, so that a record filled meanwhile is found.
        if (material->dynamicFriction != 1.0f) wheel.lastMaterial.reset();
        return;
    }
    if (material) return;
    wheel.lastMaterial.reset();
    if (!holder) {
        wheel.materialFriction = 1.0f;
        wheel.materialBumpFactor = 0.0f;
        wheel.materialSinkFactor = 0.0f;
        wheel.rollingFriction = 0.0f;
        return;
    }
    takeDefault();
}

} // namespace

void TavroWheel::UpdatePhysicsMaterialFactors(const engine::WheelHit& groundHit)
{
    Match(*this, {groundHit.collider.get(), false});
}

void TavroWheel::UpdatePhysicsMaterialFactors(const engine::RaycastHit& rayHit)
{
    Match(*this, {rayHit.collider.get(), true});
}

int TavroSkidmarks::AddSkidMark(engine::Vector3, engine::Vector3, float, int, float)
{
    return numMarks - 1;
}

engine::Vector3 TavroSkidmarks::addSmoke(engine::Vector3 pos, engine::Vector3, float, engine::Vector3, float,
                                         engine::Vector3, float, float, bool, bool)
{
    return pos;
}

engine::Vector3 TavroSkidmarks::addGrass(engine::Vector3 pos, engine::Vector3, float, engine::Vector3, const TavroWheel&,
                                         engine::Vector3, float, bool)
{
    return pos;
}

engine::Vector3 TavroSkidmarks::addPowder(engine::Vector3 pos, engine::Vector3, float, engine::Vector3, const TavroWheel&,
                                          engine::Vector3, float, bool)
{
    return pos;
}

engine::Vector3 TavroSkidmarks::addParticle(engine::Vector3 pos, engine::Vector3, float, engine::Vector3, const TavroWheel&,
                                            engine::Vector3, float, int, int, bool)
{
    return pos;
}
