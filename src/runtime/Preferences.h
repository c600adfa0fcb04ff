#pragma once

// Typed key/value settings kept as one JSON object in the data folder ("preferences.json").
// Every change is written through at once (atomically), so a crash loses nothing that a setter
// returned from. A getter whose key is missing or holds another type returns its default.
// A file that cannot be read or parsed is set aside as "preferences.json.corrupt" (then -2, -3 …)
// with a warning, and the preferences start empty.

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/DataFolder.h"
#include "runtime/JsonRecord.h"

namespace vx {

class Preferences {
public:
    static constexpr const char* FILE_NAME = "preferences.json";

    explicit Preferences(const DataFolder& folder);
    explicit Preferences(std::filesystem::path file);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    bool HasKey(std::string_view key) const;

    // Each returns whether the change reached the disk; the value is kept in memory either way.
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);  // NaN and infinities are refused
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    bool Save();
    const std::filesystem::path& File() const { return file_; }

private:
    void Load();
    void SetAside();
    bool Put(std::string_view key, Json value);

    std::filesystem::path file_;
    Json values_ = Json::object();
};

}  // namespace vx
