#pragma once
// The plug-in formats the rack hosts and every rule that depends on one:
// what a plug-in file of the format looks like, where its user installs
// them, how to tell that a saved plug-in is gone from this machine, and the
// framework's hosting of it. The rack, the slot menus, the sibling discovery
// and the command-line tool ask here, so another format is one more entry in
// the list, not a change to their rules.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class HostedFormat
{
public:
    virtual ~HostedFormat() = default;

    // The framework's name of the format, as in a description's
    // pluginFormatName: "VST3".
    virtual juce::String name() const = 0;
    // What a plug-in file (or bundle folder) of the format is called: "vst3".
    virtual juce::String extension() const = 0;
    // Where the user installs plug-ins of the format.
    virtual juce::File userFolder() const = 0;
    // False when the plug-in a description of this format names is certainly
    // not on this machine (so a load can say that instead of the framework's
    // "no compatible format").
    virtual bool mayBeInstalled (const juce::PluginDescription& description) const = 0;
    // The framework's hosting of the format, for a rack's format manager.
    virtual std::unique_ptr<juce::AudioPluginFormat> createFrameworkFormat() const = 0;

    // True when a file is named like a plug-in of the format.
    bool claims (const juce::File& file) const { return file.hasFileExtension (extension()); }
};

class PluginFormats
{
public:
    // The formats this build hosts, in the order a file is tried with them.
    static const std::vector<std::unique_ptr<HostedFormat>>& all();

    // The format of that name, or null.
    static const HostedFormat* named (const juce::String& formatName);
    // The first format that claims a file, or null.
    static const HostedFormat* claiming (const juce::File& file);
    // The plug-in a chosen file belongs to: a file inside a bundle (the file
    // dialog lets the user walk into one) stands for the bundle.
    static juce::File pluginOf (const juce::File& chosen);
    // False when a description's format knows its plug-in is gone.
    static bool mayBeInstalled (const juce::PluginDescription& description);

    // The file dialog's pattern ("*.vst3") and the formats' names ("VST3").
    static juce::String wildcard();
    static juce::String names();
};
