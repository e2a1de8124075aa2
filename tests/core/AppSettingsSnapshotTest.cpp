#include "core/AppSettingsSnapshot.h"

#include "support/ParamName.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::operator<<;

const char* const correctionJson = R"({"strength":"grammarSpelling","tone":"preserve","language":"auto",)"
                                   R"("meaningLock":true,"preserveFormatting":true,"customInstructions":""})";

// A document with every field understood: Anthropic, a model, a local endpoint, review off.
Json goodDocument()
{
    return Json::parse(std::string(R"({"selectedProvider":"anthropic","models":{"anthropic":"claude-sonnet-4-6"},)") +
                       R"("correction":)" + correctionJson +
                       R"(,"hasOnboarded":true,"reviewBeforeReplacing":false,)"
                       R"("endpoints":{"openai":"http://127.0.0.1:8080"}})");
}

AppSettingsSnapshot goodSnapshot()
{
    AppSettingsSnapshot s;
    s.selectedProvider = ProviderID::anthropic;
    s.models[ProviderID::anthropic] = "claude-sonnet-4-6";
    s.hasOnboarded = true;
    s.reviewBeforeReplacing = false;
    s.endpoints[ProviderID::openai] = "http://127.0.0.1:8080";
    return s;
}

TEST(AppSettingsSnapshot, EncodesEveryFieldAndEndpointsOnlyWhenSet)
{
    AppSettingsSnapshot s;
    s.selectedProvider = ProviderID::anthropic;
    s.models[ProviderID::anthropic] = "claude-sonnet-4-6";
    EXPECT_EQ(toJson(s).dump(), std::string(R"({"selectedProvider":"anthropic","models":{"anthropic":)") +
                                    R"("claude-sonnet-4-6"},"correction":)" + correctionJson +
                                    R"(,"hasOnboarded":false,"reviewBeforeReplacing":true})");
    const AppSettingsDecoding back = decodeAppSettings(goodDocument());
    EXPECT_EQ(back.snapshot, goodSnapshot());
    EXPECT_TRUE(back.notUnderstood.empty());
    EXPECT_TRUE(back.warnings.empty());
    EXPECT_EQ(decodeAppSettings(Json::object()).snapshot, AppSettingsSnapshot{}) << "every field is optional";
}

struct FlawCase
{
    const char* name;
    const char* pointer; // replaced in the good document
    Json value;
    bool warned; // a value replaced by its default is warned about; an entry kept aside is not
};

class AppSettingsFlaw : public ::testing::TestWithParam<FlawCase>
{
};

// One value this version can't use costs that value alone; every other field is read as usual.
TEST_P(AppSettingsFlaw, FallsBackAloneAndIsKeptWhenStored)
{
    const FlawCase& flaw = GetParam();
    Json document = goodDocument();
    document[Json::json_pointer(flaw.pointer)] = flaw.value;
    const AppSettingsDecoding decoded = decodeAppSettings(document);

    AppSettingsSnapshot expected = goodSnapshot();
    const std::string pointer = flaw.pointer;
    if (pointer == "/selectedProvider") {
        expected.selectedProvider = ProviderID::openai;
    } else if (pointer.starts_with("/models")) {
        expected.models.clear();
    } else if (pointer.starts_with("/correction")) {
        expected.correction = {};
    } else if (pointer == "/hasOnboarded") {
        expected.hasOnboarded = false;
    } else if (pointer.starts_with("/endpoints/openai") || pointer == "/endpoints") {
        expected.endpoints.clear();
    }
    EXPECT_EQ(decoded.snapshot, expected);
    EXPECT_EQ(decoded.notUnderstood, std::vector<std::string>{pointer});
    EXPECT_EQ(decoded.warnings.size(), flaw.warned ? 1U : 0U);

    // Stored again after an unrelated change, the value is written back as it was.
    AppSettingsSnapshot changed = decoded.snapshot;
    changed.reviewBeforeReplacing = true;
    const Json stored = storedAppSettings(document, decoded, changed);
    EXPECT_EQ(stored.at(Json::json_pointer(pointer)), flaw.value);
    EXPECT_EQ(decodeAppSettings(stored).snapshot, changed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppSettingsFlaw,
    ::testing::Values(FlawCase{"UnknownProvider", "/selectedProvider", "mistral", true},
                      FlawCase{"ProviderNotAString", "/selectedProvider", 5, true},
                      FlawCase{"ModelsNotAnObject", "/models", "x", true},
                      FlawCase{"ModelNotAString", "/models/anthropic", Json::array(), true},
                      FlawCase{"UnknownTone", "/correction/tone", "loud", true},
                      FlawCase{"CorrectionNotAnObject", "/correction", 1, true},
                      FlawCase{"SwitchNotABoolean", "/hasOnboarded", "yes", true},
                      FlawCase{"EndpointsNotAnObject", "/endpoints", Json::array(), true},
                      FlawCase{"EndpointUnderAnUnknownProvider", "/endpoints/gemini", "http://x", false},
                      FlawCase{"KeyOfANewerVersion", "/theme", "dark", false}),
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

struct EndpointCase
{
    const char* url;
    const char* problem; // part of the reason, or empty when the address is fine
};

TEST(AppSettingsSnapshot, EndpointsAreBaseAddresses)
{
    const EndpointCase cases[] = {
        {"http://localhost:11434", ""},
        {"https://gateway.example/openai/v1", ""},
        {"HTTP://[::1]:8080/", ""},
        {"localhost:11434", "http:// or https://"},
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
    for (const EndpointCase& c : cases) {
        const auto problem = endpointProblem(c.url);
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, std::nullopt) << c.url;
        } else {
            EXPECT_NE(problem.value_or("").find(c.problem), std::string::npos) << c.url << ": " << problem.value_or("");
        }
    }
}

} // namespace
} // namespace vesk
