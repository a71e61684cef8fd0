#pragma once

#include "FactoryPresetStates.h"

/**
    Writes presets in the VST 3 SDK's preset file format (".vstpreset"): the header
    "VST3", format version 1, the component's class id as 32 hexadecimal digits and
    the offset of the chunk list; then the chunk data; then the list "List" with an
    id, offset and size per chunk. All numbers little-endian.

    The chunks are those the SDK writes for this plug-in: "Comp", the component
    state (the plug-in's state chunk, which the VST 3 wrapper passes on to the
    plug-in whole), and "Cont", the controller state, empty because the wrapper's
    controller keeps none.
*/
class VstPresetWriter
{
public:
    /** The class id of the plug-in's VST 3 component as a preset file spells it. */
    static juce::String componentClassId();

    /** A whole preset file around `componentState`. */
    static juce::MemoryBlock makePresetFile (const juce::MemoryBlock& componentState);

    /**
        Writes "<label>.vstpreset" for every preset into `folder` (created when
        missing; the label made a portable file name, see PortableFileName) and removes any other ".vstpreset" there, so the folder holds
        exactly these presets. Returns false with a reason in `error`.
    */
    static bool writeFolder (const juce::File& folder, const std::vector<FactoryPresetState>& presets,
                             juce::String& error);
};
