#pragma once

#include <juce_core/juce_core.h>

namespace brux::cli
{

// A file written under "NAME.part" next to its target and moved into place
// only when complete, so a failed or interrupted write never leaves a
// partial file under the real name, and the part file goes with it.
class PartFile
{
public:
    explicit PartFile (const juce::File& targetFile)
        : target (targetFile), part (targetFile.getSiblingFile (targetFile.getFileName() + ".part"))
    {
    }
    ~PartFile()
    {
        if (! done)
            part.deleteFile();
    }
    PartFile (const PartFile&) = delete;
    PartFile& operator= (const PartFile&) = delete;

    const juce::File& file() const noexcept { return part; }

    // Moves the part file onto the target; false when that fails.
    bool commit()
    {
        done = part.moveFileTo (target);
        return done;
    }

private:
    juce::File target, part;
    bool done = false;
};

} // namespace brux::cli
