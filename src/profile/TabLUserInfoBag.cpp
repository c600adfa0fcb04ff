#include "profile/TabLUserInfoBag.h"

namespace vexaquz {

TabLUserInfoBag::TabLUserInfoBag(NxSdk::NxUiContext& ui) : vx::Node("TabLUserInfoBag"), ui_(ui) {
    SetStretch(true);
    SetActive(false);
}

void TabLUserInfoBag::Init(int /*indexTab*/) {
    open_ = true;
    SetActive(true);
}

void TabLUserInfoBag::Close() {
    open_ = false;
    SetActive(false);
}

bool TabLUserInfoBag::IsOpen() const {
    return open_;
}

void TabLUserInfoBag::LoadData() {}

void TabLUserInfoBag::RequestSuccess(bool /*isSuccess*/, const std::string& /*data*/) {}

}  // namespace vexaquz
