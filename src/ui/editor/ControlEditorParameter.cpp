/*
 * Edits one parameter as text. setRequest() converts the parameter's value to the number the user
 * sees, through a period or a display mapping where needed, and applyValue() converts the typed
 * number back; both then rely on the parameter's own range. Return and the OK button apply, the
 * default button resets, and each of them ends by telling the delegate that editing is finished.
 * Nothing is written to the parameter before that.
 */
#include "ui/editor/ControlEditorParameter.h"

#include "params/Parameter.h"
#include "params/ParameterKind.h"
#include "ui/theme/Palette.h"
#include "ui/theme/SharedTypeface.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace
{
/** The background brightened a little, as the rows' fields and buttons are. */
constexpr uint32_t fieldColour = 0xff252525;

/** The decimal number the text starts with ("250ms" gives 250); 0 when it starts with none. */
float leadingNumber (const juce::String& text)
{
    // The number is scanned by hand so that strtod sees plain decimal digits only. Other forms it
    // would accept do not get through: "0x10" gives 0 rather than 16, and "inf" gives 0.
    const auto s = text.trimStart().toStdString();
    size_t end = 0;
    auto digitsFrom = [&s] (size_t i)
    {
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i;
    };
    if (end < s.size() && (s[end] == '+' || s[end] == '-'))
        ++end;
    // Digits on either side of the point are enough: ".5" gives 0.5 and "5." gives 5, while "-" or
    // "." alone gives 0.
    const auto integerEnd = digitsFrom (end);
    bool hasDigits = integerEnd > end;
    end = integerEnd;
    if (end < s.size() && s[end] == '.')
    {
        const auto fractionEnd = digitsFrom (end + 1);
        hasDigits = hasDigits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!hasDigits)
        return 0.0f;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E'))
    {
        // The exponent counts only when digits follow it: "2e3" gives 2000, but "2em" stays 2.
        auto exponent = end + 1;
        if (exponent < s.size() && (s[exponent] == '+' || s[exponent] == '-'))
            ++exponent;
        const auto exponentEnd = digitsFrom (exponent);
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    return (float) std::strtod (s.substr (0, end).c_str(), nullptr);
}
} // namespace

ControlEditorParameter::ControlEditorParameter()
{
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    titleLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);

    valueEditor.setLookAndFeel (&look);
    valueEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (fieldColour));
    valueEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::white);
    valueEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (Palette::accentBlue));
    // Typing then replaces the old number at once.
    valueEditor.setSelectAllWhenFocused (true);
    valueEditor.onReturnKey = [this] { applyValue(); };
    addAndMakeVisible (valueEditor);

    unitLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    unitLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (unitLabel);

    okButton.setLookAndFeel (&look);
    okButton.setColour (juce::TextButton::buttonColourId, juce::Colour (fieldColour));
    okButton.setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::accentBlue));
    okButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::background));
    okButton.onClick = [this] { applyValue(); };
    addAndMakeVisible (okButton);

    defaultButton.setLookAndFeel (&look);
    defaultButton.setColour (juce::TextButton::buttonColourId, juce::Colour (fieldColour));
    defaultButton.setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::grey));
    defaultButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::background));
    defaultButton.onClick = [this] { resetValue(); };
    addAndMakeVisible (defaultButton);
}

ControlEditorParameter::~ControlEditorParameter()
{
    // JUCE components keep a plain pointer to their look-and-feel. Clearing it here means the
    // order in which the members are destroyed does not matter.
    valueEditor.setLookAndFeel (nullptr);
    okButton.setLookAndFeel (nullptr);
    defaultButton.setLookAndFeel (nullptr);
}

juce::String ControlEditorParameter::unitFor (int kind, int flags)
{
    switch (kind)
    {
        case ParameterKind::percent:
            return "%";
        case ParameterKind::seconds:
            return "s";
        case ParameterKind::time:
            return "ms";
        case ParameterKind::degrees:
        case ParameterKind::angle:
            return juce::String::fromUTF8 ("\xc2\xb0");
        case ParameterKind::rate:
            // Must test the same flag as showsPeriod(), or the unit would not match the number in
            // the field.
            return (flags & ParameterFlags::rateInHertz) != 0 ? "Hz" : "ms";
        case ParameterKind::frequency:
            return "Hz";
        case ParameterKind::semitones:
            return "st";
        case ParameterKind::decibel:
            return "dB";
        default:
            return {};
    }
}

// True for a rate that is held in hertz but typed as a period in milliseconds. The conversion 1000
// / value is its own inverse: 4 Hz shows as 250, and 250 typed gives 4 again.
bool ControlEditorParameter::showsPeriod() const
{
    return parameter != nullptr && parameter->kind == ParameterKind::rate &&
           (parameter->flags & ParameterFlags::rateInHertz) == 0;
}

void ControlEditorParameter::setRequest (juce::RangedAudioParameter* newAdapter, const ControlEditorRequest& request)
{
    adapter = newAdapter;
    parameter = request.parameter;
    useDisplayMapping = request.useDisplayMapping;
    mappedDefault = request.mappedDefault;
    mappedUnit = request.mappedUnit;
    displayStart = request.displayStart;
    displayEnd = request.displayEnd;
    mappingContext = request.mappingContext;
    mappingFunction = request.mappingFunction;

    // The adapter holds a value of 0...1; everything below works with the plain value.
    float value = adapter != nullptr ? adapter->convertFrom0to1 (adapter->getValue()) : 0.0f;
    if (showsPeriod())
        value = 1000.0f / value;
    // The last argument gives the direction: 0 converts to the displayed number, and 1, in
    // applyValue(), converts back. Without a function the mapping is linear: from 0 to 50, a value
    // of 0.5 shows as 25.
    if (useDisplayMapping)
        value = mappingFunction != nullptr ? mappingFunction (displayStart, displayEnd, &value, 0)
                                           : displayStart + (displayEnd - displayStart) * value;

    // Six significant digits in the shortest form, as people type numbers.
    std::ostringstream text;
    // The stream's default format does this: 1234.567 becomes 1234.57, and 250 has no decimal
    // point.
    text << value;
    valueEditor.setText (text.str(), juce::sendNotification);

    titleLabel.setText (request.title, juce::dontSendNotification);
    auto unit = parameter != nullptr ? unitFor (parameter->kind, parameter->flags) : juce::String();
    // A mapping without a unit of its own keeps the parameter's unit.
    if (useDisplayMapping && mappedUnit.isNotEmpty())
        unit = mappedUnit;
    unitLabel.setText (unit, juce::dontSendNotification);

    valueEditor.toFront (true);
    // The last row to be filled keeps the focus, which is why the overlay fills its rows from last
    // to first.
    valueEditor.grabKeyboardFocus();
    valueEditor.selectAll();
}

void ControlEditorParameter::setPlainValue (float value)
{
    if (adapter == nullptr)
        return;
    // The conversion first snaps to the nearest legal value, so a number beyond the range ends at
    // its limit. An unchanged value opens no gesture and does not reach the host.
    const auto normalised = adapter->convertTo0to1 (value);
    if (normalised != adapter->getValue())
    {
        adapter->beginChangeGesture();
        adapter->setValueNotifyingHost (normalised);
        adapter->endChangeGesture();
    }
}

void ControlEditorParameter::applyValue()
{
    auto value = leadingNumber (valueEditor.getText());
    if (showsPeriod())
        value = 1000.0f / value;
    // The inverse of the mapping in setRequest(): in a display range of 0 to 50, a typed 25
    // becomes 0.5. The two must be changed together.
    if (useDisplayMapping)
        value = mappingFunction != nullptr ? mappingFunction (displayStart, displayEnd, &value, 1)
                                           : (value - displayStart) / (displayEnd - displayStart);
    // A period of 0 ms asks for an endless rate: the range limits it like any other value.
    if (!std::isnan (value))
        setPlainValue (juce::jlimit (std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max(), value));
    // Comes last and also when nothing was written, so the panel closes in every case. Only this
    // row's text has been applied.
    if (delegate != nullptr)
        delegate->editingFinished();
}

void ControlEditorParameter::resetValue()
{
    // The mapped default is already a plain parameter value, so it skips the conversion that
    // applyValue() does.
    if (useDisplayMapping)
        setPlainValue (mappedDefault);
    else if (parameter != nullptr)
        setPlainValue (parameter->defaultValue);
    if (delegate != nullptr)
        delegate->editingFinished();
}

void ControlEditorParameter::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Three bands of equal height: title, value and default button. The middle one is split into
    // sixths, three for the field, one for the unit and two for OK. At 300 by 120 the field spans
    // x 4 to 150, the unit 154 to 200 and the button 204 to 296.
    titleLabel.setBounds (0, 0, w, h / 3);
    valueEditor.setBounds (4, h / 3 + 4, w * 3 / 6 - 4, h / 3 - 8);
    unitLabel.setBounds (w * 3 / 6 + 4, h / 3 + 4, w / 6 - 4, h / 3 - 8);
    okButton.setBounds (w * 4 / 6 + 4, h / 3 + 4, w * 2 / 6 - 8, h / 3 - 8);
    defaultButton.setBounds (4, 2 * h / 3 + 4, w - 8, h / 3 - 8);

    titleLabel.setFont (SharedTypeface::font (0.25f * (float) h));
    unitLabel.setFont (SharedTypeface::font (0.2f * (float) h));
    valueEditor.setFont (SharedTypeface::font (0.2f * (float) h));
    // In JUCE, setFont() affects only text inserted later, so the number already in the field
    // needs this call to follow the new size.
    valueEditor.applyFontToAllText (SharedTypeface::font (0.2f * (float) h));
}
