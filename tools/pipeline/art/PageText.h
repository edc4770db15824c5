// The captions of the story and ending pages: a readable file of numbered blocks,
//
//   [01]
//   The first line of page one,
//   and its second line.
//
// turned into the game's small text entries (one line per row, CRLF line ends).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kov::art {

// Pages by their number text ("01"); lines keep their words, trailing blanks removed.
// Throws std::runtime_error naming source and line for text before the first block or a repeated block.
std::map<std::string, std::vector<std::string>> ReadPages(const std::string& text, const std::string& source);

// Checks that pages first..last all exist with exactly lineCount non-empty lines of at most maxLength
// characters; throws std::runtime_error naming the source and the page otherwise.
void CheckPages(const std::map<std::string, std::vector<std::string>>& pages, int first, int last,
                int lineCount, size_t maxLength, const std::string& source);

// "01" style name of a page number.
std::string PageName(int number);
std::string PageEntryText(const std::vector<std::string>& lines);

} // namespace kov::art
