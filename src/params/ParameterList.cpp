/*
 * Builds a parameter list and renders its smoothed values block by block. The add functions each
 * construct an entry and pass it to store, which takes ownership by index and also records entries
 * with a range in automatableParameters. That second list holds raw pointers into the first, so
 * entries must outlive it. On the audio thread, renderBlock walks it, advances each smoother and
 * publishes the resulting run through the buffer list.
 */
#include "params/ParameterList.h"

#include "params/ParameterBufferList.h"
#include "params/ParameterUI.h"
#include "params/SyncRateParameter.h"

#include <algorithm>
#include <cstring>

ParameterBase* ParameterList::getParameter (uint64_t index) const noexcept
{
    return index < parametersByIndex.size() ? parametersByIndex[index].get() : nullptr;
}

Parameter* ParameterList::getRangedParameter (uint64_t index) const noexcept
{
    return dynamic_cast<Parameter*> (getParameter (index));
}

Parameter* ParameterList::findParameter (const std::string& id) const noexcept
{
    // A linear search in creation order, so the first match wins; display values are not in this
    // list and give null.
    for (auto* parameter : automatableParameters)
        if (parameter->id == id)
            return parameter;

    return nullptr;
}

void ParameterList::setIndexCount (size_t count)
{
    // Call this before adding entries: clearing destroys what is stored, while
    // automatableParameters would keep its pointers.
    parametersByIndex.clear();
    parametersByIndex.resize (count);
}

void ParameterList::store (std::unique_ptr<ParameterBase> entry)
{
    // A negative index lands in slot 0; one past the end grows the table, leaving empty slots
    // between as null.
    const auto index = static_cast<size_t> (std::max (entry->index, 0));

    if (index >= parametersByIndex.size())
        parametersByIndex.resize (index + 1);

    // Taken before the move below empties entry; the object itself stays where it is, so the
    // pointer remains good.
    if (auto* parameter = dynamic_cast<Parameter*> (entry.get()))
        automatableParameters.push_back (parameter);

    parametersByIndex[index] = std::move (entry);
}

Parameter* ParameterList::addSimpleParameter (int index, const std::string& id, float minimum, float maximum,
                                              float defaultValue, int kind, std::initializer_list<int> flagValues,
                                              float dspScale)
{
    ParameterTemplate source;
    source.minimum = minimum;
    source.maximum = maximum;
    source.kind = kind;
    source.dspScale = dspScale;

    // Flags combine as bits: stepped (2) with storedAsText (32) gives 34.
    for (int flag : flagValues)
        source.flags |= flag;

    auto parameter = std::make_unique<Parameter> (index, id, source, defaultValue, 0);
    auto* result = parameter.get();
    store (std::move (parameter));
    return result;
}

Parameter* ParameterList::addParameterFromTemplate (int index, const std::string& id, const ParameterTemplate& source,
                                                    float defaultValue, int monitorValueCount)
{
    auto parameter = std::make_unique<Parameter> (index, id, source, defaultValue, monitorValueCount);
    auto* result = parameter.get();
    store (std::move (parameter));
    return result;
}

Parameter* ParameterList::addSyncRateParameter (int index, const std::string& id, const ParameterTemplate& source,
                                                std::vector<SyncRate> rates, int rateMode, SyncRate defaultRate)
{
    auto parameter = std::make_unique<SyncRateParameter> (index, id, source, std::move (rates), rateMode, defaultRate);
    auto* result = parameter.get();
    store (std::move (parameter));
    return result;
}

ParameterBase* ParameterList::addDisplayValue (int index, const std::string& id, int monitorValueCount)
{
    auto entry = std::make_unique<ParameterUI> (index, id, monitorValueCount);
    auto* result = entry.get();
    store (std::move (entry));
    return result;
}

void ParameterList::renderBlock (uint64_t numSamples, ParameterBufferList& list) noexcept
{
    numSamples = std::min (numSamples, ParameterSmoother::blockCapacity);

    for (auto* parameter : automatableParameters)
    {
        auto* smoother = parameter->valueHolder->smoother.get();

        // Stepped parameters have no smoother, so their buffer entry is left untouched.
        if (smoother == nullptr)
            continue;

        const auto index = static_cast<uint64_t> (parameter->index);
        auto& entry = list.getEntry (index);

        // The smoother must run first, since it advances the ramp. It returns false when a
        // constant run is already in the buffer, and then the pointer is set only if it is still
        // null.
        if (smoother->renderBlock (numSamples) || entry.values == nullptr)
            entry.values = smoother->getBuffer();

        if (entry.modulationBuffers.empty())
            continue;

        // Modulated runs start every block as the plain smoothed values; the
        // kernel then overwrites what it modulates.
        const size_t copies = entry.perChannel ? static_cast<size_t> (std::max (list.channelCount, 0)) : 1;
        // Limits the copies to buffers that exist: a channelCount of 2 with one buffer copies
        // once. The copy is made even when the smoother reported no change, because the kernel may
        // have overwritten the previous block's values.
        const size_t available = std::min (copies, entry.modulationBuffers.size());

        for (size_t c = 0; c < available; ++c)
            if (auto* target = entry.modulationBuffers[c].get())
                std::memcpy (target, smoother->getBuffer(), numSamples * sizeof (float));
    }
}
