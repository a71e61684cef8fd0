/*
 * Settles the cheap differences first, then pairs values by id, so the order of the children does
 * not matter.
 */
#include "SoundSlot.h"

bool SoundSlot::sameSoundAs (const SoundSlot& other) const
{
    if (presetName != other.presetName || presetModified != other.presetModified ||
        values.getNumChildren() != other.values.getNumChildren())
        return false;

    for (const auto& child : values)
    {
        const auto match = other.values.getChildWithProperty ("id", child.getProperty ("id"));

        // Compared as float, so a double read from text matches the float it rounds to.
        if (!match.isValid() || (float) match.getProperty ("value") != (float) child.getProperty ("value"))
            return false;
    }

    return true;
}
