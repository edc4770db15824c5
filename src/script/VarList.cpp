#include "script/VarList.h"

#include "core/StringUtils.h"
#include "platform/Log.h"

#include <charconv>

namespace kov {
namespace {

bool IsLetterOrUnderscore(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifier(std::string_view s) {
    if (s.empty() || !IsLetterOrUnderscore(s[0])) return false;
    for (char c : s)
        if (!IsLetterOrUnderscore(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

bool EqualsLower(std::string_view s, std::string_view lower) {
    if (s.size() != lower.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// A signed 32-bit decimal number with an optional sign; anything else (blanks, a decimal point,
// out of range) fails.
bool ParseInteger(std::string_view s, int32_t& out) {
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s[0] == '-') return false;
    }
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return error == std::errc() && end == s.data() + s.size();
}

} // namespace

void VarRecord::SetValue(const VarRecord& from) {
    kind = from.kind;
    boolean = from.boolean;
    integer = from.integer;
    text = from.text;
}

VarNode* tvarlist::Find(std::string_view name) const {
    VarNode* node = root_.get();
    while (node && node->name != name) node = name < node->name ? node->less.get() : node->greater.get();
    return node;
}

VarNode* tvarlist::Insert(std::unique_ptr<VarNode> node) {
    node->less.reset();
    node->greater.reset();
    std::unique_ptr<VarNode>* link = &root_;
    while (*link) link = node->name < (*link)->name ? &(*link)->less : &(*link)->greater;
    *link = std::move(node);
    return link->get();
}

std::string tvarlist::ValueText(const VarRecord& record) {
    switch (record.kind) {
    case VarKind::Boolean:
        return record.boolean ? "true" : "false";
    case VarKind::Integer:
        return std::to_string(record.integer);
    case VarKind::String:
        return "\"" + record.text + "\"";
    }
    return {};
}

bool tvarlist::ParseAssignment(std::string_view line, VarRecord& record, const tvarlist& list) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = Trim(line.substr(0, equals));
    std::string value(Trim(line.substr(equals + 1)));
    record.name = std::string(name);

    // A value that is a literal keeps its own meaning: a variable named "true" or "false" must not turn
    // the words into its value, or a saved Boolean would read back as that variable.
    const bool literal = EqualsLower(value, "true") || EqualsLower(value, "false");
    if (!literal)
        if (const VarNode* referenced = list.Find(value)) value = ValueText(*referenced);
    if (!IsIdentifier(name)) return false;

    if (EqualsLower(value, "true")) {
        record.kind = VarKind::Boolean;
        record.boolean = true;
    } else if (EqualsLower(value, "false")) {
        record.kind = VarKind::Boolean;
        record.boolean = false;
    } else if (!value.empty() && value.front() == value.back() &&
               (value.front() == '"' || value.front() == '\'')) {
        record.kind = VarKind::String;
        // A lone quote counts as both ends and gives the empty string.
        record.text = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
        if (record.text.size() > kMaxRecordString) record.text.resize(kMaxRecordString);
    } else {
        int32_t number = 0;
        if (!ParseInteger(value, number)) return false;
        record.kind = VarKind::Integer;
        record.integer = number;
    }
    return true;
}

bool tvarlist::Assign(std::string_view line) {
    VarRecord parsed;
    if (!ParseAssignment(line, parsed, *this)) return false;
    if (VarNode* existing = Find(parsed.name)) {
        existing->SetValue(parsed);
        return true;
    }
    auto node = std::make_unique<VarNode>();
    static_cast<VarRecord&>(*node) = std::move(parsed);
    Insert(std::move(node));
    return true;
}

void tvarlist::ForEach(const std::function<void(const VarNode&)>& visit) const {
    // Pre-order (node, less, greater) with an explicit stack: a tree built from sorted names is a long
    // chain, too deep for recursion.
    std::vector<const VarNode*> stack;
    if (root_) stack.push_back(root_.get());
    while (!stack.empty()) {
        const VarNode* node = stack.back();
        stack.pop_back();
        visit(*node);
        if (node->greater) stack.push_back(node->greater.get());
        if (node->less) stack.push_back(node->less.get());
    }
}

void tvarlist::SaveAll(std::vector<uint8_t>& out) const {
    ForEach([&out](const VarNode& node) {
        // The item list is always reloaded from the full catalogue, whatever the variable holds.
        if (node.name == "itemlist") {
            WriteString(out, node.name + " = \"allresources\"");
            return;
        }
        const std::string prefix = node.name + " = ";
        if (node.kind == VarKind::String && prefix.size() + 2 <= kMaxRecordString) {
            // A record holds at most 255 characters: shorten the string itself so the line keeps its
            // closing quote and still loads, rather than cutting the line and losing the variable.
            const size_t room = kMaxRecordString - prefix.size() - 2;
            WriteString(out, prefix + "\"" + node.text.substr(0, room) + "\"");
            return;
        }
        if (!WriteString(out, prefix + ValueText(node)))
            Logf("variable \"%.40s...\" has too long a name to be saved whole", node.name.c_str());
    });
}

void tvarlist::Clear() {
    // Unlink iteratively so that destroying a long chain does not recurse once per node.
    std::vector<std::unique_ptr<VarNode>> pending;
    if (root_) pending.push_back(std::move(root_));
    while (!pending.empty()) {
        std::unique_ptr<VarNode> node = std::move(pending.back());
        pending.pop_back();
        if (node->less) pending.push_back(std::move(node->less));
        if (node->greater) pending.push_back(std::move(node->greater));
    }
}

} // namespace kov
