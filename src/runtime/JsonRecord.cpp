#include "runtime/JsonRecord.h"

namespace vx {

JsonResult<Json> ParseJson(std::string_view text) {
    JsonResult<Json> result;
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        result.error = text.empty() ? "empty document" : "not valid JSON";
    } else {
        result.value = std::move(j);
    }
    return result;
}

std::string DumpJson(const Json& j, int indent) {
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vx
