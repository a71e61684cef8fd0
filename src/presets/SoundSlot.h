#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    One sound of the A/B comparison: the parameter values, and the preset name
    and modified mark that go with them.
*/
class SoundSlot
{
public:
    /** Type "Parameters", one child per parameter with "id" and "value" (plain units). */
    juce::ValueTree values;
    /** The preset the sound came from, as the state writes it ("Default" when there is none). */
    juce::String presetName;
    /** The values were changed since that preset was applied. */
    bool presetModified = false;

    /** The same values (compared as the parameters hold them), name and mark. */
    bool sameSoundAs (const SoundSlot& other) const;
};
