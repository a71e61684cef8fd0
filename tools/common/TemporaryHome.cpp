#include "TemporaryHome.h"

#include <cstdlib>
#include <string>
#include <vector>

juce::File TemporaryHome::create (const char* name)
{
    const auto pattern = "/tmp/" + std::string (name) + "-XXXXXX";
    std::vector<char> path (pattern.begin(), pattern.end());
    path.push_back (0);
    const char* root = mkdtemp (path.data());
    if (root == nullptr)
        return {};
    const juce::String home (root);
    setenv ("HOME", root, 1);
    setenv ("XDG_CONFIG_HOME", (home + "/config").toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", (home + "/data").toRawUTF8(), 1);
    setenv ("XDG_DOCUMENTS_DIR", (home + "/Documents").toRawUTF8(), 1);
    for (const char* folder : {"/config", "/data", "/Documents"})
        juce::File (home + folder).createDirectory();
    return juce::File (home);
}
