// The world tests' data-folder fixture, built into this program too.
#include "world/WorldFixture.cpp"
