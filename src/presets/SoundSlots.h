#pragma once

#include "SoundSlot.h"
#include "SoundSlotsDelegate.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/**
    The A/B comparison of one plug-in instance: two slots, one of which is
    active. The active slot's sound is always the live one (the parameters,
    the current preset and its modified mark), so presets, random values, typed
    values and host automation change the active slot only; the other slot
    keeps its sound until the user switches to it or copies over it.

    A fresh instance, and an instance restored from a state without slots, has
    A active and a B that is not in use: until the first switch or copy, B is
    the same sound as A, whatever A does. Switching and copying are undo steps
    of the parameters' undo history.

    In the host state the slots are root attributes of the "Parameters"
    element (the root's PARAM children and preset attributes stay the active
    slot's sound), written only while B is in use, so a state whose slots were
    never touched is the same text as before the slots existed:
    - "ActiveSlot": "A" or "B";
    - "OtherSlotPresetName", "OtherSlotHasPresetBeenModified": the other
      slot's preset name and modified mark ("1" or "0");
    - "OtherSlot" followed by a parameter id ("OtherSlotFrequency"): that
      parameter's plain value in the other slot, one attribute per parameter.

    Message thread only (the state calls run where the processor's do).
*/
class SoundSlots
{
public:
    enum Slot
    {
        slotA = 0,
        slotB = 1
    };

    /** defaultValues: the parameter state of the defaults (the library's default
        state); a value missing from a restored slot takes its default. */
    SoundSlots (SoundSlotsDelegate& owner, const juce::ValueTree& defaultValues);

    Slot getActiveSlot() const noexcept { return active; }
    /** The other slot holds a sound of its own (after the first switch or copy). */
    bool isInUse() const noexcept { return inUse; }
    /** The other slot's sound: its own, or the live sound while it is not in use. */
    SoundSlot getOtherSound();

    /** Makes the other slot active: its sound becomes live and the live sound
        goes into the slot left. One undo step. */
    void switchSlot();
    /** Switches when the slot is not active already; does nothing otherwise. */
    void selectSlot (Slot slot);
    /** Copies the active slot's sound into the other slot. One undo step;
        nothing happens when the other slot holds that sound already. */
    void copyToOther();

    /** The letter of a slot as shown and stored, "A" or "B". */
    static juce::String letter (Slot slot);

    /** Writes the slots into a copy of the state that is about to be saved
        (after its preset attributes), replacing any earlier slot attributes. */
    void writeToState (juce::ValueTree& state) const;
    /** Reads the slots of a restored state whose root values are already
        live. A state without slots leaves A active and B not in use. */
    void readFromState (const juce::XmlElement& root);

    /** Attribute names of the state. */
    static const juce::Identifier activeSlotAttribute;
    static const juce::Identifier otherPresetNameAttribute;
    static const juce::Identifier otherModifiedAttribute;
    static const juce::String otherValuePrefix;

private:
    /** Everything a slot command changes, for its undo step. */
    struct Memento
    {
        Slot active = slotA;
        bool inUse = false;
        SoundSlot live;
        SoundSlot other;
    };

    class Change;

    Memento capture();
    void restore (const Memento& memento);
    void perform (const Memento& before, const Memento& after);

    SoundSlotsDelegate& owner;
    const juce::ValueTree defaults;
    Slot active = slotA;
    bool inUse = false;
    SoundSlot other;

    JUCE_DECLARE_NON_COPYABLE (SoundSlots)
};
