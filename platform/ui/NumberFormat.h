#pragma once
// Numbers as the UI shows them.
//
// - FormatInt: plain decimal digits, no grouping ("1500", "-3"): coin
//   counter, prices, counts.
// - Format(value, pattern, culture): a grouped integer; the patterns "#,0"
//   and "#,##0" group thousands with the culture's separator, "0" gives plain
//   digits. Cultures: "is-IS" (also "da-DK", "de-DE": '.'), "en-US", "en-GB"
//   and the invariant culture "" (','). Names compare case-insensitively. An
//   unknown pattern or culture gives plain digits and one warning per name.
// - FormatFloat: the shortest decimal that reads back as the same 32-bit
//   float, in fixed notation for magnitudes from 1e-5 up to 1e15 ("20",
//   "22.5", "0.1", "0.00001"), in exponent form outside ("1E+15", "1E-06").
//   The sign of zero is kept ("-0") because it is part of the value that
//   reads back. NaN and infinities read "NaN", "Infinity", "-Infinity". The
//   decimal separator is the culture's (',' for "is-IS"); the default is the
//   invariant '.'.
#include <string>
#include <string_view>

namespace eng {

class NumberFormat {
public:
    static std::string FormatInt(long long value);
    static std::string Format(long long value, std::string_view pattern, std::string_view culture);
    static std::string FormatFloat(float value, std::string_view culture = {});
};

}  // namespace eng
