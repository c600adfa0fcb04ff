#pragma once

#include <string>

#include "runtime/Node.h"
#include "ui_kit/NxUiContext.h"

namespace vexaquz {

// The profile's bag: the owned boards, avatars, frames and backgrounds, one category at a time,
// and the choice of the one in use.
class TabLUserInfoBag : public vx::Node {
public:
    explicit TabLUserInfoBag(NxSdk::NxUiContext& ui);

    // Shows the tab on category 0..3 and asks for a fresh bag ("userBag").
    void Init(int indexTab);
    void Close();
    bool IsOpen() const;
    // The bag answered while the tab is open.
    void LoadData();
    // The answer to "bagUseItem".
    void RequestSuccess(bool isSuccess, const std::string& data);

private:
    NxSdk::NxUiContext& ui_;
    bool open_ = false;
};

}  // namespace vexaquz
