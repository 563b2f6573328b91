/*
 * Builds the settings in two layers: values compiled into the program, then the members of a JSON
 * file on top. The helpers write through a reference and return early on a member they cannot use,
 * so the earlier value stands and one bad member does not affect the others. Load adds the
 * trailing slashes last, so that built-in and overridden base addresses both get them.
 */
#include "platform/device/AppSettings.h"

#include "platform/engine/Log.h"
#include "platform/json/JsonNode.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
// Compared exactly, letter case included: "arcore" is not accepted.
constexpr std::array<std::string_view, 4> kPlatforms = {"AndroidVuforia", "IOSVuforia", "ARCore", "ARKit"};

// An absent member is passed over silently, and one of another kind is logged. An empty text is
// still a text and replaces the value.
void ReadText(const JsonNode& settings, const std::string& file, const char* member, std::string& value) {
    if (!settings.Has(member)) {
        return;
    }
    if (!settings[member].IsString()) {
        Log::Warning("Settings file " + file + ": \"" + member + "\" is not a text; keeping " + value);
        return;
    }
    value = settings[member].AsString();
}

// The range test is a negated "inside the range", so NaN, which fails every comparison, is refused
// as well. 0.5 and 86400 are taken; 0, -1 and 86401 keep the old value.
void ReadSeconds(const JsonNode& settings, const std::string& file, const char* member, double& value) {
    if (!settings.Has(member))
        return;
    const JsonNode seconds = settings[member];
    // Up to a day: curl takes the limits as whole milliseconds in a long.
    if (!seconds.IsNumber() || !(seconds.AsDouble() > 0 && seconds.AsDouble() <= 86400)) {
        // A stream prints 10 as "10", where std::to_string would give "10.000000".
        std::ostringstream kept;
        kept << value;
        Log::Warning("Settings file " + file + ": \"" + member + "\" is not a number of seconds; keeping " +
                     kept.str());
        return;
    }
    value = seconds.AsDouble();
}

// An empty address stays empty and does not become a lone "/".
void EndWithSlash(std::string& address) {
    if (!address.empty() && address.back() != '/') {
        address += '/';
    }
}
} // namespace

AppSettings AppSettings::Defaults() {
    AppSettings settings;
    settings.serverUrl = ARCLASS_SERVER_URL;
    settings.challengeUrl = ARCLASS_CHALLENGE_URL;
    settings.feedbackUrl = ARCLASS_FEEDBACK_URL;
    settings.devicePlatform = ARCLASS_DEVICE_PLATFORM;
    return settings;
}

AppSettings AppSettings::Load(const std::string& settingsFile) {
    AppSettings settings = Defaults();
    std::error_code ec;
    // With `ec` passed, an error while looking the file up counts as a missing file instead of
    // throwing.
    if (settingsFile.empty() || !std::filesystem::exists(settingsFile, ec)) {
        return settings;
    }
    std::ifstream in(settingsFile, std::ios::binary);
    if (!in) {
        Log::Warning("Cannot read the settings file " + settingsFile + "; using the built-in settings");
        return settings;
    }
    JsonNode json = JsonNode::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    if (!json.IsObject()) {
        Log::Warning("Settings file " + settingsFile + " is not a JSON object; using the built-in settings");
        return settings;
    }
    ReadText(json, settingsFile, "serverUrl", settings.serverUrl);
    ReadText(json, settingsFile, "challengeUrl", settings.challengeUrl);
    ReadText(json, settingsFile, "feedbackUrl", settings.feedbackUrl);
    ReadText(json, settingsFile, "camera", settings.camera);
    ReadText(json, settingsFile, "caFile", settings.caFile);
    ReadSeconds(json, settingsFile, "connectSeconds", settings.connectSeconds);
    ReadSeconds(json, settingsFile, "stallSeconds", settings.stallSeconds);
    ReadSeconds(json, settingsFile, "callSeconds", settings.callSeconds);
    if (json.Has("banners")) {
        if (json["banners"].IsArray())
            settings.bannerSource = json;
        else
            Log::Warning("Settings file " + settingsFile + ": \"banners\" is not a list; showing none");
    }
    // Read into a copy, because ReadText takes any text and the list is checked only afterwards.
    // The copy starts as the default, so an absent member normally passes the check without a
    // warning.
    std::string platform = settings.devicePlatform;
    ReadText(json, settingsFile, "devicePlatform", platform);
    if (std::find(kPlatforms.begin(), kPlatforms.end(), platform) != kPlatforms.end()) {
        settings.devicePlatform = platform;
    } else {
        Log::Warning("Settings file " + settingsFile + ": unknown device platform \"" + platform +
                     "\"; keeping " + settings.devicePlatform);
    }
    // feedbackUrl is left as written: it is the address of a form, and no endpoint path is
    // appended to it.
    EndWithSlash(settings.serverUrl);
    EndWithSlash(settings.challengeUrl);
    return settings;
}
