// Short-string helpers used by the text readers and the GUI.
#pragma once

#include <string>
#include <string_view>

namespace kov {

// count copies of c; count is limited to 0..255.
std::string RepeatChar(int count, char c);
// ASCII letters upper-cased; every other byte unchanged.
std::string UpperCaseString(std::string_view s);
// The first min(n, length) characters; n is limited to 0..255.
std::string LeftString(std::string_view s, int n);
// The last n characters, or the whole string when it is shorter (nothing for n <= 0).
std::string RightString(std::string_view s, int n);
// Without the blanks and control characters (every byte up to ' ') at either end.
std::string_view Trim(std::string_view s);
// Equal but for the case of ASCII letters (names in description and controls files are matched so).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

} // namespace kov
