#pragma once

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vx {

// Font files by family name, opened on demand per pixel size and style. Each family has a
// regular face, optionally a bold face, and a fallback chain of other families tried for glyphs
// it lacks. Ships with "default" (DejaVu Sans, for Latin and Vietnamese) falling back to "cjk"
// (Noto Sans CJK, Simplified Chinese face); later code registers more (e.g. a font from an asset
// bundle) under new names or over these. A file that cannot be opened is logged once, naming it,
// and skipped: glyphs then come from the next family in the chain.
// Owns every TTF_Font it opened; TTF_Init must be in effect for its whole life.
class SdlFontRegistry {
public:
    static constexpr const char* DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* DEJAVU_SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    static constexpr const char* NOTO_CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    static constexpr int NOTO_CJK_SIMPLIFIED = 2;

    SdlFontRegistry();
    ~SdlFontRegistry();
    SdlFontRegistry(const SdlFontRegistry&) = delete;
    SdlFontRegistry& operator=(const SdlFontRegistry&) = delete;

    // Registers or replaces a face. `faceIndex` picks a face inside a collection (.ttc).
    void RegisterFont(const std::string& family, const std::string& path, int faceIndex = 0,
                      bool bold = false);
    void SetFallbacks(const std::string& family, std::vector<std::string> chain);
    bool HasFamily(const std::string& family) const { return families_.count(family) > 0; }
    // Bumped on every registration change, so caches of rendered text know to drop out-of-date entries.
    uint64_t Generation() const { return generation_; }

    struct Face {
        TTF_Font* font = nullptr;
        std::string family;
    };
    // The fonts to try for a style, in order: the family, its fallbacks, then "default" and its
    // fallbacks. Only fonts that opened are listed; the list may be empty.
    std::vector<Face> Chain(const std::string& family, int pixelSize, bool bold, bool italic);

private:
    struct FaceFile {
        std::string path;
        int index = 0;
    };
    struct Family {
        FaceFile regular;
        FaceFile bold;
        std::vector<std::string> fallbacks;
    };
    TTF_Font* Open(const FaceFile& file, int pixelSize, int style);
    void Expand(const std::string& family, std::vector<std::string>& order, int depth) const;

    std::map<std::string, Family> families_;
    std::map<std::tuple<std::string, int, int, int>, TTF_Font*> open_;  // path, index, size, style
    std::set<std::string> failed_;
    uint64_t generation_ = 0;
};

}  // namespace vx
