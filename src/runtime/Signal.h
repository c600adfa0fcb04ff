#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vx {

// Disconnects its slot when destroyed (or on Disconnect()). Move-only. Safe to outlive the
// signal: it then does nothing.
class Connection {
public:
    Connection() = default;
    Connection(Connection&& o) noexcept : disconnect_(std::move(o.disconnect_)) { o.disconnect_ = nullptr; }
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            disconnect_ = std::move(o.disconnect_);
            o.disconnect_ = nullptr;
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (disconnect_) {
            auto f = std::move(disconnect_);
            disconnect_ = nullptr;
            f();
        }
    }
    bool Connected() const { return static_cast<bool>(disconnect_); }
    // Keeps the slot connected for the signal's whole life.
    void Release() { disconnect_ = nullptr; }

private:
    template <typename...>
    friend class Signal;
    explicit Connection(std::function<void()> d) : disconnect_(std::move(d)) {}
    std::function<void()> disconnect_;
};

// Typed event with any number of listeners. Emitting is safe while listeners connect or
// disconnect (a slot added during an emit is first called on the next emit; a slot removed during
// an emit is not called after its removal), and while the signal itself is destroyed by a slot.
template <typename... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() : state_(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection Connect(Slot slot) {
        auto entry = std::make_shared<Entry>(Entry{std::move(slot), true});
        state_->entries.push_back(entry);
        std::weak_ptr<State> weakState = state_;
        std::weak_ptr<Entry> weakEntry = entry;
        return Connection([weakState, weakEntry] {
            auto e = weakEntry.lock();
            if (!e) return;
            e->live = false;
            if (auto s = weakState.lock()) s->dirty = true;
        });
    }

    void Emit(Args... args) {
        auto state = state_;  // keeps the listener list alive if a slot destroys this signal
        size_t count = state->entries.size();
        ++state->depth;
        for (size_t i = 0; i < count && i < state->entries.size(); ++i) {
            std::shared_ptr<Entry> e = state->entries[i];
            if (e->live) e->slot(args...);
        }
        if (--state->depth == 0 && state->dirty) {
            std::erase_if(state->entries, [](const auto& e) { return !e->live; });
            state->dirty = false;
        }
    }

    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& e : state_->entries)
            n += e->live ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        Slot slot;
        bool live;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        int depth = 0;
        bool dirty = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace vx
