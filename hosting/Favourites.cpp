/*
 * Keeps per-kind plug-in favourites in an XML file and finds sibling plug-in bundles by fixed
 * name. load and add work on the file in the user's data folder through loadFrom and addTo; addTo
 * rereads the list, removes duplicates, caps it and replaces only its own group, moving an
 * unreadable file aside first. SiblingPlugins looks for each fixed name in each search folder and
 * keeps the first bundle found per name. The HostRack members at the end forward to these.
 */
#include "hosting/Favourites.h"

#include "hosting/HostRack.h"
#include "lang/Sprak.h"

juce::File FavouritesFile::file()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Grelvotrix")
        .getChildFile ("BRUX")
        .getChildFile ("favoriter.xml");
}

juce::OwnedArray<juce::PluginDescription> FavouritesFile::load (bool isEffect)
{
    return loadFrom (file(), isEffect);
}

juce::String FavouritesFile::add (const juce::PluginDescription& description, bool isEffect)
{
    return addTo (file(), description, isEffect);
}

juce::OwnedArray<juce::PluginDescription> FavouritesFile::loadFrom (const juce::File& favourites, bool isEffect)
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

juce::String FavouritesFile::addTo (const juce::File& favourites, const juce::PluginDescription& description,
                                    bool isEffect)
{
    auto list = loadFrom (favourites, isEffect);
    // Walks backwards so a removal doesn't shift entries still to be checked; a match needs both
    // fileOrIdentifier and name to be equal.
    for (int i = list.size(); --i >= 0;)
        if (list[i]->fileOrIdentifier == description.fileOrIdentifier && list[i]->name == description.name)
            list.remove (i);
    // The new entry goes first and the tail beyond kMaxPerKind is cut, so with 12 stored, adding a
    // new one drops the oldest.
    list.insert (0, new juce::PluginDescription (description));
    while (list.size() > kMaxPerKind)
        list.removeLast();

    juce::String note;
    // Parsed again rather than reused from loadFrom, so that the other kind's group survives the
    // rewrite.
    auto root = juce::XmlDocument::parse (favourites);
    if (root == nullptr)
    {
        // Rewriting an unreadable file from scratch would throw away whatever
        // the user had in it, so it is kept next to the new one.
        if (favourites.existsAsFile() && favourites.loadFileAsString().trim().isNotEmpty())
        {
            note = keepDamagedFile (favourites);
            // If the move failed, the damaged file is still there, so nothing is written and only
            // the note is returned.
            if (favourites.exists())
                return note;
        }
        // Reached for an absent or blank file, or after the damaged one was moved away.
        root = std::make_unique<juce::XmlElement> (kRootTag);
    }

    const char* tag = groupTag (isEffect);
    // The group is replaced whole; elements of other tags stay.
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

juce::String FavouritesFile::keepDamagedFile (const juce::File& favourites)
{
    // favoriter.xml becomes favoriter-trasig.xml, or a numbered variant from getNonexistentSibling
    // when that name is taken.
    const auto kept =
        favourites.getSiblingFile (favourites.getFileNameWithoutExtension() + "-trasig" + favourites.getFileExtension())
            .getNonexistentSibling (false);
    if (favourites.moveFileTo (kept))
        return sprak::trU ("Favoritfilen gick inte att läsa och sparades undan som ") + kept.getFileName();
    return sprak::trU ("Favoritfilen gick inte att läsa och lämnades orörd.");
}

const juce::StringArray& SiblingPlugins::instrumentNames()
{
    static const juce::StringArray names { "VOMBAK", "KLONTA", "SVIRP", "BRONGEL", "MULDRAX",
                                           "TORVEL", "FJASKO", "GNURP", "VELDRA" };
    return names;
}

const juce::StringArray& SiblingPlugins::effectNames()
{
    static const juce::StringArray names { "DRAV", "KRINBEL", "SPOLT", "OMBRIX" };
    return names;
}

juce::Array<juce::File> SiblingPlugins::folders()
{
    // The only search folder is ~/.vst3.
    return { juce::File ("~/.vst3") };
}

juce::Array<juce::File> SiblingPlugins::find (bool isEffect)
{
    return findIn (folders(), isEffect);
}

juce::Array<juce::File> SiblingPlugins::findIn (const juce::Array<juce::File>& searchFolders, bool isEffect)
{
    juce::Array<juce::File> found;
    for (const auto& name : isEffect ? effectNames() : instrumentNames())
    {
        for (const auto& folder : searchFolders)
        {
            const auto bundle = folder.getChildFile (name + ".vst3");
            // Stops at the first folder holding the bundle, so each name is found at most once, in
            // the order of the name list.
            if (bundle.getFullPathName().isNotEmpty() && bundle.exists())
            {
                found.add (bundle);
                break;
            }
        }
    }
    return found;
}

// The host rack's names for the two lists.
juce::OwnedArray<juce::PluginDescription> HostRack::Favorites::load (bool isEffect)
{
    return FavouritesFile::load (isEffect);
}

juce::String HostRack::Favorites::add (const juce::PluginDescription& description, bool isEffect)
{
    return FavouritesFile::add (description, isEffect);
}

juce::Array<juce::File> HostRack::findSiblings (bool isEffect)
{
    return SiblingPlugins::find (isEffect);
}
