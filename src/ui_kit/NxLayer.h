#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Animator.h"
#include "runtime/KeyEvent.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

class NxDragLayerEvent;
class NxLayerController;

// A child drawing surface that stays a fixed number of sorting steps above its layer.
struct NxLayerChildOrder {
    vx::Node* node = nullptr;
    int addOrder = 0;
    void ResetOrder(int parentOrder) const {
        if (node) node->SetSortingOrder(parentOrder + addOrder);
    }
};

// A screen or popup: the base of every layer the controller opens by key. A screen class
// builds its node tree in its constructor (that code is its template), sets the template fields
// below, and overrides the hooks it needs, calling the base first.
//
// The layer is a drawing surface (its sorting order), an input group (switched off while it
// animates or lies under another layer) and, for animated types, owns an Animator whose clips
// end with the layer's end events. Screens never create or destroy layers: the controller does
// (cached on close, or destroyed with allowDestroy); a screen closes itself with Close().
//
// Invariant while open: layerIndex is the layer's index in its position's stack.
class NxLayer : public vx::Node {
public:
    enum class Position { Bootom = 0, Middle = 1, Top = 2 };
    enum class AnimType { None = 0, Slide = 1, Popup = 2, Normal = 3 };
    enum class AnimKey { OpenPopup = 0, Open = 1, ReOpen = 2, Close = 3, ClosePopup = 4, Hide = 5 };
    static std::string_view AnimKeyName(AnimKey key);

    // Seconds the slide and normal types wait before their animation starts, and after which a
    // popup that has not faded in is shown as it should be.
    static constexpr double ANIM_WAIT = 0.2;
    static constexpr double POPUP_CHECK = 0.5;

    explicit NxLayer(NxUiContext& ui, std::string name = {});
    ~NxLayer() override;

    // --- Template fields ---
    NxDragLayerEvent* dragMini = nullptr;
    vx::Node* gContentAll = nullptr;
    AnimType layerAnimType = AnimType::None;
    bool allowDestroy = false;
    bool isGameLayer = false;
    bool lockCanvasScale = false;
    Position position = Position::Bootom;
    std::vector<vx::Node*> childGraphicRaycasters;
    std::vector<NxLayerChildOrder> childOrders;

    // --- Run-time state ---
    int layerIndex = 0;
    std::string layerKey;
    bool isLayerAnimOpenDone = false;
    std::function<void()> onActionClose;
    float planeDistance = 0;

    // The animation machine (null for layers without one).
    vx::Animator* Anim() const { return anim_.get(); }
    bool AnimEnabled() const { return animEnabled_; }
    NxLayerController* Controller() const { return controller_; }
    NxUiContext& Ui() const { return ui_; }

    // --- Hooks, in the order the controller calls them ---
    virtual void ReloadCanvasScale(float screenRatio, float screenScale);
    virtual void StartLayer();
    virtual void FirstLoadLayer() {}
    virtual void ShowLayer() {}
    virtual void EnableLayer();
    virtual void ReloadLayer() {}
    virtual void BeforeHideLayer() {}
    virtual void DisableLayer();
    virtual void HideLayer() {}
    virtual void DestroyLayer() {}
    virtual void Close();
    // Desktop keys, offered to the top layer by the controller once it is open. Esc (the back
    // signal) closes the layer unless it says otherwise; Enter does nothing unless the layer has
    // a primary button. True when the key was used.
    virtual bool OnBackKey();
    virtual bool OnSubmitKey() { return false; }
    // Any other key nobody took (a screen's shortcuts); true when used.
    virtual bool OnShortcutKey(const vx::KeyEvent& /*e*/) { return false; }

    // --- End events of the animations ---
    virtual void OnLayerOpenDone();
    virtual void OnLayerCloseDone();
    virtual void OnLayerOpenPopupDone();
    virtual void OnLayerPopupCloseDone();
    virtual void OnLayerSlideHideDone();
    virtual void OnLayerReOpenDone();

    void InitLayer(std::string key, float screenRatio, float screenScale);
    void SetLayerIndex(int index) { layerIndex = index; }
    void SetActionClose(std::function<void()> onClose) { onActionClose = std::move(onClose); }
    // The layer's own input group and every entry of childGraphicRaycasters.
    void SetGraphicRaycaster(bool isEnable);
    bool GraphicRaycaster() const { return SubtreeInput(); }
    // Sorting order of the layer's surface, then of its child surfaces.
    void SetSortOrder(int order);
    int SortOrder() const { return SortingOrder().value_or(0); }
    void ResetPosition();
    void ResetAfterAnim();
    void PlayAnimation(AnimKey key);
    // The width/height matching the layer is laid out with (0 keeps the reference width, 1
    // the reference height); a template with lockCanvasScale sets its own here.
    float CanvasMatch() const { return canvasMatch_; }
    void SetCanvasMatch(float match);

protected:
    // Gives the layer the kit's clips for its type (slide, popup scale-fade, fade). Called by
    // InitLayer when the layer has content and no animator of its own; a screen may call it
    // earlier to add its own entries to the default clips.
    void InstallDefaultAnimations();
    // A custom animator (its clips must end with the end events' names).
    void SetAnimator(std::unique_ptr<vx::Animator> animator);
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnStageChanged(vx::Stage* stage) override;

private:
    friend class NxLayerController;
    void SetAnimEnabled(bool enabled);
    void HideLayerGuarded();
    void Trigger(AnimKey key);
    void OnClipEnd(const std::string& clip);
    void ApplyCanvasMatch();

    NxUiContext& ui_;
    NxLayerController* controller_ = nullptr;
    std::unique_ptr<vx::Animator> anim_;
    vx::Connection clipEnd_;
    bool animEnabled_ = false;
    float canvasMatch_ = 0;
    // Waits of the running animation; renewed when the layer is deactivated, which drops them.
    std::unique_ptr<vx::Lifetime> waits_ = std::make_unique<vx::Lifetime>();
    vx::TaskId pendingTrigger_ = 0;
};

}  // namespace NxSdk
