#pragma once

#include "SoundSlot.h"

#include <juce_data_structures/juce_data_structures.h>

/**
    What the A/B slots need of the plug-in that owns them: the sound that is
    live now, a way to make another sound live, and the undo history the slot
    commands are recorded in. The processor implements it.

    Every call comes from the message thread.
*/
class SoundSlotsDelegate
{
public:
    virtual ~SoundSlotsDelegate() = default;

    /** The live sound: every parameter value (written into the state first), the
        current preset's name as the state writes it, and the modified mark. */
    virtual SoundSlot captureLiveSound() = 0;

    /** Makes the sound live: its values reach the parameters through the
        value-tree state (hosts are told, the kernel ramps as for any change),
        its preset becomes current without being applied, and the modified mark
        takes the slot's. Records nothing in the undo history. */
    virtual void applyLiveSound (const SoundSlot& sound) = 0;

    /** The undo history of parameter changes; the slot commands are steps of it. */
    virtual juce::UndoManager& getUndoManager() = 0;

    /** Which slot is active, or what the other slot holds, has changed. */
    virtual void soundSlotsChanged() = 0;
};
