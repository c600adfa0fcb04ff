#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Node.h"
#include "ui_kit/NxObjectPoolItem.h"

namespace NxSdk {

// Lends copies of one display template (a tray entry, a hint arrow, a sound player) and takes
// them back, so a screen never makes or destroys such objects while the player plays.
// Stores the template (a name and a factory; the factory gets the copy's marker so the copy
// can listen to onGiveBack), every copy made so far in order of creation, the parking
// position and how many copies to make at start.
//
// Each copy is idle (hidden, a child of the pool at hidePosition, not in use) or lent (in use,
// placed and shown by its borrower). The pool only grows; a lent copy destroyed together with
// its borrower's tree simply leaves the list. Main thread only.
class NxObjectPoolManager : public vx::Node {
public:
    using Template = std::function<std::unique_ptr<vx::Node>(NxObjectPoolItem& marker)>;

    NxObjectPoolManager(std::string name, std::string templateName, Template templateFactory,
                        vx::Vec2 hidePosition = {}, int amountFirst = 0);
    ~NxObjectPoolManager() override;

    vx::Vec2 hidePosition;
    int amountFirst = 0;

    // Makes copies until the pool holds amountFirst, each hidden at once. Runs once; it also
    // runs by itself when the pool first joins a stage.
    void Start();

    // Lends the first idle copy (a new one when none is idle). It stays hidden where it is:
    // the borrower places and shows it.
    vx::Node* BorrowObject();
    template <typename T>
    T* BorrowObject() {
        return dynamic_cast<T*>(BorrowObject());
    }
    // Lends a copy and, when a parent is given, moves it there at the origin, scale 1, shown.
    template <typename T>
    T* BorrowObject(vx::Node* parent) {
        return dynamic_cast<T*>(BorrowInto(parent));
    }

    // Takes one copy back: marker given back, hidden, parked under the pool at hidePosition
    // with no rotation and scale 1. An object that is not one of this pool's copies is left
    // alone (logged).
    void GiveBackObject(vx::Node& obj);
    // Gives back every lent copy, in list order.
    void GiveBackAll();

    // The markers of every copy still alive, in order of creation.
    std::vector<NxObjectPoolItem*> Pool() const;
    NxObjectPoolItem* ItemOf(const vx::Node& obj) const;
    // The suffix of the next copy's name.
    int Count() const { return count_; }

protected:
    void OnStageChanged(vx::Stage* stage) override;

private:
    NxObjectPoolItem& MakeCopy();
    vx::Node* BorrowInto(vx::Node* parent);
    void Prune();

    std::string templateName_;
    Template template_;
    std::vector<std::unique_ptr<NxObjectPoolItem>> pool_;
    int count_ = 1;
    bool started_ = false;
    int givingBack_ = 0;
};

}  // namespace NxSdk
