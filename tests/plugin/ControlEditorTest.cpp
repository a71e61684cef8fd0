/*
 * Exercises the overlay in which a parameter value is typed as text. A test passes requests to
 * showRequests(), which fills one row per usable parameter, then acts on the row's editor or
 * buttons and reads the outcome back from the processor's state. Return and the default button
 * write a value and close the overlay, while a press beside the panel closes it without writing.
 * Expected texts, limits and pixel bounds depend on the parameter list and on the fixed size set
 * by the fixture.
 */
#include "params/OrvaleFilterParameterList.h"
#include "params/ParameterKind.h"
#include "ui/editor/ControlEditorOverlay.h"
#include "ui/theme/UIMetrics.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
using Index = OrvaleFilterParameterList;

class ControlEditorTest : public ::testing::Test
{
protected:
    ControlEditorTest()
    {
        // The metrics are static and shared between tests, so they are set again for each test,
        // before any bounds trigger a layout.
        UIMetrics::computeFromHeight (390.0f, false, false);
        UIMetrics::currentHeight = 390.0f;
        host.setBounds (0, 0, 880, 351);
        overlay.setBounds (host.getLocalBounds());
        // addChildComponent() leaves the overlay hidden, so a visible overlay in a test is the
        // work of showRequests().
        host.addChildComponent (overlay);
        host.addToDesktop (0);
        host.setVisible (true);
    }
    ~ControlEditorTest() override { host.removeFromDesktop(); }

    // The request points at a parameter owned by the processor's list and must not outlive the
    // fixture.
    ControlEditorRequest request (int index, const char* title)
    {
        ControlEditorRequest r;
        r.title = title;
        r.parameter = processor.list.getRangedParameter ((uint64_t) index);
        return r;
    }

    // Reads the value in real units, not normalised to 0..1. The id must exist, because the state
    // returns a null pointer for an unknown one.
    float plain (const char* id) { return processor.state.getRawParameterValue (id)->load(); }

    /** Opens one row for the parameter, types the text and presses Return. */
    void typeAndReturn (int index, const char* title, const juce::String& text)
    {
        overlay.showRequests (processor.state, {request (index, title)});
        // A failed ASSERT leaves this helper but not the calling test, which carries on with its
        // own checks.
        ASSERT_TRUE (overlay.isVisible());
        auto& editor = overlay.rows[0]->valueEditor;
        editor.setText (text, juce::sendNotification);
        // Calling the handler directly avoids any need for keyboard focus.
        editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The text editor reports Return through the message queue.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // Members are destroyed in reverse order, so the overlay goes first, then its parent, and the
    // processor whose state it edits goes last.
    StateProcessor processor;
    juce::Component host;
    ControlEditorOverlay overlay;
};
} // namespace

TEST_F (ControlEditorTest, UnitsFollowTheParameterKind)
{
    // The degree sign takes two bytes in UTF-8, so it has to be decoded explicitly; a plain char
    // literal is expected to be ASCII.
    const auto degree = juce::String::fromUTF8 ("\xc2\xb0");
    const struct
    {
        int kind, flags;
        juce::String unit;
    } cases[] = {
        {ParameterKind::number, 0, ""},
        {ParameterKind::integer, 0, ""},
        {ParameterKind::onOff, 0, ""},
        {ParameterKind::percent, 0, "%"},
        {ParameterKind::seconds, 0, "s"},
        {ParameterKind::time, 0, "ms"},
        {ParameterKind::degrees, 0, degree},
        {ParameterKind::rate, 0, "ms"},
        {ParameterKind::rate, ParameterFlags::rateInHertz, "Hz"},
        {ParameterKind::frequency, 0, "Hz"},
        {ParameterKind::semitones, 0, "st"},
        {ParameterKind::decibel, 0, "dB"},
        {ParameterKind::angle, 0, degree},
        {12, 0, ""},
        {42, 0, ""},
    };
    // Rate is the one kind listed twice: its flag switches the unit from ms to Hz. Kinds 12 and 42
    // give an empty unit.
    for (const auto& c : cases)
        EXPECT_EQ (ControlEditorParameter::unitFor (c.kind, c.flags), c.unit) << c.kind << "/" << c.flags;
}

TEST_F (ControlEditorTest, AttackRowShowsMillisecondsAndReturnAppliesTheTypedValue)
{
    overlay.showRequests (processor.state, {request (Index::EnvelopeAttack, "ATTACK")});
    ASSERT_TRUE (overlay.isVisible());
    auto& row = *overlay.rows[0];
    EXPECT_TRUE (row.isVisible());
    EXPECT_FALSE (overlay.rows[1]->isVisible());
    EXPECT_EQ (row.titleLabel.getText(), "ATTACK");
    EXPECT_EQ (row.valueEditor.getText(), "20");
    EXPECT_EQ (row.unitLabel.getText(), "ms");

    typeAndReturn (Index::EnvelopeAttack, "ATTACK", "250");
    EXPECT_FLOAT_EQ (plain ("EnvelopeAttack"), 250.0f);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (ControlEditorTest, TypedValuesAreLimitedToTheRangeAndNonNumbersReadAsZero)
{
    // Text is read as a leading number, then limited to the range. Spaces before it and a unit
    // after it are ignored, and exponents count: "-1e3" is -1000 and ends at -30. "fast" reads as
    // 0, which lies below the release minimum and so becomes 50.
    const struct
    {
        int index;
        const char* id;
        const char* text;
        float expected;
    } cases[] = {
        {Index::EnvelopeAttack, "EnvelopeAttack", "9999", 500.0f},
        {Index::EnvelopeAttack, "EnvelopeAttack", "abc", 0.0f},
        {Index::EnvelopeAttack, "EnvelopeAttack", "", 0.0f},
        {Index::EnvelopeAttack, "EnvelopeAttack", "  125.5ms", 125.5f},
        {Index::EnvelopeRelease, "EnvelopeRelease", "fast", 50.0f},
        {Index::OutputGain, "OutputGain", "-6dB", -6.0f},
        {Index::OutputGain, "OutputGain", "-1e3", -30.0f},
        {Index::Frequency, "Frequency", "1.2e3", 1200.0f},
    };
    for (const auto& c : cases)
    {
        typeAndReturn (c.index, c.id, c.text);
        EXPECT_NEAR (plain (c.id), c.expected, 0.01f) << c.text;
    }
}

TEST_F (ControlEditorTest, RateWithoutHertzFlagIsShownAndTypedAsAPeriod)
{
    overlay.showRequests (processor.state, {request (Index::LfoRate, "RATE")});
    EXPECT_EQ (overlay.rows[0]->valueEditor.getText(), "1000");
    EXPECT_EQ (overlay.rows[0]->unitLabel.getText(), "ms");

    // The parameter holds hertz while the row shows milliseconds, so the conversion is 1000 /
    // value both ways: 1 Hz shows as 1000, and a typed 500 gives 2 Hz.
    typeAndReturn (Index::LfoRate, "RATE", "500");
    EXPECT_NEAR (plain ("LfoRate"), 2.0f, 1.0e-4f);

    // A period of zero asks for the fastest rate there is.
    typeAndReturn (Index::LfoRate, "RATE", "0");
    EXPECT_FLOAT_EQ (plain ("LfoRate"), 20.0f);
}

TEST_F (ControlEditorTest, SetToDefaultRestoresTheDefaultAndCloses)
{
    // Moves the value away from its default of 200 first; otherwise the reset could pass without
    // doing anything.
    typeAndReturn (Index::EnvelopeRelease, "RELEASE", "1500");
    ASSERT_FLOAT_EQ (plain ("EnvelopeRelease"), 1500.0f);

    overlay.showRequests (processor.state, {request (Index::EnvelopeRelease, "RELEASE")});
    EXPECT_EQ (overlay.rows[0]->valueEditor.getText(), "1500");
    overlay.rows[0]->defaultButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FLOAT_EQ (plain ("EnvelopeRelease"), 200.0f);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (ControlEditorTest, OneRowTakesTheMiddleFifthAndTwoRowsTheMiddleThreeFifths)
{
    overlay.showRequests (processor.state, {request (Index::EnvelopeAttack, "ATTACK")});
    // A fifth of 880 is 176, starting after two fifths at 352. Vertically the row is centred: (351
    // - 107) / 2 = 122.
    EXPECT_EQ (overlay.rows[0]->getBounds(), juce::Rectangle<int> (352, 122, 176, 107));

    overlay.showRequests (processor.state,
                          {request (Index::Frequency, "FREQUENCY"), request (Index::Resonance, "RESONANCE")});
    EXPECT_EQ (overlay.entries.size(), 2u);
    // Three fifths of 880 are 528, so two rows get 264 each, at 176 and at 176 + 264 = 440.
    EXPECT_EQ (overlay.rows[0]->getBounds(), juce::Rectangle<int> (176, 122, 264, 107));
    EXPECT_EQ (overlay.rows[1]->getBounds(), juce::Rectangle<int> (440, 122, 264, 107));
    EXPECT_TRUE (overlay.rows[1]->isVisible());
    EXPECT_EQ (overlay.rows[0]->titleLabel.getText(), "FREQUENCY");
    EXPECT_EQ (overlay.rows[1]->titleLabel.getText(), "RESONANCE");
    EXPECT_EQ (overlay.rows[1]->unitLabel.getText(), "dB");

    // Row layout: title over value, unit and OK, with the default button underneath.
    const auto& row = *overlay.rows[0];
    EXPECT_EQ (row.titleLabel.getBounds(), juce::Rectangle<int> (0, 0, 264, 35));
    // The second line fills the 264 pixels with gaps of 4: 4 + 128 + 4 + 40 + 4 + 80 + 4.
    EXPECT_EQ (row.valueEditor.getBounds(), juce::Rectangle<int> (4, 39, 128, 27));
    EXPECT_EQ (row.unitLabel.getBounds(), juce::Rectangle<int> (136, 39, 40, 27));
    EXPECT_EQ (row.okButton.getBounds(), juce::Rectangle<int> (180, 39, 80, 27));
    EXPECT_EQ (row.defaultButton.getBounds(), juce::Rectangle<int> (4, 75, 256, 27));
}

TEST_F (ControlEditorTest, RequestsForUnknownParametersOpenNothing)
{
    ControlEditorRequest meter;
    meter.title = "METER";
    meter.parameter = nullptr;
    overlay.showRequests (processor.state, {meter});
    EXPECT_FALSE (overlay.isVisible());

    // A real description whose id the value-tree state does not know.
    ParameterTemplate percent;
    percent.minimum = 0.0f;
    percent.maximum = 100.0f;
    percent.kind = ParameterKind::percent;
    const Parameter stranger (0, "NotAHostParameter", percent, 50.0f);
    // Confirms the precondition: the parameter object is valid and only its id is missing from the
    // state.
    ASSERT_EQ (processor.state.getParameter ("NotAHostParameter"), nullptr);

    ControlEditorRequest unknown;
    unknown.title = "STRANGER";
    unknown.parameter = &stranger;
    overlay.showRequests (processor.state, {unknown});
    EXPECT_FALSE (overlay.isVisible());

    // Beside a known one, only the known one gets a row.
    overlay.showRequests (processor.state, {unknown, request (Index::EnvelopeAttack, "ATTACK")});
    // The unknown request comes first in the list, yet ATTACK lands in rows[0]: skipped requests
    // leave no empty row.
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.rows[0]->isVisible());
    EXPECT_FALSE (overlay.rows[1]->isVisible());
    EXPECT_EQ (overlay.rows[0]->titleLabel.getText(), "ATTACK");
}

TEST_F (ControlEditorTest, PressingBesideThePanelClosesAndDiscardsTheTypedText)
{
    overlay.showRequests (processor.state, {request (Index::EnvelopeAttack, "ATTACK")});
    overlay.rows[0]->valueEditor.setText ("300", juce::sendNotification);

    // The single row spans x 352 to 528 and y 122 to 229, and its title is 35 high, so (440, 130)
    // hits the title.
    click (overlay, {440, 130}, false); // on the panel, over the row's title
    EXPECT_TRUE (overlay.isVisible());
    click (overlay, {20, 20}, false);
    EXPECT_FALSE (overlay.isVisible());
    // 300 was typed but not confirmed with Return, so the value from before stays.
    EXPECT_FLOAT_EQ (plain ("EnvelopeAttack"), 20.0f);
}
