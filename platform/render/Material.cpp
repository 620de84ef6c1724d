/*
 * Stores shader properties in one map per value type, with every setter going through Put and
 * every getter through Find. Nothing ties the maps together, so one name can hold a float and a
 * colour at once.
 */
#include "platform/render/Material.h"

namespace render {

namespace {

// Looks the key up as a string_view, so overwriting an existing property builds no std::string;
// only a new name allocates one.
template <typename Map, typename Value>
void Put(Map& map, std::string_view key, Value value)
{
    auto it = map.find(key);
    if (it == map.end()) {
        map.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

template <typename Map>
auto Find(const Map& map, std::string_view key) -> std::optional<typename Map::mapped_type>
{
    auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

} // namespace

Material::Material(std::string_view shader, std::string name) : shader_(shader), name_(std::move(name)) {}

void Material::SetColor(std::string_view property, engine::Color value) { Put(colors_, property, value); }
void Material::SetFloat(std::string_view property, float value) { Put(floats_, property, value); }
void Material::SetVector(std::string_view property, engine::Vector4 value) { Put(vectors_, property, value); }
void Material::SetTexture(std::string_view property, std::shared_ptr<const Texture> texture)
{
    Put(textures_, property, std::move(texture));
}

std::optional<engine::Color> Material::GetColor(std::string_view property) const { return Find(colors_, property); }
std::optional<float> Material::GetFloat(std::string_view property) const { return Find(floats_, property); }
std::optional<engine::Vector4> Material::GetVector(std::string_view property) const { return Find(vectors_, property); }

std::shared_ptr<const Texture> Material::GetTexture(std::string_view property) const
{
    // An unset texture and one stored as null both come back as null; HasProperty tells them
    // apart, since it looks for the key.
    return Find(textures_, property).value_or(nullptr);
}

bool Material::HasProperty(std::string_view property) const
{
    return colors_.contains(property) || floats_.contains(property) || vectors_.contains(property) ||
           textures_.contains(property);
}

} // namespace render
