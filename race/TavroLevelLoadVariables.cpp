#include "race/TavroLevelLoadVariables.h"

TavroLevelLoadVariables* TavroLevelLoadVariables::Instance()
{
    if (!_instance) {
        _instance = engine::FindObjectOfType<TavroLevelLoadVariables>();
    }
    return _instance.get();
}

void TavroLevelLoadVariables::Awake()
{
    // The first record wins; a second one never replaces it.
    if (!_instance) {
        _instance = this;
    }
    getDestroyed(destroy);
}

void TavroLevelLoadVariables::getDestroyed(bool destroyOBJ)
{
    if (!destroyOBJ) {
        engine::DontDestroyOnLoad(gameObject());
    }
}
