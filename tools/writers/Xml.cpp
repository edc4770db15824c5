/*
 * Parses XML text into an owned tree of Node through expat callbacks. Parse hands a ParseState to
 * OnStart, OnEnd and OnText. OnStart attaches each new element to the innermost open one, or makes
 * it the root, and pushes it. OnEnd pops it, and OnText appends character data to whatever is
 * open. Lookup helpers and attribute escaping sit beside the parser.
 */
#include "writers/Xml.h"

#include <expat.h>

namespace kov::writers::xml {
namespace {

struct ParseState {
    XML_Parser parser = nullptr;
    std::unique_ptr<Node> root;
    // Raw pointers to nodes owned through root; moving a unique_ptr does not move its Node, so
    // these stay valid.
    std::vector<Node*> open;
    std::string error;
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& state = *static_cast<ParseState*>(data);
    auto node = std::make_unique<Node>();
    node->name = name;
    node->line = int(XML_GetCurrentLineNumber(state.parser));
    // Expat passes a null-terminated array of alternating names and values.
    for (int i = 0; attributes[i]; i += 2) node->attributes[attributes[i]] = attributes[i + 1];
    Node* raw = node.get();
    if (state.open.empty()) {
        state.root = std::move(node);
    } else {
        state.open.back()->children.push_back(std::move(node));
    }
    state.open.push_back(raw);
}

void OnEnd(void* data, const XML_Char*) {
    auto& state = *static_cast<ParseState*>(data);
    if (!state.open.empty()) state.open.pop_back();
}

void OnText(void* data, const XML_Char* text, int length) {
    auto& state = *static_cast<ParseState*>(data);
    // Character data can arrive in several pieces, and text on both sides of a child element lands
    // in the same string, hence append.
    if (!state.open.empty()) state.open.back()->text.append(text, size_t(length));
}

} // namespace

std::string Node::Attribute(const std::string& key, const std::string& fallback) const {
    const auto found = attributes.find(key);
    return found == attributes.end() ? fallback : found->second;
}

std::vector<const Node*> Node::Children(const std::string& childName) const {
    std::vector<const Node*> out;
    for (const auto& child : children)
        if (child->name == childName) out.push_back(child.get());
    return out;
}

const Node* Node::Child(const std::string& childName) const {
    for (const auto& child : children)
        if (child->name == childName) return child.get();
    return nullptr;
}

std::unique_ptr<Node> Parse(const std::string& text, std::string& error) {
    ParseState state;
    state.parser = XML_ParserCreate("UTF-8");
    if (!state.parser) {
        error = "out of memory";
        return nullptr;
    }
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(state.parser, OnText);
    // The final flag is 1 because the whole document goes in one call.
    const bool ok = XML_Parse(state.parser, text.data(), int(text.size()), 1) == XML_STATUS_OK;
    if (!ok) {
        // The line number is read here, before the parser is freed below.
        error = "line " + std::to_string(XML_GetCurrentLineNumber(state.parser)) + ": " +
                XML_ErrorString(XML_GetErrorCode(state.parser));
    }
    XML_ParserFree(state.parser);
    if (!ok) return nullptr;
    // Catches a parse that succeeded without producing a start element.
    if (!state.root) {
        error = "no XML element";
        return nullptr;
    }
    return std::move(state.root);
}

// Single quotes pass through unchanged, so output goes only inside double-quoted attributes; "a<b"
// becomes "a&lt;b".
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace kov::writers::xml
