/*
 * Loads the built VST 3 bundle, settles its buses and then drives it block by block as a host
 * would. The constructor leaves either a usable instance or a null plugin with a reason in error,
 * and the processing, parameter and state calls do nothing harmful on null. prepare() has to run
 * before process(). The transport is shared with the plug-in as its play head, and process() moves
 * it on after each block. The static state functions pack and unpack records without an instance.
 */
#include "HostedFilter.h"

#include "TemporaryHome.h"

#ifndef ORVALE_VST3_BUNDLE
#error "ORVALE_VST3_BUNDLE must name the built VST 3 bundle"
#endif

juce::File HostedFilter::bundle()
{
    // Another build's bundle may stand in, e.g. to record reference renders with it.
    const auto other = juce::SystemStats::getEnvironmentVariable ("ORVALE_TEST_VST3_BUNDLE", {});
    return juce::File (other.isNotEmpty() ? other : juce::String (ORVALE_VST3_BUNDLE));
}

juce::File HostedFilter::useTemporaryHome (const char* name)
{
    return TemporaryHome::create (name);
}

void HostedFilter::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

HostedFilter::HostedFilter (double sampleRate, int maximumBlockSize, int channels, int keyChannels, bool prepareNow)
    : rate (sampleRate)
    , maximumBlock (maximumBlockSize)
    , numChannels (channels)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle().getFullPathName());
    if (types.isEmpty())
    {
        error = "no plug-in found in " + bundle().getFullPathName();
        return;
    }
    pluginDescription = *types.getFirst();

    plugin = format.createInstanceFromDescription (pluginDescription, sampleRate, maximumBlockSize, error);
    if (plugin == nullptr)
        return;
    pumpMessages();

    // Stereo without a key skips this, so the plug-in keeps the layout it came up with.
    if (channels == 1 || keyChannels > 0)
    {
        // Only the buses asked for change; any others keep the plug-in's defaults.
        auto layout = plugin->getBusesLayout();
        if (channels == 1)
        {
            layout.getChannelSet (true, 0) = juce::AudioChannelSet::mono();
            layout.getChannelSet (false, 0) = juce::AudioChannelSet::mono();
        }
        if (keyChannels > 0)
        {
            if (layout.inputBuses.size() < 2)
            {
                error = "the plug-in has no sidechain bus";
                plugin.reset();
                return;
            }
            layout.getChannelSet (true, 1) = juce::AudioChannelSet::canonicalChannelSet (keyChannels);
        }
        // The layout is settled before prepare(), and a refusal drops the instance so that
        // isLoaded() turns false instead of tests running on the wrong channel count.
        if (!plugin->setBusesLayout (layout))
        {
            error =
                "the plug-in refused the layout " + juce::String (channels) + " in, key " + juce::String (keyChannels);
            plugin.reset();
            return;
        }
        // Stored only once the layout is accepted, because process() sizes its block from it.
        numKeyChannels = keyChannels;
    }

    transport.sampleRate = sampleRate;
    plugin->setPlayHead (&transport);

    if (prepareNow)
        prepare();
}

void HostedFilter::prepare()
{
    if (plugin == nullptr)
        return;

    plugin->setRateAndBufferSizeDetails (rate, maximumBlock);
    plugin->prepareToPlay (rate, maximumBlock);
    pumpMessages();
}

HostedFilter::~HostedFilter()
{
    if (plugin != nullptr)
    {
        // The plug-in holds a pointer to the transport member, so it is cleared before the
        // instance goes; the last pump lets messages still queued by the teardown run.
        plugin->releaseResources();
        plugin->setPlayHead (nullptr);
        plugin.reset();
        pumpMessages (10);
    }
}

juce::AudioProcessorParameter* HostedFilter::parameter (const juce::String& name) const
{
    if (plugin != nullptr)
        for (auto* p : plugin->getParameters())
            if (p->getName (256) == name)
                return p;
    return nullptr;
}

void HostedFilter::set (const juce::String& name, const juce::String& plainText)
{
    // getValueForText gives the normalised 0 to 1 value that the notifying setter expects. An
    // unknown name changes nothing.
    if (auto* p = parameter (name))
        p->setValueNotifyingHost (p->getValueForText (plainText));
}

juce::String HostedFilter::text (const juce::String& name) const
{
    if (auto* p = parameter (name))
        return p->getCurrentValueAsText();
    return {};
}

void HostedFilter::setTransport (double bpm, bool playing, double ppqPosition)
{
    transport.bpm = bpm;
    transport.playing = playing;
    transport.ppqAtStart = ppqPosition;
    // Counting restarts here, so the next block begins exactly at ppqPosition.
    transport.samples = 0;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> HostedFilter::Transport::getPosition() const
{
    // Quarter notes since the start are added to the starting position: from 4.0, 48000 samples at
    // 48 kHz and 120 bpm are one second or 2 quarters, giving 6.0, a bar start of 4.0 and a time
    // of 144000 samples. The tempo must not be zero, as the times below divide by it.
    const double ppq = ppqAtStart + (double) samples / sampleRate * bpm / 60.0;
    PositionInfo info;
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature {4, 4});
    info.setPpqPosition (ppq);
    info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
    info.setTimeInSamples ((juce::int64) std::llround (ppq * 60.0 / bpm * sampleRate));
    info.setTimeInSeconds (ppq * 60.0 / bpm);
    info.setIsPlaying (playing);
    return info;
}

void HostedFilter::process (juce::AudioBuffer<float>& audio, int blockSize)
{
    process (audio, juce::AudioBuffer<float>(), blockSize);
}

void HostedFilter::process (juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>& key, int blockSize)
{
    if (plugin == nullptr)
        return;

    // The host's buffer holds the main channels first, then the key's.
    const int bufferChannels = numChannels + numKeyChannels;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (bufferChannels, blockSize);
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, audio.getNumSamples() - start);
        // The last block may be shorter, e.g. 1000 samples in blocks of 512 give 512 and 488. The
        // final argument keeps the allocation when shrinking.
        block.setSize (bufferChannels, n, false, false, true);
        // The index is clamped to the last channel, so a mono buffer feeds both sides of a stereo
        // plug-in; only the channels the caller has are copied back.
        for (int c = 0; c < numChannels; ++c)
            block.copyFrom (c, 0, audio, juce::jmin (c, audio.getNumChannels() - 1), start, n);
        for (int k = 0; k < numKeyChannels; ++k)
        {
            // The plug-in's own mapping decides where key channel k sits. A block that would run
            // past the end of the key gets silence for its whole length.
            const int channel = plugin->getChannelIndexInProcessBlockBuffer (true, 1, k);
            if (key.getNumChannels() > 0 && start + n <= key.getNumSamples())
                block.copyFrom (channel, 0, key, juce::jmin (k, key.getNumChannels() - 1), start, n);
            else
                block.clear (channel, 0, n);
        }

        plugin->processBlock (block, midi);
        // Events the plug-in wrote would otherwise be its input in the next block.
        midi.clear();
        transport.samples += n;

        for (int c = 0; c < juce::jmin (numChannels, audio.getNumChannels()); ++c)
            audio.copyFrom (c, start, block, c, 0, n);
    }
}

void HostedFilter::settle (double seconds)
{
    const bool wasPlaying = transport.playing;
    // process() advances the sample count even while stopped, so the position is saved and put
    // back and settling leaves the musical time unchanged.
    const auto position = transport.samples;
    transport.playing = false;
    juce::AudioBuffer<float> silence (numChannels, (int) (seconds * rate));
    silence.clear();
    process (silence);
    transport.playing = wasPlaying;
    transport.samples = position;
}

juce::MemoryBlock HostedFilter::saveHostState()
{
    juce::MemoryBlock state;
    if (plugin != nullptr)
        plugin->getStateInformation (state);
    return state;
}

void HostedFilter::restoreHostState (const juce::MemoryBlock& state)
{
    if (plugin != nullptr)
        plugin->setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages();
}

juce::MemoryBlock HostedFilter::componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;
    // A record that is not JUCE's binary XML, or has no such child, yields an empty block. The
    // text is MemoryBlock's own base64 form, as written by hostStateForComponent().
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            chunk.fromBase64Encoding (component->getAllSubText());
    return chunk;
}

juce::MemoryBlock HostedFilter::hostStateForComponent (const juce::MemoryBlock& componentChunk)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (componentChunk.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    return state;
}

std::unique_ptr<juce::XmlElement> HostedFilter::parseChunk (const juce::MemoryBlock& chunk)
{
    // Four marker bytes, a four-byte length and a terminator make 9 the smallest size worth
    // reading.
    if (chunk.getSize() < 9 || std::memcmp (chunk.getData(), "VC2!", 4) != 0)
        return nullptr;
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (chunk.getData()) + 4);
    // The terminator sits at index 8 + length and must lie inside the chunk: 4 bytes of text need
    // at least 13 bytes, with the zero at index 12.
    if (length == 0 || 8 + length >= chunk.getSize() || static_cast<const char*> (chunk.getData())[8 + length] != 0)
        return nullptr;
    return juce::XmlDocument::parse (
        juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) length));
}
