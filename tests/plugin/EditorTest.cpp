/*
 * Checks the filter editor's opening size, layout, refresh, typed values, reopening and memory use
 * over a live processor. Parameter listeners only store what they receive, on whatever thread the
 * change arrives; timerCallback() carries it to the controls, so the tests call it by hand and
 * look before and after. The last size and the chosen page are kept in the processor, which lets a
 * new editor take them up. A small two-page design stands in where the filter's own single page
 * cannot show the behaviour.
 */
#include "AllocationCounter.h"
#include "params/OrvaleFilterParameterList.h"
#include "processor/FilterProcessor.h"
#include "ui/containers/KnobContainer.h"
#include "ui/containers/OnOffContainer.h"
#include "ui/containers/RadioContainer.h"
#include "ui/containers/SliderContainer.h"
#include "ui/editor/FilterEditor.h"
#include "ui/design/Page.h"
#include "ui/design/Section.h"
#include "ui/theme/UIMetrics.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"

#include <malloc.h>
#include <thread>

namespace
{
using Index = OrvaleFilterParameterList;

// Takes the value in the parameter's own units and sets it the way a host does, so listeners run
// on the calling thread. The id has to name a parameter of the processor. A stepped parameter may
// come to rest on the nearest position instead of the exact value.
void setPlain (FilterProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Reads the value in the parameter's own units, not the 0 to 1 range a host sees, from the atomic
// that the state keeps for each parameter.
float plain (FilterProcessor& processor, const char* id)
{
    return processor.valueTreeState.getRawParameterValue (id)->load();
}

// Applies the editor's own width limit to the display the test runs on, and falls back to the
// design width of 880 when there is no display.
int expectedOpeningWidth()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr ? (int) Editor::computeOpeningWidth (880, display->userArea.getWidth()) : 880;
}

// Each test gets a new processor. open() may be called several times over it, which is how
// reopening is tested; the editors are locals of the test body and so are destroyed before the
// processor they refer to.
class EditorTest : public ::testing::Test
{
protected:
    std::unique_ptr<FilterEditor> open() { return std::make_unique<FilterEditor> (processor); }

    FilterProcessor processor;
};
} // namespace

TEST (EditorSizeTest, OpeningWidthIsLimitedToFourFifthsOfTheDisplay)
{
    // Four fifths of 1920 is 1536, more than the design needs, so 880 stands. Four fifths of 1000
    // is 800, which is less, so the limit applies.
    EXPECT_FLOAT_EQ (Editor::computeOpeningWidth (880, 1920), 880.0f);
    EXPECT_FLOAT_EQ (Editor::computeOpeningWidth (880, 1000), 800.0f);
    // On a display 1000 pixels wide the editor opens 800 by 354: the design's shape kept.
    const auto narrowWidth = Editor::computeOpeningWidth (880, 1000);
    // The height follows from the width: 800 * 390 / 880 = 354.5, which the cast cuts to 354.
    EXPECT_EQ ((int) Editor::computeOpeningHeight (narrowWidth, 880, 390), 354);
    EXPECT_EQ ((int) Editor::computeOpeningHeight (Editor::computeOpeningWidth (880, 1920), 880, 390), 390);
}

TEST_F (EditorTest, OpensAtTheDesignSizeWithZoomLimitsAndAFixedAspectRatio)
{
    auto editor = open();
    const auto w0 = expectedOpeningWidth();
    ASSERT_EQ (w0, 880) << "the test display is expected to be wide";
    EXPECT_EQ (editor->getWidth(), 880);
    EXPECT_EQ (editor->getHeight(), 390);
    // Opening alone already records a size in the processor, before the user has dragged anything.
    EXPECT_TRUE (processor.hasSavedEditorSize);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are 0.8 and 1.5 times the design size: 880 gives 704 and 1320, 390 gives 312 and
    // 585. Both sides use the same factors, so the aspect ratio holds at either end.
    EXPECT_EQ (constrainer->getMinimumWidth(), 704);
    EXPECT_EQ (constrainer->getMinimumHeight(), 312);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1320);
    EXPECT_EQ (constrainer->getMaximumHeight(), 585);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 880.0 / 390.0, 1.0e-9);

    // Each entry is a requested size and the size that should result. The first two run into the
    // upper and lower limits. 1100 by 390 is too wide for the ratio, so the height grows to 1100 *
    // 390 / 880 = 487.5; the tolerance of one pixel absorbs the rounding.
    const struct
    {
        int width, height, expectedWidth, expectedHeight;
    } drags[] = {{3000, 3000, 1320, 585}, {100, 100, 704, 312}, {1100, 390, 1100, 487}};
    for (const auto& d : drags)
    {
        editor->setBoundsConstrained ({0, 0, d.width, d.height});
        EXPECT_NEAR (editor->getWidth(), d.expectedWidth, 1) << d.width << "x" << d.height;
        EXPECT_NEAR (editor->getHeight(), d.expectedHeight, 1) << d.width << "x" << d.height;
    }
}

TEST_F (EditorTest, MetricsAndSectionLayoutFollowTheDesign)
{
    auto editor = open();
    // With a height of 390 the content part is 390 * 325 / 360 = 352.1, which gives lines of about
    // 1.47, margins of about 2.15 and a font height of about 19.6. The floor of 1 therefore does
    // not take effect at this size.
    const float h = 390.0f;
    EXPECT_FLOAT_EQ (UIMetrics::contentFraction, 325.0f / 360.0f);
    EXPECT_FLOAT_EQ (UIMetrics::lineThickness(), std::max (1.0f, h * 325.0f / 360.0f * 1.5f / 360.0f));
    EXPECT_FLOAT_EQ (UIMetrics::baseFontHeight(), h * 325.0f / 360.0f * 20.0f / 360.0f);
    EXPECT_FLOAT_EQ (UIMetrics::margin(), std::max (1.0f, h * 325.0f / 360.0f * 2.2f / 360.0f));

    const auto header = UIMetrics::headerHeight();
    ASSERT_NE (editor->design->header, nullptr);
    EXPECT_EQ (editor->design->header->getBounds(), juce::Rectangle<int> (0, 0, 880, (int) header));
    auto* page = editor->design->pages.front();
    // The header's height and the page's height are cut to whole pixels separately, so when
    // headerHeight() has a fraction the two add up to one pixel less than 390.
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, (int) header, 880, (int) (h - header)));

    // Every column item sits inside its section's inner area.
    for (const auto& item : page->items)
    {
        auto* section = item.section;
        const juce::Rectangle<int> inner (section->innerX, section->innerY, section->innerWidth, section->innerHeight);
        for (const auto& [index, container] : section->containers)
        {
            EXPECT_EQ (container->getParentComponent(), section) << index;
            // The extra pixel on each side allows for rounding when fractional layout positions
            // become whole pixels.
            EXPECT_TRUE (inner.expanded (1).contains (container->getBounds())) << index;
            EXPECT_EQ (container->colour.getARGB(), section->colour) << index;
        }
    }

    // SYNC RATE stands exactly where RATE stands.
    auto* rate = editor->getContainer (Index::LfoRate);
    auto* syncRate = editor->getContainer (Index::LfoSyncRate);
    ASSERT_NE (rate, nullptr);
    ASSERT_NE (syncRate, nullptr);
    // Equal bounds and the same parent matter because the sync mode merely shows one of the two
    // and hides the other; nothing is laid out again.
    EXPECT_EQ (rate->getBounds(), syncRate->getBounds());
    EXPECT_EQ (rate->getParentComponent(), syncRate->getParentComponent());
}

TEST_F (EditorTest, CaptionsAreUpperCaseAndHiddenWhereTheControlSpeaksForItself)
{
    auto editor = open();
    for (int index : {Index::FilterType, Index::DoubleFilter, Index::LfoWaveform})
    {
        auto* container = editor->getContainer (index);
        ASSERT_NE (container, nullptr) << index;
        EXPECT_FALSE (container->captionLabel.isVisible()) << index;
        // A hidden caption must also give up its height, otherwise an empty strip would remain
        // beside the control.
        EXPECT_EQ (container->labelHeight, 0) << index;
    }
    for (int index : {Index::InputGain, Index::EnvelopeAttack, Index::LfoSyncMode, Index::EffectDryWet})
    {
        auto* container = editor->getContainer (index);
        ASSERT_NE (container, nullptr) << index;
        EXPECT_TRUE (container->captionLabel.isVisible());
        // Comparing the text with its own upper-case form checks the capitals without repeating
        // each caption here.
        EXPECT_EQ (container->captionLabel.getText(), container->captionLabel.getText().toUpperCase());
        EXPECT_GT (container->labelHeight, 0);
    }
    EXPECT_TRUE (dynamic_cast<SliderContainer*> (editor->getContainer (Index::InputGain))->narrow);
    auto* filterType = dynamic_cast<RadioContainer*> (editor->getContainer (Index::FilterType));
    EXPECT_TRUE (filterType->horizontal);
    EXPECT_TRUE (filterType->look.iconMode);
    EXPECT_TRUE (dynamic_cast<RadioContainer*> (editor->getContainer (Index::LfoWaveform))->look.iconMode);
    // getContainer() returns null for a parameter that has no container of its own, so callers
    // have to check the result.
    EXPECT_EQ (editor->getContainer (Index::Resonance), nullptr);
}

TEST_F (EditorTest, SyncModeSwitchesRateAndOffsetWithinOneTick)
{
    auto editor = open();
    auto* rate = editor->getContainer (Index::LfoRate);
    auto* syncRate = editor->getContainer (Index::LfoSyncRate);
    auto* offset = editor->getContainer (Index::LfoOffset);

    // RATE and SYNC RATE share one place and exactly one of them is visible. OFFSET always stays
    // in place and is merely disabled outside beat mode.
    auto expectMode = [&] (bool beat)
    {
        EXPECT_EQ (rate->isVisible(), !beat);
        EXPECT_EQ (syncRate->isVisible(), beat);
        EXPECT_EQ (offset->disabled, !beat);
        EXPECT_EQ (rate->getBounds(), syncRate->getBounds());
    };

    // The starting mode is read rather than assumed, so the test switches away and back whichever
    // mode is the default.
    const bool beatAtStart = plain (processor, "LfoSyncMode") > 0.5f;
    expectMode (beatAtStart);

    setPlain (processor, "LfoSyncMode", beatAtStart ? 0.0f : 1.0f);
    expectMode (beatAtStart); // nothing moves outside the timer
    editor->timerCallback();
    expectMode (!beatAtStart);

    // Host automation may arrive on the audio thread.
    std::thread host ([this, beatAtStart] { setPlain (processor, "LfoSyncMode", beatAtStart ? 1.0f : 0.0f); });
    // Joining before the tick guarantees that the value has been stored when the timer callback
    // looks for it.
    host.join();
    editor->timerCallback();
    expectMode (beatAtStart);
}

TEST_F (EditorTest, RadioGroupFollowsHostAutomationWithinOneTick)
{
    auto editor = open();
    auto* shape = dynamic_cast<RadioContainer*> (editor->getContainer (Index::LfoWaveform));
    ASSERT_NE (shape, nullptr);
    editor->timerCallback();

    std::thread host ([this] { setPlain (processor, "LfoWaveform", 5.0f); });
    host.join();
    editor->timerCallback();
    // The parameter's value is the index of the button, so 5 selects the sixth one.
    EXPECT_TRUE (shape->buttons[5]->getToggleState());
}

TEST_F (EditorTest, ParameterListenersOnlyStoreValuesWithoutAllocating)
{
    auto editor = open();
    auto* shape = dynamic_cast<RadioContainer*> (editor->getContainer (Index::LfoWaveform));
    ASSERT_NE (shape, nullptr);
    // The strings are built before counting starts, because constructing a juce::String from text
    // allocates.
    const juce::String ids[] = {"LfoSyncMode", "LfoWaveform", "FilterType", "DoubleFilter", "Frequency"};

    size_t allocations = 0;
    {
        AllocationCounter::Scope scope;
        for (int i = 0; i < 100; ++i)
        {
            for (const auto& id : ids)
                editor->parameterChanged (id, (float) (i % 2));
            // The last round has i = 99, so the container is left with 99 % 6 = 3. That is why
            // button 3 is the one to light up after the tick below.
            shape->parameterChanged (ids[1], (float) (i % 6));
        }
        // The count is read while the scope is still open, so it covers just the listener calls.
        allocations = scope.count();
    }
    EXPECT_EQ (allocations, 0u);

    // Nothing on screen moved: that is the timer's work.
    EXPECT_FALSE (shape->buttons[3]->getToggleState());
    editor->timerCallback();
    EXPECT_TRUE (shape->buttons[3]->getToggleState());
}

TEST_F (EditorTest, RightClickOnAttackOpensTheOverlayAndReturnSetsTheValue)
{
    auto editor = open();
    // A component counts as showing in JUCE only when it or a parent has a native window, which
    // addToDesktop() provides.
    editor->addToDesktop (0);
    editor->setVisible (true);

    auto* attack = dynamic_cast<KnobContainer*> (editor->getContainer (Index::EnvelopeAttack));
    ASSERT_NE (attack, nullptr);
    click (attack->slider, attack->slider.getLocalBounds().getCentre(), true);

    auto& overlay = *editor->controlEditorOverlay;
    ASSERT_TRUE (overlay.isVisible());
    // The overlay starts below the header and covers the rest, so the header stays uncovered while
    // a value is typed.
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, juce::roundToInt (UIMetrics::headerHeight()), 880,
                                                          juce::roundToInt (390.0f - UIMetrics::headerHeight())));
    auto& row = *overlay.rows[0];
    EXPECT_EQ (row.titleLabel.getText(), "ATTACK");
    EXPECT_EQ (row.unitLabel.getText(), "ms");
    row.valueEditor.setText ("250", juce::sendNotification);
    // The key goes straight to the field, so the test does not depend on the window system giving
    // it keyboard focus. The short run of the message loop then delivers whatever the key press
    // has posted.
    row.valueEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FLOAT_EQ (plain (processor, "EnvelopeAttack"), 250.0f);
    EXPECT_FALSE (overlay.isVisible());

    // A container without caption is titled from its parameter id.
    click (*editor->getContainer (Index::DoubleFilter), {5, 5}, true);
    EXPECT_EQ (overlay.rows[0]->titleLabel.getText(), "DOUBLE FILTER");
    editor->removeFromDesktop();
}

TEST_F (EditorTest, RightClickBesideTheNarrowSlidersOpensTheOverlay)
{
    auto editor = open();
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto& overlay = *editor->controlEditorOverlay;

    for (const auto index : {Index::InputGain, Index::Sensibility, Index::OutputGain, Index::EffectDryWet})
    {
        auto* container = dynamic_cast<SliderContainer*> (editor->getContainer (index));
        ASSERT_NE (container, nullptr) << index;
        const auto slider = container->slider.getBounds();
        // There has to be a strip of the container beside the slider, or the click below would
        // have nothing to hit except the slider.
        ASSERT_GT (slider.getX(), 2) << index;

        // Closed before each click, so an overlay left open by the previous slider cannot satisfy
        // the check.
        overlay.setVisible (false);
        // Half of the slider's left edge lies between the container's edge and the slider, so the
        // container itself receives the click.
        click (*container, {slider.getX() / 2, slider.getCentreY()}, true);
        ASSERT_TRUE (overlay.isVisible()) << index;
        EXPECT_TRUE (overlay.rows[0]->isVisible()) << index;
        EXPECT_FALSE (overlay.rows[1]->isVisible()) << "one parameter, one row: " << index;
        EXPECT_EQ (overlay.rows[0]->titleLabel.getText(), container->getRequestTitle()) << index;
    }

    editor->removeFromDesktop();
}

TEST_F (EditorTest, TypedValuesReachTheHostParametersThroughTheirMappings)
{
    auto editor = open();
    // Hands the editor the same kind of request a right click leads to, then types into the first
    // row and presses Return. A request for one parameter uses row 0.
    auto type = [&editor] (int index, const char* title, const char* text)
    {
        ControlEditorRequest request;
        request.title = title;
        request.parameter = editor->pluginProcessor.getParameterList().getRangedParameter ((uint64_t) index);
        editor->controlEditorRequested ({request});
        auto& row = *editor->controlEditorOverlay->rows[0];
        row.valueEditor.setText (text, juce::sendNotification);
        row.valueEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };

    // The rate's host mapping is cubic with 1001 positions, so 2 Hz lands on the nearest one.
    type (Index::LfoRate, "RATE", "500");
    // Typed 500 comes out as 2 Hz, as a period in milliseconds would: 1000 / 500 = 2. The
    // tolerance covers the step to the nearest host position.
    EXPECT_NEAR (plain (processor, "LfoRate"), 2.0f, 0.01f);
    type (Index::EnvelopeAttack, "ATTACK", "100000");
    // 100000 lies far above the range and is limited to the maximum of 500 rather than rejected.
    EXPECT_FLOAT_EQ (plain (processor, "EnvelopeAttack"), 500.0f);
    type (Index::EnvelopeRelease, "RELEASE", "slow");
    // Text without a number must not be read as 0; the release stands at 50.
    EXPECT_FLOAT_EQ (plain (processor, "EnvelopeRelease"), 50.0f);
    // A unit typed after the number is accepted and does not spoil the value.
    type (Index::Frequency, "FREQUENCY", "1000Hz");
    EXPECT_NEAR (plain (processor, "Frequency"), 1000.0f, 5.0f);
}

TEST_F (EditorTest, ReopeningRestoresTheLastSize)
{
    {
        auto editor = open();
        editor->setBoundsConstrained ({0, 0, 1100, 488});
    }
    // Read after the scope above has destroyed the first editor, so these are the values that
    // outlive it. A width over 1000 shows that the resized width was stored and not the 880 it
    // opened with.
    const auto width = processor.savedEditorWidth;
    const auto height = processor.savedEditorHeight;
    EXPECT_GT (width, 1000.0f);

    auto editor = open();
    EXPECT_EQ (editor->getWidth(), (int) width);
    EXPECT_EQ (editor->getHeight(), (int) height);
}

TEST_F (EditorTest, OpeningAndClosingFiftyTimesLeaksNothingAndLeavesTheParameters)
{
    std::vector<float> before;
    for (auto* parameter : processor.getParameters())
        before.push_back (parameter->getValue());

    // One full life of an editor, with a tick and a paint, so that objects created only while
    // refreshing or drawing are covered too. The picture is smaller than the editor, so drawing is
    // clipped to its top left corner.
    auto cycle = [this]
    {
        auto editor = open();
        editor->timerCallback();
        juce::Image image (juce::Image::ARGB, 100, 50, true);
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
    };
    // Components post messages (repaints, focus changes) that a host's message
    // loop would deliver; deliver them too, or the queue itself looks like a leak.
    auto heapAfter = [&cycle] (int count)
    {
        for (int i = 0; i < count; ++i)
            cycle();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        // uordblks is glibc's count of bytes currently handed out by malloc, so memory that was
        // freed but kept by the allocator does not normally count.
        return (long long) mallinfo2().uordblks;
    };

    // The first editors fill what lives for the process (typeface, glyph cache) and
    // the allocator's per-thread caches, which count as in use; then the heap must
    // stay flat. One leaked editor holds hundreds of kilobytes, a leaked label about
    // one, so fifty cycles leaking anything at all pass this bound.
    const auto start = heapAfter (70);
    const auto grown = heapAfter (50) - start;
    // The bound is 16384 bytes, about 327 per cycle over 50 cycles. A leaked kilobyte per editor
    // would add some 50000 bytes and fail clearly.
    EXPECT_LT (grown, 16 * 1024) << grown << " bytes more after 50 editors";

    std::vector<float> after;
    for (auto* parameter : processor.getParameters())
        after.push_back (parameter->getValue());
    // The values are compared exactly: opening, ticking and painting must not write anything back
    // to a parameter, not even a rounded copy.
    EXPECT_EQ (before, after);
}

namespace
{
/** Two pages of one section each, to exercise what the filter's single page never shows. */
class TwoPageDesign : public PluginDesign
{
public:
    TwoPageDesign()
        : first ({{{{Index::InputGain, 1.0f, 0.0f, 1.0f}}, 1.0f}}, "in", 0xff54bd61, {})
        , second ({{{{Index::OutputGain, 1.0f, 0.0f, 1.0f}}, 1.0f}}, "out", 0xff808080, {})
        , firstPage ({{&first, 1.0f, 0, 1.0f}}, "MAIN")
        , secondPage ({{&second, 1.0f, 0, 1.0f}}, "MORE")
    {
    }

    // The pages are members of the design, so the returned pointers stay valid only as long as the
    // design does and must not be deleted.
    std::vector<Page*> getPages() override { return {&firstPage, &secondPage}; }
    std::map<int, ControlDescriptor> getControlDescriptors() override
    {
        ControlDescriptor slider;
        slider.kind = ContainerKind::slider;
        slider.caption = "gain";
        return {{Index::InputGain, slider}, {Index::OutputGain, slider}};
    }
    juce::XmlElement* getMakerLogo() override { return nullptr; }

    // Members are constructed in the order they are declared. The sections come first because the
    // pages are built from their addresses, and they are also destroyed after the pages.
    Section first, second;
    Page firstPage, secondPage;
};
} // namespace

TEST_F (EditorTest, ChosenPageSurvivesReopeningTheEditor)
{
    {
        // The base Editor is used here because it takes the design as an argument.
        Editor editor (processor, new TwoPageDesign(), new ContainerBuilder());
        ASSERT_NE (editor.pageSelector, nullptr);
        EXPECT_TRUE (editor.pageSelector->isVisible());
        ASSERT_EQ (editor.pageSelector->buttons.size(), 2u);
        EXPECT_EQ (editor.pageSelector->buttons[1]->getButtonText(), "MORE");
        EXPECT_TRUE (editor.design->pages[0]->isVisible());
        EXPECT_FALSE (editor.design->pages[1]->isVisible());

        // The selector takes its own strip under the header.
        EXPECT_GT (UIMetrics::pageSelectorUnit, 0.0f);
        EXPECT_EQ (editor.pageSelector->getY(), (int) UIMetrics::headerHeight());
        EXPECT_EQ (editor.design->pages[1]->getY(),
                   (int) (UIMetrics::headerHeight() + UIMetrics::pageSelectorHeight()));

        editor.pageSelector->buttons[1]->triggerClick();
        // triggerClick() only posts the click, so the loop has to run before the page changes.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_FALSE (editor.design->pages[0]->isVisible());
        EXPECT_TRUE (editor.design->pages[1]->isVisible());
        EXPECT_EQ (processor.currentPageIndex, 1);
    }

    // This editor gets a new design with new pages, so the second page can be showing only because
    // the processor kept index 1.
    Editor reopened (processor, new TwoPageDesign(), new ContainerBuilder());
    EXPECT_FALSE (reopened.design->pages[0]->isVisible());
    EXPECT_TRUE (reopened.design->pages[1]->isVisible());
    EXPECT_TRUE (reopened.pageSelector->buttons[1]->getToggleState());
    // The descriptor says "gain" in lower case; the container holds the caption in capitals.
    EXPECT_EQ (reopened.getContainer (Index::OutputGain)->caption, "GAIN");
}
