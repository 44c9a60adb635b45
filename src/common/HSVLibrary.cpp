#include "HSVLibrary.h"

#include "IEEE754.h"

#include <cstdint>

void HSVtoRGB(double H, double S, double V, double &R, double &G, double &B)
{
    if (S == 0.0) {
        if (IsNaN(H)) {
            R = V;
            G = V;
            B = V;
            return;
        }
        throw EColorError(QStringLiteral("HSVtoRGB:  S = 0 and H has a value"));
    }

    double h = (H == 360.0) ? 0.0 : H;
    h /= 60.0;
    // Cut towards zero to a 32-bit integer; hues far out of range end up in
    // none of the six sectors below.
    std::int32_t i;
    if (h >= 2147483647.0 || h <= -2147483648.0 || IsNaN(h))
        i = -1;
    else
        i = static_cast<std::int32_t>(h);
    const double f = h - i;
    const double p = V * (1.0 - S);
    const double q = V * (1.0 - S * f);
    const double t = V * (1.0 - S * (1.0 - f));

    switch (i) {
    case 0: R = V; G = t; B = p; break;
    case 1: R = q; G = V; B = p; break;
    case 2: R = p; G = V; B = t; break;
    case 3: R = p; G = q; B = V; break;
    case 4: R = t; G = p; B = V; break;
    case 5: R = V; G = p; B = q; break;
    default: break;
    }
}
