/*
 * Finds live values and the analyser tap behind a plain AudioProcessor by casting to the concrete
 * classes, giving null when the type doesn't match.
 */
#include "ui/displays/MonitorValues.h"

#include "dsp/DSPKernel.h"
#include "dsp/FilterDSPKernel.h"
#include "processor/EffectProcessor.h"
#include "processor/PluginProcessor.h"

const std::atomic<float>* MonitorValues::find (juce::AudioProcessor& processor, int index)
{
    auto* ours = dynamic_cast<PluginProcessor*> (&processor);
    if (ours == nullptr || index < 0)
        return nullptr;

    auto& kernel = ours->getKernel();
    // The index is already known not to be negative, so the cast can't wrap.
    if ((size_t) index >= kernel.monitorValues.size())
        return nullptr;

    // The kernel keeps ownership; callers only borrow the pointer.
    return kernel.monitorValues[(size_t) index].get();
}

const std::atomic<bool>* MonitorValues::findKeyActiveFlag (juce::AudioProcessor& processor)
{
    auto* ours = dynamic_cast<PluginProcessor*> (&processor);
    if (ours == nullptr)
        return nullptr;

    // Other kernels have no such flag and give null.
    auto* kernel = dynamic_cast<FilterDSPKernel*> (&ours->getKernel());
    return kernel != nullptr ? &kernel->getKeyActiveFlag() : nullptr;
}

AnalyserTap* MonitorValues::findAnalyserTap (juce::AudioProcessor& processor)
{
    auto* effect = dynamic_cast<EffectProcessor*> (&processor);
    return effect != nullptr ? &effect->getAnalyserTap() : nullptr;
}
