#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vexaquz::server {

// The server's player-facing sentences in the game's languages, loaded from the seed's
// messages.json: {"<English>": {"en": ..., "vi": ..., "zh-CN": ..., "zh-TW": ...}, ...}.
// The English text is both the key handlers write and the fallback; "{0}", "{1}"... mark the
// variable parts, kept in every translation.
class MessageCatalogue {
public:
    static constexpr std::array<const char*, 4> LANGUAGES = {"en", "vi", "zh-CN", "zh-TW"};
    static constexpr const char* FALLBACK = "en";

    MessageCatalogue() = default;  // empty: every message goes out in English
    // Throws std::runtime_error naming the file and the fault when it is unreadable or malformed.
    explicit MessageCatalogue(const std::string& path);

    // The one of LANGUAGES an Accept-Language header asks for: by q-value (ties keep their
    // order), "zh-TW"/"zh-HK"/"zh-Hant" to Traditional, any other "zh" to Simplified, a region
    // of "vi" or "en" to the language; English when nothing matches or the header is garbage.
    static std::string ChooseLanguage(std::string_view acceptLanguage);
    // "{N}" replaced by args[N] in one pass; a mark without an argument stays.
    static std::string Format(const std::string& text, const std::vector<std::string>& args);

    // The English text in `language` with its marks filled; English when the catalogue lacks it.
    std::string Translate(const std::string& english, const std::string& language,
                          const std::vector<std::string>& args = {}) const;
    bool Has(const std::string& english) const { return texts_.count(english) != 0; }
    size_t Size() const { return texts_.size(); }
    const std::string& Source() const { return source_; }

private:
    std::unordered_map<std::string, std::array<std::string, LANGUAGES.size()>> texts_;
    std::string source_;
};

}  // namespace vexaquz::server
