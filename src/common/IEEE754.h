#pragma once

// True when x is a NaN of IEEE 754 binary64: all 11 exponent bits set and a
// fraction that is not zero. Decided on the bits, so it holds under any
// floating-point mode and compiler flag.
bool IsNaN(double x);
