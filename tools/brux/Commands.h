#pragma once

#include <string>
#include <vector>

namespace brux::cli
{
int runRender (const std::vector<std::string>& args);
} // namespace brux::cli
