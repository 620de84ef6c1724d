/*
 * Translates through the current manager, or returns the key without one.
 */
#include "shell/Localisation.h"

std::string LocalisationManager::Translate(std::string_view key)
{
    LocalisationManager* manager = Instance();
    if (!manager) return std::string(key);
    return manager->Terms.Translate(key);
}
