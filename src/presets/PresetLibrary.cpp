/*
 * Keeps the list of presets and moves them between files, the list and the parameters. Factory
 * presets are read once from the archive, user presets again after each successful save or delete,
 * both through addPresetFromBytes. loadPreset applies a preset by sending its values to the owner
 * and clearing the undo history. selectedPreset is the position in the browser, currentPreset the
 * preset last applied or adopted. The category, tag and search filters take effect in
 * getFilteredPresets, which also refreshes selectedIndex.
 */
#include "PresetLibrary.h"

#include "FactoryPresetArchive.h"
#include "FileAccess.h"
#include "NumberText.h"
#include "PresetParser.h"
#include "params/ParameterList.h"

#include <OrvaleBinaryData.h>

#include <cmath>

namespace
{
const juce::String allName ("ALL");
const juce::String userName ("USER");
const juce::String favouritesName ("FAVOURITES");

const juce::String saveFailedMessage ("The preset could not be saved. Check that the preset folder can be "
                                      "written to and that the disk is not full.");
const juce::String nameTooLongMessage ("The preset could not be saved: its name is too long for a file name. "
                                       "Choose a shorter name.");
const juce::String deleteFailedMessage ("The preset could not be deleted. Check that the preset folder can be "
                                        "written to.");

/** Presets with equal names list the user's own first, so a user preset saved
    under a factory name is the one that is found and applied. */
struct PresetOrder
{
    // The built-in default goes first whatever the other names are, so "BASS" still follows
    // "DEFAULT".
    static int compareElements (const Preset* a, const Preset* b)
    {
        if (a->isDefault != b->isDefault)
            return a->isDefault ? -1 : 1;

        if (const auto byName = a->name.compare (b->name); byName != 0)
            return byName;

        if (a->isUser != b->isUser)
            return a->isUser ? -1 : 1;

        return 0;
    }
};

// Orders by type, then by name. ALL has the lowest type and so comes first, which
// createDefaultPreset relies on.
struct CategoryOrder
{
    static int compareElements (const PresetCategory* a, const PresetCategory* b)
    {
        if (a->categoryType != b->categoryType)
            return a->categoryType < b->categoryType ? -1 : 1;

        return a->name.compare (b->name);
    }
};

/** Preset files keep numbers as text; the state takes them as numbers (text that is no number reads as 0). */
juce::ValueTree withNumericValues (const juce::ValueTree& tree, const juce::ValueTree& defaults)
{
    // Assigning a ValueTree shares its data, so a real copy is needed to keep the preset's own
    // tree as it was parsed.
    auto copy = tree.createCopy();

    for (auto child : copy)
    {
        const auto value = child.getProperty ("value");

        // Values that are numbers already, such as those taken over from the default state, pass
        // through unchanged.
        if (!value.isString())
            continue;

        const auto number = NumberText::read (value.toString());

        // "nan" in a file would reach the host as a value that is no number;
        // the parameter keeps its default, as for a state chunk. Infinite
        // values clamp to the range like any other out-of-range number.
        if (std::isnan (number))
            child.setProperty ("value", defaults.getChildWithProperty ("id", child.getProperty ("id")).getProperty ("value"),
                               nullptr);
        else
            child.setProperty ("value", number, nullptr);
    }

    return copy;
}
} // namespace

// The order matters. The default state is captured first, because parsing a preset starts from it.
// The three fixed categories exist before presets are loaded, because each preset records the name
// of its category. The timer starts last, once the list is filled.
PresetLibrary::PresetLibrary (PresetLibraryDelegate& libraryOwner, PresetParser* presetParser,
                              const juce::String& extension, const void* archive, size_t archiveSize)
    : owner (libraryOwner)
    , parser (presetParser)
    , presetExtension (extension)
    , factoryArchive (archive)
    , factoryArchiveSize (archiveSize)
    , userFolder (extension)
    , presetListChanged (libraryOwner.getPresetListChangedFlag())
{
    defaultState = owner.copyParameterValues();

    auto makeCategory = [this] (const juce::String& name, int type)
    {
        auto* category = categories.add (new PresetCategory());
        category->name = name;
        category->categoryType = type;
        return category;
    };

    userCategory = makeCategory (userName, PresetCategory::userPresets);
    allCategory = makeCategory (allName, PresetCategory::allPresets);
    favouritesCategory = makeCategory (favouritesName, PresetCategory::favourites);

    loadFactoryPresets();
    reloadUserPresets();

    userCategory->displayName = "User Presets";
    userCategory->description = "Your own amazing presets!";
    userCategory->image =
        juce::ImageCache::getFromMemory (OrvaleBinaryData::UserPresets_png, OrvaleBinaryData::UserPresets_pngSize);

    // Polls every 50 ms for the favourites request, because the audio thread does no more than
    // raise a flag.
    startTimer (50);
}

// Favourites are written while presets and categories still exist, since each line is built from
// both names. Presets are cleared before the categories they point to.
PresetLibrary::~PresetLibrary()
{
    stopTimer();
    saveFavourites();
    currentPreset = nullptr;
    selectedPreset = nullptr;
    presets.clear();
    categories.clear();
}

// The fallback is made on first use and then kept, so later calls return the same parser.
PresetParser& PresetLibrary::getParser()
{
    if (parser != nullptr)
        return *parser;

    if (fallbackParser == nullptr)
        fallbackParser = std::make_unique<PresetParser>();

    return *fallbackParser;
}

//==============================================================================
void PresetLibrary::loadFactoryPresets()
{
    // Without an archive there is no DEFAULT preset either, and the categories stay in the order
    // they were created.
    if (factoryArchive == nullptr || factoryArchiveSize == 0)
        return;

    for (const auto& archived : FactoryPresetArchive::read (factoryArchive, factoryArchiveSize, presetExtension))
    {
        auto* folder = categories.add (new PresetCategory());
        folder->name = archived.name;
        folder->categoryType = PresetCategory::archiveFolder;

        // Documents that cannot be parsed are skipped and not counted: three files, one of them
        // unreadable as XML, give a presetCount of 2.
        for (const auto& document : archived.presets)
            if (addPresetFromBytes (document.bytes, document.name, folder) != nullptr)
                ++folder->presetCount;

        if (archived.packInfo.getSize() > 0)
        {
            if (auto xml = PresetParser::parseXmlBytes (archived.packInfo.getData(), archived.packInfo.getSize()))
            {
                if (auto* dict = xml->getFirstChildElement())
                {
                    const auto info = getParser().parsePackInfo (*dict);
                    folder->displayName = info.name;
                    folder->description = info.description;
                    folder->webUrl = info.webUrl;

                    // Has to happen before sortCategories, which lists packs (3) ahead of plain
                    // archive folders (4).
                    if (info.isPack)
                        folder->categoryType = PresetCategory::pack;
                }
            }
        }

        if (archived.image.isValid())
            folder->image = archived.image;
    }

    // Categories are sorted first so that ALL leads them; createDefaultPreset then takes the first
    // category as the default's own.
    sortCategories();
    sortPresets();
    createDefaultPreset();
}

void PresetLibrary::createDefaultPreset()
{
    auto* preset = new Preset();
    preset->name = "DEFAULT";
    preset->tree = defaultState.createCopy();
    preset->category = categories.getFirst();
    preset->isDefault = true;
    preset->memberships.add (allName);
    // Inserted at the front, where PresetOrder would place it, so the list stays sorted. The list
    // owns the preset from here on.
    presets.insert (0, preset);
}

// Replaces the user presets with what the folder holds now. Factory presets and the default keep
// their objects, so pointers to them survive; pointers to user presets do not.
void PresetLibrary::reloadUserPresets()
{
    // The names are copied now because the objects are destroyed below; refindAfterRescan needs
    // them to set both pointers again.
    const auto currentName = currentPreset != nullptr ? currentPreset->name : juce::String();
    const auto currentWasUser = currentPreset != nullptr && currentPreset->isUser;
    const auto selectedName = selectedPreset != nullptr ? selectedPreset->name : juce::String();
    const auto selectedWasUser = selectedPreset != nullptr && selectedPreset->isUser;

    // The rescan makes new preset objects; the user's favourite marks carry over by name.
    juce::StringArray favouriteUserPresets;

    for (auto* preset : presets)
        if (preset->isUser && preset->isFavourite)
            favouriteUserPresets.add (preset->name);

    // Runs backwards so that a removal shifts just the entries already visited. remove deletes the
    // preset, so pointers to it are cleared first.
    for (int i = presets.size(); --i >= 0;)
    {
        auto* preset = presets.getUnchecked (i);

        if (preset->isUser)
        {
            if (preset == currentPreset)
                currentPreset = nullptr;

            if (preset == selectedPreset)
                selectedPreset = nullptr;

            presets.remove (i);
        }
    }

    // Without a folder the user presets are simply gone, and the entries that remain are still in
    // order.
    if (UserPresetFolder::locate().isDirectory())
    {
        for (const auto& file : userFolder.listPresetFiles())
        {
            juce::MemoryBlock bytes;

            // A file that cannot be read or is too large is left out, and the scan goes on with
            // the next.
            if (!FileAccess::readRegularFile (file, static_cast<size_t> (UserPresetFolder::maximumFileSize), bytes))
                continue;

            auto* preset = addPresetFromBytes (bytes, file.getFileNameWithoutExtension().toUpperCase(), userCategory);

            if (preset == nullptr)
                continue;

            // Must be set before sortPresets, which uses it to put a user preset ahead of a
            // factory preset of the same name.
            preset->isUser = true;

            if (favouriteUserPresets.contains (preset->name))
                preset->setFavourite (true);
        }

        sortPresets();
    }

    refindAfterRescan (currentName, currentWasUser, selectedName, selectedWasUser);
}

// Parses one document and appends a preset, which the list owns; sorting is left to the caller.
// Returns null, with the list unchanged, when the bytes do not parse as XML or the root has no
// child element. The returned pointer stays good through sorting, because the list reorders
// pointers and not objects.
Preset* PresetLibrary::addPresetFromBytes (const juce::MemoryBlock& bytes, const juce::String& name,
                                           PresetCategory* category)
{
    auto document = PresetParser::parseXmlBytes (bytes.getData(), bytes.getSize());

    if (document == nullptr)
        return nullptr;

    auto* dict = document->getFirstChildElement();

    if (dict == nullptr)
        return nullptr;

    auto data = getParser().parsePreset (defaultState, *dict, owner.getParameterList());

    auto* preset = presets.add (new Preset());
    preset->name = name;
    preset->category = category;
    preset->tree = data.tree;
    preset->tags = data.tags;
    preset->extraTexts = data.extraTexts;
    preset->memberships.add (allName);
    // Filtering goes by these names and not by the category pointer, so a preset can be listed
    // under several categories.
    preset->memberships.add (category->name);
    return preset;
}

// Pointers to factory presets and the default were not touched by the rescan and need no search.
// If the file of a user preset has gone, its pointer ends up null.
void PresetLibrary::refindAfterRescan (const juce::String& currentName, bool currentWasUser,
                                       const juce::String& selectedName, bool selectedWasUser)
{
    if (currentWasUser)
        currentPreset = findPreset (currentName, true);

    if (selectedWasUser)
        selectedPreset = findPreset (selectedName, true);
}

// Returns the first match in list order: with a user and a factory "BASS", the user's is found
// even when userOnly is false, because PresetOrder puts it first. The comparison is exact, so
// callers pass upper case.
Preset* PresetLibrary::findPreset (const juce::String& upperCaseName, bool userOnly) const
{
    for (auto* preset : presets)
        if (preset->name == upperCaseName && (preset->isUser || !userOnly))
            return preset;

    return nullptr;
}

void PresetLibrary::sortPresets()
{
    PresetOrder order;
    // The flag asks for a stable sort: presets that compare equal keep their relative order.
    presets.sort (order, true);
}

void PresetLibrary::sortCategories()
{
    CategoryOrder order;
    categories.sort (order, true);
}

//==============================================================================
juce::Array<Preset*> PresetLibrary::getFilteredPresets()
{
    // No chosen category means ALL, a membership that each preset is given when it is created.
    const auto categoryName = selectedCategory != nullptr ? selectedCategory->name : allName;
    const auto search = searchText.toLowerCase();
    juce::Array<Preset*> result;

    for (auto* preset : presets)
    {
        if (!preset->memberships.contains (categoryName))
            continue;

        // One matching tag is enough: with "Bass" and "Dark" selected, a preset tagged just "Dark"
        // stays in.
        if (!selectedTags.isEmpty())
        {
            auto hasTag = false;

            for (const auto& tag : selectedTags)
                if (preset->tags.contains (tag))
                    hasTag = true;

            if (!hasTag)
                continue;
        }

        if (search.isEmpty() || preset->name.toLowerCase().contains (search))
            result.add (preset);
    }

    // Becomes -1 when the filters hide the selected preset; nextPreset and previousPreset build on
    // that.
    selectedIndex = result.indexOf (selectedPreset);
    return result;
}

// Depending on the flag, index counts in the filtered list or in the whole one. Returns true only
// when values were applied; an index out of range or the preset that is already current gives
// false.
bool PresetLibrary::loadPreset (int index, bool fromFilteredList)
{
    if (index < 0)
        return false;

    const auto list =
        fromFilteredList ? getFilteredPresets() : juce::Array<Preset*> (presets.getRawDataPointer(), presets.size());

    if (index >= list.size())
        return false;

    auto* preset = list.getUnchecked (index);
    // Set before the test below, so choosing the current preset again still moves the selection to
    // it.
    selectedPreset = preset;

    if (preset == currentPreset)
        return false;

    owner.replaceParameterValues (withNumericValues (preset->tree, defaultState));
    startCleanUndoHistory();

    // Set before the owner is told, so that the library already names the new preset as current
    // during that call.
    currentPreset = preset;
    owner.presetWasLoaded (*preset);
    // Called for its side effect: selectedIndex now matches the new selection.
    getFilteredPresets();
    return true;
}

// With apply false the preset is marked as selected and current while the parameters stay
// untouched. The result tells whether the name was found, so it is true even when loadPreset had
// nothing to do because the preset was current already.
bool PresetLibrary::selectPresetByName (const juce::String& name, bool apply)
{
    const auto upperCaseName = name.toUpperCase();
    auto* preset = findPreset (upperCaseName, false);

    if (preset == nullptr)
        return false;

    if (apply)
    {
        loadPreset (presets.indexOf (preset), false);
    }
    else
    {
        selectedPreset = preset;
        currentPreset = preset;
        getFilteredPresets();
    }

    return true;
}

void PresetLibrary::startCleanUndoHistory()
{
    // The parameters hold the loaded values on the host's grid; the state writes
    // such values into its tree through the undo manager, later, from its timer.
    // Writing them now, before the history is emptied, keeps a load from ever
    // becoming an undo step that "reverts" to the values as the file had them.
    owner.copyParameterValues();
    owner.getUndoManager().clearUndoHistory();
}

void PresetLibrary::applyInitialPreset (const juce::String& initialPresetName)
{
    if (initialPresetName.isNotEmpty())
        selectPresetByName (initialPresetName, true);
}

// Marks the named preset as current without applying it, then reports whether the parameters
// already match it. Parameters for which the owner returns no host parameter, or for which the
// preset has no value, are passed over and cannot cause a mismatch.
bool PresetLibrary::adoptInitialPreset (const juce::String& initialPresetName)
{
    if (initialPresetName.isEmpty() || !selectPresetByName (initialPresetName, false))
        return false;

    // Compared where the host sees them, on the parameters' own positions.
    const auto values = withNumericValues (currentPreset->tree, defaultState);

    for (const auto* description : owner.getParameterList().automatableParameters)
    {
        const auto id = juce::String::fromUTF8 (description->id.c_str());
        auto* ranged = owner.getHostParameter (id);
        if (ranged == nullptr)
            continue;

        const auto child = values.getChildWithProperty ("id", id);
        if (!child.isValid() || !child.hasProperty ("value"))
            continue;

        // Both sides are positions from 0 to 1, so one tolerance suits all ranges: on a linear
        // range of 0 to 100 it amounts to 0.0001.
        const auto presetPosition = ranged->convertTo0to1 (static_cast<float> (child.getProperty ("value")));
        if (std::abs (presetPosition - ranged->getValue()) > 1.0e-6f)
            return false;
    }

    return true;
}

//==============================================================================
void PresetLibrary::saveFavourites()
{
    favourites.save (presets);
}

void PresetLibrary::loadFavourites()
{
    favourites.load (presets);
}

void PresetLibrary::requestFavouritesLoad() noexcept
{
    favourites.requestLoad();
}

// Clearing pending after the load makes requestLoad ignore later audio blocks. The list-changed
// flag obtained from the delegate is raised last, when the marks are in place.
void PresetLibrary::handlePendingFavouritesLoad()
{
    if (!favourites.takeLoadRequest())
        return;

    sortPresets();
    loadFavourites();
    favourites.pending = false;
    presetListChanged = true;
}

void PresetLibrary::timerCallback()
{
    handlePendingFavouritesLoad();

    if (!favouritesPending)
        stopTimer();
}

//==============================================================================
juce::String PresetLibrary::makeLegalPresetName (const juce::String& typedName)
{
    return UserPresetFolder::makeLegalName (typedName);
}

juce::File PresetLibrary::getUserPresetFolder() const
{
    return userFolder.getFolder();
}

// Creates an empty file when none exists yet. An empty File from find is returned as it is, with
// no attempt to create it.
juce::File PresetLibrary::getUserPresetFile (const juce::String& typedName)
{
    auto file = userFolder.find (makeLegalPresetName (typedName));

    if (file != juce::File() && !file.existsAsFile())
        file.create();

    return file;
}

//==============================================================================
bool PresetLibrary::presetSelected (int index)
{
    return loadPreset (index, true);
}

bool PresetLibrary::nextPreset()
{
    const auto list = getFilteredPresets();

    if (list.isEmpty())
        return false;

    // A selection hidden by the filters is -1 and so leads to entry 0; stepping past the last
    // entry wraps round to it too.
    auto index = selectedIndex + 1;

    if (index >= list.size())
        index = 0;

    return presetSelected (index);
}

bool PresetLibrary::previousPreset()
{
    const auto list = getFilteredPresets();

    if (list.isEmpty())
        return false;

    // Entry 0 gives -1 and a hidden selection gives -2; both wrap to the last entry.
    auto index = selectedIndex - 1;

    if (index < 0 || index >= list.size())
        index = list.size() - 1;

    return presetSelected (index);
}

bool PresetLibrary::savePreset (const Preset& preset)
{
    // Copies: the rescan inside savePresetAs replaces the preset object.
    const auto name = preset.name;
    const auto tags = preset.tags;
    return savePresetAs (name, tags);
}

// Writes the present parameter values under the typed name, rescans the folder and applies the
// saved preset. Whenever it returns false, lastFileProblem holds the message.
bool PresetLibrary::savePresetAs (const juce::String& typedName, const juce::StringArray& tags)
{
    lastFileProblem.clear();
    const auto name = makeLegalPresetName (typedName);

    if (name.isNotEmpty() && !userFolder.fitsFileSystem (name))
    {
        lastFileProblem = nameTooLongMessage;
        return false;
    }

    // A failed write leaves the old file as it was. Then nothing else may
    // change either: the rescan would read the old file and apply its values
    // over the user's sound.
    const auto xml = getParser().createPresetXml (owner.copyParameterValues(), owner.getParameterList(), tags);
    juce::MemoryOutputStream text;

    if (xml != nullptr)
        xml->writeTo (text);

    // Without a document nothing is written, and the save counts as failed.
    const auto outcome = xml != nullptr ? userFolder.write (name, text.getMemoryBlock())
                                        : UserPresetFolder::Outcome::failed;

    if (outcome != UserPresetFolder::Outcome::done)
    {
        lastFileProblem = outcome == UserPresetFolder::Outcome::nameTooLong ? nameTooLongMessage : saveFailedMessage;
        return false;
    }

    reloadUserPresets();

    // The saved preset must be applied even when it replaced the current one,
    // so that the values read back from the file are in place and the
    // modified mark clears.
    // It is the user preset that was saved, even when a factory preset or the
    // built-in DEFAULT has the same name and comes first in the list.
    auto* previousCurrent = currentPreset;
    currentPreset = nullptr;

    if (auto* saved = findPreset (name.toUpperCase(), true); saved != nullptr && loadPreset (presets.indexOf (saved), false))
        return true;

    // This pointer was taken after the rescan, so it does not refer to one of the presets
    // destroyed there.
    currentPreset = previousCurrent;
    lastFileProblem = saveFailedMessage;
    return false;
}

// Removes the preset's file and rescans. False with an empty lastFileProblem means there was no
// file to delete; a removal that failed leaves a message.
bool PresetLibrary::deletePreset (const Preset& preset)
{
    lastFileProblem.clear();

    // Only a user preset has a file; a factory preset must never take a user
    // file of the same name with it.
    if (!preset.isUser)
        return false;

    // The last use of preset: the rescan below destroys the object it refers to.
    const auto removal = userFolder.remove (preset.name);

    if (removal == UserPresetFolder::Removal::noFile)
        return false;

    if (removal == UserPresetFolder::Removal::failed)
    {
        lastFileProblem = deleteFailedMessage;
        return false;
    }

    reloadUserPresets();
    // Nothing stays selected after a delete, whichever preset was current, so nextPreset starts
    // again at the first entry.
    currentPreset = nullptr;
    selectedPreset = nullptr;
    selectedIndex = -1;
    return true;
}

// Like the two setters below, this just stores the filter; selectedIndex follows when
// getFilteredPresets next runs. Null stands for ALL.
void PresetLibrary::setSelectedCategory (PresetCategory* category)
{
    selectedCategory = category;
}

void PresetLibrary::setSelectedTags (const juce::StringArray& tags)
{
    selectedTags = tags;
}

void PresetLibrary::setSearchText (const juce::String& text)
{
    searchText = text;
}

void PresetLibrary::favouritesChanged()
{
    if (!favourites.isKnown())
    {
        // Every mark in memory was set by the user; keep them on top of the stored ones.
        juce::Array<Preset*> marked;

        for (auto* preset : presets)
            if (preset->isFavourite)
                marked.add (preset);

        // Loading resets all marks to the stored ones, which is why the user's were collected
        // first. It also makes the store known, without which save would write nothing. A stored
        // mark on one preset and a new one on another end up saved together.
        loadFavourites();

        for (auto* preset : marked)
            preset->setFavourite (true);
    }

    saveFavourites();
}

// Gives the parameters random values as a single undo step. The transaction opened here separates
// it from earlier edits, and the one opened at the end from later ones.
void PresetLibrary::randomizeParameters()
{
    auto& undoManager = owner.getUndoManager();
    undoManager.beginNewTransaction();

    for (const auto& [description, value] : owner.makeRandomValues())
    {
        if (description == nullptr)
            continue;

        auto* parameter = owner.getHostParameter (juce::String::fromUTF8 (description->id.c_str()));

        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange();

        // Compared in plain units; a parameter that already holds the value is not sent to the
        // host again.
        if (range.convertFrom0to1 (parameter->getValue()) == value)
            continue;

        // Snapped to a legal value first and converted afterwards, because the host takes
        // positions from 0 to 1.
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    }

    // The state records changes into the undo history when it writes them into
    // its tree, which it otherwise does later from a timer: write them now so
    // they all land in this transaction.
    owner.copyParameterValues();
    undoManager.beginNewTransaction();
}

void PresetLibrary::undo()
{
    if (canUndo())
        owner.getUndoManager().undo();
}

void PresetLibrary::redo()
{
    if (canRedo())
        owner.getUndoManager().redo();
}

bool PresetLibrary::canUndo() const
{
    return owner.getUndoManager().canUndo();
}

bool PresetLibrary::canRedo() const
{
    return owner.getUndoManager().canRedo();
}

// Marks in memory that were not saved are lost, since the stored ones replace them.
void PresetLibrary::reloadFavourites()
{
    loadFavourites();
}
