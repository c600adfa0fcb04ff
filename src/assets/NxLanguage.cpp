/*
 * Gives static access to the current localization, held as one process-wide pointer, and fills
 * numbered placeholders in texts. Each query also works with no localization set: translations
 * fall back to the key or the given default, and the language code to Vietnamese.
 */
#include "assets/NxLanguage.h"

#include "assets/NxLocalization.h"
#include "common/NxCommon.h"

namespace NxSdk {

namespace {
NxLocalization* g_localization = nullptr;
}

// The pointer is not owned, so the localization must outlive its use here. NxCommon gets the same
// one, so both translate alike.
void NxLanguage::SetLocalization(NxLocalization* localization) {
    g_localization = localization;
    NxCommon::SetTranslator(localization);
}

NxLocalization* NxLanguage::GetLocalization() {
    return g_localization;
}

std::string NxLanguage::GetLanguageTranslation(std::string_view key) {
    return g_localization ? g_localization->GetLanguageTranslation(key) : std::string(key);
}

std::string NxLanguage::GetLanguageTranslation(std::string_view key, std::string_view strDefault) {
    if (!g_localization) return std::string(strDefault);
    return g_localization->Translate(key).value_or(std::string(strDefault));
}

bool NxLanguage::ChangeLanguage(std::string_view langName, std::string_view langCode) {
    return g_localization && g_localization->SetLanguage(langName, langCode);
}

std::string NxLanguage::Format(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size());
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '{') {
            size_t j = i + 1;
            size_t index = 0;
            // Reads at most three digits, so "{1234}" stays as literal text.
            while (j < format.size() && j - i <= 3 && format[j] >= '0' && format[j] <= '9')
                index = index * 10 + static_cast<size_t>(format[j++] - '0');
            // "{1}-{0}" with "a" and "b" gives "b-a". An empty "{}" or an index without an
            // argument is copied unchanged.
            if (j > i + 1 && j < format.size() && format[j] == '}' && index < args.size()) {
                out += *(args.begin() + index);
                // Continues after the placeholder, so braces inside an argument are not expanded.
                i = j + 1;
                continue;
            }
        }
        out += format[i++];
    }
    return out;
}

std::string NxLanguage::CurrentLanguageCode() {
    return g_localization ? g_localization->CurrentCode() : std::string(CODE_VIETNAMESE);
}

std::string NxLanguage::GetLanguageCodeForLink() {
    const std::string code = CurrentLanguageCode();
    // Codes that IsChineseCode accepts share one link code; others are used as they are.
    return IsChineseCode(code) ? std::string(LINK_CODE_CHINESE) : code;
}

bool NxLanguage::IsLanguageChinese() {
    return IsChineseCode(CurrentLanguageCode());
}

bool NxLanguage::IsLanguageVietnamese() {
    // Also true when no localization is set, through the fallback code.
    return CurrentLanguageCode() == CODE_VIETNAMESE;
}

}  // namespace NxSdk
