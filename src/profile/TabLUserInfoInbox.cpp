#include "profile/TabLUserInfoInbox.h"

namespace vexaquz {

TabLUserInfoInbox::TabLUserInfoInbox(NxSdk::NxUiContext& ui) : vx::Node("TabLUserInfoInbox"), ui_(ui) {
    SetStretch(true);
    SetActive(false);
}

void TabLUserInfoInbox::Init() {
    open_ = true;
    SetActive(true);
}

void TabLUserInfoInbox::Close() {
    open_ = false;
    SetActive(false);
}

bool TabLUserInfoInbox::IsOpen() const {
    return open_;
}

void TabLUserInfoInbox::OnMailList(NxSdk::WebService::NxWebServiceStatus /*status*/,
                                   const std::string& /*data*/) {}

void TabLUserInfoInbox::OnMailRead(NxSdk::WebService::NxWebServiceStatus /*status*/,
                                   const std::string& /*data*/) {}

}  // namespace vexaquz
