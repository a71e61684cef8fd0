/*
 * Holds the sound of the slot that is not active and turns switching and copying into undo steps.
 * A command captures the present state as one Memento, builds a second with the outcome, and hands
 * both to the undo manager, whose Change action applies one or the other through restore(). The
 * live sound stays with the owner: it is asked for at each capture and handed back at each
 * restore. Saving and loading bypass the undo history and take the parameter ids from the
 * defaults.
 */
#include "SoundSlots.h"

#include "NumberText.h"

#include <cmath>

const juce::Identifier SoundSlots::activeSlotAttribute ("ActiveSlot");
const juce::Identifier SoundSlots::otherPresetNameAttribute ("OtherSlotPresetName");
const juce::Identifier SoundSlots::otherModifiedAttribute ("OtherSlotHasPresetBeenModified");
const juce::String SoundSlots::otherValuePrefix ("OtherSlot");

namespace
{
/** Reads a number as the state writes it ("800.0", "-3.5", "1e-05"), whatever
    the host's locale; false for text that is not one ("nan" and "inf" included). */
bool readNumber (const juce::String& text, double& number)
{
    const auto trimmed = text.trim();

    // The character test stops "nan" and "inf"; the digit test stops text such as "-" or "e",
    // which passes the first.
    if (trimmed.isEmpty() || !trimmed.containsOnly ("0123456789+-.eE") || !trimmed.containsAnyOf ("0123456789"))
        return false;

    const double value = NumberText::read (trimmed);

    if (std::isnan (value))
        return false;

    number = value;
    return true;
}
} // namespace

/** One slot command in the undo history: it moves the slots between two mementos. */
class SoundSlots::Change : public juce::UndoableAction
{
public:
    Change (SoundSlots& s, Memento b, Memento a)
        : slots (s)
        , before (std::move (b))
        , after (std::move (a))
    {
    }

    bool perform() override
    {
        slots.restore (after);
        return true;
    }

    bool undo() override
    {
        // This brings back inUse too, so undoing the first switch makes B follow A again.
        slots.restore (before);
        return true;
    }

    int getSizeInUnits() override { return 2 * (before.live.values.getNumChildren() + 1); }

private:
    SoundSlots& slots;
    // Copying a ValueTree copies a reference, so editing a captured tree in place would change
    // what undo brings back.
    const Memento before, after;
};

SoundSlots::SoundSlots (SoundSlotsDelegate& slotsOwner, const juce::ValueTree& defaultValues)
    : owner (slotsOwner)
    , defaults (defaultValues.createCopy())
{
}

juce::String SoundSlots::letter (Slot slot)
{
    return slot == slotA ? "A" : "B";
}

SoundSlot SoundSlots::getOtherSound()
{
    return inUse ? other : owner.captureLiveSound();
}

SoundSlots::Memento SoundSlots::capture()
{
    Memento memento;
    memento.active = active;
    memento.inUse = inUse;
    memento.live = owner.captureLiveSound();
    memento.other = inUse ? other : memento.live;
    return memento;
}

void SoundSlots::restore (const Memento& memento)
{
    active = memento.active;
    inUse = memento.inUse;
    other = memento.other;
    owner.applyLiveSound (memento.live);
    owner.soundSlotsChanged();
}

void SoundSlots::perform (const Memento& before, const Memento& after)
{
    auto& undoManager = owner.getUndoManager();
    // A new transaction on both sides keeps the command from merging with the edits before and
    // after it. The perform() call in between runs Change::perform(), which is what applies the
    // new state.
    undoManager.beginNewTransaction();
    undoManager.perform (new Change (*this, before, after));
    undoManager.beginNewTransaction();
}

void SoundSlots::switchSlot()
{
    // Captured first: it writes the values of an edit still in progress into the
    // edit's own undo step, before the switch begins a step of its own.
    const auto before = capture();
    auto after = before;
    after.active = active == slotA ? slotB : slotA;
    after.inUse = true;
    // With A active at 800 and B holding 500, this gives B active at 500 and A holding 800.
    after.live = before.other;
    after.other = before.live;
    perform (before, after);
}

void SoundSlots::selectSlot (Slot slot)
{
    if (slot != active)
        switchSlot();
}

void SoundSlots::copyToOther()
{
    const auto before = capture();

    // While B is not in use the captured other sound is the live one, so without the inUse test
    // the first copy would stop here.
    if (before.inUse && before.other.sameSoundAs (before.live))
        return;

    auto after = before;
    after.inUse = true;
    after.other = before.live;
    perform (before, after);
}

void SoundSlots::writeToState (juce::ValueTree& state) const
{
    // Removed before the inUse test, so a state that carried slots loses them even when B is not
    // in use.
    state.removeProperty (activeSlotAttribute, nullptr);
    state.removeProperty (otherPresetNameAttribute, nullptr);
    state.removeProperty (otherModifiedAttribute, nullptr);

    for (const auto& child : defaults)
        state.removeProperty (otherValuePrefix + child.getProperty ("id").toString(), nullptr);

    if (!inUse)
        return;

    state.setProperty (activeSlotAttribute, letter (active), nullptr);
    state.setProperty (otherPresetNameAttribute, other.presetName, nullptr);
    state.setProperty (otherModifiedAttribute, other.presetModified, nullptr);

    for (const auto& child : defaults)
    {
        const auto id = child.getProperty ("id").toString();
        const auto stored = other.values.getChildWithProperty ("id", id);
        const auto& value = stored.isValid() ? stored.getProperty ("value") : child.getProperty ("value");
        state.setProperty (otherValuePrefix + id, (double) value, nullptr);
    }
}

void SoundSlots::readFromState (const juce::XmlElement& root)
{
    const auto activeText = root.getStringAttribute (activeSlotAttribute.toString());
    inUse = activeText == "A" || activeText == "B";
    active = activeText == "B" ? slotB : slotA;
    other = {};

    if (inUse)
    {
        other.values = defaults.createCopy();
        other.values.removeAllProperties (nullptr);

        for (auto child : other.values)
        {
            double value = 0.0;
            const auto name = otherValuePrefix + child.getProperty ("id").toString();

            // A missing attribute reads as empty text, which readNumber() refuses, so the child
            // keeps its default value.
            if (readNumber (root.getStringAttribute (name), value))
                child.setProperty ("value", value, nullptr);
        }

        other.presetName = root.getStringAttribute (otherPresetNameAttribute.toString(), "Default");
        other.presetModified = root.getBoolAttribute (otherModifiedAttribute.toString(), false);
    }

    owner.soundSlotsChanged();
}
