#pragma once

#include <string>

/** What every entry of a parameter list has: its slot in the list and its id.

    The index is the key the kernel, the design, the editor and the monitor
    values use; the id is the host parameter id and name, the state key and the
    preset-file key. */
class ParameterBase
{
public:
    ParameterBase (int indexToUse, std::string idToUse, int monitorValueCountToUse = 0)
        : index (indexToUse)
        , id (std::move (idToUse))
        , monitorValueCount (monitorValueCountToUse)
    {
    }

    virtual ~ParameterBase() = default;

    ParameterBase (const ParameterBase&) = delete;
    ParameterBase& operator= (const ParameterBase&) = delete;

    /** The slot in the list's parametersByIndex. */
    const int index;
    /** Host parameter id and name, state key and preset key (UTF-8). */
    const std::string id;
    /** How many live values the kernel publishes for this entry; 0 for none. */
    const int monitorValueCount;
};
