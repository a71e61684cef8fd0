/*
 * Stores what a subclass's accessors return and builds the header from its logos and options.
 */
#include "ui/design/PluginDesign.h"

#include "ui/presets/PluginHeader.h"

PluginDesign::PluginDesign() = default;

PluginDesign::~PluginDesign() = default;

// Calls virtual accessors, two of them pure here, so it must run after the subclass is
// constructed, not from this class's constructor.
void PluginDesign::setUp (const juce::String& productCode)
{
    pages = getPages();
    controlDescriptors = getControlDescriptors();

    const auto packInfo = showsPackInfo();
    auto* makerLogo = getMakerLogo();
    auto* appLogo = getAppLogo();
    auto tags = getPresetTags();
    auto secondaryImage = getSecondaryHeaderImage();
    auto headerImage = getHeaderImage();

    header = std::make_unique<PluginHeader> (appLogo, headerImage, secondaryImage, makerLogo, tags, packInfo,
                                             productCode);
}
