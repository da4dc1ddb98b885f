#include "hosting/Favorites.h"

juce::File Favorites::file()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Grelvotrix")
        .getChildFile ("BRUX")
        .getChildFile ("favoriter.xml");
}

juce::OwnedArray<juce::PluginDescription> Favorites::load (bool isEffect)
{
    return loadFrom (file(), isEffect);
}

brux::Outcome Favorites::add (const juce::PluginDescription& description, bool isEffect)
{
    return addTo (file(), description, isEffect);
}

juce::OwnedArray<juce::PluginDescription> Favorites::loadFrom (const juce::File& favourites, bool isEffect)
{
    juce::OwnedArray<juce::PluginDescription> list;
    const auto root = juce::XmlDocument::parse (favourites);
    if (root == nullptr)
        return list;

    const auto* group = root->getChildByName (groupTag (isEffect));
    if (group == nullptr)
        return list;

    for (const auto* element : group->getChildIterator())
    {
        if (! element->getTagName().equalsIgnoreCase (kPluginTag))
            continue;

        // The framework reads only an element spelt exactly "PLUGIN"; one
        // written as "plugin" by hand is still meant as a favourite.
        juce::XmlElement spelt (*element);
        spelt.setTagName (kPluginTag);
        auto description = std::make_unique<juce::PluginDescription>();
        if (description->loadFromXml (spelt))
            list.add (description.release());
    }
    return list;
}

brux::Outcome Favorites::addTo (const juce::File& favourites, const juce::PluginDescription& description, bool isEffect)
{
    auto list = loadFrom (favourites, isEffect);
    for (int i = list.size(); --i >= 0;)
        if (list[i]->fileOrIdentifier == description.fileOrIdentifier && list[i]->name == description.name)
            list.remove (i);
    list.insert (0, new juce::PluginDescription (description));
    while (list.size() > kMaxPerKind)
        list.removeLast();

    brux::Outcome note;
    auto root = juce::XmlDocument::parse (favourites);
    if (root == nullptr)
    {
        // Rewriting an unreadable file from scratch would throw away whatever
        // the user had in it, so it is kept next to the new one.
        if (favourites.existsAsFile() && favourites.loadFileAsString().trim().isNotEmpty())
        {
            note = keepDamagedFile (favourites);
            if (favourites.exists())
                return note;
        }
        root = std::make_unique<juce::XmlElement> (kRootTag);
    }

    const char* tag = groupTag (isEffect);
    if (auto* old = root->getChildByName (tag))
        root->removeChildElement (old, true);
    auto* group = root->createNewChildElement (tag);
    for (const auto* entry : list)
        group->addChildElement (entry->createXml().release());

    // Written through a temporary file that replaces the old one only when
    // complete, so a failed write leaves the previous favourites in place.
    favourites.getParentDirectory().createDirectory();
    root->writeTo (favourites);
    return note;
}

brux::Outcome Favorites::keepDamagedFile (const juce::File& favourites)
{
    const auto kept =
        favourites.getSiblingFile (favourites.getFileNameWithoutExtension() + "-trasig" + favourites.getFileExtension())
            .getNonexistentSibling (false);
    brux::Outcome note;
    if (favourites.moveFileTo (kept))
    {
        note.kind = brux::OutcomeKind::favouritesKeptAside;
        note.detail = kept.getFileName().toStdString();
    }
    else
    {
        note.kind = brux::OutcomeKind::favouritesUntouched;
    }
    return note;
}
