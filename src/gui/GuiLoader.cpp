/*
 * Turns a screen description text into a TGUI. The text is split into lines, each cleaned by
 * CleanGuiLine, and the loader scans for the wanted header line, then reads key lines and
 * bracketed sections until "[END]". Key lines become screen settings, fonts, cursors or
 * TInteger/TString variables. Each section has a reader that builds one widget: its keys go
 * through the shared CommonKey, and nested sections come back through Section. Numbers go through
 * EvaluateGuiExpression, which reads integer variables and object sizes already added, so a value
 * can only refer to what stands above it in the file.
 */
#include "gui/GuiLoader.h"

#include "gui/Buttons.h"
#include "gui/TextWidgets.h"
#include "platform/Log.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace kov {
namespace {

// Positions, sizes and steps from a file are kept within this distance of 0, so that no later sum of
// them can overflow.
constexpr int32_t kCoordinateLimit = 1'000'000;

// Values inside the range pass unchanged: 1500 stays 1500, while 5'000'000 becomes 1'000'000 and
// -5'000'000 becomes -1'000'000.
int32_t Coordinate(int32_t value) {
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

// The set after uppercasing: capital letters, digits and the listed marks, the blank included.
// Lowercase, tabs, carriage returns, apostrophes, semicolons, "&", "?" and every byte above 127
// fall outside it.
bool Allowed(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    static constexpr std::string_view kMarks = " !\"#$%()*+,-./:<=>@[\\]^_";
    return kMarks.find(char(c)) != std::string_view::npos;
}

// Only ASCII a to z move down by 32 ('a', 97, becomes 'A', 65); every other byte is copied
// unchanged.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

// Drops every character outside the set (no quoting).
std::string Filter(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Uppercasing comes first so that lowercase letters pass the Allowed test: "Top" becomes "TOP"
    // and "top&" also becomes "TOP".
    for (char c : Upper(text))
        if (Allowed(static_cast<unsigned char>(c))) out += c;
    return out;
}

// A call: NAME(ARG,ARG,...) with the arguments up to the first ")" after the "(".
struct Call {
    std::string name;
    std::vector<std::string> args;
};

// Gives nullopt without a "(" or without a ")" after it. "MAKEFONTVSP(\"F.VSP\",32,96)XYZ" gives
// the name MAKEFONTVSP and the args "\"F.VSP\"", "32" and "96". Text after the ")" is ignored, and
// a nested "(" stays inside an argument because the first ")" closes the call.
std::optional<Call> ParseCall(std::string_view text) {
    const size_t open = text.find('(');
    if (open == std::string_view::npos) return std::nullopt;
    const size_t close = text.find(')', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    Call call;
    call.name = std::string(text.substr(0, open));
    std::string_view inside = text.substr(open + 1, close - open - 1);
    size_t start = 0;
    while (true) {
        // Splits at every comma: "()" yields one empty argument, "1,,2" yields "1", "" and "2",
        // and a trailing comma adds an empty last argument.
        const size_t comma = inside.find(',', start);
        call.args.emplace_back(
            inside.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return call;
}

// The characters between the first pair of double quotes (empty without them).
std::string Quoted(std::string_view value) {
    // "\"A.VSP\"" gives A.VSP; a value with one double quote or none gives the empty string.
    const size_t open = value.find('"');
    if (open == std::string_view::npos) return {};
    const size_t close = value.find('"', open + 1);
    if (close == std::string_view::npos) return {};
    return std::string(value.substr(open + 1, close - open - 1));
}

// from_chars must consume the whole text: "12" and "-7" parse, "12X" and " 12" fail, and a number
// beyond the int32 range fails as out of range rather than wrapping.
bool ParseDecimal(std::string_view text, int32_t& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last;
}

// One term's value: rules 3 to 7 of the expression words.
std::optional<int32_t> TermValue(std::string_view term, const TGUI* screen, std::string* word) {
    if (term == "TRUE") return 1;
    if (term == "FALSE") return 0;
    // A term with "(" followed somewhere by ")" counts as a call. WIDTHOF(X) or HEIGHTOF(X) with
    // one argument asks the screen about X exactly as written, quotes included. Any other call, or
    // any call while there is no screen, yields 0 instead of failing.
    if (term.find('(') != std::string_view::npos &&
        term.find(')', term.find('(')) != std::string_view::npos) {
        const std::optional<Call> call = ParseCall(term);
        if (call && call->args.size() == 1 && screen) {
            if (call->name == "WIDTHOF") return screen->WidthOf(call->args[0]);
            if (call->name == "HEIGHTOF") return screen->HeightOf(call->args[0]);
        }
        return 0; // any other call
    }
    static constexpr std::pair<std::string_view, int32_t> words[] = {
        {"OS_SCROLLLEFT", OS_SCROLLLEFT},
        {"OS_SCROLLRIGHT", OS_SCROLLRIGHT},
        {"OS_SCROLLTOP", OS_SCROLLTOP},
        {"OS_SCROLLBOTTOM", OS_SCROLLBOTTOM},
        {"OS_BLIT", OS_BLIT},
    };
    for (const auto& [name, value] : words)
        if (term == name) return value;
    // An empty term is 0. A leading operator produces one: "-5" splits into "" and "-5", which
    // gives 0 - 5. An empty value gives one too, so "ENABLED=" is false.
    if (term.empty()) return 0;
    // Integer variables are tried before decimal numbers, and the first TInteger in list order
    // with a matching name wins, so a later variable of the same name never changes what
    // expressions read.
    if (screen)
        for (const auto& object : screen->Objects())
            if (auto* integer = dynamic_cast<const TInteger*>(object.get());
                integer && EqualsUpper(integer->Name, term))
                return integer->Value();
    // Only when every rule has failed is the term copied to word, so the caller's log names the
    // exact term that could not be read.
    int32_t value = 0;
    if (ParseDecimal(term, value)) return value;
    if (word) *word = std::string(term);
    return std::nullopt;
}

// These four characters split an expression into terms wherever they stand, inside call arguments
// too.
bool IsOperator(char c) {
    return c == '*' || c == '+' || c == '-' || c == '/';
}

// ---- the loader

class Loader {
public:
    // lines_ holds views into text, so text must outlive the loader; LoadGUIText keeps both inside
    // one call. An empty text yields one empty line, and a text ending in "\n" yields a final
    // empty line. A "\r" before a "\n" stays in the view until CleanGuiLine drops it.
    Loader(std::string_view text, const GuiFiles& files, std::string fileName)
        : files_(files), fileName_(std::move(fileName)) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            lines_.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    // When the header line is absent, the failure is logged and a screen with no objects is
    // returned rather than null.
    std::unique_ptr<TGUI> Load(const std::string& header) {
        auto gui = std::make_unique<TGUI>();
        gui_ = gui.get();
        gui->Files = files_;
        gui->FileName = fileName_;
        // The header is cleaned like every file line, so a wanted "[helpscreen]" matches a file
        // line "[HelpScreen];main", which cleans to "[HELPSCREEN]".
        const std::string wanted = CleanGuiLine(header);
        gui->Header = wanted;
        std::string line;
        bool found = false;
        // The search starts at the first line and stops at the first match, so when two sections
        // share a header only the earlier one is read.
        while (Next(line))
            if (line == wanted) {
                found = true;
                break;
            }
        if (!found) {
            Logf("%s: no screen %s in the file", fileName_.c_str(), wanted.c_str());
            return gui;
        }
        while (Next(line)) {
            // Runs before each following line, "[END]" included, so every top-level visible object
            // has ScrolledIn and ScrollInStarted cleared once the next line is read, whatever its
            // reader set. An object on the file's last lines, with no line after it, keeps its
            // flags.
            if (auto* last = dynamic_cast<TGUIVisObject*>(gui->FindEnd())) {
                last->ScrolledIn = false;
                last->ScrollInStarted = false;
            }
            // Section readers consume their own "[END]" lines, so the first "[END]" seen here is
            // the screen's.
            if (line == "[END]") break;
            if (SkipComment(line)) continue;
            if (line == "[BUTTON]") {
                gui->AddEnd(ReadButton());
            } else if (line == "[BUTTONLIST]") {
                gui->AddEnd(ReadButtonList());
            } else if (line == "[TEXTBOX]") {
                gui->AddEnd(ReadTextBox());
            } else if (line == "[BAR]") {
                gui->AddEnd(ReadBar());
            } else if (line == "[TEXTLIST]") {
                gui->AddEnd(ReadTextList());
            } else if (line == "[INPUTBOX]") {
                gui->AddEnd(ReadInputBox());
            } else if (line == "[LISTBOX]") {
                gui->AddEnd(ReadListBox());
            } else {
                std::string key, value;
                if (SplitKey(line, key, value)) ScreenKey(key, value);
            }
        }
        // The cursors are handed over only after the whole screen is read, so a CURSORVSP key
        // anywhere in the screen section applies, even one after the objects.
        gui->SetCursor(std::move(cursor_));
        gui->SetClickCursor(std::move(clickCursor_));
        return gui;
    }

private:
    bool Next(std::string& line) {
        if (next_ >= lines_.size()) return false;
        // lineNumber_ is the 1-based number of the line just returned, which the log in Expr
        // quotes.
        lineNumber_ = int(next_) + 1;
        line = CleanGuiLine(lines_[next_++]);
        // Trailing blanks would make "[END] " differ from "[END]"; values keep theirs (see SplitKey).
        return true;
    }

    // "[]" ... "[]" and "[COMMENT]" ... "[ENDCOMMENT]".
    bool SkipComment(const std::string& line) {
        // A "[]" block closes at the next "[]" and a "[COMMENT]" block at "[ENDCOMMENT]". A block
        // without its closing line swallows the rest of the file, and the screen then ends without
        // reaching "[END]".
        const char* end = line == "[]" ? "[]" : (line == "[COMMENT]" ? "[ENDCOMMENT]" : nullptr);
        if (!end) return false;
        std::string skipped;
        while (Next(skipped))
            if (skipped == end) break;
        return true;
    }

    // Splits at the first "=", drops any later "=" from the value and filters both halves again,
    // so "A=B=C" gives key A and value BC. Blanks are allowed and survive: "TOP = 10" gives key
    // "TOP " and value " 10", which match no key and parse as no number. Characters kept by
    // apostrophe quoting but outside the allowed set are dropped here.
    static bool SplitKey(const std::string& line, std::string& key, std::string& value) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return false;
        key = Filter(std::string_view(line).substr(0, equals));
        std::string rest = line.substr(equals + 1);
        rest.erase(std::remove(rest.begin(), rest.end(), '='), rest.end());
        value = Filter(rest);
        return true;
    }

    // An integer value; nullopt (and the log line) when a word is not a number.
    std::optional<int32_t> Expr(const std::string& key, const std::string& value) {
        // word receives only the failing term, so for the value "FOO+1" the log names FOO rather
        // than the whole value.
        std::string word;
        std::optional<int32_t> result = EvaluateGuiExpression(value, gui_, &word);
        if (!result)
            Logf("%s: line %d: \"%s\" is not a number; %s is left out", fileName_.c_str(), lineNumber_,
                 word.c_str(), key.c_str());
        return result;
    }
    template <class T> void SetInt(T& field, const std::string& key, const std::string& value) {
        // T(*v) narrows to the field's type: EXITKEY=300 stores 300 mod 256 = 44 in the uint8_t
        // ExitKey. When the expression fails, the field keeps its previous value.
        if (auto v = Expr(key, value)) field = T(*v);
    }
    void SetBool(bool& field, const std::string& key, const std::string& value) {
        // Any nonzero result counts as true: ENABLED=2 and ENABLED=0-1 both enable the object.
        if (auto v = Expr(key, value)) field = *v != 0;
    }
    void SetCoordinate(int32_t& field, const std::string& key, const std::string& value) {
        // Only the final result is clamped; the sums inside EvaluateGuiExpression wrap before it.
        if (auto v = Expr(key, value)) field = Coordinate(*v);
    }
    void Frames(std::unique_ptr<TImageList>& list, const std::string& value) {
        // The list is created on first use, and a later key of the same kind loads into that same
        // list again.
        if (!list) list = std::make_unique<TImageList>();
        list->LoadVsp16(files_, Quoted(value));
    }
    void Frames(std::shared_ptr<TImageList>& list, const std::string& value) {
        if (!list) list = std::make_shared<TImageList>();
        list->LoadVsp16(files_, Quoted(value));
    }
    // One picture: the first frame of a VSP file.
    TSprite Picture(const std::string& value) {
        TImageList list;
        list.LoadVsp16(files_, Quoted(value));
        // A file that is missing or has no frames gives an empty sprite instead of an error.
        return list.Count() > 0 ? list.Frame(0) : TSprite{};
    }

    void ScreenKey(const std::string& key, const std::string& value) {
        // The MAKEFONTVSP test runs before the key is looked at, so any key whose value is that
        // call defines a font named by the key, even CURSORVSP.
        if (const std::optional<Call> call = ParseCall(value); call && call->name == "MAKEFONTVSP") {
            MakeFont(key, *call);
            return;
        }
        TGUI& gui = *gui_;
        // DEFAULTACTIVE is resolved as soon as it is read, through FindVisible over the objects
        // added so far, so it must follow the named object's section. Any key not listed here, if
        // not empty, becomes a variable.
        if (key == "CURSORVSP")
            Frames(cursor_, value);
        else if (key == "CLICKEDCURSORVSP" || key == "CLICKEDCURSORPCX8")
            Frames(clickCursor_, value);
        else if (key == "CURSORTRANSPARENCY")
            SetBool(gui.CursorTransparency, key, value);
        else if (key == "EXITKEY")
            SetInt(gui.ExitKey, key, value);
        else if (key == "EXITJOYBUTTON")
            SetInt(gui.ExitJoyButton, key, value);
        else if (key == "CONSTANTSTATE")
            SetBool(gui.ConstantState, key, value);
        else if (key == "DEFAULTACTIVE")
            gui.ActiveObject = gui.FindVisible(Quoted(value));
        else if (key == "BACKGROUNDVSP") {
            if (!gui.BackGroundImages) gui.BackGroundImages = std::make_unique<TImageList>();
            // Repeated BACKGROUNDVSP keys all load into the one list, which is created on first
            // use.
            gui.BackGroundImages->LoadVsp16(files_, Quoted(value));
        } else if (key == "SAVEBACKGROUND")
            SetBool(gui.SaveBackground, key, value);
        else if (!key.empty())
            Variable(key, value);
    }

    void Variable(const std::string& key, const std::string& value) {
        // Filter keeps the double quote, so a quoted value keeps its quotes and becomes a TString.
        // Any other value must evaluate; since expressions look up TIntegers already added, "A=5"
        // followed by "B=A*2" makes B 10. A value that fails adds no variable.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            auto text = std::make_unique<TString>();
            text->Name = key;
            text->value = Quoted(value);
            gui_->AddEnd(std::move(text));
        } else if (auto v = Expr(key, value)) {
            auto integer = std::make_unique<TInteger>();
            integer->Name = key;
            integer->value = *v;
            gui_->AddEnd(std::move(integer));
        }
    }

    void MakeFont(const std::string& key, const Call& call) {
        // The arguments are the quoted file name, the first character code and the character
        // count. With fewer than three, or with a first or count that does not evaluate, no font
        // is added.
        if (call.args.size() < 3) return;
        const std::optional<int32_t> first = Expr(key, call.args[1]);
        const std::optional<int32_t> count = Expr(key, call.args[2]);
        if (!first || !count) return;
        auto font = std::make_unique<TFont>(*count);
        font->LoadVsp16(files_, Quoted(call.args[0]));
        font->Name = key;
        // The first code is cut to 8 bits, so 321 becomes 65. The font's name is the filtered key,
        // which FONT keys in later sections look up, so a font must be defined above the sections
        // that use it.
        font->FirstChar = uint8_t(*first);
        gui_->Fonts.AddEnd(std::move(font));
    }

    // The keys every visible section shares. Answers whether the key was one of them.
    enum Common : unsigned { kPlace = 1, kStartPos = 2, kStartupActive = 4, kHome = 8 };
    // The accepts mask gates only STARTPOSITION, STARTUPACTIVE and the home copy; TOP, LEFT, NAME,
    // ENABLED, ONSTART and DELTA are taken in every section. With kHome, TOP and LEFT also set
    // HomeTop and HomeLeft. Returning false lets the section reader try its own keys.
    bool CommonKey(TGUIVisObject& o, unsigned accepts, const std::string& key, const std::string& value) {
        if (key == "TOP") {
            SetCoordinate(o.Top, key, value);
            if (accepts & kHome) o.HomeTop = o.Top;
        } else if (key == "LEFT") {
            SetCoordinate(o.Left, key, value);
            if (accepts & kHome) o.HomeLeft = o.Left;
        } else if (key == "NAME") {
            o.Name = value;
        } else if (key == "ENABLED") {
            SetBool(o.Enabled, key, value);
        } else if (key == "ONSTART") {
            // The words OS_SCROLLLEFT to OS_BLIT evaluate to 0 to 4 through TermValue; a plain
            // number is stored as it evaluates.
            SetInt(o.StartupState, key, value);
        } else if (key == "DELTA") {
            SetCoordinate(o.Delta, key, value);
        } else if (key == "STARTPOSITION" && (accepts & kStartPos)) {
            SetCoordinate(o.StartPosition, key, value);
        } else if (key == "STARTUPACTIVE" && (accepts & kStartupActive)) {
            SetBool(o.StartupActive, key, value);
        } else {
            return false;
        }
        return true;
    }

    // Reads a section's lines up to its "[END]"; each key line goes to onKey, each other line to onLine
    // (nested sections, bare calls).
    template <class KeyFn, class LineFn> void Section(KeyFn onKey, LineFn onLine) {
        // Returns at the section's own "[END]" or at the end of the file. A nested section is read
        // whole by the onLine handler, which calls another reader, so its "[END]" never ends the
        // outer section.
        std::string line;
        while (Next(line)) {
            if (line == "[END]") return;
            if (SkipComment(line)) continue;
            std::string key, value;
            if (SplitKey(line, key, value))
                onKey(key, value);
            else
                onLine(line);
        }
    }

    std::unique_ptr<TButton> ReadButton() {
        auto b = std::make_unique<TButton>();
        // The three lists stay null unless a key or MAKEBUTTONIMAGES fills them. They are handed
        // to the button only after the whole section is read, so the keys may come in any order.
        std::unique_ptr<TImageList> before, click, slide;
        Section(
            [&](const std::string& key, const std::string& value) {
                if (CommonKey(*b, kPlace | kStartPos | kStartupActive, key, value)) return;
                if (key == "BEFORECLICKVSP")
                    Frames(before, value);
                else if (key == "CLICKVSP")
                    Frames(click, value);
                else if (key == "SLIDEVSP")
                    Frames(slide, value);
                else if (key == "TRANSPARENCY")
                    SetBool(b->Transparent, key, value);
                else if (key == "JOYB")
                    SetInt(b->JoyB, key, value);
                else if (key == "FREEZETYPE")
                    SetInt(b->FreezeType, key, value);
                else if (key == "SELECTKEY")
                    SetInt(b->SelectKey, key, value);
                else if (key == "SELECTTYPE")
                    SetInt(b->SelectType, key, value);
                else if (key == "SLIDESOUND")
                    b->SlideSound = Quoted(value);
                else if (key == "LEFTCLICKSOUND")
                    b->LeftClickSound = Quoted(value);
                else if (key == "RIGHTCLICKSOUND")
                    b->RightClickSound = Quoted(value);
                else if (key == "RIGHTCLICKSOUNDON")
                    SetBool(b->RightClickSoundOn, key, value);
                else if (key == "LEFTCLICKSOUNDON")
                    SetBool(b->LeftClickSoundOn, key, value);
                else if (key == "SLIDESOUNDON")
                    SetBool(b->SlideSoundOn, key, value);
            },
            [&](const std::string& line) {
                const std::optional<Call> call = ParseCall(line);
                if (!call || call->name != "MAKEBUTTONIMAGES" || call->args.size() < 4) return;
                const auto a = Expr("MAKEBUTTONIMAGES", call->args[1]);
                const auto bb = Expr("MAKEBUTTONIMAGES", call->args[2]);
                const auto c = Expr("MAKEBUTTONIMAGES", call->args[3]);
                if (!a || !bb || !c) return;
                // One file: frames [0, lo) idle, [lo, hi) mouse over, [hi, c) pressed.
                const int lo = std::max(0, std::min(*a, *bb)), hi = std::max(0, std::max(*a, *bb));
                if (!before) before = std::make_unique<TImageList>();
                if (!slide) slide = std::make_unique<TImageList>();
                if (!click) click = std::make_unique<TImageList>();
                VspStream file;
                // All three loads share one stream, so the mouse-over and pressed frames are read
                // from the same file after the idle ones. If LoadVsp16Start fails, the lists stay
                // created and nothing more is loaded.
                if (!before->LoadVsp16Start(files_, Quoted(call->args[0]), lo, file)) return;
                slide->LoadVsp16Spec(file, hi - lo);
                click->LoadVsp16Spec(file, std::max(0, *c - hi));
            });
        b->SetClick(std::move(click));
        b->SetBeforeClick(std::move(before));
        b->SetSlide(std::move(slide));
        return b;
    }

    std::unique_ptr<TButtonList> ReadButtonList() {
        auto list = std::make_unique<TButtonList>();
        TButtonList& l = *list;
        l.Owner = gui_;
        Section(
            [&](const std::string& key, const std::string& value) {
                // A button list gets every optional key, a home from TOP and LEFT among them,
                // unlike a plain button, text box or bar.
                if (CommonKey(l, kPlace | kStartPos | kStartupActive | kHome, key, value)) return;
                if (key == "SELECTON")
                    SetBool(l.SelectOn, key, value);
                else if (key == "DISABLE")
                    SetBool(l.Disable, key, value);
                else if (key == "NCOLUMN")
                    SetCoordinate(l.NColumn, key, value);
                else if (key == "DIMAUTOCHECK")
                    SetBool(l.DimAutoCheck, key, value);
                else if (key == "DX")
                    SetCoordinate(l.DX, key, value);
                else if (key == "DY")
                    SetCoordinate(l.DY, key, value);
                else if (key == "LEFTKEY")
                    SetInt(l.LeftKey, key, value);
                else if (key == "RIGHTKEY")
                    SetInt(l.RightKey, key, value);
                else if (key == "UPKEY")
                    SetInt(l.UpKey, key, value);
                else if (key == "DOWNKEY")
                    SetInt(l.DownKey, key, value);
                else if (key == "ACTIVE")
                    SetBool(l.ListActive, key, value);
                else if (key == "ENDKEY")
                    SetInt(l.EndKey, key, value);
                else if (key == "SELECTKEY")
                    SetInt(l.SelectKey, key, value);
                else if (key == "HIGHLIGHT")
                    l.Highlight = Picture(value);
                else if (key == "SPECIALIMAGE")
                    l.SpecialImage = Picture(value);
                else if (key == "JOYCLICKBUTTON")
                    SetInt(l.JoyClickButton, key, value);
                else if (key == "JOYENDITEM")
                    SetInt(l.JoyEndItem, key, value);
                else if (key == "CURRENTACTIVEON")
                    SetBool(l.CurrentActiveOn, key, value);
            },
            [&](const std::string& line) {
                // Nested "[BUTTON]" sections become the list's buttons in file order. They are
                // read by the same ReadButton as top-level buttons.
                if (line == "[BUTTON]") {
                    l.AddButton(ReadButton());
                    return;
                }
                const std::optional<Call> call = ParseCall(line);
                if (!call) return;
                // ADDJOYEVENT("NAME", value, type) passes its quoted first argument last, while
                // ADDFLOWEVENT(n, "NAME") takes the number first. Either call is ignored when it
                // has too few arguments or an argument fails to evaluate.
                if (call->name == "ADDJOYEVENT" && call->args.size() >= 3) {
                    const auto value = Expr(call->name, call->args[1]);
                    const auto type = Expr(call->name, call->args[2]);
                    if (value && type) l.AddJoyEvent(*value, *type, Quoted(call->args[0]));
                } else if (call->name == "ADDFLOWEVENT" && call->args.size() >= 2) {
                    if (const auto n = Expr(call->name, call->args[0]))
                        l.SetFlowEvent(*n, Quoted(call->args[1]));
                }
            });
        return list;
    }

    std::unique_ptr<TTextBox> ReadTextBox() {
        auto box = std::make_unique<TTextBox>();
        TTextBox& t = *box;
        std::shared_ptr<TImageList> frame;
        Section(
            [&](const std::string& key, const std::string& value) {
                // FONT here names the font as written, as in FONT=SMALL, and is looked up among
                // the fonts defined above; the list box instead takes the name in quotes.
                if (CommonKey(t, kPlace | kStartPos | kStartupActive, key, value)) return;
                if (key == "FRAMEVSP")
                    Frames(frame, value);
                else if (key == "TRANSPARENCY")
                    SetBool(t.Transparent, key, value);
                else if (key == "XOFFSET")
                    SetCoordinate(t.XOffset, key, value);
                else if (key == "YOFFSET")
                    SetCoordinate(t.YOffset, key, value);
                else if (key == "PARAMETER")
                    t.Parameter = Quoted(value);
                else if (key == "FITTEXT")
                    SetBool(t.FitText, key, value);
                else if (key == "TEXTON")
                    SetBool(t.TextOn, key, value);
                else if (key == "FONT")
                    t.Font = gui_->Fonts.FindFont(value);
                else if (key == "TEXT")
                    t.Text = Quoted(value);
                else if (key == "NCHARS")
                    SetCoordinate(t.NChars, key, value);
            },
            [](const std::string&) {});
        // SetFrame runs before UpdateText, and UpdateText runs only if TEXTON was true, so the
        // text is laid out once, after every key has been read, FONT and TEXT included.
        t.SetFrame(std::move(frame));
        if (t.TextOn) t.UpdateText();
        return box;
    }

    std::unique_ptr<TBar> ReadBar() {
        auto bar = std::make_unique<TBar>();
        TBar& b = *bar;
        std::unique_ptr<TImageList> frame, pattern;
        Section(
            [&](const std::string& key, const std::string& value) {
                // Bars take STARTUPACTIVE but not STARTPOSITION or a home. FRAMEPCX8 is loaded as
                // VSP frames like the other picture keys.
                if (CommonKey(b, kPlace | kStartupActive, key, value)) return;
                if (key == "FRAMEPCX8")
                    Frames(frame, value);
                else if (key == "PATTERNVSP")
                    Frames(pattern, value);
                else if (key == "TRANSPARENCY")
                    SetBool(b.Transparent, key, value);
                else if (key == "PATTERNTRANSPARENCY")
                    SetBool(b.PatternTransparent, key, value);
                else if (key == "MAXUNITS")
                    SetCoordinate(b.MaxUnits, key, value);
                else if (key == "CURRENTUNIT")
                    SetCoordinate(b.CurrentUnit, key, value);
            },
            [](const std::string&) {});
        b.SetFrame(std::move(frame));
        // The pattern is set only when PATTERNVSP appeared, whereas the frame is always passed on,
        // null when it was never given.
        if (pattern) b.SetPattern(std::move(pattern));
        return bar;
    }

    std::unique_ptr<TListBox> ReadListBox() {
        auto box = std::make_unique<TListBox>();
        TListBox& l = *box;
        Section(
            [&](const std::string& key, const std::string& value) {
                // List boxes take no STARTPOSITION or STARTUPACTIVE. Their FONT is looked up by
                // the quoted name, as in FONT="SMALL".
                if (CommonKey(l, kPlace | kHome, key, value)) return;
                if (key == "FRAMEVSP")
                    Frames(l.OuterFrame, value);
                else if (key == "FRAMTRANSPARENCY")
                    SetBool(l.FrameTransparent, key, value);
                else if (key == "TEXTRANSPARENCY")
                    SetBool(l.TextTransparent, key, value);
                else if (key == "MAXVISIBLE")
                    SetCoordinate(l.MaxVisible, key, value);
                else if (key == "FONT")
                    l.Font = gui_->Fonts.FindFont(Quoted(value));
                else if (key == "OFFSETX")
                    SetCoordinate(l.OffsetX, key, value);
                else if (key == "OFFSETY")
                    SetCoordinate(l.OffsetY, key, value);
                else if (key == "DY")
                    SetCoordinate(l.DY, key, value);
                else if (key == "DX")
                    SetCoordinate(l.DX, key, value);
            },
            [&](const std::string& line) {
                // The up and down buttons are read as ordinary buttons but kept by the list box,
                // not in the screen's object list; any other line is ignored.
                if (line == "[UPBUTTON]")
                    l.UpButton = ReadButton();
                else if (line == "[DOWNBUTTON]")
                    l.DownButton = ReadButton();
            });
        // Width and Height come only from the outer frame's MaxWidth and MaxHeight; without
        // FRAMEVSP they stay 0, since CommonKey sets no size.
        if (l.OuterFrame) {
            l.Width = l.OuterFrame->MaxWidth();
            l.Height = l.OuterFrame->MaxHeight();
        }
        l.Buttons.Owner = gui_;
        return box;
    }

    std::unique_ptr<TInputBox> ReadInputBox() {
        auto box = std::make_unique<TInputBox>();
        TInputBox& b = *box;
        Section(
            [&](const std::string& key, const std::string& value) {
                // Input boxes take STARTPOSITION and a home but not STARTUPACTIVE. Their ACTIVE
                // key gives the box focus as loaded.
                if (CommonKey(b, kPlace | kStartPos | kHome, key, value)) return;
                if (key == "ACTIVE")
                    SetBool(b.HasFocus, key, value);
                else if (key == "MAXCHAR")
                    SetInt(b.MaxChar, key, value);
                else if (key == "MAXSHOW")
                    SetInt(b.MaxShow, key, value);
                else if (key == "STARTMARK")
                    SetInt(b.StartMark, key, value);
                else if (key == "OFFSETX")
                    SetCoordinate(b.OffsetX, key, value);
                else if (key == "OFFSETY")
                    SetCoordinate(b.OffsetY, key, value);
                else if (key == "CANCELBUTTON")
                    SetInt(b.CancelButton, key, value);
                else if (key == "CANCELKEY")
                    SetInt(b.CancelKey, key, value);
                else if (key == "ENTERBUTTON")
                    SetInt(b.EnterButton, key, value);
                else if (key == "FONT")
                    b.Font = gui_->Fonts.FindFont(value);
                else if (key == "ICONVSP")
                    Frames(b.Icon, value);
                else if (key == "FRAMEVSP")
                    Frames(b.Frame, value);
                else if (key == "CURSORVSP")
                    Frames(b.Cursor, value);
                else if (key == "UNACTIVECURSORVSP")
                    Frames(b.UnactiveCursor, value);
            },
            [](const std::string&) {});
        if (b.Frame) {
            b.Width = b.Frame->MaxWidth();
            b.Height = b.Frame->MaxHeight();
        }
        // A missing font is only logged; the box is still built and returned.
        if (!b.Font)
            Logf("%s: input box %s has no font; its text is not shown", fileName_.c_str(), b.Name.c_str());
        // Init runs last, once every key, frame and font is in place.
        b.Init();
        return box;
    }

    std::unique_ptr<TTextList> ReadTextList() {
        auto list = std::make_unique<TTextList>();
        TTextList& l = *list;
        l.Owner = gui_;
        Section(
            [&](const std::string& key, const std::string& value) {
                // FONT is stored only as a name here, in FontName, rather than looked up while
                // loading.
                if (CommonKey(l, kPlace | kStartPos | kHome, key, value)) return;
                if (key == "MAXTEXTLENGTH")
                    SetCoordinate(l.MaxTextLength, key, value);
                else if (key == "DWIDTH")
                    SetCoordinate(l.DWidth, key, value);
                else if (key == "DHEIGHT")
                    SetCoordinate(l.DHeight, key, value);
                else if (key == "MOREDOWNTRIGGER")
                    l.MoreDownTrigger = Quoted(value);
                else if (key == "MOREUPTRIGGER")
                    l.MoreUpTrigger = Quoted(value);
                else if (key == "DTEXT")
                    SetCoordinate(l.DText, key, value);
                else if (key == "JOYCLICKBUTTON")
                    SetInt(l.JoyClickButton, key, value);
                else if (key == "CLICKBUTTON")
                    SetInt(l.ClickButton, key, value);
                else if (key == "FONT")
                    l.FontName = value;
                else if (key == "CHOPEXTENSION")
                    SetBool(l.ChopExtension, key, value);
                else if (key == "UPKEY")
                    SetInt(l.UpKey, key, value);
                else if (key == "DOWNKEY")
                    SetInt(l.DownKey, key, value);
                else if (key == "SELECTKEY")
                    SetInt(l.SelectKey, key, value);
                else if (key == "ACTIVE")
                    SetBool(l.HasFocus, key, value);
                else if (key == "BASEONBUTTON")
                    SetInt(l.BaseOnButton, key, value);
                else if (key == "BASEOFFBUTTON")
                    SetInt(l.BaseOffButton, key, value);
                else if (key == "MAXONSCREEN")
                    SetCoordinate(l.MaxOnScreen, key, value);
                else if (key == "RADIUS")
                    SetCoordinate(l.Radius, key, value);
                else if (key == "HANDVSP")
                    Frames(l.Hand, value);
                else if (key == "UNACTIVEHANDVSP")
                    Frames(l.UnactiveHand, value);
                else if (key == "UPCURSORVSP")
                    Frames(l.UpCursor, value);
                else if (key == "DOWNCURSORVSP")
                    Frames(l.DownCursor, value);
                else if (key == "MIDDLECURSORVSP")
                    Frames(l.MiddleCursor, value);
                else if (key == "FRAMEVSP")
                    Frames(l.Frame, value);
                else if (key == "REGFRAMEVSP")
                    Frames(l.RegFrame, value);
                else if (key == "BASEIMAGEVSP")
                    Frames(l.BaseImage, value);
            },
            [&](const std::string& line) {
                // Nested "[TEXTBOX]" sections are the only lines besides keys that a text list
                // uses.
                if (line == "[TEXTBOX]") l.AddTextBox(ReadTextBox());
            });
        // The area its pointer and clicks count in (as IsInRange measures it).
        l.Width = l.Frame ? l.Frame->MaxWidth() : (l.Hand ? l.Hand->MaxWidth() : 0) + l.DWidth + 15 * 8;
        // Without FRAMEVSP, the width is the hand's width plus DWIDTH plus 120, so a 16-wide hand
        // with DWIDTH=20 gives 156. The height is MAXONSCREEN rows of DHEIGHT, 5 x 12 = 60, and a
        // negative MAXONSCREEN counts as 0. With a frame, both sizes come from it.
        l.Height = l.Frame ? l.Frame->MaxHeight() : std::max(l.MaxOnScreen, 0) * l.DHeight;
        return list;
    }

    // A reference: the GuiFiles passed in must outlive the loader, and Load assigns it into the
    // screen it builds.
    const GuiFiles& files_;
    std::string fileName_;
    std::vector<std::string_view> lines_;
    size_t next_ = 0;
    int lineNumber_ = 0;
    // The screen being built: set by Load, then used by the readers for expressions, fonts and
    // variables.
    TGUI* gui_ = nullptr;
    // Gathered across the whole screen section and moved into the screen only at the end of Load.
    std::shared_ptr<TImageList> cursor_;
    std::shared_ptr<TImageList> clickCursor_;
};

} // namespace

// Everything from the first ";" is cut, even inside apostrophes, and the rest is uppercased. Each
// apostrophe toggles a mode that keeps any character and is itself dropped; outside that mode only
// Allowed characters stay. "Name = 'a&b' ; note" becomes "NAME = A&B ". An unclosed apostrophe
// keeps everything to the end of the line.
std::string CleanGuiLine(std::string_view line) {
    const size_t comment = line.find(';');
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    std::string out;
    out.reserve(line.size());
    bool quoted = false;
    for (char c : Upper(line)) {
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted || Allowed(static_cast<unsigned char>(c))) out += c;
    }
    return out;
}

std::optional<int32_t> EvaluateGuiExpression(std::string_view text, const TGUI* screen, std::string* word) {
    if (text == "TRUE") return 1;
    if (text == "FALSE") return 0;
    // Terms: each operator begins a new term and belongs to it.
    std::vector<std::string_view> terms;
    // For example, "10+WIDTHOF(A)-2" splits into "10", "+WIDTHOF(A)" and "-2", and "-5" splits
    // into "" and "-5".
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsOperator(text[i])) continue;
        terms.push_back(text.substr(start, i - start));
        start = i;
    }
    terms.push_back(text.substr(start));
    std::string_view first = terms[0];
    if (!first.empty() && IsOperator(first.front())) first.remove_prefix(1);
    std::optional<int32_t> value = TermValue(first, screen, word);
    if (!value) return std::nullopt;
    // Wrapping 32-bit arithmetic, left to right without precedence.
    uint32_t result = uint32_t(*value);
    // Terms combine strictly left to right: "2+3*4" is (2+3)*4 = 20, not 14. A doubled operator
    // leaves an empty term worth 0, so "5--3" is 5 - 0 - 3 = 2.
    for (size_t i = 1; i < terms.size(); ++i) {
        const char op = terms[i].front();
        const std::optional<int32_t> operand = TermValue(terms[i].substr(1), screen, word);
        if (!operand) return std::nullopt;
        // Unsigned arithmetic wraps instead of overflowing: "2147483647+1" gives -2147483648 once
        // converted back.
        const uint32_t b = uint32_t(*operand);
        switch (op) {
        case '*':
            result = result * b;
            break;
        case '+':
            result = result + b;
            break;
        case '-':
            result = result - b;
            break;
        // Division truncates toward zero: "7/2" gives 3, "0-7/2" gives (0-7)/2 = -3, and "9/0"
        // stays 9.
        default: {
            const int32_t a = int32_t(result);
            // Division by 0 leaves the value; INT_MIN / -1 wraps.
            if (*operand == 0) break;
            if (*operand == -1)
                result = 0u - result;
            else
                result = uint32_t(a / *operand);
            break;
        }
        }
    }
    // The wrapped unsigned result converts back to the same 32-bit pattern as a signed value.
    return int32_t(result);
}

std::unique_ptr<TGUI> LoadGUIText(std::string_view text, const GuiFiles& files, const std::string& fileName,
                                  const std::string& header) {
    // The loader and its line views live only for this call, so text needs to stay valid only
    // until it returns.
    Loader loader(text, files, fileName);
    return loader.Load(header);
}

// Returns nullptr only when the file cannot be read; a missing header still yields an empty screen
// from Load.
std::unique_ptr<TGUI> LoadGUI(const GuiFiles& files, const std::string& fileName, const std::string& header) {
    std::span<const uint8_t> bytes;
    std::vector<uint8_t> storage;
    // bytes and storage both stay in scope until LoadGUIText has returned.
    if (!files.Read(fileName, bytes, storage)) {
        Logf("%s: description file not found", fileName.c_str());
        return nullptr;
    }
    // The bytes are taken as characters with no conversion, so bytes above 127 are dropped later
    // by CleanGuiLine unless they stand inside apostrophes.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return LoadGUIText(text, files, fileName, header);
}

} // namespace kov
