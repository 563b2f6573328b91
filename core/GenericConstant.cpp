/*
 * Supplies the constants known only at run time. The device values are kept from the first call,
 * while the feedback address follows the current settings on each call.
 */
#include "core/GenericConstant.h"

#include "core/ActiveSettings.h"
#include "platform/device/Device.h"

const std::string& GenericConstant::DEVICE_UNIQUE_ID() {
    static const std::string id = Device::DeviceUniqueIdentifier();
    return id;
}

const std::string& GenericConstant::GET_APP_VERSION() {
    static const std::string version = Device::ApplicationVersion();
    return version;
}

const std::string& GenericConstant::FEEDBACK_URL() {
    return ActiveSettings::Current().feedbackUrl;
}
