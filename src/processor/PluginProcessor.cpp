#include "processor/PluginProcessor.h"

#include "params/ParameterKind.h"
#include "presets/PresetLibrary.h"
#include "presets/NumberText.h"
#include "presets/PresetParser.h"
#include "presets/SoundSlots.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cmath>

namespace
{
/** Host positions of mapped parameters are rounded to 0.001, so the host sees
    1001 distinct positions and a value survives a round trip through them. */
float roundToThousandth (float normalised)
{
    return std::round (normalised * 1000.0f) / 1000.0f;
}

std::unique_ptr<juce::RangedAudioParameter> createHostParameter (const Parameter& parameter)
{
    const auto id = juce::String::fromUTF8 (parameter.id.c_str());
    const juce::ParameterID parameterId {id, 1};
    const auto* description = &parameter;

    if (parameter.kind == ParameterKind::integer)
    {
        auto attributes = juce::AudioParameterIntAttributes().withStringFromValueFunction (
            [description] (int value, int maximumLength)
            {
                if (description->customText)
                    return juce::String::fromUTF8 (description->customText (value).c_str());

                return juce::String::fromUTF8 (
                    description->valueToText (static_cast<float> (value), maximumLength).c_str());
            });

        return std::make_unique<juce::AudioParameterInt> (parameterId, id, static_cast<int> (parameter.minimum),
                                                          static_cast<int> (parameter.maximum),
                                                          static_cast<int> (parameter.defaultValue), attributes);
    }

    if (parameter.kind == ParameterKind::onOff)
        return std::make_unique<juce::AudioParameterBool> (parameterId, id, parameter.defaultValue != 0.0f);

    auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
        [description] (float value, int maximumLength)
        { return juce::String::fromUTF8 (description->valueToText (value, maximumLength).c_str()); });

    if (parameter.hasMapping())
    {
        juce::NormalisableRange<float> range (
            parameter.minimum, parameter.maximum,
            [description] (float, float, float normalised)
            {
                float value = roundToThousandth (normalised);
                description->normalisedToPlain (description->minimum, description->maximum, &value, 1);
                return value;
            },
            [description] (float, float, float plain)
            {
                float value = plain;
                description->plainToNormalised (description->minimum, description->maximum, &value, 1);
                return roundToThousandth (value);
            });

        return std::make_unique<juce::AudioParameterFloat> (parameterId, id, range, parameter.defaultValue, attributes);
    }

    return std::make_unique<juce::AudioParameterFloat> (
        parameterId, id, juce::NormalisableRange<float> (parameter.minimum, parameter.maximum, 0.0f, 1.0f),
        parameter.defaultValue, attributes);
}
} // namespace

PluginProcessor::PluginProcessor (std::unique_ptr<DSPKernel> kernelToUse, const juce::String& extension,
                                  const juce::String& code, const void* archiveData, size_t archiveSize,
                                  const juce::String& initialPreset, std::unique_ptr<PresetParser> parser,
                                  const BusesProperties& buses)
    : juce::AudioProcessor (buses)
    , kernel (std::move (kernelToUse))
    , presetParser (std::move (parser))
    , presetExtension (extension)
    , valueTreeState (*this, &undoManager, "Parameters", createParameterLayout (kernel->getParameterList()))
    , productCode (code)
    , initialPresetName (initialPreset)
    , factoryPresetArchive (archiveData)
    , factoryPresetArchiveSize (archiveSize)
    , creationTime (10.0 * juce::Time::getMillisecondCounterHiRes())
{
    for (auto* parameter : kernel->getParameterList().automatableParameters)
    {
        const auto id = juce::String::fromUTF8 (parameter->id.c_str());
        parameterIds.add (id);
        valueTreeState.addParameterListener (id, this);
        kernel->setParameter (static_cast<uint64_t> (parameter->index), parameter->defaultValue,
                              kernel->getRampSamples());
    }

    PresetLibraryDelegate& libraryOwner = *this;
    presetLibrary = std::make_unique<PresetLibrary> (libraryOwner, presetParser.get(), presetExtension,
                                                     factoryPresetArchive, factoryPresetArchiveSize);
    soundSlots = std::make_unique<SoundSlots> (static_cast<SoundSlotsDelegate&> (*this), presetLibrary->defaultState);
}

PluginProcessor::~PluginProcessor()
{
    destructionHold.acquireFor (*this);
    soundSlots.reset();
    presetLibrary.reset();

    for (const auto& id : parameterIds)
        valueTreeState.removeParameterListener (id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout (const ParameterList& list)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto* parameter : list.automatableParameters)
        layout.add (createHostParameter (*parameter));

    return layout;
}

//==============================================================================
const juce::String PluginProcessor::getName() const
{
    return "ORVALE Filter";
}

void PluginProcessor::prepareToPlay (double sampleRate, int)
{
    MessageThreadHold hold;
    hold.acquireFor (*this);

    const auto* outputBus = getBus (false, 0);
    const int channels = outputBus != nullptr ? outputBus->getNumberOfChannels() : 0;

    const bool firstKernelPrepare = !kernel->isInitialised();
    kernel->prepare (channels, sampleRate);
    kernel->prepareBlocks();

    // The kernel's first prepare settles every parameter at its default. Hosts
    // may restore a state or automate before that; those values must not be lost.
    if (firstKernelPrepare && changedBeforeFirstPrepare.load())
        sendHostValuesToKernel();

    if (!firstPrepareDone)
    {
        // Whatever the host restored or set before the first prepare wins over
        // the initial preset. Hosts set values through the controller while the
        // transport is stopped (they reach the parameters before this call) and
        // through the first block while it plays (they arrive after it); applying
        // the preset here would overwrite the first kind with the preset's values.
        // A preset the user loaded in an editor shown before the host activated
        // the plug-in stays current too, with its modified mark and its history.
        if (!anyStateRestored && !presetLoadedBeforeFirstPrepare)
        {
            if (changedBeforeFirstPrepare.load())
                adoptInitialPreset();
            else
                applyInitialPreset();
        }

        firstPrepareDone = true;
    }
}

void PluginProcessor::sendHostValuesToKernel()
{
    const auto& parameters = kernel->getParameterList().automatableParameters;

    for (int i = 0; i < parameterIds.size(); ++i)
        if (auto* value = valueTreeState.getRawParameterValue (parameterIds[i]))
            kernel->setParameter (static_cast<uint64_t> (parameters[static_cast<size_t> (i)]->index), value->load(), 0);

    kernel->settleSmoothers();
}

void PluginProcessor::releaseResources() {}

void PluginProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;
    runCommonBlockSteps (midiMessages);
}

double PluginProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool PluginProcessor::acceptsMidi() const
{
    return false;
}

bool PluginProcessor::producesMidi() const
{
    return false;
}

bool PluginProcessor::hasEditor() const
{
    return true;
}

int PluginProcessor::getNumPrograms()
{
    return 1;
}

int PluginProcessor::getCurrentProgram()
{
    return 0;
}

void PluginProcessor::setCurrentProgram (int) {}

const juce::String PluginProcessor::getProgramName (int index)
{
    // Hosts list the single program by this name, and a nameless program fails
    // plug-in validation; it is not a preset, so it does not follow the library.
    return index == 0 ? "Default" : juce::String();
}

void PluginProcessor::changeProgramName (int, const juce::String&) {}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
PluginProcessor::MessageThreadHold::~MessageThreadHold()
{
    if (held)
        lock.exit();
}

void PluginProcessor::MessageThreadHold::acquireFor (const juce::AudioProcessor& processor)
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_LV2 || tried)
        return;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager())
        return;

    tried = true;

    // The framework's lock waits until the message thread answers or the wait
    // is aborted; a watchdog aborts it after the longest wait we accept.
    std::mutex mutex;
    std::condition_variable answered;
    bool finished = false;

    std::thread watchdog (
        [&]
        {
            std::unique_lock<std::mutex> guard (mutex);
            if (!answered.wait_for (guard, std::chrono::milliseconds (maximumWaitMs), [&] { return finished; }))
                lock.abort();
        });

    held = lock.tryEnter();

    {
        const std::lock_guard<std::mutex> guard (mutex);
        finished = true;
    }
    answered.notify_one();
    watchdog.join();
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    MessageThreadHold hold;
    hold.acquireFor (*this);

    const auto name = currentPresetNameForState();

    // copyState flushes the parameter values into the tree and copies it under the state's lock.
    // The two preset attributes come first on the root, then what a derived
    // processor adds, in the same order whether or not a restore left the
    // preset attributes in the live tree.
    auto state = valueTreeState.copyState();
    state.setProperty ("PresetName", name, nullptr);
    state.setProperty ("HasPresetBeenModified", presetModified.load(), nullptr);
    addToState (state);

    if (soundSlots != nullptr)
        soundSlots->writeToState (state);

    destData.reset();

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    MessageThreadHold hold;
    hold.acquireFor (*this);

    const auto xml = parseStateChunk (data, sizeInBytes);

    // The root must be exactly the state's type: the framework's own tag test ignores case.
    if (xml == nullptr || xml->getTagName() != valueTreeState.state.getType().toString())
        return;

    auto restored = juce::ValueTree::fromXml (*xml);

    // A value that is not a number would reach the host as NaN; such a
    // parameter takes its default instead. Infinite values clamp to the range.
    // The framework reads the values from this text itself; an exponent too
    // long for its reader is cut first (our chunks never hold one).
    for (auto child : restored)
    {
        if (!child.hasProperty ("value"))
            continue;

        const auto text = child.getProperty ("value").toString();
        const auto bounded = NumberText::withBoundedExponents (text);

        if (std::isnan (NumberText::read (bounded)))
            child.removeProperty ("value", nullptr);
        else if (bounded != text)
            child.setProperty ("value", bounded, nullptr);
    }

    valueTreeState.replaceState (restored);

    if (presetLibrary != nullptr)
        presetLibrary->startCleanUndoHistory();

    readFromState (*xml);

    restoredPresetName = xml->getStringAttribute ("PresetName");
    presetModified = xml->getBoolAttribute ("HasPresetBeenModified", false);
    restoredPresetFound = selectRestoredPreset (restoredPresetName);
    restoreSoundSlots (*xml);
    stateRestored = true;
    anyStateRestored = true;
}

std::unique_ptr<juce::XmlElement> PluginProcessor::parseStateChunk (const void* data, int sizeInBytes)
{
    constexpr uint32_t magic = 0x21324356;

    if (data == nullptr || sizeInBytes < 9 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto length = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length == 0 || length >= 0x80000000u)
        return {};

    const auto available = static_cast<size_t> (sizeInBytes - 8);
    const auto textBytes = static_cast<const char*> (data) + 8;
    const auto textSize = std::min (static_cast<size_t> (length), available);

    // Text cut short, not UTF-8 or nested too deep is refused as a whole: a
    // chunk read in part would reset every parameter it lost to its default.
    return PresetParser::parseXmlBytes (textBytes, textSize);
}

//==============================================================================
void PluginProcessor::handleMidi (juce::MidiBuffer& midiMessages)
{
    if (midiMessages.isEmpty())
        return;

    const double sinceCreation = 10.0 * juce::Time::getMillisecondCounterHiRes() - creationTime;

    for (const auto metadata : midiMessages)
        kernel->handleMidiMessage (metadata.data, metadata.numBytes,
                                   static_cast<int64_t> (metadata.samplePosition + sinceCreation));
}

void PluginProcessor::addToState (juce::ValueTree&) {}

void PluginProcessor::readFromState (const juce::XmlElement&) {}

bool PluginProcessor::loadPreset (int index, bool fromFilteredList)
{
    return presetLibrary != nullptr && presetLibrary->loadPreset (index, fromFilteredList);
}

void PluginProcessor::presetLoaded (const Preset&) {}

bool PluginProcessor::hasBottomBar() const
{
    return false;
}

void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto& parameters = kernel->getParameterList().automatableParameters;
    const auto ramp = kernel->getRampSamples();

    for (int i = 0; i < parameterIds.size(); ++i)
        if (parameterIds.getReference (i) == parameterID)
            kernel->setParameter (static_cast<uint64_t> (parameters[static_cast<size_t> (i)]->index), newValue, ramp);

    presetModified = true;
    headerRefreshPending = true;

    if (!kernel->isInitialised())
        changedBeforeFirstPrepare = true;
}

//==============================================================================
void PluginProcessor::runCommonBlockSteps (juce::MidiBuffer& midiMessages)
{
    requestDeferredFavouritesLoad();
    handleMidi (midiMessages);
    copyTransportFromPlayHead();
}

void PluginProcessor::copyTransportFromPlayHead() noexcept
{
    auto* hostPlayHead = getPlayHead();

    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();

    if (!position.hasValue())
        return;

    const auto signature = position->getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {});
    const auto loop = position->getLoopPoints().orFallback (juce::AudioPlayHead::LoopPoints {});

    auto& transport = kernel->transportInfo;
    transport.bpm = position->getBpm().orFallback (120.0);
    transport.timeSignatureNumerator = static_cast<double> (signature.numerator);
    transport.timeSignatureDenominator = signature.denominator;
    transport.ppqPosition = position->getPpqPosition().orFallback (0.0);
    transport.isPlaying = position->getIsPlaying();
    transport.timeInSamples = static_cast<double> (position->getTimeInSamples().orFallback (0));
    transport.ppqLoopStart = loop.ppqStart;
    transport.ppqLoopEnd = loop.ppqEnd;
}

//==============================================================================
// The preset library hooks in here.

juce::String PluginProcessor::currentPresetNameForState() const
{
    if (presetLibrary != nullptr && presetLibrary->currentPreset != nullptr)
        return presetLibrary->currentPreset->name;

    return "Default";
}

bool PluginProcessor::selectRestoredPreset (const juce::String& name)
{
    return presetLibrary != nullptr && presetLibrary->selectPresetByName (name, false);
}

void PluginProcessor::applyInitialPreset()
{
    if (presetLibrary != nullptr)
        presetLibrary->applyInitialPreset (initialPresetName);
}

void PluginProcessor::adoptInitialPreset()
{
    if (presetLibrary == nullptr)
        return;

    presetModified = !presetLibrary->adoptInitialPreset (initialPresetName);
    headerRefreshPending = true;

    // What the host set before the start is where the user's history begins.
    presetLibrary->startCleanUndoHistory();
}

juce::ValueTree PluginProcessor::copyParameterValues()
{
    return valueTreeState.copyState();
}

void PluginProcessor::replaceParameterValues (const juce::ValueTree& values)
{
    valueTreeState.replaceState (values);
}

juce::RangedAudioParameter* PluginProcessor::getHostParameter (const juce::String& id)
{
    return valueTreeState.getParameter (id);
}

juce::UndoManager& PluginProcessor::getUndoManager()
{
    return undoManager;
}

std::vector<std::pair<Parameter*, float>> PluginProcessor::makeRandomValues()
{
    return kernel->randomise();
}

void PluginProcessor::presetWasLoaded (const Preset& preset)
{
    presetModified = false;
    headerRefreshPending = true;

    if (!firstPrepareDone)
        presetLoadedBeforeFirstPrepare = true;

    presetLoaded (preset);
}

std::atomic<bool>& PluginProcessor::getPresetListChangedFlag()
{
    return presetListChanged;
}

//==============================================================================
// The A/B slots hook in here.

void PluginProcessor::restoreSoundSlots (const juce::XmlElement& xml)
{
    slotPresetName = restoredPresetName;

    if (soundSlots != nullptr)
        soundSlots->readFromState (xml);
}

SoundSlot PluginProcessor::captureLiveSound()
{
    SoundSlot sound;
    sound.values = valueTreeState.copyState();
    sound.values.removeAllProperties (nullptr);

    // The parameters hold the values on their grid; the tree may still hold a
    // preset's value as the file had it, when the parameter was already there.
    for (auto child : sound.values)
        if (auto* value = valueTreeState.getRawParameterValue (child.getProperty ("id").toString()))
            child.setProperty ("value", value->load(), nullptr);

    sound.presetName = currentPresetNameForState();
    sound.presetModified = presetModified.load();
    return sound;
}

void PluginProcessor::applyLiveSound (const SoundSlot& sound)
{
    const auto& defaults = presetLibrary->defaultState;

    for (const auto& id : parameterIds)
    {
        auto* parameter = valueTreeState.getParameter (id);
        auto live = valueTreeState.state.getChildWithProperty ("id", id);

        if (parameter == nullptr || !live.isValid())
            continue;

        auto stored = sound.values.getChildWithProperty ("id", id);

        if (!stored.isValid() || !stored.hasProperty ("value"))
            stored = defaults.getChildWithProperty ("id", id);

        // On the parameter's own grid, so that the value the state later reads
        // back from the parameter is this one and adds no step to the history.
        const auto position = parameter->convertTo0to1 ((float) stored.getProperty ("value"));
        const auto value = parameter->convertFrom0to1 (position);

        const bool treeDiffers = (float) live.getProperty ("value") != value;

        if (!treeDiffers && parameter->getValue() == position)
            continue;

        // The value-tree state sets the parameter and tells the host; as one
        // gesture per parameter, so a host that records automation takes it.
        // A parameter moved since the state last read it is set directly.
        parameter->beginChangeGesture();

        if (treeDiffers)
            live.setProperty ("value", value, nullptr);

        if (parameter->getValue() != position)
            parameter->setValueNotifyingHost (position);

        parameter->endChangeGesture();
    }

    // The values marked the sound as modified on their way in; the slot's mark wins.
    presetModified = sound.presetModified;
    headerRefreshPending = true;
    slotPresetName = sound.presetName;

    if (!selectRestoredPreset (sound.presetName) && presetLibrary != nullptr)
    {
        presetLibrary->currentPreset = nullptr;
        presetLibrary->selectedPreset = nullptr;
        presetLibrary->getFilteredPresets();
    }
}

void PluginProcessor::soundSlotsChanged()
{
    slotsChanged = true;
}

void PluginProcessor::requestDeferredFavouritesLoad() noexcept
{
    if (presetLibrary != nullptr)
        presetLibrary->requestFavouritesLoad();
}
