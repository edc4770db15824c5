/*
 * Loads the GUI's pictures and fonts from VSP files and keeps their frames. GuiFiles::Read finds a
 * file's bytes in the author folder, then the archive (full name, then last component), then the
 * data folder. OpenVsp checks the signature and hands a positioned reader to ReadVspFrames, which
 * fills TImageList frames or TFont glyphs. TImageList keeps a cursor that DrawFrame advances and
 * wraps, and that Delete and DeleteAll keep consistent. TFont maps characters from FirstChar
 * onward to glyphs, and GetString lays them out in a grid of equal cells.
 */
#include "gui/ImageList.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "render/Blit.h"
#include "render/Images.h"
#include "render/Sprites.h"
#include "io/Stuff.h"

#include <algorithm>
#include <cstring>

namespace kov {
namespace {

// The part after the last backslash or slash, or the whole name without one: "art16\HAND.VSP"
// gives "HAND.VSP".
std::string_view LastComponent(std::string_view name) {
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Opens a VSP file: the reader stands after the signature. False without the file or the signature.
bool OpenVsp(const GuiFiles& files, const std::string& name, VspStream& file) {
    // Resetting first means a failed open leaves open false, which LoadVsp16Spec checks before
    // reading.
    file = VspStream{};
    std::span<const uint8_t> bytes;
    if (!files.Read(name, bytes, file.storage)) {
        Logf("%s: GUI picture not found", name.c_str());
        return false;
    }
    // bytes point either into the archive or into file.storage, so the reader is only usable while
    // file keeps that storage.
    file.reader = ByteReader(bytes);
    uint8_t magic[4];
    if (!file.reader.Read(magic, 4) || std::memcmp(magic, VspMagic, 4) != 0) {
        Logf("%s: not a VSP file", name.c_str());
        return false;
    }
    // These are set only after the signature matched, so a rejected file stays closed.
    file.name = name;
    file.convert555 = files.convert555;
    file.open = true;
    return true;
}

} // namespace

// Only a-z are folded, by subtracting 32; every other byte must match exactly.
bool EqualsUpper(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

bool GuiFiles::Read(const std::string& name, std::span<const uint8_t>& bytes,
                    std::vector<uint8_t>& storage) const {
    if (name.empty()) return false;
    // The author folder is searched before the archive, first by the name as written, then by its
    // last component; a failed read falls through to the archive.
    if (!authorDir.empty()) {
        std::string path = files::Resolve(authorDir, name);
        if (path.empty()) path = files::Resolve(authorDir, std::string(LastComponent(name)));
        if (!path.empty() && files::ReadAll(path, storage)) {
            bytes = std::span<const uint8_t>(storage.data(), storage.size());
            return true;
        }
    }
    if (archive) {
        // An archive hit is a view into the archive; storage is left untouched.
        if (archive->Entry(name, bytes)) return true;
        const std::string_view last = LastComponent(name);
        // The last component is tried only when the name has a path, to avoid looking up the same
        // name twice.
        if (last.size() != name.size() && archive->Entry(last, bytes)) return true;
    }
    // The data folder is searched by the name as written only.
    if (dataDir.empty()) return false;
    const std::string path = files::Resolve(dataDir, name);
    if (path.empty() || !files::ReadAll(path, storage)) return false;
    bytes = std::span<const uint8_t>(storage.data(), storage.size());
    return true;
}

// ---- TImageList

int TImageList::LoadVsp16(const GuiFiles& files, const std::string& name) {
    VspStream file;
    if (!OpenVsp(files, name, file)) return 0;
    // -1 asks ReadVspFrames for every frame left in the file.
    return LoadVsp16Spec(file, -1);
}

bool TImageList::LoadVsp16Start(const GuiFiles& files, const std::string& name, int count, VspStream& file) {
    if (!OpenVsp(files, name, file)) return false;
    // The count read is not reported; true only means the file opened, even if no frame was
    // appended.
    LoadVsp16Spec(file, count);
    return true;
}

int TImageList::LoadVsp16Spec(VspStream& file, int count) {
    if (!file.open || count == 0) return 0;
    // Any negative count is passed on as -1, meaning all remaining frames.
    return ReadVspFrames(file.reader, file.name, frames_, file.convert555, count < 0 ? -1 : count);
}

void TImageList::DrawFrame(TSprite& surface, int x, bool transparent, int y) {
    if (frames_.empty()) return;
    // -1 marks a fresh start: the draw begins at frame 0 and the drawn count restarts at 0.
    if (current_ < 0) {
        current_ = 0;
        currentIndex_ = 0;
    }
    DrawSprite(surface, x, y, frames_[size_t(current_)], false, transparent ? BlitSourceKey : BlitOpaque);
    ++currentIndex_;
    ++current_;
    // With 3 frames, draws show frames 0, 1, 2; then current_ becomes -1 and the next draw
    // restarts at frame 0.
    if (current_ >= int(frames_.size())) current_ = -1;
}

void TImageList::PutOverLay(const TSprite& sprite) {
    for (TSprite& frame : frames_) {
        if (!frame.Surface) continue;
        DrawSprite(frame, 0, 0, sprite, false, BlitSourceKey);
        MakeKeyRuns(*frame.Surface); // the frame's own pixels changed: keyed copies need new runs
    }
}

std::unique_ptr<TImageList> TImageList::Duplicate() const {
    auto copy = std::make_unique<TImageList>();
    copy->frames_.reserve(frames_.size());
    for (const TSprite& frame : frames_) {
        TSprite made;
        // The copy gets its own surface; pixels and key runs are copied only when that surface was
        // created, and its cursor starts fresh.
        CreateSprite(made, frame.Width, frame.Height, true);
        made.Kind = frame.Kind;
        made.SourceFile = frame.SourceFile;
        made.SourcePos = frame.SourcePos;
        if (made.Surface) {
            DrawSprite(made, 0, 0, frame, false, BlitOpaque);
            MakeKeyRuns(*made.Surface);
        }
        copy->frames_.push_back(std::move(made));
    }
    return copy;
}

int TImageList::MaxWidth() const {
    int most = 0;
    for (const TSprite& frame : frames_) most = std::max(most, int(frame.Width));
    return most;
}

int TImageList::MaxHeight() const {
    int most = 0;
    for (const TSprite& frame : frames_) most = std::max(most, int(frame.Height));
    return most;
}

void TImageList::AddEnd(TSprite frame) {
    frames_.push_back(std::move(frame));
}

void TImageList::Delete(int index) {
    if (index < 0 || index >= int(frames_.size())) return;
    frames_.erase(frames_.begin() + index);
    // Later frames shift down one place, so the cursor follows its frame: current 2, delete 0,
    // gives 1. Deleting the current frame moves the cursor to the frame after it.
    if (current_ > index) --current_;
    if (current_ >= int(frames_.size())) current_ = -1;
}

void TImageList::DeleteAll() {
    frames_.clear();
    Restart();
}

// ---- TFont

TFont::TFont(int count) : Count(std::clamp(count, 0, 256)), Glyphs(size_t(Count)) {}

int TFont::LoadVsp16(const GuiFiles& files, const std::string& name) {
    VspStream file;
    if (!OpenVsp(files, name, file)) return 0;
    std::vector<TSprite> frames;
    const int read = ReadVspFrames(file.reader, file.name, frames, file.convert555, Count);
    // Slots beyond the frames read keep empty glyphs; the maxima only grow, over any earlier load.
    for (int i = 0; i < read; ++i) {
        MaxWidth = std::max(MaxWidth, int(frames[size_t(i)].Width));
        MaxHeight = std::max(MaxHeight, int(frames[size_t(i)].Height));
        Glyphs[size_t(i)] = std::move(frames[size_t(i)]);
    }
    return read;
}

TSprite TFont::GetSprite(int index) const {
    if (index < 0 || index >= Count) return {};
    return Glyphs[size_t(index)];
}

const TSprite* TFont::GetChar(uint8_t character) const {
    // With FirstChar 32, 'A' (65) is glyph 33.
    const int index = int(character) - int(FirstChar);
    if (index < 0 || index >= Count) return nullptr;
    return &Glyphs[size_t(index)];
}

void TFont::GetString(std::string_view text, TSprite& surface, uint16_t colour, int perLine) const {
    if (text.empty()) return;
    perLine = std::max(perLine, 1);
    const int length = int(text.size());
    // Rows round up: 10 characters at 4 per line give 3 rows, a surface of 4 x MaxWidth by 3 x
    // MaxHeight.
    const int rows = length / perLine + (length % perLine ? 1 : 0);
    CreateSprite(surface, perLine * MaxWidth, rows * MaxHeight, true);
    if (!surface.Surface) return;
    FillSprite(surface, colour);
    for (int i = 0; i < length; ++i) {
        // A character without a glyph leaves its cell in the fill colour.
        const TSprite* glyph = GetChar(uint8_t(text[size_t(i)]));
        if (glyph)
            DrawSprite(surface, (i % perLine) * MaxWidth, (i / perLine) * MaxHeight, *glyph, false,
                       BlitSourceKey);
    }
    MakeKeyRuns(*surface.Surface);
}

// ---- TFontList

TFont* TFontList::FindFont(std::string_view name) const {
    // The first match wins, so a later font with the same name is never found.
    for (const auto& font : fonts_)
        if (EqualsUpper(font->Name, name)) return font.get();
    return nullptr;
}

} // namespace kov
