#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/NxTranslator.h"
#include "runtime/Signal.h"

namespace vx {
class Preferences;
}

namespace NxSdk {

// The localization package: the languages of the localization data (code, display name, texts
// by key), the current language, and the change event every localized text listens to.
// Data folder layout: languages.json ({"default": "vi", "languages": [{"code", "name", "file"}]})
// and one flat JSON object of key -> text per language. The choice is stored in preferences under
// LANGUAGE_PREF and restored on the next run; a stored code the data lacks falls back to the
// default language.
// Main thread only. Not copyable.
class NxLocalization final : public NxTranslator {
public:
    static constexpr const char* LANGUAGE_PREF = "NX_LANGUAGE";

    struct Language {
        std::string code;
        std::string name;
        std::map<std::string, std::string, std::less<>> texts;
    };

    NxLocalization() = default;
    NxLocalization(const NxLocalization&) = delete;
    NxLocalization& operator=(const NxLocalization&) = delete;

    // Reads the folder. A language whose file is missing or broken is left out (logged); null with
    // *error when the list itself cannot be read or no language is left.
    static std::unique_ptr<NxLocalization> LoadFromFolder(const std::filesystem::path& folder,
                                                          std::string* error = nullptr);

    void AddLanguage(Language language);
    // Where the choice is kept (non-owning; may be null). Restores a stored choice at once.
    void UsePreferences(vx::Preferences* prefs);
    void SetDefaultCode(std::string code) { defaultCode_ = std::move(code); }

    const std::string& CurrentCode() const { return currentCode_; }
    std::string CurrentName() const { return DisplayName(currentCode_); }
    std::vector<std::string> Codes() const;
    // The language's own name ("Tiếng Việt"); the code itself when unknown.
    std::string DisplayName(std::string_view code) const;
    bool HasLanguage(std::string_view code) const { return Find(code) != nullptr; }

    // The key's text in the current language (or in `code`), nullopt when there is none.
    std::optional<std::string> Translate(std::string_view key) const { return Translate(key, currentCode_); }
    std::optional<std::string> Translate(std::string_view key, std::string_view code) const;
    std::string GetLanguageTranslation(std::string_view key) const override;

    // Makes a language current, stores the choice and tells every localized text. An unknown code
    // changes nothing and returns false. Choosing the current language again refreshes the texts.
    bool SetLanguage(std::string_view name, std::string_view code);

    vx::Signal<> onLocalize;

private:
    const Language* Find(std::string_view code) const;
    std::vector<Language> languages_;
    std::string defaultCode_ = "vi";
    std::string currentCode_;
    vx::Preferences* prefs_ = nullptr;
};

}  // namespace NxSdk
