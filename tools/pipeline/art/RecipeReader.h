// Reading the text recipes of content/title/: one command per line, then key=value arguments.
//
//   # a comment
//   moon x=500 y=110 r=36 color=moonlight glow=150
//   text text="KOVRANT" font=DejaVuSerif-Bold.ttf size=120 fill=gold.light,gold.dark
//
// Values may be quoted to hold blanks. Colours are "#rrggbb" or names from the palette file.
#pragma once

#include "pipeline/art/Canvas.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kov::art {

// Named colours ("name #rrggbb" per line).
class Palette {
public:
    // Throws std::runtime_error naming source and line on a malformed line.
    static Palette Parse(const std::string& text, const std::string& source);
    void Set(const std::string& name, Rgb color) { colors_[name] = color; }
    // A palette name or a hex colour; throws std::invalid_argument for anything else.
    Rgb Resolve(const std::string& value) const;

private:
    std::map<std::string, Rgb> colors_;
};

// The arguments of one command. Getters throw std::invalid_argument with a readable message; a missing
// key without a default is an error, and Unused() lists keys nobody asked for (usually typos).
class Args {
public:
    Args(std::map<std::string, std::string> values, const Palette* palette)
        : values_(std::move(values)), palette_(palette) {}

    bool Has(const std::string& key) const { return values_.count(key) != 0; }
    float Num(const std::string& key) const;
    float Num(const std::string& key, float fallback) const;
    int Int(const std::string& key) const { return int(Num(key)); }
    int Int(const std::string& key, int fallback) const { return int(Num(key, float(fallback))); }
    std::string Str(const std::string& key) const;
    std::string Str(const std::string& key, const std::string& fallback) const;
    Rgb Color(const std::string& key) const;
    Rgb Color(const std::string& key, Rgb fallback) const;
    std::vector<Rgb> Colors(const std::string& key) const;
    std::vector<std::string> Unused() const;

private:
    const std::string& Raw(const std::string& key) const;

    std::map<std::string, std::string> values_;
    const Palette* palette_;
    mutable std::set<std::string> used_;
};

struct RecipeLine {
    int number = 0;
    std::string command;
    std::vector<std::string> positional; // words before or between key=value pairs
    std::map<std::string, std::string> named;
};

// Splits a recipe into commands; blank lines and '#' comments are skipped. Throws std::runtime_error
// naming source and line for an unterminated quote.
std::vector<RecipeLine> ReadRecipe(const std::string& text, const std::string& source);

} // namespace kov::art
