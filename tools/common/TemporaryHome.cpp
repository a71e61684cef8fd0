/*
 * Gives a process its own home under /tmp, either until it ends through create() or for the life
 * of an object. The constructor saves the old variables before create() overwrites them. The
 * destructor restores them by index, so the saved list and the table must keep the same order.
 */
#include "TemporaryHome.h"

#include <cstdlib>
#include <stdexcept>

namespace
{
/** The variables a temporary home sets, each with its folder inside the home. */
struct Variable
{
    const char* name;
    const char* folder;
};

constexpr Variable variables[] = {
    {"HOME", ""},
    {"XDG_CONFIG_HOME", "/config"},
    {"XDG_DATA_HOME", "/data"},
    {"XDG_DOCUMENTS_DIR", "/Documents"},
};
} // namespace

juce::File TemporaryHome::create (const char* name)
{
    const auto pattern = "/tmp/" + std::string (name) + "-XXXXXX";
    std::vector<char> path (pattern.begin(), pattern.end());
    // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a
    // null.
    path.push_back (0);
    const char* root = mkdtemp (path.data());
    if (root == nullptr)
        return {};
    const juce::String home (root);
    for (const auto& variable : variables)
    {
        const auto folder = home + variable.folder;
        juce::File (folder).createDirectory();
        setenv (variable.name, folder.toRawUTF8(), 1);
    }
    return juce::File (home);
}

TemporaryHome::TemporaryHome (const char* name)
{
    for (const auto& variable : variables)
    {
        const char* value = std::getenv (variable.name);
        previous.push_back (value != nullptr ? std::optional<std::string> (value) : std::nullopt);
    }

    folder = create (name);
    // No destructor runs after this throw, but create() fails before it sets a variable, so
    // nothing needs restoring.
    if (folder == juce::File())
        throw std::runtime_error ("cannot create a temporary home folder under /tmp");
}

TemporaryHome::~TemporaryHome()
{
    for (size_t i = 0; i < previous.size(); ++i)
    {
        if (previous[i].has_value())
            setenv (variables[i].name, previous[i]->c_str(), 1);
        else
            unsetenv (variables[i].name);
    }
    folder.deleteRecursively();
}
