#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

// FNV-1a over the values of a fixed-size array of integers, for the keys the voxel batch builds
// its maps of faces and corners by.
struct ArrayHash {
  template <class T, std::size_t N>
  std::size_t operator()(const std::array<T, N>& key) const {
    static_assert(std::is_integral_v<T>);
    std::uint64_t h = 1469598103934665603ull;
    for (T v : key) h = (h ^ static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(v))) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};

}  // namespace engine
