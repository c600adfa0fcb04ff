/*
 * Maps family names to font files and turns a family into an ordered list of open SDL_ttf fonts.
 * Chain first expands the fallbacks into names, then gets each font from Open, which caches
 * handles by file, face, size and style. The registry closes the handles in its destructor, so
 * callers must not close them, and it has to go before SDL_ttf shuts down.
 */
#include "platform/SdlFontRegistry.h"

#include <algorithm>

#include "runtime/Log.h"

namespace vx {

SdlFontRegistry::SdlFontRegistry() {
    RegisterFont("default", DEJAVU_SANS);
    RegisterFont("default", DEJAVU_SANS_BOLD, 0, true);
    RegisterFont("cjk", NOTO_CJK, NOTO_CJK_SIMPLIFIED);
    RegisterFont("cjk", NOTO_CJK_BOLD, NOTO_CJK_SIMPLIFIED, true);
    SetFallbacks("default", {"cjk"});
}

SdlFontRegistry::~SdlFontRegistry() {
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
}

void SdlFontRegistry::RegisterFont(const std::string& family, const std::string& path, int faceIndex,
                                   bool bold) {
    Family& f = families_[family];
    FaceFile& slot = bold ? f.bold : f.regular;
    slot.path = path;
    slot.index = faceIndex > 0 ? faceIndex : 0;
    // Registering a path again forgets its earlier failure, so the file gets another try.
    failed_.erase(path);
    ++generation_;
}

void SdlFontRegistry::SetFallbacks(const std::string& family, std::vector<std::string> chain) {
    families_[family].fallbacks = std::move(chain);
    ++generation_;
}

TTF_Font* SdlFontRegistry::Open(const FaceFile& file, int pixelSize, int style) {
    if (file.path.empty()) return nullptr;
    auto key = std::make_tuple(file.path, file.index, pixelSize, style);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    // Failures are remembered by path alone, so one failed open stops further attempts for other
    // sizes, styles and faces and logs the error once.
    if (failed_.count(file.path)) return nullptr;
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
    if (!font) {
        LogError("fonts", "cannot open font '" + file.path + "' (face " + std::to_string(file.index) +
                              "): " + TTF_GetError() + "; falling back to the next font");
        failed_.insert(file.path);
        return nullptr;
    }
    TTF_SetFontStyle(font, style);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    open_[key] = font;
    return font;
}

void SdlFontRegistry::Expand(const std::string& family, std::vector<std::string>& order, int depth) const {
    // A name already listed ends the recursion, so a cycle such as A to B to A yields just A, B.
    if (depth > 8 || std::find(order.begin(), order.end(), family) != order.end()) return;
    auto it = families_.find(family);
    if (it == families_.end()) return;
    order.push_back(family);
    // Depth first: a fallback's own fallbacks come before the next one in this list.
    for (auto& f : it->second.fallbacks)
        Expand(f, order, depth + 1);
}

std::vector<SdlFontRegistry::Face> SdlFontRegistry::Chain(const std::string& family, int pixelSize, bool bold,
                                                          bool italic) {
    std::vector<std::string> order;
    if (!families_.count(family))
        LogWarning("fonts", "unknown font family '" + family + "'; using the default");
    Expand(family, order, 0);
    // Names already listed are skipped: "cjk" gives cjk, default, while an unknown family adds
    // nothing above and gives the default chain.
    Expand("default", order, 0);
    std::vector<Face> faces;
    pixelSize = std::clamp(pixelSize, 1, 1024);
    for (auto& name : order) {
        const Family& f = families_.at(name);
        TTF_Font* font = nullptr;
        int style = italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL;
        if (bold) font = Open(f.bold, pixelSize, style);
        // Without a usable bold file the regular one is opened with SDL_ttf's synthetic bold. A
        // family with neither is left out, so the result can be empty.
        if (!font) font = Open(f.regular, pixelSize, style | (bold ? TTF_STYLE_BOLD : 0));
        if (font) faces.push_back({font, name});
    }
    return faces;
}

}  // namespace vx
