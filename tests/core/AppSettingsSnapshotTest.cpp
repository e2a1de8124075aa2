#include "core/AppSettingsSnapshot.h"

#include "support/ParamName.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::operator<<;

const std::string correctionJson = R"({"strength":"grammarSpelling","tone":"preserve","language":"auto",)"
                                   R"("meaningLock":true,"preserveFormatting":true,"customInstructions":""})";

// A document with every field understood: Anthropic, a model, a local endpoint, review off.
Json goodDocument()
{
    return Json::parse(R"({"selectedProvider":"anthropic","models":{"anthropic":"claude-sonnet-4-6"},"correction":)" +
                       correctionJson +
                       R"(,"hasOnboarded":true,"reviewBeforeReplacing":false,)"
                       R"("endpoints":{"openai":"http://127.0.0.1:8080"}})");
}

TEST(AppSettingsSnapshot, EncodesEveryFieldInOrderAndEndpointsOnlyWhenSet)
{
    AppSettingsSnapshot good;
    good.selectedProvider = ProviderID::anthropic;
    good.models[ProviderID::anthropic] = "claude-sonnet-4-6";
    good.hasOnboarded = true;
    good.reviewBeforeReplacing = false;
    good.endpoints[ProviderID::openai] = "http://127.0.0.1:8080";
    EXPECT_EQ(toJson(good), goodDocument());
    const AppSettingsDecoding back = decodeAppSettings(goodDocument());
    EXPECT_EQ(back.snapshot, good);
    EXPECT_TRUE(back.notUnderstood.empty() && back.warnings.empty());
    EXPECT_FALSE(toJson(AppSettingsSnapshot{}).contains("endpoints"));
    EXPECT_EQ(decodeAppSettings(Json::object()).snapshot, AppSettingsSnapshot{}) << "every field is optional";

    good.correction = {CorrectionStrength::fullRewrite, Tone::concise, LanguageMode::englishUK, false, false, " x\n"};
    EXPECT_EQ(decodeAppSettings(toJson(good)).snapshot, good);
}

struct FlawCase
{
    const char* name;
    const char* pointer; // replaced in the good document
    Json value;
    bool warned; // a value replaced by its default is warned about; an entry kept aside is not
};

using AppSettingsFlaw = ::testing::TestWithParam<FlawCase>;

// One value this version can't use costs what leaving it out would cost, and is written back as it was.
TEST_P(AppSettingsFlaw, CostsThatValueAloneAndIsKeptWhenStored)
{
    const FlawCase& flaw = GetParam();
    const Json::json_pointer pointer(flaw.pointer);
    Json document = goodDocument();
    Json without = document;
    if (without.contains(pointer)) {
        without[pointer.parent_pointer()].erase(pointer.back());
    }
    document[pointer] = flaw.value;
    const AppSettingsDecoding decoded = decodeAppSettings(document);
    EXPECT_EQ(decoded.snapshot, decodeAppSettings(without).snapshot);
    EXPECT_EQ(decoded.notUnderstood, std::vector<std::string>{flaw.pointer});
    EXPECT_EQ(decoded.warnings.size(), flaw.warned ? 1U : 0U);

    AppSettingsSnapshot changed = decoded.snapshot;
    changed.reviewBeforeReplacing = true;
    const Json stored = storedAppSettings(document, decoded, changed);
    EXPECT_EQ(stored.at(pointer), flaw.value);
    EXPECT_EQ(decodeAppSettings(stored).snapshot, changed);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppSettingsFlaw,
                         ::testing::Values(FlawCase("UnknownProvider", "/selectedProvider", "mistral", true),
                                           FlawCase("ProviderNotAString", "/selectedProvider", 5, true),
                                           FlawCase("ModelsNotAnObject", "/models", "x", true),
                                           FlawCase("ModelNotAString", "/models/anthropic", Json::array(), true),
                                           FlawCase("UnknownTone", "/correction/tone", "loud", true),
                                           FlawCase("CorrectionNotAnObject", "/correction", 1, true),
                                           FlawCase("SwitchNotABoolean", "/hasOnboarded", "yes", true),
                                           FlawCase("EndpointsNotAnObject", "/endpoints", Json::array(), true),
                                           FlawCase("EndpointUnderAnUnknownProvider", "/endpoints/gemini", "http://x",
                                                    false),
                                           FlawCase("KeyOfANewerVersion", "/theme", "dark", false)),
                         test::ParamName());

TEST(AppSettingsSnapshot, AChangedSettingReplacesWhatWasNotUnderstood)
{
    Json document = goodDocument();
    document["selectedProvider"] = "mistral";
    const AppSettingsDecoding decoded = decodeAppSettings(document);
    AppSettingsSnapshot changed = decoded.snapshot;
    changed.selectedProvider = ProviderID::anthropic;
    EXPECT_EQ(storedAppSettings(document, decoded, changed)["selectedProvider"], "anthropic");
    EXPECT_FALSE(appSettingsFromJson(Json::array()));
}

TEST(AppSettingsSnapshot, EndpointsAreBaseAddresses)
{
    // Each address with part of the reason it is refused, or nothing when it is fine.
    const std::pair<const char*, const char*> cases[] = {
        {"http://localhost:11434", ""},
        {"https://gateway.example/openai/v1", ""},
        {"HTTP://[::1]:8080/", ""},
        {"ftp://example.com", "http:// or https://"},
        {"not a url", "space"},
        {"http://", "no host"},
        {"http://:8080", "no host"},
        {"https://example.com/v1?key=1", "no query"},
        {"https://example.com/v1#top", "no fragment"},
        {"https://user:secret@example.com", "keyring"},
        {"http://localhost:0", "port"},
        {"http://localhost:65536", "port"},
        {"http://localhost:80a", "port"},
        {"http://[::1:8080", "IPv6"},
    };
    for (const auto& [url, reason] : cases) {
        const std::string problem = endpointProblem(url).value_or("");
        EXPECT_TRUE(*reason == '\0' ? problem.empty() : problem.find(reason) != std::string::npos)
            << url << ": " << problem;
    }
}

} // namespace
} // namespace vesk
