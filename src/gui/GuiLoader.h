// Screens from description files. One file may hold several screens; each is a block that starts with its
// header line ("[HELPSCREEN]") and ends with "[END]". Inside, sections ("[BUTTON]", "[BUTTONLIST]",
// "[TEXTBOX]", "[BAR]", "[TEXTLIST]", "[INPUTBOX]", "[LISTBOX]") describe the objects in drawing order, and
// key lines (KEY=VALUE, no blanks around "=") set the background, cursors, exit key, default active object,
// fonts (NAME=MAKEFONTVSP("file", first character code, count)) and named variables. ";" starts a comment;
// "[]" ... "[]" and "[COMMENT]" ... "[ENDCOMMENT]" hide blocks. Integer values are expressions read left to
// right without precedence (2+3*4 is 20) over numbers, TRUE/FALSE, the OS_ words, WIDTHOF(NAME) and
// HEIGHTOF(NAME) of objects above, and integer variables defined above. docs/content/gui.md describes
// every section and key.
//
// A word that is not a number logs one line naming the file, the line and the word, and the screen loads
// without that key. Buttons inside a [BUTTONLIST] react to the mouse only with ENABLED=TRUE.
//
// Public API (stable): LoadGUI, LoadGUIText, EvaluateGuiExpression, CleanGuiLine.
#pragma once

#include "gui/Gui.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kov {

// Builds the screen whose header is header from the description file fileName (an entry of the item
// archive, else a loose file of the data folder; read in memory). nullptr when the file cannot be read;
// an empty screen when the header never comes.
std::unique_ptr<TGUI> LoadGUI(const GuiFiles& files, const std::string& fileName, const std::string& header);
// The same over a description file's text already in memory.
std::unique_ptr<TGUI> LoadGUIText(std::string_view text, const GuiFiles& files, const std::string& fileName,
                                  const std::string& header);

// The lexical cleaning of one line: comment cut at ";", upper case, apostrophes toggle a quoted stretch,
// and outside it every character not in the description files' set is dropped.
std::string CleanGuiLine(std::string_view line);
// The value of an integer expression in the screen being built (nullptr: numbers, words and OS_ words
// only). nullopt, with word set to the offending word, when a word is not a number.
std::optional<int32_t> EvaluateGuiExpression(std::string_view text, const TGUI* screen,
                                             std::string* word = nullptr);

} // namespace kov
