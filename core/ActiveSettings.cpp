/*
 * Keeps one AppSettings for the process, built on first use; Set replaces its contents.
 */
#include "core/ActiveSettings.h"

namespace {
AppSettings& Slot() {
    static AppSettings settings = AppSettings::Defaults();
    return settings;
}
} // namespace

const AppSettings& ActiveSettings::Current() {
    return Slot();
}

void ActiveSettings::Set(AppSettings settings) {
    Slot() = std::move(settings);
}
