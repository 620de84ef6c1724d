/*
 * Sets only the career builder, which creates the career screen and stores it in the manager.
 */
#include "frontend/FrontEndScreenBuilders.h"

#include "frontend/CareerUI.h"
#include "shell/UIManager.h"

namespace frontend {

void AddScreenBuilders(ScreenBuilders& builders)
{
    builders.career = [](UIManager& manager, engine::GameObject& canvas) { manager.CareerUIInstance = &BuildCareerUI(canvas); };
}

} // namespace frontend
