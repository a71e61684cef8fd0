#pragma once

#include "ui/design/PluginDesign.h"

class Section;

/**
    The filter plug-in's editor: INPUT, FILTER, LFO and MIX side by side on one
    page, RATE and SYNC RATE sharing one place, OFFSET enabled only in BEAT mode.

    getEnableRules and getSwitchRules hand out the same two rule objects on every
    call; whoever owns the design's editor deletes them once.
*/
class FilterDesign : public PluginDesign
{
public:
    FilterDesign();
    ~FilterDesign() override;

    std::vector<EnableRule*> getEnableRules() override;
    std::vector<SwitchRule*> getSwitchRules() override;
    std::vector<Page*> getPages() override;
    std::map<int, ControlDescriptor> getControlDescriptors() override;
    juce::XmlElement* getAppLogo() override;
    juce::XmlElement* getMakerLogo() override;

private:
    std::unique_ptr<juce::XmlElement> makerLogo, appLogo;
    std::unique_ptr<Section> inputSection, filterSection, lfoSection, mixSection;
    std::unique_ptr<Page> page;
    EnableRule* offsetRule = nullptr;
    SwitchRule* rateRule = nullptr;
};
