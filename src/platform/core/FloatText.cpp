#include "platform/core/FloatText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <version>

namespace gr::float_text {

namespace {

bool equalsNoCase(const char* p, const char* last, const char* word) {
    for (; *word; ++p, ++word) {
        if (p == last) return false;
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Writes `text` if it fits, as to_chars does (errc::value_too_large and `last` otherwise).
std::to_chars_result put(char* first, char* last, const std::string& text) {
    if (text.size() > static_cast<size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// The decimal of `precision` significant digits nearest to `v` (printf rounds correctly), as its
// digits and the decimal exponent of the first one.
void nearestDecimal(float v, int precision, std::string& digits, int& exponent) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(v));
    digits.clear();
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    exponent = std::atoi(p + 1);
}

std::string scientificText(const std::string& digits, int exponent) {
    return digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
}

bool readsBackAs(const std::string& digits, int exponent, float v) {
    return std::strtof(scientificText(digits, exponent).c_str(), nullptr) == v;
}

bool decimalBelow(const std::string& digits, int exponent, float v) {
    return std::strtod(scientificText(digits, exponent).c_str(), nullptr) < static_cast<double>(v);
}

// The next decimal of as many digits: 1.29 -> 1.30, 9.99 -> 1.00 one power of ten up.
void stepUp(std::string& digits, int& exponent) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++exponent;
}

}  // namespace

std::from_chars_result fromCharsFallback(const char* first, const char* last, float& out) {
    const char* p = first;
    bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (equalsNoCase(p, last, "inf")) {
        p += equalsNoCase(p, last, "infinity") ? 8 : 3;
        out = negative ? -INFINITY : INFINITY;
        return {p, std::errc()};
    }
    if (equalsNoCase(p, last, "nan")) {
        p += 3;
        // "nan(chars)": letters, digits and '_' between the parentheses, or the "nan" alone.
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (isDigit(*q) || *q == '_' || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z'))) ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        out = negative ? -NAN : NAN;
        return {p, std::errc()};
    }
    bool nonZeroDigit = false;
    int digits = 0;
    for (; p != last && isDigit(*p); ++p, ++digits) nonZeroDigit = nonZeroDigit || *p != '0';
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && isDigit(*p); ++p, ++digits) nonZeroDigit = nonZeroDigit || *p != '0';
    }
    if (digits == 0) return {first, std::errc::invalid_argument};
    // An exponent counts only when a digit follows its 'e' and sign.
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q)) ++q;
            p = q;
        }
    }
    // strtof reads the same grammar; it gets a terminated copy of just what was matched, so it can
    // neither read past `last` nor take more than from_chars would.
    const std::string text(first, p);
    errno = 0;
    float value = std::strtof(text.c_str(), nullptr);
    if (std::isinf(value) || (value == 0.0f && nonZeroDigit)) return {p, std::errc::result_out_of_range};
    out = value;
    return {p, std::errc()};
}

std::to_chars_result toCharsFallback(char* first, char* last, float v) {
    if (std::isnan(v)) return put(first, last, std::signbit(v) ? "-nan" : "nan");
    if (std::isinf(v)) return put(first, last, v < 0 ? "-inf" : "inf");
    const std::string sign = std::signbit(v) ? "-" : "";
    if (v == 0.0f) return put(first, last, sign + "0");
    // The fewest significant digits that read back as `v`: printf rounds correctly, so the
    // nearest decimal of each length is tried, shortest first (nine always suffice for a float).
    const float magnitude = std::fabs(v);
    std::string digits;
    int exponent = 0;
    for (int precision = 1;; ++precision) {
        nearestDecimal(magnitude, precision, digits, exponent);
        if (precision == 9 || readsBackAs(digits, exponent, magnitude)) break;
        // Just above a power of two the floats lie twice as far apart as just below it, so the
        // decimal one step up may read back as `v` where the nearest one (below it) does not.
        int frexpExponent = 0;
        if (std::frexp(magnitude, &frexpExponent) == 0.5f && decimalBelow(digits, exponent, magnitude)) {
            std::string up = digits;
            int upExponent = exponent;
            stepUp(up, upExponent);
            if (readsBackAs(up, upExponent, magnitude)) {
                digits = up;
                exponent = upExponent;
                break;
            }
        }
    }
    const int n = static_cast<int>(digits.size());
    char buf[64];

    // Fixed notation of a whole number is its exact value, as printf's "%.0f" writes it (33871888,
    // not the shortest digits padded with zeros, 33871890): just as long, and what the library does.
    std::string fixed;
    if (exponent >= n - 1) {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(magnitude));
        fixed = buf;
    } else if (exponent >= 0) fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
    else fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;

    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    std::snprintf(buf, sizeof buf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += buf;
    return put(first, last, sign + (scientific.size() < fixed.size() ? scientific : fixed));
}

// libstdc++ announces float support with __cpp_lib_to_chars; the browser build's libc++ has only
// the integer overloads and does not.
#if defined(__cpp_lib_to_chars)
std::from_chars_result fromChars(const char* first, const char* last, float& out) {
    return std::from_chars(first, last, out);
}
std::to_chars_result toChars(char* first, char* last, float v) { return std::to_chars(first, last, v); }
#else
std::from_chars_result fromChars(const char* first, const char* last, float& out) {
    return fromCharsFallback(first, last, out);
}
std::to_chars_result toChars(char* first, char* last, float v) { return toCharsFallback(first, last, v); }
#endif

}  // namespace gr::float_text
