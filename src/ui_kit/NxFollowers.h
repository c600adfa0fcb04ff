#pragma once

#include <string>

#include "runtime/MainLoop.h"
#include "ui_kit/NxBehaviour.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

// The size and order followers: small behaviours that keep one node in step with another.

// Takes the target's size (its own where a side does not follow) plus the offsets, when first
// shown with autoDetect and again secondDelay seconds later (at the end of that frame for 0).
class NxSizeFollow : public NxBehaviour {
public:
    explicit NxSizeFollow(NxUiContext& ui, std::string name = "NxSizeFollow")
        : NxBehaviour(std::move(name)), ui_(ui) {}

    vx::Node* target = nullptr;
    bool autoDetect = true;
    float secondDelay = 0;
    bool followWidth = true;
    bool followHeight = true;
    float offsetWidth = 0;
    float offsetHeight = 0;

    void Apply();

protected:
    void OnShown() override;

private:
    void Begin();
    NxUiContext& ui_;
    bool started_ = false;
};

// Sizes its hit area (its own rectangle, what takes touches) to the target's size, when first
// shown with autoDetect and again secondDelay seconds later: the size follower without offsets.
class NxBoxColliderSizeFollow : public NxSizeFollow {
public:
    explicit NxBoxColliderSizeFollow(NxUiContext& ui, std::string name = "NxBoxColliderSizeFollow")
        : NxSizeFollow(ui, std::move(name)) {}
};

// Keeps rectFollow (itself unless set) as much larger than the sum of rectTarget's stretch
// insets as it was when first shown: its size becomes that difference plus the insets. With
// autoDetect it looks again every secondDetect seconds and follows when an inset changed.
class NxFollowOffset : public NxBehaviour {
public:
    explicit NxFollowOffset(NxUiContext& ui, std::string name = "NxFollowOffset")
        : NxBehaviour(std::move(name)), ui_(ui) {}

    vx::Node* rectFollow = nullptr;
    vx::Node* rectTarget = nullptr;
    bool autoDetect = true;
    float secondDetect = 0.5f;

    void Apply();

protected:
    void OnShown() override;

private:
    void Begin();
    vx::Node& Follow() { return rectFollow ? *rectFollow : *this; }
    NxUiContext& ui_;
    bool recorded_ = false;
    vx::Vec2 difference_;
    vx::Insets seen_;
};

// Each time it is shown, draws at followCanvas's sorting order plus orderAdd.
class NxFollowOrder : public NxBehaviour {
public:
    explicit NxFollowOrder(std::string name = "NxFollowOrder") : NxBehaviour(std::move(name)) {}
    vx::Node* followCanvas = nullptr;
    int orderAdd = 1;

protected:
    void OnShown() override {
        if (followCanvas) SetSortingOrder(followCanvas->SortingOrder().value_or(0) + orderAdd);
    }
};

// At the end of every frame, moves back to sibling index `order` when something moved it.
class NxAlwayChildOrder : public vx::Node {
public:
    explicit NxAlwayChildOrder(NxUiContext& ui, std::string name = "NxAlwayChildOrder");
    size_t order = 0;

private:
    vx::Connection hook_;
};

// A node kept for the whole run as the only one of its name: the app puts it on the stage root
// (which survives scene changes); a second one of the same name destroys itself when it joins a
// stage. DestroyAll destroys every one there is.
class NxDonotDestroy : public vx::Node {
public:
    explicit NxDonotDestroy(std::string name) : vx::Node(std::move(name)) {}
    ~NxDonotDestroy() override;
    static void DestroyAll();
    bool IsSurvivor() const { return registered_; }

protected:
    void OnStageChanged(vx::Stage* stage) override;

private:
    bool registered_ = false;
};

}  // namespace NxSdk
