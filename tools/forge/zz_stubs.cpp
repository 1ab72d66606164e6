/*
 * Empty definitions of two forge steps, which therefore write nothing.
 */
#include "forge.hpp"
namespace forge {
void forge_instructions(const std::filesystem::path&, const Font&) {}
void forge_sounds(const std::filesystem::path&) {}
}
