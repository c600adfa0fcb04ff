/*
 * Reads members out of a loaded asset object and turns generic objects into typed ones. The
 * getters look a key up in the JSON values or in one of the decoded maps, and answer a missing key
 * with a fallback, a null or an empty result rather than an error. NxAssetTypes picks a factory by
 * the object's type string and hands it the generic record to build from. Release empties an
 * object and the objects nested in it.
 */
#include "assets/NxAssetObject.h"

#include <exception>

#include "assets/AssetFont.h"
#include "common/NxCommon.h"
#include "runtime/Log.h"

namespace NxSdk {

namespace {

// The pointer refers into the given JSON, so it is valid only while that JSON is unchanged.
const vx::Json* Member(const vx::Json& values, std::string_view key) {
    if (!values.is_object()) return nullptr;
    auto it = values.find(std::string(key));
    return it == values.end() ? nullptr : &*it;
}

template <class Map>
const typename Map::mapped_type& FindOrEmpty(const Map& map, std::string_view key) {
    // One empty value per map type, kept for the whole run, so a reference can be returned for a
    // missing key too.
    static const typename Map::mapped_type empty{};
    auto it = map.find(std::string(key));
    return it == map.end() ? empty : it->second;
}

}  // namespace

std::string NxAssetObject::GetString(std::string_view key, std::string_view fallback) const {
    const vx::Json* m = Member(values, key);
    return m && m->is_string() ? m->get<std::string>() : std::string(fallback);
}

bool NxAssetObject::GetBool(std::string_view key, bool fallback) const {
    const vx::Json* m = Member(values, key);
    return m && m->is_boolean() ? m->get<bool>() : fallback;
}

float NxAssetObject::GetFloat(std::string_view key, float fallback) const {
    const vx::Json* m = Member(values, key);
    return m && m->is_number() ? m->get<float>() : fallback;
}

// The array form is not clamped: [1, 0.5, 0] gives {1, 0.5, 0, 1}, with alpha 1 by default. One
// element that is not a number, or a length other than 3 or 4, gives the whole fallback.
NxColor NxAssetObject::GetColor(std::string_view key, NxColor fallback) const {
    const vx::Json* m = Member(values, key);
    if (!m) return fallback;
    if (m->is_string()) return NxCommon::TryParseColor(m->get<std::string>()).value_or(fallback);
    if (m->is_array() && (m->size() == 3 || m->size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < m->size(); ++i) {
            if (!(*m)[i].is_number()) return fallback;
            c[i] = (*m)[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }
    return fallback;
}

std::vector<float> NxAssetObject::GetVector(std::string_view key) const {
    std::vector<float> out;
    const vx::Json* m = Member(values, key);
    if (!m || !m->is_array()) return out;
    // An element that is not a number becomes 0 and keeps its place: [1, "x", 3] gives {1, 0, 3}.
    for (const auto& v : *m)
        out.push_back(v.is_number() ? v.get<float>() : 0.0F);
    return out;
}

std::vector<std::string> NxAssetObject::GetStrings(std::string_view key) const {
    std::vector<std::string> out;
    const vx::Json* m = Member(values, key);
    if (!m || !m->is_array()) return out;
    // Elements that are not strings are left out, so later ones move up: ["a", 5, "b"] gives {"a",
    // "b"}.
    for (const auto& v : *m)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

NxSprite NxAssetObject::GetSprite(std::string_view key) const {
    auto it = sprites.find(std::string(key));
    return it == sprites.end() ? NxSprite{} : it->second;
}

const std::vector<NxSprite>& NxAssetObject::GetSprites(std::string_view key) const {
    return FindOrEmpty(spriteLists, key);
}

NxAudioClipPtr NxAssetObject::GetClip(std::string_view key) const {
    auto it = clips.find(std::string(key));
    return it == clips.end() ? nullptr : it->second;
}

const std::vector<NxAudioClipPtr>& NxAssetObject::GetClips(std::string_view key) const {
    return FindOrEmpty(clipLists, key);
}

const std::vector<NxAssetObjectPtr>& NxAssetObject::GetObjects(std::string_view key) const {
    return FindOrEmpty(objectLists, key);
}

void NxAssetObject::Release() {
    released_ = true;
    sprites.clear();
    spriteLists.clear();
    clips.clear();
    clipLists.clear();
    fontLists.clear();
    // Nested objects are shared, so dropping the list alone would leave one that is held elsewhere
    // with its pictures and clips.
    for (auto& [key, list] : objectLists)
        for (auto& obj : list)
            if (obj) obj->Release();
    objectLists.clear();
}

NxAssetTypes::NxAssetTypes() {
    Register(AssetFont::TYPE,
             [](const NxAssetObject& generic) { return std::make_shared<AssetFont>(generic); });
}

void NxAssetTypes::Register(std::string type, Factory factory) {
    // Registering a type again replaces its earlier factory.
    factories_[std::move(type)] = std::move(factory);
}

bool NxAssetTypes::Has(std::string_view type) const {
    return factories_.find(type) != factories_.end();
}

NxAssetObjectPtr NxAssetTypes::Make(const NxAssetObject& generic) const {
    auto it = factories_.find(std::string_view(generic.type));
    // An empty std::function counts as no factory, since calling it would throw.
    if (it == factories_.end() || !it->second) return std::make_shared<NxAssetObject>(generic);
    try {
        return it->second(generic);
    } catch (const std::exception& e) {
        vx::LogWarning("assets", "object '" + generic.name + "' of type " + generic.type + ": " + e.what());
    } catch (...) {
        vx::LogWarning("assets", "object '" + generic.name + "' of type " + generic.type + " failed");
    }
    return nullptr;
}

}  // namespace NxSdk
