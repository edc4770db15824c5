/*
 * Converts a buffer of 565 words to 555 in place, word by word.
 */
#include "render/Colour.h"

#include <cstddef>

namespace kov {

void Convert565To555(uint16_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) pixels[i] = Convert565To555(pixels[i]);
}

} // namespace kov
