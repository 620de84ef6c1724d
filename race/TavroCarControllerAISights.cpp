// The opponent scan's geometry worked out ahead: every car's sight of each opponent (how far,
// which side, after the wheels' turn) from where the cars stand, on the worker threads, handed
// out in the frame's Update for the coming physics step (or at its first scan when none was).
// Each driver's callback then runs in car order as before and uses its sights only while the
// cars stand as they stood then; everything else the scan reads (speeds, laps, the clock, the
// waypoints) it still reads in its own callback. So the race is the race of one thread, to the
// bit, for any number of threads.

#include "race/TavroCarControllerAI.h"

#include "platform/engine/Workers.h"
#include "race/TavroManager.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace {

// A world-to-local frame converts a chain this deep from its own numbers; a deeper one asks its
// transforms, whose kept poses must not be worked out on a worker.
bool ConvertsAlone(const engine::Transform& transform)
{
    int depth = 0;
    for (const engine::Transform* t = &transform; t; t = t->parent()) {
        if (++depth > 8) return false;
    }
    return true;
}

} // namespace

// One step's sights of every car, worked out on the workers from numbers taken on the main
// thread: the workers touch nothing but this, never a car or a transform (a transform works out
// its world pose on first asking and keeps it), so the frame may go on meanwhile.
struct TavroCarControllerAI::Look {
    struct Entry {
        engine::Ref<TavroCarControllerAI> car;
        Sights sights;
        std::vector<int> opponents; // each opponent's entry, -1 for a car outside the look
    };
    std::uint64_t step = 0;
    std::vector<Entry> entries;
    bool distributed = false;
    engine::Ref<TavroCarControllerAI> asker; // keeps the look's room once it is distributed
    // The main thread's scratch while taking the look: the cars, and each one's entry by its
    // address (a sorted list for a field of a few dozen cars).
    std::vector<TavroCarControllerAI*> cars;
    std::vector<std::pair<const TavroCarControllerAI*, int>> index;
    // Last, so that it is finished before the entries go.
    engine::Workers::Batch batch;
};

std::shared_ptr<TavroCarControllerAI::Look> TavroCarControllerAI::TakeLook(std::uint64_t step, TavroCarControllerAI& asking)
{
    // The last look this car took, once nothing holds it any more: its room is kept.
    std::shared_ptr<Look> look = asking._spareLook.use_count() == 1 ? std::move(asking._spareLook) : std::make_shared<Look>();
    asking._spareLook.reset();
    look->step = step;
    look->distributed = false;
    look->asker = engine::Ref<TavroCarControllerAI>(&asking);
    std::vector<TavroCarControllerAI*>& cars = look->cars;
    cars.clear();
    if (TavroManager* manager = TavroManager::instance()) {
        for (const engine::Ref<TavroCarControllerAI>& ref : manager->OpponentsVar) {
            if (TavroCarControllerAI* car = ref.get()) cars.push_back(car);
        }
    }
    if (std::find(cars.begin(), cars.end(), &asking) == cars.end()) cars.push_back(&asking);

    auto& index = look->index;
    index.clear();
    for (std::size_t k = 0; k < cars.size(); ++k) index.emplace_back(cars[k], static_cast<int>(k));
    std::sort(index.begin(), index.end());
    const auto entryOf = [&index](const TavroCarControllerAI* car) {
        const auto at = std::lower_bound(index.begin(), index.end(), std::make_pair(car, -1));
        return at != index.end() && at->first == car ? at->second : -1;
    };

    look->entries.resize(cars.size());
    for (std::size_t k = 0; k < cars.size(); ++k) {
        TavroCarControllerAI& car = *cars[k];
        Look::Entry& entry = look->entries[k];
        entry.car = engine::Ref<TavroCarControllerAI>(&car);
        Sights& s = entry.sights;
        s.step = step;
        s.taken = true;
        s.stance = StanceOf(car);
        s.reach = car.ReachOf();
        s.pose = engine::PoseStamp(car.transform());
        s.centrePose = s.stance.centre ? engine::PoseStamp(*s.stance.centre) : engine::PoseStamp();
        s.frame.reset();
        const std::size_t n = car.OpponentsVar.size();
        s.opponents.resize(n);
        s.sights.assign(n, Sight{});
        entry.opponents.assign(n, -1);
        for (std::size_t slot = 0; slot < n; ++slot) {
            const TavroCarControllerAI* other = car.OpponentsVar[slot].get();
            s.opponents[slot] = other;
            if (other) entry.opponents[slot] = entryOf(other);
        }
        if (n == 0 || (s.stance.centre && !ConvertsAlone(*s.stance.centre))) continue;
        ScanFrame& frame = car.TakeScanFrame(s.frame);
        frame.wheelsTurn = engine::Quaternion::Euler(0.0f, frame.wheelsAngle, 0.0f);
    }

    look->batch = engine::Workers::Start(look->entries.size(), [entries = &look->entries](std::size_t k) {
        Look::Entry& entry = (*entries)[k];
        Sights& s = entry.sights;
        if (!s.frame) return;
        for (std::size_t slot = 0; slot < entry.opponents.size(); ++slot) {
            if (entry.opponents[slot] < 0) continue;
            const Stance& them = (*entries)[static_cast<std::size_t>(entry.opponents[slot])].sights.stance;
            Sight& sight = s.sights[slot];
            sight = SeeOpponent(*s.frame, s.reach, them);
            if (sight.kind == Sight::Kind::Near) sight.turnedX = (*s.frame->wheelsTurn * sight.offset).x;
        }
    });
    return look;
}

void TavroCarControllerAI::Distribute(const std::shared_ptr<Look>& look)
{
    look->batch.Wait();
    if (std::exchange(look->distributed, true)) return;
    for (Look::Entry& entry : look->entries) {
        TavroCarControllerAI* car = entry.car.get();
        if (!car) continue;
        // Swapped: the look keeps the car's last sights' room for the next look.
        std::swap(car->_sights, entry.sights);
        if (car->_look == look) car->_look.reset();
    }
    if (TavroCarControllerAI* asker = look->asker.get()) asker->_spareLook = look;
}

void TavroCarControllerAI::LookAheadForNextStep()
{
    // One thread gains nothing from looking ahead: each scan looks for itself.
    if (engine::Workers::Threads() <= 1 || OpponentsVar.empty()) return;
    const std::uint64_t next = engine::Time::fixedStepCount() + 1;
    if (_look && _look->step == next) return;
    const std::shared_ptr<Look> look = TakeLook(next, *this);
    for (Look::Entry& entry : look->entries) {
        if (TavroCarControllerAI* car = entry.car.get()) car->_look = look;
    }
}

void TavroCarControllerAI::LookAround()
{
    if (engine::Workers::Threads() <= 1) return;
    const std::uint64_t step = engine::Time::fixedStepCount();
    if (_sights.taken && _sights.step == step) return;
    if (_look && _look->step == step) {
        const std::shared_ptr<Look> look = _look;
        Distribute(look);
        if (_sights.taken && _sights.step == step) return;
    }
    const std::shared_ptr<Look> look = TakeLook(step, *this);
    Distribute(look);
}

bool TavroCarControllerAI::OwnSightsHold(const ScanFrame& scan) const
{
    const Sights& s = _sights;
    if (!s.taken || !s.frame || s.step != engine::Time::fixedStepCount()) return false;
    if (s.opponents.size() != OpponentsVar.size() || scan.centre != s.stance.centre) return false;
    if (!SameBits(_carDepth, s.reach.carDepth) || !SameBits(frontCollDist, s.reach.frontCollDist) ||
        !SameBits(backCollDist, s.reach.backCollDist)) {
        return false;
    }
    return s.pose.Matches(transform()) && (!scan.centre || s.centrePose.Matches(*scan.centre));
}

const TavroCarControllerAI::Sight* TavroCarControllerAI::SightAhead(std::size_t slot, const TavroCarControllerAI& other) const
{
    if (slot >= _sights.sights.size() || _sights.opponents[slot] != &other) return nullptr;
    const Sight& sight = _sights.sights[slot];
    if (sight.kind == Sight::Kind::Unknown) return nullptr;
    // The opponent's stance was taken in the same look as this car's sights.
    const Sights& theirs = other._sights;
    if (other.GetCenter() != theirs.stance.centre || !SameBits(other._carDepth, theirs.stance.carDepth)) return nullptr;
    if (!theirs.pose.Matches(other.transform())) return nullptr;
    if (theirs.stance.centre && !theirs.centrePose.Matches(*theirs.stance.centre)) return nullptr;
    return &sight;
}
