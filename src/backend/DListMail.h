#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/JsonRecord.h"

namespace vexaquz {

// One inbox message.
struct DMailItem {
    std::string id;
    std::string userid;
    std::string messenger_type;  // InboxType as a decimal number
    std::string content;         // may hold backslash + 'n' for a line break
    std::string status;
    std::string time;  // shown as received
    std::string name;  // title
    std::string readed;
    std::string reward;  // reward string; empty when none

    // Not in JSON.
    std::int32_t size = 0;  // display height used by the inbox list

    bool IsRead() const { return readed == "1"; }
    void SetRead() { readed.assign(1, '1'); }  // not = "1": GCC 12 warns falsely (-Wrestrict) there
    bool HasReward() const { return !reward.empty(); }
    std::int32_t GetInboxType() const;
    // The line the inbox shows: an invitation (type "5") shows its second line (or the title
    // when it has one line only), others their first line. Turns "\n" pairs in `content`
    // into line breaks.
    std::string GetSortContent();
};

VX_JSON_RECORD(DMailItem, id, userid, messenger_type, content, status, time, name, readed, reward)

// Payload of "mailCheck" and "mailList".
struct DListMail {
    std::vector<DMailItem> data;
    std::int32_t total_page = 0;
};

VX_JSON_RECORD(DListMail, data, total_page)

}  // namespace vexaquz
