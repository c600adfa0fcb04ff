#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace NxSdk {

class NxLocalization;

// The single way the game asks for the text of a key and switches the language. A thin static
// facade over the localization package that the App registers at wiring time (which also becomes
// NxCommon's translator). With none registered every key shows itself and the language is "vi".
class NxLanguage {
public:
    NxLanguage() = delete;

    static constexpr const char* CODE_VIETNAMESE = "vi";
    static constexpr const char* CODE_CHINESE_SIMPLIFIED = "zh-CN";
    static constexpr const char* CODE_CHINESE_TRADITIONAL = "zh-TW";
    static constexpr const char* LINK_CODE_CHINESE = "cn";

    // Non-owning; the package must outlive its registration. Null unregisters.
    static void SetLocalization(NxLocalization* localization);
    static NxLocalization* GetLocalization();

    // The key's text in the current language; the key itself when there is none.
    static std::string GetLanguageTranslation(std::string_view key);
    // The same, but strDefault when there is no text.
    static std::string GetLanguageTranslation(std::string_view key, std::string_view strDefault);
    // Makes that language current (stored; every localized text refreshes). False for an unknown code.
    // "{0}", "{1}"... of a translated format replaced by the arguments in one pass (an argument's
    // own braces stay as they are; a mark without an argument is kept).
    static std::string Format(std::string_view format, std::initializer_list<std::string_view> args);
    // The key's text with its marks replaced.
    static std::string GetLanguageFormat(std::string_view key, std::initializer_list<std::string_view> args) {
        return Format(GetLanguageTranslation(key), args);
    }
    static bool ChangeLanguage(std::string_view langName, std::string_view langCode);
    static std::string CurrentLanguageCode();
    // "cn" for both Chinese codes, else the current code.
    static std::string GetLanguageCodeForLink();
    static bool IsLanguageChinese();
    static bool IsLanguageVietnamese();
    static bool IsChineseCode(std::string_view code) {
        return code == CODE_CHINESE_SIMPLIFIED || code == CODE_CHINESE_TRADITIONAL;
    }
};

}  // namespace NxSdk
