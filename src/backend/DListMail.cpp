/*
 * Reads an inbox message's type and picks its display line, rewriting the stored content on the
 * way.
 */
#include "backend/DListMail.h"

#include "common/NxCommon.h"

namespace vexaquz {

using NxSdk::NxCommon;

std::int32_t DMailItem::GetInboxType() const {
    return vx::IntegerTextOr<std::int32_t>(messenger_type, 0);
}

std::string DMailItem::GetSortContent() {
    std::string joined;
    joined.reserve(content.size());
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\\' && i + 1 < content.size() && content[i + 1] == 'n') {
            joined += '\n';
            ++i;
        } else {
            joined += content[i];
        }
    }
    // The views below point into content, so it must take its final text before the split.
    content = std::move(joined);

    std::vector<std::string_view> lines;
    std::string_view rest = content;
    while (true) {
        size_t nl = rest.find('\n');
        lines.push_back(rest.substr(0, nl));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    // The split yields at least one line, even for empty content, so lines[0] exists. With type
    // "5", "Hi\nJoin us" shows "Join us".
    if (messenger_type == "5") return lines.size() >= 2 ? NxCommon::Trim(lines[1]) : name;
    return NxCommon::Trim(lines[0]);
}

}  // namespace vexaquz
