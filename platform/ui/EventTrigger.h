#pragma once

// Components that turn the event system's events into callbacks: EventTrigger (typed entries,
// one per kind of event, for pickers and touch controls built from plain pictures) and
// HoldRepeater (the press-and-hold that steps a value while held).

#include "platform/ui/Selectable.h"

#include <functional>
#include <vector>

namespace ui {

enum class EventTriggerType {
    PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Drag, Drop, Scroll, UpdateSelected,
    Select, Deselect, Move, InitializePotentialDrag, BeginDrag, EndDrag, Submit, Cancel
};

// Receives every kind of event on its object and calls the entries of that kind. Pointer kinds
// get a PointerEventData, Move an AxisEventData, the others a BaseEventData.
class EventTrigger : public engine::Behaviour,
                     public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler,
                     public IPointerUpHandler, public IPointerClickHandler, public IDragHandler, public IDropHandler,
                     public IScrollHandler, public IUpdateSelectedHandler, public ISelectHandler,
                     public IDeselectHandler, public IMoveHandler, public IInitializePotentialDragHandler,
                     public IBeginDragHandler, public IEndDragHandler, public ISubmitHandler, public ICancelHandler {
public:
    struct Entry {
        EventTriggerType eventID;
        engine::Event<BaseEventData&> callback;
    };
    std::vector<Entry> triggers;

    // Adds an entry; pointer kinds may take the pointer's data directly.
    Entry& Add(EventTriggerType type, std::function<void(BaseEventData&)> callback);
    Entry& AddPointer(EventTriggerType type, std::function<void(PointerEventData&)> callback);

    void OnPointerEnter(PointerEventData& d) override { Raise(EventTriggerType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { Raise(EventTriggerType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { Raise(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Raise(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Raise(EventTriggerType::PointerClick, d); }
    void OnDrag(PointerEventData& d) override { Raise(EventTriggerType::Drag, d); }
    void OnDrop(PointerEventData& d) override { Raise(EventTriggerType::Drop, d); }
    void OnScroll(PointerEventData& d) override { Raise(EventTriggerType::Scroll, d); }
    void OnUpdateSelected(BaseEventData& d) override { Raise(EventTriggerType::UpdateSelected, d); }
    void OnSelect(BaseEventData& d) override { Raise(EventTriggerType::Select, d); }
    void OnDeselect(BaseEventData& d) override { Raise(EventTriggerType::Deselect, d); }
    void OnMove(AxisEventData& d) override { Raise(EventTriggerType::Move, d); }
    void OnInitializePotentialDrag(PointerEventData& d) override { Raise(EventTriggerType::InitializePotentialDrag, d); }
    void OnBeginDrag(PointerEventData& d) override { Raise(EventTriggerType::BeginDrag, d); }
    void OnEndDrag(PointerEventData& d) override { Raise(EventTriggerType::EndDrag, d); }
    void OnSubmit(BaseEventData& d) override { Raise(EventTriggerType::Submit, d); }
    void OnCancel(BaseEventData& d) override { Raise(EventTriggerType::Cancel, d); }

private:
    void Raise(EventTriggerType type, BaseEventData& data);
};

// Steps while a pointer holds it down: once on the first frame after the press, then again
// whenever the time since the last step exceeds an interval that shrinks linearly from
// maxInterval at the press to minInterval after rampTime seconds of holding (frame time). The
// press and release are passed on to pressedLook (a button drawn as pressed meanwhile).
class HoldRepeater : public engine::Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    float maxInterval = 2.0f;
    float minInterval = 0.05f;
    float rampTime = 1.0f;
    engine::Ref<Selectable> pressedLook;
    engine::Event<> onStep;

    bool isHeld() const { return held_; }
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnDisable() override { held_ = false; }
    void Update() override;

private:
    bool held_ = false;
    float sinceStep_ = 0.0f;
    float heldFor_ = 0.0f;
};

} // namespace ui
