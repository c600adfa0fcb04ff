#pragma once

// LazyTable: a fixed-size array of trivially copyable entries that reads as all zero bytes,
// allocated on first use. The memory comes from calloc, whose large blocks are fresh pages of
// the OS: a page costs nothing until the search first touches it, so a query that needs a few
// hundred entries of a 16 MB table pays for a few pages, not for clearing 16 MB.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace vexaquz::analysis {

template <typename T>
class LazyTable {
    static_assert(std::is_trivially_copyable_v<T>, "entries are zero bytes until written");

public:
    // count is rounded down to a power of two (at least 1) so that a key's low bits index it.
    explicit LazyTable(std::size_t count) {
        count_ = 1;
        while (count_ * 2 <= count)
            count_ *= 2;
    }

    std::size_t Size() const { return count_; }
    bool Allocated() const { return data_ != nullptr; }

    T& At(std::uint64_t key) {
        if (!data_) Allocate();
        return data_.get()[key & (count_ - 1)];
    }
    // Nullptr when nothing was ever written (an unallocated table holds only zero entries).
    const T* Find(std::uint64_t key) const { return data_ ? &data_.get()[key & (count_ - 1)] : nullptr; }

    // Back to all zero bytes: the pages go back to the OS and come back zeroed when touched.
    void Reset() { data_.reset(); }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };

    void Allocate() {
        data_.reset(static_cast<T*>(std::calloc(count_, sizeof(T))));
        if (!data_) throw std::bad_alloc();
    }

    std::unique_ptr<T, Free> data_;
    std::size_t count_ = 1;
};

}  // namespace vexaquz::analysis
