/*
 * Turns a caption file into numbered pages and back into game text entries. ReadPages splits the
 * text into named blocks of lines, CheckPages then checks a range of those blocks, looking each
 * one up by the name PageName gives, and PageEntryText joins one block's lines for output. Every
 * error is a std::runtime_error that carries the source name, so the build can say where the text
 * is wrong.
 */
#include "pipeline/art/PageText.h"

#include <sstream>
#include <stdexcept>

namespace kov::art {

std::map<std::string, std::vector<std::string>> ReadPages(const std::string& text,
                                                          const std::string& source) {
    std::map<std::string, std::vector<std::string>> pages;
    // Points at the block now being filled and stays null until the first header, so text before
    // any header can be caught. Pointers into a std::map stay valid as more blocks are inserted.
    std::vector<std::string>* current = nullptr;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts every physical line, skipped ones too, so each message names the real line in the
        // file.
        ++number;
        // Trailing CR, spaces and tabs are stripped first, so a line of only blanks becomes empty
        // and is skipped like a blank line or a '#' comment.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            std::string name = line.substr(1, line.size() - 2);
            if (pages.count(name))
                throw std::runtime_error(source + ":" + std::to_string(number) + ": page " + name +
                                         " repeated");
            current = &pages[name];
            continue;
        }
        if (!current)
            throw std::runtime_error(source + ":" + std::to_string(number) +
                                     ": text before the first [page]");
        current->push_back(line);
    }
    return pages;
}

void CheckPages(const std::map<std::string, std::vector<std::string>>& pages, int first, int last,
                int lineCount, size_t maxLength, const std::string& source) {
    for (int n = first; n <= last; ++n) {
        // Pages are looked up by their padded name, so page 1 must be written [01]; a block headed
        // [1] is not found.
        auto found = pages.find(PageName(n));
        if (found == pages.end())
            throw std::runtime_error(source + ": page [" + PageName(n) + "] is missing");
        if (int(found->second.size()) != lineCount)
            throw std::runtime_error(source + ": page [" + PageName(n) + "] needs " +
                                     std::to_string(lineCount) + " lines");
        for (const std::string& line : found->second)
            if (line.size() > maxLength)
                throw std::runtime_error(source + ": page [" + PageName(n) + "] line longer than " +
                                         std::to_string(maxLength) + " characters: " + line);
    }
}

std::string PageName(int number) {
    std::string name = std::to_string(number);
    // Pads to two digits: 7 gives "07", while 12 and 123 stay as they are.
    return name.size() < 2 ? "0" + name : name;
}

std::string PageEntryText(const std::vector<std::string>& lines) {
    std::string out;
    // Every line, the last one included, ends in CRLF; an empty block gives an empty string.
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

} // namespace kov::art
