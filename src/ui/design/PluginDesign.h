#pragma once

#include "ui/design/ControlDescriptor.h"
#include "ui/design/EnableRule.h"
#include "ui/design/SwitchRule.h"
#include "ui/presets/PluginHeader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

class Page;

/**
    A plug-in's editor described as data: window size and zoom range, pages of
    coloured sections, the control kind and caption of each parameter, controls
    that stand in for each other, enable rules, logos and header options.

    The generic Editor reads a design once, through setUp and the accessors, and
    owns it. Everything but the rules' run-time values is constant after
    construction. The Editor deletes the rule objects; the design does not.
*/
class PluginDesign
{
public:
    PluginDesign();
    virtual ~PluginDesign();

    virtual std::vector<EnableRule*> getEnableRules() { return {}; }
    virtual std::vector<SwitchRule*> getSwitchRules() { return {}; }
    /** The rate of the editor's timer. */
    virtual int getRefreshRateHz() { return 60; }
    virtual std::vector<Page*> getPages() = 0;
    virtual std::map<int, ControlDescriptor> getControlDescriptors() = 0;
    virtual juce::Image getHeaderImage() { return {}; }
    virtual juce::Image getSecondaryHeaderImage() { return {}; }
    /** An SVG document, or null; not owning. */
    virtual juce::XmlElement* getAppLogo() { return nullptr; }
    /** An SVG document; not owning. */
    virtual juce::XmlElement* getMakerLogo() = 0;
    virtual std::vector<juce::String> getPresetTags() { return {}; }
    virtual bool showsPackInfo() { return false; }

    /**
        Collects pages and descriptors and creates the header from the design's
        logos and options. Called once by the editor before it builds containers.
    */
    void setUp (const juce::String& productCode);

    std::vector<Page*> pages;
    std::map<int, ControlDescriptor> controlDescriptors;
    /** The header bar created by setUp. */
    std::unique_ptr<PluginHeader> header;
    int preferredWidth = 880;
    int preferredHeight = 390;
    float minimumScale = 0.8f;
    float maximumScale = 1.5f;

    JUCE_DECLARE_NON_COPYABLE (PluginDesign)
};
