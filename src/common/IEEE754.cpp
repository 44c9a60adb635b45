#include "IEEE754.h"

#include <bit>
#include <cstdint>

bool IsNaN(double x)
{
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const std::uint64_t exponent = (bits >> 52) & 0x7FFu;
    const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFull;
    return exponent == 0x7FFu && fraction != 0;
}
