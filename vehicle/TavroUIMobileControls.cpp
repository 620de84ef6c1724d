/*
 * Keeps one registered holder of the touch layouts, hides them on request, and hands touch-sector
 * events to the bound callbacks.
 */
#include "vehicle/TavroUIMobileControls.h"

TavroUIMobileControls* TavroUIMobileControls::Instance()
{
    if (!instance) instance = engine::FindObjectOfType<TavroUIMobileControls>();
    return instance.get();
}

void TavroUIMobileControls::DisableAllInputs()
{
    for (const TavroPlayerControls::TavroMobileControlers& layout : mobileControlsLayouts) {
        if (layout.layoutObject) layout.layoutObject->SetActive(false);
    }
}

void TavroUIMobileControls::Awake()
{
    // Only a root object can be kept across scene loads, hence the parent test.
    if (dontDestroyOnLoad && !transform().parent()) engine::DontDestroyOnLoad(gameObject());
    // The first holder wins; a later one still hides its own layouts.
    if (!instance) instance = this;
    DisableAllInputs();
}

void TavroUIMobileControls::OnDestroy()
{
    // A duplicate being destroyed must not unregister the real holder.
    if (instance.get() == this) instance.Reset();
}

void TavroUITouchSectorEventHandler::Execute(ui::EventTriggerType type, ui::PointerEventData& data)
{
    if (!delegates) return;
    // Works on a copy, so a callback may change delegates during the loop.
    const std::vector<Entry> entries = *delegates;
    for (const Entry& entry : entries) {
        if (entry.eventID == type && entry.callback) entry.callback(data);
    }
}
