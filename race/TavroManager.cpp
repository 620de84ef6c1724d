/*
 * Registers each waking manager as the shared one, the latest replacing any earlier, with a scene
 * search as fallback.
 */
#include "race/TavroManager.h"

engine::Ref<TavroManager> TavroManager::_instance;

TavroManager* TavroManager::instance()
{
    if (!_instance) {
        _instance = engine::FindObjectOfType<TavroManager>();
    }
    return _instance.get();
}

void TavroManager::Awake()
{
    _instance = this;
}

void TavroManager::Start()
{
    lastManStandingIsByTime = false;
    checkPointStartTime = -1.0f;
}
