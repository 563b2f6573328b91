#pragma once

#include <string>

#include "core/Endpoint.h"

// Shared constants: preference keys, server endpoints, header and field names, messages.
class GenericConstant {
  public:
    // Preference keys, written at start-up when absent (in this order).
    inline static const std::string HELP_VIDEO_STATUS_KEY = "helpvideostatus";
    inline static const std::string WELCOME_STATUS_KEY = "welcomestatus";
    inline static const std::string BOARD_AND_CLASS_STATUS_KEY = "boardandclassstatus";
    inline static const std::string CAUTION_STATUS_KEY = "cautionstatus";
    inline static const std::string SIGNUP_STATUS_KEY = "signupstatus";
    inline static const std::string LOGIN_STATUS_KEY = "loginstatus";
    inline static const std::string API_TOKEN_KEY = "api_token";
    inline static const std::string ASSESSMENT_STATUS_KEY = "assessment_status";
    inline static const std::string BOARD_CLASS_ID_KEY = "boardclassid";
    inline static const std::string CLASS_ID_KEY = "class_id";
    inline static const std::string EMAIL_ID_KEY = "email_id";
    inline static const std::string FIRST_NAME_KEY = "first_name";
    inline static const std::string LAST_NAME_KEY = "last_name";
    inline static const std::string USER_TYPE_KEY = "user_type";
    // Spelled without the second "o", as the stored data has it.
    inline static const std::string COLLABORATION_KEY = "collabration";
    inline static const std::string AVATAR_URL_KEY = "avatar_url";
    inline static const std::string CONTENT_ID_KEY = "content_id";
    inline static const std::string CONTENT_MODULE_NAME_KEY = "content_module_name";
    inline static const std::string AR_CHALLENGE_HEADER_MESSAGE_KEY = "ar_challenge_headerMessage";
    inline static const std::string AR_CHALLENGE_SCORE_KEY = "ar_challenge_score";
    inline static const std::string AR_CHALLENGE_TIME_KEY = "ar_challenge_time";
    inline static const std::string AR_CHALLENGE_PERCENTILE_KEY = "ar_challenge_percentile";
    inline static const std::string AR_CHALLENGE_FOOTER_MESSAGE_KEY = "ar_challenge_footerMessage";
    inline static const std::string CONTENT_LANGUAGE_KEY = "content_language";
    inline static const std::string PARENTAL_CONTROL_KEY = "parental_control";
    inline static const std::string PARENTAL_CONTROL_PWD_KEY = "parental_control_pwd";
    inline static const std::string AB_URL_KEY = "aburl";
    inline static const std::string AB_NAME_KEY = "abname";
    inline static const std::string AB_VERSION_KEY = "abversion";
    inline static const std::string CONTENT_NAMES_KEY = "content_names";
    inline static const std::string CONTENT_NOTES_KEY = "content_notes";
    // Keys that start-up leaves absent.
    inline static const std::string CONTENT_MODE_STATUS_KEY = "contentmodestatus";
    inline static const std::string CONTENT_TEMP_ID_KEY = "content_temp_id";
    inline static const std::string CONTENT_RATING_STATUS_KEY = "content_rating_status";
    inline static const std::string GAME_OPEN_COUNTER_KEY = "gameOpenCounter";
    inline static const std::string RATING_PANEL_DISPLAY_COUNTER_KEY = "rating_panel_display_counter";

    // Endpoints under the content server's base address (the last one under the
    // challenge submission's own).
    static constexpr Endpoint VERSION_URL{"api/version/", TokenCarrier::None};
    static constexpr Endpoint PROFILE_URL{"api/profile/", TokenCarrier::Header};
    static constexpr Endpoint LOGOUT_URL{"api/logout/", TokenCarrier::Header};
    static constexpr Endpoint LOGIN_URL{"api/login/", TokenCarrier::None};
    static constexpr Endpoint REGISTER_CLASS_ID{"api/register-class/", TokenCarrier::Header};
    static constexpr Endpoint SIGNUP_URL{"api/sign-up/", TokenCarrier::None};
    static constexpr Endpoint FORGETPIN_URL{"api/forgot-password/", TokenCarrier::None};
    static constexpr Endpoint CHANGEPIN_URL{"api/change-password/", TokenCarrier::Header};
    static constexpr Endpoint GETBOARD_URL{"api/get-board", TokenCarrier::None};
    // The token field is added only while signed in.
    static constexpr Endpoint FREE_CONTENT_API{"api/contents/", TokenCarrier::FormField};
    static constexpr Endpoint ASSIGN_CONTENT_API{"api/assign-contents/", TokenCarrier::Header};
    // View start: token field only when the trimmed token is not empty; duration: always.
    static constexpr Endpoint VIEW_API{"api/content-view/", TokenCarrier::FormField};
    static constexpr Endpoint RATING_API{"api/rating/", TokenCarrier::Header};
    static constexpr Endpoint MATERIAL_API{"api/material", TokenCarrier::None};
    static constexpr Endpoint ASSESSMENT_SUBMIT_API{"api/submit_content_material", TokenCarrier::Header};
    static constexpr Endpoint AR_CHALLENGE_API{"api/ar-challenge/", TokenCarrier::FormField};
    static constexpr Endpoint SUBMIT_CHALLENGE_API{"api/submit-challenge/", TokenCarrier::FormField,
                                                   ServerBase::Challenge};

    // Header and field names.
    inline static const std::string HEADER_KEY = "X-API-KEY";
    inline static const std::string PLATFORM_TYPE = "X-PLATFORM-KEY";

    // Messages and popup titles.
    inline static const std::string NETWORK_ERROR_MSG =
        "Network error! Please check your internet connection.";
    inline static const std::string SERVER_ERROR_MSG = "Server under maintenance! We'll be back shortly.";
    inline static const std::string CONTENTNOTAVAILABLE_ERROR_MSG =
        "Sorry! content is not available at this time. Please try another content.";
    inline static const std::string WARNING = "Warning";
    inline static const std::string SUCCESS = "Success";

    // Seconds between the steps of an account form's status task.
    static constexpr double BUTTON_INTRACTIVITY_WAITTIME = 0.2;

    // The teacher's collaboration choice as stored under "collabration" ("0" or "1").
    enum class TeacherColloabratorEnum { Yes = 0, No = 1 };

    // The device's identifier and the application's version text, read once on first use.
    static const std::string& DEVICE_UNIQUE_ID();
    static const std::string& GET_APP_VERSION();
    // The feedback form address (a setting).
    static const std::string& FEEDBACK_URL();
};
