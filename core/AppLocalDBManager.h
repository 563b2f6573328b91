#pragma once

#include <string>

#include "core/DevicePlatform.h"
#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

// Typed access to the preference store under the keys of GenericConstant. A behaviour
// of the main menu scene: when created it writes the start-up defaults. Every get reads
// the store and every set writes it at once; nothing is cached here.
//
// Flags are integers: true is written as 1, false as 0, and only exactly 1 reads true.
class AppLocalDBManager : public Behaviour {
  public:
    static void Describe(TypeBuilder<AppLocalDBManager>& b);

    // The AR platform of this build, from the build settings (one build per platform).
    DevicePlatform devicePlatform = SettingsPlatform();

    void Awake() override;

    DevicePlatform GetDevicePlatform() const { return devicePlatform; }

    // Writes the default of every start-up key that the store lacks, in table order;
    // a key that holds a value keeps it, whatever it is.
    static void InitialiseDefaults();

    // Flag coding shared with the behaviours that read flags directly.
    static bool GetFlag(const std::string& key);
    static void SetFlag(const std::string& key, bool value);

    static bool PlayHelpVideoStatus();
    static void PlayHelpVideoStatus(bool value);
    static bool WelcomeStatus();
    static void WelcomeStatus(bool value);
    static bool BoardAndClassStatus();
    static void BoardAndClassStatus(bool value);
    static bool CautionStatus();
    static void CautionStatus(bool value);
    static bool SignUpstatus();
    static void SignUpstatus(bool value);
    static bool LoginStatus();
    static void LoginStatus(bool value);
    static bool ContentViewModeAR();
    static void ContentViewModeAR(bool value);
    static bool ParentalControlStatus();
    static void ParentalControlStatus(bool value);

    static std::string ApiToken();
    static void ApiToken(const std::string& value);
    static std::string BoardClassId();
    static void BoardClassId(const std::string& value);
    static std::string ClassId();
    static void ClassId(const std::string& value);
    static std::string EmailId();
    static void EmailId(const std::string& value);
    static std::string FirstName();
    static void FirstName(const std::string& value);
    static std::string LastName();
    static void LastName(const std::string& value);
    static std::string UserType();
    static void UserType(const std::string& value);
    static std::string Collaboration();
    static void Collaboration(const std::string& value);
    static std::string AvatarUrl();
    static void AvatarUrl(const std::string& value);
    static std::string ContentTempId();
    static void ContentTempId(const std::string& value);
    static std::string ContentNames();
    static void ContentNames(const std::string& value);
    static std::string ContentNotes();
    static void ContentNotes(const std::string& value);
    static std::string ParentalTogglePassword();
    static void ParentalTogglePassword(const std::string& value);
    static std::string ARChallengeHeaderMessage();
    static void ARChallengeHeaderMessage(const std::string& value);
    static std::string ARChallengeScore();
    static void ARChallengeScore(const std::string& value);
    static std::string ARChallengeTime();
    static void ARChallengeTime(const std::string& value);
    static std::string ARChallengePercentile();
    static void ARChallengePercentile(const std::string& value);
    static std::string ARChallengeFooterMessage();
    static void ARChallengeFooterMessage(const std::string& value);

  private:
    static DevicePlatform SettingsPlatform();
};
