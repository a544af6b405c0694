// The one format of text on screen: a list of NUL-terminated strings, ended by the
// first string whose last character is "$" (the "$" is never shown). Bytes 01h to
// 10h begin a two-byte colour escape; 11h starts a new line.
#pragma once

namespace ui {

using ScreenText = const char* const*;

}  // namespace ui
