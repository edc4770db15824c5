/*
 * Converts in-memory pixels to and from PNG files through libpng. The two public writers repack
 * 0xAARRGGBB or 5-6-5 pixels, with any row pitch, into tightly packed 8-bit RGBA bytes.
 * WriteRgbaBytes then writes those bytes to a mkstemp temporary beside the target, flushes and
 * fsyncs it, and renames it over the path only when every step succeeded. ReadRgba checks the
 * signature, has ReadRows let libpng expand the image to packed 8-bit RGBA, and repacks that into
 * 0xAARRGGBB words. libpng errors reach OnError, which stores the message in an ErrorState and
 * longjmps back into WriteRows or ReadRows, so the caller's log line can quote it.
 */
#include "platform/Png.h"

#include "platform/Log.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kov::png {
namespace {

// A hostile header could ask for gigabytes; no picture of ours comes near this.
constexpr uint64_t MaxPixels = uint64_t(1) << 26;

// Carries a failure reason to the caller's log line; it stays empty when the failure came from
// stdio or rename, and the ": " separator is then left out.
struct ErrorState {
    char message[256] = {};
};

// Must not return to libpng: png_longjmp unwinds to the setjmp in WriteRows or ReadRows, which
// then return false. Messages longer than 255 characters are cut.
void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
    if (state) std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped, so a recoverable oddity in a file neither logs nor aborts the read or
// write.
void OnWarning(png_structp, png_const_charp) {}

// Everything between setjmp and a possible longjmp lives here with only trivial locals; the
// containers belong to the caller so that no destructor is skipped.
bool WriteRows(FILE* file, png_structp png, png_infop info, int width, int height,
               std::vector<png_bytep>& rows) {
    // A nonzero return means OnError jumped back here; the caller still owns and destroys png and
    // info.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    // Eight bits per channel with alpha matches the 4-bytes-per-pixel packing that WriteRgbaBytes
    // builds.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}

// Writes width x height RGBA bytes (4 per pixel, rows packed) to a temporary file renamed into place.
bool WriteRgbaBytes(const std::string& path, int width, int height, std::vector<uint8_t>& bytes) {
    // Zero or negative sizes are refused before any temporary file exists, so nothing is left to
    // clean up.
    if (width <= 0 || height <= 0) {
        Logf("%s: cannot write an empty picture (%dx%d)", path.c_str(), width, height);
        return false;
    }
    // mkstemp replaces the six X's in place, so the buffer must be writable. The temporary sits in
    // the target's directory, so the final rename replaces the file in one step.
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        Logf("%s: cannot create a temporary file: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0644); // mkstemp makes the file private; pictures are ordinary files
    // After a successful fdopen, fclose also closes fd, so later failure paths close only file.
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(temp.c_str());
        Logf("%s: cannot open for writing: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    ErrorState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Each row pointer points into bytes: for width 3, row y starts at byte y * 12. bytes must not
    // be resized until WriteRows returns.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[size_t(y)] = bytes.data() + size_t(y) * size_t(width) * 4;
    // Short-circuit: when either libpng struct could not be made, WriteRows is never entered and
    // the log line carries no message.
    bool ok = png && info && WriteRows(file, png, info, width, height, rows);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    // fflush moves stdio's buffer to the descriptor, and fsync pushes it to storage before the
    // rename exposes the file; both are skipped once writing has failed.
    ok = ok && std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
    // fclose comes first so that it runs even when ok is already false.
    ok = (std::fclose(file) == 0) && ok;
    // On any failure the old file at path is left untouched and only the temporary is removed.
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        Logf("%s: cannot write PNG%s%s", path.c_str(), state.message[0] ? ": " : "", state.message);
    }
    return ok;
}

// Size and layout failures return without a longjmp, so they write their reason into state
// themselves.
bool ReadRows(FILE* file, png_structp png, png_infop info, int& width, int& height,
              std::vector<uint8_t>& bytes, std::vector<png_bytep>& rows, ErrorState& state) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    // The size is checked before anything is allocated. For example, 8192x8192 is exactly 2^26
    // pixels and passes, while 8193x8192 fails.
    if (w == 0 || h == 0 || uint64_t(w) * uint64_t(h) > MaxPixels) {
        std::snprintf(state.message, sizeof state.message, "unsupported picture size %ux%u", unsigned(w),
                      unsigned(h));
        return false;
    }
    int colorType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    // Expand every colour type and depth to 8-bit RGBA.
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    // A tRNS chunk turns palette or colour-key transparency into a real alpha channel.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Types without an alpha channel get an opaque 0xFF byte after each pixel, to reach four bytes
    // per pixel.
    if (!(colorType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Lets png_read_image hand back whole de-interlaced rows for interlaced files.
    png_set_interlace_handling(png);
    // Refreshes info so png_get_rowbytes reflects the transforms requested above.
    png_read_update_info(png, info);
    // Guards the buffer size: a 100-pixel-wide image must come out as exactly 400 bytes per row,
    // or nothing is read.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) {
        std::snprintf(state.message, sizeof state.message, "unexpected row layout");
        return false;
    }
    bytes.resize(size_t(w) * size_t(h) * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = bytes.data() + size_t(y) * size_t(w) * 4;
    png_read_image(png, rows.data());
    // Passing nullptr leaves any chunks after the image data unstored.
    png_read_end(png, nullptr);
    // The outputs are written only after the whole image has been read.
    width = int(w);
    height = int(h);
    return true;
}

} // namespace

// A null buffer or a pitch shorter than the row is refused. Pitch counts pixels, not bytes.
bool WriteRgba(const std::string& path, int width, int height, const uint32_t* pixels, int pitch) {
    if (!pixels || pitch < width) {
        Logf("%s: cannot write PNG: no pixels", path.c_str());
        return false;
    }
    // Negative sizes give an empty buffer, and WriteRgbaBytes then refuses them with its own log
    // line.
    std::vector<uint8_t> bytes(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + size_t(y) * size_t(pitch);
        uint8_t* out = bytes.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x];
            // Splits 0xAARRGGBB into R, G, B, A bytes: for example, 0x80FF0000 becomes FF 00 00
            // 80.
            out[x * 4 + 0] = uint8_t(p >> 16);
            out[x * 4 + 1] = uint8_t(p >> 8);
            out[x * 4 + 2] = uint8_t(p);
            out[x * 4 + 3] = uint8_t(p >> 24);
        }
    }
    return WriteRgbaBytes(path, width, height, bytes);
}

// The same checks and pitch rules as WriteRgba apply; the output is always opaque.
bool Write565(const std::string& path, int width, int height, const uint16_t* pixels, int pitch) {
    if (!pixels || pitch < width) {
        Logf("%s: cannot write PNG: no pixels", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4);
    for (int y = 0; y < height; ++y) {
        const uint16_t* row = pixels + size_t(y) * size_t(pitch);
        uint8_t* out = bytes.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            unsigned p = row[x];
            unsigned r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            // Replicate the top bits so that full intensity becomes 255 and the 565 value survives a round
            // trip.
            out[x * 4 + 0] = uint8_t((r << 3) | (r >> 2));
            // Green has six bits: 63 gives (63 << 2) | 3 = 255. With red, 16 gives 128 | 4 = 132,
            // and 132 >> 3 gives back 16.
            out[x * 4 + 1] = uint8_t((g << 2) | (g >> 4));
            out[x * 4 + 2] = uint8_t((b << 3) | (b >> 2));
            out[x * 4 + 3] = 0xFF;
        }
    }
    return WriteRgbaBytes(path, width, height, bytes);
}

bool ReadRgba(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        Logf("%s: cannot open PNG: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    uint8_t signature[8] = {};
    // Checking the signature before libpng gives non-PNG files a clear log line instead of a
    // libpng error.
    if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        std::fclose(file);
        Logf("%s: not a PNG file", path.c_str());
        return false;
    }
    ErrorState state;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> bytes;
    std::vector<png_bytep> rows;
    int w = 0, h = 0;
    bool ok = false;
    if (png && info) {
        // Tells libpng that the 8 signature bytes were already consumed from the stream.
        png_set_sig_bytes(png, 8);
        ok = ReadRows(file, png, info, w, h, bytes, rows, state);
    }
    // The structs are destroyed and the file is closed on both success and failure.
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::fclose(file);
    if (!ok) {
        Logf("%s: bad PNG%s%s", path.c_str(), state.message[0] ? ": " : "", state.message);
        return false;
    }
    // The caller's outputs change only on success.
    width = w;
    height = h;
    pixels.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = bytes.data() + i * 4;
        // Inverse of WriteRgba's packing: R, G, B, A bytes become 0xAARRGGBB.
        pixels[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    return true;
}

} // namespace kov::png
