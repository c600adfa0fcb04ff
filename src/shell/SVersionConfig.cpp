/*
 * Reads the version document in two stages: Parse turns text into a record or an error, and
 * Unusable then tells whether the record's contents can be worked with, naming the first problem
 * found or returning an empty string.
 */
#include "shell/SVersionConfig.h"

namespace vexaquz {

vx::JsonResult<SVersionConfig> SVersionConfig::Parse(std::string_view text) {
    auto doc = vx::ParseJson(text);
    if (!doc) return {std::nullopt, doc.error};
    if (!doc->is_object()) return {std::nullopt, std::string("expected an object, got ") + doc->type_name()};
    return vx::FromJson<SVersionConfig>(*doc);
}

namespace {

bool IsHttpUrl(std::string_view url) {
    auto after = [&](std::string_view scheme) {
        return url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme;
    };
    return after("http://") || after("https://");
}

}  // namespace

std::string SVersionConfig::Unusable() const {
    if (!assetConfig) return "no assetConfig";
    if (!IsHttpUrl(assetConfig->link)) return "assetConfig.link is not an http(s) address";
    if (!assetConfig->assets || assetConfig->assets->empty()) return "assetConfig lists no bundle";
    // The android section and its linkApi may both be absent or empty; only a filled-in address is
    // checked.
    if (android && !android->linkApi.empty() && !IsHttpUrl(android->linkApi))
        return "android.linkApi is not an http(s) address";
    return {};
}

}  // namespace vexaquz
