#pragma once
// What the browser build's C++ library (an older libc++) lacks and the native
// one has: float from_chars/to_chars, std::bit_cast and <coroutine>. Natively
// every name here is the standard one; only the WebAssembly build gets the
// fills below, so the native build's behaviour is the standard library's.
// FISHING_WEB is set by the browser build (Emscripten), nowhere else.
#include <charconv>
#include <cstring>
#include <system_error>
#include <type_traits>

#if __has_include(<bit>)
#include <bit>
#endif

#if defined(__EMSCRIPTEN__) && !defined(FISHING_WEB)
#define FISHING_WEB 1
#endif

// libc++ 13 keeps the coroutine support under std::experimental, which clang
// 14 still finds when the standard names are present; the names the engine
// uses are made visible in std so that one spelling serves both toolchains.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace port {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

// Integers: the standard's everywhere.
template <class T>
    requires std::is_integral_v<T>
std::from_chars_result from_chars(const char* first, const char* last, T& value, int base = 10) {
    return std::from_chars(first, last, value, base);
}
template <class T>
    requires std::is_integral_v<T>
std::to_chars_result to_chars(char* first, char* last, T value) {
    return std::to_chars(first, last, value);
}

// The fills, built everywhere so that native tests hold them to the standard
// library's answers.
namespace fill {

// from_chars' general format through the C library's strtod (musl's rounds
// correctly), with from_chars' own rules: no leading space or '+', no hex
// form, and a result out of range when a finite text overflows to infinity
// or a nonzero one underflows to zero (the value is then left unchanged).
template <class T>
    requires std::is_floating_point_v<T>
std::from_chars_result from_chars(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const bool starts = p != last && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' ||
                                      *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
    const bool hex = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (!starts) return {first, std::errc::invalid_argument};
    std::string text(first, hex ? p + 1 : last);  // a hex text reads as its leading 0
    char* end = nullptr;
    errno = 0;
    const T v = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), &end))
                                         : static_cast<T>(std::strtod(text.c_str(), &end));
    const int err = errno;
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (err == ERANGE) {
        bool nonzeroDigit = false;
        for (const char* q = first; q != stop && *q != 'e' && *q != 'E'; ++q)
            if (*q >= '1' && *q <= '9') nonzeroDigit = true;
        if (std::isinf(v) || (v == 0 && nonzeroDigit)) return {stop, std::errc::result_out_of_range};
    }
    value = v;
    return {stop, std::errc()};
}

// Only the shortest scientific form is wanted: the fewest significant digits
// that read back as the same value, correctly rounded, in to_chars' layout
// ("1e+15", "-1.5e-05").
template <class T>
    requires std::is_floating_point_v<T>
std::to_chars_result to_chars(char* first, char* last, T value, std::chars_format fmt) {
    if (fmt != std::chars_format::scientific) return {first, std::errc::invalid_argument};
    char buf[64];
    int n = 0;
    constexpr int kMax = std::is_same_v<T, float> ? 9 : 17;
    for (int digits = 1; digits <= kMax; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
        const T back = std::is_same_v<T, float> ? static_cast<T>(std::strtof(buf, nullptr))
                                                : static_cast<T>(std::strtod(buf, nullptr));
        if (back == value) break;
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, std::errc()};
}

}  // namespace fill

#if !defined(FISHING_WEB)
template <class T>
    requires std::is_floating_point_v<T>
std::from_chars_result from_chars(const char* first, const char* last, T& value) {
    return std::from_chars(first, last, value);
}
template <class T>
    requires std::is_floating_point_v<T>
std::to_chars_result to_chars(char* first, char* last, T value, std::chars_format fmt) {
    return std::to_chars(first, last, value, fmt);
}
#else
template <class T>
    requires std::is_floating_point_v<T>
std::from_chars_result from_chars(const char* first, const char* last, T& value) {
    return fill::from_chars(first, last, value);
}
template <class T>
    requires std::is_floating_point_v<T>
std::to_chars_result to_chars(char* first, char* last, T value, std::chars_format fmt) {
    return fill::to_chars(first, last, value, fmt);
}
#endif

}  // namespace port
