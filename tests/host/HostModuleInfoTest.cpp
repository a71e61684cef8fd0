#include "HostedFilter.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#ifndef ORVALE_LV2_BUNDLE
#error "ORVALE_LV2_BUNDLE must name the built LV2 bundle"
#endif

// What a host reads from the module's factory before it creates anything: the
// vendor, and no web address or e-mail.
TEST (HostModuleInfo, TheFactoryNamesTheVendorWithoutAddressOrEmail)
{
    const auto library = HostedFilter::bundle().getChildFile ("Contents/x86_64-linux/ORVALE Filter.so");
    void* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();

    using Entry = bool (*) (void*);
    using Exit = bool (*)();
    using GetFactory = Steinberg::IPluginFactory* (*) ();
    auto entry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry"));
    auto exit = reinterpret_cast<Exit> (dlsym (handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
    ASSERT_TRUE (entry != nullptr && exit != nullptr && getFactory != nullptr);

    ASSERT_TRUE (entry (handle));
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo info;
    EXPECT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "ORVALE");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");

    factory->release();
    EXPECT_TRUE (exit());
    dlclose (handle);
}

// LV2 hosts show the maintainer from the bundle's description: a real home
// page, and no mailbox that would resolve to the description file itself.
TEST (HostModuleInfo, TheLv2DescriptionNamesTheMaintainerProperly)
{
    const auto description = juce::File (ORVALE_LV2_BUNDLE).getChildFile ("dsp.ttl");
    ASSERT_TRUE (description.existsAsFile()) << description.getFullPathName();
    const auto text = description.loadFileAsString();

    EXPECT_TRUE (text.contains ("foaf:name \"ORVALE\"")) << text;
    EXPECT_TRUE (text.contains ("foaf:homepage <https://orvale.audio>")) << text;
    EXPECT_FALSE (text.contains ("<>")) << "an empty address reads as the file's own";
    EXPECT_FALSE (text.contains ("foaf:mbox")) << text;
}
