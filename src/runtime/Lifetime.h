#pragma once

#include <memory>

namespace vx {

// Marks the life of an object that timed work, tweens and requests can belong to.
// Work keeps a Lifetime::Weak and checks it before it runs: once the owner is gone
// its work is dropped, never run. Not copyable: a copy would be a second identity.
class Lifetime {
public:
    class Weak {
    public:
        Weak() = default;
        bool Alive() const { return !flag_.expired(); }
        // Identity of the owner while it lives; null once it is gone.
        const void* Id() const { return flag_.lock().get(); }
        bool Owns(const Lifetime& owner) const {
            return !flag_.owner_before(owner.flag_) && !owner.flag_.owner_before(flag_);
        }

    private:
        friend class Lifetime;
        explicit Weak(const std::shared_ptr<char>& flag) : flag_(flag) {}
        std::weak_ptr<char> flag_;
    };

    Lifetime() : flag_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Weak Watch() const { return Weak(flag_); }
    const void* Id() const { return flag_.get(); }

private:
    std::shared_ptr<char> flag_;
};

}  // namespace vx
