/*
 * Implements the short-string helpers with byte-wise ASCII rules: only 'a'..'z' change case, and
 * RepeatChar and LeftString clamp their counts to 0..255. Trim answers a view into its argument,
 * and the case-blind compare allocates nothing.
 */
#include "core/StringUtils.h"

#include <algorithm>
#include <cstdint>

namespace kov {
namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

} // namespace

std::string RepeatChar(int count, char c) {
    return std::string(size_t(std::clamp(count, 0, 255)), c);
}

std::string UpperCaseString(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = UpperAscii(c);
    return out;
}

std::string LeftString(std::string_view s, int n) {
    return std::string(s.substr(0, size_t(std::clamp(n, 0, 255))));
}

std::string RightString(std::string_view s, int n) {
    if (n <= 0) return {};
    // Checking n against the length first keeps the substr start from going below 0: "abc" with n
    // = 5 gives "abc", and with n = 2 gives "bc".
    if (size_t(n) >= s.size()) return std::string(s);
    return std::string(s.substr(s.size() - size_t(n)));
}

std::string_view Trim(std::string_view s) {
    size_t begin = 0, end = s.size();
    while (begin < end && uint8_t(s[begin]) <= ' ') ++begin;
    while (end > begin && uint8_t(s[end - 1]) <= ' ') --end;
    return s.substr(begin, end - begin);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

} // namespace kov
