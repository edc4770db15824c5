// Painted motifs of the title art: skies, hills, castles, figures, swords, weather and frames.
// Sizes are in pixels; figures and buildings stand on baseY and are centred on x.
#pragma once

#include "pipeline/art/Canvas.h"

#include <cstdint>
#include <string>

namespace kov::art {

struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // x1, y1 exclusive
};

// Stars thin out towards the bottom of the region; a few bright ones get a small cross of light.
void PaintStars(Canvas& canvas, Rect region, int count, Rgb color, uint32_t seed);
void PaintMoon(Canvas& canvas, float cx, float cy, float radius, Rgb color, float glowRadius, uint32_t seed);
// Soft stretched cloud banks between y0 and y1.
void PaintClouds(Canvas& canvas, Rect region, Rgb color, float alpha, float scale, uint32_t seed);
// A ridge line above baseY filled downwards. jagged > 0 sharpens it into mountains; rim paints a thin light
// edge.
void PaintHills(Canvas& canvas, float baseY, float amplitude, float scale, float jagged, Rgb color, Rgb rim,
                float rimAlpha, uint32_t seed);
void PaintCastle(Canvas& canvas, float x, float baseY, float scale, Rgb color, Rgb windows, uint32_t seed);
// The dark keep: a tall tapering tower with a spiked crown and one burning window.
void PaintDarkTower(Canvas& canvas, float x, float baseY, float scale, Rgb color, Rgb windowColor);
void PaintTrees(Canvas& canvas, float x0, float x1, float baseY, float height, int count, Rgb color,
                uint32_t seed);
void PaintHouses(Canvas& canvas, float x0, float x1, float baseY, float height, int count, Rgb color,
                 Rgb windows, uint32_t seed);

// Figures: "hero", "hero-raise", "hero-walk", "princess", "wizard", "hermit", "knight", "king".
// height is the figure's full height; facing -1 turns it to the left. An optional rim light outlines it.
void PaintFigure(Canvas& canvas, const std::string& kind, float x, float baseY, float height, int facing,
                 Rgb color, Rgb rim, float rimAlpha);
// A head-and-shoulders portrait silhouette in a lit oval: "princess", "wizard", "king", "hero".
void PaintPortrait(Canvas& canvas, const std::string& kind, float cx, float cy, float size, Rgb color,
                   Rgb light);

// A sword with a ridged, two-tone blade; angle in degrees (0 points right, 90 points down).
void PaintSword(Canvas& canvas, float cx, float cy, float length, float angleDegrees, Rgb blade, Rgb hilt,
                float glow);
void PaintLightning(Canvas& canvas, float x, float y0, float y1, Rgb color, uint32_t seed);
void PaintRain(Canvas& canvas, int count, float slant, Rgb color, float alpha, uint32_t seed);
void PaintSparks(Canvas& canvas, Rect region, int count, Rgb color, float size, uint32_t seed);
void PaintFirework(Canvas& canvas, float cx, float cy, float radius, Rgb color, uint32_t seed);
// A bevelled panel: translucent dark fill, a double border and small corner gems.
void PaintPanel(Canvas& canvas, Rect box, Rgb fill, float fillAlpha, Rgb border, Rgb gem, int borderWidth);
// Dressed stone texture over a region.
void PaintStone(Canvas& canvas, Rect region, Rgb color, int blockWidth, int blockHeight, uint32_t seed);

} // namespace kov::art
