/*
 * Copies the font and material lists of a generic bundle object into three typed vectors and
 * searches them by name. Release empties them, after which each lookup gives null.
 */
#include "assets/AssetFont.h"

namespace NxSdk {

namespace {

template <class T>
const T* ByName(const std::vector<T>& list, std::string_view name) {
    for (const T& e : list)
        if (e.name == name) return &e;
    return nullptr;
}

// A key that the manifest lacks gives an empty list, so a partly filled object still constructs.
template <class T>
std::vector<T> ListOf(const std::map<std::string, std::vector<T>>& lists, const char* key) {
    auto it = lists.find(key);
    return it == lists.end() ? std::vector<T>{} : it->second;
}

}  // namespace

AssetFont::AssetFont(const NxAssetObject& generic) : NxAssetObject(generic) {
    fonts = ListOf(fontLists, "fonts");
    textFonts = ListOf(fontLists, "textFonts");
    textMaterials = ListOf(materialLists, "textMaterials");
}

// The pointer goes into the vector itself, so it is no longer valid after Release.
const NxFontAsset* AssetFont::FindFont(std::string_view fname) const {
    return ByName(fonts, fname);
}

const NxFontAsset* AssetFont::FindTextFont(std::string_view fname) const {
    return ByName(textFonts, fname);
}

const NxTextMaterial* AssetFont::FindTextMaterial(std::string_view mname) const {
    return ByName(textMaterials, mname);
}

void AssetFont::Release() {
    NxAssetObject::Release();
    fonts.clear();
    textFonts.clear();
    textMaterials.clear();
}

}  // namespace NxSdk
