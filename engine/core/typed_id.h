#pragma once
// Numbers that name things of one kind (a running sequence, a tween): an id of one kind does
// not pass for an id of another or for a plain number. 0 names nothing.
#include <compare>
#include <cstddef>
#include <cstdint>

namespace engine {

template <class Tag> class TypedId {
  public:
    constexpr TypedId() = default;
    constexpr TypedId(std::nullptr_t) {} // `id = 0` and `id = nullptr` both clear it
    static constexpr TypedId fromValue(uint64_t v) {
        TypedId id;
        id.value_ = v;
        return id;
    }
    constexpr uint64_t value() const { return value_; }
    constexpr explicit operator bool() const { return value_ != 0; }
    friend constexpr bool operator==(TypedId, TypedId) = default;
    friend constexpr auto operator<=>(TypedId, TypedId) = default;

  private:
    uint64_t value_ = 0;
};

} // namespace engine
