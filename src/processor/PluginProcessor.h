#pragma once

#include "dsp/DSPKernel.h"
#include "presets/PresetLibraryDelegate.h"
#include "presets/PresetParser.h"
#include "presets/SoundSlotsDelegate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class Preset;
class PresetLibrary;
class SoundSlots;

/** The host-facing processor of the framework: it owns the DSP kernel (and
    through it the parameter list), presents the parameters to the host through
    a value-tree state, forwards every parameter change to the kernel, feeds the
    kernel with tempo and transport, and saves and restores the plug-in state.

    Threads: construction, prepareToPlay, the state calls and the editor run on
    the message thread; under the LV2 wrapper prepareToPlay, the state calls
    and the destructor may come from a host thread, which then holds the
    message thread still (see MessageThreadHold). processBlock runs on the
    audio thread. parameterChanged may run on either, so it only hands values
    to the kernel's lock-free entry and sets atomic flags. The flags below are
    polled and cleared by the editor's timer. */
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        private PresetLibraryDelegate,
                        private SoundSlotsDelegate
{
    /** Holds the framework's message thread still while a host calls in from
        another thread, where the framework runs its message thread apart from
        the host's (the LV2 wrapper does, in every host): the library's and the
        value-tree state's timers run there, and touch what prepareToPlay, the
        state calls and the destructor touch. Nothing is held on the message
        thread itself, in the other formats (whose wrappers call on the message
        thread or lock it themselves), or on the audio thread, which never makes
        these calls.

        The wait is bounded. While the host shows the plug-in's window, the
        host's GUI thread runs the framework's event loop; a host that makes a
        state call from a worker while that thread waits for the worker would
        otherwise wait for ever. When the message thread has not answered within
        maximumWaitMs, the call goes on without the hold: a message thread that
        does not answer for that long runs none of our timers meanwhile. */
    class MessageThreadHold
    {
    public:
        MessageThreadHold() = default;
        ~MessageThreadHold();

        void acquireFor (const juce::AudioProcessor& processor);

        /** Whether the message thread is held now. */
        bool isHeld() const noexcept { return held; }

        static constexpr int maximumWaitMs = 1000;

    private:
        juce::MessageManager::Lock lock;
        bool held = false;
        bool tried = false;

        JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
    };

    /** Held from the start of the destructor until the last member is gone
        (declared first, so destroyed last). */
    MessageThreadHold destructionHold;

public:
    /** Takes ownership of the kernel. factoryPresetArchive is the embedded ZIP
        of factory presets (not owned, lives as long as the module). */
    PluginProcessor (std::unique_ptr<DSPKernel> kernel, const juce::String& presetExtension,
                     const juce::String& productCode, const void* factoryPresetArchiveData,
                     size_t factoryPresetArchiveSize, const juce::String& initialPresetName,
                     std::unique_ptr<PresetParser> presetParser, const BusesProperties& buses);

    ~PluginProcessor() override;

    /** Builds the host parameters from the list's automatable parameters, in
        their order: integers, switches, and floats with the list's texts; mapped
        floats expose 1001 positions (normalised values rounded to 0.001). */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const ParameterList& list);

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Hands every MIDI event of the block to the kernel. Audio thread. */
    virtual void handleMidi (juce::MidiBuffer& midiMessages);

    /** Lets a product add data to the state copy before it is written. */
    virtual void addToState (juce::ValueTree& state);

    /** Lets a product read its data back after a state was restored. */
    virtual void readFromState (const juce::XmlElement& xml);

    /** Applies a preset of the library by index. Returns whether one was applied. */
    virtual bool loadPreset (int index, bool fromFilteredList);

    /** Called after a preset's values were applied. */
    virtual void presetLoaded (const Preset& preset);

    /** Whether the editor reserves a bottom bar. */
    virtual bool hasBottomBar() const;

    /** The value-tree state's listener: forwards the plain value to the kernel
        with the kernel's ramp and marks the preset as modified. Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    DSPKernel& getKernel() noexcept { return *kernel; }
    PresetLibrary& getPresetLibrary() noexcept { return *presetLibrary; }
    SoundSlots& getSoundSlots() noexcept { return *soundSlots; }
    const ParameterList& getParameterList() const noexcept override { return kernel->getParameterList(); }

    /** The kernel; its parameter list is the processor's parameter description. */
    std::unique_ptr<DSPKernel> kernel;

    /** Reads and writes preset documents for the library. */
    std::unique_ptr<PresetParser> presetParser;

    /** Preset file extension without the dot. */
    const juce::String presetExtension;

    /** Undo history of parameter changes (editor edits, presets, randomise). */
    juce::UndoManager undoManager;

    /** The host parameters, state type "Parameters". */
    juce::AudioProcessorValueTreeState valueTreeState;

    /** The first prepareToPlay has applied the initial preset. */
    bool firstPrepareDone = false;

    /** The parameters changed since the current preset was applied. Any thread. */
    std::atomic<bool> presetModified {false};
    /** The header should show the preset name again. Any thread. */
    std::atomic<bool> headerRefreshPending {true};
    /** The preset list changed behind the editor's back. */
    std::atomic<bool> presetListChanged {false};

    /** Product code handed to the design's set-up. */
    const juce::String productCode;

    /** A host state was restored; the editor shows restoredPresetName and clears it. */
    std::atomic<bool> stateRestored {false};
    /** The restored preset name matched a library preset. */
    std::atomic<bool> restoredPresetFound {false};
    /** The preset name found in the last restored state (message thread). */
    juce::String restoredPresetName;

    /** The preset applied on the first prepareToPlay. */
    const juce::String initialPresetName;

    /** Editor state kept for the life of the instance, never stored in the host state. */
    int currentPageIndex = 0;
    bool hasSavedEditorSize = false;
    float savedEditorWidth = -1.0f;
    float savedEditorHeight = -1.0f;

    /** The embedded factory preset ZIP. */
    const void* const factoryPresetArchive;
    const size_t factoryPresetArchiveSize;

    /** Ten times the high-resolution millisecond counter at construction. */
    const double creationTime;

    /** The factory and user presets, favourites and preset commands. Created
        last and destroyed first, so it can still read the parameters when it goes. */
    std::unique_ptr<PresetLibrary> presetLibrary;

    /** The A/B comparison; created after the library, whose default state it keeps. */
    std::unique_ptr<SoundSlots> soundSlots;

    /** A slot command, its undo or a restored state changed the slots; the editor shows them and clears it. */
    std::atomic<bool> slotsChanged {false};
    /** The live sound's preset name for the header when no library preset is current (message thread). */
    juce::String slotPresetName;

protected:
    /** The steps every processor kind runs at the start of a block: the
        library's deferred favourites request, MIDI, and the transport. Audio thread. */
    void runCommonBlockSteps (juce::MidiBuffer& midiMessages);

    /** The name written as PresetName into the state: the current preset's, or "Default". */
    juce::String currentPresetNameForState() const;

    /** Makes the library preset of that name current without applying it; returns whether it exists. */
    bool selectRestoredPreset (const juce::String& name);

    /** Applies the initial preset on the first prepareToPlay. */
    void applyInitialPreset();

    /** On the first prepareToPlay after the host set parameters: makes the initial
        preset current without applying it, marked modified when the values differ. */
    void adoptInitialPreset();

    /** Lets the library read the favourites after the first block (only raises a flag). Audio thread. */
    void requestDeferredFavouritesLoad() noexcept;

    /** Reads the XML of a state chunk: the magic, a length between 1 and
        2^31 - 1, then at most that many bytes of UTF-8 text that must be a
        complete XML document. Returns null for anything else. */
    static std::unique_ptr<juce::XmlElement> parseStateChunk (const void* data, int sizeInBytes);

private:
    // What the preset library reaches of the processor.
    juce::ValueTree copyParameterValues() override;
    void replaceParameterValues (const juce::ValueTree& values) override;
    juce::RangedAudioParameter* getHostParameter (const juce::String& id) override;
    juce::UndoManager& getUndoManager() override;
    std::vector<std::pair<Parameter*, float>> makeRandomValues() override;
    void presetWasLoaded (const Preset& preset) override;
    std::atomic<bool>& getPresetListChangedFlag() override;

    // What the A/B slots reach of the processor.
    SoundSlot captureLiveSound() override;
    void applyLiveSound (const SoundSlot& sound) override;
    void soundSlotsChanged() override;

    /** Reads the slots of a restored state, after its root values and preset name were taken. */
    void restoreSoundSlots (const juce::XmlElement& xml);

    void copyTransportFromPlayHead() noexcept;
    void sendHostValuesToKernel();

    /** A host state was restored; the initial preset must not overwrite it. */
    bool anyStateRestored = false;

    /** A preset was loaded before the first prepare (the editor can show before
        the host activates the plug-in): it stays current, and the initial
        preset must neither overwrite nor replace it. Message thread. */
    bool presetLoadedBeforeFirstPrepare = false;

    /** A parameter changed before the kernel's first prepare, which resets it to the defaults. */
    std::atomic<bool> changedBeforeFirstPrepare {false};

    /** The host ids, in the order of automatableParameters, so matching a
        change never converts text on the audio thread. */
    juce::StringArray parameterIds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
