#pragma once
// Narrowing a 64-bit float to a 32-bit one.
namespace siluverso {

// The float nearest to `valor`, ties to even; values beyond the float range
// become infinities of their sign (values just above the largest float that
// round down to it stay finite); NaN stays NaN.  Never undefined behaviour.
float estrechar_a_float(double valor);

}  // namespace siluverso
