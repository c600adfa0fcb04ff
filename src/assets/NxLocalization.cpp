/*
 * Loads the language list and its text files, then answers lookups and switches the current
 * language. LoadFromFolder builds the package through AddLanguage, which also settles a first
 * current code. UsePreferences may then replace that code with a stored one, and SetLanguage
 * changes it, stores it and raises onLocalize. Once a language has been added, the current code
 * names a loaded one, because each place that sets it checks first.
 */
#include "assets/NxLocalization.h"

#include "runtime/FileIo.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "runtime/Preferences.h"

namespace NxSdk {

namespace {
// 8 MiB (8,388,608 bytes), applied to the list and to each text file separately.
constexpr size_t MAX_LANGUAGE_FILE = size_t{8} << 20;
}

std::unique_ptr<NxLocalization> NxLocalization::LoadFromFolder(const std::filesystem::path& folder,
                                                               std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<NxLocalization> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    vx::FileReadResult list = vx::ReadFile(folder / "languages.json", MAX_LANGUAGE_FILE);
    if (!list) return fail("languages.json: " + list.error);
    vx::Json doc = vx::ParseJsonOrNull(*list.data);
    if (!doc.is_object() || !doc.contains("languages") || !doc["languages"].is_array())
        return fail("languages.json is not a language list");
    auto loc = std::make_unique<NxLocalization>();
    // Set before the loop, because AddLanguage consults the default code while choosing the
    // current one.
    if (doc.contains("default") && doc["default"].is_string())
        loc->defaultCode_ = doc["default"].get<std::string>();
    for (const auto& entry : doc["languages"]) {
        if (!entry.is_object() || !entry.contains("code") || !entry["code"].is_string() ||
            !entry.contains("file") || !entry["file"].is_string())
            continue;
        Language lang;
        lang.code = entry["code"].get<std::string>();
        lang.name = entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>()
                                                                        : lang.code;
        const std::string file = entry["file"].get<std::string>();
        // Only a plain name inside the folder is read. Other entries are skipped without a log
        // line, and so is a name such as "a..json".
        if (file.find('/') != std::string::npos || file.find("..") != std::string::npos) continue;
        vx::FileReadResult texts = vx::ReadFile(folder / file, MAX_LANGUAGE_FILE);
        vx::Json t = texts ? vx::ParseJsonOrNull(*texts.data) : vx::Json();
        if (!t.is_object()) {
            vx::LogWarning("language", "language " + lang.code + ": " + file + " is missing or broken");
            continue;
        }
        // Values that are not strings are dropped, so their keys count as untranslated.
        for (auto it = t.begin(); it != t.end(); ++it)
            if (it.value().is_string()) lang.texts.emplace(it.key(), it.value().get<std::string>());
        loc->AddLanguage(std::move(lang));
    }
    if (loc->languages_.empty()) return fail("no language could be read");
    return loc;
}

void NxLocalization::AddLanguage(Language language) {
    for (auto& l : languages_)
        if (l.code == language.code) {
            // A repeated code replaces the whole earlier entry, texts included, and keeps its
            // place in Codes().
            l = std::move(language);
            return;
        }
    languages_.push_back(std::move(language));
    if (currentCode_.empty() || !HasLanguage(currentCode_))
        currentCode_ = HasLanguage(defaultCode_) ? defaultCode_ : languages_.front().code;
}

void NxLocalization::UsePreferences(vx::Preferences* prefs) {
    prefs_ = prefs;
    if (!prefs_) return;
    // Add the languages first: a stored code that is not loaded yet is ignored. No event is raised
    // here, so texts already shown do not refresh.
    const std::string stored = prefs_->GetString(LANGUAGE_PREF);
    if (!stored.empty() && HasLanguage(stored)) currentCode_ = stored;
}

std::vector<std::string> NxLocalization::Codes() const {
    std::vector<std::string> out;
    for (const auto& l : languages_)
        out.push_back(l.code);
    return out;
}

// The pointer goes into languages_, so do not keep it across AddLanguage.
const NxLocalization::Language* NxLocalization::Find(std::string_view code) const {
    for (const auto& l : languages_)
        if (l.code == code) return &l;
    return nullptr;
}

std::string NxLocalization::DisplayName(std::string_view code) const {
    const Language* l = Find(code);
    return l ? l->name : std::string(code);
}

std::optional<std::string> NxLocalization::Translate(std::string_view key, std::string_view code) const {
    const Language* l = Find(code);
    if (!l) return std::nullopt;
    auto it = l->texts.find(key);
    // An empty text counts as missing, so callers show the key instead of a blank label.
    if (it == l->texts.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

std::string NxLocalization::GetLanguageTranslation(std::string_view key) const {
    return Translate(key).value_or(std::string(key));
}

bool NxLocalization::SetLanguage(std::string_view name, std::string_view code) {
    if (!HasLanguage(code)) {
        vx::LogWarning("language", "unknown language " + std::string(code) + " (" + std::string(name) + ")");
        return false;
    }
    // The code must be current before the event, since listeners read it back while refreshing.
    currentCode_ = std::string(code);
    if (prefs_) prefs_->SetString(LANGUAGE_PREF, currentCode_);
    onLocalize.Emit();
    return true;
}

}  // namespace NxSdk
