#pragma once

// JSON records: plain structs mapped onto nlohmann::ordered_json.
//
//   struct DUserInfo {
//       std::string userid;
//       std::string gold;      // integer text
//       int32_t level = 1;
//   };
//   VX_JSON_RECORD(DUserInfo, userid, gold, level)   // in DUserInfo's namespace
//
//   vx::JsonResult<DUserInfo> r = vx::ParseRecord<DUserInfo>(body);
//   if (!r) vx::LogWarning("user", r.error);
//   std::string text = vx::WriteRecord(*r);          // members in declaration order
//
// Reading rules: an absent member, or one present with null, keeps the record's default; a member
// of the wrong JSON type (text for a number, a number for text, 1.5 or true for an integer, a number
// out of the member's range) fails the whole parse with a message naming the member. Parsing never
// throws. std::optional<T> members read null as nullopt and write nullopt as null.

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace vx {

using Json = nlohmann::ordered_json;

// Thrown inside the mapping only; ParseRecord and FromJson turn it into JsonResult::error.
class JsonMemberError : public std::runtime_error {
public:
    JsonMemberError(std::string path, const std::string& what)
        : std::runtime_error(what), path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

namespace json_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
void ReadValue(const Json& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean())
            throw std::invalid_argument(std::string("expected a boolean, got ") + j.type_name());
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        // nlohmann converts booleans and fractions silently and wraps out-of-range numbers.
        if (j.is_number_unsigned()) {
            auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                throw std::invalid_argument("integer out of range");
            out = static_cast<T>(v);
        } else if (j.is_number_integer()) {
            auto v = j.get<std::int64_t>();
            if (!std::in_range<T>(v)) throw std::invalid_argument("integer out of range");
            out = static_cast<T>(v);
        } else if (j.is_number_float()) {
            double v = j.get<double>();
            // Bounds are powers of two, exact as doubles.
            const double upper = std::ldexp(1.0, std::numeric_limits<T>::digits);
            if (!std::isfinite(v) || std::trunc(v) != v ||
                v < static_cast<double>(std::numeric_limits<T>::min()) || v >= upper)
                throw std::invalid_argument("expected an integer, got a fraction or an out-of-range number");
            out = static_cast<T>(v);
        } else {
            throw std::invalid_argument(std::string("expected an integer, got ") + j.type_name());
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number())
            throw std::invalid_argument(std::string("expected a number, got ") + j.type_name());
        out = j.get<T>();
    } else {
        j.get_to(out);
    }
}

// One member of a record: absent or null keeps the default.
template <class T>
void ReadMember(const Json& j, const char* key, T& out, const T& fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        out = fallback;
        return;
    }
    try {
        ReadValue(*it, out);
    } catch (const JsonMemberError& e) {
        throw JsonMemberError(e.Path().empty() ? std::string(key) : std::string(key) + "." + e.Path(),
                              e.what());
    } catch (const std::exception& e) {
        throw JsonMemberError(key, e.what());
    }
}

inline void RequireObject(const Json& j) {
    if (!j.is_object()) throw JsonMemberError("", std::string("expected an object, got ") + j.type_name());
}

inline std::string Describe(const JsonMemberError& e) {
    return e.Path().empty() ? std::string(e.what()) : "member '" + e.Path() + "': " + e.what();
}

}  // namespace json_detail

}  // namespace vx

// std::optional<T> members: null <-> nullopt.
namespace nlohmann {
template <class T>
struct adl_serializer<std::optional<T>> {
    template <class BasicJson>
    static void to_json(BasicJson& j, const std::optional<T>& v) {
        if (v)
            j = *v;
        else
            j = nullptr;
    }
    static void from_json(const vx::Json& j, std::optional<T>& v) {
        if (j.is_null()) {
            v.reset();
        } else {
            T inner{};
            vx::json_detail::ReadValue(j, inner);
            v = std::move(inner);
        }
    }
};
}  // namespace nlohmann

namespace vx {

// A parsed value or the reason it could not be parsed.
template <class T>
struct JsonResult {
    std::optional<T> value;
    std::string error;  // empty on success

    bool Ok() const { return value.has_value(); }
    explicit operator bool() const { return Ok(); }
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }
};

// The value of a parsed document (or of part of one) as T.
template <class T>
JsonResult<T> FromJson(const Json& j) {
    JsonResult<T> result;
    try {
        T value{};
        json_detail::ReadValue(j, value);
        result.value = std::move(value);
    } catch (const JsonMemberError& e) {
        result.error = json_detail::Describe(e);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

// Arrays and objects nested deeper than this are refused before parsing: copying, comparing or
// writing such a value recurses once per level, and a 200 KB document of brackets would exhaust
// the stack (or, parsed, take gigabytes). No document of the game comes near it.
inline constexpr int JSON_MAX_DEPTH = 64;

// Largest configuration document (version document, API list) read or downloaded, decompressed.
inline constexpr std::size_t JSON_DOCUMENT_LIMIT = std::size_t{1} << 20;

// True when no array or object in the text nests deeper than maxDepth (brackets inside strings
// do not count). A linear scan that allocates nothing; says nothing about validity otherwise.
bool JsonDepthWithin(std::string_view text, int maxDepth = JSON_MAX_DEPTH);

// Parses JSON text; never throws. Text nested deeper than JSON_MAX_DEPTH is an error, found before
// anything is parsed. Every JSON that comes from outside (network, bundles, data folder) goes
// through here. Defined out of line (JsonRecord.cpp) so that the parser is instantiated once for
// the whole program, not in every file that reads a record.
JsonResult<Json> ParseJson(std::string_view text);

// ParseJson's value, or null when the text does not parse, for readers that check the shape anyway.
inline Json ParseJsonOrNull(std::string_view text) {
    JsonResult<Json> doc = ParseJson(text);
    return doc ? std::move(*doc) : Json();
}

// Parses JSON text into a record (or any type nlohmann can read); never throws.
template <class T>
JsonResult<T> ParseRecord(std::string_view text) {
    auto doc = ParseJson(text);
    if (!doc) return JsonResult<T>{std::nullopt, std::move(doc.error)};
    return FromJson<T>(*doc);
}

// Compact JSON text (or indented with `indent` spaces); invalid UTF-8 in strings is replaced
// (U+FFFD) instead of throwing. Out of line for the same reason as ParseJson.
std::string DumpJson(const Json& j, int indent = -1);

template <class T>
Json ToJson(const T& value) {
    Json j = value;
    return j;
}

// A record as compact JSON text, members in declaration order.
template <class T>
std::string WriteRecord(const T& value, int indent = -1) {
    return DumpJson(ToJson(value), indent);
}

// --- Integers carried as text ("gold": "1200") ---

// Strict decimal: optional '-' or '+', then digits only, within T's range. Surrounding blanks are
// ignored. "", "12a", "1.5" and overflow give nullopt.
template <std::integral T = std::int64_t>
std::optional<T> ParseIntegerText(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    }
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The integer in the text, or `fallback` when it does not parse.
template <std::integral T>
T IntegerTextOr(std::string_view text, T fallback) {
    return ParseIntegerText<T>(text).value_or(fallback);
}

template <std::integral T>
std::string IntegerText(T value) {
    return std::to_string(value);
}

}  // namespace vx

#define VX_JSON_TO_MEMBER_(m) vxJsonOut[#m] = vxJsonIn.m;
#define VX_JSON_FROM_MEMBER_(m) ::vx::json_detail::ReadMember(vxJsonIn, #m, vxJsonOut.m, vxJsonDefault.m);

// Declares the JSON mapping of a record (put it in the record's namespace, after the struct). List
// every member once, in declaration order; that is the order they are written in. Up to 63 members.
#define VX_JSON_RECORD(Type, ...)                                                         \
    [[maybe_unused]] inline void to_json(::vx::Json& vxJsonOut, const Type& vxJsonIn) {   \
        vxJsonOut = ::vx::Json::object();                                                 \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VX_JSON_TO_MEMBER_, __VA_ARGS__))        \
    }                                                                                     \
    [[maybe_unused]] inline void from_json(const ::vx::Json& vxJsonIn, Type& vxJsonOut) { \
        ::vx::json_detail::RequireObject(vxJsonIn);                                       \
        const Type vxJsonDefault{};                                                       \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VX_JSON_FROM_MEMBER_, __VA_ARGS__))      \
    }
