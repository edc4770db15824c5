// Our own 16-bit surfaces and the sprite record every drawing routine passes around.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kov {

// Width x height 5-6-5 pixel words in memory; pitch counts pixels per row. The word 0 is transparent.
struct Surface {
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::vector<uint16_t> pixels;

    Surface() = default;
    Surface(int w, int h) : width(w), height(h), pitch(w), pixels(size_t(w > 0 && h > 0 ? w : 0) * size_t(h > 0 ? h : 0)) {}
    uint16_t* Row(int y) { return pixels.data() + size_t(y) * size_t(pitch); }
    const uint16_t* Row(int y) const { return pixels.data() + size_t(y) * size_t(pitch); }
    uint16_t& At(int x, int y) { return Row(y)[x]; }
    uint16_t At(int x, int y) const { return Row(y)[x]; }
};

// How a sprite's pixels were obtained (kept for inspection; software surfaces are never lost).
enum SpriteKind : uint8_t { KindBlank = 0, KindLocked = 2, KindTile = 3, KindUploaded = 5 };

// A drawable image. Copies share the surface; an empty Surface draws nothing.
struct TSprite {
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t Kind = KindBlank;
    std::string SourceFile;
    int32_t SourcePos = 0;
    int32_t SourceSize = 0;
    std::shared_ptr<kov::Surface> Surface;

    bool Empty() const { return !Surface; }
};

} // namespace kov
