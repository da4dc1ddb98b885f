#pragma once
// Text form of one track's pattern, as stored with pins in the saved state
// and printed by the inspection tools:
//   length, then for every on step s in ascending order
//   ";" s "," velocity "," open "," P "," M "," interval
// with P = probability x 100 and M = micro x 1000, each rounded to nearest
// (halves to even). Example: "4;0,100,0,100,0,0;2,96,1,100,0,0".

#include "common/CoreTypes.h"

#include <string>
#include <string_view>

namespace brux
{

std::string encodePattern (const LaneGenome& lane);

// Parses the text form into `lane` (steps not listed are off). Returns false,
// leaving `lane` untouched, when the text is malformed or out of range.
bool decodePattern (std::string_view text, LaneGenome& lane);

} // namespace brux
