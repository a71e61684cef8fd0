#include "PortableFileName.h"

#include <gtest/gtest.h>

// The rule that turns the browser's preset names into the VST 3 preset files' names
// (tools/hostpresets): what hosts on any system list, and what a copy of the files
// to another system must still accept.
TEST (HostPresetFileName, KeepsPortableNamesAndMendsTheOthers)
{
    struct Case
    {
        const char* name;
        const char* fileName;
    };
    const Case cases[] = {
        {"WHA-HA", "WHA-HA.vstpreset"},
        {"STEREO BOOM BOX", "STEREO BOOM BOX.vstpreset"},
        {"ÉTÉ 2/3", "ÉTÉ 2-3.vstpreset"},
        {"A<B>C:D\"E\\F|G?H*", "A-B-C-D-E-F-G-H-.vstpreset"},
        {"TAB\tAND\nLINE", "TAB-AND-LINE.vstpreset"},
        {"  LEADING AND TRAILING. . ", "LEADING AND TRAILING.vstpreset"},
        {". .HIDDEN", "HIDDEN.vstpreset"},
        {"V1.2", "V1.2.vstpreset"},
        {"CON", "CON_.vstpreset"},
        {"nul.old", "nul_.old.vstpreset"},
        {"COM1 .X", "COM1_ .X.vstpreset"},
        {"LPT9", "LPT9_.vstpreset"},
        {"COM10", "COM10.vstpreset"},
        {"CONSOLE", "CONSOLE.vstpreset"},
        {"...", "Preset.vstpreset"},
        {"", "Preset.vstpreset"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (PortableFileName::make (juce::String::fromUTF8 (c.name), ".vstpreset"),
                   juce::String::fromUTF8 (c.fileName))
            << c.name;
}

TEST (HostPresetFileName, ALongNameIsCutToTheFileSystemsLimitBetweenCharacters)
{
    // Two bytes a character in UTF-8: 300 of them are 600 bytes.
    juce::String name;
    for (int i = 0; i < 300; ++i)
        name << juce::String::charToString ((juce::juce_wchar) 0xC9);
    const auto fileName = PortableFileName::make (name, ".vstpreset");
    EXPECT_LE (fileName.getNumBytesAsUTF8(), 255u);
    EXPECT_GE (fileName.getNumBytesAsUTF8(), 250u);
    EXPECT_TRUE (fileName.endsWith (".vstpreset"));
    EXPECT_TRUE (fileName.dropLastCharacters (10).containsOnly (juce::String::charToString ((juce::juce_wchar) 0xC9)));
}
