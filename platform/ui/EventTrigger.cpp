/*
 * Runs stored callbacks in answer to UI events, and turns a held press into repeated steps. An
 * event handler passes its kind and data to Raise, which invokes the matching entries in list
 * order. A press arms the repeater, Update counts frame time, and release or disabling stops it.
 */
#include "platform/ui/EventTrigger.h"

#include <algorithm>

namespace ui {

EventTrigger::Entry& EventTrigger::Add(EventTriggerType type, std::function<void(BaseEventData&)> callback)
{
    // The returned reference points into the vector, so it is valid only until triggers next
    // reallocates.
    Entry& entry = triggers.emplace_back(Entry{type, {}});
    entry.callback.Add(std::move(callback));
    return entry;
}

EventTrigger::Entry& EventTrigger::AddPointer(EventTriggerType type, std::function<void(PointerEventData&)> callback)
{
    return Add(type, [callback = std::move(callback)](BaseEventData& data) {
        if (auto* pointer = dynamic_cast<PointerEventData*>(&data)) callback(*pointer);
    });
}

void EventTrigger::Raise(EventTriggerType type, BaseEventData& data)
{
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i].eventID == type) triggers[i].callback.Invoke(data);
    }
}

void HoldRepeater::OnPointerDown(PointerEventData& data)
{
    if (held_) return;
    held_ = true;
    // The first step comes at the first frame after the press.
    sinceStep_ = maxInterval;
    heldFor_ = 0.0f;
    if (pressedLook) pressedLook->OnPointerDown(data);
}

void HoldRepeater::OnPointerUp(PointerEventData& data)
{
    held_ = false;
    if (pressedLook) pressedLook->OnPointerUp(data);
}

void HoldRepeater::Update()
{
    if (!held_) return;
    const float dt = engine::Time::deltaTime();
    heldFor_ += dt;
    // With the defaults, 0.5 s of holding gives a ramp of 0.5 and an interval of 2 - 1.95 * 0.5 =
    // 1.025 s. A rampTime of zero goes straight to minInterval.
    const float ramp = rampTime > 0.0f ? std::clamp(heldFor_ / rampTime, 0.0f, 1.0f) : 1.0f;
    const float interval = maxInterval + (minInterval - maxInterval) * ramp;
    if (sinceStep_ <= interval) {
        sinceStep_ += dt;
        return;
    }
    sinceStep_ = 0.0f;
    onStep.Invoke();
}

} // namespace ui
