/*
 * Builds number text by placing characters itself. Integers become plain digits first and get
 * group separators inserted afterwards; floats are written in scientific form, and their digits
 * are then laid out again around a decimal point. Both paths take their separators from one
 * constant table of cultures, and a name not found there falls back to plain output with a
 * warning. The only state kept between calls is the set of warnings already given, guarded by a
 * mutex.
 */
#include "platform/ui/NumberFormat.h"

#include <cmath>
#include <mutex>
#include <set>

#include "platform/log/Log.h"
#include "platform/port/Port.h"

namespace eng {

namespace {

struct Culture {
    std::string_view name;
    char group;
    char decimal;
};

// FormatFloat takes entry 0 for an empty culture, so the invariant row must stay first.
constexpr Culture kCultures[] = {
    {"", ',', '.'},      {"invariant", ',', '.'}, {"en-US", ',', '.'}, {"en-GB", ',', '.'},
    {"is-IS", '.', ','}, {"da-DK", '.', ','},     {"de-DE", '.', ','},
};

// Folds only ASCII A to Z, so the result does not depend on the process locale.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Formatting runs every time a label refreshes; say what is wrong once.
void WarnOnce(const std::string& what) {
    static std::mutex mutex;
    static std::set<std::string> warned;
    std::lock_guard lock(mutex);
    // insert tells whether the message was new, so testing and recording are one step under the
    // lock.
    if (warned.insert(what).second) Log::Warning(what);
}

const Culture* FindCulture(std::string_view name) {
    for (const Culture& c : kCultures)
        if (SameName(c.name, name)) return &c;
    WarnOnce("NumberFormat: unsupported culture '" + std::string(name) + "'; using plain digits");
    return nullptr;
}

std::string Grouped(long long value, char separator) {
    std::string digits = NumberFormat::FormatInt(value);
    const size_t first = digits[0] == '-' ? 1 : 0;
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        out.push_back(digits[i]);
        // Digits still to come; a separator follows when this is a positive multiple of 3. 1234567
        // gets one after the 1 (6 left) and the 4 (3 left). The test against `first` keeps -123
        // from becoming "-,123".
        const size_t left = digits.size() - 1 - i;
        if (i >= first && left > 0 && left % 3 == 0) out.push_back(separator);
    }
    return out;
}

}  // namespace

std::string NumberFormat::FormatInt(long long value) {
    // The longest value, the minimum of a 64-bit integer, takes 20 characters. No terminator is
    // written, hence the end pointer below.
    char buf[24];
    auto result = port::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string NumberFormat::Format(long long value, std::string_view pattern, std::string_view culture) {
    if (pattern == "0") return FormatInt(value);
    if (pattern != "#,0" && pattern != "#,##0") {
        WarnOnce("NumberFormat: unsupported pattern '" + std::string(pattern) + "'; using plain digits");
        return FormatInt(value);
    }
    const Culture* c = FindCulture(culture);
    return c ? Grouped(value, c->group) : FormatInt(value);
}

std::string NumberFormat::FormatFloat(float value, std::string_view culture) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const Culture* c = culture.empty() ? &kCultures[0] : FindCulture(culture);
    const char decimal = c ? c->decimal : '.';

    char buf[64];
    auto sci = port::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string text(buf, sci.ptr);
    const size_t e = text.find('e');
    int exponent = 0;
    // from_chars accepts a minus but not a plus; without the skip, "2e+01" would leave the
    // exponent at 0.
    port::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

    if (exponent >= -5 && exponent < 15) {
        // Placed from the shortest digits: to_chars' own fixed form breaks the
        // tie between equally long texts by exactness, which spells 1e14f
        // as 100000000376832.
        const bool negative = text[0] == '-';
        std::string digits;
        for (size_t i = negative ? 1 : 0; i < e; ++i)
            if (text[i] != '.') digits.push_back(text[i]);
        const int count = static_cast<int>(digits.size());
        std::string fixed = negative ? "-" : "";
        // Three cases by where the point falls. 1e-05 puts four zeros between "0." and the digit;
        // 2e+01 has one digit for two places and gets a zero appended; 2.25e+01 splits "225" after
        // two digits into 22.5.
        if (exponent < 0) {
            fixed += "0.";
            fixed.append(static_cast<size_t>(-exponent - 1), '0');
            fixed += digits;
        } else if (exponent + 1 >= count) {
            fixed += digits;
            fixed.append(static_cast<size_t>(exponent + 1 - count), '0');
        } else {
            fixed += digits.substr(0, static_cast<size_t>(exponent + 1));
            fixed += '.';
            fixed += digits.substr(static_cast<size_t>(exponent + 1));
        }
        text = std::move(fixed);
    } else {
        // to_chars writes "1e+15"; the UI form is "1E+15" with at least two
        // exponent digits, which to_chars already gives.
        text[e] = 'E';
    }
    // Done last so that the fixed and the exponent form both get the culture's separator.
    for (char& ch : text)
        if (ch == '.') ch = decimal;
    return text;
}

}  // namespace eng
