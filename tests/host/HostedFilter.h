#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The built ORVALE Filter VST 3 bundle, loaded through JUCE's VST 3 hosting exactly as a
    host loads it, with the small amount of host machinery the tests need: a transport,
    block-wise processing, parameter access by name and the host's state calls.

    Must be used on the message thread. Loading failures leave isLoaded() false and a
    reason in getError(), so a test can assert on it instead of crashing.
*/
class HostedFilter
{
public:
    /** Loads the bundle and, with prepareNow, prepares it; `channels` 1 asks the
        plug-in for a mono layout. `keyChannels` 1 or 2 enables the sidechain bus
        (the plug-in's second input bus) as a mono or stereo key, as a host does
        when the user routes a track to it. Without prepareNow the test calls
        prepare() itself, after setting or restoring what a host sets before
        activation. */
    explicit HostedFilter (double sampleRate = 48000.0, int maximumBlockSize = 8192, int channels = 2,
                           int keyChannels = 0, bool prepareNow = true);
    ~HostedFilter();

    /** Activates the plug-in for processing, as a host does before its first block. */
    void prepare();

    bool isLoaded() const noexcept { return plugin != nullptr; }
    const juce::String& getError() const noexcept { return error; }

    juce::AudioPluginInstance& instance() { return *plugin; }
    const juce::PluginDescription& description() const noexcept { return pluginDescription; }

    /** The host parameter whose name is `name` (the plug-in's parameter id), or null. */
    juce::AudioProcessorParameter* parameter (const juce::String& name) const;

    /** Sets a parameter from a plain value typed as text ("800", "On"), as a host's editor does. */
    void set (const juce::String& name, const juce::String& plainText);

    /** The plug-in's own text for the parameter's current value. */
    juce::String text (const juce::String& name) const;

    /** The transport the next processed block sees; it advances with every block. */
    void setTransport (double bpm, bool playing, double ppqPosition);

    /** Processes `audio` in place in blocks of `blockSize` samples. */
    void process (juce::AudioBuffer<float>& audio, int blockSize = 512);

    /** Processes `audio` in place with `key` on the sidechain bus (channel c of the key
        goes to the key's channel c; a mono key buffer feeds every key channel). Without
        an enabled sidechain the key is ignored, as a host ignores a routing it cannot make. */
    void process (juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>& key, int blockSize = 512);

    /**
        Processes `seconds` of silence with the transport stopped: parameter changes reach
        the plug-in with its next block and then glide for 20 ms, so tests settle first.
    */
    void settle (double seconds = 0.1);

    /** The host's state record (what a host saves in a project). */
    juce::MemoryBlock saveHostState();
    void restoreHostState (const juce::MemoryBlock& state);

    /** The plug-in's own component state inside a host state record (empty if none). */
    static juce::MemoryBlock componentState (const juce::MemoryBlock& hostState);
    /** A host state record that carries `componentChunk` as the component state. */
    static juce::MemoryBlock hostStateForComponent (const juce::MemoryBlock& componentChunk);

    /** The XML text of a plug-in state chunk after checking its header ("VC2!", the
        length, the terminating zero), or null when the chunk is malformed. */
    static std::unique_ptr<juce::XmlElement> parseChunk (const juce::MemoryBlock& chunk);

    /** Runs the message loop for a while; JUCE's hosting delivers some updates through it. */
    static void pumpMessages (int milliseconds = 30);

    /** Points HOME and the XDG folders at a fresh temporary folder: the hosted
        plug-in writes its preset folder and settings there, never in the real
        user's. Call it once at the start of a program, before JUCE starts;
        returns the folder, for the program to delete when it ends. */
    static juce::File useTemporaryHome (const char* name);

    /** The bundle under test: the artefact of this build, or the absolute path in the
        environment variable ORVALE_TEST_VST3_BUNDLE when that is set. */
    static juce::File bundle();

    double getSampleRate() const noexcept { return rate; }
    int getNumChannels() const noexcept { return numChannels; }
    /** The enabled sidechain's channel count, 0 while it is disabled. */
    int getNumKeyChannels() const noexcept { return numKeyChannels; }

private:
    struct Transport : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override;

        double bpm = 120.0;
        double sampleRate = 48000.0;
        double ppqAtStart = 0.0;
        juce::int64 samples = 0;
        bool playing = false;
    };

    juce::VST3PluginFormat format;
    juce::PluginDescription pluginDescription;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Transport transport;
    juce::String error;
    double rate;
    int maximumBlock;
    int numChannels;
    int numKeyChannels = 0;
};
