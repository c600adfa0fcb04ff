/*
 * Enters a builder for each of the four profile layers in the registry, under a path made from the
 * layer's key.
 */
#include "profile/ProfileLayers.h"

#include <memory>
#include <string>

#include "profile/LAccountEdit.h"
#include "profile/LGiftcode.h"
#include "profile/LInboxInfo.h"
#include "profile/LUserInfo.h"
#include "ui_kit/NxLayerRegistry.h"

namespace vexaquz {

void RegisterProfileLayers(NxSdk::NxLayerRegistry& registry) {
    auto add = [&registry](const char* key, NxSdk::NxLayerBuilder build) {
        const std::string path = std::string("UI/Layers/") + key;
        // A path that is already registered keeps its builder, so a second call adds nothing.
        // LGiftcode, for example, goes under "UI/Layers/LGiftcode".
        if (!registry.Contains(path)) registry.Add(path, std::move(build));
    };
    // One line per layer:
    add(LUserInfo::KEY, [](NxSdk::NxUiContext& ui) { return std::make_unique<LUserInfo>(ui); });
    add(LInboxInfo::KEY, [](NxSdk::NxUiContext& ui) { return std::make_unique<LInboxInfo>(ui); });
    add(LAccountEdit::KEY, [](NxSdk::NxUiContext& ui) { return std::make_unique<LAccountEdit>(ui); });
    add(LGiftcode::KEY, [](NxSdk::NxUiContext& ui) { return std::make_unique<LGiftcode>(ui); });
}

}  // namespace vexaquz
