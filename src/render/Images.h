// Readers for the game's picture formats: VSP sprite sets (16-bit 565 frames) and PCX pictures.
// Every reader is bounds-checked; a damaged file gives what could be read before the damage (VSP) or
// nothing (PCX), with one log line naming the file.
#pragma once

#include "core/ByteReader.h"
#include "core/Surface.h"
#include "render/Colour.h"

#include <string>
#include <string_view>
#include <vector>

namespace kov {

class tStuff;

// "VSP" followed by the byte 16.
constexpr uint8_t VspMagic[4] = {0x56, 0x53, 0x50, 0x10};
// Larger frame sides are taken as damage.
constexpr int MaxVspSide = 4096;

enum class VspFrameResult { Read, End, Damaged };

// Reads one frame (8-byte header, then width x height words) at the reader's position into frame
// (Kind 2, SourceFile = sourceName, SourcePos = fileOffset + position of the first pixel). End when
// the reader is exhausted; Damaged (nothing read, frame zeroed) for a short header, a negative or
// absurd size, or pixels running past the end. A 0-sized frame reads as an empty record.
VspFrameResult ReadVspFrame(ByteReader& reader, TSprite& frame, bool systemMemory,
                            const std::string& sourceName, int32_t fileOffset);

// Archive sprite set: zeroes frames[0..last], reads the entry's frames into them until the entry ends
// or last + 1 are read, and answers the count. A missing entry or a wrong magic gives 0.
int LoadVsp(tStuff& archive, TSprite* frames, int last, bool systemMemory, std::string_view entryName);

// Archive PCX picture into a new surface, pixels converted to 565: 8 bits in one plane through the
// 256-colour palette at the file's end; 1, 2 or 4 bits in one plane or 1 bit in 2 to 4 planes through
// the header's 16-colour palette (empty: black and white for 1 bit, the standard 16 colours otherwise);
// 8 bits in 3 planes as red, green and blue. The palette is also copied into *palette when given (a
// 24-bit picture has none and leaves it alone). False, with sprite untouched and one log line naming the
// file and the reason, when the entry is not a picture this game can show; a missing entry is silent.
bool LoadPCX(tStuff& archive, TSprite& sprite, std::string_view entryName, bool systemMemory,
             PaletteTable* palette);
// The same over a whole PCX file already in memory (name is used for log lines).
bool DecodePCX(std::span<const uint8_t> data, TSprite& sprite, const std::string& name, bool systemMemory,
               PaletteTable* palette);

// Loose VSP files (GUI icons, fonts). Frames are appended to frames, at most maxFrames of them
// (negative: all); with convert555 every pixel is turned into the 5-5-5 layout. Answers the number
// appended; a missing file or a wrong magic appends nothing.
int LoadVspFile(const std::string& path, std::vector<TSprite>& frames, bool convert555, int maxFrames = -1);
// The first frame of a loose VSP file; false (image zeroed) when there is none.
bool LoadVspImage(const std::string& path, TSprite& image, bool convert555);
// The loose-file reading over bytes already in memory, from the byte after the magic.
int ReadVspFrames(ByteReader& reader, const std::string& name, std::vector<TSprite>& frames, bool convert555,
                  int maxFrames = -1);

} // namespace kov
