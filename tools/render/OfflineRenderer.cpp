#include "OfflineRenderer.h"

namespace
{
bool isNumber (const juce::String& text)
{
    return text.containsOnly ("0123456789+-.eE") && text.containsAnyOf ("0123456789");
}

bool isSwitchWord (const juce::String& text)
{
    return juce::StringArray {"on", "off", "true", "false", "yes", "no"}.contains (text.toLowerCase());
}
} // namespace

OfflineRenderer::OfflineRenderer() = default;

OfflineRenderer::~OfflineRenderer()
{
    if (plugin != nullptr)
    {
        plugin->releaseResources();
        plugin.reset();
        pumpMessages (20);
    }
}

void OfflineRenderer::pumpMessages (int milliseconds)
{
    // The hosted plug-in and JUCE's hosting post some updates (parameter info, latency)
    // to the message loop; a console program has to run it for them to arrive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool OfflineRenderer::fail (const juce::String& message)
{
    error = message;
    return false;
}

bool OfflineRenderer::load (const juce::File& bundle, double sampleRate, int numChannels, int numKeyChannels,
                            int hostBlockSize)
{
    blockSize = juce::jlimit (1, 65536, hostBlockSize);
    if (!bundle.exists())
        return fail ("plug-in bundle not found: " + bundle.getFullPathName());

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
        return fail ("could not load the VST 3 bundle " + bundle.getFullPathName());

    juce::String message;
    plugin = format.createInstanceFromDescription (*types.getFirst(), sampleRate, blockSize, message);
    if (plugin == nullptr)
        return fail ("could not create the plug-in from " + bundle.getFullPathName() +
                     (message.isNotEmpty() ? ": " + message : juce::String()));
    pumpMessages (50);

    rate = sampleRate;
    channels = 2;
    keyChannels = 0;
    if (numChannels == 1)
    {
        // A mono file runs through a mono instance, as on a mono track. Other buses
        // (the sidechain) keep their current layout.
        auto layout = plugin->getBusesLayout();
        layout.getChannelSet (true, 0) = juce::AudioChannelSet::mono();
        layout.getChannelSet (false, 0) = juce::AudioChannelSet::mono();
        if (plugin->setBusesLayout (layout))
            channels = 1;
    }
    if (numKeyChannels > 0)
    {
        // As a host does when a track is routed to the sidechain: enable the second
        // input bus with the key's channel count.
        auto layout = plugin->getBusesLayout();
        if (layout.inputBuses.size() < 2)
            return fail ("the plug-in has no sidechain input");
        layout.getChannelSet (true, 1) = juce::AudioChannelSet::canonicalChannelSet (juce::jmin (numKeyChannels, 2));
        if (!plugin->setBusesLayout (layout))
            return fail ("the plug-in refused a " + juce::String (numKeyChannels) + "-channel sidechain");
        keyChannels = plugin->getChannelCountOfBus (true, 1);
    }

    plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
    pumpMessages (50);
    return true;
}

bool OfflineRenderer::restoreState (const juce::MemoryBlock& pluginChunk)
{
    if (plugin == nullptr)
        return fail ("no plug-in loaded");

    // JUCE's VST 3 hosting keeps a host-side record of the component's and the
    // controller's state; the component part is the plug-in's own chunk.
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (pluginChunk.toBase64Encoding());
    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (hostState, data);
    plugin->setStateInformation (data.getData(), (int) data.getSize());
    pumpMessages (50);
    return true;
}

bool OfflineRenderer::setHighQuality (bool on)
{
    if (plugin == nullptr)
        return fail ("no plug-in loaded");

    // The host's record holds the component's chunk: "VC2!", the length of the
    // XML text, the text, a zero byte, then whatever the plug-in's wrapper appends.
    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    const auto record = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = record != nullptr ? record->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock chunk;
    if (component == nullptr || !chunk.fromBase64Encoding (component->getAllSubText()) || chunk.getSize() < 9)
        return fail ("could not read the plug-in's state");

    const auto length = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (chunk.getData(), 4));
    if (8 + length > chunk.getSize())
        return fail ("could not read the plug-in's state");
    auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) length));
    if (xml == nullptr)
        return fail ("could not read the plug-in's state");

    if (on)
        xml->setAttribute ("HighQuality", 1);
    else
        xml->removeAttribute ("HighQuality");

    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    const size_t rest = 8 + length + 1;
    if (rest < chunk.getSize())
        changed.append (juce::addBytesToPointer (chunk.getData(), rest), chunk.getSize() - rest);
    return restoreState (changed);
}

juce::AudioProcessorParameter* OfflineRenderer::findParameter (const juce::String& id) const
{
    if (plugin == nullptr)
        return nullptr;

    for (auto* parameter : plugin->getParameters())
        if (parameter->getName (256) == id)
            return parameter;
    for (auto* parameter : plugin->getParameters())
        if (parameter->getName (256).equalsIgnoreCase (id))
            return parameter;
    return nullptr;
}

bool OfflineRenderer::setParameter (const juce::String& id, const juce::String& plainValue)
{
    auto* parameter = findParameter (id);
    if (parameter == nullptr)
    {
        juce::StringArray names;
        if (plugin != nullptr)
            for (auto* p : plugin->getParameters())
                names.add (p->getName (256));
        return fail ("unknown parameter \"" + id + "\" (known: " + names.joinIntoString (", ") + ")");
    }

    const auto text = plainValue.trim();
    if (!isNumber (text) && !isSwitchWord (text))
        return fail ("value for " + id + " is not a number: \"" + plainValue + "\"");

    const float normalised = juce::jlimit (0.0f, 1.0f, parameter->getValueForText (text));
    parameter->setValueNotifyingHost (normalised);
    return true;
}

juce::String OfflineRenderer::getParameterText (const juce::String& id) const
{
    if (auto* parameter = findParameter (id))
        return parameter->getCurrentValueAsText();
    return {};
}

void OfflineRenderer::render (juce::AudioBuffer<float>& audio, double bpm)
{
    render (audio, juce::AudioBuffer<float>(), bpm);
}

void OfflineRenderer::render (juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>& key, double bpm)
{
    if (plugin == nullptr)
        return;

    RenderPlayHead playHead (bpm, rate);
    plugin->setPlayHead (&playHead);

    // The host buffer holds the main channels, then the key's (silent while settling).
    const int bufferChannels = juce::jmax (channels, plugin->getTotalNumInputChannels());
    juce::AudioBuffer<float> block (bufferChannels, blockSize);
    juce::MidiBuffer midi;

    // Settle: parameter glides last 20 ms; a tenth of a second of silence covers them.
    playHead.setPlaying (false);
    playHead.setPositionInSamples (0);
    // The same number of samples at any block size (the last block is cut
    // short), so renders at different block sizes share one timeline.
    const int settleLength = (int) (0.1 * rate);
    for (int done = 0; done < settleLength; done += blockSize)
    {
        block.setSize (bufferChannels, juce::jmin (blockSize, settleLength - done), false, false, true);
        block.clear();
        plugin->processBlock (block, midi);
        midi.clear();
    }

    // The input runs on into silence for as long as the latency, and the
    // output is read that much later, so it lines up with the input.
    playHead.setPlaying (true);
    const int total = audio.getNumSamples();
    const int latency = juce::jmax (0, plugin->getLatencySamples());
    const juce::AudioBuffer<float> input (audio);
    for (int start = 0; start < total + latency; start += blockSize)
    {
        const int n = juce::jmin (blockSize, total + latency - start);
        const int available = juce::jlimit (0, n, total - start);
        block.setSize (bufferChannels, n, false, false, true);
        block.clear();
        for (int c = 0; c < channels && available > 0; ++c)
            block.copyFrom (c, 0, input, juce::jmin (c, input.getNumChannels() - 1), start, available);
        for (int k = 0; k < keyChannels && key.getNumChannels() > 0; ++k)
        {
            const int keyAvailable = juce::jmin (n, key.getNumSamples() - start);
            if (keyAvailable > 0)
                block.copyFrom (plugin->getChannelIndexInProcessBlockBuffer (true, 1, k), 0, key,
                                juce::jmin (k, key.getNumChannels() - 1), start, keyAvailable);
        }

        playHead.setPositionInSamples (start);
        plugin->processBlock (block, midi);
        midi.clear();

        // Output sample j of this block is the input's sample start + j - latency.
        const int from = juce::jmax (0, latency - start);
        const int to = juce::jmin (n, total + latency - start);
        for (int c = 0; c < juce::jmin (channels, audio.getNumChannels()) && from < to; ++c)
            audio.copyFrom (c, start + from - latency, block, c, from, to - from);
    }

    plugin->setPlayHead (nullptr);
}
