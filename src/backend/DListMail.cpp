#include "backend/DListMail.h"

namespace vexaquz {
namespace {

std::string Trim(std::string_view s) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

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
    content = std::move(joined);

    std::vector<std::string_view> lines;
    std::string_view rest = content;
    while (true) {
        size_t nl = rest.find('\n');
        lines.push_back(rest.substr(0, nl));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    if (messenger_type == "5") return lines.size() >= 2 ? Trim(lines[1]) : name;
    return Trim(lines[0]);
}

}  // namespace vexaquz
