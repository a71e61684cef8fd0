#include "SettingsFile.h"

juce::PropertiesFile::Options SettingsFile::options()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "ORVALE Filter";
    options.filenameSuffix = ".settings";
    options.folderName = "ORVALE/ORVALE Filter";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    return options;
}

bool SettingsFile::readSwitch (const juce::String& key, bool defaultValue)
{
    juce::PropertiesFile file (options());
    return file.getBoolValue (key, defaultValue);
}

void SettingsFile::writeSwitch (const juce::String& key, bool value)
{
    // Opening reads the file as it is now, with every other owner's keys.
    juce::PropertiesFile file (options());
    file.setValue (key, value);
    file.saveIfNeeded();
}
