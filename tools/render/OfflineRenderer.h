#pragma once

#include "RenderPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Loads a VST 3 bundle through JUCE's VST 3 hosting, as a host does, and runs a whole
    buffer of audio through it offline.

    Everything happens on the calling thread, which must be the JUCE message thread:
    state and parameter calls of a hosted VST 3 belong there, and offline rendering has
    no separate audio thread. Every operation that can fail returns false and leaves a
    one-line reason in getError().
*/
class OfflineRenderer
{
public:
    OfflineRenderer();
    ~OfflineRenderer();

    /** Loads the bundle (an absolute path) and prepares it for `numChannels` channels.
        `keyChannels` 1 or 2 enables the plug-in's sidechain bus as a mono or stereo key
        (fails when the plug-in has none or refuses it); 0 leaves it as the plug-in starts. */
    bool load (const juce::File& bundle, double sampleRate, int numChannels, int keyChannels = 0,
               int hostBlockSize = defaultBlockSize);

    /** Restores a plug-in state chunk through the host's state interface. */
    bool restoreState (const juce::MemoryBlock& pluginChunk);

    /** Turns the plug-in's HQ mode on or off as a host's project would: by
        saving the state, setting the "HighQuality" attribute of its root and
        restoring it (HQ is not a host parameter). */
    bool setHighQuality (bool on);

    /** The delay the plug-in reports, in samples; render() compensates it. */
    int getLatency() const { return plugin != nullptr ? plugin->getLatencySamples() : 0; }

    /**
        Sets a host parameter, found by its id (the parameter's name), from a plain value
        as typed ("1200" for 1200 Hz, "On" for a switch). The plug-in converts the text, so
        the value means exactly what it would mean typed into the host. Returns false for
        an unknown id or a value that is not a number or a switch word.
    */
    bool setParameter (const juce::String& id, const juce::String& plainValue);

    /** The display text of a parameter as the plug-in reports it, e.g. "1200Hz". */
    juce::String getParameterText (const juce::String& id) const;

    /**
        Processes `audio` in place, block by block, with the transport playing from the
        start at `bpm`. A short block of silence with the transport stopped runs first,
        so parameter glides and the restored state have settled when the audio starts.
        The plug-in's reported latency is compensated as a host's bounce does: the
        output lines up with the input sample for sample.
    */
    void render (juce::AudioBuffer<float>& audio, double bpm);

    /** As render(), with `key` on the sidechain bus sample for sample with the audio;
        the key falls silent after its end. Needs a load() with key channels. */
    void render (juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>& key, double bpm);

    int getNumChannels() const noexcept { return channels; }
    const juce::String& getError() const noexcept { return error; }

    int getBlockSize() const noexcept { return blockSize; }

    static constexpr int defaultBlockSize = 512;

private:
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const;
    bool fail (const juce::String& message);
    static void pumpMessages (int milliseconds);

    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    double rate = 48000.0;
    int channels = 2;
    int keyChannels = 0;
    int blockSize = defaultBlockSize;
    juce::String error;
};
