/*
 * Builds the title animation one frame at a time from a single rendered text mask, a fixed noise
 * threshold per letter pixel, and values that depend on the frame. build rises to 1 by sweepStart,
 * the flash frame is the peak, and cool rises from 0 to 1 over the frames after it. Every frame is
 * repainted from scratch, so each one depends only on its index and the settings.
 */
#include "pipeline/art/ForgeAnimation.h"

#include "pipeline/art/Lettering.h"
#include "pipeline/art/Motifs.h"

#include <algorithm>
#include <cmath>

namespace kov::art {
namespace {

float SmoothStep(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

Rgb HeatColor(float heat) {
    static const std::vector<Rgb> ramp = {{70, 10, 8},    {170, 30, 10},   {240, 90, 16},
                                          {255, 160, 40}, {255, 224, 110}, {255, 255, 240}};
    return Ramp(ramp, heat);
}

std::vector<Canvas> PaintForge(const ForgeSettings& s) {
    Mask letters = RenderText(s.font, s.size, s.text, 2);
    letters.MoveTo(s.width / 2 - letters.Width() / 2, s.textY);
    // With the defaults, flash 24 gives sweepStart 19 and cooling 35 - 1 - 24 = 10, so the blade
    // sweeps over frames 19..23 and the last frame reaches cool = 1. The max(1, ...) keeps both
    // divisors non-zero.
    const int sweepStart = std::max(1, s.flash - 5);
    const int cooling = std::max(1, s.frames - 1 - s.flash);
    // Each letter pixel appears once the heat passes the noise under it, so the word forms in blotches.
    Mask threshold = letters;
    for (int y = 0; y < threshold.Height(); ++y)
        for (int x = 0; x < threshold.Width(); ++x)
            threshold.At(x, y) = FractalNoise(float(letters.X() + x) / 9, float(letters.Y() + y) / 9, 3, 77);
    std::vector<Canvas> frames;
    for (int f = 0; f < s.frames; ++f) {
        Canvas canvas(s.width, s.height);
        canvas.VerticalGradient(0, 0, s.width, s.height, s.background, 10);
        float build = std::clamp(float(f) / float(sweepStart), 0.0f, 1.0f);
        float cool = f > s.flash ? float(f - s.flash) / float(cooling) : 0.0f;
        float cx = float(s.width) / 2, baseY = float(letters.Y() + letters.Height());

        // The forge's glow under the word swells with the heat and fades as the letters cool.
        float fire = f <= s.flash ? 0.6f + 0.4f * build : 1 - 0.6f * cool;
        canvas.Glow(cx, baseY + 30, float(s.width) * 0.7f, Rgb{255, 110, 30}, 0.45f * fire);

        Mask shown = letters;
        float sweepX = -1e9f;
        if (f >= sweepStart && f < s.flash)
            sweepX = -40 + float(s.width + 80) * float(f - sweepStart + 1) / float(s.flash - sweepStart);
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x) {
                float n = threshold.At(x, y);
                // The reveal point 0.2 + 1.05 * build climbs past each pixel's noise value. At
                // frame 0 only pixels with noise up to 0.15 are fully shown; by frame 18 (build
                // about 0.95) everything up to about 1.14 is.
                float reveal = f < sweepStart ? SmoothStep(n - 0.15f, n + 0.05f, 0.2f + build * 1.05f) : 1.0f;
                shown.At(x, y) *= reveal;
            }

        LetterStyle style;
        style.outline = s.ink;
        style.outlineWidth = 2;
        if (f < s.flash) {
            float heat = f < sweepStart ? 0.3f + 0.3f * build : 0.65f;
            style.fill = {HeatColor(heat + 0.1f), HeatColor(heat - 0.1f)};
            style.glow = HeatColor(heat);
            style.glowRadius = 8;
            style.glowStrength = 0.25f + 0.5f * build;
            style.outlineWidth = 1;
            DrawLettering(canvas, shown, style);
            if (sweepX > -1e8f) {
                // Behind the blade the letters are white-hot.
                Mask hot = shown;
                for (int y = 0; y < hot.Height(); ++y)
                    for (int x = 0; x < hot.Width(); ++x)
                        hot.At(x, y) *= SmoothStep(float(hot.X() + x) - 10, float(hot.X() + x) + 10, sweepX);
                style.fill = {HeatColor(1.0f), HeatColor(0.85f)};
                style.glow = HeatColor(0.9f);
                style.glowStrength = 0.9f;
                DrawLettering(canvas, hot, style);
                float y = float(s.textY) + float(letters.Height()) * 0.55f;
                // A streak of light trails the blade.
                for (int k = 1; k <= 4; ++k)
                    canvas.Line(sweepX - 40 - 30 * float(k), y + 2, sweepX - 30, y, 14 - 2 * float(k),
                                Rgb{255, 240, 200}, 0.12f);
                PaintSword(canvas, sweepX, y, 150, -3, s.steel, s.gold[1], 1.0f);
            }
        } else {
            // Cooling: white-hot through yellow and orange into gold with a raised, lit face.
            float heat = 1 - cool;
            Rgb hotColor = HeatColor(0.55f + 0.45f * heat);
            style.fill.clear();
            // Mixing toward the hot colour by heat squared lets the gold show early: one frame
            // after the flash (cool 0.1) the mix is 0.81, and on the last frame it is pure gold.
            for (const Rgb& g : s.gold) style.fill.push_back(Mix(g, hotColor, heat * heat));
            style.bevel = 5 * cool;
            style.glow = HeatColor(0.4f + 0.6f * heat);
            style.glowRadius = 8;
            style.glowStrength = 0.25f + 0.75f * heat;
            style.shadow = s.ink;
            style.shadowOffset = cool > 0.3f ? 2 : 0;
            DrawLettering(canvas, shown, style);
            if (cool > 0.4f) {
                float y = baseY + 38;
                // With the defaults the sword appears from frame 29 (cool 0.5, length 45) and
                // reaches its full length of 150 once cool passes about 0.73.
                PaintSword(canvas, cx, y, 150 * std::min(1.0f, (cool - 0.4f) * 3), 0, s.steel, s.gold[1],
                           0.2f);
            }
        }

        // Sparks: more as the heat builds, bursting at the flash, falling and thinning afterwards.
        int sparkCount = f <= s.flash ? 12 + int(36 * build) : int(60 * (1 - cool));
        float rise = f <= s.flash ? 0 : cool * 40;
        PaintSparks(canvas, {0, int(rise), s.width, s.height}, sparkCount, Rgb{255, 170, 60}, 1.2f,
                    uint32_t(f * 31 + 5));

        if (f == s.flash) {
            canvas.Glow(cx, float(s.textY + letters.Height() / 2), float(s.width), Rgb{255, 240, 210}, 1.4f);
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) canvas.Blend(x, y, Rgb{255, 250, 235}, 0.55f);
            // Uses the unthresholded letters mask, so every letter pixel shows at full strength on
            // the flash frame.
            DrawLettering(canvas, letters, LetterStyle{{Rgb{255, 255, 255}}, s.ink, 1});
        } else if (f == s.flash + 1) {
            canvas.Glow(cx, float(s.textY + letters.Height() / 2), float(s.width), Rgb{255, 220, 170}, 0.6f);
        }
        canvas.Vignette(0.4f);
        frames.push_back(std::move(canvas));
    }
    return frames;
}

} // namespace kov::art
