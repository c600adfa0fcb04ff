#pragma once

namespace NxSdk {
class NxLayerRegistry;
}

namespace vexaquz {

// Puts the account screens into the registry: "LSignin", "LSigninPopup", "LSigninPopupQuz",
// "LAccountLink" and "LUpdateName" (under "UI/Layers/<key>"). Called once by the app's wiring;
// a key already there is left as it is.
void RegisterAccountLayers(NxSdk::NxLayerRegistry& registry);

}  // namespace vexaquz
