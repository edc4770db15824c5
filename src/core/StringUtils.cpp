#include "core/StringUtils.h"

#include <algorithm>
#include <cstdint>

namespace kov {

std::string RepeatChar(int count, char c) {
    return std::string(size_t(std::clamp(count, 0, 255)), c);
}

std::string UpperCaseString(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

std::string LeftString(std::string_view s, int n) {
    return std::string(s.substr(0, size_t(std::clamp(n, 0, 255))));
}

std::string RightString(std::string_view s, int n) {
    if (n <= 0) return {};
    if (size_t(n) >= s.size()) return std::string(s);
    return std::string(s.substr(s.size() - size_t(n)));
}

std::string_view Trim(std::string_view s) {
    size_t begin = 0, end = s.size();
    while (begin < end && uint8_t(s[begin]) <= ' ') ++begin;
    while (end > begin && uint8_t(s[end - 1]) <= ' ') --end;
    return s.substr(begin, end - begin);
}

} // namespace kov
