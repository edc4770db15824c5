// A small XML tree read with expat, and attribute escaping for the XML the tools write.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kov::writers::xml {

struct Node {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text; // character data directly inside this element
    int line = 0;     // where the element starts, for messages
    std::vector<std::unique_ptr<Node>> children;

    // The attribute's value, or fallback when absent.
    std::string Attribute(const std::string& key, const std::string& fallback = {}) const;
    bool Has(const std::string& key) const { return attributes.count(key) != 0; }
    std::vector<const Node*> Children(const std::string& childName) const;
    const Node* Child(const std::string& childName) const; // the first, or nullptr
};

// Parses a whole document. On failure answers nullptr and sets error to "line N: reason".
std::unique_ptr<Node> Parse(const std::string& text, std::string& error);

// Text made safe for an attribute value or element content.
std::string Escape(const std::string& text);

} // namespace kov::writers::xml
