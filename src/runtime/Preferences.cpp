/*
 * Holds settings as one JSON object in memory, loaded once at construction and read from there by
 * the typed getters. Setters go through Put, which updates the object and then rewrites the whole
 * file with Save. A file that cannot be used is renamed at load time, so a later Save does not
 * overwrite it.
 */
#include "runtime/Preferences.h"

#include <cmath>
#include <limits>

#include "runtime/Log.h"

namespace vx {
namespace {
constexpr std::string_view TAG = "prefs";
}

Preferences::Preferences(const DataFolder& folder) : Preferences(folder.Root() / FILE_NAME) {}

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

void Preferences::Load() {
    FileReadResult read = ReadFile(file_, 16u << 20);
    // A missing file is the normal first start: no warning, and values_ stays an empty object.
    if (read.missing) return;
    if (read) {
        auto doc = ParseJson(*read.data);
        // Valid JSON such as [1, 2] is refused too, since the lookups by key need an object.
        if (doc && doc->is_object()) {
            values_ = std::move(*doc);
            return;
        }
        LogWarning(TAG, "preferences file is corrupt (" + (doc ? std::string("not an object") : doc.error) +
                            "), starting from defaults");
    } else {
        LogWarning(TAG, "preferences file is unreadable (" + read.error + "), starting from defaults");
    }
    SetAside();
}

void Preferences::SetAside() {
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = file_;
        aside += n == 1 ? std::string(".corrupt") : ".corrupt-" + std::to_string(n);
        std::error_code ec;
        // Skips names already taken, so an earlier set-aside file is not replaced by the rename.
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(file_, aside, ec);
        if (ec)
            LogError(TAG, "cannot set aside " + file_.string() + ": " + ec.message());
        else
            LogWarning(TAG, "kept the corrupt preferences as " + aside.string());
        // Ends after one rename attempt, whether it worked or not; only taken names move the loop
        // on.
        return;
    }
    LogError(TAG, "too many corrupt preference files beside " + file_.string());
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return std::string(fallback);
    return it->get<std::string>();
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer()) return fallback;
    // Unsigned values need their own check: 18446744073709551615 read as int64_t would turn into
    // -1 and pass the range test below.
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v)
                                                                                : fallback;
    }
    auto v = it->get<std::int64_t>();
    return std::in_range<int>(v) ? static_cast<int>(v) : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    // Integers count as numbers here, so a value stored with SetInt can be read as a float.
    if (it == values_.end() || !it->is_number()) return fallback;
    return it->get<float>();
}

bool Preferences::HasKey(std::string_view key) const {
    return values_.contains(key);
}

bool Preferences::Put(std::string_view key, Json value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // JSON equality treats 1 and 1.0 as equal, so the type is compared as well; otherwise
        // SetFloat over a stored integer would leave the integer, and GetInt would go on accepting
        // it.
        if (*it == value && it->type() == value.type()) return true;
        *it = std::move(value);
    } else {
        values_[std::string(key)] = std::move(value);
    }
    return Save();
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
    return Put(key, Json(value));
}

bool Preferences::SetInt(std::string_view key, int value) {
    return Put(key, Json(value));
}

bool Preferences::SetFloat(std::string_view key, float value) {
    // JSON has no form for NaN or infinity. Returning before Put leaves the previous value in
    // place.
    if (!std::isfinite(value)) {
        LogWarning(TAG, "refused a non-finite value for " + std::string(key));
        return false;
    }
    return Put(key, Json(value));
}

bool Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // An absent key already meets the request, so nothing is written.
    if (it == values_.end()) return true;
    values_.erase(it);
    return Save();
}

bool Preferences::DeleteAll() {
    values_ = Json::object();
    return Save();
}

bool Preferences::Save() {
    std::string error;
    // Mode 0600 limits the file to its owner. On failure values_ keeps the change, and the next
    // successful save includes it.
    if (WriteFileAtomic(file_, DumpJson(values_, 1), &error, {.mode = 0600})) return true;
    LogWarning(TAG, "cannot save preferences: " + error);
    return false;
}

}  // namespace vx
