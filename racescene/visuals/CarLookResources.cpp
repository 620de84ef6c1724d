/*
 * Begins with the struct's default paths and overwrites those for which the running application
 * holds a value, so callers get a complete set either way.
 */
#include "racescene/visuals/CarLookResources.h"

#include "shell/ApplicationManager.h"

CarLookResources CarLookResources::Current()
{
    CarLookResources resources;
    const ApplicationManager* application = ApplicationManager::Instance();
    if (!application) return resources;
    // Each one the boot scene set replaces its default.
    const auto take = [](std::string& field, const std::string& value) {
        // An empty string counts as not set and leaves the default standing.
        if (!value.empty()) field = value;
    };
    take(resources.KVDDirtShader, application->KVDDirtShader);
    take(resources.KVDDirtWithCustomSkinShader, application->KVDDirtWithCustomSkinShader);
    take(resources.OutlineShader, application->OutlineShader);
    take(resources.TMP_FontAsset1, application->TMP_FontAsset1);
    take(resources.TMP_FontAsset2, application->TMP_FontAsset2);
    take(resources.CustomSkinMaskModified, application->CustomSkinMaskModified);
    take(resources.CustomSkinMaskLateModel, application->CustomSkinMaskLateModel);
    take(resources.CustomSkinMaskStreetStock, application->CustomSkinMaskStreetStock);
    // Returned by value: later changes to the application's fields do not reach a set already
    // taken.
    return resources;
}
