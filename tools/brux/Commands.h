#pragma once

#include <string>
#include <vector>

namespace brux::cli
{
int runRender (const std::vector<std::string>& args);
int runBars (const std::vector<std::string>& args);
int runEvents (const std::vector<std::string>& args);
int runParams (const std::vector<std::string>& args);
int runSamples (const std::vector<std::string>& args);
int runMixCheck (const std::vector<std::string>& args);
int runExportMidi (const std::vector<std::string>& args);
int runLearn (const std::vector<std::string>& args);
} // namespace brux::cli
