#pragma once
// The names of the 44 built-in kits, in table order. The kit parameter's
// choice list is built from this column so the two can never disagree.

namespace brux
{

constexpr int kNumKits = 44;

// Name of kit k (0..43); "" outside the table.
const char* kitName (int kit) noexcept;

} // namespace brux
