#pragma once

#include "params/Parameter.h"
#include "params/ParameterBase.h"
#include "params/ParameterTemplate.h"
#include "params/SyncRate.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class ParameterBufferList;

/** All parameters of a plug-in, by index, described once. The kernel owns the
    list; the processor builds the host parameters from automatableParameters,
    the preset parser and the editor look parameters up by id or index.

    Entries are created once by the concrete list's constructor and never added
    or removed afterwards, so lookups are safe from any thread. */
class ParameterList
{
public:
    ParameterList() = default;
    virtual ~ParameterList() = default;

    ParameterList (const ParameterList&) = delete;
    ParameterList& operator= (const ParameterList&) = delete;

    /** The parameters a compact view shows first. */
    virtual std::vector<int> getPrincipalParameters() const = 0;

    /** Indices that randomisation leaves unchanged. */
    virtual std::vector<int> getRandomiseExclusions() const { return {}; }

    /** Whether the list is in use; every list of this framework answers true. */
    virtual bool isAvailable() const { return true; }

    /** The entry at an index, or null when the index is outside the list. */
    ParameterBase* getParameter (uint64_t index) const noexcept;

    /** The entry at an index when it has a range (not a display value), else null. */
    Parameter* getRangedParameter (uint64_t index) const noexcept;

    /** The host parameter with this id, or null. */
    Parameter* findParameter (const std::string& id) const noexcept;

    /** The number of indices. */
    size_t size() const noexcept { return parametersByIndex.size(); }

    /** Renders every smoothed parameter's run for the next numSamples (at most
        4096) samples and hands the buffers to the buffer list. Audio thread. */
    void renderBlock (uint64_t numSamples, ParameterBufferList& list) noexcept;

    /** Smoothing ramp length in samples, written by the kernel on prepare; 0 before. */
    std::atomic<uint64_t> rampSamples {0};

    /** Every entry by index; the list owns them. */
    std::vector<std::unique_ptr<ParameterBase>> parametersByIndex;

    /** The host parameters, in creation order. */
    std::vector<Parameter*> automatableParameters;

protected:
    /** Sizes parametersByIndex to count empty slots. */
    void setIndexCount (size_t count);

    /** Adds a parameter without choice data or mapping; flags are the OR of flagValues. */
    Parameter* addSimpleParameter (int index, const std::string& id, float minimum, float maximum, float defaultValue,
                                   int kind, std::initializer_list<int> flagValues, float dspScale = 1.0f);

    /** Adds a parameter that copies every field of the template. */
    Parameter* addParameterFromTemplate (int index, const std::string& id, const ParameterTemplate& source,
                                         float defaultValue, int monitorValueCount);

    /** Adds a tempo-synced rate whose value indexes rates. */
    Parameter* addSyncRateParameter (int index, const std::string& id, const ParameterTemplate& source,
                                     std::vector<SyncRate> rates, int rateMode, SyncRate defaultRate);

    /** Adds a value only the editor shows; it is not a host parameter. */
    ParameterBase* addDisplayValue (int index, const std::string& id, int monitorValueCount);

private:
    void store (std::unique_ptr<ParameterBase> entry);
};
