#include "core/AppSettingsSnapshot.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// A document with every field understood: Anthropic, a model, a local endpoint, review off.
Json goodDocument()
{
    return Json::parse(R"({"selectedProvider":"anthropic","models":{"anthropic":"claude-sonnet-4-6"},"correction":)"
                       R"({"strength":"grammarSpelling","tone":"preserve","language":"auto","meaningLock":true,)"
                       R"("preserveFormatting":true,"customInstructions":""},"hasOnboarded":true,)"
                       R"("reviewBeforeReplacing":false,"endpoints":{"openai":"http://127.0.0.1:8080"}})");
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

// One value this version can't use costs what leaving it out would cost, and is written back as it was. A value
// replaced by its default is warned about; an entry kept aside is not.
TEST(AppSettingsSnapshot, AFlawCostsThatValueAloneAndIsKeptWhenStored)
{
    const std::tuple<const char*, Json, bool> flaws[] = {
        {"/selectedProvider", "mistral", true},
        {"/selectedProvider", 5, true},
        {"/models", "x", true},
        {"/models/anthropic", Json::array(), true},
        {"/correction/tone", "loud", true},
        {"/correction", 1, true},
        {"/hasOnboarded", "yes", true},
        {"/endpoints", Json::array(), true},
        {"/endpoints/gemini", "http://x", false},
        {"/theme", "dark", false},
    };
    for (const auto& [where, value, warned] : flaws) {
        SCOPED_TRACE(where);
        const Json::json_pointer pointer(where);
        Json document = goodDocument();
        Json without = document;
        if (without.contains(pointer)) {
            without[pointer.parent_pointer()].erase(pointer.back());
        }
        document[pointer] = value;
        const AppSettingsDecoding decoded = decodeAppSettings(document);
        EXPECT_EQ(decoded.snapshot, decodeAppSettings(without).snapshot);
        EXPECT_EQ(decoded.notUnderstood, std::vector<std::string>{where});
        EXPECT_EQ(decoded.warnings.size(), warned ? 1U : 0U);

        AppSettingsSnapshot changed = decoded.snapshot;
        changed.reviewBeforeReplacing = true;
        const Json stored = storedAppSettings(document, decoded, changed);
        EXPECT_EQ(stored.at(pointer), value);
        EXPECT_EQ(decodeAppSettings(stored).snapshot, changed);
    }
}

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
