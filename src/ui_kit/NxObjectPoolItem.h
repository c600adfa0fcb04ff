#pragma once

#include "runtime/Lifetime.h"
#include "runtime/Signal.h"

namespace vx {
class Node;
}

namespace NxSdk {

// The marker every pooled copy carries: whether it is lent, and an event raised whenever it
// is handed back (copies listen to it to reset themselves). Owned by the pool, so it outlives
// the copy's listeners.
class NxObjectPoolItem {
public:
    NxObjectPoolItem() = default;
    NxObjectPoolItem(const NxObjectPoolItem&) = delete;
    NxObjectPoolItem& operator=(const NxObjectPoolItem&) = delete;

    bool isUsing = false;
    vx::Signal<> onGiveBack;

    // Clears isUsing and raises onGiveBack; the copy is neither moved nor hidden.
    void GiveBack() {
        isUsing = false;
        onGiveBack.Emit();
    }

    // The copy, or null once it has been destroyed.
    vx::Node* Object() const { return alive_.Alive() ? object_ : nullptr; }

private:
    friend class NxObjectPoolManager;
    vx::Node* object_ = nullptr;
    vx::Lifetime::Weak alive_;
};

}  // namespace NxSdk
