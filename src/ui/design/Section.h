#pragma once

#include "ui/design/SectionColumn.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

class UIContainer;

/**
    A coloured panel with a title and columns of controls. Each column stacks its
    items by height units; an item's alternates (controls that stand in for it)
    take exactly its bounds. Neighbouring items overlap by one pixel so that no
    gap shows between them.
*/
class Section : public juce::Component
{
public:
    Section (std::vector<SectionColumn> columns, juce::String name, uint32_t colour,
             std::map<int, std::vector<int>> alternates);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Colours every container named in the columns and hides their alternates. */
    void setUpContainers();

    /** True when the columns or the alternates name the parameter index. */
    bool holds (int parameterIndex) const;

    uint32_t colour;
    juce::String name;
    std::vector<SectionColumn> columns;
    juce::Label titleLabel;
    int innerX = 0, innerY = 0, innerWidth = 0, innerHeight = 0;
    float titleHeight = 0.0f;
    /** Not owning; filled by the editor. */
    std::map<int, UIContainer*> containers;
    std::map<int, std::vector<int>> alternates;
    bool hideTitle = false;
    bool drawBackground = true;

private:
    UIContainer* containerFor (int parameterIndex) const;
};
