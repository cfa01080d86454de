// NumberTypes: the program's number types.
//
// Every figure is stored as a 32-bit float. Every expression over figures is
// evaluated in Wide, a type with a 64-bit significand and the x87 extended
// exponent range, operand by operand in the order the rule gives, and rounded
// to float only when it is stored. wide() lifts a stored figure into Wide
// exactly, so that a formula reads like its rule.
//
// On x86 Wide is the native long double (the x87 extended format).
#pragma once

#include <limits>

namespace zins {

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "Wide needs the x87 extended format: build on x86 or x86-64");

using Wide = long double;

// A stored figure as the evaluation type; exact for every float.
constexpr Wide wide(float value) { return value; }

}  // namespace zins
