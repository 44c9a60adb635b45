#pragma once
// Members of a target type as the curve and chart tests build them by hand.

#include "common/Curves.h"
#include "common/TypenCurves.h"

#include <QString>

#include <optional>

namespace typenfixture {

// The breakpoint fields of one factor, empty where a value is missing.
inline BreakpointFields F(std::optional<double> a1, std::optional<double> b1, std::optional<double> opt,
                          std::optional<double> b2, std::optional<double> a2)
{
    return BreakpointFields{a1, b1, opt, b2, a2};
}

// A member with its weight, colour, GLG determination and the fields of
// GVG, GLG and drought stress.
inline TypeLid Lid(const QString &code, int w, const BreakpointFields &gvg, const BreakpointFields &glg,
                   const BreakpointFields &ds, TColor kleur = 0x00FF0000, bool buf = false, bool min = false)
{
    TypeLid lid;
    lid.code = code;
    lid.weegwaarde = w;
    lid.kleur = kleur;
    lid.bepalingGLGBuf = buf;
    lid.bepalingGLGMin = min;
    lid.vereisten = LidVereisten{{gvg, {}}, {glg, {}}, {ds, {}}};
    return lid;
}

} // namespace typenfixture
