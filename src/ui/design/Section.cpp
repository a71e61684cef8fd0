/*
 * Draws a tinted panel and places its title and controls from weights and height units. The
 * columns and alternates hold only parameter indices; containerFor turns an index into a control
 * through the containers map, and indices without one are skipped. The map must therefore be
 * filled before setUpContainers and before the layout that is to place the controls. A layout that
 * runs earlier places just the title.
 */
#include "ui/design/Section.h"

#include "ui/containers/UIContainer.h"
#include "ui/theme/UIMetrics.h"
#include "ui/theme/SharedTypeface.h"

Section::Section (std::vector<SectionColumn> sectionColumns, juce::String sectionName, uint32_t sectionColour,
                  std::map<int, std::vector<int>> sectionAlternates)
    : colour (sectionColour)
    , name (sectionName.toUpperCase())
    , columns (std::move (sectionColumns))
    , alternates (std::move (sectionAlternates))
{
    titleLabel.setText (name, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (colour));
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);
}

void Section::paint (juce::Graphics& g)
{
    if (! drawBackground)
        return;
    // The tint runs from alpha 3 of 255 at the top to 54 at the bottom, one pixel inside the
    // edges.
    const auto c = juce::Colour (colour);
    g.setGradientFill (juce::ColourGradient (c.withAlpha ((juce::uint8) 3), 0.0f, 1.0f, c.withAlpha ((juce::uint8) 54),
                                             0.0f, (float) getHeight() - 2.0f, false));
    g.fillRect (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));
}

void Section::resized()
{
    const auto m = UIMetrics::margin();
    // The side margin is twice the top and bottom one: a margin of 8 leaves 16 pixels left and
    // right, 8 above and below.
    innerX = (int) (2.0f * m);
    innerY = (int) m;
    innerWidth = juce::jmax (0, getWidth() - 2 * (int) (2.0f * m));
    innerHeight = juce::jmax (0, getHeight() - 2 * (int) m);

    titleLabel.setVisible (! hideTitle);
    if (hideTitle)
    {
        titleHeight = 0.0f;
    }
    else
    {
        const auto font = SharedTypeface::font (UIMetrics::baseFontHeight() * 1.5f);
        titleLabel.setFont (font);
        titleHeight = font.getHeight() * 1.1f;
        titleLabel.setBounds (innerX, innerY, innerWidth, (int) titleHeight);
    }

    float sumWeights = 0.0f, maxUnits = 0.0f;
    for (const auto& column : columns)
    {
        sumWeights += column.widthWeight;
        float units = 0.0f;
        for (const auto& item : column.items)
            units += item.heightUnits + item.gapUnitsBefore;
        // The column with the most units, gaps included, sets the scale for all, so a shorter
        // column leaves space at its bottom.
        maxUnits = juce::jmax (maxUnits, units);
    }
    // Both sums are divisors below; a section without columns or items keeps only its title.
    if (sumWeights <= 0.0f || maxUnits <= 0.0f)
        return;

    const auto columnUnit = (float) innerWidth / sumWeights;
    // With the FILTER section, an inner width of 400 over 4 weights gives 100 per weight, and 250
    // pixels below the title over 5 units give 50 per unit. The XY pad becomes 401 by 201, and
    // doubleFilter starts 300 to the right and 200 down, after its gap of 4 units.
    const auto rowUnit = ((float) innerHeight - titleHeight) / maxUnits;
    float weightsBefore = 0.0f;
    for (const auto& column : columns)
    {
        const auto colX = columnUnit * weightsBefore;
        float u = 0.0f;
        for (const auto& item : column.items)
        {
            u += item.gapUnitsBefore;
            const juce::Rectangle<int> bounds ((int) ((float) innerX + colX),
                                               (int) (u * rowUnit + (float) innerY + titleHeight),
                                               (int) (item.widthFraction * column.widthWeight * columnUnit + 1.0f),
                                               (int) (item.heightUnits * rowUnit + 1.0f));
            if (auto* container = containerFor (item.parameterIndex))
                container->setBounds (bounds);
            const auto alternate = alternates.find (item.parameterIndex);
            // Alternates are placed even while hidden, so showing one later needs no new layout.
            if (alternate != alternates.end())
                for (auto index : alternate->second)
                    if (auto* container = containerFor (index))
                        container->setBounds (bounds);
            u += item.heightUnits;
        }
        weightsBefore += column.widthWeight;
    }
}

void Section::setUpContainers()
{
    for (const auto& column : columns)
        for (const auto& item : column.items)
        {
            if (auto* container = containerFor (item.parameterIndex))
                container->setColour (colour);
            const auto alternate = alternates.find (item.parameterIndex);
            if (alternate == alternates.end())
                continue;
            for (auto index : alternate->second)
                if (auto* container = containerFor (index))
                {
                    // Hidden at first so that only the column's own control shows; making an
                    // alternate visible is left to other code.
                    container->setVisible (false);
                    container->setColour (colour);
                }
        }
}

// Reads the layout data and not the containers map, so the answer does not depend on whether
// controls exist yet.
bool Section::holds (int parameterIndex) const
{
    for (const auto& column : columns)
        for (const auto& item : column.items)
            if (item.parameterIndex == parameterIndex)
                return true;
    for (const auto& [key, indices] : alternates)
        if (key == parameterIndex || std::find (indices.begin(), indices.end(), parameterIndex) != indices.end())
            return true;
    return false;
}

UIContainer* Section::containerFor (int parameterIndex) const
{
    const auto found = containers.find (parameterIndex);
    return found != containers.end() ? found->second : nullptr;
}
