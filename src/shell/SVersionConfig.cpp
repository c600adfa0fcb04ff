#include "shell/SVersionConfig.h"

namespace vexaquz {

vx::JsonResult<SVersionConfig> SVersionConfig::Parse(std::string_view text) {
    auto doc = vx::ParseJson(text);
    if (!doc) return {std::nullopt, doc.error};
    if (!doc->is_object()) return {std::nullopt, std::string("expected an object, got ") + doc->type_name()};
    return vx::FromJson<SVersionConfig>(*doc);
}

}  // namespace vexaquz
