// The short films of "flics/", painted by code (320x200, 8-bit FLC with a ring frame).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kov::pipeline {

// File name in "flics/" and the film's bytes, for every film the game ships.
std::vector<std::pair<std::string, std::vector<uint8_t>>> PaintFilms();

} // namespace kov::pipeline
