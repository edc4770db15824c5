// Game variables: named Boolean, integer and string values that level scripts set and test
// ("candleman = 1", "gamewin = true"). Kept in a binary search tree keyed by name; the order in which
// saved games list them (pre-order) follows the shape of that tree.
#pragma once

#include "io/RecordFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

enum class VarKind : uint8_t { Boolean = 0, Integer = 1, String = 2 };

// A parsed variable: name, kind and value (only the value of the kind is meaningful).
struct VarRecord {
    std::string name; // compared case-sensitively, byte by byte
    VarKind kind = VarKind::Boolean;
    bool boolean = false;
    int32_t integer = 0;
    std::string text; // at most 255 characters

    // Takes the kind and value of another record (the name stays).
    void SetValue(const VarRecord& from);
};

struct VarNode : VarRecord {
    std::unique_ptr<VarNode> greater; // names comparing greater than or equal
    std::unique_ptr<VarNode> less;    // names comparing less
};

class tvarlist {
public:
    tvarlist() = default;
    tvarlist(const tvarlist&) = delete;
    tvarlist& operator=(const tvarlist&) = delete;
    tvarlist(tvarlist&&) = default;
    tvarlist& operator=(tvarlist&& other) {
        if (this != &other) {
            Clear();
            root_ = std::move(other.root_);
        }
        return *this;
    }
    ~tvarlist() { Clear(); }

    VarNode* Find(std::string_view name) const;
    // Links a new node into the tree (its subtrees are dropped first) and answers it. Callers Find first
    // and update an existing node rather than inserting a second one with the same name.
    VarNode* Insert(std::unique_ptr<VarNode> node);
    // True when line is a valid assignment "name = value"; fills record. A value that names an existing
    // variable takes that variable's value. record.name is set even when the value is rejected.
    static bool ParseAssignment(std::string_view line, VarRecord& record, const tvarlist& list);
    // The assignment of the level scripts and of loading a saved game: parse; update the variable of that
    // name (taking the new value's kind) or insert a new one. False (and no change) for a bad line.
    bool Assign(std::string_view line);
    // Writes every variable, in pre-order, as one string record "name = value".
    void SaveAll(std::vector<uint8_t>& out) const;
    // Visits every variable in the same order as SaveAll.
    void ForEach(const std::function<void(const VarNode&)>& visit) const;
    // The value as written in scripts: true/false, a decimal number, or a string in double quotes.
    static std::string ValueText(const VarRecord& record);

    bool Empty() const { return !root_; }
    void Clear();

private:
    std::unique_ptr<VarNode> root_;
};

} // namespace kov
