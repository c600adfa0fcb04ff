/*
 * Keeps a growing list of markers, one per copy, and lends copies by flipping the marker's isUsing
 * flag. Borrowing reuses the first idle copy or makes one; giving back raises the marker's event,
 * hides the copy and parks it under the pool again. Copies may be destroyed while lent, so markers
 * watch the node's lifetime and dead ones are pruned before the list is used for lending.
 */
#include "ui_kit/NxObjectPoolManager.h"

#include <algorithm>
#include <utility>

#include "common/NxCommon.h"
#include "runtime/Log.h"

namespace NxSdk {

namespace {
constexpr const char* LOG_TAG = "NxObjectPool";
}

NxObjectPoolManager::NxObjectPoolManager(std::string name, std::string templateName, Template templateFactory,
                                         vx::Vec2 hide, int amount)
    : vx::Node(std::move(name)),
      hidePosition(hide),
      amountFirst(amount),
      templateName_(std::move(templateName)),
      template_(std::move(templateFactory)) {}

NxObjectPoolManager::~NxObjectPoolManager() = default;

void NxObjectPoolManager::OnStageChanged(vx::Stage* stage) {
    if (stage) Start();
}

void NxObjectPoolManager::Start() {
    if (started_) return;
    started_ = true;
    Prune();
    // Copies borrowed before the start count too: with amountFirst 5 and two already made, three
    // more are added.
    while (static_cast<int>(pool_.size()) < amountFirst) {
        if (!MakeCopy().Object()) break;
    }
}

NxObjectPoolItem& NxObjectPoolManager::MakeCopy() {
    // The marker exists before the copy so that the factory can connect listeners to it.
    auto item = std::make_unique<NxObjectPoolItem>();
    std::unique_ptr<vx::Node> copy = template_ ? template_(*item) : nullptr;
    if (!copy) {
        vx::LogError(LOG_TAG, "the template of " + Name() + " made nothing; an empty node stands in");
        copy = std::make_unique<vx::Node>();
    }
    copy->SetName(templateName_ + std::to_string(count_));
    // Never goes down, so a name suffix is not reused after a copy is destroyed.
    ++count_;
    copy->SetActive(false);
    vx::Node& attached = AddChild(std::move(copy));
    attached.SetPosition(hidePosition);
    attached.SetScale(1.0F);
    item->object_ = &attached;
    // Lets Object() return null once the node is gone instead of a dangling pointer.
    item->alive_ = attached.Life().Watch();
    item->isUsing = false;
    pool_.push_back(std::move(item));
    // Markers are held by pointer, so this reference stays valid when the vector grows.
    return *pool_.back();
}

void NxObjectPoolManager::Prune() {
    if (givingBack_ > 0) return;  // GiveBackAll walks raw markers
    std::erase_if(pool_, [](const auto& item) { return !item->Object(); });
}

vx::Node* NxObjectPoolManager::BorrowObject() {
    Prune();
    NxObjectPoolItem* chosen = nullptr;
    for (const auto& item : pool_) {
        if (!item->isUsing) {
            chosen = item.get();
            break;
        }
    }
    if (!chosen) chosen = &MakeCopy();
    chosen->isUsing = true;
    return chosen->Object();
}

vx::Node* NxObjectPoolManager::BorrowInto(vx::Node* parent) {
    vx::Node* obj = BorrowObject();
    // Without a parent the copy stays where it is, still hidden, for the borrower to place.
    if (!obj || !parent) return obj;
    std::unique_ptr<vx::Node> detached = obj->Detach();
    if (!detached) return obj;  // held outside any tree by its borrower: left where it is
    return &NxCommon::SetParent(std::move(detached), *parent);
}

NxObjectPoolItem* NxObjectPoolManager::ItemOf(const vx::Node& obj) const {
    for (const auto& item : pool_) {
        if (item->Object() == &obj) return item.get();
    }
    return nullptr;
}

void NxObjectPoolManager::GiveBackObject(vx::Node& obj) {
    NxObjectPoolItem* item = ItemOf(obj);
    if (!item) {
        vx::LogWarning(LOG_TAG, "\"" + obj.Name() + "\" is not a copy of " + Name() + "; not taken back");
        return;
    }
    // Raised first, so listeners run while the copy is still under the borrower's parent and
    // before its position, rotation and scale are reset.
    item->GiveBack();
    obj.SetActive(false);
    if (obj.Parent() != this) {
        if (std::unique_ptr<vx::Node> detached = obj.Detach()) AddChild(std::move(detached));
    }
    obj.SetPosition(hidePosition);
    obj.SetRotation(0);
    obj.SetScale(1.0F);
}

void NxObjectPoolManager::GiveBackAll() {
    Prune();
    // Listeners may borrow again while being told; walk a snapshot.
    std::vector<NxObjectPoolItem*> lent;
    for (const auto& item : pool_) {
        if (item->isUsing) lent.push_back(item.get());
    }
    // Holds off Prune, which a listener can trigger by borrowing and which would free markers the
    // snapshot points to. It is a counter because a listener may call GiveBackAll again.
    ++givingBack_;
    for (NxObjectPoolItem* item : lent) {
        // An earlier listener may have destroyed this copy.
        if (vx::Node* obj = item->Object()) GiveBackObject(*obj);
    }
    --givingBack_;
}

std::vector<NxObjectPoolItem*> NxObjectPoolManager::Pool() const {
    std::vector<NxObjectPoolItem*> items;
    for (const auto& item : pool_) {
        // Destroyed copies can stay in the list until the next Prune, so they are skipped here.
        if (item->Object()) items.push_back(item.get());
    }
    return items;
}

}  // namespace NxSdk
