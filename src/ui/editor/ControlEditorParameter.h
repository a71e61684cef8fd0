#pragma once

#include "ui/containers/ControlEditorRequest.h"
#include "ui/editor/ControlEditorParameterDelegate.h"
#include "ui/look/PresetButtonLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

/**
    One row of the control editor overlay: the parameter's title, its value as
    editable text with the unit beside it, OK, and "Set to default value". Typed
    text is applied only on OK or Return. Rates without the hertz flag are shown
    and typed as a period in milliseconds.
*/
class ControlEditorParameter : public juce::Component
{
public:
    ControlEditorParameter();
    ~ControlEditorParameter() override;

    /** Shows the parameter's current value and takes keyboard focus, ready to be overtyped. */
    void setRequest (juce::RangedAudioParameter* adapter, const ControlEditorRequest& request);

    /** Reads the typed number (0 when there is none), converts it and sets the parameter. */
    void applyValue();
    /** Sets the parameter to its default. */
    void resetValue();

    /** The unit shown for a parameter kind and flags ("ms", "Hz", ...); empty when it has none. */
    static juce::String unitFor (int kind, int flags);

    void resized() override;

    ControlEditorParameterDelegate* delegate = nullptr;
    juce::RangedAudioParameter* adapter = nullptr;
    const Parameter* parameter = nullptr;
    bool useDisplayMapping = false;
    float mappedDefault = 0.0f;
    juce::String mappedUnit;
    float displayStart = 0.0f, displayEnd = 0.0f;
    void* mappingContext = nullptr;
    ControlEditorRequest::MappingFunction mappingFunction = nullptr;

    juce::Label titleLabel;
    juce::TextEditor valueEditor;
    juce::Label unitLabel;
    juce::TextButton okButton { "OK" };
    juce::TextButton defaultButton { "Set to default value" };
    PresetButtonLookAndFeel look;

private:
    bool showsPeriod() const;
    void setPlainValue (float value);
};
