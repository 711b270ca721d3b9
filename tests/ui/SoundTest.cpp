// The click sound and the two sound switches, heard through the native audio log; the short
// numbers switch beside them.
#include "ui/SFX.h"
#include "ui/UIToggleShortNumbers.h"

#include "economy/Bank.h"
#include "economy/BigNumber.h"
#include "engine/MemoryPreferenceStore.h"

#include "engine/AssetLibrary.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "engine/native/AudioLog.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::Toggle;
using Lines = std::vector<std::string>;

// Builds small worlds by hand instead of loading a scene and compares what the audio log wrote,
// line by line. The log is installed before a test creates its sources, so sounds that start with
// a component are caught too.
class SoundTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Platform::SetAudio(&audio);
        click = &library.Add("Click", std::make_unique<AudioClip>());
        // Longer than the 0.1 second between two clicks in the first test, so that the clicks
        // overlap.
        click->length = 0.5f;
        theme = &library.Add("Theme", std::make_unique<AudioClip>());
        theme->length = 2.0f;
    }
    void TearDown() override { engine::Platform::SetAudio(nullptr); }

    Toggle& MakeToggle(const std::string& name) { return world.CreateObject(name).AddComponent<Toggle>(); }

    engine::AudioLog audio;
    engine::AssetLibrary library;
    AudioClip* click = nullptr;
    AudioClip* theme = nullptr;
    // Declared last and so destroyed first, while the clips and the log still exist.
    engine::World world;
};

TEST_F(SoundTest, ClicksOverlapAndTheSwitchesSilenceAndRestoreClicksAndMusic) {
    Toggle& sfxToggle = MakeToggle("SoundSwitch");
    Toggle& musicToggle = MakeToggle("MusicSwitch");
    AudioSource& clicks = world.CreateObject("Clicks").AddComponentWith<AudioSource>(
        [](AudioSource& s) { s.playOnAwake = false; });
    world.CreateObject("Sound").AddComponentWith<SFX>([&](SFX& s) {
        s.source = &clicks;
        s.clickSFX = click;
        s.toggleSFX = &sfxToggle;
    });
    engine::SceneObject& musicObject = world.CreateObject("Music");
    // The fields are set in the callback, in time for the start: the theme is expected to loop
    // from 0.000 with no explicit call to play.
    musicObject.AddComponentWith<AudioSource>([&](AudioSource& s) {
        s.clip = theme;
        s.loop = true;
    });
    musicObject.AddComponentWith<VolumeMusicUpdater>(
        [&](VolumeMusicUpdater& v) { v.toggleMusicEnabled = &musicToggle; });

    SFX::PlayClick();
    // The first click has 0.4 of its 0.5 seconds left after this step, so the second one adds a
    // voice rather than replacing it.
    world.Step(0.1f);
    SFX::PlayClick(); // over the first, which is still sounding
    EXPECT_EQ(clicks.voiceCount(), 2u);

    // Switching off cuts the sounds under way: both clicks and the theme get a stop line at 0.100.
    sfxToggle.SetIsOn(false);
    musicToggle.SetIsOn(false);
    world.Step(0.1f);
    // Pressed while switched off, so it must leave neither a voice nor a line in the log.
    SFX::PlayClick();
    EXPECT_EQ(clicks.voiceCount(), 0u);

    // The theme starts again by itself at 0.200. The two clicks that were cut do not come back;
    // only the new click below is heard.
    sfxToggle.SetIsOn(true);
    musicToggle.SetIsOn(true);
    SFX::PlayClick();
    // Each line holds the time in seconds, the action, the clip and the name of the object with
    // the source. Their order is checked as well.
    EXPECT_EQ(audio.lines(),
              (Lines{"0.000 loop Theme on Music", "0.000 play Click on Clicks", "0.100 play Click on Clicks",
                     "0.100 stop Click on Clicks", "0.100 stop Click on Clicks", "0.100 stop Theme on Music",
                     "0.200 loop Theme on Music", "0.200 play Click on Clicks"}));
}

TEST_F(SoundTest, ADisabledSwitchListenerNoLongerActs) {
    Toggle& sfxToggle = MakeToggle("SoundSwitch");
    AudioSource& clicks = world.CreateObject("Clicks").AddComponent<AudioSource>();
    SFX& sfx = world.CreateObject("Sound").AddComponentWith<SFX>([&](SFX& s) {
        s.source = &clicks;
        s.clickSFX = click;
        s.toggleSFX = &sfxToggle;
    });
    // A disabled component must let go of the switch: turning the switch off next leaves the
    // source enabled.
    sfx.SetEnabled(false);
    sfxToggle.SetIsOn(false);
    EXPECT_TRUE(clicks.enabled());
    sfx.SetEnabled(true);
    // The switch is still off from the step before, so it goes on first; otherwise turning it off
    // would be no change.
    sfxToggle.SetIsOn(true);
    sfxToggle.SetIsOn(false);
    EXPECT_FALSE(clicks.enabled()) << "listening again, once";
}

TEST_F(SoundTest, WithoutASoundComponentAClickIsSilentWithOneWarning) {
    engine::CapturingLogSink logs;
    {
        // A world of its own in an inner scope, so that the sound component is destroyed before
        // the clicks. PlayClick is static and must notice that the component is gone.
        engine::World other;
        AudioSource& clicks = other.CreateObject("Clicks").AddComponent<AudioSource>();
        other.CreateObject("Sound").AddComponentWith<SFX>([&](SFX& s) {
            s.source = &clicks;
            s.clickSFX = click;
        });
    } // the scene with the sound is gone
    SFX::PlayClick();
    // The second click checks that the warning is given once and not at each click.
    SFX::PlayClick();
    EXPECT_EQ(logs.Count("SFX: no sound component in the scene; clicks are silent"), 1u);
    EXPECT_TRUE(audio.lines().empty());
}

} // namespace

// Beside the sound switches, with a preference of its own: numbers with short suffixes.
TEST(ShortNumbersSwitch, TheChoiceIsSavedUnderItsOwnKeyAndAppliedAtTheNextStart) {
    engine::MemoryPreferenceStore store;
    engine::Platform::SetPreferences(&store);
    Bank::ResetInstance();
    {
        engine::World world;
        Toggle& toggle = world.CreateObject("ShortNumbers").AddComponent<Toggle>();
        // Set before the listening component is added and without notifying, so the test starts
        // from "off" with nothing saved by it.
        toggle.SetIsOnWithoutNotify(false);
        toggle.sceneObject().AddComponentWith<UIToggleShortNumbers>(
            [&](UIToggleShortNumbers& s) { s.toggle = &toggle; });
        EXPECT_FALSE(Kelvane::Tools::BigNumber::shortSuffixes()) << "words by default";
        toggle.SetIsOn(true);
        EXPECT_EQ(store.GetInt(UIToggleShortNumbers::PREFERENCE_KEY), 1);
        // The choice also holds at once in the running world: 1500 is written as 1.5K instead of
        // with a word.
        EXPECT_EQ(Kelvane::Tools::BigNumber(1500).ToString("XXX.XC"), "1.5K");
    }
    // The flag is static and outlives the world. Clearing it stands for a new start, so the value
    // checked below can only come from the store.
    Kelvane::Tools::BigNumber::SetShortSuffixes(false);
    UIToggleShortNumbers::ApplySaved(); // what the interface does as it comes up
    EXPECT_TRUE(Kelvane::Tools::BigNumber::shortSuffixes());
    // Put back, because the flag is shared by every test in the process.
    Kelvane::Tools::BigNumber::SetShortSuffixes(false);
    Bank::ResetInstance();
    engine::Platform::SetPreferences(nullptr);
}
