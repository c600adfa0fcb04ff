#pragma once

namespace vexaquz {

// Query code of the developer test bot.
struct BOTServiceCode {
    static constexpr const char* BOTMOVE = "botmove";
};

}  // namespace vexaquz
