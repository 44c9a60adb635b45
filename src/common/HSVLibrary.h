#pragma once

#include "common/Errors.h"

// Raised by HSVtoRGB alone.
class EColorError : public Exception
{
public:
    using Exception::Exception;
};

// Converts hue (degrees), saturation and value (0..1) to red, green and blue
// on the scale of the value. With S = 0 the hue must be NaN (undefined); any
// other hue raises EColorError and leaves R, G and B untouched. A hue outside
// -60 < H <= 360 leaves R, G and B as they were.
void HSVtoRGB(double H, double S, double V, double &R, double &G, double &B);
