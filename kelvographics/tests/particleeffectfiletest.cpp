/*
 * Writes small XML effect documents, has ParticleSystemResource read them and compares the emitter
 * records with the values put in. The string helpers nest: values go into an emitter, emitters
 * into an effect, and the fixture's Read saves that text below the temporary resource folder
 * before asking the resource manager for it. Other cases build the resource directly, by path or
 * from text alone. The manager keeps resources by name, so a test that reuses a file name removes
 * or reloads the resource before the new text counts. Expected defaults are written out as numbers
 * and must change together with those of the reader.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "graphicstest/devicefixture.h"
#include "graphicstest/modelfiles.h"
#include "resources/model.h"
#include "resources/particlesystemresource.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "scene/particleemitter.h"
#include "testsupport/capture.h"

namespace {

using KelvoGFX::ParticleSystemResource;
using KUTL::KelvoPointer;

// A value element of the given key holding a text.
std::string Text(const std::string& key, const std::string& text) {
    return "<V name=\"" + key + "\">" + text + "</V>";
}

// A value element holding a list of texts.
std::string List(const std::string& key, std::initializer_list<const char*> items) {
    std::string xml = "<V name=\"" + key + "\">";
    for (const char* item : items) xml += std::string("<E>") + item + "</E>";
    return xml + "</V>";
}

// A value element with two ranges: a and b are the minimum and maximum at the start of a
// particle's life, c and d those at its end.
std::string TwoPairs(const std::string& key, const char* a, const char* b, const char* c, const char* d) {
    return "<V name=\"" + key + "\"><S><E>" + a + "</E><E>" + b + "</E></S><F><E>" + c + "</E><E>" + d +
           "</E></F></V>";
}

// One emitter with its parts in the order name, settings, description. The tag can be changed to
// show that the reader does not depend on it once a first emitter has been found.
std::string Emitter(const std::string& name, const std::string& settings, const std::string& description,
                    const std::string& tag = "ParticleEmitter") {
    return "<" + tag + "><Name>" + name + "</Name><Settings>" + settings + "</Settings><Description>" +
           description + "</Description></" + tag + ">";
}

// Wraps emitters in the root element the reader looks for; under another root name they are not
// read.
std::string Effect(const std::string& emitters) {
    return "<?xml version=\"1.0\" ?>\n<ParticleEffect>" + emitters + "</ParticleEffect>\n";
}

// Gives each test a fresh device and a short way from document text to loaded resource.
class ParticleEffectFileTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // device and the manager without checking them.
        ASSERT_NE(MakeDevice(), nullptr);
        m_resources = m_device->GetResourceManager();
    }

    // The resource of a document written below the resource folder.
    KelvoPointer<ParticleSystemResource> Read(const std::string& name, const std::string& document) {
        m_temp.Write("Resources/" + name, document);
        // Swallows what loading prints until the function returns, such as messages about
        // textures. Tests that check the output do not use Read but write the file and capture for
        // themselves.
        testsupport::CaptureStdout quiet;
        return m_resources->GetParticleSystemResource(name);
    }

    // Taken from the device once it exists, so it is null until SetUp has run.
    KelvoGFX::ResourceManager* m_resources = nullptr;
};

TEST_F(ParticleEffectFileTest, ReadsEveryKeyOfBothGroupsInAnyOrder) {
    // Nearly every number differs from its neighbours, so a swapped minimum and maximum or a
    // shifted element shows up as a wrong value below.
    const std::string settings = List("spawnInterval", {"0.5", "1.5"}) + List("particlesPerSpawn", {"2", "7"}) +
                                 List("direction", {"1", "2", "3"}) + List("directionVariance", {"0.1", "0.2"}) +
                                 Text("burstMode", "true") + Text("maxParticles", "42");
    const std::string description =
        TwoPairs("colorB", "0.1", "0.2", "0.3", "0.4") + TwoPairs("colorG", "0.5", "0.6", "0.7", "0.8") +
        TwoPairs("colorR", "0.9", "1.0", "1.1", "1.2") + List("gravity", {"1", "-2", "3"}) +
        List("lifeTime", {"1", "2"}) + TwoPairs("opacity", "0.25", "0.5", "0.75", "1") +
        List("rotationInit", {"4", "1", "2", "3"}) + TwoPairs("rotationSpeed", "1", "2", "3", "4") +
        TwoPairs("rotationX", "5", "6", "7", "8") + TwoPairs("rotationY", "9", "10", "11", "12") +
        TwoPairs("rotationZ", "13", "14", "15", "16") + TwoPairs("scale", "2", "3", "4", "5") +
        List("speed", {"6", "7"}) + Text("asset", "nodot") + Text("additiveBlending", "t") +
        Text("lockToEmitter", "true");
    // The same values with the keys of each group in reverse order.
    auto reverse = [](const std::string& group) {
        // Cuts the group into its outermost V elements by counting depth, then joins them from
        // last to first. For "<V>x</V>" the start is 0 and the closing tag is found at 4, so 4 + 4
        // - 0 = 8 characters are kept, the closing tag included.
        std::vector<std::string> values;
        size_t at = 0;
        int depth = 0;
        size_t start = 0;
        while (at < group.size()) {
            if (group.compare(at, 2, "<V") == 0) {
                if (depth++ == 0) start = at;
            } else if (group.compare(at, 4, "</V>") == 0) {
                if (--depth == 0) values.push_back(group.substr(start, at + 4 - start));
            }
            ++at;
        }
        std::string reversed;
        for (auto it = values.rbegin(); it != values.rend(); ++it) reversed += *it;
        return reversed;
    };

    // The two passes use different file names, so the second is read from its own document and not
    // answered with the resource of the first.
    for (bool reversed : {false, true}) {
        std::string name = reversed ? "ParticleEffects/b.pfx" : "ParticleEffects/a.pfx";
        auto effect = Read(name, Effect(reversed ? Emitter("fire", reverse(settings), reverse(description))
                                                 : Emitter("fire", settings, description)));
        ASSERT_EQ(effect->GetEmitters().size(), 1u) << reversed;
        const auto& record = effect->GetEmitters()[0];
        EXPECT_EQ(record.m_name, "fire");
        const KelvoGFX::ParticleSpawnSettings& s = record.m_settings;
        EXPECT_FLOAT_EQ(s.m_spawnIntervalMin, 0.5f);
        EXPECT_FLOAT_EQ(s.m_spawnIntervalMax, 1.5f);
        EXPECT_EQ(s.m_particlesPerSpawnMin, 2);
        EXPECT_EQ(s.m_particlesPerSpawnMax, 7);
        EXPECT_FLOAT_EQ(s.m_direction.x, 1.0f);
        EXPECT_FLOAT_EQ(s.m_direction.y, 2.0f);
        EXPECT_FLOAT_EQ(s.m_direction.z, 3.0f);
        // The list has three elements and w is expected to be 0, which makes the vector a
        // direction that a translation does not shift.
        EXPECT_FLOAT_EQ(s.m_direction.w, 0.0f);
        EXPECT_FLOAT_EQ(s.m_directionVarianceMin, 0.1f);
        EXPECT_FLOAT_EQ(s.m_directionVarianceMax, 0.2f);
        EXPECT_TRUE(s.m_burstMode);
        EXPECT_EQ(s.m_maxParticles, 42u);
        const KelvoGFX::ParticleDescription& d = record.m_description;
        // For 0.1, 0.2, 0.3, 0.4 the first pair fills the start range and the second the end
        // range, so the start minimum is 0.1 and the end maximum 0.4. Each colour is checked at
        // two of its four places.
        EXPECT_FLOAT_EQ(d.m_blueStart.m_min, 0.1f);
        EXPECT_FLOAT_EQ(d.m_blueEnd.m_max, 0.4f);
        EXPECT_FLOAT_EQ(d.m_greenStart.m_max, 0.6f);
        EXPECT_FLOAT_EQ(d.m_greenEnd.m_min, 0.7f);
        EXPECT_FLOAT_EQ(d.m_redStart.m_min, 0.9f);
        EXPECT_FLOAT_EQ(d.m_redEnd.m_max, 1.2f);
        EXPECT_FLOAT_EQ(d.m_gravity[1], -2.0f);
        EXPECT_FLOAT_EQ(d.m_lifeTime.m_max, 2.0f);
        EXPECT_FLOAT_EQ(d.m_opacityStart.m_min, 0.25f);
        EXPECT_FLOAT_EQ(d.m_opacityEnd.m_min, 0.75f);
        // Read r first.
        EXPECT_FLOAT_EQ(d.m_rotationInit.r, 4.0f);
        // From the list 4, 1, 2, 3 the real part takes the 4, i the second element and k the last.
        EXPECT_FLOAT_EQ(d.m_rotationInit.i, 1.0f);
        EXPECT_FLOAT_EQ(d.m_rotationInit.k, 3.0f);
        EXPECT_FLOAT_EQ(d.m_rotationSpeedEnd.m_max, 4.0f);
        EXPECT_FLOAT_EQ(d.m_rotationXStart.m_min, 5.0f);
        EXPECT_FLOAT_EQ(d.m_rotationYEnd.m_min, 11.0f);
        EXPECT_FLOAT_EQ(d.m_rotationZEnd.m_max, 16.0f);
        EXPECT_FLOAT_EQ(d.m_scaleStart.m_max, 3.0f);
        EXPECT_FLOAT_EQ(d.m_scaleEnd.m_min, 4.0f);
        EXPECT_FLOAT_EQ(d.m_speed.m_min, 6.0f);
        // A name without an extension is kept as it stands, and nothing is preloaded for it.
        EXPECT_EQ(d.m_asset, "nodot");
        EXPECT_TRUE(d.m_additiveBlending);
        EXPECT_TRUE(d.m_lockToEmitter);
    }
}

TEST_F(ParticleEffectFileTest, EveryElementAfterTheFirstEmitterIsAnEmitterInFileOrder) {
    // The Comment element stands before the first emitter and is skipped. The third emitter has
    // the tag Anything and still counts, because it follows the first.
    auto effect = Read("two.pfx", Effect("<Comment>not yet</Comment>" + Emitter("first", "", "") +
                                         Emitter("second", Text("maxParticles", "7"), "") +
                                         Emitter("third", "", "", "Anything")));
    ASSERT_EQ(effect->GetEmitters().size(), 3u);
    EXPECT_EQ(effect->GetEmitters()[0].m_name, "first");
    EXPECT_EQ(effect->GetEmitters()[1].m_name, "second");
    EXPECT_EQ(effect->GetEmitters()[1].m_settings.m_maxParticles, 7u);
    EXPECT_EQ(effect->GetEmitters()[2].m_name, "third");
}

// Whatever a document leaves out keeps the value the record was created with, element by element
// and not just key by key.
TEST_F(ParticleEffectFileTest, MissingValuesEmitterPartsAndDocumentsKeepTheDefaults) {
    // An emitter without a name or groups, values without texts or elements.
    auto effect = Read("sparse.pfx", Effect("<ParticleEmitter />" +
                                            Emitter("x", List("spawnInterval", {"0.75"}) + "<V name=\"maxParticles\" />",
                                                    "<V name=\"opacity\"><S><E>0.5</E></S></V>" +
                                                        List("gravity", {"a", "2"}))));
    ASSERT_EQ(effect->GetEmitters().size(), 2u);
    const auto& bare = effect->GetEmitters()[0];
    EXPECT_EQ(bare.m_name, "");
    // The bare emitter shows the defaults: a minimum interval of 0.25 and the default texture as
    // asset.
    EXPECT_FLOAT_EQ(bare.m_settings.m_spawnIntervalMin, 0.25f);
    EXPECT_EQ(bare.m_description.m_asset, "__DEFAULT__.png");
    const auto& sparse = effect->GetEmitters()[1];
    // The single element sets the minimum, and the maximum keeps its default of 0.5. The minimum
    // is then the larger of the two, and the reader leaves both as they are.
    EXPECT_FLOAT_EQ(sparse.m_settings.m_spawnIntervalMin, 0.75f);
    EXPECT_FLOAT_EQ(sparse.m_settings.m_spawnIntervalMax, 0.5f);
    // An element that is present but has no text reads as 0, which the emitter later takes as a
    // request for the default pool.
    EXPECT_EQ(sparse.m_settings.m_maxParticles, 0u);
    // One text in the start pair sets just its minimum. The start maximum stays 1 and the absent
    // end pair stays at 0.
    EXPECT_FLOAT_EQ(sparse.m_description.m_opacityStart.m_min, 0.5f);
    EXPECT_FLOAT_EQ(sparse.m_description.m_opacityStart.m_max, 1.0f);
    EXPECT_FLOAT_EQ(sparse.m_description.m_opacityEnd.m_min, 0.0f);
    // The text "a" is no number and reads as 0, the 2 is taken, and the missing third element
    // keeps the default pull of -10.
    EXPECT_FLOAT_EQ(sparse.m_description.m_gravity[0], 0.0f);
    EXPECT_FLOAT_EQ(sparse.m_description.m_gravity[1], 2.0f);
    EXPECT_FLOAT_EQ(sparse.m_description.m_gravity[2], -10.0f);

    // No emitters, no root, no file.
    EXPECT_TRUE(Read("empty.pfx", Effect(""))->GetEmitters().empty());
    // The root has another name, so the emitter inside it is not read, yet the caller still gets a
    // resource, with an empty list.
    EXPECT_TRUE(Read("other.pfx", "<Effect><ParticleEmitter /></Effect>")->GetEmitters().empty());
    // Built directly, with the path as the loader sees it, so that the result of Load itself can
    // be checked.
    ParticleSystemResource missing("missing.pfx", m_device, "..\\..\\Resources\\missing.pfx");
    EXPECT_FALSE(missing.Load());
    // This file was written by the Read of empty.pfx above, which therefore has to come first. A
    // file without emitters loads successfully; a file that does not exist fails.
    ParticleSystemResource empty("empty.pfx", m_device, "..\\..\\Resources\\empty.pfx");
    EXPECT_TRUE(empty.Load());
}

TEST_F(ParticleEffectFileTest, BooleansReadTheirFirstLetter) {
    struct Case {
        const char* text;
        bool burst;
    };
    // A small t in first place is enough, whatever follows it. A capital T, any other letter and
    // an empty text give false.
    const Case cases[] = {{"true", true}, {"t", true}, {"tx", true}, {"false", false},
                          {"yes", false}, {"True", false}, {"", false}};
    for (const Case& c : cases) {
        auto effect = Read("bool.pfx", Effect(Emitter("e", Text("burstMode", c.text), "")));
        // Without this the next case would ask for a name the manager still holds. The effect
        // pointer keeps this case's resource usable after the removal.
        m_resources->Remove("bool.pfx");
        ASSERT_EQ(effect->GetEmitters().size(), 1u);
        EXPECT_EQ(effect->GetEmitters()[0].m_settings.m_burstMode, c.burst) << c.text;
    }
}

// The device is null, so this passes only if LoadText gets by without one. The asset has a model's
// extension to show that reading text does not start loading it.
TEST(ParticleEffectTextTest, TheReaderRunsOnTextWithoutADevice) {
    ParticleSystemResource effect("inline", nullptr, "inline.pfx");
    EXPECT_TRUE(effect.LoadText(Effect(Emitter("e", Text("burstMode", "t"), Text("asset", "m.kmb")))));
    ASSERT_EQ(effect.GetEmitters().size(), 1u);
    EXPECT_TRUE(effect.GetEmitters()[0].m_settings.m_burstMode);
    // A document that breaks off inside open elements is reported as success too and leaves the
    // emitter of the first call in place.
    EXPECT_TRUE(effect.LoadText("<ParticleEffect><Name>"));
    EXPECT_EQ(effect.GetEmitters().size(), 1u);  // nothing added
}

TEST_F(ParticleEffectFileTest, AssetsArePreloadedByExtension) {
    std::filesystem::create_directories(m_temp / "Resources" / "Models");
    // The extension is in capitals on disk and in the effect, while the lookup further down uses
    // small letters: asset names are matched without regard to case.
    ASSERT_TRUE(graphicstest::WriteModel((m_temp / "Resources" / "Models" / "m_spark.KMB").string(), {{"spark"}}));
    // The recording stand-in loads no image: the texture is asked for and
    // falls back to the default one.
    m_temp.Write("Resources/assets.pfx", Effect(Emitter("a", "", Text("asset", "Models\\m_spark.KMB")) +
                                                Emitter("b", "", Text("asset", "Textures\\t_spark.png")) +
                                                Emitter("c", "", Text("asset", "Textures\\t_other"))));
    testsupport::CaptureStdout out;
    auto effect = m_resources->GetParticleSystemResource("assets.pfx");
    // The whole output is compared, so one line is allowed: the .png is asked for, the model loads
    // silently, and the name without an extension is not tried.
    EXPECT_EQ(out.Text(), "Warning: Could not load texture! \"..\\..\\Resources\\Textures\\t_spark.png\"\n");
    ASSERT_EQ(effect->GetEmitters().size(), 3u);
    // Find looks up what is already held, so a result here shows that reading the effect brought
    // the model in.
    EXPECT_NE(m_resources->Find<KelvoGFX::Model>("models\\m_spark.kmb").Get(), nullptr);
    EXPECT_EQ(m_resources->Find<KelvoGFX::iResource>("textures\\t_other").Get(), nullptr);
    EXPECT_NE(m_resources->LoadByExtension("assets.pfx").Get(), nullptr);
    EXPECT_EQ(m_resources->LoadByExtension("assets.PFX").Get(), nullptr);  // compared exactly
}

// The limit works in two places: reading the file prints the warning, and the emitter's pool has
// the resulting size.
TEST_F(ParticleEffectFileTest, PoolsAreTwoHundredByDefaultAndCappedWithAWarning) {
    struct Case {
        std::string settings;
        int pool;
        bool warns;
    };
    // No value and 0 both mean 200. Exactly 65536 is still allowed without a warning. A value of
    // -1 is treated as far too large, not as missing.
    const Case cases[] = {
        {"", 200, false},
        {Text("maxParticles", "0"), 200, false},
        {Text("maxParticles", "65536"), 65536, false},
        {Text("maxParticles", "4000000000"), 65536, true},
        {Text("maxParticles", "-1"), 65536, true},
    };
    for (const Case& c : cases) {
        m_temp.Write("Resources/cap.pfx", Effect(Emitter("e", c.settings, "")));
        // The cases share one file name, so the previous resource is dropped first. In the first
        // pass there is nothing to remove, which is harmless.
        m_resources->Remove("cap.pfx");
        testsupport::CaptureStdout out;
        auto effect = m_resources->GetParticleSystemResource("cap.pfx");
        std::string text = out.Text();
        // The output is searched for the key and not compared whole, so other messages from
        // loading do not disturb the check.
        EXPECT_EQ(text.find("maxParticles") != std::string::npos, c.warns) << text;
        if (c.warns) {
            EXPECT_NE(text.find("..\\..\\Resources\\cap.pfx"), std::string::npos) << text;
        }
        const auto& record = effect->GetEmitters().at(0);
        KelvoGFX::ParticleEmitter emitter(record.m_name, record.m_settings, record.m_description, m_device);
        EXPECT_EQ(emitter.GetPoolSize(), c.pool) << c.settings;
        // Before the first spawn the whole pool is free.
        EXPECT_EQ(emitter.GetFreeCount(), c.pool);
    }
}

// Reload works on the resource that callers already hold: effect is not fetched again, yet it
// shows the new list. The old records are replaced, not added to, and the first load does not
// count as a reload.
TEST_F(ParticleEffectFileTest, ReloadReplacesTheRecords) {
    auto effect = Read("reload.pfx", Effect(Emitter("one", "", "") + Emitter("two", "", "")));
    ASSERT_EQ(effect->GetEmitters().size(), 2u);
    m_temp.Write("Resources/reload.pfx", Effect(Emitter("three", "", "")));
    EXPECT_TRUE(m_resources->Reload("reload.pfx"));
    ASSERT_EQ(effect->GetEmitters().size(), 1u);
    EXPECT_EQ(effect->GetEmitters()[0].m_name, "three");
    EXPECT_EQ(effect->GetReloadCount(), 1);
}

}  // namespace
