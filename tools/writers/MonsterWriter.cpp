/*
 * Turns a MonsterSource into the binary monster description, and a list of names into list-file
 * text. Numbers are little-endian; a string is one length byte followed by its characters, and a
 * string list is a 16-bit count followed by its strings. WriteMonster emits a fixed order: the
 * magic, twelve words, the hit box, seven blocks, then the trailer.
 */
#include "writers/MonsterWriter.h"

namespace kov::writers {

namespace {

void Word(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Long(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(u >> (8 * i)));
}
void String(std::vector<uint8_t>& out, const std::string& s) {
    // Names longer than 255 bytes are cut to 255 so that their length fits in one byte.
    const size_t n = s.size() > 255 ? 255 : s.size();
    out.push_back(uint8_t(n));
    out.insert(out.end(), s.begin(), s.begin() + std::ptrdiff_t(n));
}
void StringList(std::vector<uint8_t>& out, const std::vector<std::string>& list) {
    Word(out, uint16_t(int16_t(list.size())));
    for (const auto& s : list) String(out, s);
}

} // namespace

std::vector<uint8_t> WriteMonster(const MonsterSource& m) {
    std::vector<uint8_t> out{'M', 'S', 'T', 1};
    for (uint16_t v : {m.hitPoints, m.aggression, m.attackPower, m.experience, m.speed, m.jumpReach,
                       m.hitsBeforeFleeing, m.sightRange, m.attackRange, m.fleeRange, m.width, m.height})
        Word(out, v);
    for (int16_t v : m.hitBox) Word(out, uint16_t(v));
    for (int i = 0; i < 7; ++i) {
        const MonsterBlock& b = m.blocks[size_t(i)];
        String(out, b.sheet);
        StringList(out, b.sounds);
        Word(out, b.ticksPerFrame);
        for (const auto& o : b.offsets) {
            Word(out, uint16_t(o[0]));
            Word(out, uint16_t(o[1]));
        }
        // Only the pattern block carries a step list: a count, then dx, dy pairs.
        if (i == kBlockPattern) {
            Word(out, uint16_t(m.patternSteps.size()));
            for (const auto& s : m.patternSteps) {
                Word(out, uint16_t(s[0]));
                Word(out, uint16_t(s[1]));
            }
        }
    }
    StringList(out, m.trailerNames);
    out.push_back(m.patternBackward);
    Long(out, m.defaultSelector);
    Long(out, m.firstSelector);
    return out;
}

std::string WriteMonsterList(const std::vector<std::string>& names) {
    std::string text;
    // Every line, the last one included, ends in CR LF.
    for (const auto& n : names) text += n + "\r\n";
    return text;
}

} // namespace kov::writers
