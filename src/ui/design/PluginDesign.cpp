#include "ui/design/PluginDesign.h"

#include "ui/editor/HeaderBar.h"

PluginDesign::PluginDesign() = default;

PluginDesign::~PluginDesign() = default;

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

    header = std::make_unique<HeaderBar> (appLogo, headerImage, secondaryImage, makerLogo, tags, packInfo,
                                          productCode);
}
