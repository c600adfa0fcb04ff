#pragma once

namespace NxSdk {
class NxLayerRegistry;
}

namespace vexaquz {

// Registers the profile ("LUserInfo"), its message popup ("LInboxInfo"), the account editor
// ("LAccountEdit") and the gift-code popup ("LGiftcode").
void RegisterProfileLayers(NxSdk::NxLayerRegistry& registry);

}  // namespace vexaquz
