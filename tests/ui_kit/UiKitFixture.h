/*
 * Lets layer tests check which hooks the controller calls and in what order. AddProbe registers a
 * key with a ProbeSpec, Show asks the controller for that key, and the ProbeLayer built from the
 * template writes its hooks to the fixture's log as key:Hook. Take returns the log and empties it,
 * so the effect of a single action can be compared on its own.
 */
#pragma once

// A main loop on a virtual clock (no renderer) with the kit's context and a layer controller in
// the scene, plus a probe layer that records the hooks the controller calls.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/LoopFixture.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxUiContext.h"

namespace vxtest {

struct ProbeSpec {
    NxSdk::NxLayer::Position position = NxSdk::NxLayer::Position::Bootom;
    NxSdk::NxLayer::AnimType anim = NxSdk::NxLayer::AnimType::None;
    bool allowDestroy = false;
    bool isGameLayer = false;
    bool throwOnReload = false;
    bool withContent = true;  // without content the layer gets no default clips
    bool throwOnHide = false;
};

class ProbeLayer : public NxSdk::NxLayer {
public:
    ProbeLayer(NxSdk::NxUiContext& ui, const ProbeSpec& desc, std::vector<std::string>& log)
        : NxLayer(ui), desc_(desc), log_(log) {
        position = desc.position;
        layerAnimType = desc.anim;
        allowDestroy = desc.allowDestroy;
        isGameLayer = desc.isGameLayer;
        // Leaves gContentAll as the base class set it.
        if (!desc.withContent) return;
        auto& content = Add<vx::Node>("content");
        content.SetStretch(true);
        gContentAll = &content;
    }
    void StartLayer() override {
        // The start, enable and disable hooks run the base version first and then log; the other
        // hooks only log.
        NxLayer::StartLayer();
        Note("Start");
    }
    void ShowLayer() override { Note("Show"); }
    void EnableLayer() override {
        NxLayer::EnableLayer();
        Note("Enable");
    }
    void ReloadLayer() override {
        Note("Reload");
        // The entry is written before the throw, so the log shows the call even when the hook
        // fails.
        if (desc_.throwOnReload) throw std::runtime_error("broken");
    }
    void BeforeHideLayer() override { Note("BeforeHide"); }
    void DisableLayer() override {
        NxLayer::DisableLayer();
        Note("Disable");
    }
    void HideLayer() override {
        Note("Hide");
        if (desc_.throwOnHide) throw std::runtime_error("broken");
    }
    void DestroyLayer() override { Note("Destroy"); }

    ProbeSpec desc_;

private:
    void Note(const std::string& what) { log_.push_back(layerKey + ":" + what); }
    std::vector<std::string>& log_;
};

struct UiKitFixture : ::testing::Test, LoopFixture {
    NxSdk::NxUiContext ui{loop};
    NxSdk::NxLayerController* controller = nullptr;
    std::vector<std::string> log;

    UiKitFixture() { controller = &Stage().Scene().Add<NxSdk::NxLayerController>(ui); }

    void AddProbe(const std::string& key, ProbeSpec desc = {}) {
        // The spec is captured by value because the controller calls this later, once for a new
        // layer, when the argument of AddProbe is gone.
        controller->templateLayers.push_back({key, [this, desc](NxSdk::NxUiContext& c) {
                                                  return std::make_unique<ProbeLayer>(c, desc, log);
                                              }});
    }
    ProbeLayer* Show(const std::string& key) { return controller->ShowLayer<ProbeLayer>(key); }
    // An empty string means that no rule was found broken; otherwise the text appears in the
    // failure.
    void ExpectOk() { EXPECT_EQ(controller->CheckInvariants(), ""); }
    // Log entries since the last call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

}  // namespace vxtest
