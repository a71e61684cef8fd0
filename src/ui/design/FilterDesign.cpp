/*
 * Describes the filter plug-in's editor as data: four sections on one page, a caption and control
 * kind for the parameters shown, and two rules that follow LfoSyncMode. The constructor builds the
 * sections first, then the page that points to them, then the rules. Sections, descriptors and
 * rules refer to a parameter by the same integer index, so a control that is added or moved must
 * be kept in step in all of them. PluginDesign::setUp collects the page, descriptors and logos
 * through the accessors; the page and logos stay owned here.
 */
#include "ui/design/FilterDesign.h"

#include "OrvaleBinaryData.h"
#include "params/OrvaleFilterParameterList.h"
#include "ui/design/Page.h"
#include "ui/theme/Palette.h"
#include "ui/design/Section.h"

namespace
{
namespace Index
{
using List = OrvaleFilterParameterList;
// Gives the list's entries as plain ints, the type used by the section columns, the descriptor map
// and the rules' index lists.
constexpr int frequency = List::Frequency, resonance = List::Resonance, inputGain = List::InputGain,
              sensibility = List::Sensibility, filterType = List::FilterType, envelopeAmount = List::EnvelopeAmount,
              envelopeAttack = List::EnvelopeAttack, envelopeRelease = List::EnvelopeRelease,
              envelopeMeter = List::EnvelopeMeter, lfoSyncMode = List::LfoSyncMode, lfoSyncRate = List::LfoSyncRate,
              lfoWaveform = List::LfoWaveform, lfoAmount = List::LfoAmount, lfoRate = List::LfoRate,
              lfoOffset = List::LfoOffset, lfoStereoPhase = List::LfoStereoPhase, lfoMeter = List::LfoMeter,
              doubleFilter = List::DoubleFilter, outputGain = List::OutputGain, effectDryWet = List::EffectDryWet;
}

std::unique_ptr<juce::XmlElement> parseSvg (const char* data, int size)
{
    // The size is passed along, so the data needs no terminating zero. Text that is not
    // well-formed XML gives null, which the logo accessors then return.
    return juce::XmlDocument::parse (juce::String::fromUTF8 (data, size));
}

ControlDescriptor describe (const char* caption, int kind, std::vector<std::string> itemLabels = {},
                            std::vector<int> extraParameters = {})
{
    // Fields not set below, such as edgeMarks and extraValues, keep the defaults of
    // ControlDescriptor.
    ControlDescriptor descriptor;
    descriptor.caption = caption;
    descriptor.kind = kind;
    descriptor.itemLabels = std::move (itemLabels);
    descriptor.extraParameters = std::move (extraParameters);
    return descriptor;
}
} // namespace

FilterDesign::FilterDesign()
    : makerLogo (parseSvg (OrvaleBinaryData::MakerLogo_svg, OrvaleBinaryData::MakerLogo_svgSize))
    , appLogo (parseSvg (OrvaleBinaryData::AppLogo_svg, OrvaleBinaryData::AppLogo_svgSize))
{
    using namespace Index;

    // An item reads index, height units, gap before, width fraction; the number closing a column
    // is its width weight. All three columns come to 3 units (1.5 + 1.5, 1 + 1 + 1, and 3), so
    // they end at the same height. The meter's column has 0.4 of 2.4 weights, a sixth of the inner
    // width.
    inputSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            { { { inputGain, 1.5f, 0.0f, 1.0f }, { sensibility, 1.5f, 0.0f, 1.0f } }, 1.0f },
            { { { envelopeAmount, 1.0f, 0.0f, 1.0f },
                { envelopeAttack, 1.0f, 0.0f, 1.0f },
                { envelopeRelease, 1.0f, 0.0f, 1.0f } },
              1.0f },
            { { { envelopeMeter, 3.0f, 0.0f, 1.0f } }, 0.4f } },
        "INPUT", Palette::accentGreen, std::map<int, std::vector<int>> {});

    // The XY pad spans both columns: 1.3333334 of a column of weight 3 is the section's 4 weights.
    filterSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            { { { frequency, 4.0f, 0.0f, 1.3333334f }, { filterType, 1.0f, 0.0f, 1.0f } }, 3.0f },
            { { { doubleFilter, 1.0f, 4.0f, 1.0f } }, 1.0f } },
        "FILTER", Palette::accentBlue, std::map<int, std::vector<int>> {});

    // lfoSyncRate stands in no column: the alternates entry at the end gives it the bounds of
    // lfoRate. Listing it in a column as well would reserve a second place for it.
    lfoSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            { { { lfoSyncMode, 1.0f, 0.0f, 1.0f }, { lfoWaveform, 2.0f, 0.0f, 1.0f } }, 1.0f },
            { { { lfoRate, 1.0f, 0.0f, 1.0f }, { lfoOffset, 1.0f, 0.0f, 1.0f }, { lfoStereoPhase, 1.0f, 0.0f, 1.0f } },
              1.0f },
            { { { lfoAmount, 3.0f, 0.0f, 1.0f } }, 0.6f },
            { { { lfoMeter, 3.0f, 0.0f, 1.0f } }, 0.4f } },
        "LFO", Palette::accentOrange, std::map<int, std::vector<int>> { { lfoRate, { lfoSyncRate } } });

    mixSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            { { { outputGain, 1.0f, 0.0f, 1.0f }, { effectDryWet, 1.0f, 0.0f, 1.0f } }, 1.0f } },
        "MIX", Palette::grey, std::map<int, std::vector<int>> {});

    // The page keeps raw section pointers, so the sections must exist by now. All items are in row
    // 0 and their width weights add up to 12.8: a page 1280 pixels wide gives about 280 to INPUT,
    // 500 to FILTER, 400 to LFO and 100 to MIX.
    page = std::make_unique<Page> (std::vector<PageItem> { { inputSection.get(), 2.8f, 0, 1.0f },
                                                           { filterSection.get(), 5.0f, 0, 1.0f },
                                                           { lfoSection.get(), 4.0f, 0, 1.0f },
                                                           { mixSection.get(), 1.0f, 0, 1.0f } },
                                   "");

    offsetRule = new EnableRule();
    // The accepted value 1 is the position of BEAT among the SYNC labels. The current value starts
    // at 0, so the rule is unsatisfied until 1 is written to it.
    offsetRule->conditions.push_back ({ "LfoSyncMode", { 1 }, 0 });
    offsetRule->targets = { lfoOffset };

    rateRule = new SwitchRule();
    rateRule->parameterId = "LfoSyncMode";
    // The order of the groups follows the SYNC labels: 0 (FREE) shows lfoRate, 1 (BEAT) shows
    // lfoSyncRate. The starting value 0 matches Section::setUpContainers, which hides the
    // alternate.
    rateRule->groups = { { lfoRate }, { lfoSyncRate } };
}

FilterDesign::~FilterDesign()
{
    // The page goes before the sections, since it refers to them by raw pointer.
    page.reset();
    mixSection.reset();
    lfoSection.reset();
    filterSection.reset();
    inputSection.reset();
    appLogo.reset();
    makerLogo.reset();
}

std::vector<EnableRule*> FilterDesign::getEnableRules()
{
    return { offsetRule };
}

std::vector<SwitchRule*> FilterDesign::getSwitchRules()
{
    return { rateRule };
}

std::vector<Page*> FilterDesign::getPages()
{
    return { page.get() };
}

std::map<int, ControlDescriptor> FilterDesign::getControlDescriptors()
{
    using namespace Index;
    // Resonance has no entry of its own because the XY pad edits it as the extra parameter of
    // frequency. lfoSyncRate does need one: it is a separate control, although it shares its place
    // with lfoRate.
    return {
        { frequency, describe ("", ContainerKind::filterXYPad, {}, { resonance }) },
        { inputGain, describe ("GAIN", ContainerKind::slider) },
        { sensibility, describe ("SENS", ContainerKind::slider) },
        { filterType, describe ("", ContainerKind::radio, { "lowpass", "hipass", "bandpass", "notch" }) },
        { envelopeAmount, describe ("ENVELOPE", ContainerKind::knob) },
        { envelopeAttack, describe ("ATTACK", ContainerKind::knob) },
        { envelopeRelease, describe ("RELEASE", ContainerKind::knob) },
        { envelopeMeter, describe ("", ContainerKind::peakMeter) },
        { lfoSyncMode, describe ("SYNC", ContainerKind::radio, { "FREE", "BEAT" }) },
        { lfoSyncRate, describe ("SYNC RATE", ContainerKind::knob,
                                 { "4bars", "2bars", "1bar", "1/2", "3/8", "1/3", "5/16", "1/4", "3/16", "1/6", "1/8",
                                   "1/12", "1/16", "1/24", "1/32" }) },
        { lfoWaveform, describe ("SHAPE", ContainerKind::radio, { "sin", "tri", "saw", "isaw", "sqr", "rand" }) },
        { lfoAmount, describe ("AMOUNT", ContainerKind::slider) },
        { lfoRate, describe ("RATE", ContainerKind::knob) },
        { lfoOffset, describe ("OFFSET", ContainerKind::knob) },
        { lfoStereoPhase, describe ("STEREO", ContainerKind::knob) },
        { lfoMeter, describe ("", ContainerKind::peakMeter) },
        { doubleFilter, describe ("", ContainerKind::onOff, { "x2", "x2" }) },
        { outputGain, describe ("GAIN", ContainerKind::slider) },
        { effectDryWet, describe ("DRY/WET", ContainerKind::slider) },
    };
}

juce::XmlElement* FilterDesign::getAppLogo()
{
    return appLogo.get();
}

juce::XmlElement* FilterDesign::getMakerLogo()
{
    return makerLogo.get();
}
