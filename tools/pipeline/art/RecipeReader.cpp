/*
 * Splits recipe and palette text into lines of words and gives typed access to their key=value
 * arguments. ReadRecipe does the splitting for both kinds of file. Palette maps names to colours,
 * and Args looks up each named value as a number, string or colour, resolving colours through an
 * optional Palette. Args remembers every key it reads, which lets a caller find, through Unused,
 * the keys nothing asked for.
 */
#include "pipeline/art/RecipeReader.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace kov::art {

Palette Palette::Parse(const std::string& text, const std::string& source) {
    Palette palette;
    for (const RecipeLine& line : ReadRecipe(text, source)) {
        // Each palette line is a name followed by a single colour, with no key=value words.
        if (line.positional.size() != 1 || !line.named.empty())
            throw std::runtime_error(source + ":" + std::to_string(line.number) +
                                     ": expected 'name #rrggbb'");
        try {
            palette.Set(line.command, ParseHexColor(line.positional[0]));
        } catch (const std::invalid_argument& error) {
            throw std::runtime_error(source + ":" + std::to_string(line.number) + ": " + error.what());
        }
    }
    return palette;
}

Rgb Palette::Resolve(const std::string& value) const {
    // Palette names are tried before hex, so a name wins over the same text read as a colour.
    auto found = colors_.find(value);
    if (found != colors_.end()) return found->second;
    if (!value.empty() && value[0] == '#') return ParseHexColor(value);
    throw std::invalid_argument("unknown colour '" + value + "'");
}

const std::string& Args::Raw(const std::string& key) const {
    auto found = values_.find(key);
    if (found == values_.end()) throw std::invalid_argument("missing " + key + "=");
    // A key counts as used only once it is found; a key that is missing throws and is never
    // marked.
    used_.insert(key);
    return found->second;
}

float Args::Num(const std::string& key) const {
    const std::string& raw = Raw(key);
    size_t end = 0;
    float v = 0;
    try {
        v = std::stof(raw, &end);
    } catch (const std::exception&) {
        end = 0;
    }
    // The whole text must be a number: "1.5px" stops early and is rejected, and so are inf and
    // nan.
    if (end != raw.size() || !std::isfinite(v))
        throw std::invalid_argument(key + "=" + raw + " is not a number");
    return v;
}

float Args::Num(const std::string& key, float fallback) const {
    return Has(key) ? Num(key) : fallback;
}

std::string Args::Str(const std::string& key) const {
    return Raw(key);
}
std::string Args::Str(const std::string& key, const std::string& fallback) const {
    return Has(key) ? Raw(key) : fallback;
}

Rgb Args::Color(const std::string& key) const {
    const std::string& raw = Raw(key);
    // Without a palette only #rrggbb values are accepted.
    if (!palette_) return ParseHexColor(raw);
    try {
        return palette_->Resolve(raw);
    } catch (const std::invalid_argument& error) {
        throw std::invalid_argument(key + "=: " + error.what());
    }
}

Rgb Args::Color(const std::string& key, Rgb fallback) const {
    return Has(key) ? Color(key) : fallback;
}

std::vector<Rgb> Args::Colors(const std::string& key) const {
    std::vector<Rgb> out;
    // Splits on commas, so "red,#203040" gives two colours. An empty value gives none and throws;
    // an empty item between two commas fails to resolve.
    std::stringstream list(Raw(key));
    std::string item;
    while (std::getline(list, item, ','))
        out.push_back(palette_ ? palette_->Resolve(item) : ParseHexColor(item));
    if (out.empty()) throw std::invalid_argument(key + "= needs at least one colour");
    return out;
}

std::vector<std::string> Args::Unused() const {
    std::vector<std::string> out;
    // values_ is walked in key order, so the names come back sorted.
    for (const auto& [key, value] : values_)
        if (!used_.count(key)) out.push_back(key);
    return out;
}

std::vector<RecipeLine> ReadRecipe(const std::string& text, const std::string& source) {
    std::vector<RecipeLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::vector<std::string> words;
        std::string word;
        bool inQuote = false, any = false;
        // Quote marks are dropped and only switch off word splitting. text="Hello world" becomes
        // the single word text=Hello world, and "" still makes an empty word.
        for (char c : raw) {
            if (c == '\r') continue;
            if (c == '"') {
                inQuote = !inQuote;
                any = true;
            } else if (!inQuote && c == '#' && !any && words.empty()) {
                break; // comment line
            } else if (!inQuote && (c == ' ' || c == '\t')) {
                if (any) words.push_back(word);
                word.clear();
                any = false;
            } else {
                word += c;
                any = true;
            }
        }
        if (inQuote) throw std::runtime_error(source + ":" + std::to_string(number) + ": unterminated quote");
        if (any) words.push_back(word);
        if (words.empty()) continue;
        RecipeLine line;
        line.number = number;
        line.command = words[0];
        for (size_t i = 1; i < words.size(); ++i) {
            // Only a word with '=' after its first character is named. A word such as =5 stays
            // positional, and a key given twice keeps its last value.
            size_t eq = words[i].find('=');
            if (eq == std::string::npos || eq == 0)
                line.positional.push_back(words[i]);
            else
                line.named[words[i].substr(0, eq)] = words[i].substr(eq + 1);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace kov::art
