/*
 * Moves layers between three position stacks and a cache. CreateLayer takes a cached layer or
 * builds one, gives it a draw order above its stack's top and returns it unstacked; ShowLayer
 * pushes it and starts its opening clip; HideLayer takes it out, renumbers what lay above and
 * starts the closing clip; CacheLayer parks it for reuse or destroys it. A stacked layer's
 * layerIndex has to equal its place in the stack, since HideLayer finds the neighbour below
 * through it. CalculatorScale has to run before layers are built or rescaled, because both use its
 * results.
 */
#include "ui_kit/NxLayerController.h"

#include <algorithm>
#include <exception>
#include <set>

#include "runtime/Button.h"
#include "runtime/Log.h"
#include "runtime/Stage.h"
#include "runtime/Steps.h"
#include "ui_kit/NxCanvasScaler.h"
#include "ui_kit/NxDragLayerEvent.h"
#include "ui_kit/NxLoading.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxUiTheme.h"

namespace NxSdk {
namespace {

// The controller constructed last; the constructor sets it and the destructor clears it.
NxLayerController* g_instance = nullptr;

// Hooks are screen code: an exception thrown there is logged and goes no further, so one faulty
// screen never breaks the stacks or reaches the frame loop.
template <typename F>
bool Guarded(const NxLayer* layer, const char* hook, F&& f) {
    // The result tells whether f ran to its end. A null layer is accepted and leaves the name in
    // the message empty.
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        vx::LogError("ui", std::string(hook) + " of layer '" + (layer ? layer->layerKey : "") +
                               "' threw: " + e.what());
    } catch (...) {
        vx::LogError("ui", std::string(hook) + " of layer '" + (layer ? layer->layerKey : "") + "' threw");
    }
    return false;
}

// Finishes when the layer's node is gone or inactive. The lifetime is tested first, so the raw
// pointer is not followed once the node has died.
vx::Steps WaitGoneOrHidden(vx::Lifetime::Weak alive, NxLayer* layer) {
    // A named awaiter over a by-reference closure: GCC 12 destroys non-trivial temporaries of a
    // co_await expression twice.
    vx::WaitUntil gone{[&alive, layer] { return !alive.Alive() || !layer->ActiveSelf(); }};
    co_await gone;
}

}  // namespace

NxLayerController::NxLayerController(NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    SetStretch(true);
    g_instance = this;

    // Dims what lies under floating windows; a tap on it lets them go to the background.
    auto& mask = Add<vx::Button>("layerMiniMask");
    mask.SetStretch(true);
    mask.SetTint(NxTheme::DIM);
    mask.SetActive(false);
    mask.onClick.Connect([this] { FocusMiniGame(nullptr); }).Release();
    layerMiniMask_ = &mask;

    layerLoading_ = &Add<NxLoading>(ui, "layerLoading");
    layerLoading_->SetSortingOrder(LOADING_ORDER);

    screenChanged_ =
        ui.GetStage().onScreenChanged.Connect([this](const vx::ScreenInfo&) { ApplyScaleToAll(); });
    // Only the controller of the scene on the stage answers the keys.
    back_ = ui.Loop().onBack.Connect([this] {
        if (Instance() == this && ActiveInHierarchy()) HandleBack();
    });
    // Key repeats are dropped, so holding a key triggers one action. Enter goes to HandleSubmit,
    // Escape is left to the back signal above, and other known keys go to the top layer as
    // shortcuts. TopLayerReady also guarantees that TopLayer is not null here.
    keys_ = ui.Loop().Input().onUnhandledKey.Connect([this](vx::KeyEvent& e) {
        if (e.repeat || Instance() != this || !ActiveInHierarchy()) return;
        if (e.key == vx::Key::Enter) {
            e.handled = HandleSubmit();
        } else if (e.key != vx::Key::Escape && e.key != vx::Key::Unknown && TopLayerReady()) {
            NxLayer* top = TopLayer();
            Guarded(top, "OnShortcutKey", [&] { e.handled = top->OnShortcutKey(e); });
        }
    });
}

NxLayerController::~NxLayerController() {
    // A newer controller may have registered itself already; clearing without the test would drop
    // that one.
    if (g_instance == this) g_instance = nullptr;
}

NxLayerController* NxLayerController::Instance() {
    return g_instance;
}

void NxLayerController::Start() {
    // The scale has to be known first: CreateLayer hands screenRatio and canvasScale to each layer
    // it builds.
    CalculatorScale();
    ReloadCanvasScaler();
    // Builds the listed layers ahead of time, so that a later CreateLayer with the same key finds
    // them in the cache. They go through the hiding hooks without having been stacked. One with
    // allowDestroy set is destroyed by CacheLayer instead of being kept.
    for (const std::string& key : readyLayers) {
        NxLayer* layer = CreateLayer(key);
        if (!layer) continue;
        Guarded(layer, "BeforeHideLayer", [&] { layer->BeforeHideLayer(); });
        Guarded(layer, "HideLayer", [&] { layer->HideLayer(); });
        layer->SetActive(false);
        CacheLayer(layer);
    }
    if (!firstLayer.empty()) {
        // A failed build gives null, which ShowLayer passes through, so FirstLoadLayer runs just
        // for a layer that was really created and by then is stacked.
        if (NxLayer* first = ShowLayer(CreateLayer(firstLayer)))
            Guarded(first, "FirstLoadLayer", [&] { first->FirstLoadLayer(); });
    }
    // Some platforms report the final screen size late: check once more.
    ui_.GetScheduler().After(Life(), SIZE_CHECK_SECONDS, [this] {
        // Compared in whole pixels, the way CalculatorScale stored them, so a fractional
        // difference does not trigger a rescale.
        vx::Vec2 size = ScreenSize();
        if (int(size.x) != screenWidthCache || int(size.y) != screenHeightCache) {
            CalculatorScale();
            ReloadCanvasScaler();
        }
    });
}

// With duplicate names the first template wins. The pointer leads into templateLayers and is
// invalid once that vector reallocates.
const NxLayerTemplate* NxLayerController::GetTemplateLayer(const std::string& name) const {
    for (const NxLayerTemplate& t : templateLayers)
        if (t.name == name) return &t;
    return nullptr;
}

// Returns an active layer that is not on a stack yet, or null when nothing could be built. The
// draw order comes from the stack's top at this moment, so ShowLayer should follow before another
// layer of the same position is created; otherwise both get the same order.
NxLayer* NxLayerController::CreateLayer(const std::string& key, const NxLayerTemplate* templ) {
    NxLayer* layer = nullptr;
    bool isNew = false;
    // The layer cached longest under the key is reused first. A template passed by the caller has
    // no effect when a cached layer is found.
    for (auto& [cachedKey, list] : layerCaches_) {
        if (cachedKey != key || list.empty()) continue;
        layer = list.front();
        list.erase(list.begin());
        layer->SetActive(true);
        break;
    }
    if (!layer) {
        std::unique_ptr<NxLayer> made;
        try {
            const NxLayerTemplate* t = templ ? templ : GetTemplateLayer(key);
            // A template with a build function wins; without one the registry is asked. With the
            // default path, the key "LPopup" is looked up as "UI/Layers/LPopup".
            if (t && t->build) {
                made = t->build(ui_);
            } else if (resources) {
                if (const NxLayerBuilder* build = resources->Find(path + "/" + key)) made = (*build)(ui_);
            }
        } catch (const std::exception& e) {
            vx::LogError("ui", "building layer '" + key + "' failed: " + e.what());
            made.reset();
        } catch (...) {
            made.reset();
        }
        if (!made) {
            vx::LogError("ui", key + " Layer not found from local");
            return nullptr;
        }
        // The controller is set before the layer joins the tree. The raw pointer is taken before
        // the move, because made is empty afterwards while the layer lives on as a child.
        made->controller_ = this;
        layer = made.get();
        AddChild(std::move(made));
        layer->InitLayer(key, screenRatio, canvasScale);
        isNew = true;
    }
    auto& stack = Stack(layer->position);
    size_t n = stack.size();
    int order = deepOrderStarts[size_t(layer->position)];
    float distance = float(planeDistanceStarts[size_t(layer->position)]);
    // Counts on from the top layer rather than from n, because closing a lower layer leaves a gap.
    // With Middle layers at 1000 and 1005, closing the first leaves 1005, so the next gets 1010;
    // 1000 + 1 * 5 would collide with the open one. The plane distance goes the other way, 100
    // less per layer by default.
    if (n > 0) {
        order = stack.back()->SortOrder() + deepOrder;
        distance = stack.back()->planeDistance - float(deepPlaneDistance);
    }
    layer->SetAsLastSibling();
    layer->SetName(key + "_" + std::to_string(n + 1));
    layer->SetSortOrder(order);
    layer->planeDistance = distance;
    // StartLayer runs once in a layer's life, right after building; ShowLayer runs again each time
    // it comes out of the cache.
    if (isNew) Guarded(layer, "StartLayer", [&] { layer->StartLayer(); });
    Guarded(layer, "ShowLayer", [&] { layer->ShowLayer(); });
    return layer;
}

NxLayer* NxLayerController::ShowLayer(const std::string& key) {
    return ShowLayer(CreateLayer(key));
}

// Pushes the layer on the stack of its position and returns it. Null is passed through, so the
// result of a failed CreateLayer can be given directly. A layer that is already open is returned
// untouched, since a second entry would break the indexes.
NxLayer* NxLayerController::ShowLayer(NxLayer* layer) {
    if (!layer) return nullptr;
    auto& stack = Stack(layer->position);
    if (std::find(stack.begin(), stack.end(), layer) != stack.end()) {
        vx::LogWarning("ui", "layer '" + layer->layerKey + "' is already open");
        return layer;
    }
    // A caller may pass a layer that is still cached; it must leave the cache, or CreateLayer
    // could hand it out again while it is open.
    for (auto& [key, list] : layerCaches_)
        std::erase(list, layer);
    layer->SetActive(true);
    // Read before the push, after which back() would be the new layer itself.
    NxLayer* previous = stack.empty() ? nullptr : stack.back();
    if (previous) Guarded(previous, "DisableLayer", [&] { previous->DisableLayer(); });
    if (layer->position == Position::Middle) {
        // One below the first Middle order, by default 1000 - 1 = 999, so the mask dims the Bootom
        // layers but not the floating windows.
        layerMiniMask_->SetSortingOrder(deepOrderStarts[size_t(Position::Middle)] - 1);
        layerMiniMask_->SetActive(true);
    }
    // The size before the push is the place the layer gets: 0 on an empty stack.
    layer->SetLayerIndex(int(stack.size()));
    stack.push_back(layer);
    Guarded(layer, "EnableLayer", [&] { layer->EnableLayer(); });
    // The type of the new layer decides, not that of the covered one: "Hide" is requested from the
    // layer below whenever a Slide layer opens over it.
    switch (layer->layerAnimType) {
        case NxLayer::AnimType::Slide:
            layer->PlayAnimation(NxLayer::AnimKey::Open);
            if (previous) previous->PlayAnimation(NxLayer::AnimKey::Hide);
            break;
        case NxLayer::AnimType::Normal:
            layer->PlayAnimation(NxLayer::AnimKey::Open);
            break;
        case NxLayer::AnimType::Popup:
            layer->PlayAnimation(NxLayer::AnimKey::OpenPopup);
            break;
        case NxLayer::AnimType::None:
            break;
    }
    return layer;
}

// Where several open layers share the key, GetLayer's search order picks the one to close.
void NxLayerController::HideLayer(const std::string& key) {
    if (NxLayer* layer = GetLayer(key)) HideLayer(layer);
}

// Takes the layer off its stack at once; its closing clip plays afterwards. Example: in A, B, C,
// hiding B (index 1) reloads A and gives C index 1; hiding C (index 2) reloads B and enables it as
// the new top.
void NxLayerController::HideLayer(NxLayer* layer) {
    if (!layer) return;
    auto& stack = Stack(layer->position);
    auto it = std::find(stack.begin(), stack.end(), layer);
    // A layer that is already closing has left the stack, so a second call ends here.
    if (it == stack.end()) return;
    stack.erase(it);
    int index = layer->layerIndex;
    NxLayer* previous = nullptr;
    // The erase shifted just the layers above, so index - 1 still names the one directly below.
    if (index > 0 && size_t(index - 1) < stack.size()) {
        previous = stack[size_t(index - 1)];
        try {
            // The layer below is made active before it reloads. If either step throws, previous
            // becomes null, and the layer is neither enabled nor slid back below.
            previous->SetActive(true);
            previous->ReloadLayer();
        } catch (const std::exception& e) {
            vx::LogError("ui", "DONOT HAVE LAYER " + std::to_string(index - 1) + " - " + e.what());
            previous = nullptr;
        } catch (...) {
            vx::LogError("ui", "DONOT HAVE LAYER " + std::to_string(index - 1) + " - unknown error");
            previous = nullptr;
        }
    }
    // After the erase the size equals the index of the former top: hiding index 2 of three leaves
    // a size of 2.
    bool wasTop = size_t(index) == stack.size();
    if (!wasTop) {
        for (size_t i = size_t(std::max(0, index)); i < stack.size(); ++i)
            stack[i]->SetLayerIndex(int(i));
    } else if (previous) {
        Guarded(previous, "EnableLayer", [&] { previous->EnableLayer(); });
    }
    Guarded(layer, "BeforeHideLayer", [&] { layer->BeforeHideLayer(); });
    // The last floating window is closing: the mask goes, and cached game layers are destroyed
    // once this layer is out of sight. The wait is set up before the switch, while the layer is
    // certain to exist.
    if (layer->position == Position::Middle && stack.empty()) {
        layerMiniMask_->SetActive(false);
        WaitThenRemoveLayerGame(layer);
    }
    switch (layer->layerAnimType) {
        // With no clip to wait for, the layer is hidden and then destroyed or cached right here.
        // The other types just start their clip.
        case NxLayer::AnimType::None:
            Guarded(layer, "HideLayer", [&] { layer->HideLayer(); });
            if (layer->allowDestroy)
                DestroyLayerObject(layer, true);
            else
                CacheLayer(layer);
            break;
        case NxLayer::AnimType::Slide:
            layer->PlayAnimation(NxLayer::AnimKey::Close);
            // Only the layer that becomes the top slides back in; one still covered stays put.
            if (previous && wasTop) previous->PlayAnimation(NxLayer::AnimKey::ReOpen);
            break;
        case NxLayer::AnimType::Popup:
            layer->PlayAnimation(NxLayer::AnimKey::ClosePopup);
            break;
        case NxLayer::AnimType::Normal:
            layer->PlayAnimation(NxLayer::AnimKey::Close);
            break;
    }
}

// Switches the layer off and files it under its key for reuse. With allowDestroy set it is
// destroyed instead, even if it is still on a stack.
void NxLayerController::CacheLayer(NxLayer* layer) {
    if (!layer) return;
    if (layer->allowDestroy) {
        DestroyLayerObject(layer, true);
        return;
    }
    layer->SetActive(false);
    // The layer is inactive by now but keeps its place and index, so HideLayer can switch it on
    // again when the one above closes.
    for (auto& stack : layers_)
        if (std::find(stack.begin(), stack.end(), layer) != stack.end()) return;  // still open: keep it there
    for (auto& [key, list] : layerCaches_) {
        if (key != layer->layerKey) continue;
        // Caching the same layer twice must not list it twice, or CreateLayer could hand it out
        // two times.
        if (std::find(list.begin(), list.end(), layer) == list.end()) list.push_back(layer);
        return;
    }
    layerCaches_.emplace_back(layer->layerKey, std::vector<NxLayer*>{layer});
}

// Takes the layer out of both stores before its hook runs, so searches made from DestroyLayer no
// longer find it. Callers that destroy several layers pass false for releaseAssets and request the
// release once at the end.
void NxLayerController::DestroyLayerObject(NxLayer* layer, bool releaseAssets) {
    for (auto& stack : layers_)
        std::erase(stack, layer);
    for (auto& [key, list] : layerCaches_)
        std::erase(list, layer);
    Guarded(layer, "DestroyLayer", [&] { layer->DestroyLayer(); });
    layer->SetActive(false);
    layer->Destroy();
    if (releaseAssets) ReleaseUnusedAssets();
}

void NxLayerController::ReleaseUnusedAssets() {
    // Several requests before the next frame become one signal; HideAllLayer, for one, asks twice
    // in a row.
    if (releasePending_) return;
    releasePending_ = true;
    // Next frame: the destroyed objects are gone by then (destruction happens at the frame's end).
    ui_.GetScheduler().After(Life(), 0, [this] {
        // Reset before emitting, so a listener that destroys more layers can request another
        // round.
        releasePending_ = false;
        onReleaseUnusedAssets.Emit();
    });
}

// Destroys the cached layers marked isGameLayer. Open ones are left alone, as the stacks are not
// searched.
void NxLayerController::RemoveLayerGame() {
    for (auto& [key, list] : layerCaches_) {
        // Runs from the back, so that erasing an entry does not shift those still to be visited.
        for (size_t i = list.size(); i-- > 0;) {
            NxLayer* layer = list[i];
            if (!layer->isGameLayer) continue;
            list.erase(list.begin() + std::ptrdiff_t(i));
            Guarded(layer, "DisableLayer", [&] { layer->DisableLayer(); });
            Guarded(layer, "BeforeHideLayer", [&] { layer->BeforeHideLayer(); });
            Guarded(layer, "HideLayer", [&] { layer->HideLayer(); });
            DestroyLayerObject(layer, false);
        }
    }
    ReleaseUnusedAssets();
}

// RemoveLayerGame looks just at the cache, so it would miss a layer whose closing clip is still
// playing. Waiting until the layer is inactive or gone gives CacheLayer time to deal with it
// first.
void NxLayerController::WaitThenRemoveLayerGame(NxLayer* layer) {
    ui_.GetScheduler().Start(Life(), WaitGoneOrHidden(layer->Life().Watch(), layer),
                             [this] { RemoveLayerGame(); });
}

// Clears the stacks first, so the first layer opens alone. It may come from the cache, and unlike
// in Start, FirstLoadLayer is not called.
void NxLayerController::GotoLogin() {
    HideAllLayer();
    ShowLayer(CreateLayer(firstLayer));
}

// Closes everything at once, without closing clips. Layers that may not be destroyed return to the
// cache, from which RemoveLayerGame then removes the game layers.
void NxLayerController::HideAllLayer() {
    HideLoading();
    layerMiniMask_->SetActive(false);
    for (Position p : {Position::Middle, Position::Top, Position::Bootom}) {
        // A copy, because the loop erases from the real stack as it goes.
        std::vector<NxLayer*> stack = Stack(p);
        for (NxLayer* layer : stack) {
            Guarded(layer, "DisableLayer", [&] { layer->DisableLayer(); });
            Guarded(layer, "BeforeHideLayer", [&] { layer->BeforeHideLayer(); });
            Guarded(layer, "HideLayer", [&] { layer->HideLayer(); });
            if (layer->allowDestroy) {
                DestroyLayerObject(layer, false);
            } else {
                layer->ResetPosition();
                // Has to come before CacheLayer, which leaves a layer that is still stacked out of
                // the cache.
                std::erase(Stack(p), layer);
                CacheLayer(layer);
            }
        }
        Stack(p).clear();
    }
    RemoveLayerGame();
    ReleaseUnusedAssets();
}

void NxLayerController::CloseAllPopupBottom() {
    // A copy, so that closing a popup may change the stack during the loop.
    std::vector<NxLayer*> stack = Stack(Position::Bootom);
    for (NxLayer* layer : stack)
        if (layer->layerKey == "LPopup") layer->Close();
}

void NxLayerController::ShowLoading(bool autoHide, std::function<void()> actionCallback) {
    layerLoading_->ShowLoading(autoHide, std::move(actionCallback));
}

void NxLayerController::HideLoading() {
    layerLoading_->HideLoading();
}

bool NxLayerController::IsLayerLoadingActive() const {
    return layerLoading_->IsShowing();
}

// With null, the floating windows go to the background: no mask and 40 % opacity. Otherwise they
// all become opaque and the window owning drag is raised to the top. A drag that belongs to no
// open window changes opacity and mask but not the order.
void NxLayerController::FocusMiniGame(NxDragLayerEvent* drag) {
    std::vector<NxLayer*> minis;
    for (NxLayer* l : Stack(Position::Middle))
        if (l->dragMini) minis.push_back(l);
    if (minis.empty()) return;
    if (!drag) {
        layerMiniMask_->SetActive(false);
        for (NxLayer* l : minis)
            if (l->dragMini->canvasGroup) l->dragMini->canvasGroup->SetOpacity(0.4f);
        return;
    }
    layerMiniMask_->SetSortingOrder(deepOrderStarts[size_t(Position::Middle)] - 1);
    layerMiniMask_->SetActive(true);
    for (NxLayer* l : minis)
        if (l->dragMini->canvasGroup) l->dragMini->canvasGroup->SetOpacity(1);
    // Sorted by draw order, so the last one is the window in front.
    std::stable_sort(minis.begin(), minis.end(),
                     [](const NxLayer* a, const NxLayer* b) { return a->SortOrder() < b->SortOrder(); });
    NxLayer* top = minis.back();
    auto target =
        std::find_if(minis.begin(), minis.end(), [drag](const NxLayer* l) { return l->dragMini == drag; });
    // Swapping keeps the set of orders and indexes unique without renumbering. With orders 1000,
    // 1005, 1010, focusing the first gives it 1010 and index 2, the former top gets 1000 and index
    // 0, and the middle one stays at 1005.
    if (target != minis.end() && *target != top) {
        NxLayer* t = *target;
        std::swap(t->layerIndex, top->layerIndex);
        int order = t->SortOrder();
        t->SetSortOrder(top->SortOrder());
        top->SetSortOrder(order);
        std::swap(t->planeDistance, top->planeDistance);
    }
    auto& middle = Stack(Position::Middle);
    // Puts the stack back in draw order, so that each place matches the swapped indexes and back()
    // is the focused window.
    std::stable_sort(middle.begin(), middle.end(),
                     [](const NxLayer* a, const NxLayer* b) { return a->SortOrder() < b->SortOrder(); });
}

// Goes from the top down within a stack, so the newest of equal keys wins there; across stacks a
// match in Bootom comes before one in Middle or Top.
NxLayer* NxLayerController::GetLayer(const std::string& key) const {
    for (auto& stack : layers_)
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            if ((*it)->layerKey == key) return *it;
    return nullptr;
}

// Returns the layer cached last under the key, whereas CreateLayer reuses the one cached first;
// with two copies these differ.
NxLayer* NxLayerController::GetLayerCache(const std::string& key) const {
    for (auto& [cachedKey, list] : layerCaches_)
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)->layerKey == key) return *it;
    return nullptr;
}

NxLayer* NxLayerController::GetCurrentLayer(Position position) const {
    auto& stack = layers_[size_t(position)];
    return stack.empty() ? nullptr : stack.back();
}

NxLayer* NxLayerController::TopLayer() const {
    for (int p = POSITIONS - 1; p >= 0; --p)
        if (!layers_[size_t(p)].empty()) return layers_[size_t(p)].back();
    return nullptr;
}

// True implies that TopLayer is not null, which the key handlers rely on.
bool NxLayerController::TopLayerReady() const {
    NxLayer* top = TopLayer();
    return top && top->ActiveInHierarchy() && top->GraphicRaycaster() && !IsLayerLoadingActive();
}

void NxLayerController::HandleBack() {
    if (IsLayerLoadingActive()) return;
    NxLayer* top = TopLayer();
    // TopLayer looks at the highest position first, so a top in Bootom means that Middle and Top
    // are empty; one layer there is then the only open one.
    const bool baseOnly = !top || (top->position == Position::Bootom && Layers(Position::Bootom).size() == 1);
    if (baseOnly) {
        // Without any layer TopLayerReady is false too, so the test applies just when there is a
        // top; an empty scene still reaches BackAtRoot.
        if (top && !TopLayerReady()) return;
        ui_.BackAtRoot();
        return;
    }
    if (!TopLayerReady()) return;
    Guarded(top, "OnBackKey", [&] { top->OnBackKey(); });
}

bool NxLayerController::HandleSubmit() {
    if (!TopLayerReady()) return false;
    NxLayer* top = TopLayer();
    // Stays false if the hook throws, so Enter is then reported as unused.
    bool used = false;
    Guarded(top, "OnSubmitKey", [&] { used = top->OnSubmitKey(); });
    return used;
}

// Checks the top of each position, so a layer also counts while one of a higher position is drawn
// over it.
bool NxLayerController::IsCurrentLayer(const std::string& key) const {
    for (auto& stack : layers_)
        if (!stack.empty() && stack.back()->layerKey == key) return true;
    return false;
}

bool NxLayerController::IsLayerExisted(const std::string& key) const {
    return GetLayer(key) != nullptr;
}

// Takes rectMain when it has a real size, next the stage this node is on, and last the context's
// stage, which also serves while the node is on none.
vx::Vec2 NxLayerController::ScreenSize() const {
    if (rectMain) {
        vx::Vec2 s = rectMain->Size();
        if (s.x > 0 && s.y > 0) return s;
    }
    if (vx::Stage* stage = GetStage()) return stage->Screen().pixels;
    return ui_.GetStage().Screen().pixels;
}

// Works out the long-to-short ratio and the matching, without applying them; ReloadCanvasScaler
// does that. In portrait, 1080 x 1920 gives 1.777, just under WIDE_RATIO, so canvasScale is 1, and
// 1080 x 2340 gives 2.167, so it is 0. Landscape picks the opposite values.
void NxLayerController::CalculatorScale() {
    vx::Vec2 size = ScreenSize();
    // A side that is still zero is replaced by the reference size, which keeps the division below
    // valid.
    float width = size.x > 0 ? size.x : vx::UiScaler::REFERENCE.x;
    float height = size.y > 0 ? size.y : vx::UiScaler::REFERENCE.y;
    if (lanscapse) {
        screenRatio = width / height;
        canvasScale = screenRatio > WIDE_RATIO ? 1.0f : 0.0f;
    } else {
        screenRatio = height / width;
        canvasScale = screenRatio > WIDE_RATIO ? 0.0f : 1.0f;
    }
    // Stores the measured size, not the substitute, so the later check in Start notices when a
    // real size arrives.
    screenWidthCache = int(size.x);
    screenHeightCache = int(size.y);
}

// Passes on the current screenRatio and canvasScale without recomputing them, so CalculatorScale
// has to come first.
void NxLayerController::ReloadCanvasScaler() {
    for (vx::Node* node : uiCanvasScalers)
        if (node) NxCanvasScaler::Apply(*node, canvasScale);
    for (auto& stack : layers_)
        for (NxLayer* l : stack)
            Guarded(l, "ReloadCanvasScale", [&] { l->ReloadCanvasScale(screenRatio, canvasScale); });
    // Cached layers come back with the current matching too.
    for (auto& [key, list] : layerCaches_)
        for (NxLayer* l : list)
            Guarded(l, "ReloadCanvasScale", [&] { l->ReloadCanvasScale(screenRatio, canvasScale); });
    if (notify) notify->ReloadCanvasScale(screenRatio, canvasScale);
}

void NxLayerController::ApplyScaleToAll() {
    // The screen changed size: every root keeps its matching and takes the new size.
    for (vx::Node* node : uiCanvasScalers)
        if (node) NxCanvasScaler::Apply(*node, canvasScale);
    // Goes through the children rather than the stacks and the cache, which also reaches layers
    // that are in neither while they animate out.
    for (auto& child : Children())
        if (auto* layer = dynamic_cast<NxLayer*>(child.get())) layer->ApplyCanvasMatch();
}

std::string NxLayerController::CheckInvariants() const {
    // Shared by the stacks and the cache, so it catches a layer listed in both as well as one
    // listed twice in the same place.
    std::set<const NxLayer*> seen;
    for (int p = 0; p < POSITIONS; ++p) {
        const auto& stack = layers_[size_t(p)];
        for (size_t i = 0; i < stack.size(); ++i) {
            const NxLayer* l = stack[i];
            if (!seen.insert(l).second) return "layer '" + l->layerKey + "' listed twice";
            if (l->layerIndex != int(i))
                return "layer '" + l->layerKey + "' has index " + std::to_string(l->layerIndex) + " at " +
                       std::to_string(i);
            if (int(l->position) != p) return "layer '" + l->layerKey + "' in the wrong stack";
            if (l->Parent() != this) return "layer '" + l->layerKey + "' is not a child of the controller";
            // Just the top has to be active; covered layers may be switched off.
            if (i + 1 == stack.size() && !l->ActiveSelf())
                return "top layer '" + l->layerKey + "' is inactive";
            if (i > 0 && stack[i - 1]->SortOrder() >= l->SortOrder())
                return "layer '" + l->layerKey + "' does not draw above the one below it";
        }
    }
    for (auto& [key, list] : layerCaches_) {
        for (const NxLayer* l : list) {
            if (!seen.insert(l).second)
                return "layer '" + l->layerKey + "' both open and cached, or cached twice";
            if (l->ActiveSelf()) return "cached layer '" + l->layerKey + "' is active";
            if (l->layerKey != key) return "layer '" + l->layerKey + "' cached under '" + key + "'";
        }
    }
    return {};
}

}  // namespace NxSdk
