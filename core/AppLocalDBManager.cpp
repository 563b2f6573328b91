/*
 * Maps named getters and setters onto the current PreferenceStore. Awake fills in the start-up
 * keys the store lacks, walking a table that pairs each key with its kind. Two macros then
 * generate the accessors, which go through the flag helpers or the text helpers. The store is the
 * only state they share, so a value set through one accessor is what the next read returns.
 */
#include "core/AppLocalDBManager.h"

#include <array>

#include "core/ActiveSettings.h"
#include "core/GenericConstant.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/store/PreferenceStore.h"

namespace {

using G = GenericConstant;

enum class Kind { Integer, Text }; // flags are integers

struct StartupKey {
    // A reference, not a copy, so the constants have to live as long as the table.
    const std::string& key;
    Kind kind;
};

// The start-up table in its order; every default is 0 or the empty text.
const std::array<StartupKey, 31> kStartupKeys{{
    {G::HELP_VIDEO_STATUS_KEY, Kind::Integer},
    {G::WELCOME_STATUS_KEY, Kind::Integer},
    {G::BOARD_AND_CLASS_STATUS_KEY, Kind::Integer},
    {G::CAUTION_STATUS_KEY, Kind::Integer},
    {G::SIGNUP_STATUS_KEY, Kind::Integer},
    {G::LOGIN_STATUS_KEY, Kind::Integer},
    {G::API_TOKEN_KEY, Kind::Text},
    {G::ASSESSMENT_STATUS_KEY, Kind::Integer},
    {G::BOARD_CLASS_ID_KEY, Kind::Text},
    {G::CLASS_ID_KEY, Kind::Text},
    {G::EMAIL_ID_KEY, Kind::Text},
    {G::FIRST_NAME_KEY, Kind::Text},
    {G::LAST_NAME_KEY, Kind::Text},
    {G::USER_TYPE_KEY, Kind::Text},
    {G::COLLABORATION_KEY, Kind::Text},
    {G::AVATAR_URL_KEY, Kind::Text},
    {G::CONTENT_ID_KEY, Kind::Text},
    {G::CONTENT_MODULE_NAME_KEY, Kind::Text},
    {G::AR_CHALLENGE_HEADER_MESSAGE_KEY, Kind::Text},
    {G::AR_CHALLENGE_SCORE_KEY, Kind::Text},
    {G::AR_CHALLENGE_TIME_KEY, Kind::Text},
    {G::AR_CHALLENGE_PERCENTILE_KEY, Kind::Text},
    {G::AR_CHALLENGE_FOOTER_MESSAGE_KEY, Kind::Text},
    {G::CONTENT_LANGUAGE_KEY, Kind::Integer},
    {G::PARENTAL_CONTROL_KEY, Kind::Integer},
    {G::PARENTAL_CONTROL_PWD_KEY, Kind::Text},
    {G::AB_URL_KEY, Kind::Text},
    {G::AB_NAME_KEY, Kind::Text},
    {G::AB_VERSION_KEY, Kind::Integer},
    {G::CONTENT_NAMES_KEY, Kind::Text},
    {G::CONTENT_NOTES_KEY, Kind::Text},
}};

// Asked for on each call instead of being kept, so the accessors follow whichever store is
// current.
PreferenceStore& Store() {
    return PreferenceStore::Current();
}
// A missing key reads as empty text, so callers cannot tell it from a key stored empty.
std::string GetText(const std::string& key) {
    return Store().GetString(key, "");
}
void SetText(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}

} // namespace

void AppLocalDBManager::Awake() {
    InitialiseDefaults();
}

// Initialises the devicePlatform member, so it reads the settings active when the behaviour is
// constructed. Settings installed later do not change an existing instance.
DevicePlatform AppLocalDBManager::SettingsPlatform() {
    // AppSettings has already refused unknown names.
    return DevicePlatformFromName(ActiveSettings::Current().devicePlatform)
        .value_or(DevicePlatform::AndroidVuforia);
}

// Can be run again without harm, since it writes only absent keys. On a store holding just a login
// flag of 1, that flag stays and the other 30 keys get their defaults.
void AppLocalDBManager::InitialiseDefaults() {
    PreferenceStore& store = Store();
    for (const StartupKey& entry : kStartupKeys) {
        if (store.HasKey(entry.key))
            continue;
        // The kind must match the accessor used for the key: flags are read with GetInt and texts
        // with GetString.
        if (entry.kind == Kind::Integer) {
            store.SetInt(entry.key, 0);
        } else {
            store.SetString(entry.key, "");
        }
    }
}

// A missing key falls back to 0 and so reads false, as does any stored number other than 1, such
// as 2.
bool AppLocalDBManager::GetFlag(const std::string& key) {
    return Store().GetInt(key, 0) == 1;
}
void AppLocalDBManager::SetFlag(const std::string& key, bool value) {
    Store().SetInt(key, value ? 1 : 0);
}

// Generates an overloaded pair under one name: without an argument it reads, with one it writes.
// LoginStatus() returns the flag and LoginStatus(true) stores 1. Key is the bare constant name,
// since the macro adds the G:: scope. Each pair also needs its two declarations in the class.
#define ARCLASS_FLAG_ACCESSOR(Name, Key)                                                                     \
    bool AppLocalDBManager::Name() {                                                                         \
        return GetFlag(G::Key);                                                                              \
    }                                                                                                        \
    void AppLocalDBManager::Name(bool value) {                                                               \
        SetFlag(G::Key, value);                                                                              \
    }
// The same pair for texts, which pass through unchanged in both directions.
#define ARCLASS_TEXT_ACCESSOR(Name, Key)                                                                     \
    std::string AppLocalDBManager::Name() {                                                                  \
        return GetText(G::Key);                                                                              \
    }                                                                                                        \
    void AppLocalDBManager::Name(const std::string& value) {                                                 \
        SetText(G::Key, value);                                                                              \
    }

// The accessors and the start-up table are separate lists, so a new key may need an entry in both.
// CONTENT_MODE_STATUS_KEY and CONTENT_TEMP_ID_KEY have accessors but no table entry; until they
// are first set, their getters return the fallbacks, false and empty text. In the other direction,
// keys such as ASSESSMENT_STATUS_KEY and AB_URL_KEY get a default but no accessor here.
ARCLASS_FLAG_ACCESSOR(PlayHelpVideoStatus, HELP_VIDEO_STATUS_KEY)
ARCLASS_FLAG_ACCESSOR(WelcomeStatus, WELCOME_STATUS_KEY)
ARCLASS_FLAG_ACCESSOR(BoardAndClassStatus, BOARD_AND_CLASS_STATUS_KEY)
ARCLASS_FLAG_ACCESSOR(CautionStatus, CAUTION_STATUS_KEY)
ARCLASS_FLAG_ACCESSOR(SignUpstatus, SIGNUP_STATUS_KEY)
ARCLASS_FLAG_ACCESSOR(LoginStatus, LOGIN_STATUS_KEY)
ARCLASS_FLAG_ACCESSOR(ContentViewModeAR, CONTENT_MODE_STATUS_KEY)
ARCLASS_FLAG_ACCESSOR(ParentalControlStatus, PARENTAL_CONTROL_KEY)

ARCLASS_TEXT_ACCESSOR(ApiToken, API_TOKEN_KEY)
ARCLASS_TEXT_ACCESSOR(BoardClassId, BOARD_CLASS_ID_KEY)
ARCLASS_TEXT_ACCESSOR(ClassId, CLASS_ID_KEY)
ARCLASS_TEXT_ACCESSOR(EmailId, EMAIL_ID_KEY)
ARCLASS_TEXT_ACCESSOR(FirstName, FIRST_NAME_KEY)
ARCLASS_TEXT_ACCESSOR(LastName, LAST_NAME_KEY)
ARCLASS_TEXT_ACCESSOR(UserType, USER_TYPE_KEY)
ARCLASS_TEXT_ACCESSOR(Collaboration, COLLABORATION_KEY)
ARCLASS_TEXT_ACCESSOR(AvatarUrl, AVATAR_URL_KEY)
ARCLASS_TEXT_ACCESSOR(ContentTempId, CONTENT_TEMP_ID_KEY)
ARCLASS_TEXT_ACCESSOR(ContentNames, CONTENT_NAMES_KEY)
ARCLASS_TEXT_ACCESSOR(ContentNotes, CONTENT_NOTES_KEY)
ARCLASS_TEXT_ACCESSOR(ParentalTogglePassword, PARENTAL_CONTROL_PWD_KEY)
ARCLASS_TEXT_ACCESSOR(ARChallengeHeaderMessage, AR_CHALLENGE_HEADER_MESSAGE_KEY)
ARCLASS_TEXT_ACCESSOR(ARChallengeScore, AR_CHALLENGE_SCORE_KEY)
ARCLASS_TEXT_ACCESSOR(ARChallengeTime, AR_CHALLENGE_TIME_KEY)
ARCLASS_TEXT_ACCESSOR(ARChallengePercentile, AR_CHALLENGE_PERCENTILE_KEY)
ARCLASS_TEXT_ACCESSOR(ARChallengeFooterMessage, AR_CHALLENGE_FOOTER_MESSAGE_KEY)

#undef ARCLASS_FLAG_ACCESSOR
#undef ARCLASS_TEXT_ACCESSOR

// devicePlatform is a build setting, not scene data.
void AppLocalDBManager::Describe(TypeBuilder<AppLocalDBManager>&) {}
