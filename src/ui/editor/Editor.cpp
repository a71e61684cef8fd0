/*
 * Wires a design, its rules and the processor's parameters into one window. The constructor sets
 * up the design, builds and places the containers, then applies the rules and the opening size,
 * each step using what the earlier ones filled in. Afterwards a parameter change travels from
 * parameterChanged(), which stores it inside the rules through ruleInputs and flags them, to
 * timerCallback(), where applyRules() updates the containers. Page index and window size are kept
 * in the processor, so they outlast the editor.
 */
#include "ui/editor/Editor.h"

#include "params/Parameter.h"
#include "params/ParameterList.h"
#include "processor/PluginProcessor.h"
#include "ui/design/Page.h"
#include "ui/theme/Palette.h"
#include "ui/design/Section.h"
#include "ui/theme/UIMetrics.h"

namespace
{
// Decodes explicitly as UTF-8, because juce::String's plain char constructor expects ASCII only.
juce::String toJuce (const std::string& text)
{
    return juce::String::fromUTF8 (text.c_str());
}

} // namespace

Editor::Editor (PluginProcessor& processorToShow, PluginDesign* designToUse, ContainerBuilder* builderToUse)
    : juce::AudioProcessorEditor (processorToShow)
    , pluginProcessor (processorToShow)
    , design (designToUse)
{
    // Holds the builder from the start, so it is freed even if a later step throws.
    std::unique_ptr<ContainerBuilder> builder (builderToUse);

    controlEditorOverlay = std::make_unique<ControlEditorOverlay> (2);
    pageSelector = std::make_unique<PageSelector>();
    pageSelector->delegate = this;
    auto& selectorLook = pageSelector->look;
    selectorLook.useCustomColours = true;
    selectorLook.colours[0] = Palette::background;
    selectorLook.colours[1] = Palette::white;
    selectorLook.colours[2] = Palette::lightText;
    selectorLook.colours[3] = Palette::accentBlue;
    selectorLook.square = false;
    selectorLook.iconMode = false;
    selectorLook.outline = false;
    selectorLook.gradient = true;
    selectorLook.largeFont = true;

    // The design is set up for the product before its rules, descriptors and pages are read.
    design->setUp (pluginProcessor.productCode);
    enableRules = design->getEnableRules();
    switchRules = design->getSwitchRules();
    // Must run before buildContainers(), which registers the listener: from then on
    // parameterChanged() may walk ruleInputs on another thread, so the vector must no longer grow.
    collectRuleInputs();

    buildContainers (*builder);

    // Waits until buildContainers() is done, because sections receive their containers one by one
    // in parameter order and are complete only now.
    for (auto* page : design->pages)
        for (const auto& item : page->items)
            if (item.section != nullptr)
                item.section->setUpContainers();

    builder.reset();

    // A rate of 30 gives an interval of 33 ms. Below 1 no timer starts, and the rules are then
    // applied only once, by initialiseRules().
    if (const auto rate = design->getRefreshRateHz(); rate >= 1)
        startTimer (1000 / rate);

    if (design->header != nullptr)
        addAndMakeVisible (*design->header);

    juce::StringArray pageNames;
    for (auto* page : design->pages)
    {
        addAndMakeVisible (page);
        pageNames.add (page->name);
    }
    const auto pageCount = (int) design->pages.size();
    // The remembered index may not fit this design: 5 with three pages becomes 2. The inner jmax
    // keeps the upper limit at 0 when there are no pages.
    const auto currentPage = juce::jlimit (0, juce::jmax (0, pageCount - 1), pluginProcessor.currentPageIndex);
    if (pageCount > 1)
    {
        pageSelector->setPages (pageNames, currentPage);
        addAndMakeVisible (*pageSelector);
    }
    for (int i = 0; i < pageCount; ++i)
        design->pages[(size_t) i]->setVisible (i == currentPage);

    // Added after the header and pages so that it lies in front of them, and without being made
    // visible.
    addChildComponent (*controlEditorOverlay);

    // The rules need the containers, and sizing needs the design, selector and overlay, so both
    // come last. While initialised is false, resized() does not write to the saved size.
    initialiseRules();
    setInitialSize();
    initialised = true;
}

Editor::~Editor()
{
    // Stopped first, because a tick walks the containers and rules deleted below.
    stopTimer();

    for (auto* parameter : pluginProcessor.getParameterList().automatableParameters)
        pluginProcessor.valueTreeState.removeParameterListener (toJuce (parameter->id), this);

    // The map holds plain pointers that the editor owns. A component detaches itself from its
    // parent when deleted, so the sections lose these children before the design goes.
    for (auto& [index, container] : containers)
        delete container;
    containers.clear();

    for (auto* rule : enableRules)
        delete rule;
    for (auto* rule : switchRules)
        delete rule;

    design.reset();
    pageSelector.reset();
    controlEditorOverlay.reset();
}

// Walks the parameters in index order and turns each described one into a container, placed in the
// first section that holds its index. A container no section claims has no parent and stays
// unseen, but remains in the map and is ticked and deleted like the others.
void Editor::buildContainers (ContainerBuilder& builder)
{
    auto& list = pluginProcessor.getParameterList();
    for (auto& entry : list.parametersByIndex)
    {
        auto* parameter = entry.get();
        if (parameter == nullptr)
            continue;

        // Registered before the descriptor check, since a parameter without a control of its own
        // can still drive a rule.
        pluginProcessor.valueTreeState.addParameterListener (toJuce (parameter->id), this);

        // A missing descriptor or a negative kind means the parameter gets no container.
        const auto found = design->controlDescriptors.find (parameter->index);
        if (found == design->controlDescriptors.end() || found->second.kind < 0)
            continue;
        auto& descriptor = found->second;

        std::vector<const ParameterBase*> extraParameters;
        for (auto index : descriptor.extraParameters)
            extraParameters.push_back (list.getParameter ((uint64_t) index));

        auto* container = builder.build (parameter, descriptor.caption, descriptor.kind, extraParameters,
                                         descriptor.itemLabels, descriptor.extraValues);
        if (container == nullptr)
            continue;

        container->delegate = this;
        container->attach (pluginProcessor.valueTreeState);
        containers[parameter->index] = container;
        container->edgeMarks = descriptor.edgeMarks;

        // The flag carries the inner break out to the page loop, so a container is never added to
        // two sections.
        bool placed = false;
        for (auto* page : design->pages)
        {
            for (const auto& item : page->items)
            {
                auto* section = item.section;
                if (section == nullptr || !section->holds (parameter->index))
                    continue;
                section->addAndMakeVisible (container);
                section->containers[parameter->index] = container;
                // The section's colour is written back into the design's descriptors, also for the
                // extra parameters this container shows, where they have a descriptor.
                descriptor.colour = section->colour;
                for (auto index : descriptor.extraParameters)
                    if (auto extra = design->controlDescriptors.find (index); extra != design->controlDescriptors.end())
                        extra->second.colour = section->colour;
                placed = true;
                break;
            }
            if (placed)
                break;
        }
    }
}

// Loads the present parameter values into the rules, since the listener reports only later
// changes. Every rule is marked dirty so that this first applyRules() evaluates it whatever its
// value.
void Editor::initialiseRules()
{
    auto currentValueOf = [this] (const char* id)
    {
        // An unknown id counts as 0. The cast cuts off the fraction, as in parameterChanged(), so
        // 2.7 is stored as 2 by both.
        auto* value = pluginProcessor.valueTreeState.getRawParameterValue (juce::String::fromUTF8 (id));
        return value != nullptr ? (int) value->load() : 0;
    };

    for (auto* rule : enableRules)
    {
        for (auto& condition : rule->conditions)
            condition.currentValue = currentValueOf (condition.parameterId);
        rule->dirty = true;
    }
    for (auto* rule : switchRules)
    {
        rule->currentValue = currentValueOf (rule->parameterId);
        rule->dirty = true;
    }
    applyRules();
}

// With a preferred width of 1000, a display 1200 wide gives 960 and one 1920 wide gives 1000.
float Editor::computeOpeningWidth (int preferredWidth, int displayWidth)
{
    return juce::jmin ((float) preferredWidth, 0.8f * (float) displayWidth);
}

// For a 1000 by 600 design opened 960 wide this returns 576. The preferred width must not be 0.
float Editor::computeOpeningHeight (float openingWidth, int preferredWidth, int preferredHeight)
{
    return openingWidth * (float) preferredHeight / (float) preferredWidth;
}

void Editor::setInitialSize()
{
    // Without a primary display the preferred width is used as it is.
    auto w0 = (float) design->preferredWidth;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        w0 = computeOpeningWidth (design->preferredWidth, display->userArea.getWidth());
    const auto h0 = computeOpeningHeight (w0, design->preferredWidth, design->preferredHeight);

    setResizable (true, true);
    setResizeLimits ((int) (design->minimumScale * (float) design->preferredWidth),
                     (int) (design->minimumScale * (float) design->preferredHeight),
                     (int) (design->maximumScale * (float) design->preferredWidth),
                     (int) (design->maximumScale * (float) design->preferredHeight));
    if (auto* boundsConstrainer = getConstrainer())
        boundsConstrainer->setFixedAspectRatio ((double) w0 / (double) h0);

    if (pluginProcessor.hasSavedEditorSize)
    {
        setSize ((int) pluginProcessor.savedEditorWidth, (int) pluginProcessor.savedEditorHeight);
        return;
    }

    // Computed before setSize(), which runs resized() at once and asks UIMetrics for the bar
    // heights.
    UIMetrics::computeFromHeight (h0, design->pages.size() > 1, pluginProcessor.hasBottomBar());
    setSize ((int) w0, (int) h0);
    // Stored by hand, because resized() skips this until initialised is set.
    pluginProcessor.savedEditorWidth = w0;
    pluginProcessor.savedEditorHeight = h0;
    pluginProcessor.hasSavedEditorSize = true;
}

void Editor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (Palette::background));
}

void Editor::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // UIMetrics is shared state, so the new height goes in before the bar heights are read from
    // it.
    UIMetrics::currentHeight = height;
    const auto headerHeight = UIMetrics::headerHeight();
    const auto selectorHeight = UIMetrics::pageSelectorHeight();
    const auto bottomHeight = UIMetrics::bottomBarHeight();

    if (design->header != nullptr)
        design->header->setBounds (0, 0, getWidth(), (int) headerHeight);

    // In a window 600 high with a header of 60, a selector of 30 and a bottom bar of 20, pages
    // start at 90 and are 490 high.
    for (auto* page : design->pages)
        page->setBounds (0, (int) (selectorHeight + headerHeight), getWidth(),
                         (int) (height - headerHeight - selectorHeight - bottomHeight));

    if (design->pages.size() > 1)
        pageSelector->setBounds (0, (int) headerHeight, getWidth(), (int) selectorHeight);

    // The selector height is not subtracted, so the overlay covers the page buttons too: with the
    // same numbers it starts at 60 and is 520 high.
    controlEditorOverlay->setBounds (0, juce::roundToInt (headerHeight), juce::roundToInt (width),
                                     juce::roundToInt (height - headerHeight - bottomHeight));

    if (initialised)
    {
        pluginProcessor.savedEditorWidth = width;
        pluginProcessor.savedEditorHeight = height;
    }
}

// Stores addresses inside the rules, so rules and their conditions must stay in place for as long
// as the listener is registered. The list of seen ids is per rule, so a parameter used by two
// rules gets an entry for each.
void Editor::collectRuleInputs()
{
    for (auto* rule : enableRules)
    {
        // Only a rule's first condition on a parameter follows it.
        juce::StringArray seen;
        for (auto& condition : rule->conditions)
        {
            const auto id = juce::String::fromUTF8 (condition.parameterId);
            if (seen.contains (id))
                continue;
            seen.add (id);
            ruleInputs.push_back ({id, &condition.currentValue, &rule->dirty});
        }
    }
    for (auto* rule : switchRules)
        ruleInputs.push_back ({juce::String::fromUTF8 (rule->parameterId), &rule->currentValue, &rule->dirty});
}

// Does not stop at the first match, because several rules may watch the same parameter.
void Editor::parameterChanged (const juce::String& parameterId, float newValue)
{
    // May run on the audio thread: store and flag only, without allocating.
    for (auto& input : ruleInputs)
        if (input.parameterId == parameterId)
        {
            input.currentValue->set ((int) newValue);
            input.dirty->set (true);
        }
}

void Editor::timerCallback()
{
    for (auto& [index, container] : containers)
        if (container->needsTimerTick)
            container->timerTick();

    applyRules();
}

// Clearing the flag with exchange() before evaluating means that a change flagged during this pass
// is kept for the next one. Rules that are not dirty leave their containers alone.
void Editor::applyRules()
{
    for (auto* rule : enableRules)
    {
        if (!rule->dirty.exchange (false))
            continue;
        const auto disabled = !rule->isSatisfied();
        for (auto index : rule->targets)
            if (auto* container = getContainer (index))
                container->setDisabled (disabled);
    }

    for (auto* rule : switchRules)
    {
        if (!rule->dirty.exchange (false))
            continue;
        // Hides all groups first and shows the chosen one afterwards, so an index in several
        // groups ends up right: with groups {1, 2} and {2, 3} and value 1, containers 2 and 3
        // remain visible.
        for (const auto& group : rule->groups)
            for (auto index : group)
                if (auto* container = getContainer (index))
                    container->setVisible (false);
        // Read once, so the range check and the lookup use the same value even if the parameter
        // moves meanwhile. A value outside the groups leaves them all hidden.
        const int selected = rule->currentValue;
        if (selected >= 0 && selected < (int) rule->groups.size())
            for (auto index : rule->groups[(size_t) selected])
                if (auto* container = getContainer (index))
                    container->setVisible (true);
    }
}

// The index is remembered in the processor, where the next editor's constructor picks it up.
void Editor::pageSelected (int index)
{
    for (size_t i = 0; i < design->pages.size(); ++i)
        design->pages[i]->setVisible ((int) i == index);
    pluginProcessor.currentPageIndex = index;
}

void Editor::controlEditorRequested (std::vector<ControlEditorRequest> requests)
{
    controlEditorOverlay->showRequests (pluginProcessor.valueTreeState, requests);
}

// Uses find() because operator[] would add a null entry, which timerCallback() would then
// dereference.
UIContainer* Editor::getContainer (int parameterIndex) const
{
    const auto found = containers.find (parameterIndex);
    return found != containers.end() ? found->second : nullptr;
}
