#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

class NxDragLayerEvent;
class NxLoading;
class NxNotifyController;

// Creates layers from templates by key, stacks them in three positions (Bootom, Middle, Top),
// animates, hides and caches them; owns the loading indicator, the dimming mask of floating
// windows and the UI scaling. One per scene; Instance() is the one alive (null when none).
//
// Stores: the three stacks (bottom first) and the cache (keys in the order first cached), all
// non-owning: every layer is a child node of the controller, which owns it. A layer is in at most
// one of them; one in neither is animating out and caches itself at the end of its clip.
// Searches walk the stacks in the order Bootom, Middle, Top.
//
// Drawing: each stacked layer is a drawing surface; the first of a position takes
// deepOrderStarts[position] and every one above it deepOrder more, so a layer opened over another
// of its position draws above it. The mask draws just under the Middle stack, the loading
// indicator above everything.
class NxLayerController : public vx::Node {
public:
    using Position = NxLayer::Position;
    static constexpr int POSITIONS = 3;
    static constexpr int LOADING_ORDER = 30000;
    static constexpr double SIZE_CHECK_SECONDS = 10;
    // 16:9, the aspect ratio that decides the width/height matching (single precision).
    static constexpr float WIDE_RATIO = 1.78f;

    explicit NxLayerController(NxUiContext& ui, std::string name = "NxLayerController");
    ~NxLayerController() override;

    static NxLayerController* Instance();

    // --- Configuration (set before Start) ---
    vx::Node* rectMain = nullptr;  // stands for the screen size when set
    std::string firstLayer;
    std::string path = "UI/Layers";
    int deepOrder = 5;
    int deepPlaneDistance = 100;
    std::array<int, POSITIONS> deepOrderStarts{0, 1000, 2000};
    std::array<int, POSITIONS> planeDistanceStarts{3000, 2000, 1000};
    bool lanscapse = false;
    std::vector<std::string> readyLayers;
    std::vector<NxLayerTemplate> templateLayers;
    std::vector<vx::Node*> uiCanvasScalers;
    NxNotifyController* notify = nullptr;  // the toasts, scaled with the layers
    const NxLayerRegistry* resources = &NxLayerRegistry::BuiltIn();

    vx::Node& LayerMiniMask() const { return *layerMiniMask_; }
    NxLoading& LayerLoading() const { return *layerLoading_; }

    // Scene start: scale, ready layers into the cache, the first layer, the later size check.
    void Start();

    // --- Opening and closing ---
    NxLayer* ShowLayer(const std::string& key);
    NxLayer* ShowLayer(NxLayer* layer);
    template <typename T>
    T* ShowLayer(const std::string& key) {
        return dynamic_cast<T*>(ShowLayer(key));
    }
    NxLayer* CreateLayer(const std::string& key, const NxLayerTemplate* templ = nullptr);
    void HideLayer(const std::string& key);
    void HideLayer(NxLayer* layer);
    void CacheLayer(NxLayer* layer);
    void RemoveLayerGame();
    void GotoLogin();
    void HideAllLayer();
    void CloseAllPopupBottom();

    // --- Loading indicator ---
    void ShowLoading() { ShowLoading(true); }
    void ShowLoading(bool autoHide, std::function<void()> actionCallback = {});
    void HideLoading();
    bool IsLayerLoadingActive() const;

    // --- Floating windows ---
    void FocusMiniGame(NxDragLayerEvent* drag);

    // --- Searches ---
    NxLayer* GetLayer(const std::string& key) const;
    template <typename T>
    T* GetLayer() const {
        T* found = nullptr;
        for (auto& stack : layers_)
            for (NxLayer* l : stack)
                if (auto* t = dynamic_cast<T*>(l)) found = t;
        return found;
    }
    NxLayer* GetLayerCache(const std::string& key) const;
    template <typename T>
    T* GetLayerCache() const {
        T* found = nullptr;
        for (auto& [key, list] : layerCaches_)
            for (NxLayer* l : list)
                if (auto* t = dynamic_cast<T*>(l)) found = t;
        return found;
    }
    NxLayer* GetCurrentLayer(Position position) const;
    // The layer drawn over all others: the last of the highest position that has one.
    NxLayer* TopLayer() const;
    // Whether the top layer is open and takes input (its opening animation done).
    bool TopLayerReady() const;

    // --- Desktop keys ---
    // Esc: the top layer's OnBackKey; with only the scene's base screen open (or none), the
    // context's back-at-root action (the game asks to quit). Nothing while a layer animates or
    // the loading indicator shows.
    void HandleBack();
    // Enter nobody else took: the top layer's OnSubmitKey.
    bool HandleSubmit();
    bool IsCurrentLayer(const std::string& key) const;
    bool IsLayerExisted(const std::string& key) const;
    template <typename T>
    bool IsLayerExisted() const {
        return GetLayer<T>() != nullptr;
    }
    const NxLayerTemplate* GetTemplateLayer(const std::string& name) const;
    const std::vector<NxLayer*>& Layers(Position position) const { return layers_[int(position)]; }
    const std::vector<std::pair<std::string, std::vector<NxLayer*>>>& LayerCaches() const {
        return layerCaches_;
    }

    // --- Scaling ---
    void CalculatorScale();
    void ReloadCanvasScaler();
    float screenRatio = 0;
    float canvasScale = 0;
    int screenWidthCache = 0;
    int screenHeightCache = 0;
    bool IsIpad() const { return screenRatio < 1.5f; }
    // Screen pixels <-> the controller's units.
    vx::Vec2 GetMousePoint(vx::Vec2 screenPixels) const { return WorldToLocal(screenPixels); }
    vx::Vec2 WorldToScreenPoint(vx::Vec2 point) const { return LocalToWorld(point); }

    // Emitted (next frame) after layers were destroyed, so caches of pictures can let go of what
    // nothing shows any more.
    vx::Signal<> onReleaseUnusedAssets;

    // Invariant check for tests: indexes match, stacked layers are active children, cached ones
    // inactive, no layer twice. Empty when all holds, else what is wrong.
    std::string CheckInvariants() const;

private:
    std::vector<NxLayer*>& Stack(Position p) { return layers_[int(p)]; }
    void DestroyLayerObject(NxLayer* layer, bool releaseAssets);
    void ReleaseUnusedAssets();
    void ApplyScaleToAll();
    void WaitThenRemoveLayerGame(NxLayer* layer);
    vx::Vec2 ScreenSize() const;

    NxUiContext& ui_;
    std::array<std::vector<NxLayer*>, POSITIONS> layers_;
    std::vector<std::pair<std::string, std::vector<NxLayer*>>> layerCaches_;
    vx::Node* layerMiniMask_ = nullptr;
    NxLoading* layerLoading_ = nullptr;
    vx::Connection screenChanged_;
    vx::Connection back_, keys_;
    bool releasePending_ = false;
};

}  // namespace NxSdk
