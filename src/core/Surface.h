// Our own 16-bit surfaces and the sprite record every drawing routine passes around.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

// Storage that starts on a 64-byte cache line: a 32-pixel row of a tile aligned in its frame is then
// exactly one line, and vector rows never straddle two.
template <class T> struct LineAligned {
    using value_type = T;
    static constexpr std::align_val_t Alignment{64};
    LineAligned() = default;
    template <class U> LineAligned(const LineAligned<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), Alignment)); }
    void deallocate(T* p, size_t) noexcept { ::operator delete(p, Alignment); }
    template <class U> bool operator==(const LineAligned<U>&) const noexcept { return true; }
};

// The pixel words of a surface. Every writable access counts as a change, so what is made from the
// pixels (a keyed sprite's opaque runs) knows it must be made again; read through a const surface
// to leave them be.
class PixelWords {
public:
    using Storage = std::vector<uint16_t, LineAligned<uint16_t>>;
    using value_type = uint16_t;
    using size_type = size_t;
    using iterator = uint16_t*;
    using const_iterator = const uint16_t*;

    PixelWords() = default;
    explicit PixelWords(size_t count, uint16_t fill = 0) : words_(count, fill) {}
    PixelWords(std::initializer_list<uint16_t> words) : words_(words) {}

    size_t size() const { return words_.size(); }
    bool empty() const { return words_.empty(); }
    const uint16_t* data() const { return words_.data(); }
    uint16_t* data() { return Touch(), words_.data(); }
    uint16_t operator[](size_t i) const { return words_[i]; }
    uint16_t& operator[](size_t i) { return Touch(), words_[i]; }
    const uint16_t* begin() const { return words_.data(); }
    const uint16_t* end() const { return words_.data() + words_.size(); }
    uint16_t* begin() { return data(); }
    uint16_t* end() { return data() + words_.size(); }
    void resize(size_t count, uint16_t fill = 0) { Touch(), words_.resize(count, fill); }
    void assign(size_t count, uint16_t fill) { Touch(), words_.assign(count, fill); }

    // True once the words may have been written since the last MarkSeen.
    bool Changed() const { return changed_; }
    void MarkSeen() { changed_ = false; }

    operator std::vector<uint16_t>() const { return {begin(), end()}; }
    friend bool operator==(const PixelWords& a, const PixelWords& b) { return a.words_ == b.words_; }
    friend bool operator==(const PixelWords& a, const std::vector<uint16_t>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    void Touch() { changed_ = true; }
    Storage words_;
    bool changed_ = true;
};

// The opaque runs of each row of a surface, for copies with the colour key: such a copy takes the
// runs and never tests a transparent pixel. Made when a sprite is loaded, and again on the first keyed
// copy after its pixels changed.
struct KeyRuns {
    struct Run {
        uint16_t start, length;
    };
    std::vector<uint32_t> rowStart; // height + 1 entries: row y's runs are runs[rowStart[y], rowStart[y + 1])
    std::vector<Run> runs;
    // One bit per vector row width (VectorRows): set where copying runs beats masked rows for this
    // surface's shape (long runs), clear where masked rows win (pixels scattered in short runs).
    uint8_t runsFaster = 0;
    bool made = false;
};

// Width x height 5-6-5 pixel words in memory; pitch counts pixels per row. The word 0 is transparent.
struct Surface {
    int width = 0;
    int height = 0;
    int pitch = 0;
    PixelWords pixels;
    KeyRuns keyRuns;

    Surface() = default;
    Surface(int w, int h) : width(w), height(h), pitch(w), pixels(size_t(w > 0 && h > 0 ? w : 0) * size_t(h > 0 ? h : 0)) {}
    uint16_t* Row(int y) { return pixels.data() + size_t(y) * size_t(pitch); }
    const uint16_t* Row(int y) const { return pixels.data() + size_t(y) * size_t(pitch); }
    uint16_t& At(int x, int y) { return Row(y)[x]; }
    uint16_t At(int x, int y) const { return Row(y)[x]; }
    // True when keyRuns describe the pixels as they are now.
    bool KeyRunsCurrent() const { return keyRuns.made && !pixels.Changed(); }
};

// A name many records share, such as the file a sprite came from: copies share one string, so copying
// a sprite during play never allocates.
class SharedName {
public:
    SharedName() = default;
    SharedName(std::string name)
        : name_(name.empty() ? nullptr : std::make_shared<const std::string>(std::move(name))) {}
    SharedName(const char* name) : SharedName(std::string(name ? name : "")) {}

    const std::string& str() const { return name_ ? *name_ : Empty(); }
    operator const std::string&() const { return str(); }
    bool empty() const { return !name_; }
    friend bool operator==(const SharedName& a, std::string_view b) { return std::string_view(a.str()) == b; }
    friend std::ostream& operator<<(std::ostream& out, const SharedName& name) { return out << name.str(); }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::shared_ptr<const std::string> name_;
};

// How a sprite's pixels were obtained (kept for inspection; software surfaces are never lost).
enum SpriteKind : uint8_t { KindBlank = 0, KindLocked = 2, KindTile = 3, KindUploaded = 5 };

// A drawable image. Copies share the surface; an empty Surface draws nothing.
struct TSprite {
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t Kind = KindBlank;
    SharedName SourceFile;
    int32_t SourcePos = 0;
    int32_t SourceSize = 0;
    std::shared_ptr<kov::Surface> Surface;

    bool Empty() const { return !Surface; }
};

} // namespace kov
