#pragma once

#include "platform/engine/GameObject.h"

#include <memory>
#include <utility>

namespace ui {

// What a walk of the loaded scenes' active objects found, kept until the set of active
// components changes (engine::ActiveComponentsSnapshot). The widgets ask the same questions
// several times a frame, and a race scene holds thousands of components. Enabled flags are not
// part of the snapshot: callers check them on every use, and copy what they iterate while
// calling out.
template <typename Found>
class KeptWalk {
public:
    template <typename Walk>
    const Found& Get(Walk&& walk)
    {
        std::shared_ptr<const void> now = engine::ActiveComponentsSnapshot();
        if (now != snapshot_) {
            found_ = std::forward<Walk>(walk)();
            snapshot_ = std::move(now);
        }
        return found_;
    }

private:
    std::shared_ptr<const void> snapshot_;
    Found found_{};
};

} // namespace ui
