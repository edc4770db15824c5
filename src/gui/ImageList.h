// The GUI's pictures: TImageList, an ordered list of frames that every widget draws its frames, icons,
// cursors and backgrounds from (one frame per DrawFrame call, so a list animates by being drawn once a
// tick), and TFont, a table of glyph frames indexed by character code, with TFontList holding a screen's
// fonts by name. Frames are read once from VSP files and converted to the display's layout at load; during
// play they are only copied. GuiFiles says where a screen's files come from.
//
// Public API (stable): GuiFiles, VspStream, TImageList, TFont, TFontList.
#pragma once

#include "core/ByteReader.h"
#include "core/Surface.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

class tStuff;

// Where a screen's description and picture files come from: an entry of the item archive first (by the
// name as written, then by its last path component, so "art16\HAND.VSP" finds an entry "HAND.VSP"), else
// a loose file under the data folder. Names match without regard to case.
struct GuiFiles {
    tStuff* archive = nullptr;
    std::string dataDir;
    std::string
        authorDir; // loose files beside a description file being written (gui-preview), looked at first
    bool convert555 = false; // loose GUI pictures are turned into the 5-5-5 layout on such displays

    // The file's bytes: a view into the archive, or a loose file read into storage. False when neither
    // has the file.
    bool Read(const std::string& name, std::span<const uint8_t>& bytes, std::vector<uint8_t>& storage) const;
};

// A VSP file opened by TImageList::LoadVsp16Start and read on by LoadVsp16Spec.
struct VspStream {
    std::string name;
    std::vector<uint8_t> storage;
    ByteReader reader;
    bool convert555 = false;
    bool open = false;
};

class TImageList {
public:
    TImageList() = default;
    TImageList(const TImageList&) = delete;
    TImageList& operator=(const TImageList&) = delete;
    TImageList(TImageList&&) = default;
    TImageList& operator=(TImageList&&) = default;

    // Appends every frame of the file; a missing file or a wrong signature adds nothing. Answers the
    // number of frames appended.
    int LoadVsp16(const GuiFiles& files, const std::string& name);
    // Opens the file, checks the signature, appends up to count frames and leaves the file open in file.
    // False (nothing appended, file closed) without the file or the signature.
    bool LoadVsp16Start(const GuiFiles& files, const std::string& name, int count, VspStream& file);
    // Appends up to count further frames from the open file (fewer at its end); answers how many.
    int LoadVsp16Spec(VspStream& file, int count);

    // Draws the current frame at (x, y) (keyed with transparent) and moves on to the next; after the last
    // frame the list starts again at the first. An empty list draws nothing.
    void DrawFrame(TSprite& surface, int x, bool transparent, int y);
    // Copies the sprite with transparency onto every frame at (0, 0).
    void PutOverLay(const TSprite& sprite);
    // A new list with a copy of every frame (new surfaces; frames copied opaque).
    std::unique_ptr<TImageList> Duplicate() const;

    int Count() const { return int(frames_.size()); }
    // Frames drawn since the last restart at the first frame.
    int CurrentIndex() const { return currentIndex_; }
    // The frame the next DrawFrame draws (nullptr before the first draw and after the last frame).
    const TSprite* Current() const { return current_ >= 0 ? &frames_[size_t(current_)] : nullptr; }
    const TSprite* First() const { return frames_.empty() ? nullptr : &frames_.front(); }
    const TSprite* FindEnd() const { return frames_.empty() ? nullptr : &frames_.back(); }
    const TSprite& Frame(int index) const { return frames_[size_t(index)]; }
    int MaxWidth() const;
    int MaxHeight() const;

    void AddEnd(TSprite frame);
    // Unlinks frame index and releases it; the current frame stays the same frame where it can.
    void Delete(int index);
    void DeleteAll();
    // Back to the first frame for the next draw.
    void Restart() {
        current_ = -1;
        currentIndex_ = 0;
    }

private:
    std::vector<TSprite> frames_;
    int current_ = -1;
    int currentIndex_ = 0;
};

class TFont {
public:
    // count glyph slots (at most 256: characters are bytes).
    explicit TFont(int count);

    std::string Name;
    int Count = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
    uint8_t FirstChar = 0;
    std::vector<TSprite> Glyphs; // glyph i stands for the character FirstChar + i

    // Reads at most Count frames into Glyphs and records the widest and tallest. Answers glyphs read.
    int LoadVsp16(const GuiFiles& files, const std::string& name);
    // A copy of glyph index (empty outside the table).
    TSprite GetSprite(int index) const;
    // The glyph of a character, nullptr when the font has none for it (nothing is drawn then).
    const TSprite* GetChar(uint8_t character) const;
    // Renders text into a new surface: perLine cells of MaxWidth x MaxHeight per row, as many rows as the
    // text needs, filled with colour, each glyph keyed at its cell's top-left. Empty text leaves surface
    // alone. perLine below 1 counts as 1.
    void GetString(std::string_view text, TSprite& surface, uint16_t colour, int perLine) const;
};

class TFontList {
public:
    void AddEnd(std::unique_ptr<TFont> font) { fonts_.push_back(std::move(font)); }
    void RemoveEnd() {
        if (!fonts_.empty()) fonts_.pop_back();
    }
    TFont* FindEnd() const { return fonts_.empty() ? nullptr : fonts_.back().get(); }
    // The first font whose name equals name without regard to case.
    TFont* FindFont(std::string_view name) const;
    int Count() const { return int(fonts_.size()); }

private:
    std::vector<std::unique_ptr<TFont>> fonts_;
};

// ASCII comparison without regard to case; allocates nothing.
bool EqualsUpper(std::string_view a, std::string_view b);

} // namespace kov
