#pragma once

#include <string>

#include "backend/NxWebServiceRecords.h"
#include "runtime/Node.h"
#include "ui_kit/NxUiContext.h"

namespace vexaquz {

// The profile's inbox: the player's messages, newest first, and the popup that reads one.
class TabLUserInfoInbox : public vx::Node {
public:
    explicit TabLUserInfoInbox(NxSdk::NxUiContext& ui);

    // Shows the tab and asks for the list ("mailList").
    void Init();
    void Close();
    bool IsOpen() const;
    // The whole handling of the two answers: the list, the notices, the menu bar's badge, and
    // for a read message its gold, its items and the reward popup.
    void OnMailList(NxSdk::WebService::NxWebServiceStatus status, const std::string& data);
    void OnMailRead(NxSdk::WebService::NxWebServiceStatus status, const std::string& data);

private:
    NxSdk::NxUiContext& ui_;
    bool open_ = false;
};

}  // namespace vexaquz
