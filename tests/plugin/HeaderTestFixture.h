#pragma once

#include "presets/Preset.h"
#include "presets/PresetLibrary.h"
#include "processor/FilterProcessor.h"
#include "ui/presets/EditorPresetCommands.h"
#include "ui/presets/PluginHeader.h"
#include "ui/theme/UIMetrics.h"

#include "TemporaryHome.h"

#include <gtest/gtest.h>

/** Sizes the editor's units so that the margin is exactly 2 px for as long as
    it lives (header sizes then come out in whole pixels), and puts the
    process-wide metrics back afterwards. */
struct ScopedTwoPixelMargin
{
    ScopedTwoPixelMargin()
    {
        UIMetrics::referenceHeight = UIMetrics::currentHeight = 360.0f;
        UIMetrics::contentFraction = 1.0f;
        UIMetrics::marginUnit = 2.0f;
    }

    ~ScopedTwoPixelMargin()
    {
        UIMetrics::referenceHeight = reference;
        UIMetrics::currentHeight = current;
        UIMetrics::contentFraction = fraction;
        UIMetrics::marginUnit = margin;
    }

    const float reference = UIMetrics::referenceHeight, current = UIMetrics::currentHeight,
                fraction = UIMetrics::contentFraction, margin = UIMetrics::marginUnit;
};

/** Runs the message loop briefly: buttons and text editors report through it. */
inline void settle()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

/** A processor with the header and the editor's preset commands wired as the editor wires them. */
struct HeaderFixture : ::testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<FilterProcessor>();
        processor->prepareToPlay (44100.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        library().handlePendingFavouritesLoad();
        openHeader();
    }

    /** A new header and preset commands over the processor, as an editor that opens builds them. */
    void openHeader()
    {
        header = std::make_unique<PluginHeader> (nullptr, juce::Image(), juce::Image(), nullptr,
                                                 std::vector<juce::String>(), false, "orvlfilter");
        commands = std::make_unique<EditorPresetCommands> (*processor, *header);
        header->setProcessor (processor.get());
        header->setDelegate (commands.get());
        header->setBounds (0, 0, 880, 38);
        header->getBrowser().setBounds (0, 38, 880, 352);
        commands->editorOpened();
        tick();
    }

    void TearDown() override
    {
        header->getBrowser().setVisible (false);
        commands.reset();
        header.reset();
        processor.reset();
    }

    PresetLibrary& library() { return processor->getPresetLibrary(); }

    /** One tick of the editor's timer, as far as the presets are concerned. */
    void tick() { commands->timerTick(); }

    int indexOf (const juce::String& name)
    {
        const auto list = library().getFilteredPresets();
        for (int i = 0; i < list.size(); ++i)
            if (list[i]->name == name)
                return i;
        return -1;
    }

    PresetCategory* category (const juce::String& name)
    {
        for (auto* c : library().categories)
            if (c->name == name)
                return c;
        return nullptr;
    }

    juce::String shownText() { return header->getPresetNameButton().getButtonText(); }

    void setPlain (const char* id, float value)
    {
        auto* p = processor->valueTreeState.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    std::map<juce::String, float> parameterValues()
    {
        std::map<juce::String, float> values;
        for (auto* p : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }

    juce::File userFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
            .getChildFile ("ORVALE")
            .getChildFile ("ORVALE Filter");
    }

    TemporaryHome home {"orvale-ui-test-home"};
    std::unique_ptr<FilterProcessor> processor;
    std::unique_ptr<PluginHeader> header;
    std::unique_ptr<EditorPresetCommands> commands;
};
