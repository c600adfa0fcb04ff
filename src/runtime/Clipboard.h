#pragma once

#include <string>

namespace vx {

// The system clipboard (plain UTF-8 text). The platform installs its own in the input router;
// until then, and headless, the router keeps one in memory.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string GetText() = 0;
    // False when the system refused the text.
    virtual bool SetText(const std::string& text) = 0;
};

class MemoryClipboard : public Clipboard {
public:
    std::string GetText() override { return text_; }
    bool SetText(const std::string& text) override {
        text_ = text;
        return true;
    }

private:
    std::string text_;
};

}  // namespace vx
