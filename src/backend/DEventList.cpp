/*
 * Turns an events answer into a list, passing the parser's error on when it fails, and formats an
 * event's period for display.
 */
#include "backend/DEventList.h"

#include "backend/ServerDate.h"

namespace vexaquz {

vx::JsonResult<DEventList> DEventList::FromAnswer(std::string_view data) {
    auto events = vx::ParseRecord<std::vector<DEventItem>>(data);
    if (!events) return {std::nullopt, std::move(events.error)};
    return {DEventList{std::move(*events)}, {}};
}

std::string DEventItem::GetTime() const {
    auto show = [](const std::string& text) -> std::string {
        // A date that does not parse becomes empty text, which the join below treats as a missing
        // end.
        auto at = ParseDateTime(text);
        return at ? FormatShortDateTime(*at) : std::string();
    };
    std::string start = show(start_day);
    std::string end = show(end_day);
    if (!start.empty() && !end.empty()) return start + " - " + end;
    return start.empty() ? end : start;
}

}  // namespace vexaquz
