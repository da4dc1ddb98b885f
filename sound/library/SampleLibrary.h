#pragma once
// The built-in one-shot samples: listed by name, decoded from the embedded
// FLAC files on first request and kept for the life of the process.

#include "resources/EmbeddedResources.h"
#include "sound/library/SampleData.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace brux
{

class SampleLibrary
{
public:
    // The one library of the process, built on first use.
    static SampleLibrary& get();

    // Every sample name, in natural order (digit runs compared by value).
    const std::vector<std::string>& names() const noexcept { return sampleNames; }

    // The names whose category equals `category` exactly, in list order. The
    // category of a name is "Lp" when it begins with "Lp", else its first
    // character. Never locks: the list is fixed after construction.
    std::vector<std::string> namesIn (const std::string& category) const;

    // The decoded sample, or null when the name is unknown or its file cannot
    // be decoded (nothing is cached then, so a later call tries again). The
    // pointer stays valid until the process exits. Decodes under the lock, so
    // a first load blocks other loads while it runs; never call it from the
    // audio thread's render path.
    const SampleData* load (const std::string& name);

    // Root key of a name: 0 = C .. 11 = B, -1 when no token after the first
    // is a key ("F", "Bb", "Fm7", ...).
    static int pitchClassOf (const std::string& name);

    // Category of a name as namesIn understands it.
    static std::string categoryOf (const std::string& name);

    // Decodes FLAC bytes: at most `maxSeconds` of frames at the file's own
    // rate, at most two channels, integer samples scaled to +-1, one trailing
    // 0 appended to each channel. Null for anything that is not a complete,
    // valid FLAC stream or has fewer than two frames.
    static std::unique_ptr<SampleData> decodeFlac (const unsigned char* data, std::size_t size,
                                                   double maxSeconds = 12.0);

    // Natural order: digit runs compare by value, letters without case.
    static bool naturalLess (const std::string& a, const std::string& b);

    SampleLibrary (const SampleLibrary&) = delete;
    SampleLibrary& operator= (const SampleLibrary&) = delete;

private:
    SampleLibrary();

    std::vector<std::string> sampleNames;
    std::map<std::string, const EmbeddedResource*> resources;
    std::map<std::string, std::unique_ptr<SampleData>> cache;
    std::mutex lock;
};

} // namespace brux
