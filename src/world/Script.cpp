/*
 * Interprets level script text one line at a time. RunLevelScript copies a file out of the data
 * archive, and RunLevelScriptText clears the level's neighbour names, applies the nesting and line
 * limits and hands the text to an Interpreter. The interpreter skips lines inside false if blocks,
 * tests every other line against its command table in order, and calls a handler that tokenizes
 * the arguments. The handler then edits the level info, variables and object list, or forwards the
 * request to the play context's ScriptServices. The file-scope depth counter and line budget are
 * shared by every nested run, so a script started by ifhaveitem from inside a handler spends the
 * budget of the trigger that began it. The ScriptServices defaults at the end only log and return
 * false or nullptr.
 */
#include "world/Script.h"

#include "core/IntUtils.h"
#include "core/StringUtils.h"
#include "platform/Log.h"
#include "world/MapObjects.h"
#include "world/PlayContext.h"

#include <charconv>
#include <cstdio>

namespace kov {
namespace {

// A script that runs itself through ifhaveitem would never end; deeper nesting than this is refused.
constexpr int kMaxScriptDepth = 16;
// Counts the RunLevelScriptText calls now active; zero means the next call starts a new trigger
// and refills the line budget.
int scriptDepth = 0;

// A script may also call itself several times per run, which the depth limit alone lets grow
// exponentially (three calls per level, sixteen levels deep). So one trigger - a level header, a touched
// field, a script run by the game - may read this many lines in all, its nested scripts included; the
// largest levels need a few thousand.
constexpr int64_t kMaxScriptLines = 100000;
// Shared by all nested runs of one trigger; refilled only when a run starts with scriptDepth at
// zero.
int64_t scriptLinesLeft = 0;

// Takes one line from the budget of the running trigger; false once it is used up.
bool TakeScriptLine() {
    if (scriptLinesLeft <= 0) return false;
    --scriptLinesLeft;
    return true;
}

// ASCII-only lowering: bytes outside A-Z, non-ASCII bytes included, pass through unchanged, and no
// locale is consulted.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// A decimal number; one beyond the 64-bit range is no number. What it gives is held to the range the
// game computes with (ClampFileNumber).
bool ParseNumber(std::string_view s, int32_t& out) {
    // std::from_chars accepts a leading minus but not a plus, so the plus is dropped here; a lone
    // "+" then becomes empty and fails.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    int64_t value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Trailing characters reject the whole text, so "12ab" is no number and Number returns its
    // fallback rather than 12.
    if (error != std::errc() || end != s.data() + s.size()) return false;
    out = ClampFileNumber(value);
    return true;
}

std::string Unquote(std::string_view s) {
    // Only a matching pair of quotes at both ends is stripped; a lone leading quote stays, and
    // nothing inside is unescaped.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return std::string(s);
}

// The text between the first "(" and the last ")", or after the first space when there is no "(".
std::string_view Parenthesised(std::string_view line) {
    const size_t open = line.find('(');
    if (open == std::string_view::npos) {
        const size_t space = line.find(' ');
        // Example: "displaytypetext Hello there" gives "Hello there"; a line with neither "(" nor
        // a space gives an empty view.
        return space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space + 1));
    }
    std::string_view inside = line.substr(open + 1);
    const size_t close = inside.rfind(')');
    // rfind keeps inner parentheses, so "x(a (b) c)" gives "a (b) c"; without any ")" the text
    // runs to the end of the line.
    if (close != std::string_view::npos) inside = inside.substr(0, close);
    return Trim(inside);
}

TriggerRect RectFrom(const ScriptArgs& args, int first) {
    // Reads arguments first to first + 3 (left, top, right, bottom in the layouts below); a
    // missing or non-numeric one becomes 0.
    return {args.Number(first), args.Number(first + 1), args.Number(first + 2), args.Number(first + 3)};
}

// Warp actions of createwarp: the id the hero acts on and where the arguments stand.
enum class WarpLayout {
    Transition, // level, left, top, right, bottom, x, y, (ignored), number
    Text,       // text, left, top, right, bottom, x, y, script, number
    UseItem,    // left, top, right, bottom, x, y, text, (ignored), number
    OpenWith,   // left, top, right, bottom, x, y, item (text and number)
};
struct WarpAction {
    const char* name;
    uint16_t id;
    WarpLayout layout;
};
// Searched in table order for args[0]; "transition" and "transitional" both give IdWarp with the
// same layout.
constexpr WarpAction kWarpActions[] = {
    {"transition", IdWarp, WarpLayout::Transition},   {"transitional", IdWarp, WarpLayout::Transition},
    {"teleport", IdTeleport, WarpLayout::Transition}, {"hurt", IdTrap, WarpLayout::Text},
    {"readlevel", IdGiver, WarpLayout::Text},         {"heal", IdSpring, WarpLayout::Text},
    {"playflic", IdFilmField, WarpLayout::Text},      {"useitem", IdKeyDoor, WarpLayout::UseItem},
    {"autoopen", IdDoor, WarpLayout::UseItem},        {"openwith", IdItemDoor, WarpLayout::OpenWith},
    {"spacewarp", IdScriptField, WarpLayout::Text},   {"displaytext", IdSign, WarpLayout::Text},
    {"display", IdMessageField, WarpLayout::Text},    {"readlevelspace", IdTalkField, WarpLayout::Text},
    {"callending", IdEndField, WarpLayout::OpenWith},
};

// Objects killobj may remove.
bool KillableId(int32_t id) {
    // killobj ignores any other id, so objects of other kinds cannot be removed by a script.
    return id == IdHero || id == IdWarp || id == IdHealthItem || (id >= IdTeleport && id <= IdItemDoor) ||
           id == IdSign || id == IdMessageField;
}

// Runs one script text against one level's info, variables and objects. It holds only references,
// so every change it makes lands in the caller's objects; RunLevelScriptText makes one per run.
class Interpreter {
public:
    Interpreter(PlayContext& play, TLevelInfo& info, tvarlist& variables, tobjlist& objects)
        : play_(play), info_(info), variables_(variables), objects_(objects) {}

    void Run(std::string_view text) {
        // Counts the open if blocks being skipped; lines execute only while it is zero.
        int depth = 0;
        size_t start = 0;
        // Using start <= size lets a text ending in a newline give a final empty line, which
        // matches no command. Every line, executed or skipped, takes one line from the budget, so
        // the loop also stops when the budget is spent.
        while (start <= text.size() && TakeScriptLine()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            const std::string line = script::CleanLine(text.substr(start, end - start));
            // Steps past the newline; at the end of the text start becomes size + 1, which ends
            // the loop.
            start = end + 1;
            // Inside a false block, nested ifs are counted so that only the matching endif resumes
            // execution; no other line is executed.
            if (depth > 0) {
                if (script::StartsWithKeyword(line, "if"))
                    ++depth;
                else if (line.find("endif") != std::string::npos)
                    --depth;
                continue;
            }
            // A true condition just lets the following lines run. An endif met while executing
            // holds no "=" and matches no command, so true blocks need no tracking.
            if (script::StartsWithKeyword(line, "if")) {
                if (!script::Condition(line, variables_)) depth = 1;
                continue;
            }
            Execute(line);
        }
    }

private:
    using Handler = void (Interpreter::*)(const std::string& line);
    struct Command {
        const char* keyword; // nullptr: the assignment row (any line holding "=")
        Handler handler;
    };
    static const Command kCommands[23];

    void Execute(const std::string& line) {
        // The first match wins, so order matters. The assignment row stands before monsterpopup
        // through createboss, so such a line containing "=" (for instance inside a quoted text) is
        // handled as an assignment.
        for (const Command& command : kCommands) {
            // A command without arguments may stand alone on its line ("executebuysell").
            const bool matches = command.keyword ? script::StartsWithKeyword(line, command.keyword) ||
                                                       line == command.keyword
                                                 : line.find('=') != std::string::npos;
            if (matches) {
                (this->*command.handler)(line);
                return;
            }
        }
    }

    // Dereferenced without a check: play_.Services must be set before a script runs any command
    // that uses the services.
    ScriptServices& Services() { return *play_.Services; }

    // Script-made objects belong to their level.
    void Place(std::unique_ptr<tobj> object, bool popup) {
        // Services may return nullptr (the defaults always do); such results are dropped here.
        if (!object) return;
        object->LevelBound = 1;
        // Popups are added to the list at once through AddTail; other objects go through QueueAdd.
        if (popup)
            objects_.AddTail(std::move(object));
        else
            objects_.QueueAdd(std::move(object));
    }

    // The four built-in kind words are checked first, then the item catalogue; any word the item
    // service does not take is offered to the monster service, whatever it is.
    void CreateObject(const ScriptArgs& args, bool person, bool popup) {
        const std::string& kind = args[0];
        if (kind == "warp") {
            // Example: createobj(warp, lvl2, 10, 20, 30, 40, 5, 6, , 3) gives level lvl2,
            // rectangle 10, 20, 30, 40, position 5, 6 and number 3. Argument 9 is cast to
            // uint16_t, so -1 becomes 65535.
            Place(std::make_unique<tWarpField>(IdWarp, uint16_t(args.Number(9)), RectFrom(args, 2), args[1],
                                               "input read level script", args.Number(6), args.Number(7)),
                  popup);
        } else if (kind == "conditionwarp") {
            Place(std::make_unique<tConditionWarpField>(IdConditionWarp, uint16_t(args.Number(9)),
                                                        RectFrom(args, 2), args[1], "", args.Number(6),
                                                        args.Number(7), args[8]),
                  popup);
        } else if (kind == "talk") {
            // For talk the rectangle starts at argument 1, and arguments 5, 6 and 8 are texts with
            // the number at 7.
            Place(std::make_unique<tConditionTalk>(RectFrom(args, 1), args[5], args[6], args[8],
                                                   args.Number(7)),
                  popup);
        } else if (kind == "person") {
            Place(std::make_unique<tPerson>(play_, IdPerson, args.Number(2), args.Number(3), args[4], args[1],
                                            args[5], args.Number(6)),
                  popup);
        } else if (kind == "item") {
            // Accepted; makes nothing.
        } else if (auto item = Services().CreateItem(play_, args, popup)) {
            Place(std::move(item), popup);
        } else {
            Place(Services().CreateMonster(play_, args, person, popup), popup);
        }
    }

    // The three creators differ only in the person and popup flags. createitem and createmonster
    // also route to CreateObj, so the kind word in args[0] decides what is made, not the command
    // keyword.
    void CreateObj(const std::string& line) { CreateObject(script::Tokenize(line), false, false); }
    void CreatePerson(const std::string& line) { CreateObject(script::Tokenize(line), true, false); }
    void Popup(const std::string& line) { CreateObject(script::Tokenize(line), false, true); }
    void AddHealth(const std::string& line) { Services().AddHealth(play_, script::Tokenize(line).Number(0)); }
    void AddExp(const std::string& line) { Services().AddExp(play_, script::Tokenize(line).Number(0)); }

    // An action word not in kWarpActions creates nothing. The rectangle starts at argument 2 when
    // a level or text comes first, and at argument 1 otherwise.
    void CreateWarp(const std::string& line) {
        const ScriptArgs args = script::Tokenize(line);
        for (const WarpAction& action : kWarpActions) {
            if (args[0] != action.name) continue;
            std::unique_ptr<tWarpField> warp;
            switch (action.layout) {
            case WarpLayout::Transition:
                warp = std::make_unique<tWarpField>(action.id, uint16_t(args.Number(9)), RectFrom(args, 2),
                                                    args[1], " input read level script", args.Number(6),
                                                    args.Number(7));
                break;
            case WarpLayout::Text:
                warp = std::make_unique<tWarpField>(action.id, uint16_t(args.Number(9)), RectFrom(args, 2),
                                                    args[1], args[8], args.Number(6), args.Number(7));
                break;
            case WarpLayout::UseItem:
                warp = std::make_unique<tWarpField>(action.id, uint16_t(args.Number(9)), RectFrom(args, 1),
                                                    args[7], " ", args.Number(5), args.Number(6));
                break;
            case WarpLayout::OpenWith:
                // For openwith and callending, argument 7 supplies both the text and the number.
                warp = std::make_unique<tWarpField>(action.id, uint16_t(args.Number(7)), RectFrom(args, 1),
                                                    args[7], " ", args.Number(5), args.Number(6));
                break;
            }
            Place(std::move(warp), false);
            return;
        }
    }

    void DisplayTypeText(const std::string& line) {
        // Passes the raw text between the parentheses; unlike Tokenize it keeps case, commas and
        // quotes.
        Services().DisplayTypeText(play_, std::string(Parenthesised(line)));
    }

    void DisplayBook(const std::string& line) {
        const ScriptArgs args = script::Tokenize(line);
        // Arguments 2 and 3 default to 0 and arguments 4 to 7 default to 1 when missing or not
        // numbers; the page (argument 1) defaults to 1.
        const std::array<int32_t, 6> values{args.Number(2),    args.Number(3),    args.Number(4, 1),
                                            args.Number(5, 1), args.Number(6, 1), args.Number(7, 1)};
        Services().DisplayBook(play_, args[0], args.Number(1, 1), values);
    }

    void GiveItem(const std::string& line) {
        const ScriptArgs args = script::Tokenize(line);
        // The count defaults to 0 when it is absent or not a number.
        Services().GiveItem(play_, args[0], args.Number(1));
    }
    void LoseItem(const std::string& line) { Services().LoseItem(play_, script::Tokenize(line).Number(0)); }
    // Accepted and ignored. Because it precedes the assignment row, a createtalk line holding "="
    // is consumed here too.
    void CreateTalk(const std::string&) {}
    void ExecuteBuySell(const std::string&) { Services().ExecuteBuySell(play_); }

    // Reached only for lines holding "=". The line is split at the first "=", so "a = b = c" names
    // a with value "b = c". Names are compared case-sensitively, so "Map = x" sets no header
    // field.
    void Assignment(const std::string& line) {
        const size_t equals = line.find('=');
        const std::string name(Trim(std::string_view(line).substr(0, equals)));
        const std::string value = Unquote(Trim(std::string_view(line).substr(equals + 1)));
        if (name == "map" || name == "mapp") {
            info_.map = value;
        } else if (name == "randomsound") {
            // Only the exact lower-case word true turns random sound on; any other value, True
            // included, turns it off.
            play_.RandomSound = value == "true";
        } else if (name == "right") {
            info_.right = value;
        } else if (name == "left") {
            info_.left = value;
        } else if (name == "up") {
            info_.up = value;
        } else if (name == "down") {
            info_.down = value;
        } else if (name == "music") {
            info_.music = value;
        } else if (name == "tileset") {
            info_.tileset = value;
        } else if (name == "itemlist") {
            // A change of level with the script flag always loads the whole catalogue.
            if (info_.scriptFlag == 1) {
                info_.itemlist = "allresources";
                Services().LoadItemList(play_, info_.itemlist);
            } else if (info_.scriptFlag == 0 && value != info_.itemlist) {
                info_.itemlist = value;
                Services().LoadItemList(play_, value);
            }
        } else if (name == "monsterlist") {
            // Setting the same name again skips the reload, so a repeated header keeps the loaded
            // catalogue.
            if (value != info_.monsterlist) {
                info_.monsterlist = value;
                Services().LoadMonsterList(play_, value);
            }
        }
        // Header key or not, the line also sets a variable (silently ignored when it is no valid assignment).
        variables_.Assign(line);
    }

    void IfHaveItem(const std::string& line) {
        const ScriptArgs args = script::Tokenize(line);
        std::vector<int32_t> items;
        // Item numbers are read from argument 1 until the first empty argument, so a gap ends the
        // list. A non-empty argument that is not a number counts as item 0.
        for (int i = 1; i < args.count && !args[i].empty(); ++i) items.push_back(args.Number(i));
        if (items.empty() || !Services().HasItems(play_, items)) return;
        const std::string file = args[0] + ".readlevel";
        // With a world present, the nested script acts on the world's current level rather than on
        // the info, variables and objects given to this run. It shares scriptDepth and the line
        // budget, and it clears that level's neighbour names first.
        if (play_.World) {
            tworld& world = *play_.World;
            RunLevelScript(play_, file, world.levelInfo, world.variables, world.objects);
        } else {
            RunLevelScript(play_, file, info_, variables_, objects_);
        }
    }

    // The name comes lower-cased from Tokenize; with no argument it is just ".wav".
    void PlayWav(const std::string& line) { play_.PlaySound(script::Tokenize(line)[0] + ".wav", 0); }
    void GiveCash(const std::string& line) {
        // givecash defaults to 1 when the amount is absent or not a number, while addhealth and
        // addexp default to 0.
        Services().GiveCash(play_, script::Tokenize(line).Number(0, 1));
    }

    void KillObj(const std::string& line) {
        const int32_t id = script::Tokenize(line).Number(0);
        if (!KillableId(id)) return;
        // Marks the object FindById returns, if any; when it actually leaves is up to the list's
        // MarkForRemoval.
        if (tobj* object = objects_.FindById(uint16_t(id))) objects_.MarkForRemoval(object);
    }

    void Inc(const std::string& line) {
        VarNode* variable = variables_.Find(script::Tokenize(line)[0]);
        if (!variable) return;
        // Integers add one through unsigned arithmetic, so INT32_MAX wraps to INT32_MIN instead of
        // overflowing a signed int. Booleans flip. Strings and unknown names are left alone.
        if (variable->kind == VarKind::Integer)
            variable->integer = int32_t(uint32_t(variable->integer) + 1u);
        else if (variable->kind == VarKind::Boolean)
            variable->boolean = !variable->boolean;
    }

    void InTown(const std::string& line) {
        const std::string word = script::Tokenize(line)[0];
        // Any word other than true or false is ignored rather than read as false.
        if (word == "true" || word == "false") Services().InTown(play_, word == "true");
    }

    // The boss, if the service makes one, is placed like a non-popup object.
    void CreateBoss(const std::string&) { Place(Services().CreateBoss(play_), false); }

    PlayContext& play_;
    TLevelInfo& info_;
    tvarlist& variables_;
    tobjlist& objects_;
};

// In the order the commands are tested.
const Interpreter::Command Interpreter::kCommands[23] = {
    {"createobj", &Interpreter::CreateObj},
    {"createitem", &Interpreter::CreateObj},
    {"createmonster", &Interpreter::CreateObj},
    {"createperson", &Interpreter::CreatePerson},
    {"addhealth", &Interpreter::AddHealth},
    {"addexp", &Interpreter::AddExp},
    {"createwarp", &Interpreter::CreateWarp},
    {"displaytypetext", &Interpreter::DisplayTypeText},
    {"displaybook", &Interpreter::DisplayBook},
    {"giveitem", &Interpreter::GiveItem},
    {"loseitem", &Interpreter::LoseItem},
    {"createtalk", &Interpreter::CreateTalk},
    {"executebuysell", &Interpreter::ExecuteBuySell},
    {nullptr, &Interpreter::Assignment},
    {"monsterpopup", &Interpreter::Popup},
    {"itempopup", &Interpreter::Popup},
    {"ifhaveitem", &Interpreter::IfHaveItem},
    {"playwav", &Interpreter::PlayWav},
    {"givecash", &Interpreter::GiveCash},
    {"killobj", &Interpreter::KillObj},
    {"inc", &Interpreter::Inc},
    {"intown", &Interpreter::InTown},
    {"createboss", &Interpreter::CreateBoss},
};

} // namespace

// ---- the language's pieces --------------------------------------------------------------------------------

namespace script {

// The cut ignores quotes, so a ";" inside a quoted text also ends the line there.
std::string CleanLine(std::string_view line) {
    const size_t comment = line.find(';');
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    return std::string(Trim(line));
}

bool StartsWithKeyword(std::string_view line, std::string_view keyword) {
    // A character must follow the keyword, so "inc" alone and "increase x" do not match.
    // "ifhaveitem(...)" does not match "if", which keeps Run from reading it as a condition.
    if (line.size() <= keyword.size() || line.substr(0, keyword.size()) != keyword) return false;
    const char next = line[keyword.size()];
    return next == ' ' || next == '(';
}

// Arguments start after the first "(" or, without one, after the first space. A line with neither
// still yields one empty argument, so count is always at least 1.
ScriptArgs Tokenize(std::string_view line) {
    ScriptArgs args;
    std::string_view rest = Trim(line);
    const size_t open = rest.find('(');
    const size_t cut = open != std::string_view::npos ? open : rest.find(' ');
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);

    bool more = true;
    while (more && args.count < ScriptArgs::kMax) {
        std::string_view argument;
        const size_t quote = rest.find('"');
        const size_t comma = rest.find(',');
        // A quote before the next comma starts a quoted argument that may hold commas, and text
        // between its closing quote and the next comma is dropped. Example: (a, "x, y" z, 3) gives
        // a, x, y and 3 as three arguments, and " z" is lost.
        if (quote != std::string_view::npos && (comma == std::string_view::npos || quote < comma)) {
            const size_t close = rest.find('"', quote + 1);
            // Without a closing quote the rest of the line, ")" included, is the argument and
            // tokenizing ends; the ")" is cut after the loop.
            if (close == std::string_view::npos) {
                argument = rest.substr(quote + 1);
                more = false;
            } else {
                argument = rest.substr(quote + 1, close - quote - 1);
                rest = rest.substr(close + 1);
                const size_t next = rest.find(',');
                if (next == std::string_view::npos)
                    more = false;
                else
                    rest = rest.substr(next + 1);
            }
        } else if (comma != std::string_view::npos) {
            argument = rest.substr(0, comma);
            rest = rest.substr(comma + 1);
        } else {
            // The last argument runs to the closing parenthesis. A line written without one keeps its last
            // character (a command in the "keyword argument" form would otherwise lose it).
            argument = rest;
            more = false;
        }
        // The loop condition keeps count below kMax, so arguments beyond the thirteenth are
        // dropped. Quoted arguments are lower-cased too.
        args.values[size_t(args.count++)] = Lower(Trim(argument));
    }
    // Only the last argument is cut, at its first ")", which drops the closing parenthesis and
    // anything after it, even inside a quoted text.
    if (args.count > 0) {
        std::string& last = args.values[size_t(args.count - 1)];
        const size_t close = last.find(')');
        if (close != std::string::npos) last = std::string(Trim(std::string_view(last).substr(0, close)));
    }
    return args;
}

bool ConditionHolds(std::string_view assignment, const tvarlist& variables) {
    VarRecord parsed;
    // The kind of the right-hand side comes from ParseAssignment. Unparsable text, a missing
    // variable or a kind mismatch all count as false, so their if blocks are skipped.
    if (!tvarlist::ParseAssignment(Trim(assignment), parsed, variables)) return false;
    const VarNode* variable = variables.Find(parsed.name);
    if (!variable || variable->kind != parsed.kind) return false;
    switch (parsed.kind) {
    case VarKind::Boolean:
        return variable->boolean == parsed.boolean;
    case VarKind::Integer:
        return variable->integer == parsed.integer;
    case VarKind::String:
        return variable->text == parsed.text;
    }
    // Reached only for a kind outside the three handled.
    return false;
}

bool Condition(std::string_view line, const tvarlist& variables) {
    std::string_view condition;
    const size_t open = line.find('(');
    if (open != std::string_view::npos) {
        condition = line.substr(open + 1);
        const size_t close = condition.rfind(')');
        if (close != std::string_view::npos) condition = condition.substr(0, close);
    } else {
        // Without "(", the condition starts after the three characters "if ": "if x = 1" tests "x
        // = 1".
        condition = line.size() > 3 ? line.substr(3) : std::string_view{};
    }
    return ConditionHolds(condition, variables);
}

} // namespace script

// ---- arguments and the default services ------------------------------------------------------------------

const std::string& ScriptArgs::operator[](int i) const {
    // The static empty string keeps the returned reference valid for any index, negative ones
    // included.
    static const std::string none;
    return i >= 0 && i < count ? values[size_t(i)] : none;
}

int32_t ScriptArgs::Number(int i, int32_t fallback) const {
    int32_t value = 0;
    // An empty or absent argument is no number, so it yields fallback.
    return ParseNumber((*this)[i], value) ? value : fallback;
}

// Each default below only logs. HasItems returns false and the creators return nullptr, so without
// overriding services ifhaveitem never runs its script and the create commands place nothing.
void ScriptServices::AddHealth(PlayContext&, int32_t n) {
    Logf("script: addhealth %d (nothing receives it yet)", int(n));
}
void ScriptServices::AddExp(PlayContext&, int32_t n) {
    Logf("script: addexp %d (nothing receives it yet)", int(n));
}
void ScriptServices::GiveCash(PlayContext&, int32_t n) {
    Logf("script: givecash %d (nothing receives it yet)", int(n));
}
void ScriptServices::InTown(PlayContext&, bool inTown) {
    Logf("script: intown %s (nothing receives it yet)", inTown ? "true" : "false");
}
void ScriptServices::GiveItem(PlayContext&, const std::string& name, int32_t count) {
    Logf("script: giveitem %s %d (no inventory yet)", name.c_str(), int(count));
}
void ScriptServices::LoseItem(PlayContext&, int32_t entry) {
    Logf("script: loseitem %d (no inventory yet)", int(entry));
}
bool ScriptServices::HasItems(PlayContext&, const std::vector<int32_t>& itemNumbers) {
    Logf("script: ifhaveitem with %zu items (no inventory yet: not held)", itemNumbers.size());
    return false;
}
void ScriptServices::LoadItemList(PlayContext&, const std::string& name) {
    Logf("script: itemlist %s (no item catalogue yet)", name.c_str());
}
void ScriptServices::LoadMonsterList(PlayContext&, const std::string& name) {
    Logf("script: monsterlist %s (no monster catalogue yet)", name.c_str());
}
std::unique_ptr<tobj> ScriptServices::CreateItem(PlayContext&, const ScriptArgs& args, bool popup) {
    Logf("script: %s %s (no item catalogue yet)", popup ? "itempopup" : "createitem", args[1].c_str());
    return nullptr;
}
std::unique_ptr<tobj> ScriptServices::CreateMonster(PlayContext&, const ScriptArgs& args, bool person,
                                                    bool popup) {
    Logf("script: %s %s (no monster catalogue yet)",
         popup ? "monsterpopup" : (person ? "createperson" : "createmonster"), args[1].c_str());
    return nullptr;
}
std::unique_ptr<tobj> ScriptServices::CreateBoss(PlayContext&) {
    Log("script: createboss (no boss yet)");
    return nullptr;
}
void ScriptServices::DisplayTypeText(PlayContext&, const std::string& text) {
    Logf("script: displaytypetext \"%s\" (no text display yet)", text.c_str());
}
void ScriptServices::DisplayBook(PlayContext&, const std::string& name, int32_t page,
                                 const std::array<int32_t, 6>&) {
    Logf("script: displaybook %s page %d (no book display yet)", name.c_str(), int(page));
}
void ScriptServices::ExecuteBuySell(PlayContext&) {
    Log("script: executebuysell (no shop yet)");
}

// ---- running ----------------------------------------------------------------------------------------------

void RunLevelScriptText(PlayContext& play, std::string_view text, const std::string& name, TLevelInfo& info,
                        tvarlist& variables, tobjlist& objects) {
    // Cleared before the depth check, so even a refused nested script leaves RandomSound off and
    // the four neighbour names empty.
    play.RandomSound = false;
    info.left.clear();
    info.right.clear();
    info.up.clear();
    info.down.clear();
    if (scriptDepth >= kMaxScriptDepth) {
        Logf("%s: scripts nested %d deep; not run", name.c_str(), scriptDepth);
        return;
    }
    // Only the outermost call refills the budget; nested calls spend what is left of it.
    const bool trigger = scriptDepth == 0;
    if (trigger) scriptLinesLeft = kMaxScriptLines;
    // A nested script reached after the budget is spent is not started.
    if (scriptLinesLeft <= 0) return;
    --scriptLinesLeft; // starting a script costs a line, so empty scripts run in a loop end too
    ++scriptDepth;
    Interpreter(play, info, variables, objects).Run(text);
    --scriptDepth;
    // Logged once, by the outermost call, after all nested runs have returned.
    if (trigger && scriptLinesLeft <= 0)
        Logf("%s: stopped after %lld script lines, its nested scripts included; the rest is not run",
             name.c_str(), static_cast<long long>(kMaxScriptLines));
}

void RunLevelScript(PlayContext& play, const std::string& fileName, TLevelInfo& info, tvarlist& variables,
                    tobjlist& objects) {
    std::span<const uint8_t> bytes;
    if (!play.DataArchive || !play.DataArchive->Entry(fileName, bytes)) {
        // Nothing to run; the level keeps what it had (the neighbours are still cleared).
        Logf("%s: no script %s", kDataArchiveName, fileName.c_str());
        bytes = {};
    }
    // The archive may be replaced while a script runs (never in practice); keep a copy of the text.
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    RunLevelScriptText(play, text, fileName, info, variables, objects);
}

} // namespace kov
