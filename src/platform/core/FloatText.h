#pragma once
// Floats to and from text, the same on every build: std::to_chars / std::from_chars where the
// standard library has them for float, an equivalent of our own where it does not (the browser
// build's library has them for integers only). Sprite sheets and the preferences file read and
// write floats through these, so a file reads back the same in the browser as on a desktop.
#include <charconv>

namespace gr::float_text {

/// std::from_chars(first, last, out) for a float in the general format: an optional '-', digits
/// with an optional point, an optional exponent; "inf", "infinity", "nan" and "nan(...)" in any
/// case. No leading space or '+'. Out of range (rounds to infinity or underflows to zero) gives
/// errc::result_out_of_range and leaves `out` as it was.
std::from_chars_result fromChars(const char* first, const char* last, float& out);
/// std::to_chars(first, last, v): the shortest text that reads back as `v`, fixed or scientific
/// whichever is shorter ("0.1", "1e+10", "-0", "inf", "nan").
std::to_chars_result toChars(char* first, char* last, float v);

/// Our own implementations, used where the library has none; built everywhere so they are
/// checked against the library's on the native build.
std::from_chars_result fromCharsFallback(const char* first, const char* last, float& out);
std::to_chars_result toCharsFallback(char* first, char* last, float v);

}  // namespace gr::float_text
