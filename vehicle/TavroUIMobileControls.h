#pragma once

// The scene holder of the package's touch layouts, and the touch sector's event forwarder.
// Every layout starts hidden; the player controls show the selected one.

#include "platform/ui/EventTrigger.h"
#include "vehicle/TavroPlayerControls.h"

#include <functional>
#include <optional>
#include <vector>

class TavroUIMobileControls : public engine::Behaviour {
public:
    std::vector<TavroPlayerControls::TavroMobileControlers> mobileControlsLayouts;
    bool dontDestroyOnLoad = true;

    // The registered holder; when none is, the first one in the loaded scenes (none: null).
    static TavroUIMobileControls* Instance();
    void DisableAllInputs();

    void Awake() override;
    void OnDestroy() override;

private:
    inline static engine::Ref<TavroUIMobileControls> instance;
};

// Forwards the pointer events of the touch sector to its entries.
class TavroUITouchSectorEventHandler : public engine::Behaviour, public ui::IDragHandler, public ui::IPointerDownHandler,
                                       public ui::IPointerUpHandler {
public:
    using TriggerEvent = std::function<void(ui::PointerEventData&)>;
    struct Entry {
        ui::EventTriggerType eventID = ui::EventTriggerType::PointerClick;
        TriggerEvent callback;
    };

    // Absent until bound: an unbound handler ignores every event.
    std::optional<std::vector<Entry>> delegates;

    void OnDrag(ui::PointerEventData& data) override { Execute(ui::EventTriggerType::Drag, data); }
    void OnPointerDown(ui::PointerEventData& data) override { Execute(ui::EventTriggerType::PointerDown, data); }
    void OnPointerUp(ui::PointerEventData& data) override { Execute(ui::EventTriggerType::PointerUp, data); }
    void Execute(ui::EventTriggerType type, ui::PointerEventData& data);
};
