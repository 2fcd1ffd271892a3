#pragma once
// What the core uses of C++20 that emscripten's older C++ library lacks, from the compiler's
// own builtin; included before every file of the WebAssembly build only.
#include <bit>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
