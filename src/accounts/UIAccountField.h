#pragma once

#include <string>

#include "runtime/Node.h"

namespace NxSdk {
class NxPanel;
class NxText;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

// One text field of the account forms: a paper well with the typed text (dots for a password)
// or, while empty, the translated placeholder. The node's name is the field's: scripts tap it to
// give it focus and type into it.
class UIAccountField : public vx::Node {
public:
    static constexpr float HEIGHT = 84;
    static constexpr int MAX_UNITS = 64;  // UTF-16 units

    UIAccountField(NxSdk::NxUiContext& ui, std::string name, std::string placeholderKey,
                   bool password = false);

    std::string Text() const;
    void SetText(const std::string& text);
    void Clear() { SetText(""); }
    bool IsPassword() const { return password_; }

private:
    void Refresh();

    NxSdk::NxUiContext& ui_;
    NxSdk::NxPanel* well_ = nullptr;
    NxSdk::NxText* shown_ = nullptr;
    NxSdk::NxText* placeholder_ = nullptr;
    std::string text_;
    bool password_ = false;
};

}  // namespace vexaquz
