/*
 * Pins down what a freshly built FilterDesign describes and how its page and sections turn that
 * into pixel bounds. The tests build their own design through a small owner struct and read its
 * control descriptors, rules, logos or page. The layout tests go further, calling setBounds on the
 * page or on one section and comparing the result with arithmetic repeated in the test. Expected
 * sizes, weights and label counts are literals here, so a deliberate change to the design has to
 * be made in these tables too.
 */
#include "params/OrvaleFilterParameterList.h"
#include "ui/containers/UIContainer.h"
#include "ui/design/FilterDesign.h"
#include "ui/design/Page.h"
#include "ui/design/Section.h"
#include "ui/theme/UIMetrics.h"
#include "ui/theme/SharedTypeface.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Index = OrvaleFilterParameterList;

/** Owns a design the way the editor does: the rules are deleted by the owner, not the design. */
struct OwnedDesign
{
    // The body runs before the design member is destroyed, so the rule lists can still be read
    // from it while their elements are deleted.
    ~OwnedDesign()
    {
        for (auto* rule : design.getEnableRules())
            delete rule;
        for (auto* rule : design.getSwitchRules())
            delete rule;
    }
    FilterDesign design;
};

/** A bare container, enough to be placed by a section. */
struct PlacedContainer : UIContainer
{
    PlacedContainer() : UIContainer (nullptr, "") {}
    void attach (juce::AudioProcessorValueTreeState&) override {}
};

// Searches the first page alone and needs at least one page to exist. An unknown name gives
// nullptr, which is why callers assert on the result before they use it.
Section* sectionNamed (FilterDesign& design, const juce::String& name)
{
    for (const auto& item : design.getPages().front()->items)
        if (item.section->name == name)
            return item.section;
    return nullptr;
}
} // namespace

TEST (DesignTest, SizeAndZoomRange)
{
    OwnedDesign owned;
    // The layout tests below repeat these two numbers as literals: 880 is the page width they
    // divide among the sections, and 390 is the height the metrics are computed from.
    EXPECT_EQ (owned.design.preferredWidth, 880);
    EXPECT_EQ (owned.design.preferredHeight, 390);
    EXPECT_FLOAT_EQ (owned.design.minimumScale, 0.8f);
    EXPECT_FLOAT_EQ (owned.design.maximumScale, 1.5f);
    EXPECT_EQ (owned.design.getRefreshRateHz(), 60);
    EXPECT_FALSE (owned.design.showsPackInfo());
    EXPECT_TRUE (owned.design.getPresetTags().empty());
}

TEST (DesignTest, EveryPlacedParameterHasAControlAndResonanceHasNone)
{
    OwnedDesign owned;
    const auto descriptors = owned.design.getControlDescriptors();
    EXPECT_EQ (descriptors.size(), 19u);
    EXPECT_EQ (descriptors.count (Index::Resonance), 0u);
    // Resonance is left out of the descriptors because it travels as the extra parameter of the
    // Frequency control, so one pad covers two parameters.
    EXPECT_EQ (descriptors.at (Index::Frequency).extraParameters, std::vector<int> { Index::Resonance });

    // Gathers the parameters that sections give a place to, both those listed in columns and those
    // that stand in as alternates. LfoSyncRate, for example, is found through the alternates of
    // LfoRate.
    std::set<int> placed;
    for (const auto& item : owned.design.getPages().front()->items)
    {
        for (const auto& column : item.section->columns)
            for (const auto& entry : column.items)
                placed.insert (entry.parameterIndex);
        for (const auto& [key, alternates] : item.section->alternates)
            placed.insert (alternates.begin(), alternates.end());
    }
    for (const auto& [index, descriptor] : descriptors)
    {
        EXPECT_GE (descriptor.kind, 0) << index;
        EXPECT_EQ (placed.count (index), 1u) << index << " has a place in a section";
        EXPECT_EQ (descriptor.edgeMarks, (std::vector<bool> { false, false }));
    }
    // The loop showed that each descriptor has a place. Equal sizes add the reverse, that no
    // section places a parameter lacking a descriptor. Being a set, placed would not reveal a
    // parameter listed twice.
    EXPECT_EQ (placed.size(), descriptors.size());
}

TEST (DesignTest, ControlKindsCaptionsAndLabels)
{
    OwnedDesign owned;
    const auto d = owned.design.getControlDescriptors();
    const struct
    {
        int index;
        int kind;
        const char* caption;
        size_t labels;
    } expected[] = {
        { Index::Frequency, ContainerKind::filterXYPad, "", 0 },  { Index::InputGain, ContainerKind::slider, "GAIN", 0 },
        { Index::Sensibility, ContainerKind::slider, "SENS", 0 }, { Index::FilterType, ContainerKind::radio, "", 4 },
        { Index::EnvelopeAmount, ContainerKind::knob, "ENVELOPE", 0 },
        { Index::EnvelopeMeter, ContainerKind::peakMeter, "", 0 }, { Index::LfoSyncMode, ContainerKind::radio, "SYNC", 2 },
        { Index::LfoSyncRate, ContainerKind::knob, "SYNC RATE", 15 }, { Index::LfoWaveform, ContainerKind::radio, "SHAPE", 6 },
        { Index::LfoAmount, ContainerKind::slider, "AMOUNT", 0 },  { Index::LfoRate, ContainerKind::knob, "RATE", 0 },
        { Index::DoubleFilter, ContainerKind::onOff, "", 2 },     { Index::EffectDryWet, ContainerKind::slider, "DRY/WET", 0 },
    };
    for (const auto& e : expected)
    {
        EXPECT_EQ (d.at (e.index).kind, e.kind) << e.index;
        EXPECT_EQ (d.at (e.index).caption, e.caption) << e.index;
        EXPECT_EQ (d.at (e.index).itemLabels.size(), e.labels) << e.index;
    }

    // The sync-rate labels are the parameter's own step texts.
    OrvaleFilterParameterList list;
    const auto* syncRate = list.getRangedParameter (Index::LfoSyncRate);
    const auto& labels = d.at (Index::LfoSyncRate).itemLabels;
    // The loop index doubles as the parameter value, so label i has to be the text of step i. The
    // loop covers as many steps as there are labels, and the table above fixes that at 15.
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ (labels[i], syncRate->valueToText ((float) i)) << i;
}

TEST (DesignTest, OffsetIsEnabledOnlyInBeatModeAndRateSwitchesWithSyncRate)
{
    OwnedDesign owned;
    const auto enableRules = owned.design.getEnableRules();
    ASSERT_EQ (enableRules.size(), 1u);
    auto& enable = *enableRules[0];
    ASSERT_EQ (enable.conditions.size(), 1u);
    EXPECT_STREQ (enable.conditions[0].parameterId, "LfoSyncMode");
    EXPECT_EQ (enable.targets, std::vector<int> { Index::LfoOffset });
    EXPECT_FALSE (enable.isSatisfied()) << "rules start at value 0 (FREE)";
    // Writes the condition's value directly, standing in for a parameter change. Moving from 0 to
    // 1 is enough to satisfy the rule, since it has a single condition.
    enable.conditions[0].currentValue = 1;
    EXPECT_TRUE (enable.isSatisfied());

    const auto switchRules = owned.design.getSwitchRules();
    ASSERT_EQ (switchRules.size(), 1u);
    EXPECT_STREQ (switchRules[0]->parameterId, "LfoSyncMode");
    // The order of the groups is part of the check: LfoRate comes first and LfoSyncRate second.
    EXPECT_EQ (switchRules[0]->groups, (std::vector<std::vector<int>> { { Index::LfoRate }, { Index::LfoSyncRate } }));

    const auto* lfo = sectionNamed (owned.design, "LFO");
    ASSERT_NE (lfo, nullptr);
    // The section has to agree with the switch rule: the sync rate is filed as an alternate under
    // LfoRate, the parameter it trades places with.
    EXPECT_EQ (lfo->alternates.at (Index::LfoRate), std::vector<int> { Index::LfoSyncRate });
}

TEST (DesignTest, EnableRuleNeedsEveryCondition)
{
    EnableRule rule;
    // Each condition holds a parameter id, the accepted values and the current value. Values
    // within one condition are alternatives, while the conditions must hold together: 2,0 passes,
    // but 2,1 fails because B accepts just 0.
    rule.conditions.push_back ({ "A", { 1, 2 }, 0 });
    rule.conditions.push_back ({ "B", { 0 }, 0 });
    const struct
    {
        int a, b;
        bool enabled;
    } cases[] = { { 0, 0, false }, { 1, 0, true }, { 2, 0, true }, { 2, 1, false }, { 3, 0, false } };
    for (const auto& c : cases)
    {
        rule.conditions[0].currentValue = c.a;
        rule.conditions[1].currentValue = c.b;
        EXPECT_EQ (rule.isSatisfied(), c.enabled) << c.a << "," << c.b;
    }
}

TEST (DesignTest, LogosAreSquareSvgDrawingsThatDrawSomething)
{
    OwnedDesign owned;
    for (auto* logo : { owned.design.getAppLogo(), owned.design.getMakerLogo() })
    {
        ASSERT_NE (logo, nullptr);
        EXPECT_TRUE (logo->hasTagName ("svg"));
        EXPECT_EQ (logo->getStringAttribute ("viewBox"), "0 0 400 400");
        auto drawable = juce::Drawable::createFromSVG (*logo);
        ASSERT_NE (drawable, nullptr);
        const auto bounds = drawable->getDrawableBounds();
        // A drawing without shapes would have empty bounds, so this demands content wider than
        // half the 400-unit view box. The next check keeps that content from spilling outside the
        // box.
        EXPECT_GT (bounds.getWidth(), 200.0f);
        EXPECT_TRUE (juce::Rectangle<float> (0, 0, 400, 400).contains (bounds)) << bounds.toString();
    }
}

TEST (DesignTest, PageSharesTheWidthByTheSectionWeights)
{
    OwnedDesign owned;
    auto* page = owned.design.getPages().front();
    EXPECT_EQ (page->name, "");
    EXPECT_FLOAT_EQ (page->maxRowWidth, 12.8f);
    EXPECT_FLOAT_EQ (page->totalHeight, 1.0f);

    // Setting the bounds is what places the sections. The widths 2.8 + 5 + 4 + 1 add up to 12.8,
    // the row maximum, so one unit is 880 / 12.8 = 68.75 px.
    page->setBounds (0, 0, 880, 351);
    const struct
    {
        const char* name;
        float x, width;
        uint32_t colour;
    } expected[] = { { "INPUT", 0.0f, 2.8f, 0xff54bd61 },
                     { "FILTER", 2.8f, 5.0f, 0xff00b8f8 },
                     { "LFO", 7.8f, 4.0f, 0xffffa600 },
                     { "MIX", 11.8f, 1.0f, 0xff808080 } };
    for (const auto& e : expected)
    {
        auto* section = sectionNamed (owned.design, e.name);
        ASSERT_NE (section, nullptr) << e.name;
        EXPECT_EQ (section->colour, e.colour);
        // Position and width are cut to whole pixels separately, so neighbours need not touch.
        // FILTER starts at 192.5, cut to 192, and is 343.75 wide, cut to 343. It therefore ends at
        // 535, while LFO starts at 536.
        EXPECT_EQ (section->getBounds(),
                   juce::Rectangle<int> ((int) (880.0f * e.x / 12.8f), 0, (int) (880.0f * e.width / 12.8f), 351))
            << e.name;
    }
}

TEST (DesignTest, FilterSectionSpansThePadOverBothColumns)
{
    // These metrics are global, so they are fixed before the section is laid out and before the
    // expected values are read from them. Otherwise the result would depend on what an earlier
    // test had left behind.
    UIMetrics::computeFromHeight (390.0f, false, false);
    UIMetrics::currentHeight = 390.0f;

    OwnedDesign owned;
    auto* filter = sectionNamed (owned.design, "FILTER");
    ASSERT_NE (filter, nullptr);
    PlacedContainer pad, type, twice;
    // The section finds its containers by parameter index, and they must be registered before
    // setBounds, which places them. The size used is the one FILTER gets on an 880 px page.
    filter->containers = { { Index::Frequency, &pad }, { Index::FilterType, &type }, { Index::DoubleFilter, &twice } };
    filter->setBounds (0, 0, 343, 351);

    const auto m = UIMetrics::margin();
    // The side inset is twice the margin and the top inset is one margin, each cut to whole pixels
    // before the remaining size is worked out.
    const auto innerX = (int) (2 * m), innerY = (int) m;
    const auto innerWidth = 343 - 2 * innerX, innerHeight = 351 - 2 * innerY;
    const auto title = filter->titleHeight;
    EXPECT_FLOAT_EQ (title, SharedTypeface::font (UIMetrics::baseFontHeight() * 1.5f).getHeight() * 1.1f);
    // The inner width splits into 4 units, 3 for the first column and 1 for the second. The height
    // below the title splits into 5, 4 for the pad and 1 for the row under it.
    const auto columnUnit = (float) innerWidth / 4.0f;
    const auto rowUnit = ((float) innerHeight - title) / 5.0f;

    // The factor 1.3333334 stretches the pad from its own 3 units to all 4, across both columns.
    // One pixel is added to each size before the fraction is dropped.
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (innerX, (int) ((float) innerY + title),
                                                      (int) (1.3333334f * 3.0f * columnUnit + 1.0f),
                                                      (int) (4.0f * rowUnit + 1.0f)));
    EXPECT_EQ (type.getBounds(), juce::Rectangle<int> (innerX, (int) (4.0f * rowUnit + (float) innerY + title),
                                                       (int) (3.0f * columnUnit + 1.0f), (int) (rowUnit + 1.0f)));
    EXPECT_EQ (twice.getBounds(),
               juce::Rectangle<int> ((int) ((float) innerX + 3.0f * columnUnit),
                                     (int) (4.0f * rowUnit + (float) innerY + title), (int) (columnUnit + 1.0f),
                                     (int) (rowUnit + 1.0f)));
    EXPECT_EQ (filter->titleLabel.getText(), "FILTER");
    // The containers were declared after the owned design, so they are destroyed before it.
    // Emptying the map leaves the section without pointers to them.
    filter->containers.clear();
}
