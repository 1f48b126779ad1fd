#pragma once
// A fixed array with the original's inclusive bounds Lo..Hi; every access is
// checked and an index outside the bounds raises a subscript failure, so a
// value taken from a frame, a file or the user never reaches memory unchecked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/failure.h"

namespace platform {

template <class T, long Lo, long Hi>
class Array {
    static_assert(Hi >= Lo, "empty array");

public:
    static constexpr long lower = Lo;
    static constexpr long upper = Hi;
    static constexpr std::size_t count = static_cast<std::size_t>(Hi - Lo + 1);

    T& operator()(long i) { return items_[slot(i)]; }
    const T& operator()(long i) const { return items_[slot(i)]; }
    T& operator[](long i) { return items_[slot(i)]; }
    const T& operator[](long i) const { return items_[slot(i)]; }

    static bool inBounds(long i) { return i >= Lo && i <= Hi; }
    void fill(const T& value) { items_.fill(value); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }

private:
    static std::size_t slot(long i) {
        if (!inBounds(i))
            fail(FailureKind::Subscript, "index " + std::to_string(i) + " outside " + std::to_string(Lo) + ".." +
                                             std::to_string(Hi));
        return static_cast<std::size_t>(i - Lo);
    }
    std::array<T, count> items_{};
};

}  // namespace platform
