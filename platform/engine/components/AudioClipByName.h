#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/registry/TypeBuilder.h"

// Clip fields as scene files write them: a clip's name (a bundle's audio file or one of the
// application's clips), "" for none. For the Describe of each type that holds clips.
template <class T>
TypeBuilder<T>& AudioClipByName(TypeBuilder<T>& b, std::string key, std::shared_ptr<AudioClip> T::*member) {
    return b.template Property<std::string>(
        std::move(key), [member](const T& t) { return t.*member ? (t.*member)->name : std::string(); },
        [member](T& t, std::string name) {
            t.*member = name.empty() ? nullptr : AudioBackend::Current().LoadClip(name);
        });
}

template <class T>
TypeBuilder<T>& AudioClipsByName(TypeBuilder<T>& b, std::string key,
                                 std::vector<std::shared_ptr<AudioClip>> T::*member) {
    return b.template Property<std::vector<std::string>>(
        std::move(key),
        [member](const T& t) {
            std::vector<std::string> names;
            for (const auto& clip : t.*member)
                names.push_back(clip ? clip->name : std::string());
            return names;
        },
        [member](T& t, std::vector<std::string> names) {
            (t.*member).clear();
            for (const std::string& name : names)
                (t.*member).push_back(name.empty() ? nullptr : AudioBackend::Current().LoadClip(name));
        });
}
