// The monsters' sprite sheets, painted by code: four facings (down, right, up, left) of a few frames for
// every behaviour, one sheet for the appearing animation and one of shadows.
#pragma once

#include "writers/Images.h"

#include <string>
#include <vector>

namespace kov::pipeline {

// How a monster is drawn: a body plan and its colours.
enum class BodyPlan { Blob, Beast, Humanoid, Flyer };

struct MonsterLook {
    BodyPlan plan = BodyPlan::Blob;
    int width = 24;
    int height = 24;
    int main[3] = {90, 200, 90};
    int trim[3] = {40, 110, 50};
    // Humanoid extras.
    bool helmet = false;
    bool horns = false;
    bool club = false;
    bool candle = false;
    bool robe = false;
};

// The poses a behaviour's frames take.
enum class Pose { Walk, Attack, Hurt, Die, Flee, Pattern, Wait };

// framesPerFacing frames for each facing, facings in the order down, right, up, left.
std::vector<writers::Image16> PaintMonsterSheet(const MonsterLook& look, Pose pose, int framesPerFacing);
// The appearing animation "appear01": frames not per facing (a ring of sparks that grows and fades).
std::vector<writers::Image16> PaintAppearAnimation(int frames);
// One dark ellipse per facing, drawn under a jumping monster.
std::vector<writers::Image16> PaintShadows(const MonsterLook& look);

} // namespace kov::pipeline
