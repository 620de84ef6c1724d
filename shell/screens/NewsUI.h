#pragma once

// The one-off news panel over the home screen: it can be closed after 1.5 s, and destroys
// itself when closed, giving the focus back to the home screen.

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

class NewsUI : public engine::MonoBehaviour {
public:
    static constexpr float TIME_BEFORE_CLOSE = 1.5f;

    engine::Ref<ui::Button> CloseButton;
    // The hint that a tap closes the panel, shown once it can be closed.
    engine::Ref<engine::GameObject> TapToCloseGo;
    // The panel's picture.
    engine::Ref<engine::GameObject> ParentImageTransform;

    bool IsShown() const { return isShown_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnCloseButtonClicked();
    // The controller's back: closes the panel once it can be closed.
    void Hide();

private:
    bool isShown_ = false;
    engine::Event<>::ListenerId closeListener_ = 0;
};
